#pragma once
// The renderer of the engine: owns the window (or, headless, an offscreen picture drawn by SDL's software
// renderer, identical from run to run) and draws every enabled camera in order of depth.

#include "engine/core/color.hpp"
#include "engine/core/engine.hpp"
#include "engine/platform/sdl.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/text_cache.hpp"
#include "engine/render/texture.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace tobbin {

class Renderer;
class Camera;

// A copy of the drawn picture: 8-bit RGBA, rows from the top.
struct FrameImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    // The pixel at screen coordinates (origin bottom left).
    std::array<std::uint8_t, 4> at(int x, int y) const;
};

class RenderSystem final : public EngineSystem {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;

    // The render system of the running engine, or nullptr.
    static RenderSystem* instance();

    void render() override;
    void endOfFrame() override;
    // Before the first frame: has the pictures the cameras see rasterised in parallel, waits for them, and
    // makes their copies for the renderer, so that the first frame only draws; asks for those of what
    // stands just outside the views; returns once the pixel work it started is done.
    void prepareFirstFrame();

    bool ready() const { return renderer_ != nullptr; }
    bool headless() const { return headless_; }
    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdl() const { return renderer_.get(); }
    const std::shared_ptr<SDL_Renderer>& renderer() const { return renderer_; }
    TextCache& text() { return text_; }

    // The picture drawn so far this frame (after render: the whole frame).
    FrameImage readFrame() const;
    // The same as a texture of textureWidth × textureHeight (default: the screen's size) with the screen in
    // its lower part.
    std::shared_ptr<Texture> captureScreen(int textureWidth = 0, int textureHeight = 0) const;
    // Writes the current picture as PNG; false (after an error line) on failure.
    bool saveScreenshot(const std::string& path) const;

    // Drawn after the cameras, before the picture is shown (developer overlay). Not captured by
    // captures made at the end of the frame.
    std::function<void(SDL_Renderer*)> drawOverlay;

    // Renderers that are enabled on active objects (kept by Renderer::OnEnable/OnDisable).
    void add(Renderer& r);
    void remove(Renderer& r);
    std::size_t rendererCount() const { return renderers_.size(); }
    // Every renderer made while it runs, enabled or not (kept by Renderer's constructor and destructor).
    void know(Renderer& r);
    void forget(Renderer& r);
    // Renderers drawn by the last frame (all cameras).
    std::size_t drawnLastFrame() const { return drawn_; }

    // Developer lines in world space, drawn over the main camera's picture for `seconds` of game time
    // (at least one frame).
    void addDebugLine(const glm::vec3& from, const glm::vec3& to, const Color& color, float seconds);
    std::size_t debugLineCount() const { return debugLines_.size(); }

private:
    struct Item {
        int layer;
        int order;
        float depth;
        int id;
        Renderer* renderer;
    };
    // The output size, the cameras in depth order and what each sees; the pictures of renderers new since
    // the last frame asked for.
    void gather();
    // The renderers the camera sees, in drawing order, and those within half a view of its edges.
    void collect(const Camera& camera, std::vector<Item>& items, std::vector<Renderer*>& near);
    // Asks for the pictures of what is not drawn this frame but may be soon: whatever the cover hides and
    // what stands just outside the views; until `until`, makes ready those at hand.
    void prepareAhead(std::size_t firstCamera, std::size_t firstItem,
                      std::chrono::steady_clock::time_point until);
    static constexpr std::chrono::microseconds kMakeAhead{3000};
    // Renderers of a scene on inactive objects (or disabled) near a view, a few each frame in turn: what a
    // switch shows at once (lit windows at night, a room opened) has its pictures made before it is shown.
    void prepareDormant(std::chrono::steady_clock::time_point until);
    static constexpr std::size_t kDormantPerFrame = 128;
    bool registered(const Renderer& r) const {
        return r.registryIndex_ < renderers_.size() && renderers_[r.registryIndex_] == &r;
    }
    // Clears (when asked and the camera clears) and draws items from `from` on.
    void drawCamera(const Camera& camera, const std::vector<Item>& items, std::size_t from, bool clear);
    RenderContext contextFor(const Camera& camera) const;
    int sortingLayer(const Renderer& r);

    Engine& engine_;
    bool headless_;
    platform::SdlSubsystems sdl_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* target_ = nullptr; // headless picture
    std::shared_ptr<SDL_Renderer> renderer_;
    int width_ = 0, height_ = 0;
    TextCache text_;
    std::vector<Renderer*> renderers_;
    std::vector<Renderer*> fresh_; // added since the last frame
    std::vector<Renderer*> known_; // every renderer, enabled or not
    std::size_t dormantNext_ = 0;
    std::vector<std::vector<Item>> views_;     // per camera, storage kept between frames
    std::vector<std::vector<Renderer*>> near_; // per camera: just outside its view
    std::vector<Camera*> cameras_;
    std::size_t drawn_ = 0;
    struct DebugLine {
        glm::vec3 from, to;
        Color color;
        double until;
        bool drawn;
    };
    void drawDebugLines(const RenderContext& ctx);
    std::vector<DebugLine> debugLines_;
};

} // namespace tobbin
