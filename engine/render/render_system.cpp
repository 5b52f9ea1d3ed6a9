/*
 * Owns the window or off-screen surface with its SDL renderer, and draws the registered renderers
 * through every camera. In render, gather sorts the cameras and has collect split the renderers
 * into a sorted list in view and a list nearby; prepare and prepareAhead then get pictures ready,
 * drawCamera draws, and the queued pixel work is released last. renderers_ holds what can be
 * drawn, while known_ lets prepareDormant reach renderers that are not registered. Showing the
 * result in a window is left to endOfFrame.
 */
#include "engine/render/render_system.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/image_io.hpp"
#include "engine/render/blit.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/image_prefetch.hpp"
#include "engine/render/pixel_work.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/screen.hpp"

#include <SDL.h>
#include <algorithm>

namespace tobbin {
namespace {
// Set by the constructor and cleared by the destructor, so that Screen and instance() can reach
// the system without an engine at hand.
RenderSystem* g_render = nullptr;

// A camera's view and half a view beyond each of its edges.
Bounds aroundView(const Camera& camera) {
    Bounds around = camera.viewBounds();
    // Extents are half sizes: a view 20 units wide has 10 here, and 20 after doubling reaches 10
    // units, half a view, past each edge.
    around.extents.x *= 2;
    around.extents.y *= 2;
    return around;
}
} // namespace

TOBBIN_SYSTEM(RenderSystem);

int Screen::width() {
    if (g_render && g_render->ready())
        return g_render->width();
    // Until the render system is ready the configured size is reported, and a fixed one when there
    // is no engine either.
    return Engine::exists() ? Engine::current().config().width : 1280;
}
int Screen::height() {
    if (g_render && g_render->ready())
        return g_render->height();
    return Engine::exists() ? Engine::current().config().height : 720;
}

std::array<std::uint8_t, 4> FrameImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {0, 0, 0, 0};
    // Rows are stored from the top while y counts from the bottom: in an image 720 high, y = 0
    // reads row 719.
    std::size_t i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)) *
                    4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

RenderSystem* RenderSystem::instance() {
    return g_render;
}

RenderSystem::RenderSystem(Engine& engine)
    : engine_(engine), headless_(engine.config().headless), sdl_(SDL_INIT_VIDEO, headless_),
      width_(std::max(1, engine.config().width)), height_(std::max(1, engine.config().height)),
      text_(engine.dataDir()) {
    g_render = this;
    // Any failure from here on leaves renderer_ null, which the drawing and reading methods test
    // before they use it.
    if (!sdl_.ok())
        return;
    SDL_Renderer* r = nullptr;
    if (headless_) {
        target_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (target_)
            r = SDL_CreateSoftwareRenderer(target_);
    } else {
        window_ = SDL_CreateWindow("Tobbinvale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_,
                                   height_, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_) {
            r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            if (!r)
                r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (!r) {
        log::errorf("Cannot create the renderer: {}", SDL_GetError());
        return;
    }
    renderer_ = std::shared_ptr<SDL_Renderer>(r, SDL_DestroyRenderer);
    // On a high-density display the window has more pixels than the size asked for; drawing needs
    // the real count.
    SDL_GetRendererOutputSize(r, &width_, &height_);
    SDL_RendererInfo info;
    // Direct blits are set up for a software renderer only, onto the off-screen surface or,
    // without one, the window.
    if (SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        blitDirectlyOnto(r, target_, target_ ? nullptr : window_);
}

RenderSystem::~RenderSystem() {
    if (g_render == this)
        g_render = nullptr;
    // A renderer may outlive this system and must not keep a pointer to it.
    for (Renderer* r : known_)
        r->knownBy_ = nullptr;
    blitDirectlyOnto(nullptr, nullptr, nullptr);
    // The system lets go of the renderer before it frees the surface or window the renderer draws
    // to.
    renderer_.reset();
    if (target_)
        SDL_FreeSurface(target_);
    if (window_)
        SDL_DestroyWindow(window_);
}

void RenderSystem::add(Renderer& r) {
    // Adding twice does nothing. The index alone proves little, as it may be left from an earlier
    // registration, so the slot must also hold this very renderer.
    if (r.registryIndex_ < renderers_.size() && renderers_[r.registryIndex_] == &r)
        return;
    r.registryIndex_ = renderers_.size();
    renderers_.push_back(&r);
    fresh_.push_back(&r);
}

void RenderSystem::remove(Renderer& r) {
    std::size_t i = r.registryIndex_;
    if (i >= renderers_.size() || renderers_[i] != &r)
        return;
    // gather calls through these pointers, so a renderer removed before its first frame must leave
    // this list too.
    if (!fresh_.empty())
        std::erase(fresh_, &r);
    // The last entry fills the gap, which avoids shifting the rest: removing index 1 of 5 moves
    // entry 4 to slot 1. This scrambles the order of renderers_, so drawing order has to come from
    // the sort in collect.
    renderers_[i] = renderers_.back();
    renderers_[i]->registryIndex_ = i;
    renderers_.pop_back();
}

void RenderSystem::know(Renderer& r) {
    r.knownBy_ = this;
    r.knownIndex_ = known_.size();
    known_.push_back(&r);
}

void RenderSystem::forget(Renderer& r) {
    const std::size_t i = r.knownIndex_;
    if (i >= known_.size() || known_[i] != &r)
        return;
    // The same swap as in remove. The entry moved may land behind dormantNext_, in which case
    // prepareDormant reaches it in its next round.
    known_[i] = known_.back();
    known_[i]->knownIndex_ = i;
    known_.pop_back();
    r.knownBy_ = nullptr;
}

int RenderSystem::sortingLayer(const Renderer& r) {
    int index = engine_.project().sortingLayerIndex(r.sortingLayerName);
    if (index >= 0)
        return index;
    // Keyed by the layer's name, so a misspelt layer is reported once and not in every frame.
    log::warnOnce("sorting-layer:" + r.sortingLayerName, [&] {
        return fmt::format("{}: unknown sorting layer '{}'; drawing it on Default", r.gameObject().path(),
                           r.sortingLayerName);
    });
    // If the project has no Default layer either, index 0 is used.
    return std::max(0, engine_.project().sortingLayerIndex("Default"));
}

void RenderSystem::gather() {
    // The window can be resized, so the size is read again for each frame.
    SDL_GetRendererOutputSize(renderer_.get(), &width_, &height_);
    cameras_ = Camera::allCameras();
    // Cameras of lower depth draw first; the stable sort keeps cameras of equal depth in the order
    // they were listed.
    std::stable_sort(cameras_.begin(), cameras_.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // These lists only grow, so their storage is reused from frame to frame. Entries past
    // cameras_.size() are stale, and loops must stop at the camera count.
    if (views_.size() < cameras_.size()) {
        views_.resize(cameras_.size());
        near_.resize(cameras_.size());
    }
    // The pictures of renderers new this frame are read in parallel before anything asks for them.
    for (Renderer* fresh : fresh_)
        fresh->requestArt();
    fresh_.clear();
    for (std::size_t c = 0; c < cameras_.size(); ++c)
        collect(*cameras_[c], views_[c], near_[c]);
}

void RenderSystem::prepareFirstFrame() {
    if (!renderer_)
        return;
    gather();
    for (std::size_t c = 0; c < cameras_.size(); ++c) {
        const RenderContext ctx = contextFor(*cameras_[c]);
        for (const Item& item : views_[c])
            item.renderer->prepare(ctx);
    }
    // The sizes asked for hold (nothing has moved since): each picture is made ready once it is at hand,
    // while the others are still being read (by this thread too).
    auto makeReady = [&] {
        for (std::size_t c = 0; c < cameras_.size(); ++c) {
            RenderContext ctx = contextFor(*cameras_[c]);
            // The latest possible time means no limit: before the first frame, pictures are
            // finished however long that takes.
            ctx.makeAheadUntil = std::chrono::steady_clock::time_point::max();
            for (const Item& item : views_[c])
                item.renderer->prepareAhead(ctx);
        }
    };
    makeReady(); // sees the sizes
    ImagePrefetch* prefetch = ImagePrefetch::instance();
    do
        makeReady();
    while (prefetch && prefetch->readOrWait());
    // What the first frames bring into view is asked for now, ahead of the art held for later, and read
    // while this frame is finished and the next ones drawn (twice: the first sees the sizes).
    for (int pass = 0; pass < 2; ++pass)
        prepareAhead(0, 0, {});
    // Takes up what was read in the meantime; finish then waits for the pixel work, including
    // anything this call queued.
    makeReady();
    pixel_work::finish();
}

void RenderSystem::render() {
    if (!renderer_)
        return;
    SDL_Renderer* r = renderer_.get();
    drawn_ = 0;
    gather();
    // The last renderer that covers the whole view hides everything before it.
    std::size_t firstCamera = 0, firstItem = 0;
    bool covered = false;
    // Cameras run forwards and items backwards, and a later camera overwrites an earlier find.
    // With covers at camera 0 item 5 and camera 1 item 2, drawing starts at camera 1 item 2.
    for (std::size_t c = 0; c < cameras_.size(); ++c)
        for (std::size_t i = views_[c].size(); i-- > 0;)
            if (views_[c][i].renderer->coversView()) {
                firstCamera = c;
                firstItem = i;
                covered = true;
                break;
            }
    // A screen that the first camera drawn clears (or a cover paints) needs no clearing of its own.
    const bool clears =
        !cameras_.empty() && cameras_[firstCamera]->clearFlags == CameraClearFlags::SolidColor;
    if (!covered && !clears) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    }
    // What this frame shows is prepared before prepareAhead gets to spend its limited time on
    // anything else.
    for (std::size_t c = firstCamera; c < cameras_.size(); ++c) {
        const RenderContext ctx = contextFor(*cameras_[c]);
        for (std::size_t i = c == firstCamera ? firstItem : 0; i < views_[c].size(); ++i)
            views_[c][i].renderer->prepare(ctx);
    }
    prepareAhead(firstCamera, covered ? firstItem : 0, std::chrono::steady_clock::now() + kMakeAhead);
    for (std::size_t c = firstCamera; c < cameras_.size(); ++c)
        drawCamera(*cameras_[c], views_[c], c == firstCamera ? firstItem : 0, !(covered && c == firstCamera));
    pixel_work::start();
    const double now = Time::get().time;
    // A line goes only once it has been drawn and its time is up, so one added with 0 seconds
    // still appears.
    std::erase_if(debugLines_, [now](const DebugLine& l) { return l.drawn && now >= l.until; });
}

void RenderSystem::addDebugLine(const glm::vec3& from, const glm::vec3& to, const Color& color,
                                float seconds) {
    // A negative duration counts as 0.
    debugLines_.push_back({from, to, color, Time::get().time + std::max(0.0f, seconds), false});
}

void RenderSystem::drawDebugLines(const RenderContext& ctx) {
    auto ch = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    SDL_SetRenderDrawBlendMode(ctx.sdl, SDL_BLENDMODE_BLEND);
    for (DebugLine& l : debugLines_) {
        glm::vec2 a = ctx.toPixels(l.from), b = ctx.toPixels(l.to);
        SDL_SetRenderDrawColor(ctx.sdl, ch(l.color.r), ch(l.color.g), ch(l.color.b), ch(l.color.a));
        SDL_RenderDrawLineF(ctx.sdl, a.x, a.y, b.x, b.y);
        l.drawn = true;
    }
}

void RenderSystem::prepareAhead(std::size_t firstCamera, std::size_t firstItem,
                                std::chrono::steady_clock::time_point until) {
    for (std::size_t c = 0; c < cameras_.size(); ++c) {
        RenderContext ctx = contextFor(*cameras_[c]);
        ctx.makeAheadUntil = until;
        // Items the cover hides are still prepared, as they may show once it goes. With
        // firstCamera 1 and firstItem 3 these are all of camera 0's items and the first three of
        // camera 1; later cameras have none.
        const std::size_t hidden = c < firstCamera ? views_[c].size() : c == firstCamera ? firstItem : 0;
        for (std::size_t i = 0; i < hidden; ++i)
            views_[c][i].renderer->prepareAhead(ctx);
        for (Renderer* r : near_[c])
            r->prepareAhead(ctx);
    }
    prepareDormant(until);
}

void RenderSystem::prepareDormant(std::chrono::steady_clock::time_point until) {
    // Each call looks at a few entries and dormantNext_ remembers where to go on, so the cost per
    // frame stays bounded however long known_ is. The minimum keeps a short list from being
    // visited twice in one call.
    for (std::size_t n = 0; n < std::min(kDormantPerFrame, known_.size()); ++n) {
        // Wraps at the end, and also catches a list that has shrunk since the last call.
        if (dormantNext_ >= known_.size())
            dormantNext_ = 0;
        Renderer* r = known_[dormantNext_++];
        // A template's prototype stands outside every scene and is never shown.
        if (registered(*r) || r->gameObject().isPrototype())
            continue;
        const Bounds b = r->bounds();
        for (Camera* camera : cameras_) {
            if (!camera->sees(r->gameObject().layer()))
                continue;
            if (b.overlaps(aroundView(*camera))) {
                RenderContext ctx = contextFor(*camera);
                ctx.makeAheadUntil = until;
                r->prepareAhead(ctx);
                // One camera near enough is sufficient; the others are not tried for this
                // renderer.
                break;
            }
        }
    }
}

void RenderSystem::collect(const Camera& camera, std::vector<Item>& items, std::vector<Renderer*>& near) {
    const Bounds view = camera.viewBounds(), around = aroundView(camera);
    items.clear();
    near.clear();
    for (Renderer* rd : renderers_) {
        if (!camera.sees(rd->gameObject().layer()))
            continue;
        const Bounds b = rd->bounds();
        // Out of view but within the wider box goes to near, to be prepared and not drawn;
        // anything farther is left out of both lists.
        if (!b.overlaps(view)) {
            if (b.overlaps(around))
                near.push_back(rd);
            continue;
        }
        items.push_back({sortingLayer(*rd), rd->sortingOrder, rd->sortingDepth(), rd->instanceId(), rd});
    }
    // Orders by layer, then order, then greater depth first so that nearer things are painted over
    // farther ones. The id settles ties: std::sort is not stable and renderers_ changes order on
    // removal, so equal items could otherwise swap places between frames.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer)
            return a.layer < b.layer;
        if (a.order != b.order)
            return a.order < b.order;
        if (a.depth != b.depth)
            return a.depth > b.depth;
        return a.id < b.id;
    });
}

void RenderSystem::drawCamera(const Camera& camera, const std::vector<Item>& items, std::size_t from,
                              bool clear) {
    SDL_Renderer* r = renderer_.get();
    // When a cover opens this camera's drawing, clear is false, as the cover paints every pixel
    // anyway.
    if (clear && camera.clearFlags == CameraClearFlags::SolidColor) {
        auto ch = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        const Color& bg = camera.backgroundColor;
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, ch(bg.r), ch(bg.g), ch(bg.b), 255);
        SDL_RenderClear(r);
    }
    const RenderContext ctx = contextFor(camera);
    for (std::size_t i = from; i < items.size(); ++i)
        items[i].renderer->draw(ctx);
    drawn_ += items.size() - from;
    // Debug lines go on top of the main camera's items and are drawn in its pass alone, which also
    // marks them as drawn.
    if (&camera == Camera::main())
        drawDebugLines(ctx);
}

RenderContext RenderSystem::contextFor(const Camera& camera) const {
    RenderContext ctx;
    ctx.sdl = renderer_.get();
    ctx.renderer = renderer_;
    ctx.camera = &camera;
    ctx.width = width_;
    ctx.height = height_;
    ctx.halfHeight = camera.orthographicSize;
    ctx.halfWidth = camera.orthographicSize * camera.aspect();
    // The orthographic size is half the view's height: 720 pixels at size 5 give 720 / 10 = 72
    // pixels per unit.
    ctx.pixelsPerUnit = static_cast<float>(height_) / (2 * camera.orthographicSize);
    ctx.cameraPosition = camera.transform().position();
    // The inverse of the camera's rotation turns world directions into the camera's own axes.
    ctx.toCamera = glm::inverse(camera.transform().rotation());
    ctx.waitForArt = headless_;
    return ctx;
}

void RenderSystem::endOfFrame() {
    if (!renderer_ || headless_)
        return;
    // Drawn last, over the finished frame; a readFrame made before this does not contain it.
    if (drawOverlay)
        drawOverlay(renderer_.get());
    SDL_RenderPresent(renderer_.get());
}

FrameImage RenderSystem::readFrame() const {
    FrameImage img;
    if (!renderer_)
        return img;
    img.width = width_;
    img.height = height_;
    img.rgba.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    // On a little-endian machine this format lies in memory as red, green, blue, alpha, the byte
    // order FrameImage::at returns.
    if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ABGR8888, img.rgba.data(),
                             width_ * 4) != 0) {
        log::errorf("Cannot read the drawn picture: {}", SDL_GetError());
        // An empty image signals failure; callers test rgba.empty().
        return {};
    }
    // The screen is opaque; blending may leave its alpha a little short of full.
    for (std::size_t i = 3; i < img.rgba.size(); i += 4)
        img.rgba[i] = 255;
    return img;
}

std::shared_ptr<Texture> RenderSystem::captureScreen(int textureWidth, int textureHeight) const {
    FrameImage img = readFrame();
    if (img.rgba.empty())
        return nullptr;
    // A size of 0 or less stands for the screen's own.
    int tw = textureWidth > 0 ? textureWidth : img.width, th = textureHeight > 0 ? textureHeight : img.height;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, tw, th, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s)
        return nullptr;
    // Parts of the texture the screen does not reach stay transparent.
    SDL_FillRect(s, nullptr, 0);
    // The screen sits on the texture's bottom edge: its lower rows are the screen's.
    int rows = std::min(th, img.height), cols = std::min(tw, img.width);
    // With a texture 100 high and a screen of 80, row 0 of the screen goes to row 20. With a
    // texture of 50, copying starts at screen row 30 and fills the texture from row 0. Columns are
    // aligned on the left.
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* src = img.rgba.data() + static_cast<std::size_t>(img.height - rows + y) *
                                                        static_cast<std::size_t>(img.width) * 4;
        auto* dst = static_cast<std::uint8_t*>(s->pixels) +
                    static_cast<std::size_t>(th - rows + y) * static_cast<std::size_t>(s->pitch);
        std::copy(src, src + static_cast<std::size_t>(cols) * 4, dst);
    }
    return std::make_shared<Texture>(s);
}

bool RenderSystem::saveScreenshot(const std::string& path) const {
    FrameImage img = readFrame();
    // This text is what gets logged when there is no image, since writePng is then not called.
    std::string error = "no frame";
    if (img.rgba.empty() ||
        !platform::writePng(path, img.width, img.height, img.rgba.data(), img.width * 4, error)) {
        log::errorf("Cannot write the screenshot {}: {}", path, error);
        return false;
    }
    return true;
}

} // namespace tobbin
