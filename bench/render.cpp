// 2,000 sprites on 10 sorting layers drawn headless at 1280 × 720 by the engine's frame, against the same
// pictures drawn by a bare loop of SDL_RenderCopyEx calls on the same renderer.

#include "bench/support/ratio.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <SDL.h>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSprites = 2000;
constexpr int kLayers = 10;
const char* const kArt[] = {"art/test/circle.svg", "art/test/square.svg", "art/test/star.svg",
                            "art/test/cloud.svg"};

struct Scene {
    std::unique_ptr<tobbin::Engine> engine;
    std::vector<tobbin::SpriteRenderer*> sprites;
};

// Sprites at fixed random places; a quarter of them turned, some mirrored.
Scene build() {
    tobbin::EngineConfig cfg;
    cfg.dataDir = TOBBIN_BENCH_DATA_DIR;
    cfg.loadProject = false;
    Scene s;
    s.engine = std::make_unique<tobbin::Engine>(cfg);
    std::vector<std::string> layers;
    for (int i = 0; i < kLayers; ++i)
        layers.push_back(i == 0 ? "Default" : "Layer" + std::to_string(i));
    s.engine->project().setSortingLayers(layers);
    auto* cam = tobbin::GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 0, -10});
    cam->addComponent<tobbin::Camera>();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-8.5f, 8.5f), y(-4.7f, 4.7f), z(-3, 3), scale(0.3f, 0.8f);
    for (int i = 0; i < kSprites; ++i) {
        auto* g = tobbin::GameObject::create("S");
        g->transform().setPosition({x(rng), y(rng), z(rng)});
        float k = scale(rng);
        g->transform().setLocalScale({k, k, 1});
        if (i % 4 == 0)
            g->transform().setEulerAngles({0, 0, static_cast<float>(i % 360)});
        auto* r = g->addComponent<tobbin::SpriteRenderer>();
        r->sprite = tobbin::AssetRef<tobbin::Sprite>(kArt[i % 4]);
        r->sortingLayerName = layers[static_cast<std::size_t>(rng() % kLayers)];
        r->sortingOrder = static_cast<int>(rng() % 20);
        r->flipX = i % 7 == 0;
        s.sprites.push_back(r);
    }
    s.engine->step(1.0 / 60.0);
    return s;
}

void BM_Engine(benchmark::State& state) {
    Scene s = build();
    for (auto _ : state)
        s.engine->step(1.0 / 60.0);
    state.counters["drawn"] = static_cast<double>(tobbin::RenderSystem::instance()->drawnLastFrame());
}

// The same copies, already sorted and placed: what drawing costs without the engine around it.
void BM_Bare(benchmark::State& state) {
    Scene s = build();
    auto* rs = tobbin::RenderSystem::instance();
    tobbin::Camera* cam = tobbin::Camera::main();
    struct Copy {
        SDL_Texture* texture;
        SDL_FRect dst;
        double angle;
        SDL_RendererFlip flip;
    };
    std::vector<Copy> copies;
    const float ppu = 720.0f / (2 * cam->orthographicSize);
    std::vector<tobbin::SpriteRenderer*> order = s.sprites;
    std::stable_sort(order.begin(), order.end(), [&](auto* a, auto* b) {
        int la = s.engine->project().sortingLayerIndex(a->sortingLayerName),
            lb = s.engine->project().sortingLayerIndex(b->sortingLayerName);
        if (la != lb)
            return la < lb;
        if (a->sortingOrder != b->sortingOrder)
            return a->sortingOrder < b->sortingOrder;
        return a->transform().position().z > b->transform().position().z;
    });
    for (auto* r : order) {
        tobbin::Sprite* sp = r->sprite.get();
        glm::vec3 p = cam->worldToScreenPoint(r->transform().position());
        float k = r->transform().localScale().x;
        float w = sp->size().x * k * ppu, h = sp->size().y * k * ppu;
        copies.push_back({sp->texture->on(rs->renderer()),
                          {p.x - w / 2, 720 - p.y - h / 2, w, h},
                          -static_cast<double>(r->transform().eulerAngles().z),
                          r->flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE});
    }
    SDL_Renderer* sdl = rs->sdl();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 135, 199, 235, 255);
        SDL_RenderClear(sdl);
        for (const Copy& c : copies)
            SDL_RenderCopyExF(sdl, c.texture, nullptr, &c.dst, c.angle, nullptr, c.flip);
    }
}

BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tobbin::bench::runWithRatio(argc, argv, "BM_Engine", "BM_Bare");
}
