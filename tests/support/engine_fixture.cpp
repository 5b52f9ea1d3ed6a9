#include "tests/support/engine_fixture.hpp"

namespace tobbin::testing {

EngineConfig EngineTest::defaultConfig() {
    EngineConfig cfg;
    cfg.dataDir = TOBBIN_TEST_DATA_DIR;
    cfg.headless = true;
    return cfg;
}

std::filesystem::path EngineTest::fixtures() {
    return TOBBIN_TEST_FIXTURES_DIR;
}

} // namespace tobbin::testing

namespace {
// Tests are quiet unless TOBBIN_TEST_LOG is set.
const bool quiet = [] {
    tobbin::log::setConsole(std::getenv("TOBBIN_TEST_LOG") != nullptr);
    return true;
}();
} // namespace
