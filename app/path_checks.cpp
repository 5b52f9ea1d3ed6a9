/*
 * Tests the paths in Options against the file system without opening or creating anything. The
 * data folder comes first, then the input, then the outputs in table order, and the first failure
 * is returned; run() prints it and exits with 2 before the engine exists.
 */
#include "app/path_checks.hpp"

#include <filesystem>

namespace tobbin::app {
namespace fs = std::filesystem;

namespace {

// The error_code overloads return false where others would throw, so a path that cannot be
// examined ends as "no such file".
std::string checkInput(const char* option, const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return std::string(option) + " " + path + ": is a folder, not a file";
    if (!fs::is_regular_file(path, ec))
        return std::string(option) + " " + path + ": no such file";
    return {};
}

// An output is written into an existing folder (never created), and is not itself a folder.
std::string checkOutput(const char* option, const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return std::string(option) + " " + path + ": is a folder, not a file";
    // A bare "shot.png" has an empty parent, meaning the working directory, and passes;
    // "shots/a.png" needs the folder "shots".
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec))
        return std::string(option) + " " + path + ": the folder " + folder.string() + " does not exist";
    return {};
}

} // namespace

std::string checkPaths(const Options& o) {
    std::error_code ec;
    if (!o.dataDir.empty() && !fs::is_directory(o.dataDir, ec))
        return "--data-dir " + o.dataDir + ": no such folder";
    if (!o.input.empty())
        if (auto e = checkInput("--input", o.input); !e.empty())
            return e;
    const std::pair<const char*, const std::string*> outputs[] = {{"--log", &o.log},
                                                                  {"--screenshot", &o.screenshot},
                                                                  {"--dump", &o.dump},
                                                                  {"--types", &o.types},
                                                                  {"--audio-out", &o.audioOut}};
    for (auto& [option, path] : outputs)
        if (!path->empty())
            if (auto e = checkOutput(option, *path); !e.empty())
                return e;
    return {};
}

} // namespace tobbin::app
