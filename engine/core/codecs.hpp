/*
 * Each field kind has a Codec specialisation chosen at compile time, with kind, load, save and
 * remap, and for some kinds ahead. Lists, calls and records pass their parts on to the codecs of
 * those parts, so nested data needs no code of its own. While a scene is built, ahead walks the
 * JSON first, then load fills the fields; a bad value is reported through LoadContext::warn and
 * loading goes on. After a tree is copied, remap points the references in the copy at the copied
 * objects. RecordBuilder holds a record's fields as type-erased functions so that one loop can
 * serve fields of different types.
 */
#pragma once
// Field codecs: how each field kind is read from scene JSON, written to dumps and remapped when copied.

#include "engine/core/color.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/value.hpp"

#include <algorithm>
#include <functional>
#include <glm/glm.hpp>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace tobbin {

// Where a value is being loaded from, and how references in it are resolved.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    std::string file;  // the file being read
    std::string where; // object path or field being loaded
    // Resolves a reference value: {"ref": id-or-path, "component": Type}, {"template": path, "component":
    // Type}, {"asset": path} or a plain string (an id or path). pick chooses what to take from an object.
    // Reports a warning and returns nullptr when the target is missing.
    virtual Object* resolve(const nlohmann::json& j, const std::function<Object*(GameObject&)>& pick) = 0;
    void warn(const std::string& message) const;
};

// What a scene being built names that is worth having before its fields are applied: assets whose type asks
// for it are loaded as the walk over the scene meets them, and the templates that reference fields name
// ({"template": path}) are listed, in the order met, each once, to be built in the frames before.
struct LoadAhead {
    std::vector<std::string> templates;
    void addTemplate(const std::string& path) {
        if (std::find(templates.begin(), templates.end(), path) == templates.end())
            templates.push_back(path);
    }
};

// Maps objects of a copied tree to their copies.
struct RemapContext {
    std::unordered_map<const Object*, Object*> map;
    Object* apply(Object* o) const {
        // An object that is not in the map comes back as it is, so a reference leading out of the
        // copied tree still points at the same outside object.
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    }
};

// Names of an enumeration, for JSON and dumps. Specialised with TOBBIN_ENUM at global scope.
template <class E> struct EnumNames { static constexpr bool defined = false; };
// The specialisation must come before the first use of EnumNames<E>, for instance by a Codec<E>,
// or the program is ill-formed. Pairs are searched in the order given: when two names share a
// value both can be read, but the first is the one written.
#define TOBBIN_ENUM(E, ...)                                                                                  \
    template <> struct tobbin::EnumNames<E> {                                                                \
        static constexpr bool defined = true;                                                                \
        static constexpr const char* name = #E;                                                              \
        static const std::vector<std::pair<const char*, E>>& values() {                                      \
            static const std::vector<std::pair<const char*, E>> v = {__VA_ARGS__};                           \
            return v;                                                                                        \
        }                                                                                                    \
    };

// Names must match exactly, case included. When nothing matches, or E has no names, out is left
// alone, so callers can pass the field itself and keep its old value.
template <class E> bool enumFromName(std::string_view name, E& out) {
    if constexpr (EnumNames<E>::defined) {
        for (auto& [n, v] : EnumNames<E>::values())
            if (name == n) {
                out = v;
                return true;
            }
    }
    return false;
}
// A value without a name is given as its number in text: with flags named for 1 and 2 only, their
// combination gives "3".
template <class E> std::string enumName(E e) {
    if constexpr (EnumNames<E>::defined) {
        for (auto& [n, v] : EnumNames<E>::values())
            if (v == e)
                return n;
    }
    return std::to_string(static_cast<long long>(e));
}

// A shared asset (sprite, clip, controller, …) named by its path under data/. T provides
// `static std::shared_ptr<T> loadAsset(const std::string& path)`; loads are cached per type and path.
namespace detail {
std::shared_ptr<void> cachedAsset(const std::type_info& type, const std::string& path,
                                  const std::function<std::shared_ptr<void>()>& load);
}
// Made from a path, it loads on first use; made from an object, it has an empty path and never
// loads. Copies taken after the load share the same asset.
template <class T> class AssetRef {
public:
    AssetRef() = default;
    explicit AssetRef(std::string p) : path(std::move(p)) {}
    explicit AssetRef(std::shared_ptr<T> direct) : cache_(std::move(direct)) {}
    std::string path;
    // Once cache_ is filled, path is no longer looked at, so to name another asset assign a new
    // AssetRef, as the codec's load does. After a load that gave nothing cache_ stays null, and
    // the next call asks again.
    T* get() const {
        // Casting back from void is valid because the loader makes a T and typeid(T) is part of
        // the request, so two types naming the same path don't get each other's object.
        if (!cache_ && !path.empty())
            cache_ = std::static_pointer_cast<T>(detail::cachedAsset(
                typeid(T), path, [p = path] { return std::static_pointer_cast<void>(T::loadAsset(p)); }));
        return cache_.get();
    }
    std::shared_ptr<T> shared() const {
        get();
        return cache_;
    }
    T* operator->() const { return get(); }
    // Testing a reference loads its asset; ask resolved() to find out without loading.
    explicit operator bool() const { return get() != nullptr; }
    // Whether get() has been answered already (it loads nothing more).
    bool resolved() const { return cache_ != nullptr; }

private:
    // mutable because get() is const and yet fills it on first use.
    mutable std::shared_ptr<T> cache_;
};

// One entry of a designer call list: an operation on a target with at most one constant argument.
struct Call {
    Ref<Object> target;
    std::string op;
    Value arg;
};
using CallList = std::vector<Call>;

// Declared but not defined, so a field of a kind without a codec fails to compile. The second
// parameter is there for the enable_if conditions of the specialisations below.
template <class T, class = void> struct Codec;

template <class T> struct Codec<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
    static std::string kind() {
        if constexpr (std::is_same_v<T, bool>)
            return "bool";
        else if constexpr (std::is_integral_v<T>)
            return "int";
        else
            return "float";
    }
    static void load(T& v, const nlohmann::json& j, LoadContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            if (j.is_boolean())
                v = j.get<bool>();
            else if (j.is_number())
                v = j.get<double>() != 0;
            else
                ctx.warn("expected a boolean");
        } else {
            if (j.is_number()) {
                const double d = j.get<double>();
                // The range is checked as a double before the cast, since converting a value that
                // doesn't fit is undefined. The negated form also refuses NaN. For an int,
                // 3000000000 is above 2147483647, so it warns and v keeps its value, while 3.7 is
                // in range and becomes 3.
                if (!(d >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
                      d <= static_cast<double>(std::numeric_limits<T>::max())))
                    ctx.warn("number out of range: " + j.dump());
                else
                    v = static_cast<T>(d);
            } else if (j.is_boolean())
                v = static_cast<T>(j.get<bool>() ? 1 : 0);
            else
                ctx.warn("expected a number");
        }
    }
    static nlohmann::json save(const T& v) { return v; }
    static void remap(T&, const RemapContext&) {}
};

template <> struct Codec<std::string> {
    static std::string kind() { return "string"; }
    static void load(std::string& v, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_string())
            v = j.get<std::string>();
        else
            ctx.warn("expected a string");
    }
    static nlohmann::json save(const std::string& v) { return v; }
    static void remap(std::string&, const RemapContext&) {}
};

template <class E> struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string kind() { return "enum"; }
    static void load(E& v, const nlohmann::json& j, LoadContext& ctx) {
        // A number is taken as it is, without checking that it has a name.
        if (j.is_number_integer())
            v = static_cast<E>(j.get<long long>());
        else if (j.is_string() && enumFromName(j.get<std::string>(), v))
            return;
        else if (j.is_array()) { // flag enumerations: a list of names
            // The named flags are joined bit by bit: names for 1 and 4 give 5. An unknown name
            // warns and is left out while the others still count, and an empty list gives 0.
            long long bits = 0;
            for (auto& e : j) {
                E one{};
                if (e.is_string() && enumFromName(e.get<std::string>(), one))
                    bits |= static_cast<long long>(one);
                else
                    ctx.warn("unknown enumeration value " + e.dump());
            }
            v = static_cast<E>(bits);
        } else
            ctx.warn("unknown enumeration value " + j.dump());
    }
    static nlohmann::json save(const E& v) { return enumName(v); }
    static void remap(E&, const RemapContext&) {}
};

template <glm::length_t N> struct Codec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static std::string kind() { return "vec" + std::to_string(N); }
    static void load(V& v, const nlohmann::json& j, LoadContext& ctx) {
        // Fewer than N numbers are accepted, down to two, and the components not given keep their
        // values: [1, 2] loaded into a vec3 of (0, 0, 5) gives (1, 2, 5).
        if (!j.is_array() || j.size() < 2 || j.size() > static_cast<std::size_t>(N)) {
            ctx.warn("expected an array of " + std::to_string(N) + " numbers");
            return;
        }
        for (std::size_t i = 0; i < j.size(); ++i) {
            // Stops at the first element that is not a number; the components before it have been
            // set by then.
            if (!j[i].is_number()) {
                ctx.warn("expected numbers");
                return;
            }
            v[static_cast<glm::length_t>(i)] = j[i].get<float>();
        }
    }
    static nlohmann::json save(const V& v) {
        auto a = nlohmann::json::array();
        for (glm::length_t i = 0; i < N; ++i)
            a.push_back(v[i]);
        return a;
    }
    static void remap(V&, const RemapContext&) {}
};

template <> struct Codec<Color> {
    static std::string kind() { return "color"; }
    // [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    static void load(Color& v, const nlohmann::json& j, LoadContext& ctx);
    // Four plain numbers in braces make a JSON array, the [r, g, b, a] form that load reads.
    static nlohmann::json save(const Color& v) { return {v.r, v.g, v.b, v.a}; }
    static void remap(Color&, const RemapContext&) {}
};

template <> struct Codec<Value> {
    static std::string kind() { return "value"; }
    static void load(Value& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json save(const Value& v);
    static void remap(Value& v, const RemapContext& ctx) {
        // The object reference is the one alternative that can point into the copied tree;
        // whatever else the value holds is left alone.
        if (auto* r = std::get_if<Ref<Object>>(&v))
            *r = Ref<Object>(ctx.apply(r->get()));
    }
    static void ahead(const nlohmann::json& j, LoadAhead& out); // a reference's, for an object
};

template <class T> struct Codec<Ref<T>> {
    static std::string kind() { return "ref"; }
    static void load(Ref<T>& v, const nlohmann::json& j, LoadContext& ctx) {
        // null is the way to write an empty reference, so it clears the field without a warning.
        if (j.is_null()) {
            v.reset();
            return;
        }
        Object* o = ctx.resolve(j, [](GameObject& g) -> Object* {
            // Tells resolve what to take from the object it found: the object itself for a
            // GameObject or plain Object reference, otherwise its component of type T. T may also
            // be a polymorphic interface that is not derived from Component; the dynamic_cast then
            // crosses from the interface to the Object it belongs to.
            if constexpr (std::is_base_of_v<GameObject, T> || std::is_same_v<T, Object>)
                return &g;
            else if constexpr (std::is_base_of_v<Component, T> || std::is_polymorphic_v<T>) {
                T* c = g.getComponent<T>();
                return c ? dynamic_cast<Object*>(c) : nullptr;
            } else
                return nullptr;
        });
        // No warning here, because resolve has already given one for a missing target.
        if (!o) {
            v.reset();
            return;
        }
        // resolve hands back a plain Object, so its type still has to be checked. On a mismatch t
        // is null, and the field ends up empty after the warning.
        T* t = dynamic_cast<T*>(o);
        if (!t)
            ctx.warn("reference " + j.dump() + " does not name the expected kind of object");
        v = Ref<T>(t);
    }
    static nlohmann::json save(const Ref<T>& v);
    static void remap(Ref<T>& v, const RemapContext& ctx) {
        // The map is keyed by Object pointers, so the target is cast to Object for the lookup and
        // the result back to T. An empty reference is skipped.
        if (T* t = v.get())
            v = Ref<T>(dynamic_cast<T*>(ctx.apply(dynamic_cast<Object*>(t))));
    }
    static void ahead(const nlohmann::json& j, LoadAhead& out) {
        if (!j.is_object())
            return;
        // Only notes the path; nothing is built or resolved here. The other reference forms name
        // no template and add nothing.
        if (auto t = j.find("template"); t != j.end() && t->is_string())
            out.addTemplate(t->get<std::string>());
    }
};

template <class T> struct Codec<AssetRef<T>> {
    static std::string kind() { return "asset"; }
    static void load(AssetRef<T>& v, const nlohmann::json& j, LoadContext& ctx) {
        // Loads nothing: a fresh AssetRef replaces the old one together with its cached asset, and
        // the new path is loaded when get() is first called.
        if (j.is_null())
            v = AssetRef<T>();
        else if (j.is_string())
            v = AssetRef<T>(j.get<std::string>());
        else
            ctx.warn("expected an asset path");
    }
    static nlohmann::json save(const AssetRef<T>& v) {
        // An empty path is written as null, which load turns back into an empty reference.
        return v.path.empty() ? nlohmann::json() : nlohmann::json(v.path);
    }
    static void remap(AssetRef<T>&, const RemapContext&) {}
    // Assets whose type asks for it (T::kLoadAhead) are loaded as soon as a scene being built names them,
    // before its fields are applied.
    static void ahead(const nlohmann::json& j, LoadAhead&) {
        // For a type without kLoadAhead the body is compiled away. Otherwise the load goes through
        // detail::cachedAsset with the same type and path that the field's own get() will ask for
        // later. A path that is not a string is passed over, since load will warn about it.
        if constexpr (requires { T::kLoadAhead; })
            if (T::kLoadAhead && j.is_string())
                AssetRef<T>(j.get<std::string>()).get();
    }
};

template <class T> struct Codec<std::vector<T>> {
    static std::string kind() { return "list<" + Codec<T>::kind() + ">"; }
    static void load(std::vector<T>& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.warn("expected a list");
            return;
        }
        // The JSON list replaces the old content and is not appended to it; a value that is no
        // list has returned above with the old content kept.
        v.clear();
        v.reserve(j.size());
        for (auto& e : j) {
            // Each element starts from a default T and is added even if its load warned, so
            // positions stay in step with the JSON: for strings, ["a", 5] gives "a" and an empty
            // string.
            T item{};
            Codec<T>::load(item, e, ctx);
            v.push_back(std::move(item));
        }
    }
    static nlohmann::json save(const std::vector<T>& v) {
        auto a = nlohmann::json::array();
        for (auto& e : v)
            a.push_back(Codec<T>::save(e));
        return a;
    }
    static void remap(std::vector<T>& v, const RemapContext& ctx) {
        for (auto& e : v)
            Codec<T>::remap(e, ctx);
    }
    static void ahead(const nlohmann::json& j, LoadAhead& out) {
        // For element kinds without an ahead the check fails at compile time and nothing is
        // walked, so a list of numbers costs nothing here.
        if constexpr (requires { Codec<T>::ahead(j, out); })
            if (j.is_array())
                for (auto& e : j)
                    Codec<T>::ahead(e, out);
    }
};

template <> struct Codec<Call> {
    static std::string kind() { return "call"; }
    // {"target": <reference>, "op": "Name", "arg": value}
    static void load(Call& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json save(const Call& v);
    static void remap(Call& v, const RemapContext& ctx) {
        // A call can refer to objects in two places, as its target and as its argument, and both
        // must follow the copy, or the copied call would act on the original tree.
        v.target = Ref<Object>(ctx.apply(v.target.get()));
        Codec<Value>::remap(v.arg, ctx);
    }
    static void ahead(const nlohmann::json& j, LoadAhead& out);
};

// Plain records: `static void describe(RecordBuilder<R>& b) { b.field("x", &R::x); }`.
template <class R> class RecordBuilder {
public:
    // One described field. The functions hide the field's type behind the record's, which lets
    // fields of different types share one vector.
    struct Entry {
        std::string name;
        std::function<void(R&, const nlohmann::json&, LoadContext&)> load;
        std::function<nlohmann::json(const R&)> save;
        std::function<void(R&, const RemapContext&)> remap;
        std::function<void(const nlohmann::json&, LoadAhead&)> ahead; // empty for kinds with nothing ahead
    };
    // T is deduced from the member pointer and picks the codec, so describe gives no more than a
    // name and a member. The functions keep the member pointer, not a record, and so serve every
    // R. Returning the builder lets calls be chained.
    template <class T> RecordBuilder& field(std::string name, T R::*m) {
        entries.push_back({std::move(name),
                           [m](R& r, const nlohmann::json& j, LoadContext& c) { Codec<T>::load(r.*m, j, c); },
                           [m](const R& r) { return Codec<T>::save(r.*m); },
                           [m](R& r, const RemapContext& c) { Codec<T>::remap(r.*m, c); },
                           {}});
        // Stays an empty function for kinds without an ahead. Calling an empty std::function
        // throws, so users must test it first, as Codec<R>::ahead does.
        if constexpr (requires(const nlohmann::json& j, LoadAhead& a) { Codec<T>::ahead(j, a); })
            entries.back().ahead = [](const nlohmann::json& j, LoadAhead& a) { Codec<T>::ahead(j, a); };
        return *this;
    }
    std::vector<Entry> entries;
    static const RecordBuilder& get() {
        // One table per record type, filled by describe on the first call and shared from then on,
        // so describe must not depend on anything that changes later.
        static const RecordBuilder b = [] {
            RecordBuilder r;
            R::describe(r);
            return r;
        }();
        return b;
    }
};

template <class R>
concept DescribedRecord = requires(RecordBuilder<R>& b) {
    // Satisfied by a type with a static describe that accepts this builder; that alone selects the
    // record codec below.
    R::describe(b);
};

template <DescribedRecord R> struct Codec<R, void> {
    static std::string kind() { return "record"; }
    static void load(R& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.warn("expected an object");
            return;
        }
        auto& b = RecordBuilder<R>::get();
        // Goes by the keys in the JSON, so fields it doesn't mention keep their values: {"x": 1}
        // changes x and leaves y alone. An unknown key gives a warning, and the keys after it are
        // still loaded.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (auto& e : b.entries)
                if (e.name == it.key()) {
                    e.load(v, it.value(), ctx);
                    known = true;
                }
            if (!known)
                ctx.warn("unknown field '" + it.key() + "'");
        }
    }
    static nlohmann::json save(const R& v) {
        nlohmann::json o = nlohmann::json::object();
        // Writes each described field, whether or not it differs from its default.
        for (auto& e : RecordBuilder<R>::get().entries)
            o[e.name] = e.save(v);
        return o;
    }
    static void remap(R& v, const RemapContext& ctx) {
        for (auto& e : RecordBuilder<R>::get().entries)
            e.remap(v, ctx);
    }
    static void ahead(const nlohmann::json& j, LoadAhead& out) {
        if (!j.is_object())
            return;
        // Matches keys to fields as load does, but passes over unknown keys silently, since load
        // will warn about them.
        auto& b = RecordBuilder<R>::get();
        for (auto it = j.begin(); it != j.end(); ++it)
            for (auto& e : b.entries)
                if (e.ahead && e.name == it.key())
                    e.ahead(it.value(), out);
    }
};

namespace detail {
nlohmann::json describeRef(const Object* o);
}
template <class T> nlohmann::json Codec<Ref<T>>::save(const Ref<T>& v) {
    // The cast reaches the Object behind T even when T is an interface not derived from it; an
    // empty reference is passed on as null.
    return detail::describeRef(dynamic_cast<const Object*>(v.get()));
}

} // namespace tobbin
