#pragma once
// The developer overlay of the windowed game (Dear ImGui, shown and hidden with F1): frame times, the
// scene tree with active flags and the touches of the last frame.

#include <array>

struct SDL_Renderer;
struct SDL_Texture;

namespace tobbin {
class Engine;
class RenderSystem;
} // namespace tobbin

namespace tobbin::app {

class DevOverlay {
public:
    DevOverlay(Engine& engine, RenderSystem& render);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

private:
    void draw(SDL_Renderer* r);
    void windows();

    Engine& engine_;
    RenderSystem& render_;
    SDL_Texture* font_ = nullptr;
    bool visible_ = false;
    std::array<float, 120> frameMs_{};
    int frameIndex_ = 0;
};

} // namespace tobbin::app
