/*
 * Makes queued clip samples in order on one background thread, which the first non-empty add()
 * starts and the destructor stops and joins, with a mutex guarding the queue and the stop flag.
 */
#include "engine/audio/clip_maker.hpp"

namespace tobbin {

ClipMaker::~ClipMaker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void ClipMaker::add(std::vector<std::weak_ptr<LazySamples>> clips) {
    if (clips.empty())
        return;
    {
        std::lock_guard lock(mutex_);
        queue_.insert(queue_.end(), clips.begin(), clips.end());
        if (!worker_.joinable())
            worker_ = std::thread([this] { work(); });
    }
    wake_.notify_one();
}

void ClipMaker::work() {
    for (;;) {
        std::shared_ptr<LazySamples> clip;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_)
                return;
            clip = queue_.front().lock(); // a clip dropped meanwhile needs no samples
            queue_.pop_front();
        }
        // Made outside the lock, so that add() does not wait for a long sound.
        if (clip)
            clip->get();
    }
}

} // namespace tobbin
