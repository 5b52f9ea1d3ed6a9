/*
 * Describes the registered types as JSON: fields with default values, operations, base and family,
 * plus a table of the enums used. Defaults are read from real instances, made and destroyed along
 * the way, so describeTypes() runs the types' constructors and needs a current engine once a
 * concrete data asset type is registered.
 */
#include "engine/core/data_asset.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/resources.hpp"

#include <algorithm>
#include <map>

namespace tobbin {
namespace {

// Runs use on a fresh instance of a concrete type (a component on a detached object, which runs no
// hooks), then destroys it.
void withInstance(const TypeInfo& t, const std::function<void(Object&)>& use) {
    // Types that are neither components nor data assets get no instance, so use is not called for
    // them. The object passed to use is gone afterwards, so nothing may keep a pointer to it.
    if (t.isA(Component::staticType())) {
        GameObject* holder = GameObject::createDetached("Defaults");
        if (Component* c = holder->addComponent(t))
            use(*c);
        DestroyImmediate(holder);
    } else if (t.isA(DataAsset::staticType())) {
        Resources& resources = Engine::current().resources();
        if (DataAsset* a = resources.create(t)) {
            use(*a);
            resources.destroy(*a);
        }
    }
}

// The values of the fields a type declares itself, read from an instance of it or of a descendant.
nlohmann::json ownFields(const TypeInfo& t, Object& instance) {
    nlohmann::json out = nlohmann::json::object();
    // The cast gives save() the instance as a t, the type that declares the field, even when the
    // object is of a descendant type.
    for (auto& f : t.fields)
        out[f->name] = f->save(t.cast(&instance));
    return out;
}

const char* family(const TypeInfo& t) {
    if (t.isA(Component::staticType()))
        return "component";
    if (t.isA(DataAsset::staticType()))
        return "asset";
    return "object";
}

} // namespace

nlohmann::json describeTypes() {
    std::vector<const TypeInfo*> types = TypeInfo::all();
    // Sorting by name makes the output order repeatable and settles which descendant supplies an
    // abstract type's defaults.
    std::sort(types.begin(), types.end(), [](auto* a, auto* b) { return a->name < b->name; });
    // Defaults: a type's own instance wins over the first concrete descendant (by name).
    std::map<const TypeInfo*, nlohmann::json> defaults;
    for (const TypeInfo* t : types)
        if (t->create)
            withInstance(*t, [&](Object& o) {
                // Each instance also fills in ancestors that have no entry yet. With an abstract
                // Shape and concrete Box and Disc, Box comes first and supplies Shape's values,
                // and Disc leaves them. A concrete base overwrites whatever an earlier descendant
                // stored for it.
                for (const TypeInfo* level : t->chain())
                    if (level == t || !defaults.contains(level))
                        defaults[level] = ownFields(*level, o);
            });
    nlohmann::json list = nlohmann::json::array();
    nlohmann::json enums = nlohmann::json::object();
    for (const TypeInfo* t : types) {
        nlohmann::json fields = nlohmann::json::array();
        for (auto& f : t->fields) {
            nlohmann::json fj = {{"name", f->name}, {"kind", f->kind}};
            auto d = defaults.find(t);
            // Null when no instance of the type or of a descendant could be made.
            fj["default"] =
                d != defaults.end() ? d->second.value(f->name, nlohmann::json()) : nlohmann::json();
            if (!f->enumName.empty()) {
                fj["enum"] = f->enumName;
                // Keyed by enum name, so fields sharing an enum share one entry.
                enums[f->enumName] = f->enumValues;
            }
            fields.push_back(std::move(fj));
        }
        nlohmann::json ops = nlohmann::json::array();
        for (const OpInfo& o : t->ops) {
            nlohmann::json oj = {{"name", o.name}};
            // An operation without an argument has no "arg" key at all.
            if (!o.argKind.empty())
                oj["arg"] = o.argKind;
            ops.push_back(std::move(oj));
        }
        list.push_back({{"name", t->name},
                        {"family", family(*t)},
                        {"base", t->base ? nlohmann::json(t->base->name) : nlohmann::json()},
                        {"abstract", t->create == nullptr},
                        {"fields", std::move(fields)},
                        {"operations", std::move(ops)}});
    }
    return {{"types", std::move(list)}, {"enums", std::move(enums)}};
}

} // namespace tobbin
