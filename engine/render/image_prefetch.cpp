#include "engine/render/image_prefetch.hpp"

#include "engine/core/log.hpp"
#include "engine/render/sprite.hpp"

#include <SDL.h>
#include <algorithm>
#include <filesystem>

namespace tobbin {
namespace {
ImagePrefetch* g_prefetch = nullptr;
} // namespace

TOBBIN_SYSTEM(ImagePrefetch, 290);
TOBBIN_REGISTER(ArtPrefetch) {
    t.field("folders", &ArtPrefetch::folders);
}

ImagePrefetch::ImagePrefetch(Engine& engine) : engine_(engine) {
    g_prefetch = this;
}

ImagePrefetch::~ImagePrefetch() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
    for (auto& [path, s] : ready_)
        if (s)
            SDL_FreeSurface(s);
    if (g_prefetch == this)
        g_prefetch = nullptr;
}

ImagePrefetch* ImagePrefetch::instance() {
    return g_prefetch;
}

void ImagePrefetch::request(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        if (ready_.count(path) || path == inFlight_ ||
            std::find(queue_.begin(), queue_.end(), path) != queue_.end())
            return;
        queue_.push_back(path);
        if (!worker_.joinable())
            worker_ = std::thread([this] { work(); });
    }
    wake_.notify_one();
}

SDL_Surface* ImagePrefetch::take(const std::string& path) {
    std::unique_lock lock(mutex_);
    // Still waiting in the queue: the caller reads it now itself. Being read: wait for it.
    if (auto q = std::find(queue_.begin(), queue_.end(), path); q != queue_.end()) {
        queue_.erase(q);
        return nullptr;
    }
    done_.wait(lock, [&] { return inFlight_ != path; });
    auto it = ready_.find(path);
    if (it == ready_.end())
        return nullptr;
    SDL_Surface* s = it->second;
    ready_.erase(it);
    return s;
}

std::size_t ImagePrefetch::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + (inFlight_.empty() ? 0 : 1);
}

void ImagePrefetch::work() {
    const std::filesystem::path data = engine_.dataDir();
    for (;;) {
        std::string path;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_)
                return;
            path = queue_.front();
            queue_.pop_front();
            inFlight_ = path;
        }
        SDL_Surface* s = Sprite::rasterise((data / path).string(), 1.0f);
        {
            std::lock_guard lock(mutex_);
            ready_[path] = s;
            inFlight_.clear();
        }
        done_.notify_all();
    }
}

void ArtPrefetch::Start() {
    namespace fs = std::filesystem;
    ImagePrefetch* prefetch = ImagePrefetch::instance();
    if (!prefetch)
        return;
    const fs::path data = Engine::current().dataDir();
    std::vector<std::string> files;
    for (const std::string& folder : folders) {
        std::error_code ec;
        if (!fs::is_directory(data / folder, ec)) {
            log::warnf("{}: no art folder '{}' to prefetch", gameObject().path(), folder);
            continue;
        }
        for (auto& e : fs::recursive_directory_iterator(data / folder, ec)) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".svg" || ext == ".png" || ext == ".jpg"))
                files.push_back(fs::relative(e.path(), data).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    for (auto& f : files)
        prefetch->request(f);
}

} // namespace tobbin
