/*
 * Checks how objects are placed relative to the main camera: markers held at a point of the
 * screen, and background panels that drift with the camera and wrap around. Scenes are built from
 * JSON around a camera of known size, so expected positions can be worked out in world units.
 * Cases that need a clean start restart the engine and load the scene again. The marker tests step
 * a frame where the result depends on the end of the frame, while the panel tests call the
 * movement directly.
 */
#include "engine/render/camera.hpp"
#include "game/flow/background_movement.hpp"
#include "game/flow/position_on_screen.hpp"
#include "tests/shared/shared_fixture.hpp"

namespace Quendle::testing {
namespace {

using tobbin::GameObject;

// The tag makes this the camera that Camera::main() returns. The orthographic size is half the
// height of the view, so 3.6 shows 7.2 units.
nlohmann::json cameraAt(float x, float y) {
    return {{"name", "Camera"},
            {"tag", "MainCamera"},
            {"position", {x, y, -10}},
            {"components", {{{"type", "Camera"}, {"orthographicSize", 3.6}}}}};
}

glm::vec3 positionOf(const char* name) {
    return GameObject::find(name)->transform().position();
}

// Screen 1280×720 at orthographic size 3.6: the view is 12.8 × 7.2 units.
using Anchoring = SharedTest;

TEST_F(Anchoring, TheObjectsEdgeLiesOnTheViewportPoint) {
    struct Case {
        const char* h;
        const char* v;
        glm::vec3 viewport;
        bool collider;
        glm::vec2 expected; // relative to a camera at (2, 1)
    };
    // Worked example for the first row: the view's top right corner is (6.4, 3.6) from the camera,
    // and the marker, scaled to 2 by 1, reaches 1 and 0.5 from its centre. With the camera at (2,
    // 1) the centre must be at (7.4, 4.1). In the collider row the width becomes 1.28, so the
    // centre lies 0.64 inside the left edge; at full height its top edge meets the top of the view
    // only when it is centred vertically.
    const Case cases[] = {
        {"RIGHT", "TOP", {1, 1, 5}, false, {6.4f - 1, 3.6f - 0.5f}},
        {"LEFT", "BOTTOM", {0, 0, 5}, false, {-6.4f + 1, -3.6f + 0.5f}},
        {"CENTER", "CENTER", {0.5f, 0.5f, 5}, false, {0, 0}},
        // A collider object is stretched to the screen's height and 10 % of its width.
        {"LEFT", "TOP", {0, 1, 5}, true, {-6.4f + 0.64f, 0}},
    };
    for (const Case& c : cases) {
        restart();
        nlohmann::json comps = {{{"type", "PositionOnScreen"},
                                 {"posScreen", {c.viewport.x, c.viewport.y, c.viewport.z}},
                                 {"alignHorizonal", c.h},
                                 {"alignVertical", c.v}}};
        // The sprite or the collider supplies the extent from which the object's edge is found.
        comps.push_back(c.collider ? nlohmann::json{{"type", "BoxCollider2D"}, {"isTrigger", true}}
                                   : nlohmann::json{{"type", "SpriteRenderer"}});
        loadJson(
            {{"objects",
              {cameraAt(2, 1),
               {{"name", "Marker"}, {"position", {0, 0, 3}}, {"scale", {2, 1, 1}}, {"components", comps}}}}});
        const glm::vec3 p = positionOf("Marker");
        EXPECT_NEAR(p.x, 2 + c.expected.x, 1e-4f) << c.h << " " << c.v;
        EXPECT_NEAR(p.y, 1 + c.expected.y, 1e-4f) << c.h << " " << c.v;
        // The marker keeps its own depth; the 5 in the viewport point is not applied to it.
        EXPECT_EQ(p.z, 3);
        if (c.collider) {
            const glm::vec3 s = GameObject::find("Marker")->transform().localScale();
            EXPECT_NEAR(s.x, 1.28f, 1e-4f);
            EXPECT_NEAR(s.y, 7.2f, 1e-4f);
        }
    }
}

TEST_F(Anchoring, FollowsTheCameraAtTheEndOfTheFrame) {
    loadJson(
        {{"objects",
          {cameraAt(0, 0),
           {{"name", "Marker"},
            {"components",
             {{{"type", "PositionOnScreen"}, {"posScreen", {1, 1, 5}}}, {{"type", "SpriteRenderer"}}}}}}}});
    frames(1);
    // Moved after the marker was already placed once, so the new position shows that it is placed
    // again: 5 + 6.4 - 0.5 = 10.9.
    tobbin::Camera::main()->transform().setPosition({5, 0, -10});
    frames(1);
    EXPECT_NEAR(positionOf("Marker").x, 5 + 6.4f - 0.5f, 1e-4f);
}

// An object taking the size of a canvas shrinks by as much as the canvas draws smaller than the screen's
// height alone asks (here half: the canvas matches a screen twice as wide), and not when the canvas does not
// scale at all.
TEST_F(Anchoring, AnObjectTakesTheSizeOfTheCanvasItFollows) {
    struct Case {
        bool scalerEnabled;
        float scale;
    };
    // By height the canvas factor would be 720 / 720 = 1, by width it is 1280 / 2560 = 0.5, so the
    // marker's scale of 2 becomes 1. With the scaler disabled it stays 2.
    for (const Case c : {Case{true, 1}, Case{false, 2}}) {
        restart();
        loadJson({{"objects",
                   {cameraAt(0, 0),
                    {{"name", "UI"},
                     {"id", "ui"},
                     {"components",
                      {{{"type", "CanvasScaler"},
                        {"enabled", c.scalerEnabled},
                        {"uiScaleMode", "scaleWithScreenSize"},
                        {"referenceResolution", {2560, 720}}}}}},
                    {{"name", "Marker"},
                     {"scale", {2, 2, 1}},
                     {"components",
                      {{{"type", "PositionOnScreen"},
                        {"posScreen", {0, 1, 5}},
                        {"scaleLike", {{"ref", "ui"}, {"component", "CanvasScaler"}}}}}}}}}});
        frames(1);
        const glm::vec3 s = GameObject::find("Marker")->transform().localScale();
        EXPECT_NEAR(s.x, c.scale, 1e-4f) << "scaler enabled " << c.scalerEnabled;
        EXPECT_NEAR(s.y, c.scale, 1e-4f) << "scaler enabled " << c.scalerEnabled;
    }
}

constexpr const char* kPanels[] = {"Panel 0", "Panel 1", "Panel 2"};
constexpr const char* kIds[] = {"p0", "p1", "p2"};

// Three panels whose sprite is 200 pixels wide, shown at twice that: length (half a panel) is 2.
class Parallax : public SharedTest {
public:
    void SetUp() override {
        SharedTest::SetUp();
        // Kept apart from the set-up so that a test can build the scene again after a restart.
        build();
    }
    void build() {
        nlohmann::json objects = {cameraAt(0, 0)};
        for (int i = 0; i < 3; ++i)
            objects.push_back(
                {{"name", kPanels[i]},
                 {"id", kIds[i]},
                 {"position", {0, -1, 5}},
                 {"scale", {2, 2, 1}},
                 {"children",
                  {{{"name", "Art"},
                    {"components", {{{"type", "SpriteRenderer"}, {"sprite", "art/test/square.svg"}}}}}}}});
        objects.push_back(
            {{"name", "Scroller"},
             {"components", {{{"type", "BackGroundMovement"}, {"backGrounds", {"p0", "p1", "p2"}}}}}});
        loadJson({{"objects", objects}});
    }
    float panelX(int i) { return positionOf(kPanels[i]).x; }
    Tobbinvale::BackGroundMovement& background() {
        return *GameObject::find("Scroller")->getComponent<Tobbinvale::BackGroundMovement>();
    }
};

TEST_F(Parallax, PanelsStartSideBySideOverlappingByATenth) {
    // 200 pixels at 100 to the unit, doubled by the scale, make a panel 4 wide and half of it 2.
    // Neighbours are 3.9 apart, which leaves the overlap of 0.1.
    EXPECT_FLOAT_EQ(background().length, 2);
    EXPECT_NEAR(panelX(0), -3.9f, 1e-5f);
    EXPECT_NEAR(panelX(1), 0, 1e-5f);
    EXPECT_NEAR(panelX(2), 3.9f, 1e-5f);
    EXPECT_EQ(positionOf("Panel 0").y, -1);
}

TEST_F(Parallax, APanelLeftBehindJumpsToTheOtherEnd) {
    struct Case {
        float cameraStep;
        int jumping;
        float expectedX;
    };
    // For a step of 3 the panels move to -3.6, 0.3 and 4.2. The first is then 6.6 from the camera
    // and goes one spacing beyond the last, to 4.2 + 3.9 = 8.1. The second case is its mirror
    // image.
    const Case cases[] = {
        // Panels drift by a tenth of the camera's step: the far one then lies more than 6 from the camera.
        {3, 0, 3.9f + 0.3f + 3.9f},
        {-3, 2, -3.9f - 0.3f - 3.9f},
    };
    for (const Case& c : cases) {
        restart();
        build();
        // The camera has to move first, because the jump depends on the distance to it: measured
        // from the old position, the panel would be only 3.6 away and stay.
        tobbin::Camera::main()->transform().setPosition({c.cameraStep, 0, -10});
        background().ChangePosX(-c.cameraStep);
        EXPECT_NEAR(panelX(c.jumping), c.expectedX, 1e-4f) << "camera step " << c.cameraStep;
        // The middle panel stays in reach of the camera, so it shows the drift alone, in the
        // camera's direction although the argument is negated.
        EXPECT_NEAR(panelX(1), 0.1f * c.cameraStep, 1e-5f);
    }
}

} // namespace
} // namespace Quendle::testing
