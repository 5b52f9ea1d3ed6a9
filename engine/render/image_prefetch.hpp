#pragma once
// Rasterises pictures on a worker thread ahead of their first use, so that a scene that will need many of
// them (the town after the menu) does not pay for it in its first frames. Sprite loading takes a prefetched
// picture when there is one (waiting for it only while the worker is reading it; one still queued is read
// on the spot instead); the result is the same picture that loading it on the spot gives.

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SDL_Surface;

namespace tobbin {

class ImagePrefetch final : public EngineSystem {
public:
    explicit ImagePrefetch(Engine& engine);
    ~ImagePrefetch() override;
    static ImagePrefetch* instance();

    // Queues a picture (path relative to the data folder) at its natural size.
    void request(const std::string& path);
    // The prefetched picture of that path (owned by the caller from then on), or nullptr if it was never
    // requested or could not be read.
    SDL_Surface* take(const std::string& path);
    std::size_t pending() const;

private:
    void work();

    Engine& engine_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::string> queue_;
    std::string inFlight_;
    std::map<std::string, SDL_Surface*> ready_;
    bool stop_ = false;
    std::thread worker_;
};

// Puts the pictures of some art folders into the prefetch queue when it starts (for example in the menu,
// for the town's art).
class ArtPrefetch : public Component {
    TOBBIN_TYPE(ArtPrefetch, Component)
    // Folders under the data folder, searched recursively for .svg, .png and .jpg files.
    std::vector<std::string> folders;
    void Start() override;
};

} // namespace tobbin
