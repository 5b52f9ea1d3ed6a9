#pragma once
// Renderer: the base of everything the cameras draw (sprites, text, lines, particles, effect quads).
//
// Renderers are drawn by sorting layer (the order of "sortingLayers" in data/project.json), then by order
// in layer, then from far to near (larger z first). A renderer is drawn while it is enabled on an active
// object and its bounds meet the camera's view.

#include "engine/core/reflection.hpp"
#include "engine/render/bounds.hpp"
#include "engine/render/material.hpp"

#include <chrono>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

struct SDL_Renderer;

namespace tobbin {

class Camera;
class RenderSystem;

// What a renderer needs to draw for one camera.
struct RenderContext {
    SDL_Renderer* sdl = nullptr;
    std::shared_ptr<SDL_Renderer> renderer; // for Texture::on
    const Camera* camera = nullptr;
    int width = 0, height = 0; // target pixels
    float pixelsPerUnit = 1;   // screen pixels per world unit
    glm::vec3 cameraPosition{0.0f};
    glm::quat toCamera{1, 0, 0, 0};      // inverse of the camera's rotation
    float halfWidth = 1, halfHeight = 1; // view in world units
    // Whether a picture still being rasterised is waited for (headless runs, whose frames must not depend
    // on timing) or drawn from the nearest one at hand meanwhile (a window).
    bool waitForArt = true;
    // Until when, this frame, pictures of things not drawn yet may be made ready ahead of their first draw
    // (the rest only asked for), so that a frame does not pay for all the things about to be shown at once.
    std::chrono::steady_clock::time_point makeAheadUntil{};

    // A world point in target pixels (origin top left, as SDL draws).
    glm::vec2 toPixels(const glm::vec3& world) const {
        glm::vec3 local = toCamera * (world - cameraPosition);
        return {(local.x / halfWidth * 0.5f + 0.5f) * static_cast<float>(width),
                (0.5f - local.y / halfHeight * 0.5f) * static_cast<float>(height)};
    }
    // The 2D rotation (degrees, counter-clockwise) of a world rotation as the camera sees it.
    float viewAngle(const glm::quat& worldRotation) const;
};

class Renderer : public Component {
    TOBBIN_TYPE(Renderer, Component)

    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    AssetRef<Material> materialAsset;

    // The material shared with every renderer that uses the same asset (may be null).
    Material* sharedMaterial() const { return materialAsset.get(); }
    void setSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own material: a copy of the shared one made on first use (a plain one if none).
    Material* material();

    // World-space box of what is drawn.
    virtual Bounds bounds() const = 0;
    virtual void draw(const RenderContext& ctx) = 0;
    // Breaks ties between equal layer and order: larger values are drawn first.
    virtual float sortingDepth() const { return transform().position().z; }
    // The colour that multiplies what is drawn: the material's "_Color" (white without one), times the
    // renderer's own colour where it has one.
    virtual Color tint() const { return materialTint(); }

    // The effective tint; renderers with state of their own add it after calling this.
    void dumpState(nlohmann::json& out) const override;
    // Whether this frame it paints every pixel of the view opaquely, so that nothing drawn before it shows.
    virtual bool coversView() const { return false; }
    // Before the first frame it is drawn in: asks the prefetch workers for the pictures it will load.
    virtual void requestArt() {}
    // Before a frame draws it: asks the prefetch workers for the pictures this draw will rasterise, so
    // that those of the whole frame are read in parallel.
    virtual void prepare(const RenderContext&) {}
    // For a renderer not drawn this frame that soon may be (just outside the view, or under something
    // that covers it): asks, after the frame's own, for the pictures its first draw would wait for.
    virtual void prepareAhead(const RenderContext&) {}

    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The material's "_Color" tint, white when there is none.
    Color materialTint() const;

private:
    friend class RenderSystem;
    bool ownsMaterial_ = false;
    std::size_t registryIndex_ = 0;
    RenderSystem* knownBy_ = nullptr;
    std::size_t knownIndex_ = 0;
};

} // namespace tobbin
