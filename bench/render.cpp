// 2,000 sprites on 10 sorting layers drawn headless at 1280 × 720 by the engine's frame, against the same
// copies of the same pictures (each rasterised at the size it is drawn) drawn by bare SDL:
// - BM_Bare: a loop of SDL_RenderCopyEx calls on a software renderer (the closing ratio's denominator).
//   SDL's renderer blends every pixel of a picture with alpha; it run-length encodes only pictures
//   without one, so it cannot skip the clear and opaque runs the engine's straight copies skip;
// - BM_BareBlit: the same, but the straight copies (1:1, neither turned nor mirrored) blitted from
//   run-length encoded surfaces straight onto the renderer's surface, as the engine draws them.

#include "bench/support/ratio.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <SDL.h>
#include <cmath>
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

// The copies the engine makes, already sorted and placed, for bare SDL drawing onto a surface of its own.
struct Bare {
    struct Copy {
        SDL_Texture* texture;
        SDL_Surface* encoded; // for a straight copy
        SDL_FRect dst;
        SDL_Rect at; // whole pixels of a straight copy
        double angle;
        SDL_RendererFlip flip;
    };
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<Copy> copies;

    explicit Bare(Scene& s);
    ~Bare() {
        for (Copy& c : copies)
            SDL_FreeSurface(c.encoded);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    Bare(const Bare&) = delete;
    Bare& operator=(const Bare&) = delete;

    template <typename Draw> void frame(Draw draw) {
        SDL_SetRenderDrawColor(renderer, 135, 199, 235, 255);
        SDL_RenderClear(renderer);
        for (const Copy& c : copies)
            draw(c);
    }
};

Bare::Bare(Scene& s) {
    target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(target);
    tobbin::Camera* cam = tobbin::Camera::main();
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
        auto picture =
            sp->textureAt(static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)), true);
        SDL_Surface* pixels = picture->surface();
        Copy c{SDL_CreateTextureFromSurface(renderer, pixels),
               nullptr,
               {p.x - w / 2, 720 - p.y - h / 2, w, h},
               {},
               -static_cast<double>(r->transform().eulerAngles().z),
               r->flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE};
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        if (c.angle == 0 && c.flip == SDL_FLIP_NONE && std::abs(w - static_cast<float>(pixels->w)) < 0.5f &&
            std::abs(h - static_cast<float>(pixels->h)) < 0.5f) {
            c.encoded = SDL_DuplicateSurface(pixels);
            SDL_SetSurfaceBlendMode(c.encoded, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceRLE(c.encoded, 1);
            c.at = {static_cast<int>(std::lround(c.dst.x)), static_cast<int>(std::lround(c.dst.y)), pixels->w,
                    pixels->h};
        }
        copies.push_back(c);
    }
}

void BM_Bare(benchmark::State& state) {
    Scene s = build();
    Bare bare(s);
    for (auto _ : state)
        bare.frame([&](const Bare::Copy& c) {
            SDL_RenderCopyExF(bare.renderer, c.texture, nullptr, &c.dst, c.angle, nullptr, c.flip);
        });
}

void BM_BareBlit(benchmark::State& state) {
    Scene s = build();
    Bare bare(s);
    for (auto _ : state)
        bare.frame([&](const Bare::Copy& c) {
            if (!c.encoded) {
                SDL_RenderCopyExF(bare.renderer, c.texture, nullptr, &c.dst, c.angle, nullptr, c.flip);
                return;
            }
            SDL_RenderFlush(bare.renderer);
            SDL_Rect at = c.at;
            SDL_BlitSurface(c.encoded, nullptr, bare.target, &at);
        });
}

BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBlit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tobbin::bench::runWithRatio(argc, argv, "BM_Engine", "BM_Bare");
}
