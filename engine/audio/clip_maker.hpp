#pragma once
// Makes the samples of sound recipes on a background thread, ahead of their first play, in the order they
// were handed over. A clip played before its turn is made on the spot by the player instead (or waited
// for while the thread is making it); the samples are the same either way.

#include "engine/audio/audio_clip.hpp"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tobbin {

class ClipMaker {
public:
    ClipMaker() = default;
    // Stops after the clip being made (the others are left to their first use).
    ~ClipMaker();
    ClipMaker(const ClipMaker&) = delete;
    ClipMaker& operator=(const ClipMaker&) = delete;

    void add(std::vector<std::weak_ptr<LazySamples>> clips);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::weak_ptr<LazySamples>> queue_;
    bool stop_ = false;
    std::thread worker_;
};

} // namespace tobbin
