/*
 * Turns Box2D's contact reports and overlap marks into enter, stay and exit callbacks on
 * components. During a step `begin`, `end` and `markOverlap` only update pair records; `settle`
 * then compares each record with what was already announced, queues events and passes them to
 * `deliver`. `takePairsOf` drops a collider's pairs outside that cycle and leaves delivery to its
 * caller. `pairs_` and `index_` must change together, and since callbacks can re-enter the
 * tracker, events hold Refs and serials instead of pointers into `pairs_`.
 */
#include "engine/physics/contacts.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/lifecycle.hpp"
#include "engine/core/reflection.hpp"
#include "engine/physics/body2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace tobbin {
namespace {
// Relies on the fixture's user data holding its Collider2D's address; the cast checks nothing.
Collider2D* colliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

bool listens(const Component& c) {
    return (c.type().hooks & HookPhysics2D) != 0;
}

// The objects that hear a collider's callbacks: its own, and its rigid body's when that is another.
template <class F> void forReceivers(const Collider2D& c, F&& fn) {
    GameObject& own = c.gameObject();
    fn(own);
    // Without the comparison, a collider on its rigid body's own object would be notified twice.
    if (Rigidbody2D* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &own)
        fn(rb->gameObject());
}

bool anyListener(const Collider2D& c) {
    bool found = false;
    forReceivers(c, [&](GameObject& g) {
        for (auto& comp : g.components())
            found = found || listens(*comp);
    });
    return found;
}
} // namespace

// Ordering the ids gives (a, b) and (b, a) the same key: ids 7 and 3 both ways make lo = 3, hi =
// 7. Each id gets 32 bits of the key.
std::uint64_t ContactTracker::keyOf(const Collider2D& a, const Collider2D& b) {
    auto lo = static_cast<std::uint32_t>(std::min(a.instanceId(), b.instanceId()));
    auto hi = static_cast<std::uint32_t>(std::max(a.instanceId(), b.instanceId()));
    return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

ContactTracker::Pair* ContactTracker::find(std::uint64_t key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &pairs_[it->second];
}

// The returned reference holds only until `pairs_` next grows or shrinks. An existing pair keeps
// the trigger flag it was created with.
ContactTracker::Pair& ContactTracker::findOrAdd(Collider2D& a, Collider2D& b, bool trigger) {
    const std::uint64_t key = keyOf(a, b);
    if (Pair* p = find(key))
        return *p;
    Pair p;
    p.a = a.instanceId() < b.instanceId() ? &a : &b;
    p.b = p.a == &a ? &b : &a;
    p.key = key;
    p.serial = nextSerial_++;
    p.trigger = trigger;
    index_.emplace(key, pairs_.size());
    pairs_.push_back(p);
    return pairs_.back();
}

// Fills the gap with the last pair, so order is not kept and a loop must look at slot i again.
// Removing slot 1 of 4 moves pair 3 there and re-points its index entry. For the last slot that
// step is skipped, as it would put the erased key back.
void ContactTracker::remove(std::size_t i) {
    index_.erase(pairs_[i].key);
    if (i + 1 != pairs_.size()) {
        pairs_[i] = pairs_.back();
        index_[pairs_[i].key] = i;
    }
    pairs_.pop_back();
}

void ContactTracker::begin(b2Contact& contact) {
    Collider2D* ca = colliderOf(contact.GetFixtureA());
    Collider2D* cb = colliderOf(contact.GetFixtureB());
    if (ca == cb)
        return;
    Pair& p = findOrAdd(*ca, *cb, contact.GetFixtureA()->IsSensor() || contact.GetFixtureB()->IsSensor());
    // Counts shape contacts, not colliders: a box lying across two triangles of one polygon gives
    // 2, and losing one leaves the pair alive at 1. A pair that parts and meets again before
    // `settle` is still entered, so it goes on with a stay.
    if (p.touching++ == 0 && !p.entered) {
        // Velocities before the step's solver ran: how fast they met.
        b2Body* ba = p.a->body_->body;
        b2Body* bb = p.b->body_->body;
        p.enterVelocity = bb->GetLinearVelocity() - ba->GetLinearVelocity();
    }
}

void ContactTracker::end(b2Contact& contact) {
    Collider2D* ca = colliderOf(contact.GetFixtureA());
    Collider2D* cb = colliderOf(contact.GetFixtureB());
    // The pair may already be gone, for example through `takePairsOf`. One that drops to 0 stays
    // recorded until `settle` announces its exit.
    if (Pair* p = find(keyOf(*ca, *cb)); p && p->touching > 0)
        --p->touching;
}

void ContactTracker::markOverlap(Collider2D& a, Collider2D& b, std::uint64_t step) {
    // The mark counts for this step alone, so the overlap must be marked again before each
    // `settle`.
    findOrAdd(a, b, true).overlapStep = step;
}

int ContactTracker::countOf(const Collider2D& c) const {
    int n = 0;
    for (const Pair& p : pairs_)
        n += (p.entered && (p.a == &c || p.b == &c)) ? 1 : 0;
    return n;
}

ContactTracker::Event ContactTracker::eventOf(const Pair& p, Event::Kind kind) const {
    Event e{kind, p.trigger, Ref<Collider2D>(p.a), Ref<Collider2D>(p.b), p.key, p.serial};
    // Exits carry no contact data, since the touching contact they would describe has ended.
    if (!p.trigger && kind != Event::Exit)
        fillContact(p, e);
    return e;
}

// Points and normal of one touching Box2D contact between the pair's shapes.
void ContactTracker::fillContact(const Pair& p, Event& e) const {
    b2Body* ba = p.a->body_->body;
    b2Body* bb = p.b->body_->body;
    // By now the solver has changed the velocities, so an enter uses the ones saved in `begin`.
    e.relativeVelocity =
        e.kind == Event::Enter ? p.enterVelocity : bb->GetLinearVelocity() - ba->GetLinearVelocity();
    for (b2ContactEdge* edge = ba->GetContactList(); edge; edge = edge->next) {
        b2Contact* c = edge->contact;
        if (!c->IsTouching())
            continue;
        Collider2D* ca = colliderOf(c->GetFixtureA());
        Collider2D* cb = colliderOf(c->GetFixtureB());
        // The body's list also holds contacts of its other colliders, and Box2D may order the two
        // fixtures either way.
        if (!((ca == p.a && cb == p.b) || (ca == p.b && cb == p.a)))
            continue;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        // Box2D's normal runs from fixture A to fixture B; the flip makes it run from p.a to p.b.
        const float sign = ca == p.a ? 1.0f : -1.0f;
        e.normal = sign * wm.normal;
        e.points = c->GetManifold()->pointCount;
        for (int i = 0; i < e.points; ++i) {
            e.point[static_cast<std::size_t>(i)] = wm.points[i];
            e.separation[static_cast<std::size_t>(i)] = wm.separations[i];
        }
        return;
    }
}

void ContactTracker::settle(std::uint64_t step) {
    events_.clear();
    for (std::size_t i = 0; i < pairs_.size();) {
        Pair& p = pairs_[i];
        const bool alive = p.touching > 0 || p.overlapStep == step;
        // Pairs of objects without physics callbacks are tracked but make no events.
        auto heard = [&] { return anyListener(*p.a) || anyListener(*p.b); };
        if (!alive) {
            // A pair that began and ended between two settles was never entered and makes no
            // events, so no exit comes without its enter.
            if (p.entered && heard())
                events_.push_back(eventOf(p, Event::Exit));
            remove(i);
            continue;
        }
        if (!p.entered) {
            // Set even when nobody listens: a listener added later starts with stays, not an
            // enter.
            p.entered = true;
            if (heard())
                events_.push_back(eventOf(p, Event::Enter));
        } else if ((p.a->body_->awake() || p.b->body_->awake()) && heard()) {
            events_.push_back(eventOf(p, Event::Stay));
        }
        ++i;
    }
    // Callbacks may end pairs, step nothing and start other deliveries: work on a copy.
    std::vector<Event> events;
    events.swap(events_);
    deliver(events);
    if (events_.empty())
        events_.swap(events); // keep the capacity
}

std::vector<ContactTracker::Event> ContactTracker::takePairsOf(const Collider2D& c) {
    std::vector<Event> out;
    for (std::size_t i = 0; i < pairs_.size();) {
        if (pairs_[i].a != &c && pairs_[i].b != &c) {
            ++i;
            continue;
        }
        // The event must be built before `remove` overwrites the slot.
        if (pairs_[i].entered)
            out.push_back(eventOf(pairs_[i], Event::Exit));
        remove(i);
    }
    return out;
}

void ContactTracker::deliver(const std::vector<Event>& events) {
    for (const Event& e : events) {
        if (e.kind != Event::Exit) {
            // A callback earlier in the list may have ended this pair.
            Pair* p = find(e.key);
            // The key alone would also match a pair that an earlier callback ended and started
            // anew; the serial tells them apart. Exits skip this test because their pair is
            // already removed.
            if (!p || p->serial != e.serial)
                continue;
        }
        if (!e.a || !e.b)
            continue;
        deliverSide(e, true);
        // The first side's callbacks may have destroyed either collider.
        if (e.a && e.b)
            deliverSide(e, false);
    }
}

// Every component with physics callbacks on the receiving collider's object (and its rigid body's).
void ContactTracker::deliverSide(const Event& e, bool sideA) {
    Collider2D& self = *(sideA ? e.a : e.b);
    Collider2D& other = *(sideA ? e.b : e.a);
    // Receivers are gathered before any callback runs, as callbacks may change the component
    // lists. A nested delivery pushes above `end` and shrinks back, so this range stays intact; it
    // is read by index because the vector may reallocate.
    const std::size_t start = scratch_.size();
    forReceivers(self, [&](GameObject& g) {
        for (auto& c : g.components())
            if (listens(*c))
                scratch_.emplace_back(c.get());
    });
    const std::size_t end = scratch_.size();
    if (start == end)
        return;
    Rigidbody2D* selfBody = self.attachedRigidbody();

    Collision2D collision;
    if (!e.trigger) {
        collision.collider = Ref<Collider2D>(&other);
        collision.otherCollider = Ref<Collider2D>(&self);
        collision.rigidbody = Ref<Rigidbody2D>(other.attachedRigidbody());
        collision.otherRigidbody = Ref<Rigidbody2D>(selfBody);
        // With a stored normal of (0, 1) from a to b, b receives (0, 1) and a receives (0, -1).
        const float sign = sideA ? -1.0f : 1.0f; // normals point towards the receiver
        collision.relativeVelocity = toGlm(sideA ? e.relativeVelocity : -e.relativeVelocity);
        collision.contactCount = e.points;
        for (std::size_t i = 0; i < static_cast<std::size_t>(e.points); ++i)
            collision.contacts[i] = {toGlm(e.point[i]), toGlm(sign * e.normal), e.separation[i]};
    }
    Ref<Collider2D> otherRef(&other);
    for (std::size_t i = start; i < end; ++i) {
        // Checked for each receiver, since the callback before it may have destroyed the component
        // or the other collider.
        Component* c = scratch_[i].get();
        Collider2D* o = otherRef.get();
        if (!c || !o)
            continue;
        if (e.trigger) {
            switch (e.kind) {
            case Event::Enter:
                Lifecycle::guard([&] { c->OnTriggerEnter2D(*o); }, *c, "OnTriggerEnter2D");
                break;
            case Event::Stay:
                Lifecycle::guard([&] { c->OnTriggerStay2D(*o); }, *c, "OnTriggerStay2D");
                break;
            case Event::Exit:
                Lifecycle::guard([&] { c->OnTriggerExit2D(*o); }, *c, "OnTriggerExit2D");
                break;
            }
        } else {
            switch (e.kind) {
            case Event::Enter:
                Lifecycle::guard([&] { c->OnCollisionEnter2D(collision); }, *c, "OnCollisionEnter2D");
                break;
            case Event::Stay:
                Lifecycle::guard([&] { c->OnCollisionStay2D(collision); }, *c, "OnCollisionStay2D");
                break;
            case Event::Exit:
                Lifecycle::guard([&] { c->OnCollisionExit2D(collision); }, *c, "OnCollisionExit2D");
                break;
            }
        }
    }
    scratch_.resize(start);
}

} // namespace tobbin
