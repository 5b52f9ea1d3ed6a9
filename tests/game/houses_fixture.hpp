#pragma once
// The red house (or another house template) at x = 0 of a street block, and how tests tap, carry and wait.

#include "engine/core/engine.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/town/door_open.hpp"
#include "game/town/open_house.hpp"
#include "game/town/rangement.hpp"
#include "tests/game/street_block.hpp"
#include "tests/shared/shared_fixture.hpp"
#include "tests/support/touch_script.hpp"

#include <string>

namespace Quendle::testing {

using namespace Tobbinvale;
using tobbin::GameObject;

class Houses : public SharedTest {
public:
    // A street block 14 units wide (pavement top at y = 0 - 2) holding the red house at x = 0.
    void scene(nlohmann::json things = nlohmann::json::array(), const char* house = "houses/HouseRed") {
        nlohmann::json all = nlohmann::json::array({at(house, 0, 0)});
        for (auto& t : things)
            all.push_back(t);
        loadJson(streetBlock(all));
        frames(2);
    }
    static GameObject& find(const char* name) { return *GameObject::find(name); }
    static OpenHouse& house() {
        return *GameObject::find("House")->transform().find("Door")->gameObject().getComponent<OpenHouse>();
    }
    static GameObject& front() { return *house().front; }
    // A piece of furniture's inner door and the storage behind it.
    static DoorOpen& doorOf(const char* furniture) {
        return *GameObject::find(furniture)->transform().find("Door")->gameObject().getComponent<DoorOpen>();
    }
    static Rangement& storageOf(const char* furniture) {
        return *GameObject::find(furniture)->transform().find("Box")->gameObject().getComponent<Rangement>();
    }
    static GameObject& houseRoot() { return *house().gameObject().parent(); }
    void tap(float x, float y) {
        play({{1, fingerAtWorld("began", x, y)}, {2, fingerAtWorld("ended", x, y)}});
        frames(3);
    }
    // Picks the thing up and moves it to (x, y), then runs `after` frames more.
    void carry(GameObject& g, float x, float y, int after = 40) {
        play(carryTo(g.transform().position(), x, y));
        frames(after + kCarrySteps);
    }
    // Runs until the house rests (open or closed), at most n frames; the frames it took.
    int settle(int n = 300) {
        for (int i = 1; i <= n; ++i) {
            frames(1);
            if (house().houseStatut == EMouvement::Opened || house().houseStatut == EMouvement::Closed)
                return i;
        }
        return -1;
    }
    static std::string layerOf(const GameObject& g) {
        return tobbin::Engine::current().project().layerName(g.layer());
    }
    static std::string sortingOf(const GameObject& g) {
        return g.getComponentInChildren<tobbin::SpriteRenderer>(true)->sortingLayerName;
    }
};

} // namespace Quendle::testing
