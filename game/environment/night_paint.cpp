#include "game/environment/night_paint.hpp"

#include "engine/core/game_object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"

#include <string_view>

namespace Quendle::Tobbinvale {

int tintKey(const tobbin::Color& c) {
    return static_cast<int>(100 * c.r) + 100 * static_cast<int>(100 * c.g) +
           10000 * static_cast<int>(100 * c.b);
}

TintCache& TintCache::blocks() {
    static TintCache cache;
    return cache;
}

TintCache& TintCache::lamps() {
    static TintCache cache;
    return cache;
}

namespace {
// Whether a name marks a thing that colours its own material ("Floor" or "FX" in it), in one pass.
bool ownMaterialName(std::string_view name) {
    for (std::size_t at = name.find('F'); at != std::string_view::npos; at = name.find('F', at + 1)) {
        const std::string_view rest = name.substr(at);
        if (rest.starts_with("FX") || rest.starts_with("Floor"))
            return true;
    }
    return false;
}
} // namespace

void TintCache::paint(tobbin::Renderer& r, const tobbin::Color& c) {
    const tobbin::Material* shared = r.sharedMaterial();
    const tobbin::MaterialEffect effect = shared ? shared->effect : tobbin::MaterialEffect::Sprite;
    if (effect == tobbin::MaterialEffect::Overlay || effect == tobbin::MaterialEffect::Wipe)
        return;
    if (ownMaterialName(r.gameObject().name())) {
        r.material()->setColor("_Color", c);
        return;
    }
    // A repaint gives one colour to many renderers in a row: the last material found is tried first.
    const std::pair<int, int> key{static_cast<int>(effect), tintKey(c)};
    if (!last_ || lastKey_ != key) {
        auto& slot = materials_[key];
        if (!slot) {
            slot =
                shared ? std::make_shared<tobbin::Material>(*shared) : std::make_shared<tobbin::Material>();
            slot->setColor("_Color", c);
        }
        last_ = slot;
        lastKey_ = key;
    }
    if (r.sharedMaterial() != last_.get())
        r.setSharedMaterial(last_);
}

bool paintable(tobbin::GameObject& go, bool night) {
    using namespace std::string_view_literals;
    const std::string_view tag = go.tag(); // lengths first: most things carry no marker
    if (tag == "LighterThanNight"sv)
        return false;
    if (tag == "DiplayDuringNight"sv) {
        go.setActive(night);
        return false;
    }
    return true;
}

void paintRenderer(tobbin::GameObject& go, const tobbin::Color& c, TintCache& cache) {
    if (auto* r = registeredComponent<tobbin::Renderer>(go))
        cache.paint(*r, c);
}

void paintTree(tobbin::GameObject* go, const tobbin::Color& c, bool night, TintCache& cache) {
    paintTree(go, c, night, cache, [](const tobbin::GameObject&, const tobbin::Color& same) { return same; });
}

} // namespace Quendle::Tobbinvale
