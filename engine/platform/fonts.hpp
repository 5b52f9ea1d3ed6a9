#pragma once
// Where font files are found on this device.

#include <filesystem>
#include <string_view>

namespace tobbin::platform {

// The path of a font file by its file name ("Andika-Regular.ttf"), searched in $TOBBIN_FONTS, the data
// folder's fonts/ and the system font folders; empty when it is nowhere.
std::filesystem::path findFont(std::string_view fileName, const std::filesystem::path& dataDir);

} // namespace tobbin::platform
