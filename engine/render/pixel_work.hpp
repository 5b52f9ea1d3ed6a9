#pragma once
// Work on pictures' pixels (a tint baked into a copy, a picture's runs) done on a few background threads.
// What such work makes is the same whichever thread makes it and whenever it is done; callers draw the same
// pixels another way until it is done, so that nothing drawn depends on how fast it was.

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace tobbin::pixel_work {

// The cores this process may run on (its affinity, which a machine's core count overstates when the
// process is held to a few of them), at least 1.
unsigned usableCores();

// Queues a task, held until the next start() (the end of a frame's drawing, so that the work does not
// compete with it); run in the order queued.
void queue(std::function<void()> task);
// Starts the tasks held.
void start();
// Starts the tasks held and waits until no task is queued or running (the first frame's preparation,
// tests).
void finish();

namespace detail {
// Work run once, by whichever thread comes to it first.
class Once {
public:
    explicit Once(std::function<void()> work) : work_(std::move(work)) {}
    void operator()() {
        if (!begun_.exchange(true))
            work_();
    }

private:
    std::function<void()> work_;
    std::atomic<bool> begun_{false};
};
} // namespace detail

// The result of a task queued by run().
template <class T> class Result {
public:
    bool valid() const { return future_.valid(); }
    // Whether it is there (without waiting).
    bool done() const {
        return future_.valid() && future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    // The result, the task run on this thread when no worker has begun it yet (a frame that needs it now
    // does not wait behind the work queued before it), else waited for.
    const T& wait() const {
        (*task_)();
        return future_.get();
    }

private:
    template <class F> friend Result<std::invoke_result_t<F>> run(F f);
    std::shared_future<T> future_;
    std::shared_ptr<detail::Once> task_;
};

template <class F> Result<std::invoke_result_t<F>> run(F f) {
    auto task = std::make_shared<std::packaged_task<std::invoke_result_t<F>()>>(std::move(f));
    Result<std::invoke_result_t<F>> result;
    result.future_ = task->get_future().share();
    result.task_ = std::make_shared<detail::Once>([task] { (*task)(); });
    queue([once = result.task_] { (*once)(); });
    return result;
}

} // namespace tobbin::pixel_work
