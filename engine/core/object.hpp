#pragma once
// Base of every engine object (game objects, components, data assets) and the weak handle Ref<T>.
//
// Every live object owns one slot in a process-wide table. A Ref stores the slot index and the slot's
// generation at the time it was made; destroying an object bumps the generation, so a Ref never reaches
// an object that later reuses the slot or the memory.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace tobbin {

class TypeInfo;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int instanceId() const { return instanceId_; }
    virtual const std::string& name() const;
    virtual void setName(std::string) {}
    virtual const TypeInfo& type() const = 0;
    // Text form used in logs: "name (TypeName)".
    virtual std::string toString() const;

    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }

private:
    int instanceId_;
    std::uint32_t slot_;
    std::uint32_t generation_;
};

namespace detail {
Object* resolveSlot(std::uint32_t slot, std::uint32_t generation);
}

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            slot_ = p->slot();
            gen_ = p->generation();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    // The live target, or nullptr once it has been destroyed.
    T* get() const {
        if (gen_ == 0)
            return nullptr;
        return static_cast<T*>(detail::resolveSlot(slot_, gen_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Whether this handle was ever set (it may be dead now).
    bool assigned() const { return gen_ != 0; }
    void reset() { slot_ = gen_ = 0; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    std::uint32_t rawSlot() const { return slot_; }
    std::uint32_t rawGeneration() const { return gen_; }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t gen_ = 0;
};

template <class T, class U> Ref<T> refCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

} // namespace tobbin
