/*
 * Searches a list of folders in order of preference and returns the first file with exactly the
 * given name, so a font in an earlier folder hides its namesake in a later one.
 */
#include "engine/platform/fonts.hpp"

#include <cstdlib>
#include <vector>

namespace tobbin::platform {
namespace fs = std::filesystem;

fs::path findFont(std::string_view fileName, const fs::path& dataDir) {
    std::vector<fs::path> roots;
    if (const char* env = std::getenv("TOBBIN_FONTS"))
        roots.emplace_back(env);
    roots.push_back(dataDir / "fonts");
    if (const char* home = std::getenv("HOME"))
        roots.push_back(fs::path(home) / ".local/share/fonts");
    roots.emplace_back("/usr/local/share/fonts");
    roots.emplace_back("/usr/share/fonts");
    std::error_code ec;
    for (auto& root : roots) {
        if (!fs::is_directory(root, ec))
            continue;
        // A direct hit saves walking the subfolders.
        if (fs::exists(root / fileName, ec))
            return root / fileName;
        // Errors land in ec instead of throwing; one ends this folder's walk and the search goes
        // on with the next.
        for (auto it =
                 fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->path().filename() == fileName)
                return it->path();
    }
    return {};
}

} // namespace tobbin::platform
