#pragma once
// Which colliders touch, and the enter/stay/exit callbacks that follow from it.
//
// A pair of colliders is alive while Box2D has a touching contact between their shapes or the overlap pass
// (for pairs of non-dynamic bodies, which Box2D never pairs) saw them overlap in this step. After each step
// `settle` turns the changes into callbacks: enter for new pairs, stay for pairs with an awake body, exit for
// pairs that ended. A collider that is disabled, unsimulated or destroyed ends its pairs at once.

#include "engine/core/object.hpp"
#include "engine/physics/collider2d.hpp"

#include <box2d/box2d.h>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tobbin {

class Component;

class ContactTracker {
public:
    struct Event {
        enum Kind { Enter, Stay, Exit } kind;
        bool trigger;
        Ref<Collider2D> a, b;
        std::uint64_t key, serial;
        // Collision data, from a's side of the pair (normal from a to b).
        int points = 0;
        std::array<b2Vec2, 2> point{};
        std::array<float, 2> separation{};
        b2Vec2 normal{0, 0};
        b2Vec2 relativeVelocity{0, 0}; // velocity of b relative to a
    };

    // Box2D listener calls (during the step, or when Box2D destroys contacts).
    void begin(b2Contact& contact);
    void end(b2Contact& contact);
    // The overlap pass marks a pair of non-dynamic colliders as overlapping in this step.
    void markOverlap(Collider2D& a, Collider2D& b, std::uint64_t step);

    // After a step: the callbacks of the step, delivered.
    void settle(std::uint64_t step);
    // Ends every pair of the collider now; the exits are returned for delivery (after the caller has put
    // its own state in order).
    std::vector<Event> takePairsOf(const Collider2D& c);
    void deliver(const std::vector<Event>& events);

    int countOf(const Collider2D& c) const;
    std::size_t size() const { return pairs_.size(); }

private:
    struct Pair {
        Collider2D* a; // lower instance id
        Collider2D* b;
        std::uint64_t key;
        std::uint64_t serial;
        int touching = 0;              // Box2D contacts touching
        std::uint64_t overlapStep = 0; // last step the overlap pass saw it
        bool trigger = false;
        bool entered = false;
        b2Vec2 enterVelocity{0, 0};
    };
    static std::uint64_t keyOf(const Collider2D& a, const Collider2D& b);
    Pair* find(std::uint64_t key);
    Pair& findOrAdd(Collider2D& a, Collider2D& b, bool trigger);
    void remove(std::size_t index);
    Event eventOf(const Pair& p, Event::Kind kind) const;
    void fillContact(const Pair& p, Event& e) const;
    void deliverSide(const Event& e, bool sideA);

    std::vector<Pair> pairs_;
    std::unordered_map<std::uint64_t, std::size_t> index_;
    std::uint64_t nextSerial_ = 1;
    std::vector<Ref<Component>> scratch_; // receivers of the callback being delivered (reentrant stack)
    std::vector<Event> events_;
};

} // namespace tobbin
