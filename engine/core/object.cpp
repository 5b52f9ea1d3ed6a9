/*
 * Keeps the process-wide slot table in which weak handles look up their targets. An object takes a
 * freed slot or a new one when constructed, and gives it back with a raised generation when
 * destroyed. The table has no lock, so objects and handles must not be used from several threads
 * at once.
 */
#include "engine/core/object.hpp"

#include "engine/core/reflection.hpp"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tobbin {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never used
    std::vector<std::uint32_t> free;
};

SlotTable& table() {
    static SlotTable t;
    return t;
}

int nextInstanceId = 1;

} // namespace

Object::Object() : instanceId_(nextInstanceId++) {
    auto& t = table();
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[slot_].object = this;
    generation_ = t.slots[slot_].generation;
}

Object::~Object() {
    auto& t = table();
    auto& s = t.slots[slot_];
    s.object = nullptr;
    // A handle to slot 5 at generation 1 stops resolving once this makes it 2, even after a new
    // object takes the slot.
    if (++s.generation == 0)
        s.generation = 1; // 0 marks an unset handle
    t.free.push_back(slot_);
}

const std::string& Object::name() const {
    static const std::string none;
    return none;
}

std::string Object::toString() const {
    return name() + " (" + type().name + ")";
}

Object* detail::resolveSlot(std::uint32_t slot, std::uint32_t generation) {
    auto& t = table();
    if (slot >= t.slots.size())
        return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

void detail::deadRefDereferenced(bool wasSet) {
    std::fprintf(stderr, "Ref dereferenced %s\n",
                 wasSet ? "after its target was destroyed" : "without a target (never set)");
    std::abort();
}

} // namespace tobbin
