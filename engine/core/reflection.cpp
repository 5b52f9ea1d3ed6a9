/*
 * Keeps the table of registered types and uses it to load, save, copy and remap fields and to run
 * operations by name. Each registration builds a TypeInfo and hands it to add; after that, work on
 * an object walks from its type along the base links, and each field or operation gets the pointer
 * made by the cast of the type that declares it. Loading sends JSON through the field codecs, of
 * which those for colours, values and calls are defined here. Loaded call lists run through
 * invokeCalls and invokeOp.
 */
#include "engine/core/reflection.hpp"

#include "engine/core/data_asset.hpp"
#include "engine/core/json_file.hpp"
#include "engine/core/log.hpp"

#include <algorithm>
#include <map>

namespace tobbin {
namespace {
std::map<std::string, TypeInfo*, std::less<>>& registry() {
    // Registrations run during static initialisation of other source files, in no fixed order
    // between them, so the map is created on first use. The transparent comparison lets find
    // search with a string_view.
    static std::map<std::string, TypeInfo*, std::less<>> r;
    return r;
}

// Every registration in order, a clashing name included (the registry test looks for those).
std::vector<const TypeInfo*>& registrations() {
    static std::vector<const TypeInfo*> r;
    return r;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Lets the colour loader tell a bad digit from a zero.
    return -1;
}
// Whether invokeCalls finds the operation: on the target itself, or (for an object) on one of its components.
bool hasOperation(const Object& target, std::string_view op) {
    if (target.type().findOp(op))
        return true;
    if (auto* g = dynamic_cast<const GameObject*>(&target))
        for (auto& c : g->components())
            if (c->type().findOp(op))
                return true;
    return false;
}

} // namespace

// Adds no fields, but asset types need a registered base to link to.
TOBBIN_REGISTER(DataAsset) {}

void TypeInfo::add(TypeInfo& t) {
    registrations().push_back(&t);
    // On a clash emplace keeps the first entry, so find goes on returning the type registered
    // first.
    auto [it, inserted] = registry().emplace(t.name, &t);
    if (!inserted && it->second != &t)
        log::errorf("Two component types are registered as '{}'", t.name);
}

const TypeInfo* TypeInfo::find(std::string_view name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeInfo::all() {
    return registrations();
}

bool TypeInfo::isA(const TypeInfo& other) const {
    // Compares addresses, which works because each type has one TypeInfo. A type counts as being
    // itself.
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other)
            return true;
    return false;
}

const FieldBase* TypeInfo::findField(std::string_view n) const {
    // The most derived type is searched first, so its field hides a base field of the same name.
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f->name == n)
                return f.get();
    return nullptr;
}

const OpInfo* TypeInfo::findOp(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& o : t->ops)
            if (o.name == n)
                return &o;
    return nullptr;
}

std::vector<const TypeInfo*> TypeInfo::chain() const {
    std::vector<const TypeInfo*> out;
    for (const TypeInfo* t = this; t; t = t->base)
        out.push_back(t);
    std::reverse(out.begin(), out.end());
    return out;
}

bool TypeInfo::invoke(Object& obj, std::string_view op, const Value& arg) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& o : t->ops)
            if (o.name == op) {
                // The operation takes a void pointer to the class that declared it, so the cast
                // must come from t, the type where it was found, and not from this. The result
                // tells only that the operation exists.
                o.invoke(t->cast(&obj), arg);
                return true;
            }
    return false;
}

void warnOutOfRange(LoadContext& ctx, double value, FieldRange range, double used) {
    // With the range 0.5..1.5, a loaded 2.5 reads "2.5 is outside 0.5..1.5; using 1.5".
    ctx.warn(fmt::format("{} is outside {}..{}; using {}", value, range.min, range.max, used));
}

void TypeInfo::loadAhead(const nlohmann::json& j, LoadAhead& out) const {
    if (!j.is_object())
        return;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (const FieldBase* f = findField(it.key()))
            f->loadAhead(it.value(), out);
}

void TypeInfo::loadFields(Object& obj, const nlohmann::json& j, LoadContext& ctx) const {
    if (!j.is_object()) {
        ctx.warn("fields must be a JSON object");
        return;
    }
    // Warnings carry ctx.where, so it is extended for each field ("Player" becomes "Player.speed")
    // and must be put back before an unknown key is reported and at the end.
    const std::string outer = ctx.where;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // These keys are never matched against fields, so they raise no unknown-field warning, and
        // a field registered under one of these names would not be loaded.
        if (key == "type" || key == "id" || key == "enabled")
            continue;
        bool found = false;
        for (const TypeInfo* t = this; t && !found; t = t->base)
            for (auto& f : t->fields)
                if (f->name == key) {
                    ctx.where = outer + "." + key;
                    // A JSON fault in one field becomes a warning, and the loop goes on with the
                    // next key.
                    try {
                        f->load(t->cast(&obj), it.value(), ctx);
                    } catch (const nlohmann::json::exception& e) {
                        ctx.warn(jsonFaultText(e));
                    }
                    found = true;
                    // Leaves only the loop over the fields; found is what stops the walk up the
                    // bases.
                    break;
                }
        if (!found) {
            ctx.where = outer;
            ctx.warn("unknown field '" + key + "'");
        }
    }
    ctx.where = outer;
}

nlohmann::json TypeInfo::saveFields(const Object& obj) const {
    nlohmann::json out = nlohmann::json::object();
    // cast takes a non-const object, but save receives the result as a const pointer.
    Object& o = const_cast<Object&>(obj);
    // Bases come first, so where two types share a field name the derived value overwrites the
    // base's, in line with findField.
    for (const TypeInfo* t : chain())
        for (auto& f : t->fields)
            out[f->name] = f->save(t->cast(&o));
    return out;
}

void TypeInfo::copyFields(Object& dst, const Object& src) const {
    Object& s = const_cast<Object&>(src);
    // Both objects must be of this type or derived from it, since cast is a static_cast that
    // checks nothing.
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            f->copy(t->cast(&dst), t->cast(&s));
}

void TypeInfo::remapFields(Object& obj, const RemapContext& ctx) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            f->remap(t->cast(&obj), ctx);
}

bool invokeOp(Object& target, std::string_view op, const Value& arg) {
    try {
        return target.type().invoke(target, op, arg);
    } catch (const std::exception& e) {
        log::errorf("Exception in {}.{}: {}", target.toString(), op, e.what());
        // The operation was found even though it threw. Returning false would make invokeCalls try
        // the components or report the operation as missing.
        return true;
    }
}

void invokeCalls(const CallList& calls) {
    for (const Call& c : calls) {
        Object* target = c.target.get();
        if (!target)
            continue;
        // The component loop uses an index and reads the size anew each time, because an operation
        // may change the component list while it runs. Results are ignored there, so an object
        // target without the operation gives no warning here.
        if (auto* g = dynamic_cast<GameObject*>(target)) {
            // An operation of the object itself (SetActive), otherwise every component that has it.
            if (!invokeOp(*g, c.op, c.arg))
                for (std::size_t i = 0; i < g->components().size(); ++i)
                    invokeOp(*g->components()[i], c.op, c.arg);
        } else if (!invokeOp(*target, c.op, c.arg)) {
            // The key is type and operation, so all targets of one type share it.
            log::warnOnce(target->type().name + "." + c.op, [&] {
                return "No operation '" + c.op + "' on " + target->type().name + " for a call list";
            });
        }
    }
}

void Codec<Color>::load(Color& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // The channels are gathered here first, so a bad one leaves v untouched. Alpha stays 1
        // when only three are given.
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) {
                ctx.warn("colour channels must be numbers");
                return;
            }
            c[i] = j[i].get<float>();
        }
        v = {c[0], c[1], c[2], c[3]};
        return;
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
            float c[4] = {1, 1, 1, 1};
            bool ok = true;
            // Pair i sits at characters 1 + 2i and 2 + 2i, so 7 characters give three pairs and 9
            // give four. "#ff8000" becomes 1, 128/255 (about 0.502), 0 and alpha 1.
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
                if (hi < 0 || lo < 0)
                    ok = false;
                else
                    c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                v = {c[0], c[1], c[2], c[3]};
                return;
            }
        }
    }
    ctx.warn("expected a colour ([r, g, b, a] or \"#rrggbb\"), not " + j.dump());
}

// The order of the tests matters: is_number also holds for integers, so they are tested first, and
// 3 loads as an int but 3.0 as a float. An object is read as a reference; an array only warns and
// leaves v as it was.
void Codec<Value>::load(Value& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null())
        v = std::monostate{};
    else if (j.is_boolean())
        v = j.get<bool>();
    else if (j.is_number_integer())
        v = j.get<int>();
    else if (j.is_number())
        v = j.get<float>();
    else if (j.is_string())
        v = j.get<std::string>();
    else if (j.is_object()) {
        Ref<Object> r;
        Codec<Ref<Object>>::load(r, j, ctx);
        v = r;
    } else
        ctx.warn("cannot read the value " + j.dump());
}

void Codec<Value>::ahead(const nlohmann::json& j, LoadAhead& out) {
    Codec<Ref<Object>>::ahead(j, out);
}

nlohmann::json Codec<Value>::save(const Value& v) {
    return std::visit(
        [](auto&& x) -> nlohmann::json {
            using X = std::decay_t<decltype(x)>;
            // An empty value becomes null and a reference its describeRef text; the other kinds
            // convert to JSON directly.
            if constexpr (std::is_same_v<X, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<X, Ref<Object>>)
                return detail::describeRef(x.get());
            else
                return x;
        },
        v);
}

void Codec<Call>::load(Call& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.warn("a call must be an object {\"target\", \"op\", \"arg\"}");
        return;
    }
    if (auto t = j.find("target"); t != j.end())
        Codec<Ref<Object>>::load(v.target, *t, ctx);
    if (auto o = j.find("op"); o != j.end() && o->is_string())
        v.op = o->get<std::string>();
    else
        ctx.warn("a call needs an \"op\"");
    // Needs both target and op, so it follows their loading. It only warns and keeps the call. For
    // object targets this is the one report of a missing operation, since invokeCalls passes over
    // it silently.
    if (Object* target = v.target.get(); target && !v.op.empty() && !hasOperation(*target, v.op))
        ctx.warn("no operation '" + v.op + "' on " + target->toString() + " for this call");
    if (auto a = j.find("arg"); a != j.end())
        Codec<Value>::load(v.arg, *a, ctx);
}

void Codec<Call>::ahead(const nlohmann::json& j, LoadAhead& out) {
    // Faults are left for load to report.
    if (!j.is_object())
        return;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() == "target")
            Codec<Ref<Object>>::ahead(it.value(), out);
        else if (it.key() == "arg")
            Codec<Value>::ahead(it.value(), out);
}

nlohmann::json Codec<Call>::save(const Call& v) {
    return {
        {"target", detail::describeRef(v.target.get())}, {"op", v.op}, {"arg", Codec<Value>::save(v.arg)}};
}

nlohmann::json detail::describeRef(const Object* o) {
    if (!o)
        return nullptr;
    // An object gives its path and a component adds its type: a Mover on the object with path
    // "Player" gives "Player:Mover".
    if (auto* g = dynamic_cast<const GameObject*>(o))
        return g->path();
    if (auto* c = dynamic_cast<const Component*>(o))
        return c->gameObject().path() + ":" + c->type().name;
    return o->toString();
}

} // namespace tobbin
