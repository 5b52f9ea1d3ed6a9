/*
 * Turns picture files into sprites and keeps vector art rasterised at the pixel sizes it is drawn
 * at. loadFile uses a prefetched surface, a texture whose pixels are read at its first draw, or a
 * direct load, and falls back to a placeholder. Afterwards prefetchAt and textureAhead ask for
 * sizes before a draw needs them, and textureAt serves the draw itself. These share sized_, the
 * list of extra sizes with the frame each was last used in, and the ImagePrefetch workers, which
 * may be absent.
 */
#include "engine/render/sprite.hpp"

#include "engine/core/codecs.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/loader.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/image_io.hpp"
#include "engine/render/image_prefetch.hpp"
#include "engine/render/svg_raster.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

namespace tobbin {
namespace {

std::string lowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // Taking each character as unsigned char matters: tolower is undefined for the negative values
    // that non-ASCII bytes can have as plain char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// `scale`, lowered with a warning where art of that size would be rasterised beyond kMaxSide pixels.
float fitScale(const std::string& file, glm::vec2 size, float scale) {
    // The longer side decides, so both shrink alike. Were the cap 1000, art of 2000 x 500 at scale
    // 1 would get 0.5 and come out at 1000 x 250.
    const float longest = std::ceil(std::max(size.x, size.y));
    if (longest * scale <= static_cast<float>(Sprite::kMaxSide))
        return scale;
    log::warnOnce("svg-size:" + file,
                  fmt::format("{} is {} x {} pixels at scale {}; drawn at most {} pixels a side", file,
                              size.x, size.y, scale, Sprite::kMaxSide));
    return static_cast<float>(Sprite::kMaxSide) / longest;
}

// The size an SVG file states (its width and height, or its viewBox), or nothing.
std::optional<glm::vec2> svgSize(const std::string& file) {
    glm::vec2 size(0);
    if (!platform::svgSize(file, size.x, size.y))
        return std::nullopt;
    return size;
}

// Vector art of that size rasterised at `scale` (as fitScale lowers it).
SDL_Surface* loadSvg(const std::string& file, std::optional<glm::vec2> size, float scale) {
    if (!size) {
        // Callers build their warnings from IMG_GetError, so the reason has to be left there
        // before returning null.
        SDL_SetError("its root element gives no width and height or viewBox");
        return nullptr;
    }
    scale = fitScale(file, *size, scale);
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw)
        return nullptr;
    int w = 0, h = 0; // the art's own size
    // At scale 1 both stay 0, which asks SDL_image for the natural size. Otherwise 10.2 x 4 at
    // scale 0.5 gives 11 * 0.5 = 5.5, rounded to 6, by 2. The minimum of 1 keeps a tiny side from
    // becoming 0 and being read as "choose for me".
    if (scale != 1.0f) {
        w = std::max(1, static_cast<int>(std::lround(std::ceil(size->x) * scale)));
        h = std::max(1, static_cast<int>(std::lround(std::ceil(size->y) * scale)));
    }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    // SDL_image leaves the stream open for this call, so it is closed here whether or not the load
    // worked.
    SDL_RWclose(rw);
    return s;
}

// Optional settings next to a picture: "<picture>.sprite.json" = {"pivot": [x, y]} (0..1 from the bottom
// left). A bad file is reported and the centre is kept.
glm::vec2 pivotOf(const std::string& file) {
    const std::filesystem::path settings = file + ".sprite.json";
    std::error_code ec;
    // Having no settings file is the normal case and gives the centre without a warning.
    if (!std::filesystem::is_regular_file(settings, ec))
        return {0.5f, 0.5f};
    auto j = readJsonFile(settings);
    const nlohmann::json* pivot = j && j->is_object() && j->contains("pivot") ? &(*j)["pivot"] : nullptr;
    // The order of the tests matters: the type and length are checked before the elements are
    // indexed. Numbers outside 0..1 pass through unclamped.
    if (!pivot || !pivot->is_array() || pivot->size() != 2 || !(*pivot)[0].is_number() ||
        !(*pivot)[1].is_number()) {
        log::warnf("{}: expected {{\"pivot\": [x, y]}}; using the centre", settings.string());
        return {0.5f, 0.5f};
    }
    return {(*pivot)[0].get<float>(), (*pivot)[1].get<float>()};
}

// Vector art of that size at its natural size, its pixels read when something first draws it at that size
// (most art is drawn at the size of the screen instead).
std::shared_ptr<Texture> deferredSvg(const std::string& path, const std::string& file, glm::vec2 size) {
    const int width = static_cast<int>(std::ceil(size.x)), height = static_cast<int>(std::ceil(size.y));
    // The lambda runs long after this call, so it holds copies of its arguments. It first takes
    // what prefetchAt or textureAhead may have requested under the same path, and reads the file
    // itself only when that yields nothing.
    return std::make_shared<Texture>(width, height, [path, file, size]() {
        ImagePrefetch* prefetch = ImagePrefetch::instance();
        SDL_Surface* s = prefetch ? prefetch->take(path) : nullptr;
        if (!s)
            s = loadSvg(file, size, 1.0f);
        if (!s)
            log::warnOnce("sprite:" + path, fmt::format("Cannot load the sprite {}: {}; drawing nothing",
                                                        path, IMG_GetError()));
        return s;
    });
}

std::shared_ptr<Sprite> loadFile(const std::string& path, float scale) {
    // Only file access uses the resolved name; the prefetch workers, the warnings and the sprite's
    // own path keep the name as given.
    std::string file = Engine::exists() ? Engine::current().resources().fullPath(path).string() : path;
    std::string ext = lowerExtension(path);
    SDL_Surface* surface = nullptr;
    std::shared_ptr<Texture> deferred;
    std::string reason;
    std::error_code ec;
    std::optional<glm::vec2> size;
    float fitted = 0; // the scale vector art is rasterised at
    if (!std::filesystem::is_regular_file(file, ec))
        reason = std::filesystem::is_directory(file, ec) ? "a folder, not a picture" : "file not found";
    else if (ext != ".svg" && ext != ".png" && ext != ".jpg" && ext != ".jpeg")
        reason = "unsupported image format (svg, png or jpg)";
    else {
        // size is filled only for SVG files, so the deferred branch below cannot be reached by a
        // bitmap.
        if (ext == ".svg" && (size = svgSize(file)))
            fitted = fitScale(file, *size, scale);
        // A picture already read (or being read) for it is taken; vector art is otherwise read when needed
        // (art beyond the size cap is rasterised at once, smaller).
        ImagePrefetch* prefetch = scale == 1.0f ? ImagePrefetch::instance() : nullptr;
        surface = prefetch ? prefetch->take(path) : nullptr;
        if (!surface && size && scale == 1.0f && fitted == 1.0f)
            deferred = deferredSvg(path, file, *size);
        if (!surface && !deferred)
            surface = ext == ".svg" ? loadSvg(file, size, scale) : IMG_Load(file.c_str());
        if (!surface && !deferred)
            reason = IMG_GetError();
    }
    std::shared_ptr<Sprite> sprite;
    if (surface || deferred) {
        // Pixels per unit grow with the scale, so the size in the world stays the same: art 200
        // pixels wide at scale 2 has 400 pixels at twice the density. The fitted scale is used
        // because the requested one may have been lowered.
        float ppu = ext == ".svg" ? Sprite::kPixelsPerUnit * fitted : Sprite::kPixelsPerUnit;
        sprite = Sprite::create(deferred ? deferred : std::make_shared<Texture>(surface), pivotOf(file), ppu);
    } else {
        log::warnOnce("sprite:" + path,
                      fmt::format("Cannot load the sprite {}: {}; drawing a placeholder", path, reason));
        sprite = Sprite::create(Texture::solid(100, 100, 255, 0, 255));
        // This flag makes rasterisedAt true for any size, so later draws do not try to rasterise
        // the missing file again.
        sprite->placeholder = true;
    }
    sprite->path = path;
    return sprite;
}

} // namespace

SDL_Surface* Sprite::rasteriseSized(const std::string& file, int width, int height) {
    std::optional<std::string> text;
    // Both ways of failing, an exception and an empty result, become a null surface with the SDL
    // error set, as the other loaders report theirs.
    try {
        text = files::readText(file);
    } catch (const std::system_error& e) {
        SDL_SetError("%s", e.what());
        return nullptr;
    }
    if (!text) {
        SDL_SetError("cannot open %s", file.c_str());
        return nullptr;
    }
    return rasteriseSvgText(*text, width, height);
}

SDL_Surface* Sprite::rasterise(const std::string& file, float scale) {
    // The scale applies to vector art only; a bitmap is loaded at its own size.
    return vectorArt(file) ? loadSvg(file, svgSize(file), scale) : IMG_Load(file.c_str());
}

bool Sprite::vectorArt(const std::string& path) {
    return lowerExtension(path) == ".svg";
}

std::shared_ptr<Sprite> Sprite::loadAsset(const std::string& path) {
    return loadFile(path, 1.0f);
}

std::shared_ptr<Sprite> Sprite::load(const std::string& path, float scale) {
    // Written as a negation so that NaN is caught too; `scale <= 0` would let it through.
    if (!(scale > 0)) {
        log::warnf("Sprite {}: scale {} must be positive; using 1", path, scale);
        scale = 1;
    }
    // Scale 1 shares the sprite that plain asset references use. Other scales are cached under
    // their own key, such as "tree.svg@2", so one file can have several sprites.
    if (scale == 1.0f)
        return AssetRef<Sprite>(path).shared();
    return std::static_pointer_cast<Sprite>(detail::cachedAsset(
        typeid(Sprite), fmt::format("{}@{}", path, scale), [&] { return loadFile(path, scale); }));
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, glm::vec2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

namespace {
constexpr float kNear = 0.04f; // what "within a few percent" means while the size changes
} // namespace

bool Sprite::rasterisedAt(int width, int height) const {
    // True means the sprite's own texture is the one to draw. Only vector art whose natural size
    // differs from the wanted one goes on to the kept sizes.
    return !texture || placeholder || !vectorArt(path) ||
           (width == texture->width() && height == texture->height());
}

// Finds a kept size, an exact match before a near one; a settled size accepts only the exact one.
// The pointer leads into sized_, so it must not be used after keep or an erase.
Sprite::Sized* Sprite::keptNear(int width, int height, bool settled) {
    auto near = [&](const Sized& s, float tolerance) {
        // Both sides must fit. For 200 x 100 at kNear, 193 x 97 is accepted (7 <= 8 and 3 <= 4),
        // while 190 x 97 is not.
        return std::abs(s.width - width) <= tolerance * static_cast<float>(width) &&
               std::abs(s.height - height) <= tolerance * static_cast<float>(height);
    };
    auto it = std::find_if(sized_.begin(), sized_.end(), [&](const Sized& s) { return near(s, 0); });
    if (it == sized_.end() && !settled)
        it = std::find_if(sized_.begin(), sized_.end(), [&](const Sized& s) { return near(s, kNear); });
    return it == sized_.end() ? nullptr : &*it;
}

std::shared_ptr<Texture> Sprite::nearest(int width) const {
    // A picture not made yet serves only when there is no other.
    std::shared_ptr<Texture> best = texture;
    // Only widths are compared. With a made natural width of 100 and kept widths of 180 and 300, a
    // wish for 200 gets 180.
    for (const Sized& s : sized_)
        if (!best->made() || std::abs(s.width - width) < std::abs(best->width() - width))
            best = s.texture;
    return best;
}

void Sprite::prefetchAt(int width, int height, bool settled) {
    // prefetchAt, textureAhead and textureAt clamp alike, so a size requested by one is found
    // under the same numbers by another.
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    ImagePrefetch* prefetch = ImagePrefetch::instance();
    if (rasterisedAt(width, height)) {
        if (prefetch && texture && !texture->made())
            prefetch->request(path); // its natural size, made when first drawn
        return;
    }
    // The same test as in textureAt, with the same settled flag, avoids requesting a picture that
    // the draw would replace with a kept one.
    if (prefetch && !keptNear(width, height, settled))
        prefetch->request(path, width, height);
}

std::shared_ptr<Texture> Sprite::textureAhead(int width, int height) {
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    ImagePrefetch* prefetch = ImagePrefetch::instance();
    constexpr auto ahead = ImagePrefetch::When::Ahead;
    if (rasterisedAt(width, height)) {
        // A texture not made yet may be returned when its picture is ready, because its loader
        // will take that picture instead of reading the file.
        if (!texture || texture->made() || (prefetch && prefetch->ready(path)))
            return texture; // made when first drawn, from the prefetched picture
        // Null tells the caller that nothing is at hand yet; a later call can find the requested
        // picture ready.
        if (prefetch)
            prefetch->request(path, ahead);
        return nullptr;
    }
    const std::uint64_t frame = Engine::exists() ? Time::get().frameCount : 0;
    if (Sized* kept = keptNear(width, height, true)) {
        // Marking it as used keeps textureAt from dropping it while it waits for its first draw.
        kept->lastUsed = frame;
        return kept->texture;
    }
    if (!prefetch)
        return nullptr;
    if (SDL_Surface* ready = prefetch->takeIfReady(path, width, height))
        return keep(ready, width, height, frame);
    prefetch->request(path, width, height, ahead);
    return nullptr;
}

std::shared_ptr<Texture> Sprite::keep(SDL_Surface* surface, int width, int height, std::uint64_t frame) {
    ++rasterisations_;
    // Growing the list can move its elements, so pointers from keptNear end here. The texture is
    // shared, so a holder keeps it even after its entry is dropped.
    sized_.push_back({width, height, std::make_shared<Texture>(surface), frame});
    return sized_.back().texture;
}

std::shared_ptr<Texture> Sprite::textureAt(int width, int height, bool settled, bool wait) {
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    if (rasterisedAt(width, height))
        return texture;
    // Without an engine the frame stays 0 and no size grows old. The erase comes before keptNear,
    // whose pointer it could otherwise invalidate. If 60 frames were kept, a size last used in
    // frame 100 would survive frame 160 and go in 161.
    const std::uint64_t frame = Engine::exists() ? Time::get().frameCount : 0;
    // A size not drawn for as long as the prefetch workers keep one nobody takes is dropped.
    std::erase_if(sized_, [&](const Sized& s) { return s.lastUsed + ImagePrefetch::kKeepFrames < frame; });
    if (Sized* kept = keptNear(width, height, settled)) {
        kept->lastUsed = frame;
        return kept->texture;
    }
    ImagePrefetch* prefetch = ImagePrefetch::instance();
    // Without waiting, a missing size is requested and the closest texture stands in until a later
    // call finds it ready. With no prefetch workers there is nobody to ask, so even then the
    // picture is rasterised here.
    if (!wait && prefetch) {
        SDL_Surface* ready = prefetch->takeIfReady(path, width, height);
        if (!ready) {
            prefetch->request(path, width, height);
            return nearest(width);
        }
        return keep(ready, width, height, frame);
    }
    SDL_Surface* surface = prefetch ? prefetch->take(path, width, height) : nullptr;
    if (!surface) {
        const std::string file =
            Engine::exists() ? Engine::current().resources().fullPath(path).string() : path;
        surface = rasteriseSized(file, width, height);
    }
    if (!surface) {
        log::warnOnce("sprite-size:" + path, [&] {
            return fmt::format("Cannot rasterise {} at {} x {}: {}; drawing it scaled", path, width, height,
                               IMG_GetError());
        });
        // Nothing is kept for the failed size, so the next draw tries again, though the warning
        // appears once per path.
        return texture;
    }
    return keep(surface, width, height, frame);
}

} // namespace tobbin
