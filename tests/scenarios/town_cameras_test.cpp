// The town's camera moved by other things than a pan: a dragged character held at an edge of the screen
// carries the view along, and the signs at the top take it to a block of the street.

#include "engine/core/scene.hpp"
#include "engine/render/camera.hpp"
#include "game/flow/camera_go_to_house.hpp"
#include "game/flow/move_smooth_camera2.hpp"
#include "game/flow/scroller2.hpp"
#include "game/town/block_manager.hpp"
#include "game/town/block_spawner_data.hpp"
#include "tests/shared/shared_fixture.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/town_view.hpp"

#include <cmath>

namespace Quendle::testing {
namespace {

using tobbin::GameObject;
using Tobbinvale::CameraGoToHouse;

// Screens 180 pixels high show 7.2 units at 25 pixels per unit; the edge zones are the outer tenths of the
// width.
class TownCameras : public SharedTest {
public:
    // A fresh town, opened and settled, on a screen of that width.
    void town(int width = 320) {
        tobbin::EngineConfig cfg = smallScreenConfig();
        cfg.width = width_ = width;
        restart(cfg);
        ASSERT_TRUE(engine->scenes().loadScene("Scene1"));
        frames(120);
    }
    static float cameraX() { return tobbin::Camera::main()->transform().position().x; }
    float pixelX(float worldX) const { return static_cast<float>(width_) / 2 + 25 * (worldX - cameraX()); }
    int width_ = 320;
    static float hillsX() { return GameObject::find("Hills 1")->transform().position().x; }
    static CameraGoToHouse& trips() {
        return *GameObject::find("Main Camera")->getComponent<CameraGoToHouse>();
    }
    static GameObject& block(const char* name) {
        for (auto& s :
             GameObject::find("Scroller")->getComponent<Tobbinvale::BlockManager>()->mInstancesSpawner)
            if (s->gameObject().name().find(name) != std::string::npos)
                return s->gameObject();
        ADD_FAILURE() << "no block " << name;
        return *GameObject::find("Scroller");
    }
};

TEST_F(TownCameras, AThingDraggedIntoAnEdgeZoneCarriesTheViewAndTheViewGlidesToAStop) {
    struct Case {
        const char* what;
        bool grab;    // press on Lapin (else on the empty sky in the zone itself)
        float holdAt; // share of the screen's width
        bool leave;   // the finger goes back to the middle while still holding
        float speed;  // expected while held, world units per second (the same on every screen)
        int width = 320;
    };
    const Case cases[] = {
        {"Lapin held in the right zone", true, 0.95f, false, 5},
        {"Lapin held in the left zone", true, 0.04f, false, -5},
        {"Lapin dragged out of the zone again", true, 0.95f, true, 5},
        {"a finger held in the zone with nothing in it", false, 0.95f, false, 0},
        {"Lapin held in the right zone of a 4:3 screen", true, 0.95f, false, 5, 240},
        {"Lapin held in the right zone of a 24:9 screen", true, 0.97f, false, 5, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        town(c.width);
        const float holdX = c.holdAt * static_cast<float>(c.width), middle = static_cast<float>(c.width) / 2;
        GameObject* lapin = GameObject::find("Lapin");
        ASSERT_TRUE(lapin);
        const float y = c.grab ? 90 + 25 * (lapin->transform().position().y - 0.05f) : 150;
        const float x0 = c.grab ? pixelX(lapin->transform().position().x) : holdX;
        std::vector<std::pair<int, nlohmann::json>> events{{1, finger("began", x0, y)}};
        for (int i = 1; i <= 10; ++i)
            events.push_back({1 + i, finger("moved", x0 + (holdX - x0) * static_cast<float>(i) / 10, y)});
        if (c.leave)
            events.push_back({71, finger("moved", middle, y)});
        events.push_back({c.leave ? 100 : 71, finger("ended", c.leave ? middle : holdX, y)});
        const float start = cameraX(), hills = hillsX();
        play(events);
        frames(40);
        const float at40 = cameraX();
        frames(30);
        const float at70 = cameraX();
        EXPECT_NEAR((at70 - at40) * 2, c.speed, 0.1f) << "speed while held";
        if (c.grab) { // the character stays under the finger as the view moves on
            EXPECT_NEAR(lapin->transform().position().x, cameraX() + (holdX - middle) / 25, 0.5f);
        }
        frames(150);
        const float glided = cameraX() - at70;
        frames(30);
        if (c.speed != 0) {
            // v decays with a time constant of 0.25 s: about 5 × 0.25 units, and then the view rests.
            EXPECT_NEAR(glided, c.speed * 0.25f, 0.35f) << "glide after the push ends";
            EXPECT_NEAR(cameraX(), at70 + glided, 0.01f) << "the glide comes to a stop";
            EXPECT_NEAR(hillsX() - hills, 0.1f * (cameraX() - start), 0.01f) << "the hills follow a tenth";
            expectStreetCoversTheView();
        } else {
            EXPECT_EQ(cameraX(), start);
        }
        for (const char* zone : {"ScrollerG", "ScrollerD"})
            EXPECT_EQ(GameObject::find(zone)->getComponent<Tobbinvale::MoveSmoothCamera2>()->v, 0) << zone;
    }
}

// Taps on the signs: each trip lands on its block's x in about a second, the near way round the looping
// street, with the street covering the view in every frame (on screens of three shapes) and the trip effect
// facing the way of travel.
TEST_F(TownCameras, ATappedSignBringsItsBlockToTheMiddleOfTheView) {
    struct Case {
        const char* sign;
        int direction;
    };
    // From the start (the red house): the garden is nearer leftwards round the ring, and from there the
    // red house is nearer rightwards.
    const Case cases[] = {{"Garden", -1}, {"HouseRed", +1}, {"Pond", +1}, {"Park", -1}, {"FlowerShop", -1}};
    for (int width : {320, 240, 480})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.sign);
            SCOPED_TRACE(width);
            if (&c == cases)
                town(width);
            const glm::vec3 sign = GameObject::find(std::string("Sign ") + c.sign)->transform().position();
            const float x = pixelX(sign.x), y = 90 + 25 * (sign.y - 0.25f);
            play(
                {{1, finger("began", x, y)}, {3, finger("moved", x + 4, y)}, {4, finger("ended", x + 4, y)}});
            const float start = cameraX();
            int frame = 0;
            for (frames(5); trips().traveling() && frame < 120; ++frame) {
                frames(1);
                expectStreetCoversTheView();
                if (::testing::Test::HasFailure())
                    return;
            }
            EXPECT_LE(frame, 62) << "about a second";
            EXPECT_NEAR(cameraX(), block(c.sign).transform().position().x, 1e-3f);
            EXPECT_GT((cameraX() - start) * static_cast<float>(c.direction), 1.0f);
            GameObject& fx = GameObject::find("Main Camera")->transform().find("Trip")->gameObject();
            EXPECT_NEAR(fx.transform().child(0)->localEulerAngles().y,
                        90.0f * static_cast<float>(c.direction), 1e-3f);
            frames(60);
            EXPECT_FALSE(fx.activeSelf()) << "the effect switches itself off";
        }
}

TEST_F(TownCameras, ADragFromASignAndAnUnknownBlockNameGoNowhere) {
    town();
    const glm::vec3 sign = GameObject::find("Sign Pond")->transform().position();
    const float x = pixelX(sign.x), y = 90 + 25 * (sign.y - 0.25f);
    play(horizontalDrag(x, y, 3, 20));
    for (int frame = 0; frame < 60; ++frame) {
        frames(1);
        ASSERT_FALSE(trips().traveling()) << "frame " << frame;
    }

    GameObject::find("Scroller")->getComponent<Tobbinvale::Scroller2>()->my_t = 0; // the pan's momentum
    const float before = cameraX();
    trips().DefineTarget("Castle");
    trips().DefineTarget("");
    frames(70);
    EXPECT_EQ(cameraX(), before);
    EXPECT_EQ(logs.count("no street block's name contains"), 2);
    EXPECT_FALSE(GameObject::find("Main Camera")->transform().find("Trip")->gameObject().activeSelf());
}

} // namespace
} // namespace Quendle::testing
