/*
 * Deals each bauble a random picture at start, then moves a touched bauble on by one picture and
 * sets the star by comparing picture numbers. A press arrives at ChristmasDecoration, which hands
 * its own object to the tree found above it. The tree looks that object up in Decorations, and its
 * place there also indexes CurrentDecoration, so both lists must keep the same order.
 */
#include "game/environment/christmas_tree.hpp"

#include "engine/core/random.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <algorithm>

namespace Quendle::Tobbinvale {

TOBBIN_REGISTER(ChristmasTree) {
    t.field("ChristmasDecorations", &ChristmasTree::ChristmasDecorations);
    t.field("Decorations", &ChristmasTree::Decorations);
    t.field("CurrentDecoration", &ChristmasTree::CurrentDecoration);
    t.field("TreeStar", &ChristmasTree::TreeStar);
    t.op("ChangeDecoration", &ChristmasTree::ChangeDecoration);
}

TOBBIN_REGISTER(ChristmasDecoration) {
    t.field("pTree", &ChristmasDecoration::pTree);
}

void ChristmasTree::Start() {
    if (TreeStar)
        TreeStar->setActive(false);
    CurrentDecoration.assign(Decorations.size(), 0);
    if (ChristmasDecorations.empty())
        return; // nothing to show: the baubles keep their own pictures
    for (std::size_t i = 0; i < Decorations.size(); ++i) {
        CurrentDecoration[i] = static_cast<int>(tobbin::Random::get().index(ChristmasDecorations.size()));
        Show(i);
    }
}

void ChristmasTree::Show(std::size_t bauble) {
    if (!Decorations[bauble])
        return;
    if (auto* r = Decorations[bauble]->getComponent<tobbin::SpriteRenderer>())
        r->sprite = ChristmasDecorations[static_cast<std::size_t>(CurrentDecoration[bauble])];
}

void ChristmasTree::ChangeDecoration(tobbin::GameObject* bauble) {
    const auto it = std::find_if(Decorations.begin(), Decorations.end(),
                                 [&](const auto& d) { return d.get() == bauble; });
    // An object that is not in the list is ignored, and the empty check keeps the modulo below
    // from dividing by zero.
    if (it == Decorations.end() || ChristmasDecorations.empty())
        return;
    const auto i = static_cast<std::size_t>(it - Decorations.begin());
    CurrentDecoration.resize(Decorations.size(), 0);
    // Wraps after the last picture: with 4 pictures, 3 becomes (3 + 1) % 4 = 0.
    CurrentDecoration[i] = (CurrentDecoration[i] + 1) % static_cast<int>(ChristmasDecorations.size());
    Show(i);
    Check();
}

void ChristmasTree::Check() {
    // Indices 2, 2, 2 light the star and 2, 2, 1 put it out; fewer than two baubles count as
    // matching.
    const bool differ =
        CurrentDecoration.size() >= 2 && std::any_of(CurrentDecoration.begin(), CurrentDecoration.end(),
                                                     [&](int d) { return d != CurrentDecoration.front(); });
    if (TreeStar)
        TreeStar->setActive(!differ);
}

void ChristmasDecoration::Start() {
    // Stops at the nearest tree above; a pTree already set skips the walk.
    for (tobbin::Transform* t = transform().parent(); t && !pTree; t = t->parent())
        pTree = t->gameObject().getComponent<ChristmasTree>();
}

void ChristmasDecoration::OnPress(PointerData&) {
    if (pTree)
        pTree->ChangeDecoration(&gameObject());
}

} // namespace Quendle::Tobbinvale
