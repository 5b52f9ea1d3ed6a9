#include "game/environment/night_paint.hpp"

#include "engine/core/game_object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"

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

void TintCache::paint(tobbin::Renderer& r, const tobbin::Color& c) {
    const tobbin::Material* shared = r.sharedMaterial();
    const tobbin::MaterialEffect effect = shared ? shared->effect : tobbin::MaterialEffect::Sprite;
    if (effect == tobbin::MaterialEffect::Overlay || effect == tobbin::MaterialEffect::Wipe)
        return;
    const std::string& name = r.gameObject().name();
    if (name.find("Floor") != std::string::npos || name.find("FX") != std::string::npos) {
        r.material()->setColor("_Color", c);
        return;
    }
    auto& slot = materials_[{static_cast<int>(effect), tintKey(c)}];
    if (!slot) {
        slot = shared ? std::make_shared<tobbin::Material>(*shared) : std::make_shared<tobbin::Material>();
        slot->setColor("_Color", c);
    }
    if (r.sharedMaterial() != slot.get())
        r.setSharedMaterial(slot);
}

bool paintable(tobbin::GameObject& go, bool night) {
    const std::string& tag = go.tag();
    if (tag == "LighterThanNight")
        return false;
    if (tag == "DiplayDuringNight") {
        go.setActive(night);
        return false;
    }
    return true;
}

} // namespace Quendle::Tobbinvale
