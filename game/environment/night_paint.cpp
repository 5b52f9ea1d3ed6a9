/*
 * Tints things for the time of day by handing renderers shared materials instead of colouring each
 * one. The marker on a thing decides whether it is painted and how; the cache then finds or makes
 * a material by effect and colour key. A tree can be walked and painted at once, or flattened into
 * a PaintList whose steps are replayed on later repaints. A list is built in the order start,
 * list, finish, and has to be checked against the trees before painting, because its steps hold
 * plain renderer pointers.
 */
#include "game/environment/night_paint.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"

#include <algorithm>
#include <string_view>

namespace Quendle::Tobbinvale {

// For example (0.5, 0.25, 1) gives 50 + 2500 + 1000000 = 1002550. Keys can collide: (1, 0, 0) and
// (0, 0.015, 0) both give 100, the second because 1.5 is cut to 1.
int tintKey(const tobbin::Color& c) {
    return static_cast<int>(100 * c.r) + 100 * static_cast<int>(100 * c.g) +
           10000 * static_cast<int>(100 * c.b);
}

namespace {
// The caches of the engine running now: an engine's materials are copies of its things' own, so each engine
// starts with empty caches.
TintCache& ofThisEngine(std::size_t which) {
    static std::array<TintCache, 2> caches;
    // One stamp per cache, so that renewing one does not make the other look up to date. The whole
    // cache is replaced, which clears its recent entries together with the map they point into.
    static std::array<std::uint64_t, 2> madeFor{};
    if (tobbin::Engine::changedSince(madeFor[which]))
        caches[which] = TintCache();
    return caches[which];
}
} // namespace

TintCache& TintCache::blocks() {
    return ofThisEngine(0);
}

TintCache& TintCache::lamps() {
    return ofThisEngine(1);
}

namespace {
// Whether a name marks a thing that colours its own material ("Floor" or "FX" in it), in one pass.
bool ownMaterialName(std::string_view name) {
    // Tries each capital F in turn: in "Fox_FX" the first one matches neither word and the second
    // one does. The match is case-sensitive.
    for (std::size_t at = name.find('F'); at != std::string_view::npos; at = name.find('F', at + 1)) {
        const std::string_view rest = name.substr(at);
        if (rest.starts_with("FX") || rest.starts_with("Floor"))
            return true;
    }
    return false;
}

// Paints what takes no shared tinted material: true when r is done with (a thing that keeps its colours, an
// effect quad, which is never painted, or a thing that colours its own material).
bool paintedApart(tobbin::Renderer& r, PaintKind kind, tobbin::MaterialEffect effect,
                  const tobbin::Color& c) {
    // Tested before the Own case, so an effect quad with "FX" in its name stays unpainted too.
    if (!takesColour(kind) || effectQuad(effect))
        return true;
    if (kind == PaintKind::Own) {
        r.material()->setColor("_Color", c);
        return true;
    }
    return false;
}
} // namespace

tobbin::MaterialEffect effectOf(const tobbin::Material* m) {
    return m ? m->effect : tobbin::MaterialEffect::Sprite;
}

bool effectQuad(tobbin::MaterialEffect effect) {
    return effect == tobbin::MaterialEffect::Overlay || effect == tobbin::MaterialEffect::Wipe;
}

PaintKind paintKind(const tobbin::GameObject& go) {
    using namespace std::string_view_literals;
    // The tags are tested before the name, so a thing tagged "LighterThanNight" keeps its colours
    // even when its name contains "Floor".
    const std::string_view tag = go.tag(); // lengths first: most things carry no marker
    if (tag == "LighterThanNight"sv)
        return PaintKind::Kept;
    if (tag == "DiplayDuringNight"sv)
        return PaintKind::NightOnly;
    return ownMaterialName(go.name()) ? PaintKind::Own : PaintKind::Shared;
}

const std::shared_ptr<tobbin::Material>&
TintCache::material(tobbin::MaterialEffect effect, const tobbin::Color& c, const tobbin::Material* like) {
    const std::pair<int, int> key{static_cast<int>(effect), tintKey(c)};
    for (const Recent& r : recent_)
        if (r.material && r.key == key)
            return *r.material;
    // Makes an empty slot for a new key. Only the call that fills it uses like; later callers with
    // the same effect and colour key get that first copy, whatever they draw with now.
    auto& slot = materials_[key];
    if (!slot) {
        slot = like ? std::make_shared<tobbin::Material>(*like) : std::make_shared<tobbin::Material>();
        slot->setColor("_Color", c);
    }
    // Overwrites the four entries in turn, so the fifth material looked up replaces the first.
    recent_[nextRecent_++ % recent_.size()] = {key, &slot}; // map entries stay where they are
    return slot;
}

void TintCache::paint(tobbin::Renderer& r, PaintKind kind, const tobbin::Color& c) {
    const tobbin::Material* shared = r.sharedMaterial();
    const tobbin::MaterialEffect effect = effectOf(shared);
    if (paintedApart(r, kind, effect, c))
        return;
    // A tinted copy keeps the effect of its source, so repainting an already tinted renderer still
    // looks under the right effect.
    const std::shared_ptr<tobbin::Material>& m = material(effect, c, shared);
    if (shared != m.get())
        r.setSharedMaterial(m);
}

// Has a side effect for night-only things: asking switches them on or off, and the false result
// then stops paintTree from going below them.
bool paintable(tobbin::GameObject& go, PaintKind kind, bool night) {
    if (kind == PaintKind::NightOnly)
        go.setActive(night);
    return takesColour(kind);
}

void paintRenderer(tobbin::GameObject& go, PaintKind kind, const tobbin::Color& c, TintCache& cache) {
    if (auto* r = registeredComponent<tobbin::Renderer>(go))
        cache.paint(*r, kind, c);
}

void paintTree(tobbin::GameObject* go, const tobbin::Color& c, bool night, TintCache& cache) {
    paintTree(go, c, night, cache, [](const tobbin::GameObject&, const tobbin::Color& same) { return same; });
}

} // namespace Quendle::Tobbinvale

namespace Quendle::Tobbinvale {

// Kept and night-only things with a renderer get a step as well; paintSteps passes over those.
void PaintList::list(tobbin::GameObject& go, PaintKind kind, std::uint32_t point) {
    if (kind == PaintKind::NightOnly)
        nightOnly_.emplace_back(&go);
    if (auto* r = registeredComponent<tobbin::Renderer>(go))
        steps_.push_back({r, kind, point});
}

// Compares slots and generations without following the references. Order counts: the same roots in
// another order make the list out of date.
bool PaintList::current(const std::vector<tobbin::Ref<tobbin::GameObject>>& roots, bool withRoots) const {
    return valid_ && version_ == tobbin::GameObject::treeVersion() && withRoots_ == withRoots &&
           std::equal(roots.begin(), roots.end(), roots_.begin(), roots_.end(),
                      [](const auto& r, const auto& k) {
                          return r.rawSlot() == k.first && r.rawGeneration() == k.second;
                      });
}

void PaintList::start(const std::vector<tobbin::Ref<tobbin::GameObject>>& roots, bool withRoots) {
    roots_.clear();
    for (const auto& r : roots)
        roots_.emplace_back(r.rawSlot(), r.rawGeneration());
    withRoots_ = withRoots;
    steps_.clear();
    // Keeps point 0, which stands for the colour handed to the paint.
    points_.resize(1);
    nightOnly_.clear();
}

void PaintList::finish() {
    colours_.resize(points_.size());
    found_.resize(points_.size());
    version_ = tobbin::GameObject::treeVersion();
    valid_ = true;
    if (tinting_ != Tinting::OwnMaterials)
        return;
    if (own_.size() < points_.size()) // never fewer: the paint holds pointers to them
        own_.resize(points_.size());
    // The renderers that may be on the own materials now; those of the last list that are not leave them.
    const auto key = [](const tobbin::Ref<tobbin::Renderer>& r) {
        return std::pair(r.rawSlot(), r.rawGeneration());
    };
    // Sorted by slot and generation so that the search below is a binary one. If the last list
    // held A and B and the new one B and C, A goes to departed_, which gathers across rebuilds
    // until the next paint.
    const auto before = [&](const auto& a, const auto& b) { return key(a) < key(b); };
    std::vector<tobbin::Ref<tobbin::Renderer>> listed;
    for (const Step& s : steps_)
        if (s.kind == PaintKind::Shared)
            listed.emplace_back(s.renderer);
    std::sort(listed.begin(), listed.end(), before);
    for (const auto& r : onOwn_)
        if (!std::binary_search(listed.begin(), listed.end(), r, before))
            departed_.push_back(r);
    onOwn_ = std::move(listed);
}

// Gives each point the same colour, so points make no difference in this form.
void PaintList::paint(const tobbin::Color& c, bool night, TintCache& cache) {
    std::fill(colours_.begin(), colours_.end(), c);
    paintSteps(night, cache);
}

void PaintList::paintSteps(bool night, TintCache& cache) {
    // A thing no longer listed keeps the colour it has, on the cache's material of that colour.
    for (const auto& gone : departed_)
        if (tobbin::Renderer* r = gone.get())
            for (const auto& point : own_)
                for (const auto& m : point)
                    if (m && r->sharedMaterial() == m.get())
                        r->setSharedMaterial(cache.material(m->effect, m->getColor("_Color"), m.get()));
    departed_.clear();
    std::fill(found_.begin(), found_.end(), Found{});
    // Has to come after the departed renderers were moved: they look up their cache material by
    // the colour still set here from the last paint. Own materials beyond the current points are
    // left as they are.
    for (std::size_t p = 0; p < own_.size() && p < colours_.size(); ++p)
        for (const auto& m : own_[p])
            if (m)
                m->setColor("_Color", colours_[p]);
    for (Step& s : steps_) {
        if (!takesColour(s.kind))
            continue; // without a look at the renderer: the street has many kept things
        const tobbin::Material* shared = s.renderer->sharedMaterial();
        // given is null after a rebuild, so the first paint goes through each step in full; later
        // ones skip renderers that nothing else has given another material.
        if (s.given && shared == s.given && tinting_ == Tinting::OwnMaterials)
            continue; // still on the list's material, whose colour is set
        const tobbin::MaterialEffect effect =
            shared == s.given ? static_cast<tobbin::MaterialEffect>(s.givenEffect) : effectOf(shared);
        const tobbin::Color& c = colours_[s.point];
        if (paintedApart(*s.renderer, s.kind, effect, c))
            continue;
        // Neighbouring steps of one point mostly share an effect, so the last material found is
        // reused until the effect changes. The pointer stays good during the loop: own_ is not
        // resized here and map entries do not move.
        Found& f = found_[s.point];
        if (!f.material || f.effect != static_cast<int>(effect))
            f = {tinting_ == Tinting::OwnMaterials ? &ownMaterial(s.point, effect, c, shared)
                                                   : &cache.material(effect, c, shared),
                 static_cast<int>(effect)};
        if (shared != f.material->get())
            s.renderer->setSharedMaterial(*f.material);
        // Recorded even if the renderer already had this material, so the next paint can recognise
        // it.
        s.given = f.material->get();
        s.givenEffect = f.effect;
    }
    showNightOnly(night);
}

const std::shared_ptr<tobbin::Material>& PaintList::ownMaterial(std::uint32_t point,
                                                                tobbin::MaterialEffect effect,
                                                                const tobbin::Color& c,
                                                                const tobbin::Material* like) {
    // The effect's number is the index, so it must stay below the four places each point has.
    auto& m = own_[point][static_cast<std::size_t>(effect)];
    if (!m) {
        m = like ? std::make_shared<tobbin::Material>(*like) : std::make_shared<tobbin::Material>();
        // Needed for a new material, since paintSteps coloured the existing ones before this one
        // was made.
        m->setColor("_Color", c);
    }
    return m;
}

void PaintList::showNightOnly(bool night) const {
    // Goes through references, so a thing destroyed since it was listed is skipped.
    for (const auto& thing : nightOnly_)
        if (tobbin::GameObject* go = thing.get())
            go->setActive(night);
}

} // namespace Quendle::Tobbinvale
