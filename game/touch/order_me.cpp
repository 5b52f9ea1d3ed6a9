/*
 * Keeps a thing's physics layer, sorting layer and z in step with the place it is in. Order does
 * the work: it turns a house layer into the matching object or character layer, picks the sorting
 * layer, applies both to the hierarchy and then sets the z. It runs at start, on press and on
 * release, and reads isDraging, so that flag has to be set before the call. The press also
 * suspends the body's simulation, and the release brings it back. The layer numbers are static and
 * shared by the instances.
 */
#include "game/touch/order_me.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/touch/character_tag.hpp"
#include "game/touch/depth.hpp"

namespace Quendle::Tobbinvale {

int OrderMe::objectInside = -1, OrderMe::charInside = -1, OrderMe::objectOutside = -1,
    OrderMe::charOutside = -1, OrderMe::furniture = -1, OrderMe::houseOutside = -1, OrderMe::car = -1;

TOBBIN_REGISTER(OrderMe) {
    t.field("isObject", &OrderMe::isObject);
    t.field("isChar", &OrderMe::isChar);
    t.field("putInFirstPlanOnDrag", &OrderMe::putInFirstPlanOnDrag);
    t.op("Order", &OrderMe::Order);
    t.op("DelayLayer", &OrderMe::DelayLayer);
}

namespace {
int layerNamed(const char* name) {
    return tobbin::Engine::current().project().nameToLayer(name);
}
} // namespace

void OrderMe::Start() {
    if (tobbin::Transform* heart = transform().find("Heart"))
        myHeart = &heart->gameObject();
    // The numbers are settings of the project; an engine started on other settings looks them up again.
    static std::uint64_t filledFor = 0;
    // The check on objectInside repeats the lookup on a later Start as long as that layer has no
    // number.
    if (tobbin::Engine::changedSince(filledFor) || objectInside == -1) {
        objectInside = layerNamed("ObjetsInside");
        charInside = layerNamed("CharacterInside");
        objectOutside = layerNamed("ObjectOutside");
        charOutside = layerNamed("CharacterOutside");
        furniture = layerNamed("HouseInside");
        houseOutside = layerNamed("HouseOutside");
        car = layerNamed("Car");
    }
    _rigidbody = getComponent<tobbin::Rigidbody2D>();
    const int l = gameObject().layer();
    // Flags not set beforehand are derived from the layer the thing starts on. This has to precede
    // Order, which needs them to move a thing off a house layer.
    if (!isObject && (l == objectInside || l == objectOutside))
        isObject = true;
    else if (!isChar && (l == charOutside || l == charInside))
        isChar = true;
    isDraging = false;
    // Saved here because the release writes this value back to the body.
    if ((isObject || isChar) && _rigidbody)
        gravityScale = _rigidbody->gravityScale();
    Order();
}

void OrderMe::Order() {
    tobbin::GameObject& g = gameObject();
    // With both flags set, the second assignment wins and the thing ends up as a character. With
    // neither, it stays on the house layer and the method returns further down without a change.
    if (g.layer() == furniture) {
        if (isObject)
            g.setLayer(objectInside);
        if (isChar)
            g.setLayer(charInside);
    } else if (g.layer() == houseOutside) {
        if (isObject)
            g.setLayer(objectOutside);
        if (isChar)
            g.setLayer(charOutside);
    }
    // Read after the step above, so a thing just moved off a house layer is handled as what it has
    // become. A character on HouseInside first becomes CharacterInside, and the next test then
    // takes it to CharacterOutside.
    const int l = g.layer();
    int dest = -1;
    std::string sorting;
    if (l == car || l == charInside || l == charOutside) {
        dest = charOutside;
        sorting = "CharacterOutside";
    } else if (l == objectInside) {
        dest = objectInside;
        sorting = "ObjetsInside";
    } else if (l == objectOutside) {
        dest = objectOutside;
        sorting = "ObjectOutside";
    }
    if (l < 0 || dest < 0)
        return; // not a place this component knows: nothing changes
    // Only the sorting layer changes for the hand; the physics layer and the z stay those of the
    // place, and the Order call on release brings the place's sorting layer back.
    if (isDraging && putInFirstPlanOnDrag)
        sorting = "DragnDrop";
    // Must come before OrderOnZ, which takes the z from the new layer. When l equals dest, the
    // call still sets the sorting layers.
    ReplaceRecurciveLayer(&transform(), l, dest, sorting);
    ZOrder::Instance().OrderOnZ(&g);
}

void OrderMe::OnPress(PointerData&) {
    isDraging = true;
    // Noted only when this press really switched the simulation off. A second press finds it off
    // already and leaves suspended_ true for the release.
    if (_rigidbody && _rigidbody->simulated()) {
        _rigidbody->setSimulated(false);
        suspended_ = true;
    }
    Order();
}

void OrderMe::OnRelease(PointerData& data) {
    if (myHeart)
        myHeart->setActive(true);
    // Cleared before Order, which would otherwise choose the drag layer again.
    isDraging = false;
    Order();
    if ((isObject || isChar) && _rigidbody) {
        _rigidbody->setGravityScale(gravityScale);
        _rigidbody->setSimulated(true);
    }
    // A thing that is neither an object nor a character gets its physics back too (it would otherwise stay
    // frozen in the air for ever).
    if (suspended_ && _rigidbody && !_rigidbody->simulated())
        _rigidbody->setSimulated(true);
    suspended_ = false;
    ITouchableAndReleaseMono::OnRelease(data);
}

void OrderMe::OnCollisionEnter2D(const tobbin::Collision2D& collision) {
    // Only things that are not characters sink, and only on contact with an object tagged "Water".
    tobbin::GameObject* other = collision.gameObject();
    if (!other || other->tag() != "Water" || IsCharacter(gameObject()))
        return;
    SetLayerRecursive(gameObject(), "Background"); // it sinks behind the scenery
    // The order is reset on the object's own sprite; children keep theirs.
    if (auto* sr = getComponent<tobbin::SpriteRenderer>())
        sr->sortingOrder = 0;
}

void OrderMe::DelayLayer(const std::string& layerName) {
    if (!gameObject().activeInHierarchy())
        return;
    // The object and the name are passed as parameters, not captured: a coroutine keeps its
    // parameters in its own frame, while captures would die with this temporary lambda before the
    // first wait ends.
    StartRoutine([](OrderMe* self, std::string name) -> tobbin::Routine {
        for (int i = 0; i < 3; ++i)
            co_await tobbin::EndOfFrame();
        // A mod of 0 adds 1 * 0 to each order, so only the sorting layer changes.
        ZOrder::OrderInLayer(&self->transform(), 1, name, 0);
    }(this, layerName));
}

void OrderMe::ReplaceRecurciveLayer(tobbin::Transform* pMain, int layerOrigin, int layerDest,
                                    const std::string& sortinglayerName) {
    if (!pMain)
        return;
    pMain->gameObject().visit(true, [&](const tobbin::GameObject& cg) {
        auto& g = const_cast<tobbin::GameObject&>(cg);
        if (g.layer() == layerOrigin)
            g.setLayer(layerDest);
        // An empty name, the default, means the sorting layers stay as they are.
        if (!sortinglayerName.empty())
            if (auto* sr = g.getComponent<tobbin::SpriteRenderer>())
                sr->sortingLayerName = sortinglayerName;
        return true;
    });
}

} // namespace Quendle::Tobbinvale
