/*
 * Drives a character's animator, gravity and belongings from touches, physics and the things it
 * meets. A press makes the body kinematic and frees the character from its storage or seat; the
 * release hands it back to physics. While it is not held, FixedUpdate feeds its velocity and the
 * floor below into the animator. TriggerBack sorts a thing by its tag into eating, wearing or
 * holding, and EquipStuff and EquipHat exchange it for the old one. The item and storage ids are
 * kept here besides the animator, so OnEnable can restore them.
 */
#include "game/characters/character_animation_manager.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "game/characters/character_interaction.hpp"
#include "game/characters/object_attach.hpp"
#include "game/environment/night_by_blocks.hpp"
#include "game/touch/depth.hpp"
#include "game/town/rangement.hpp"
#include "game/town/trigger_back.hpp"

namespace Quendle::Tobbinvale {

using tobbin::GameObject;

TOBBIN_REGISTER(CharacterAnimationManager) {
    t.field("UmbrellaGravityCoef", &CharacterAnimationManager::UmbrellaGravityCoef);
    t.field("OriginalGravity", &CharacterAnimationManager::OriginalGravity);
    t.field("RefHat", &CharacterAnimationManager::RefHat);
    t.field("RefCarry", &CharacterAnimationManager::RefCarry);
    t.field("FxWater", &CharacterAnimationManager::FxWater);
    t.field("Equipement", &CharacterAnimationManager::Equipement);
    t.field("currentHat", &CharacterAnimationManager::currentHat);
    t.field("CharacterIsStored", &CharacterAnimationManager::CharacterIsStored);
    t.field("CharacterCostumeID", &CharacterAnimationManager::CharacterCostumeID);
    t.field("CharacterToolID", &CharacterAnimationManager::CharacterToolID);
    t.field("CharacterInstrumentID", &CharacterAnimationManager::CharacterInstrumentID);
    t.field("FloorID", &CharacterAnimationManager::FloorID);
    t.field("isDraging", &CharacterAnimationManager::isDraging);
    t.field("triggerPlayer", &CharacterAnimationManager::triggerPlayer);
    t.field("_refHat", &CharacterAnimationManager::_refHat);
    t.field("animator", &CharacterAnimationManager::animator);
    t.field("pPersonnality", &CharacterAnimationManager::pPersonnality);
    t.field("nbFoodEat", &CharacterAnimationManager::nbFoodEat);
    t.field("_rigidBody", &CharacterAnimationManager::_rigidBody);
    t.field("layerMaskInside", &CharacterAnimationManager::layerMaskInside);
    t.field("layerMaskOutside", &CharacterAnimationManager::layerMaskOutside);
    t.field("layerInside", &CharacterAnimationManager::layerInside);
    t.field("waterTag", &CharacterAnimationManager::waterTag);
    t.field("lastFloor", &CharacterAnimationManager::lastFloor);
    t.op("MouseDown", &CharacterAnimationManager::MouseDown);
    t.op("MouseUp", &CharacterAnimationManager::MouseUp);
    t.op("Play", &CharacterAnimationManager::Play);
    t.op("SetKinematic", &CharacterAnimationManager::SetKinematic);
    t.op("SetCharacterStorageID", &CharacterAnimationManager::SetCharacterStorageID);
}

namespace {
// Matches any part of the text, so "Red Umbrella" counts as an umbrella. An empty part would match
// everything, which is why TriggerBack tests stuffNeeded for being empty first.
bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}
} // namespace

void CharacterAnimationManager::Start() {
    pPersonnality = getComponent<CharacterPersonnality>();
    if (RefHat)
        _refHat = RefHat->getComponent<tobbin::SpriteRenderer>();
    triggerPlayer = gameObject().getComponentInChildren<TriggerBackFromPlayer>(true);
    animator = getComponent<tobbin::Animator>();
    _rigidBody = getComponent<tobbin::Rigidbody2D>();
    const auto& project = tobbin::Engine::current().project();
    // The floor ray uses one of these two masks, chosen by the character's own layer; Grass is in
    // both.
    layerMaskOutside = project.layerMask({"Grass", "HouseOutside"});
    layerMaskInside = project.layerMask({"Grass", "HouseInside", "CharacterInside"});
    layerInside = project.nameToLayer("CharacterInside");
    // The body's scale at this moment counts as the normal one and replaces a value loaded into
    // the field. An umbrella leaves a third of it: 3 becomes 1.
    if (_rigidBody)
        OriginalGravity = _rigidBody->gravityScale();
    UmbrellaGravityCoef = OriginalGravity / 3;
    if (!animator || !_rigidBody || !pPersonnality)
        tobbin::log::warnf("{}: a character needs an Animator, a Rigidbody2D and a CharacterPersonnality",
                           gameObject().path());
}

void CharacterAnimationManager::OnEnable() {
    // The animator has just been reset by its own enabling (it comes first on the object): give it the
    // character's state again, the worn hat and the umbrella included.
    auto* a = getComponent<tobbin::Animator>();
    // Looked up afresh, because Start may not have filled the animator field yet when the object
    // is first enabled.
    if (!a)
        return;
    // Ids of 0 or below are not written, which leaves the animator's own starting values in place.
    if (CharacterIsStored > 0)
        a->setInteger("StorageID", CharacterIsStored);
    if (CharacterInstrumentID > 0)
        a->setInteger("InstrumentID", CharacterInstrumentID);
    if (CharacterToolID > 0)
        a->setInteger("ToolID", CharacterToolID);
    if (CharacterCostumeID > 0)
        a->setInteger("CostumeID", CharacterCostumeID);
    if (Equipement) {
        a->setBool("HaveStuff", true);
        a->setBool("HaveAnUmbrella", Carries("Umbrella"));
        if (auto* own = Equipement->getComponent<tobbin::Animator>())
            own->play("Using");
    }
}

// ---- the hand --------------------------------------------------------------------------------------------

void CharacterAnimationManager::MouseDown() {
    if (animator) {
        animator->setBool("Drag", true);
        animator->setFloat("speed_vertical", 0);
    }
    // The velocity is cleared as well, because a kinematic body ignores gravity but still moves by
    // the velocity it has.
    if (_rigidBody) {
        _rigidBody->setVelocity({0, 0});
        _rigidBody->setIsKinematic(true);
    }
    // FixedUpdate returns early while this is set, so the 0 written to speed_vertical above holds
    // until the release.
    isDraging = true;
    // Whistled or switched by the seasons while stored: it leaves the storage as a press takes it out.
    if (auto* attach = getComponent<ObjectAttach>(); attach && attach->Storage) {
        attach->Storage->Release(&gameObject());
        attach->Storage = nullptr;
    }
    // Also a seat that took the character without its trigger (an area): the press always frees it.
    if (CharacterInteraction* seat = Furniture()) {
        seat->CharacterLeaved();
        // Clearing Owner ends the interaction: IsInInterraction turns false, and MouseUp can then
        // switch the trigger back on.
        if (triggerPlayer)
            triggerPlayer->Owner = nullptr;
    }
    if (CharacterInstrumentID > 0)
        MuteEquipement(true);
}

void CharacterAnimationManager::MouseUp() {
    if (isDraging) {
        if (animator)
            animator->setBool("Drag", false);
        isDraging = false;
    }
    // The animator's value decides here, and both copies are reset together; a CharacterIsStored
    // left above 0 would make the next OnEnable restore the stored pose and TriggerBack refuse
    // things.
    if (animator && animator->getInteger("StorageID") > 0) {
        animator->setInteger("StorageID", 0);
        CharacterIsStored = 0;
    }
    if (_rigidBody)
        _rigidBody->setIsKinematic(false);
    // Its own trigger switched itself off when it was stored or seated: each drop may store or seat it
    // again.
    if (triggerPlayer && !IsInInterraction())
        triggerPlayer->gameObject().setActive(true);
    ZOrder::Instance().OrderOnZ(&gameObject());
    if (CharacterInstrumentID > 0)
        MuteEquipement(false);
    // Without an umbrella the gravity is left alone, since EquipStuff has put the original back
    // when the umbrella was given up.
    const bool umbrella = Carries("Umbrella");
    if (animator)
        animator->setBool("HaveAnUmbrella", umbrella);
    if (umbrella && _rigidBody)
        _rigidBody->setGravityScale(UmbrellaGravityCoef); // it glides down
}

void CharacterAnimationManager::OnRelease(PointerData& data) {
    // Comes before the base class's handling, which therefore finds the drag ended and the body
    // back under physics.
    MouseUp();
    IDragableMono::OnRelease(data);
}

void CharacterAnimationManager::MuteEquipement(bool mute) const {
    // The source is muted and not stopped, so the release has nothing to restart.
    if (Equipement)
        if (auto* source = Equipement->getComponent<tobbin::AudioSource>())
            source->mute = mute;
}

// ---- physics ---------------------------------------------------------------------------------------------

void CharacterAnimationManager::FixedUpdate() {
    if (isDraging || !animator || !_rigidBody)
        return;
    const glm::vec2 v = _rigidBody->velocity();
    animator->setFloat("speed_vertical", v.y);
    animator->setFloat("speed_horizontal", v.x);
    const tobbin::AnimatorStateInfo s = animator->currentStateInfo(0);
    // The flag is read back from the animator and works as a latch. A state tagged Falling, or the
    // Falling Dispatcher, sets it, and it stays set through other states until the Static
    // Dispatcher or the speed test below clears it. With v.y = -3 in an untagged state it stays
    // true; with v.y = 0 it is cleared.
    bool falling = animator->getBool("IsInFallAnimation");
    if (!falling && (s.isTag("Falling") || s.isName("Falling Dispatcher")))
        falling = true;
    else if (s.isName("Static Dispatcher"))
        falling = false;
    // The margin of 0.1 lets a body that has nearly come to rest count as landed. A state tagged
    // Falling keeps the flag until the animator leaves that state.
    if (v.y > -0.1f && falling && !s.isTag("Falling"))
        falling = false;
    animator->setBool("IsInFallAnimation", falling);
    ReadFloor();
}

// Needs an animator, which is not tested here; on the path through FixedUpdate the test at its top
// has already been passed.
void CharacterAnimationManager::SetFloorType(int value) {
    animator->setInteger("FloorType", value);
    if (value != -1)
        return;
    // Reading "no floor type" forgets the last floor trigger, so stepping back onto it is seen again, and
    // ends swimming: a character lifted out of the water takes things again.
    lastFloor = nullptr;
    // Other floors stay in FloorID, so on solid ground it still holds the last one that was
    // recognised.
    if (FloorID == Floor::Water)
        FloorID = Floor::None;
}

void CharacterAnimationManager::ReadFloor() {
    const glm::vec3 p = transform().position();
    const bool inside = gameObject().layer() == layerInside;
    // The first hit that is not the character itself (a ray starting inside a collider meets it at once).
    tobbin::RaycastHit2D hit;
    for (auto& h : tobbin::Physics2D::RaycastAll({p.x, p.y}, {0, -1}, kFloorRay,
                                                 inside ? layerMaskInside : layerMaskOutside,
                                                 tobbin::QueryTriggerInteraction::Collide))
        if (h.collider && !h.collider->transform().isChildOf(transform())) {
            hit = h;
            break;
        }
    tobbin::Collider2D* c = hit.collider.get();
    // With nothing in reach the distance gets a fixed value, so the animator does not keep the one
    // from the last floor.
    if (!c) {
        SetFloorType(-1);
        animator->setFloat("DistanceFloor", kNoFloor);
        return;
    }
    const GameObject& floor = c->gameObject();
    // A trigger or anything with the water tag names the kind of floor; other solid ground sets
    // the type to -1. The distance is written in both cases.
    if (c->isTrigger() || floor.tag() == waterTag) {
        // The type is worked out once per collider and not rewritten while the character stays
        // above the same one. Setting lastFloor to null, as SetFloorType(-1) and ForceFloor do,
        // makes the next reading work it out again.
        if (c != lastFloor.get()) {
            lastFloor = c;
            const auto& project = tobbin::Engine::current().project();
            // The tag is tried first, then the layer's name. A character on a layer with "Inside"
            // in its name overrides both results, so an object named "Mud" counts as mud only for
            // a character outside. If nothing matches, the negative id is stored as it is.
            int id = FindValue<Floor>(floor.tag());
            if (id < 0)
                id = FindValue<Floor>(project.layerName(floor.layer()));
            if (contains(project.layerName(gameObject().layer()), "Inside"))
                id = static_cast<int>(Floor::Inside);
            else if (floor.name() == "Mud")
                id = static_cast<int>(Floor::Mud);
            FloorID = static_cast<Floor>(id);
            animator->setInteger("FloorType", id);
        }
    } else {
        SetFloorType(-1);
    }
    animator->setFloat("DistanceFloor", glm::distance(glm::vec2(p.x, p.y), hit.point));
}

void CharacterAnimationManager::OnCollisionEnter2D(const tobbin::Collision2D& collision) {
    const GameObject* other = collision.gameObject();
    if (!other)
        return;
    if (other->tag() == waterTag) {
        if (FxWater) {
            FxWater->setActive(false); // a splash at every dive
            FxWater->setActive(true);
        }
        Play("Swimming");
    } else if (other->tag() == "Mud") {
        Play("Mud");
    }
}

// ---- taking things
// -----------------------------------------------------------------------------------------

void CharacterAnimationManager::TriggerBack(GameObject* coll) {
    // The collider sits on a child of the thing and the parent is what gets taken, so a collider
    // without a parent is ignored. A swimming character takes nothing.
    GameObject* o = coll ? coll->parent() : nullptr;
    if (!o || FloorID == Floor::Water)
        return;
    // Seated: only what the seat asks for (the picnic table wants food).
    CharacterInteraction* seat = IsInInterraction() ? triggerPlayer->Owner.get() : nullptr;
    // A seat that asks for nothing lets nothing through. If stuffNeeded is "Food" and is compared
    // with the tag, a thing tagged "Food" passes and one tagged "Tool" is left alone.
    if (seat && (seat->stuffNeeded.empty() ||
                 !contains(seat->stuffNeededIsTag ? o->tag() : o->name(), seat->stuffNeeded)))
        return;
    if (CharacterIsStored > 0)
        return;
    const std::string& tag = o->tag();
    // The first match wins, so the order of the branches matters for a tag that holds more than
    // one of these words.
    if (contains(tag, "Food")) {
        // Eat returns true for a seated character, so after a meal at a seat the steps at the end
        // of this method are skipped.
        if (Eat(*o))
            return;
    } else if (contains(tag, "Instrument")) {
        // Must come before the id is set: when EquipStuff drops an old thing it resets the
        // instrument and tool ids to 0, which would wipe the new one.
        EquipStuff(o);
        CharacterInstrumentID = FindValue<MusicalInstrument>(o->name());
        if (animator)
            animator->setInteger("InstrumentID", CharacterInstrumentID);
        Play("Instrument Dispatcher");
    } else if (contains(tag, "Costume")) {
        EquipHat(o);
        CharacterCostumeID = FindValue<Hat>(o->name());
        if (animator)
            animator->setInteger("CostumeID", CharacterCostumeID);
    } else if (contains(tag, "Tool")) {
        // Before the id, for the same reason as with an instrument.
        EquipStuff(o);
        CharacterToolID = FindValue<Kinds::Tools>(o->name());
        if (animator)
            animator->setInteger("ToolID", CharacterToolID);
        Play("Tools Dispatcher");
    } else {
        tobbin::log::info("Carry Stuff " + o->name());
        // Done before the furniture is asked, so ComesWithStuff is called on a character that has
        // already been given the thing. If the furniture accepts, its action takes the place of
        // the Carry animation.
        EquipStuff(o);
        auto* attach = getComponent<ObjectAttach>();
        CharacterInteraction* at = attach ? attach->pFurniture.get() : nullptr;
        if (at && at->ComesWithStuff(*this))
            at->ActionWithCharacter(this);
        else
            Play("Carry");
    }
    // Reached by a seated character that took the requested thing without eating it: the seat's
    // collider and the character's trigger are switched on again.
    if (seat) {
        if (auto* collider = seat->getComponent<tobbin::Collider2D>())
            collider->setEnabled(true);
        triggerPlayer->gameObject().setActive(true);
    }
}

bool CharacterAnimationManager::Eat(GameObject& food) {
    tobbin::log::info("Mange ça ! " + food.name());
    const int appreciation = pPersonnality ? pPersonnality->Appreciation(food.name()) : 0;
    if (animator)
        animator->setInteger("Food_appreciation", appreciation);
    // The name has been read by now; nothing below uses the food again.
    tobbin::Destroy(&food);
    ++nbFoodEat;
    if (IsInInterraction()) {
        Play("Eat_Static_Eating");
        return true;
    }
    // Standing meals 1 to 4 from a count of 0 play Eat_Eating; the fifth plays Indigestion and
    // starts the count over. Meals at a seat are counted too but return above, so their effect
    // shows at the next standing meal.
    if (nbFoodEat > 4) {
        Play("Indigestion");
        nbFoodEat = 0;
    } else {
        Play("Eat_Eating");
    }
    return false;
}

bool CharacterAnimationManager::Carries(std::string_view what) const {
    return Equipement && contains(Equipement->name(), what);
}

void CharacterAnimationManager::WriteItems() {
    if (!animator)
        return;
    animator->setInteger("InstrumentID", CharacterInstrumentID);
    animator->setInteger("CostumeID", CharacterCostumeID);
    animator->setInteger("ToolID", CharacterToolID);
}

void CharacterAnimationManager::Drop(GameObject& thing) const {
    // The thing first becomes a sibling of the character; if it has a current block, it is moved
    // under that block further down.
    thing.transform().setParent(transform().parent(), true);
    thing.setActive(true);
    // This and the next two steps undo Hold: physics moves the thing again, its collider is solid
    // and it has no owner.
    if (auto* body = thing.getComponent<tobbin::Rigidbody2D>())
        body->setIsKinematic(false);
    if (auto* collider = thing.getComponent<tobbin::Collider2D>())
        collider->setIsTrigger(false);
    if (auto* attach = thing.getComponent<ObjectAttach>()) {
        attach->SetOwner(nullptr);
        if (attach->currentBlock)
            thing.transform().setParent(&attach->currentBlock->transform(), true);
    }
    // Back on its own layers and z (the hand drew it on the character's).
    if (auto* order = thing.getComponent<OrderMe>())
        order->Order();
}

void CharacterAnimationManager::Hold(GameObject& thing, GameObject& anchor) {
    thing.transform().setParent(&anchor.transform(), false);
    thing.transform().setLocalPosition(glm::vec3(0));
    // The quaternion takes w first, so this is no rotation: together with the zero position, the
    // thing sits exactly on the anchor.
    thing.transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    // Kinematic and without speed, so that neither gravity nor an earlier throw pulls the thing
    // off its anchor.
    if (auto* body = thing.getComponent<tobbin::Rigidbody2D>()) {
        body->setIsKinematic(true);
        body->setVelocity({0, 0});
    }
    // As a trigger it does not push against the character that holds it or against the
    // surroundings.
    if (auto* collider = thing.getComponent<tobbin::Collider2D>())
        collider->setIsTrigger(true);
    // The owner marks the thing as taken: EquipStuff and EquipHat refuse a thing that has one.
    if (auto* attach = thing.getComponent<ObjectAttach>())
        attach->SetOwner(this);
}

void CharacterAnimationManager::EquipStuff(GameObject* pGO) {
    auto* attach = pGO ? pGO->getComponent<ObjectAttach>() : nullptr;
    // A thing that is already owned changes nothing, and the character keeps what it holds. A null
    // thing passes and empties the hand.
    if (attach && attach->Owner())
        return;
    const bool umbrella = pGO && contains(pGO->name(), "Umbrella");
    // Covers taking an umbrella as well as giving one up, so it must run while Equipement is still
    // the old thing. The animator flag then says whether the new thing is an umbrella.
    if (Carries("Umbrella") || umbrella) {
        if (animator)
            animator->setBool("HaveAnUmbrella", umbrella);
        if (_rigidBody)
            _rigidBody->setGravityScale(OriginalGravity); // the glide starts at the next release
    }
    if (GameObject* e = Equipement.get()) {
        CharacterToolID = 0;
        CharacterInstrumentID = 0;
        WriteItems();
        Equipement = nullptr; // before the owner is cleared: the old thing no longer counts as carried
        Drop(*e);
        // Goes back to true below when another thing replaces the old one.
        if (animator)
            animator->setBool("HaveStuff", false);
    }
    if (pGO) {
        if (animator)
            animator->setBool("HaveStuff", true);
        if (RefCarry)
            Hold(*pGO, *RefCarry);
        else
            tobbin::log::warnOnce("refcarry:" + gameObject().path(),
                                  [&] { return gameObject().name() + " has no RefCarry"; });
    } else {
        CharacterToolID = 0;
        CharacterInstrumentID = 0;
        Play("Static Dispatcher");
    }
    // From here on Carries and GetEquipementName answer for the new thing.
    Equipement = pGO;
    if (pGO)
        if (auto* body = BodySprite())
            ChangeObjectOrder(pGO, body->sortingOrder + 10);
}

void CharacterAnimationManager::EquipHat(GameObject* pHat) {
    auto* attach = pHat ? pHat->getComponent<ObjectAttach>() : nullptr;
    if (attach && attach->Owner())
        return;
    if (GameObject* c = currentHat.get()) {
        // Cleared before Drop, in the same order as in EquipStuff.
        currentHat = nullptr;
        // The hat's own renderer was switched off when it was put on; without this the dropped hat
        // would stay invisible.
        if (auto* sprite = c->getComponent<tobbin::SpriteRenderer>())
            sprite->setEnabled(true);
        Drop(*c);
    }
    if (pHat) {
        // A worn hat is drawn by the renderer on RefHat, which borrows its sprite, while the hat's
        // own renderer is off. The hat object still travels along under RefHat, so it can be
        // dropped later.
        auto* sprite = pHat->getComponent<tobbin::SpriteRenderer>();
        if (sprite)
            sprite->setEnabled(false);
        if (RefHat)
            Hold(*pHat, *RefHat);
        if (_refHat) {
            if (sprite)
                _refHat->sprite = sprite->sprite;
            _refHat->setEnabled(true);
        }
    } else {
        if (_refHat)
            _refHat->setEnabled(false);
        CharacterCostumeID = 0;
        if (animator)
            animator->setInteger("CostumeID", 0);
        Play("Static Dispatcher");
    }
    currentHat = pHat;
}

// ---- small operations
// --------------------------------------------------------------------------------------

void CharacterAnimationManager::SetCharacterStorageID(bool isFrigo) {
    // Both values are above 0, which is what MouseUp, OnEnable and TriggerBack take to mean
    // stored.
    CharacterIsStored = isFrigo ? 2 : 1;
    if (animator)
        animator->setInteger("StorageID", CharacterIsStored);
    Play("Confined Dispatcher");
}

void CharacterAnimationManager::ForceFloor(int floorType) {
    FloorID = static_cast<Floor>(floorType);
    // Makes the next floor reading work the type out again, so the forced FloorType lasts only
    // until then. While the character is held no reading takes place.
    lastFloor = nullptr;
    if (animator)
        animator->setInteger("FloorType", floorType);
}

void CharacterAnimationManager::Play(const std::string& pAnimName) {
    if (animator)
        animator->play(pAnimName);
}

void CharacterAnimationManager::SetKinematic() {
    // Passes false: the call hands the body back to physics.
    if (_rigidBody)
        _rigidBody->setIsKinematic(false);
}

bool CharacterAnimationManager::IsInInterraction() const {
    return triggerPlayer && triggerPlayer->Owner;
}

CharacterInteraction* CharacterAnimationManager::Furniture() const {
    // The seat known to the trigger goes first; the furniture noted by ObjectAttach is used only
    // without one. The result is null when there is neither.
    if (IsInInterraction())
        return triggerPlayer->Owner.get();
    auto* attach = getComponent<ObjectAttach>();
    return attach ? attach->pFurniture.get() : nullptr;
}

std::string CharacterAnimationManager::GetEquipementName() const {
    return Equipement ? Equipement->name() : std::string();
}

tobbin::SpriteRenderer* CharacterAnimationManager::BodySprite() const {
    // The body's picture is expected on the second child, so reordering the children changes what
    // this finds. The result is null with fewer than two children or without a sprite renderer
    // there.
    return transform().childCount() > 1
               ? transform().child(1)->gameObject().getComponent<tobbin::SpriteRenderer>()
               : nullptr;
}

void CharacterAnimationManager::ChangeObjectOrder(GameObject* pTarget, int order) const {
    auto* body = BodySprite();
    if (!pTarget || !body)
        return;
    // The renderers visited all get the same order, so differences between the thing's own parts
    // are not kept.
    pTarget->visit(true, [&](const GameObject& g) {
        for (auto* r : g.getComponents<tobbin::Renderer>()) {
            r->sortingOrder = order;
            r->sortingLayerName = body->sortingLayerName;
        }
        return true;
    });
}

} // namespace Quendle::Tobbinvale
