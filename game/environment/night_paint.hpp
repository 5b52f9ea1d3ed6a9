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

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tobbin {
class Material;
class Renderer;
enum class MaterialEffect;
} // namespace tobbin

namespace Quendle::Tobbinvale {

// int(100 r) + 100 int(100 g) + 10000 int(100 b), each product truncated.
int tintKey(const tobbin::Color& c);

// What the markers above make of one thing.
enum class PaintKind : std::uint8_t {
    Shared,    // takes a shared tinted material
    Own,       // "Floor" or "FX" in its name: colours its own material
    Kept,      // "LighterThanNight": keeps its colours; nothing below it is painted
    NightOnly, // "DiplayDuringNight": shown at night, hidden by day; nothing below it is painted
};
PaintKind paintKind(const tobbin::GameObject& go);
// The effect of a renderer drawing with m (a plain sprite without one), and whether it is that of an effect
// quad (overlay, wipe), which is never painted.
tobbin::MaterialEffect effectOf(const tobbin::Material* m);
bool effectQuad(tobbin::MaterialEffect effect);
// Whether a thing of kind takes a colour, and so what lies below it.
constexpr bool takesColour(PaintKind kind) {
    return kind == PaintKind::Shared || kind == PaintKind::Own;
}

class TintCache {
public:
    // The caches of the street blocks and of the lamps, for the engine running now: a new engine finds them
    // empty.
    static TintCache& blocks();
    static TintCache& lamps();

    // Paints one renderer, of a thing of kind, by the rules above.
    void paint(tobbin::Renderer& r, PaintKind kind, const tobbin::Color& c);
    // The tinted material of colour c for renderers drawing with effect; made on first use as a copy of like
    // (a plain material without one).
    const std::shared_ptr<tobbin::Material>& material(tobbin::MaterialEffect effect, const tobbin::Color& c,
                                                      const tobbin::Material* like);
    std::size_t size() const { return materials_.size(); }

private:
    // Keyed by the material's effect too, so a sprite never takes a tint material or the reverse.
    std::map<std::pair<int, int>, std::shared_ptr<tobbin::Material>> materials_;
    // A repaint gives few colours to many renderers: the last materials found are tried first.
    struct Recent {
        std::pair<int, int> key;
        const std::shared_ptr<tobbin::Material>* material = nullptr;
    };
    std::array<Recent, 4> recent_{};
    std::size_t nextRecent_ = 0;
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

// Whether a thing of kind and its subtree are painted (a night-only thing is shown or hidden here).
bool paintable(tobbin::GameObject& go, PaintKind kind, bool night);

// Paints one thing's renderer, if it has one, through cache.
void paintRenderer(tobbin::GameObject& go, PaintKind kind, const tobbin::Color& c, TintCache& cache);

// Paints go and everything below it by the markers above. recolour(thing, c) gives the colour of one thing
// from the colour its parent was given; the thing's children inherit what it returns.
template <class Recolour>
void paintTree(tobbin::GameObject* go, tobbin::Color c, bool night, TintCache& cache,
               const Recolour& recolour) {
    if (!go)
        return;
    const PaintKind kind = paintKind(*go);
    if (!paintable(*go, kind, night))
        return;
    c = recolour(*go, c);
    paintRenderer(*go, kind, c, cache);
    for (tobbin::GameObject* child : go->children())
        paintTree(child, c, night, cache, recolour);
}

// Paints go and everything below it in one colour.
void paintTree(tobbin::GameObject* go, const tobbin::Color& c, bool night, TintCache& cache);

// What paintTree paints over some trees, kept flat: a repaint of many things goes down a list instead of
// walking the trees again. The list is made again when any tree changed (GameObject::treeVersion) or the
// roots are other ones.
class PaintList {
public:
    // How the things that take a shared material are tinted: with the cache's material of their colour, or
    // with materials of the list's own, one set per point, whose colour each paint sets, so that a repaint
    // leaves things already on them as they are (for lists painted in the street's light of the time of
    // day).
    enum class Tinting : std::uint8_t { Cache, OwnMaterials };
    explicit PaintList(Tinting tinting = Tinting::Cache) : tinting_(tinting) {}

    // A thing that picks its colour itself, from the colour of the point above it. Point 0 stands for the
    // colour the paint is given (no thing).
    struct Point {
        tobbin::GameObject* thing = nullptr;
        // The component that makes the choice, if one does.
        const tobbin::Component* by = nullptr;
        std::uint32_t above = 0;
    };
    // A listed renderer and the point it takes its colour from.
    struct Step {
        tobbin::Renderer* renderer;
        PaintKind kind;
        std::uint32_t point;
        // The tinted material the last paint gave it, so that its effect is known without a look at it.
        const tobbin::Material* given = nullptr;
        int givenEffect = 0;
    };

    // Lists the trees of roots; without withRoots only what lies below each root. isPoint(thing, isRoot)
    // gives std::optional<const tobbin::Component*>: a value makes the thing a point (noPoints: none is).
    static std::optional<const tobbin::Component*> noPoints(const tobbin::GameObject&, bool) {
        return std::nullopt;
    }
    template <class IsPoint>
    void rebuild(const std::vector<tobbin::Ref<tobbin::GameObject>>& roots, bool withRoots,
                 const IsPoint& isPoint) {
        start(roots, withRoots);
        for (const auto& root : roots)
            if (tobbin::GameObject* go = root.get()) {
                if (withRoots)
                    add(*go, 0, true, isPoint);
                else
                    for (tobbin::GameObject* child : go->children())
                        add(*child, 0, false, isPoint);
            }
        finish();
    }
    // Whether the list still holds what the trees of roots are (nothing was destroyed since, either).
    bool current(const std::vector<tobbin::Ref<tobbin::GameObject>>& roots, bool withRoots = true) const;
    // Lists the trees again (without points) if they changed.
    void refresh(const std::vector<tobbin::Ref<tobbin::GameObject>>& roots, bool withRoots = true) {
        if (!current(roots, withRoots))
            rebuild(roots, withRoots, noPoints);
    }
    // Takes destroyed things out of roots and lists the trees again, when they changed: only a change of the
    // trees destroys a thing, so while they are as listed no root can have gone.
    template <class IsPoint>
    void pruneAndRefresh(std::vector<tobbin::Ref<tobbin::GameObject>>& roots, bool withRoots,
                         const IsPoint& isPoint) {
        if (current(roots, withRoots))
            return;
        std::erase_if(roots, [](const auto& r) { return !r; });
        rebuild(roots, withRoots, isPoint);
    }
    void pruneAndRefresh(std::vector<tobbin::Ref<tobbin::GameObject>>& roots) {
        pruneAndRefresh(roots, true, noPoints);
    }
    // The next refresh lists the trees again (what isPoint says has changed).
    void invalidate() { valid_ = false; }

    // Paints the list by the markers: the things of a point take recolour(point, colour of the point above),
    // the others c.
    template <class Recolour>
    void paint(const tobbin::Color& c, bool night, TintCache& cache, const Recolour& recolour) {
        colours_[0] = c;
        for (std::size_t i = 1; i < points_.size(); ++i)
            colours_[i] = recolour(points_[i], colours_[points_[i].above]);
        paintSteps(night, cache);
    }
    // Paints everything listed in colour c.
    void paint(const tobbin::Color& c, bool night, TintCache& cache);

    const std::vector<Step>& steps() const { return steps_; }
    // Shows the night-only things at night and hides them by day (last: their hooks run after the painting).
    void showNightOnly(bool night) const;

private:
    // Empties the list for the roots.
    void start(const std::vector<tobbin::Ref<tobbin::GameObject>>& roots, bool withRoots);
    void finish();
    void paintSteps(bool night, TintCache& cache);
    const std::shared_ptr<tobbin::Material>& ownMaterial(std::uint32_t point, tobbin::MaterialEffect effect,
                                                         const tobbin::Color& c,
                                                         const tobbin::Material* like);
    // A thing of kind, and its renderer.
    void list(tobbin::GameObject& go, PaintKind kind, std::uint32_t point);

    template <class IsPoint>
    void add(tobbin::GameObject& go, std::uint32_t point, bool root, const IsPoint& isPoint) {
        const PaintKind kind = paintKind(go);
        if (takesColour(kind))
            if (const std::optional<const tobbin::Component*> by = isPoint(go, root)) {
                points_.push_back({&go, *by, point});
                point = static_cast<std::uint32_t>(points_.size() - 1);
            }
        list(go, kind, point);
        if (takesColour(kind))
            for (tobbin::GameObject* child : go.children())
                add(*child, point, false, isPoint);
    }

    std::vector<Step> steps_;
    std::vector<Point> points_{Point{}};
    std::vector<tobbin::Ref<tobbin::GameObject>> nightOnly_;
    // Per point: its colour in the paint under way, and the material last found for it.
    std::vector<tobbin::Color> colours_{tobbin::Color{}};
    struct Found {
        const std::shared_ptr<tobbin::Material>* material = nullptr;
        int effect = 0;
    };
    std::vector<Found> found_{Found{}};
    // With Tinting::OwnMaterials, per point and by effect: copies of the first material of that effect found
    // there. Kept when a new list has fewer points, so that what is still on them is found.
    Tinting tinting_;
    std::vector<std::array<std::shared_ptr<tobbin::Material>, 4>> own_;
    // The renderers listed to take them, and those of earlier lists that left since the last paint.
    std::vector<tobbin::Ref<tobbin::Renderer>> onOwn_, departed_;
    // What the list was made from.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> roots_;
    bool withRoots_ = true;
    bool valid_ = false;
    std::uint64_t version_ = 0;
};

} // namespace Quendle::Tobbinvale
