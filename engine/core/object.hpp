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
template <class C> struct TypeBuilder;

// Declares the reflection entry points of a component or data-asset class. Place first in the class body;
// it leaves the access at public. The matching TOBBIN_REGISTER goes next to the definitions and defines
// describeType, a member, so it reaches private fields and operations directly. Base must be the nearest
// registered base class (checked when the type is registered).
#define TOBBIN_TYPE(Class, Base)                                                                             \
public:                                                                                                      \
    using Super = Base;                                                                                      \
    using TobbinSelf = Class;                                                                                \
    static const ::tobbin::TypeInfo& staticType();                                                           \
    const ::tobbin::TypeInfo& type() const override {                                                        \
        return staticType();                                                                                 \
    }                                                                                                        \
    static void describeType(::tobbin::TypeBuilder<Class>& t);                                               \
    friend struct ::tobbin::TypeBuilder<Class>;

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
// Reports a dereferenced handle (to a destroyed target, or never set) and aborts.
[[noreturn]] void deadRefDereferenced(bool wasSet);
} // namespace detail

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
    // Dereferencing needs a live target: debug and sanitizer builds stop at once with a message otherwise.
    T* operator->() const { return live(); }
    T& operator*() const { return *live(); }
    explicit operator bool() const { return get() != nullptr; }
    // Whether this handle was ever set (it may be dead now).
    bool assigned() const { return gen_ != 0; }
    void reset() { slot_ = gen_ = 0; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    std::uint32_t rawSlot() const { return slot_; }
    std::uint32_t rawGeneration() const { return gen_; }

private:
    T* live() const {
        T* p = get();
#ifndef NDEBUG
        if (!p)
            detail::deadRefDereferenced(gen_ != 0);
#endif
        return p;
    }

    std::uint32_t slot_ = 0;
    std::uint32_t gen_ = 0;
};

template <class T, class U> Ref<T> refCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

} // namespace tobbin
