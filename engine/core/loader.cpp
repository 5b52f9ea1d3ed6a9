/*
 * Turns JSON nodes into object trees in two passes, so that a reference can name an object that
 * comes later in the file. The first pass makes objects and components, records their ids and
 * queues pointers to the JSON that holds component values; the second loads those values and
 * resolves references. The queues point into the caller's JSON, which must stay alive and unmoved
 * until applyFields has run. A template instance starts as a clone of a prototype, and cloning
 * redirects references inside the source tree to the copy.
 */
#include "engine/core/loader.hpp"

#include "engine/core/data_asset.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/resources.hpp"

namespace tobbin {
namespace {

// Gives null for a value that is not a string, a name that is not registered and a type that is
// not a Component, so callers need a single test.
const TypeInfo* componentType(const nlohmann::json& j) {
    if (!j.is_string())
        return nullptr;
    const TypeInfo* t = TypeInfo::find(j.get<std::string>());
    return t && t->isA(Component::staticType()) ? t : nullptr;
}

} // namespace

void LoadContext::warn(const std::string& message) const {
    log::warnf("{}: {}: {}", file, where.empty() ? std::string("/") : where, message);
}

ObjectBuilder::ObjectBuilder(std::string fileName) {
    file = std::move(fileName);
}

GameObject* ObjectBuilder::buildRoot(const nlohmann::json& node) {
    const std::size_t before = roots_.size();
    GameObject* g = nullptr;
    if (readJsonGuarded(file, where, [&] { g = build(node, nullptr); }))
        return g;
    // The root enters roots_ before its components and children are built, so a fault halfway
    // leaves it here to be destroyed. Queued fields and ids of the lost node may stay behind; they
    // hold Refs, which turn null and are skipped later.
    for (std::size_t i = before; i < roots_.size(); ++i)
        DestroyImmediate(roots_[i]);
    roots_.resize(before);
    return nullptr;
}

GameObject* ObjectBuilder::build(const nlohmann::json& node, GameObject* parent) {
    return build(node, parent, parent ? parent->path() : std::string());
}

GameObject* ObjectBuilder::build(const nlohmann::json& node, GameObject* parent,
                                 const std::string& parentPath) {
    if (!node.is_object()) {
        where = parentPath;
        warn("an object must be a JSON object");
        return nullptr;
    }
    GameObject* g = nullptr;
    if (auto t = node.find("template"); t != node.end()) {
        auto n = node.find("name");
        where = parentPath + "/" + (n != node.end() && n->is_string() ? n->get<std::string>() : "?");
        if (!t->is_string()) {
            warn("template must be a path");
            return nullptr;
        }
        GameObject* proto = Engine::current().resources().prototype(t->get<std::string>());
        if (!proto) {
            warn("missing template '" + t->get<std::string>() + "'");
            return nullptr;
        }
        g = cloneTree(*proto);
        g->setName(proto->name());
    } else {
        g = GameObject::createDetached("GameObject");
    }
    if (auto n = node.find("name"); n != node.end() && n->is_string())
        g->setName(n->get<std::string>());
    if (parent)
        g->transform().setParent(&parent->transform(), false);
    else
        roots_.push_back(g);
    // Paths start with a slash and use the final name: a root named House gets "/House" and its
    // child Door "/House/Door".
    const std::string path = parentPath + "/" + g->name();
    where = path;
    // Objects and components share one id table, and when an id is repeated the later one wins.
    if (auto id = node.find("id"); id != node.end() && id->is_string())
        ids_[id->get<std::string>()] = Ref<Object>(g);
    applyObjectProps(*g, node);
    if (auto c = node.find("components"); c != node.end())
        buildComponents(*g, *c, path);
    if (auto ch = node.find("children"); ch != node.end()) {
        if (!ch->is_array())
            warn("children must be a list");
        else
            for (auto& child : *ch)
                build(child, g, path);
    }
    // Added components and children are built now so their ids exist before any queued field is
    // resolved, while the values wait for applyFields. The entry is queued after the node's
    // children, so overrides of nested instances are applied first and the enclosing node's values
    // win where both reach the same field.
    if (auto o = node.find("overrides"); o != node.end()) {
        buildOverrideAdditions(*g, *o);
        overrides_.push_back({Ref<GameObject>(g), &*o, path});
    }
    static const char* known[] = {"template", "name",     "id",    "tag",        "layer",    "active",
                                  "position", "rotation", "scale", "components", "children", "overrides"};
    for (auto it = node.begin(); it != node.end(); ++it)
        if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }) ==
            std::end(known)) {
            where = path;
            warn("unknown object key '" + it.key() + "'");
        }
    return g;
}

// Sets only the properties present in the node, so on a template copy the rest keep the template's
// values. It serves both new nodes and the targets of overrides.
void ObjectBuilder::applyObjectProps(GameObject& g, const nlohmann::json& node) {
    LoadContext& ctx = *this;
    if (auto v = node.find("tag"); v != node.end()) {
        std::string tag = g.tag();
        Codec<std::string>::load(tag, *v, ctx);
        g.setTag(tag);
    }
    // A layer is a name from the project settings or an integer from 0 to kLayerCount - 1. Other
    // values, such as -1 or 2.5, give a warning and leave the layer as it was.
    if (auto v = node.find("layer"); v != node.end()) {
        if (v->is_string()) {
            int l = Engine::current().project().nameToLayer(v->get<std::string>());
            if (l < 0)
                warn("unknown layer '" + v->get<std::string>() + "'");
            else
                g.setLayer(l);
        } else if (v->is_number_integer() && v->get<int>() >= 0 &&
                   v->get<int>() < ProjectSettings::kLayerCount) {
            g.setLayer(v->get<int>());
        } else {
            warn("bad layer " + v->dump());
        }
    }
    if (auto v = node.find("active"); v != node.end()) {
        bool a = g.activeSelf();
        Codec<bool>::load(a, *v, ctx);
        g.setActive(a);
    }
    Transform& t = g.transform();
    if (auto v = node.find("position"); v != node.end()) {
        glm::vec3 p = t.localPosition();
        Codec<glm::vec3>::load(p, *v, ctx);
        t.setLocalPosition(p);
    }
    if (auto v = node.find("rotation"); v != node.end()) {
        // A single number is a turn about z in degrees: 90 gives Euler angles (0, 0, 90).
        if (v->is_number()) {
            t.setLocalEulerAngles({0, 0, v->get<float>()});
        } else {
            glm::vec3 e(0);
            Codec<glm::vec3>::load(e, *v, ctx);
            t.setLocalEulerAngles(e);
        }
    }
    if (auto v = node.find("scale"); v != node.end()) {
        if (v->is_number()) {
            t.setLocalScale(glm::vec3(v->get<float>()));
        } else {
            glm::vec3 s = t.localScale();
            Codec<glm::vec3>::load(s, *v, ctx);
            t.setLocalScale(s);
        }
    }
}

// Creates the components but leaves their fields queued, since those may refer to objects not
// built yet. A bad entry is warned about and skipped, and the others are still added.
void ObjectBuilder::buildComponents(GameObject& g, const nlohmann::json& list, const std::string& path) {
    if (!list.is_array()) {
        where = path;
        warn("components must be a list");
        return;
    }
    for (auto& cj : list) {
        where = path;
        if (!cj.is_object() || !cj.contains("type")) {
            warn("a component needs a \"type\"");
            continue;
        }
        const TypeInfo* t = componentType(cj["type"]);
        if (!t || !t->create) {
            warn("unknown component " + cj["type"].dump());
            continue;
        }
        Component* c = g.addComponent(*t);
        if (auto id = cj.find("id"); id != cj.end() && id->is_string())
            ids_[id->get<std::string>()] = Ref<Object>(c);
        if (auto e = cj.find("enabled"); e != cj.end() && e->is_boolean())
            c->setEnabled(e->get<bool>());
        // Keeps the address of the list entry, not a copy of it. The place reads like
        // "/House/Door:Mover".
        fields_.push_back({Ref<Component>(c), &cj, path + ":" + t->name});
    }
}

namespace {
void componentsAhead(const nlohmann::json& list, LoadAhead& out) {
    if (!list.is_array())
        return;
    for (const nlohmann::json& cj : list)
        if (const TypeInfo* t = cj.is_object() && cj.contains("type") ? componentType(cj["type"]) : nullptr)
            t->loadAhead(cj, out);
}

// An object node's "children" and "components", or those of one path of its "overrides" with the fields it
// sets on components by type name.
void nodeAhead(const nlohmann::json& node, bool overridden, LoadAhead& out) {
    // Component type names count as keys only when overridden is true: for {"Door": {"Mover":
    // {"speed": 2}}} the Mover type gets {"speed": 2}. A nested "overrides" key is ignored there,
    // but children added by an override go back through loadAhead and have their own overrides
    // read.
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        if (key == "children")
            loadAhead(it.value(), out);
        else if (key == "components")
            componentsAhead(it.value(), out);
        else if (key == "overrides" && !overridden && it->is_object()) {
            for (const nlohmann::json& o : *it)
                if (o.is_object())
                    nodeAhead(o, true, out);
        } else if (const TypeInfo* t = overridden ? componentType(key) : nullptr)
            t->loadAhead(it.value(), out);
    }
}
} // namespace

void loadAhead(const nlohmann::json& nodes, LoadAhead& out) {
    if (!nodes.is_array())
        return;
    for (const nlohmann::json& node : nodes)
        if (node.is_object())
            nodeAhead(node, false, out);
}

void ObjectBuilder::applyFields() {
    // Field values go before overrides, so an override also wins over the fields of a component
    // that the same file added.
    for (auto& p : fields_) {
        Component* c = p.component.get();
        if (!c)
            continue;
        where = p.where;
        c->type().loadFields(*c, *p.fields, *this);
    }
    for (auto& o : overrides_) {
        GameObject* root = o.root.get();
        if (!root)
            continue;
        where = o.where;
        if (!o.overrides->is_object()) {
            warn("overrides must map object paths to values");
            continue;
        }
        for (auto it = o.overrides->begin(); it != o.overrides->end(); ++it) {
            // An empty key means the template's root; other keys are paths below it, such as
            // "Room/Door".
            Transform* t = it.key().empty() ? &root->transform() : root->transform().find(it.key());
            where = o.where + "/" + it.key();
            if (!t) {
                warn("no object at this path of the template");
                continue;
            }
            applyOverride(t->gameObject(), it.value(), t->gameObject().path());
        }
    }
    // Drops the pointers into the JSON, so a second call has nothing to apply again. The ids and
    // roots are kept.
    fields_.clear();
    overrides_.clear();
}

void ObjectBuilder::buildOverrideAdditions(GameObject& root, const nlohmann::json& overrides) {
    if (!overrides.is_object())
        return; // reported with the other override faults
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        if (!it.value().is_object() ||
            (!it.value().contains("components") && !it.value().contains("children")))
            continue;
        Transform* t = it.key().empty() ? &root.transform() : root.transform().find(it.key());
        if (!t)
            continue; // reported when the overrides are applied
        GameObject& target = t->gameObject();
        const std::string path = target.path();
        if (auto c = it.value().find("components"); c != it.value().end())
            buildComponents(target, *c, path);
        if (auto ch = it.value().find("children"); ch != it.value().end()) {
            where = path;
            if (!ch->is_array())
                warn("children must be a list");
            else
                for (auto& child : *ch)
                    build(child, &target, path);
        }
    }
}

void ObjectBuilder::applyOverride(GameObject& target, const nlohmann::json& o, const std::string& path) {
    if (!o.is_object()) {
        warn("an override must be an object");
        return;
    }
    applyObjectProps(target, o);
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string& key = it.key();
        if (key == "tag" || key == "layer" || key == "active" || key == "position" || key == "rotation" ||
            key == "scale" || key == "components" || key == "children")
            continue; // object properties, and additions built with the objects
        where = path;
        const TypeInfo* t = TypeInfo::find(key);
        Component* c = nullptr;
        // The first component that is of the named type or derives from it is taken, so a base
        // type name works too; when several match, only the first gets the values.
        if (t)
            for (auto& comp : target.components())
                if (comp->type().isA(*t)) {
                    c = comp.get();
                    break;
                }
        if (!c) {
            warn("no component '" + key + "' to override");
            continue;
        }
        where = path + ":" + key;
        if (auto e = it.value().find("enabled"); e != it.value().end() && e->is_boolean())
            c->setEnabled(e->get<bool>());
        c->type().loadFields(*c, it.value(), *this);
    }
}

// For "/House/Door" the head is "House" and the rest, "Door", is searched below each root of that
// name. A root without the rest does not end the search, since another root may share its name.
// Only a path with a leading slash goes on to GameObject::find, beyond the roots of this builder.
GameObject* ObjectBuilder::findPath(std::string_view path) const {
    bool absolute = !path.empty() && path.front() == '/';
    std::string_view rel = absolute ? path.substr(1) : path;
    auto slash = rel.find('/');
    std::string_view head = rel.substr(0, slash);
    for (GameObject* r : roots_)
        if (r->name() == head) {
            if (slash == std::string_view::npos)
                return r;
            if (Transform* t = r->transform().find(rel.substr(slash + 1)))
                return &t->gameObject();
        }
    return absolute ? GameObject::find(path) : nullptr;
}

Object* ObjectBuilder::pickComponent(GameObject& g, const nlohmann::json& j,
                                     const std::function<Object*(GameObject&)>& pick) {
    // A named component is binding: when it is missing the result is null, and pick is not tried
    // in its place.
    if (auto c = j.find("component"); c != j.end()) {
        const TypeInfo* t = componentType(*c);
        if (t)
            for (auto& comp : g.components())
                if (comp->type().isA(*t))
                    return comp.get();
        warn("no component " + c->dump() + " on " + g.path());
        return nullptr;
    }
    Object* o = pick(g);
    if (!o)
        warn("the object " + g.path() + " has no component of the expected kind");
    return o;
}

Object* ObjectBuilder::resolve(const nlohmann::json& j, const std::function<Object*(GameObject&)>& pick) {
    // pick tells what the field expects. If the target is a component but pick returns a game
    // object for its owner, the field wants the object, so that is returned; otherwise the
    // referenced component itself is, even where pick would choose another one on the same object.
    auto fromObject = [&](Object* target, const nlohmann::json& reference) -> Object* {
        if (auto* c = dynamic_cast<Component*>(target)) {
            Object* wanted = pick(c->gameObject());
            return dynamic_cast<GameObject*>(wanted) ? wanted : c;
        }
        if (auto* g = dynamic_cast<GameObject*>(target))
            return pickComponent(*g, reference, pick);
        return target;
    };
    // Shorthand: "door" is read as {"ref": "door"} and goes through the same steps once more.
    if (j.is_string())
        return resolve(nlohmann::json{{"ref", j}}, pick);
    if (!j.is_object()) {
        warn("a reference must be a string or an object, not " + j.dump());
        return nullptr;
    }
    if (auto r = j.find("ref"); r != j.end() && r->is_string()) {
        const std::string key = r->get<std::string>();
        // Ids come before paths, and an id whose target has died falls through to the path search.
        if (auto it = ids_.find(key); it != ids_.end() && it->second)
            return fromObject(it->second.get(), j);
        if (GameObject* g = findPath(key))
            return fromObject(g, j);
        warn("missing object '" + key + "'");
        return nullptr;
    }
    if (auto t = j.find("template"); t != j.end() && t->is_string()) {
        GameObject* proto = Engine::current().resources().prototype(t->get<std::string>());
        if (!proto) {
            warn("missing template '" + t->get<std::string>() + "'");
            return nullptr;
        }
        return fromObject(proto, j);
    }
    if (auto a = j.find("asset"); a != j.end() && a->is_string()) {
        DataAsset* asset = Engine::current().resources().load(a->get<std::string>());
        if (!asset)
            warn("missing data asset '" + a->get<std::string>() + "'");
        return asset;
    }
    warn("cannot read the reference " + j.dump());
    return nullptr;
}

void loadDataAssetFields(DataAsset& asset, const nlohmann::json& j, const std::string& file) {
    // The builder serves only as a load context. It has no roots or ids, so a plain id finds
    // nothing, while template, asset and absolute path references can still be resolved.
    ObjectBuilder ctx(file);
    ctx.where = asset.type().name;
    nlohmann::json fields = j;
    fields.erase("type");
    asset.type().loadFields(asset, fields, ctx);
}

// ---- Copies -------------------------------------------------------------------------------------------

namespace {
GameObject* copyNode(const GameObject& src, GameObject* parent, RemapContext& map,
                     std::vector<Component*>& comps) {
    GameObject* g = GameObject::createDetached(src.name());
    map.map[&src] = g;
    g->setTag(src.tag());
    g->setLayer(src.layer());
    g->setActive(src.activeSelf());
    const Transform& st = src.transform();
    Transform& t = g->transform();
    t.setLocalPosition(st.localPosition());
    t.setLocalRotation(st.localRotation());
    t.setLocalScale(st.localScale());
    if (parent)
        t.setParent(&parent->transform(), false);
    for (auto& c : src.components()) {
        // Components marked for destruction are left out, and so get no entry in the map.
        if (c->destroyPending() || !c->type().create)
            continue;
        Component* copy = g->addComponent(c->type());
        if (!copy)
            continue;
        // References copied here still point into the source tree until cloneTree remaps them.
        c->type().copyFields(*copy, *c);
        copy->setEnabled(c->enabled());
        map.map[c.get()] = copy;
        comps.push_back(copy);
    }
    for (auto* child : src.children())
        copyNode(*child, g, map, comps);
    return g;
}
} // namespace

GameObject* cloneTree(const GameObject& source) {
    RemapContext map;
    std::vector<Component*> comps;
    GameObject* root = copyNode(source, nullptr, map, comps);
    // Remapping waits for the whole tree, because a component may refer to an object or component
    // copied after it.
    for (Component* c : comps)
        c->type().remapFields(*c, map);
    return root;
}

} // namespace tobbin
