#include "tests/engine/render_test_support.hpp"

#include <glm/gtc/epsilon.hpp>

namespace tobbin::testing {
namespace {

void expectNear(glm::vec3 a, glm::vec3 b, const char* what) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-3f)))
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z
        << ")";
}

struct CameraCase {
    const char* name;
    glm::vec3 position;
    float angle; // about z, degrees
    float size;
    float aspect; // 0: the screen's
};

void PrintTo(const CameraCase& c, std::ostream* os) {
    *os << c.name;
}

class CameraConversionTest : public RenderTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraConversionTest, ScreenWorldAndViewportRoundTrip) {
    const CameraCase& p = GetParam();
    Camera* cam = camera();
    cam->transform().setPosition(p.position);
    cam->transform().setEulerAngles({0, 0, p.angle});
    cam->orthographicSize = p.size;
    cam->aspectOverride = p.aspect;
    const float aspect = p.aspect > 0 ? p.aspect : 1280.0f / 720.0f;

    // The view's centre is the camera; its corners are size × aspect and size away.
    expectNear(cam->viewportToWorldPoint({0.5f, 0.5f, 10}), p.position + glm::vec3(0, 0, 10), "centre");
    if (p.angle == 0) {
        expectNear(cam->screenToWorldPoint({0, 0, 10}), p.position + glm::vec3(-p.size * aspect, -p.size, 10),
                   "bottom-left corner");
        expectNear(cam->viewportToScreenPoint({1, 1, 0}), {1280, 720, 0}, "top-right pixel");
    }
    for (glm::vec3 world : {glm::vec3(0, 0, 0), glm::vec3(3.5f, -2.25f, 4), glm::vec3(-40, 17, 0.5f)}) {
        glm::vec3 screen = cam->worldToScreenPoint(world);
        expectNear(cam->screenToWorldPoint(screen), world, "world → screen → world");
        glm::vec3 viewport = cam->worldToViewportPoint(world);
        expectNear(cam->viewportToWorldPoint(viewport), world, "world → viewport → world");
        expectNear(cam->screenToViewportPoint(screen), viewport, "screen → viewport");
        expectNear(cam->viewportToScreenPoint(viewport), screen, "viewport → screen");
        // The ray through a point's screen position passes through the point.
        Ray ray = cam->screenPointToRay(screen);
        float along = glm::dot(world - ray.origin, ray.direction);
        expectNear(ray.origin + ray.direction * along, world, "ray through the point");
    }
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraConversionTest,
                         ::testing::Values(CameraCase{"AtOrigin", {0, 0, -10}, 0, 5, 0},
                                           CameraCase{"Moved", {12.5f, -3, -10}, 0, 5, 0},
                                           CameraCase{"Zoomed", {1, 2, -20}, 0, 2.5f, 0},
                                           CameraCase{"Square", {0, 0, -10}, 0, 5, 1},
                                           CameraCase{"Turned", {4, 1, -10}, 30, 6, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RenderTest, ScreenOriginIsBottomLeftAndRaysLookAlongZ) {
    Camera* cam = camera();
    // A world point above the centre is higher on the screen.
    EXPECT_GT(cam->worldToScreenPoint({0, 1, 0}).y, 360);
    expectNear(cam->worldToScreenPoint({1, 1, 0}), {640 + 72, 360 + 72, 10}, "72 pixels per unit");
    Ray ray = cam->screenPointToRay({640, 360, 0});
    expectNear(ray.origin, {0, 0, -10 + cam->nearClipPlane}, "ray origin on the near plane");
    expectNear(ray.direction, {0, 0, 1}, "ray direction");
}

TEST_F(RenderTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    Camera* first = camera();
    Camera* second = camera();
    GameObject* other = GameObject::create("Untagged camera");
    other->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), first);
    EXPECT_EQ(Camera::allCameras().size(), 3u);
    first->setEnabled(false);
    EXPECT_EQ(Camera::main(), second) << "disabling the main camera hands main to the next";
    second->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is never main";
    first->setEnabled(true);
    EXPECT_EQ(Camera::main(), first);
    Destroy(&first->gameObject());
    frames(1);
    EXPECT_EQ(Camera::main(), nullptr);
}

} // namespace
} // namespace tobbin::testing
