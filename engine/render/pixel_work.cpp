/*
 * Runs queued tasks on a small pool of threads that share one mutex. queue puts a task into held_,
 * start moves the held tasks to tasks_ and wakes the workers, and work takes them from the front.
 * finish starts what is held and blocks until nothing is queued or running.
 */
#include "engine/render/pixel_work.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace tobbin::pixel_work {
namespace {

class Workers {
public:
    ~Workers() {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock, so a worker about to wait cannot miss the wake-up. Tasks not yet
            // begun are dropped; running ones finish before join returns.
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    void queue(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            if (threads_.empty()) {
                const unsigned cores = usableCores();
                // One core is left for the caller: 4 cores give 3 threads, 16 give 6, and a single
                // core still gets 1.
                const unsigned count = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 6u);
                for (unsigned i = 0; i < count; ++i)
                    threads_.emplace_back([this] { work(); });
            }
            held_.push_back(std::move(task));
        }
    }

    void start() {
        {
            std::lock_guard lock(mutex_);
            if (held_.empty())
                return;
            for (std::function<void()>& task : held_)
                tasks_.push_back(std::move(task));
            held_.clear();
        }
        wake_.notify_all();
    }

    void finish() {
        start();
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return tasks_.empty() && running_ == 0; });
    }

private:
    void work() {
#ifdef __linux__
        // Below the threads that make the frames, which never wait for this work.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
            if (stopping_)
                return;
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            // Counted before the lock is released, so finish cannot see an empty queue and take a
            // task in progress for done.
            ++running_;
            lock.unlock();
            task();
            lock.lock();
            --running_;
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::function<void()>> held_;
    std::vector<std::thread> threads_;
    int running_ = 0;
    bool stopping_ = false;
};

Workers& workers() {
    static Workers w;
    return w;
}

} // namespace

unsigned usableCores() {
#ifdef __linux__
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
    // hardware_concurrency may return 0 when the count is unknown, hence the lower limit.
    return std::max(1u, std::thread::hardware_concurrency());
}

void queue(std::function<void()> task) {
    workers().queue(std::move(task));
}

void start() {
    workers().start();
}

void finish() {
    workers().finish();
}

} // namespace tobbin::pixel_work
