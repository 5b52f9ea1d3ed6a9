#pragma once
// Rasterises pictures on worker threads ahead of their first use, so that a scene that will need many of
// them (the town after the menu) does not pay for it in its first frames, and so that the pictures a frame
// is about to draw are read in parallel. Pictures wanted for the coming frames go first, then those of
// things about to be shown (just outside the view, or under a fade), then those asked for later use,
// whenever they were asked for; those for later use wait until the frame that asked for them has been
// drawn, so that the first frame of a scene has every core for its own pictures. A picture of a given size
// neither taken nor asked for again within kKeepFrames frames is dropped. Sprite loading takes a
// prefetched picture when there is one (waiting for it only while a worker is reading it; one still queued is
// read on the spot instead); the result is the same picture that loading it on the spot gives.

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

struct SDL_Surface;

namespace tobbin {

class ImagePrefetch final : public EngineSystem {
public:
    explicit ImagePrefetch(Engine& engine);
    ~ImagePrefetch() override;
    static ImagePrefetch* instance();

    // How long a picture of a given size is kept unused, here and by the sprites that drew it.
    static constexpr std::uint64_t kKeepFrames = 600;

    enum class When { Soon, Ahead, Later };
    // Queues a picture (path relative to the data folder) at its natural size, or vector art at exactly
    // width × height pixels. A picture asked for again sooner than before moves up.
    void request(const std::string& path, When when = When::Soon);
    void request(const std::string& path, int width, int height, When when = When::Soon);
    // The prefetched picture (owned by the caller from then on), or nullptr if it was never requested or
    // could not be read.
    SDL_Surface* take(const std::string& path);
    SDL_Surface* take(const std::string& path, int width, int height);
    // The same without waiting: nullptr while it is still queued or being read (it stays requested).
    SDL_Surface* takeIfReady(const std::string& path, int width, int height);
    // Whether the picture at its natural size has been read and not taken yet.
    bool ready(const std::string& path) const;
    std::size_t pending() const;
    // Reads a picture wanted for the coming frames (When::Soon) that is still queued, or else waits until
    // one being read is done; false, at once, when none is queued or being read.
    bool readOrWait();
    void endOfFrame() override;

private:
    struct Job {
        std::string path;
        int width = 0, height = 0; // 0: natural size
        bool operator==(const Job&) const = default;
        bool operator<(const Job& o) const {
            return std::tie(path, width, height) < std::tie(o.path, o.width, o.height);
        }
    };
    void queue(Job job, When when);
    void startWorkers(); // with the lock held
    SDL_Surface* claim(const Job& job);
    void work();
    // Reads the picture of a job taken from a queue into inFlight_ (without the lock).
    void read(const Job& job);

    Engine& engine_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    struct Ready {
        SDL_Surface* surface;
        std::uint64_t frame; // when it was read
    };
    SDL_Surface* takeReady(const Job& job);

    std::deque<Job> queue_, ahead_, later_, held_; // soon, ahead, later, later once this frame is drawn
    std::vector<Job> inFlight_;
    std::map<Job, Ready> ready_;
    std::uint64_t frame_ = 0; // frames drawn since it started
    bool stop_ = false;
    std::vector<std::thread> workers_;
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
