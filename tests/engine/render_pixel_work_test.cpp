// The background pixel pool: how many threads it is sized for and who runs a task a frame waits for.

#include "engine/render/pixel_work.hpp"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace tobbin::testing {
namespace {

TEST(PixelWork, AResultWaitedForBeforeAWorkerBeganItIsMadeByTheWaiterOnlyOnce) {
    std::atomic<int> runs{0};
    std::thread::id madeBy;
    // Held until the next start(): no worker can have begun it when it is waited for.
    auto held = pixel_work::run([&] {
        ++runs;
        madeBy = std::this_thread::get_id();
        return 7;
    });
    EXPECT_EQ(held.wait(), 7);
    EXPECT_EQ(madeBy, std::this_thread::get_id()) << "waited behind the pool instead of made at once";
    pixel_work::finish(); // the worker that comes to it finds it made
    EXPECT_EQ(runs, 1);
    // One a worker has made is only waited for.
    auto begun = pixel_work::run([&] { return ++runs; });
    pixel_work::finish();
    EXPECT_TRUE(begun.done());
    EXPECT_EQ(begun.wait(), 2);
    EXPECT_EQ(runs, 2);
}

// A frame waiting on results the workers are making at the same moment: each is made once, by the one
// thread or the other, and the waiter gets all of what was made.
TEST(PixelWork, ResultsWaitedForWhileWorkersMakeThemAreMadeOnceEach) {
    constexpr int kTasks = 400;
    std::vector<std::atomic<int>> made(kTasks);
    std::vector<pixel_work::Result<std::vector<int>>> results;
    for (int i = 0; i < kTasks; ++i)
        results.push_back(pixel_work::run([&made, i] {
            ++made[i];
            return std::vector<int>(256, i);
        }));
    pixel_work::start();
    for (int i = 0; i < kTasks; ++i) {
        const std::vector<int>& v = results[i].wait();
        ASSERT_EQ(v.size(), 256u);
        EXPECT_EQ(std::count(v.begin(), v.end(), i), 256) << "task " << i;
    }
    pixel_work::finish();
    for (int i = 0; i < kTasks; ++i)
        EXPECT_EQ(made[i], 1) << "task " << i;
}

#ifdef __linux__
TEST(PixelWork, CountsOnlyTheCoresTheProcessMayRunOn) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned held = pixel_work::usableCores();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(held, 1u);
}
#endif

} // namespace
} // namespace tobbin::testing
