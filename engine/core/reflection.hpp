#pragma once
// Reflection: one registration per component (or data-asset) type, next to the class.
//
//   class Mover : public Component {
//       TOBBIN_TYPE(Mover, Component)
//       float speed = 1;
//       Ref<GameObject> target;
//       void Jump(float height);
//   };
//   TOBBIN_REGISTER(Mover) {
//       t.field("speed", &Mover::speed);
//       t.field("target", &Mover::target);
//       t.op("Jump", &Mover::Jump);
//   }
//
// The table serves scene and template loading, copying with reference remapping, messages by operation
// name and designer call lists. Plain records nested in fields describe themselves with a static
// `describe(RecordBuilder<R>&)`; enumerations are named with TOBBIN_ENUM.

#include "engine/core/codecs.hpp"
#include "engine/core/game_object.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tobbin {

// The per-frame hooks a type overrides (the engine calls only those).
// HookPhysics2D: any of the 2D contact or trigger callbacks (physics skips objects that have none).
enum Hook : std::uint32_t { HookUpdate = 1, HookLateUpdate = 2, HookFixedUpdate = 4, HookPhysics2D = 8 };

class FieldBase {
public:
    FieldBase(std::string n, std::string k) : name(std::move(n)), kind(std::move(k)) {}
    virtual ~FieldBase() = default;
    std::string name;
    std::string kind;
    // For enumeration fields: the enumeration's name and value names (empty when it has none).
    std::string enumName;
    std::vector<std::string> enumValues;
    virtual void load(void* self, const nlohmann::json& j, LoadContext& ctx) const = 0;
    virtual nlohmann::json save(const void* self) const = 0;
    virtual void copy(void* dst, const void* src) const = 0;
    virtual void remap(void* self, const RemapContext& ctx) const = 0;
    // What the field's value names to have ahead of loading it (LoadAhead), for kinds that name any.
    virtual void loadAhead(const nlohmann::json&, LoadAhead&) const {}
};

// The values a number field accepts; one loaded outside is clamped with a warning.
struct FieldRange {
    double min, max;
};
void warnOutOfRange(LoadContext& ctx, double value, FieldRange range, double used);

template <class C, class T> class MemberField final : public FieldBase {
public:
    MemberField(std::string n, T C::*m, std::optional<FieldRange> range = std::nullopt)
        : FieldBase(std::move(n), Codec<T>::kind()), member_(m), range_(range) {
        if constexpr (std::is_enum_v<T>) {
            if constexpr (EnumNames<T>::defined) {
                enumName = EnumNames<T>::name;
                for (auto& [valueName, value] : EnumNames<T>::values())
                    enumValues.emplace_back(valueName);
            }
        }
    }
    void load(void* self, const nlohmann::json& j, LoadContext& ctx) const override {
        T& v = static_cast<C*>(self)->*member_;
        Codec<T>::load(v, j, ctx);
        if constexpr (std::is_arithmetic_v<T>)
            if (range_ && !(v >= range_->min && v <= range_->max)) {
                const T clamped = static_cast<T>(v < range_->min ? range_->min : range_->max);
                warnOutOfRange(ctx, static_cast<double>(v), *range_, static_cast<double>(clamped));
                v = clamped;
            }
    }
    nlohmann::json save(const void* self) const override {
        return Codec<T>::save(static_cast<const C*>(self)->*member_);
    }
    void copy(void* dst, const void* src) const override {
        static_cast<C*>(dst)->*member_ = static_cast<const C*>(src)->*member_;
    }
    void remap(void* self, const RemapContext& ctx) const override {
        Codec<T>::remap(static_cast<C*>(self)->*member_, ctx);
    }
    void loadAhead(const nlohmann::json& j, LoadAhead& out) const override {
        if constexpr (requires { Codec<T>::ahead(j, out); })
            Codec<T>::ahead(j, out);
    }

private:
    T C::*member_;
    std::optional<FieldRange> range_;
};

struct OpInfo {
    std::string name;
    std::string argKind; // the kind of its one argument, empty when it takes none
    std::function<void(void* self, const Value& arg)> invoke;
};

class TypeInfo {
public:
    std::string name;
    const TypeInfo* base = nullptr;
    Object* (*create)() = nullptr; // null for abstract types
    void* (*cast)(Object*) = nullptr;
    // The C++ relation: whether o is a C (or derives from it).
    bool (*isInstance)(const Object& o) = nullptr;
    std::vector<std::unique_ptr<FieldBase>> fields;
    std::vector<OpInfo> ops;
    std::uint32_t hooks = 0;

    bool isA(const TypeInfo& other) const;
    // Searches this type, then its bases.
    const FieldBase* findField(std::string_view n) const;
    const OpInfo* findOp(std::string_view n) const;
    // Types from the root base down to this one.
    std::vector<const TypeInfo*> chain() const;

    // Runs the named operation on obj; false when its type has none.
    bool invoke(Object& obj, std::string_view op, const Value& arg) const;
    // Loads every field present in j; unknown keys are reported through ctx.
    void loadFields(Object& obj, const nlohmann::json& j, LoadContext& ctx) const;
    // What loadFields would load ahead of the fields (FieldBase::loadAhead); faults are left to loadFields.
    void loadAhead(const nlohmann::json& j, LoadAhead& out) const;
    nlohmann::json saveFields(const Object& obj) const;
    void copyFields(Object& dst, const Object& src) const;
    void remapFields(Object& obj, const RemapContext& ctx) const;

    static const TypeInfo* find(std::string_view name);
    // Every registration, in the order they ran.
    static std::vector<const TypeInfo*> all();
    static void add(TypeInfo& t);
};

namespace detail {
template <class Arg> Arg valueAs(const Value& v);
template <class F> struct OpTraits;
template <class C> struct OpTraits<void (C::*)()> { using Arg = void; };
template <class C, class A> struct OpTraits<void (C::*)(A)> { using Arg = std::decay_t<A>; };
template <class C> struct OpTraits<void (C::*)() const> { using Arg = void; };
} // namespace detail

template <class C> class ClassBuilder {
public:
    explicit ClassBuilder(TypeInfo& t) : info_(t) {}
    template <class T, class Base> ClassBuilder& field(std::string name, T Base::*member) {
        info_.fields.push_back(
            std::make_unique<MemberField<C, T>>(std::move(name), static_cast<T C::*>(member)));
        return *this;
    }
    template <class T, class Base>
    requires std::is_arithmetic_v<T> ClassBuilder& field(std::string name, T Base::*member,
                                                         FieldRange range) {
        info_.fields.push_back(
            std::make_unique<MemberField<C, T>>(std::move(name), static_cast<T C::*>(member), range));
        return *this;
    }
    template <class F> ClassBuilder& op(std::string name, F fn) {
        using Arg = typename detail::OpTraits<F>::Arg;
        OpInfo o;
        o.name = std::move(name);
        if constexpr (std::is_pointer_v<Arg>)
            o.argKind = "ref";
        else if constexpr (!std::is_void_v<Arg>)
            o.argKind = Codec<Arg>::kind();
        o.invoke = [fn](void* self, const Value& v) {
            C* c = static_cast<C*>(self);
            if constexpr (std::is_void_v<Arg>) {
                (void)v;
                (c->*fn)();
            } else {
                (c->*fn)(detail::valueAs<Arg>(v));
            }
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

private:
    TypeInfo& info_;
};

class DataAsset;

template <class C> struct TypeBuilder : ClassBuilder<C> {
    using ClassBuilder<C>::ClassBuilder;
    static TypeInfo& build(const char* name) {
        using Base = typename C::Super;
        constexpr bool root =
            std::is_same_v<C, Component> || std::is_same_v<C, DataAsset> || std::is_same_v<C, GameObject>;
        static_assert(std::is_same_v<C, typename C::TobbinSelf>,
                      "TOBBIN_REGISTER: the class lacks TOBBIN_TYPE");
        static_assert(root || (std::is_base_of_v<Base, C> && !std::is_same_v<Base, C>),
                      "TOBBIN_TYPE: the declared base is not a base class of this type");
        static_assert(std::is_same_v<Base, typename Base::TobbinSelf>,
                      "TOBBIN_TYPE: the declared base is not a registered type (it lacks TOBBIN_TYPE)");
        auto* t = new TypeInfo; // lives for the process
        t->name = name;
        if constexpr (!root)
            t->base = &Base::staticType();
        if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
            t->create = []() -> Object* { return new C(); };
        t->cast = [](Object* o) -> void* { return static_cast<C*>(o); };
        t->isInstance = [](const Object& o) { return dynamic_cast<const C*>(&o) != nullptr; };
        if constexpr (std::is_base_of_v<Component, C>) {
            if constexpr (!std::is_same_v<decltype(&C::Update), void (Component::*)()>)
                t->hooks |= HookUpdate;
            if constexpr (!std::is_same_v<decltype(&C::LateUpdate), void (Component::*)()>)
                t->hooks |= HookLateUpdate;
            if constexpr (!std::is_same_v<decltype(&C::FixedUpdate), void (Component::*)()>)
                t->hooks |= HookFixedUpdate;
            using OnCollision = void (Component::*)(const Collision2D&);
            using OnTrigger = void (Component::*)(Collider2D&);
            if constexpr (!std::is_same_v<decltype(&C::OnCollisionEnter2D), OnCollision> ||
                          !std::is_same_v<decltype(&C::OnCollisionStay2D), OnCollision> ||
                          !std::is_same_v<decltype(&C::OnCollisionExit2D), OnCollision> ||
                          !std::is_same_v<decltype(&C::OnTriggerEnter2D), OnTrigger> ||
                          !std::is_same_v<decltype(&C::OnTriggerStay2D), OnTrigger> ||
                          !std::is_same_v<decltype(&C::OnTriggerExit2D), OnTrigger>)
                t->hooks |= HookPhysics2D;
        }
        TypeBuilder<C> b(*t);
        C::describeType(b);
        TypeInfo::add(*t);
        return *t;
    }
};

// Defines the reflection entry of Class; the block that follows (the body of Class::describeType) describes
// its fields and operations through `t`.
#define TOBBIN_REGISTER(Class)                                                                               \
    const ::tobbin::TypeInfo& Class::staticType() {                                                          \
        static ::tobbin::TypeInfo& info = ::tobbin::TypeBuilder<Class>::build(#Class);                       \
        return info;                                                                                         \
    }                                                                                                        \
    [[maybe_unused]] static const ::tobbin::TypeInfo& tobbinRegistered_##Class = Class::staticType();        \
    void Class::describeType([[maybe_unused]] ::tobbin::TypeBuilder<Class>& t)

// The authors' reference of every registered type: its base, fields (name, kind, default value),
// operations (name, argument kind) and the enumerations the fields use. Defaults come from a fresh
// instance of the type (or, for an abstract one, of its first concrete descendant).
nlohmann::json describeTypes();

// Runs each call in order: the operation named `op` on the target component, or on every component of a
// target object that has it.
void invokeCalls(const CallList& calls);
// Runs an operation by name on one object (component, data asset or game object).
bool invokeOp(Object& target, std::string_view op, const Value& arg);

namespace detail {
template <class Arg> Arg valueAs(const Value& v) {
    if constexpr (std::is_same_v<Arg, bool>) {
        if (auto* b = std::get_if<bool>(&v))
            return *b;
        if (auto* i = std::get_if<int>(&v))
            return *i != 0;
        if (auto* f = std::get_if<float>(&v))
            return *f != 0.0f;
        return false;
    } else if constexpr (std::is_enum_v<Arg> || std::is_integral_v<Arg>) {
        if (auto* i = std::get_if<int>(&v))
            return static_cast<Arg>(*i);
        if (auto* f = std::get_if<float>(&v))
            return static_cast<Arg>(static_cast<int>(*f));
        if (auto* b = std::get_if<bool>(&v))
            return static_cast<Arg>(*b ? 1 : 0);
        if constexpr (std::is_enum_v<Arg>)
            if (auto* s = std::get_if<std::string>(&v)) {
                Arg e{};
                enumFromName<Arg>(*s, e);
                return e;
            }
        return Arg{};
    } else if constexpr (std::is_floating_point_v<Arg>) {
        if (auto* f = std::get_if<float>(&v))
            return static_cast<Arg>(*f);
        if (auto* i = std::get_if<int>(&v))
            return static_cast<Arg>(*i);
        return Arg{};
    } else if constexpr (std::is_same_v<Arg, std::string>) {
        if (auto* s = std::get_if<std::string>(&v))
            return *s;
        return {};
    } else if constexpr (std::is_same_v<Arg, Value>) {
        return v;
    } else if constexpr (std::is_pointer_v<Arg>) {
        using T = std::remove_pointer_t<Arg>;
        if (auto* r = std::get_if<Ref<Object>>(&v))
            return dynamic_cast<T*>(r->get());
        return nullptr;
    } else {
        static_assert(sizeof(Arg) == 0, "unsupported operation argument type");
    }
}
} // namespace detail

} // namespace tobbin
