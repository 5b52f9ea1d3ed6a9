// What a child sees of the menu and the town stays what it was when these pictures were taken: the
// pictures may differ by resampling (mean difference under 1% of full scale), but no sprite may go missing
// or move (no patch of the picture far off). Compared at half size, one pixel of it being two of the screen.

#include "engine/core/scene.hpp"
#include "engine/platform/image_io.hpp"
#include "engine/render/render_system.hpp"
#include "tests/shared/shared_fixture.hpp"

#include <algorithm>
#include <cstdlib>

namespace Quendle::testing {
namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    int at(int x, int y, int c) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + c]; }
};

// Each pixel the average of a 2 × 2 square of the frame.
Picture halve(const tobbin::FrameImage& f) {
    Picture p{f.width / 2, f.height / 2, {}};
    p.rgba.resize(static_cast<std::size_t>(p.width) * p.height * 4);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int d = 0; d < 4; ++d)
                    sum +=
                        f.rgba[((static_cast<std::size_t>(2 * y + d / 2) * f.width) + 2 * x + d % 2) * 4 + c];
                p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum + 2) / 4);
            }
    return p;
}

class Screens : public SharedTest {
public:
    void expectLike(const char* reference) {
        Picture want;
        const std::string path = (fixtures() / "render" / reference).string();
        ASSERT_TRUE(tobbin::platform::readImage(path, want.width, want.height, want.rgba)) << path;
        const Picture got = halve(tobbin::RenderSystem::instance()->readFrame());
        // TOBBIN_UPDATE_SCREENS=1 takes new reference pictures, for a change that is meant to be seen.
        if (const char* update = std::getenv("TOBBIN_UPDATE_SCREENS"); update && std::string(update) == "1") {
            std::string error;
            ASSERT_TRUE(tobbin::platform::writePng(path, got.width, got.height, got.rgba.data(),
                                                   got.width * 4, error))
                << error;
        }
        ASSERT_EQ(got.width, want.width);
        ASSERT_EQ(got.height, want.height);
        constexpr int kPatch = 8;
        double total = 0, worst = 0;
        for (int py = 0; py < got.height; py += kPatch)
            for (int px = 0; px < got.width; px += kPatch) {
                double patch = 0;
                int n = 0;
                for (int y = py; y < std::min(got.height, py + kPatch); ++y)
                    for (int x = px; x < std::min(got.width, px + kPatch); ++x)
                        for (int c = 0; c < 3; ++c, ++n)
                            patch += std::abs(got.at(x, y, c) - want.at(x, y, c));
                total += patch;
                worst = std::max(worst, patch / n);
            }
        const double mean = total / (static_cast<double>(got.width) * got.height * 3);
        EXPECT_LT(mean / 255, 0.01) << reference;
        EXPECT_LT(worst / 255, 0.12) << reference << ": a patch far off (a sprite missing or moved)";
    }
};

TEST_F(Screens, TheMenuAndTheTownLookAsTheyDid) {
    ASSERT_TRUE(engine->scenes().loadScene("Menu"));
    frames(60);
    expectLike("menu.png");
    // The street shows its festive block in December: the reference was taken on a December day.
    restartAt("2026-12-23T12:00");
    ASSERT_TRUE(engine->scenes().loadScene("Scene1"));
    frames(120);
    expectLike("town.png");
}

} // namespace
} // namespace Quendle::testing
