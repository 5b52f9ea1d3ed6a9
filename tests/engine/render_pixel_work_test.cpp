// The background pixel pool: how many threads it is sized for.

#include "engine/render/pixel_work.hpp"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>
#endif

namespace tobbin::testing {
namespace {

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
