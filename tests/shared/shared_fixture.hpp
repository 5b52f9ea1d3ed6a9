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
    // Restarts on a data folder under tests/fixtures (the old engine's shutdown sets the quit flag, so the
    // shared state is reset after it).
    void startIn(const char* fixture) {
        tobbin::EngineConfig cfg = defaultConfig();
        cfg.dataDir = fixtures() / fixture / "data";
        restart(cfg);
    }
    void restart(tobbin::EngineConfig cfg = defaultConfig()) {
        start(cfg);
        reset();
    }
    // A 320x180 screen: it keeps the software rendering of long scripted runs quick, and the view keeps its
    // 16:9 shape.
    static tobbin::EngineConfig smallScreenConfig() {
        tobbin::EngineConfig cfg = defaultConfig();
        cfg.width = 320;
        cfg.height = 180;
        return cfg;
    }
    void restartSmall() { restart(smallScreenConfig()); }
    // Restarts with the engine clock starting at a date and time ("2026-07-14T21:00").
    void restartAt(const char* when, tobbin::EngineConfig cfg = defaultConfig()) {
        std::string error;
        cfg.clockStart = tobbin::DateTime::parse(when, error);
        ASSERT_TRUE(cfg.clockStart) << error;
        restart(cfg);
    }
    static void reset() {
        Tools::ManagedEnvironment::ResetForTests();
        Tools::CoroutineHolder::ResetForTests();
        Tools::MonoSingletonBase::quit = false;
    }
};

} // namespace Quendle::testing
