/*
 * Keeps one shared record per running engine and reports it to the engine's dump under
 * "MiniGameData". Both the dump and other callers reach the record through Instance, which builds
 * it on first use and replaces it once the engine has changed. A replacement starts from the field
 * defaults and destroys the old record, so a reference from Instance must not be kept across an
 * engine restart.
 */
#include "game/workshops/mini_game_data.hpp"

#include "engine/core/dump.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "game/flow/scroller2.hpp"

#include <cstdint>
#include <memory>

namespace Quendle::Tobbinvale {

namespace {
// Channels are given on a 0 to 255 scale, so 98 becomes about 0.384.
constexpr tobbin::Color rgb255(float r, float g, float b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

nlohmann::json pathOf(const tobbin::Ref<tobbin::GameObject>& g) {
    return g ? nlohmann::json(g->path()) : nlohmann::json(nullptr);
}

[[maybe_unused]] const bool dumped = tobbin::registerDumpRecord("MiniGameData", [] {
    const MiniGameData& d = MiniGameData::Instance();
    const tobbin::Color c = d.transitionColor;
    return nlohmann::json{{"mainCamera", pathOf(d.pMainCam)},
                          {"challengeCamera", pathOf(d.pChallengeCam)},
                          {"challengeRoot", pathOf(d.pChallengeRoot)},
                          {"returnNotice", pathOf(d.pReturnNotif)},
                          {"ui", pathOf(d.myUI)},
                          {"transitionColor", {c.r, c.g, c.b, c.a}},
                          {"alreadyLoad", d.alreadyLoad},
                          {"transitioning", d.transitioning},
                          {"values", d.pDatas.size()},
                          {"startTransitionTimer", d.StartTrasitionTimer},
                          {"scroller", static_cast<bool>(d.pScroller)}};
});
} // namespace

const std::array<tobbin::Color, 5> MiniGameData::TransitionColors = {
    rgb255(98, 148, 181), rgb255(244, 127, 117), rgb255(236, 80, 3), rgb255(249, 149, 9),
    rgb255(255, 255, 255)};

MiniGameData& MiniGameData::Instance() {
    static std::unique_ptr<MiniGameData> instance;
    static std::uint64_t madeFor = 0;
    // The engine test comes first so that it runs even while there is no instance; madeFor is
    // touched nowhere else.
    if (tobbin::Engine::changedSince(madeFor) || !instance)
        instance.reset(new MiniGameData());
    return *instance;
}

tobbin::Color MiniGameData::GetTransitionColor() {
    // Indexing is unchecked, so the drawn number must stay below the array size, 5.
    return TransitionColors[tobbin::Random::get().index(TransitionColors.size())];
}

} // namespace Quendle::Tobbinvale
