#pragma once
// Rooms for the lamp tests: a street block of rooms, each with a wall, a fridge kept in daylight, a lamp
// with its glow and the room's trigger area.

#include "engine/render/renderer.hpp"
#include "game/environment/change_light.hpp"
#include "game/environment/g_season.hpp"
#include "game/environment/light_detector.hpp"
#include "tests/game/street_block.hpp"
#include "tests/shared/shared_fixture.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace Quendle::testing {

using tobbin::Color;
using tobbin::GameObject;
using namespace Tobbinvale;
using St = ChangeLight::EMouvement;

inline nlohmann::json sprite(const std::string& name, nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json j = {{"name", name}, {"components", {{{"type", "SpriteRenderer"}}}}};
    j.update(extra);
    return j;
}

// A room at (x, 0) named `name`: a wall, a fridge (always in daylight) and a lamp with its glow, and the
// room's trigger area on the inside layer.
inline nlohmann::json room(const std::string& name, float x, bool lamp = true, bool detector = true) {
    nlohmann::json children = {
        sprite(name + "Wall", {{"id", name + "wall"}}),
        sprite(name + "Fridge", {{"id", name + "fridge"}, {"children", {sprite("Milk")}}})};
    if (lamp)
        children.push_back(
            {{"name", name + "Lamp"},
             {"position", {1.5, -1, 0}},
             {"components",
              {{{"type", "SpriteRenderer"}},
               {{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {0.6, 1}}},
               {{"type", "ChangeLight"},
                {"LampLight", name + "glow"},
                {"roomsObjects", {name + "wall"}},
                {"rangementAlwaysWithLight", {name + "fridge"}}}}},
             {"children", {sprite(name + "Glow", {{"id", name + "glow"}, {"tag", "LighterThanNight"}})}}});
    if (detector)
        children.push_back({{"name", name + "Area"},
                            {"id", name + "area"},
                            {"layer", "HouseInside"},
                            {"components",
                             {{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {4, 3}}},
                              {{"type", "LightDetector"}}}}});
    return {{"name", name}, {"position", {x, 0, 0}}, {"children", children}};
}

class Lamps : public SharedTest {
public:
    void scene(nlohmann::json things) {
        loadJson(streetBlock(things));
        frames(12); // the lamps' first fades end
    }
    static ChangeLight& lamp(const std::string& roomName) {
        return *GameObject::find(roomName + "Lamp")->getComponent<ChangeLight>();
    }
    static LightDetector& area(const std::string& roomName) {
        return *GameObject::find(roomName + "Area")->getComponent<LightDetector>();
    }
    static Color tint(const std::string& name) {
        return GameObject::find(name)->getComponent<tobbin::Renderer>()->tint();
    }
    // Runs frames until the lamp rests, at most n; the frames it took.
    int settle(ChangeLight& l, int n = 60) {
        for (int i = 1; i <= n; ++i) {
            frames(1);
            if (!l.Fading())
                return i;
        }
        return -1;
    }
    static GSeason& season() { return GSeason::Instance(); }
};

inline void expectColor(const Color& got, const Color& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-5) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5) << what;
}

} // namespace Quendle::testing
