#pragma once
// Engine test with the shared library's process-wide state reset (registry, routine holder, quit flag).

#include "shared/core/coroutine_holder.hpp"
#include "shared/core/managed_environment.hpp"
#include "tests/support/engine_fixture.hpp"

namespace Quendle::testing {

class SharedTest : public tobbin::testing::EngineTest {
public:
    void SetUp() override {
        reset();
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        reset();
    }
    // Restarts on a data folder under tests/fixtures.
    void startIn(const char* fixture) {
        tobbin::EngineConfig cfg = defaultConfig();
        cfg.dataDir = fixtures() / fixture / "data";
        reset();
        start(cfg);
    }
    static void reset() {
        Tools::ManagedEnvironment::ResetForTests();
        Tools::CoroutineHolder::ResetForTests();
        Tools::MonoSingletonBase::quit = false;
    }
};

} // namespace Quendle::testing
