#pragma once
// Plain file operations for the downloaders' caches. Paths are used exactly as given: callers that build
// them from outside data check them first. Errors other than a missing file propagate as std::system_error.

#include <cstdint>
#include <string>
#include <vector>

namespace Quendle::Tools {

class FileHandler {
public:
    // Creates the file when missing, then appends the text or replaces the whole content with it. A
    // replacement is crash-safe: a kill leaves either the old content or the new one.
    static void WriteFile(const std::string& file, const std::string& text, bool append);
    // Replaces the whole content with the bytes (crash-safe, as above).
    static void WriteFile(const std::string& file, const std::vector<std::uint8_t>& bytes);
    // The whole file, or empty when it does not exist.
    static std::string ReadFile(const std::string& file);
    static std::vector<std::uint8_t> ReadBytes(const std::string& file);
};

} // namespace Quendle::Tools
