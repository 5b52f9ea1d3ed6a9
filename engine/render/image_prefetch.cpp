/*
 * Moves picture jobs from the waiting queues through inFlight_ into ready_, where a caller takes
 * over the surface. queue() files a request by urgency, the worker threads and callers of
 * readOrWait() pull jobs and run read(), and claim() hands out the result or returns nullptr. One
 * mutex guards the queues, inFlight_, ready_ and the frame count; wake_ tells workers about new
 * jobs and done_ tells waiters about finished reads. Requests marked Later reach the workers only
 * after endOfFrame() has run.
 */
#include "engine/render/image_prefetch.hpp"

#include "engine/core/log.hpp"
#include "engine/render/pixel_work.hpp"
#include "engine/render/sprite.hpp"

#include <SDL.h>
#include <algorithm>
#include <filesystem>

namespace tobbin {
namespace {
ImagePrefetch* g_prefetch = nullptr;
} // namespace

TOBBIN_SYSTEM(ImagePrefetch);
TOBBIN_REGISTER(ArtPrefetch) {
    t.field("folders", &ArtPrefetch::folders);
}

ImagePrefetch::ImagePrefetch(Engine& engine) : engine_(engine) {
    g_prefetch = this;
}

ImagePrefetch::~ImagePrefetch() {
    {
        // stop_ changes under the mutex so that a worker between testing its wait condition and
        // going to sleep cannot miss the wake-up.
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
        later_.clear();
        held_.clear();
    }
    wake_.notify_all();
    for (std::thread& w : workers_)
        w.join();
    // Only after the joins: a worker in the middle of a read still finishes it and stores its
    // surface in ready_.
    for (auto& [job, r] : ready_)
        if (r.surface)
            SDL_FreeSurface(r.surface);
    if (g_prefetch == this)
        g_prefetch = nullptr;
}

ImagePrefetch* ImagePrefetch::instance() {
    return g_prefetch;
}

void ImagePrefetch::request(const std::string& path, When when) {
    queue({path, 0, 0}, when);
}

void ImagePrefetch::request(const std::string& path, int width, int height, When when) {
    queue({path, width, height}, when);
}

SDL_Surface* ImagePrefetch::take(const std::string& path) {
    return claim({path, 0, 0});
}

SDL_Surface* ImagePrefetch::take(const std::string& path, int width, int height) {
    return claim({path, width, height});
}

SDL_Surface* ImagePrefetch::takeIfReady(const std::string& path, int width, int height) {
    std::lock_guard lock(mutex_);
    return takeReady({path, width, height});
}

bool ImagePrefetch::ready(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return ready_.count({path, 0, 0}) > 0;
}

// With the lock held.
SDL_Surface* ImagePrefetch::takeReady(const Job& job) {
    auto it = ready_.find(job);
    if (it == ready_.end())
        return nullptr;
    SDL_Surface* s = it->second.surface;
    ready_.erase(it);
    return s;
}

void ImagePrefetch::queue(Job job, When when) {
    {
        std::lock_guard lock(mutex_);
        if (auto r = ready_.find(job); r != ready_.end()) {
            // Restarts the kKeepFrames countdown that endOfFrame() checks.
            r->second.frame = frame_; // still wanted
            return;
        }
        if (std::find(inFlight_.begin(), inFlight_.end(), job) != inFlight_.end() ||
            std::find(queue_.begin(), queue_.end(), job) != queue_.end())
            return;
        // Each queue with how soon its pictures are wanted.
        const std::pair<std::deque<Job>*, When> waiting[] = {
            {&ahead_, When::Ahead}, {&later_, When::Later}, {&held_, When::Later}};
        for (auto [q, queued] : waiting)
            if (auto at = std::find(q->begin(), q->end(), job); at != q->end()) {
                // When runs from Soon (0) to Later (2), so a larger value is less urgent. A job in
                // ahead_ (1) asked for with Later stays put; asked for with Soon it is erased here
                // and pushed to queue_ below.
                if (when >= queued)
                    return;
                q->erase(at);
                break;
            }
        // No worker is started or woken for a held job; endOfFrame() does both once it has moved
        // the job to later_.
        if (when == When::Later) {
            held_.push_back(std::move(job));
            return;
        }
        (when == When::Soon ? queue_ : ahead_).push_back(std::move(job));
        startWorkers();
    }
    wake_.notify_one();
}

void ImagePrefetch::startWorkers() {
    // Workers start with the first request: up to four, leaving a core to the main thread.
    const std::size_t wanted = std::clamp<std::size_t>(pixel_work::usableCores(), 2, 5) - 1;
    // No more threads than outstanding jobs; held_ is left out because workers do not take from
    // it. A new thread blocks on the mutex in work() until the caller lets go of the lock.
    while (workers_.size() <
           std::min(wanted, queue_.size() + ahead_.size() + later_.size() + inFlight_.size()))
        workers_.emplace_back([this] { work(); });
}

SDL_Surface* ImagePrefetch::claim(const Job& job) {
    std::unique_lock lock(mutex_);
    // Still waiting in the queue: the caller reads it now itself. Being read: wait for it.
    for (std::deque<Job>* waiting : {&queue_, &ahead_, &later_, &held_})
        if (auto q = std::find(waiting->begin(), waiting->end(), job); q != waiting->end()) {
            // Removing the job keeps a worker from reading the same picture a second time.
            waiting->erase(q);
            return nullptr;
        }
    // The condition is tested before sleeping, so a job that is not being read passes straight
    // through. A failed read left a null surface in ready_, which takeReady() removes and returns
    // as nullptr.
    done_.wait(lock, [&] { return std::find(inFlight_.begin(), inFlight_.end(), job) == inFlight_.end(); });
    return takeReady(job);
}

bool ImagePrefetch::readOrWait() {
    std::unique_lock lock(mutex_);
    if (!queue_.empty()) {
        Job job = queue_.front();
        queue_.pop_front();
        inFlight_.push_back(job);
        // read() locks the same non-recursive mutex, so it has to be released first.
        lock.unlock();
        read(job);
        return true;
    }
    if (inFlight_.empty())
        return false;
    const std::size_t reading = inFlight_.size();
    done_.wait(lock, [&] { return inFlight_.size() < reading || !queue_.empty(); });
    return true;
}

std::size_t ImagePrefetch::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + ahead_.size() + later_.size() + held_.size() + inFlight_.size();
}

void ImagePrefetch::endOfFrame() {
    {
        std::lock_guard lock(mutex_);
        ++frame_;
        for (auto it = ready_.begin(); it != ready_.end();)
            if (it->first.width > 0 && it->second.frame + kKeepFrames < frame_) {
                if (it->second.surface)
                    SDL_FreeSurface(it->second.surface);
                it = ready_.erase(it);
            } else
                ++it;
        if (held_.empty())
            return;
        later_.insert(later_.end(), held_.begin(), held_.end());
        held_.clear();
        // Comes after the move, because the thread count is worked out from later_ and not from
        // held_.
        startWorkers();
    }
    wake_.notify_all();
}

void ImagePrefetch::work() {
    // SDL keeps per-thread state (its error text) that only its own threads free on their own.
    struct Cleanup {
        ~Cleanup() { SDL_TLSCleanup(); }
    } cleanup;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || !queue_.empty() || !ahead_.empty() || !later_.empty(); });
            if (stop_)
                return;
            std::deque<Job>& next = !queue_.empty() ? queue_ : !ahead_.empty() ? ahead_ : later_;
            job = next.front();
            next.pop_front();
            // Done under the same lock as the pop, so claim() and queue() find the job either
            // waiting or in flight, with no gap between.
            inFlight_.push_back(job);
        }
        read(job);
    }
}

void ImagePrefetch::read(const Job& job) {
    const std::string file = (engine_.dataDir() / job.path).string();
    // Rasterising runs without the lock, which is what lets several pictures be read at once.
    SDL_Surface* s =
        job.width > 0 ? Sprite::rasteriseSized(file, job.width, job.height) : Sprite::rasterise(file, 1.0f);
    {
        std::lock_guard lock(mutex_);
        // Storing the result and leaving inFlight_ happen under one lock, so a waiter in claim()
        // that sees the job gone from inFlight_ finds it in ready_. A null result is stored too,
        // and keeps queue() from reading the file again while the entry lasts.
        ready_[job] = {s, frame_};
        std::erase(inFlight_, job);
    }
    // Waiters may want different jobs, so each has to recheck its own condition.
    done_.notify_all();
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
            // Jobs are compared by path text, so take() has to spell the path as it is stored
            // here: relative to the data folder, with forward slashes.
            if (e.is_regular_file() && (ext == ".svg" || ext == ".png" || ext == ".jpg"))
                files.push_back(fs::relative(e.path(), data).generic_string());
        }
    }
    // Directory iteration has no specified order; sorting makes the queue order repeatable.
    std::sort(files.begin(), files.end());
    for (auto& f : files)
        prefetch->request(f, ImagePrefetch::When::Later);
}

} // namespace tobbin
