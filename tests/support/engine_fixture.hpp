#pragma once
// A fresh headless engine per test, with the project's data folder (or a test fixtures folder).

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

namespace tobbin::testing {

class EngineTest : public ::testing::Test {
public:
    void SetUp() override { start(); }
    void TearDown() override { engine.reset(); }

    // Restarts the engine on another data folder or configuration.
    void start(EngineConfig cfg = defaultConfig()) {
        engine.reset();
        engine = std::make_unique<Engine>(cfg);
    }
    static EngineConfig defaultConfig();
    // The test fixtures folder (tests/fixtures).
    static std::filesystem::path fixtures();

    void frames(int n = 1) { engine->run(n, 1.0 / 60.0); }
    Scene* loadJson(const nlohmann::json& scene, const std::string& name = "TestScene",
                    LoadSceneMode mode = LoadSceneMode::Additive) {
        return engine->scenes().loadSceneJson(scene, name, mode);
    }

    log::Capture logs;
    std::unique_ptr<Engine> engine;
};

} // namespace tobbin::testing
