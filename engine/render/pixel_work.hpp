#pragma once
// Work on pictures' pixels (a tint baked into a copy, a picture's runs) done on a few background threads.
// What such work makes is the same whichever thread makes it and whenever it is done; callers draw the same
// pixels another way until it is done, so that nothing drawn depends on how fast it was.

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

template <class F> std::shared_future<std::invoke_result_t<F>> run(F f) {
    auto task = std::make_shared<std::packaged_task<std::invoke_result_t<F>()>>(std::move(f));
    std::shared_future<std::invoke_result_t<F>> result = task->get_future().share();
    queue([task] { (*task)(); });
    return result;
}

template <class T> bool done(const std::shared_future<T>& f) {
    return f.valid() && f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// The result of a task, waited for.
template <class T> const T& wait(const std::shared_future<T>& f) {
    start();
    return f.get();
}

} // namespace tobbin::pixel_work
