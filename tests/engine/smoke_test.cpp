/*
 * Runs the engine fixture for three frames without checking results.
 */
#include "tests/support/engine_fixture.hpp"

using tobbin::testing::EngineTest;
TEST_F(EngineTest, Runs) {
    frames(3);
}
