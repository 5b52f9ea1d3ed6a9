#pragma once
// Painting things for the time of day. Renderers share one tinted material per colour, kept in a cache:
// one for the street blocks and one for the lamps. The key of a colour leaves its alpha out, so colours
// that differ only in alpha (or whose keys collide) share a material. Markers on the painted things:
//   tag "LighterThanNight"   - the thing and all below it keep their colours;
//   tag "DiplayDuringNight"  - shown at night and hidden by day instead of painted; nothing below is visited;
//   "Floor" or "FX" in name  - the thing's own material is coloured instead of a shared one.
// Effect quads (overlay, wipe) are never painted.

#include "engine/core/color.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/reflection.hpp"

#include <map>
#include <memory>
#include <utility>

namespace tobbin {
class Material;
class Renderer;
} // namespace tobbin

namespace Quendle::Tobbinvale {

// int(100 r) + 100 int(100 g) + 10000 int(100 b), each product truncated.
int tintKey(const tobbin::Color& c);

class TintCache {
public:
    static TintCache& blocks();
    static TintCache& lamps();

    // Paints one renderer by the rules above.
    void paint(tobbin::Renderer& r, const tobbin::Color& c);
    std::size_t size() const { return materials_.size(); }

private:
    // Keyed by the material's effect too, so a sprite never takes a tint material or the reverse.
    std::map<std::pair<int, int>, std::shared_ptr<tobbin::Material>> materials_;
    std::shared_ptr<tobbin::Material> last_;
    std::pair<int, int> lastKey_{};
};

// The first component of a registered type on go, found through the type table (pointer compares, where a
// failed dynamic_cast compares type names): the painters look at every thing of the street at a switch.
template <class T> T* registeredComponent(const tobbin::GameObject& go) {
    const tobbin::TypeInfo& want = T::staticType();
    for (const auto& c : go.components())
        if (!c->destroyPending() && c->type().isA(want))
            return static_cast<T*>(c.get());
    return nullptr;
}

// The markers of one thing: false when it and its subtree are not to be painted (a "DiplayDuringNight"
// thing is shown or hidden here).
bool paintable(tobbin::GameObject& go, bool night);

// Paints one thing's renderer, if it has one, through cache.
void paintRenderer(tobbin::GameObject& go, const tobbin::Color& c, TintCache& cache);

// Paints go and everything below it by the markers above. recolour(thing, c) gives the colour of one thing
// from the colour its parent was given; the thing's children inherit what it returns.
template <class Recolour>
void paintTree(tobbin::GameObject* go, tobbin::Color c, bool night, TintCache& cache,
               const Recolour& recolour) {
    if (!go || !paintable(*go, night))
        return;
    c = recolour(*go, c);
    paintRenderer(*go, c, cache);
    for (tobbin::GameObject* child : go->children())
        paintTree(child, c, night, cache, recolour);
}

// Paints go and everything below it in one colour.
void paintTree(tobbin::GameObject* go, const tobbin::Color& c, bool night, TintCache& cache);

} // namespace Quendle::Tobbinvale
