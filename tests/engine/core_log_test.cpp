// Warnings once per key, for faults met on every frame.

#include "engine/core/log.hpp"

#include <gtest/gtest.h>
#include <string>

namespace tobbin::testing {
namespace {

TEST(WarnOnce, TheTextIsMadeAndWrittenOnlyTheFirstTimeItsKeyIsMet) {
    log::Capture logs;
    int made = 0;
    auto noRoom = [&] {
        ++made;
        return std::string("the lamp has no room");
    };
    for (int i = 0; i < 3; ++i)
        log::warnOnce("log-test:lamp", noRoom);
    log::warnOnce("log-test:room", [&] {
        ++made;
        return std::string("the room has no lamp");
    });
    log::warnOnce("log-test:lamp", "the lamp has no room, said again"); // both forms share the keys
    EXPECT_EQ(made, 2);
    EXPECT_EQ(logs.count("has no room"), 1);
    EXPECT_EQ(logs.count("has no lamp"), 1);
}

} // namespace
} // namespace tobbin::testing
