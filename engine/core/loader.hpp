#pragma once
// Builds objects from scene and template JSON.
//
// Object node:
//   {"name": "Door", "id": "door", "tag": "Player", "layer": "Grass" | 3, "active": true,
//    "position": [x, y, z], "rotation": degrees-about-z | [x, y, z], "scale": s | [x, y, z],
//    "components": [{"type": "Mover", "id": "mover", "enabled": true, "speed": 2, ...}],
//    "children": [ ...nodes... ]}
// Template instance node (the template's fields may be overridden per object path inside it):
//   {"template": "blocks/House", "name": "House A", "position": [...],
//    "overrides": {"": {"SpriteRenderer": {"color": "#ff0000"}}, "Door": {"active": false},
//                  "Room": {"components": [...added...], "children": [...added...]}},
//    "components": [...added...], "children": [...added...]}
// A template file may itself be such an instance: a variant of another template (to any depth).
// References in fields: {"ref": "id" | "Path/To/Object", "component": "Type"}, {"template": "path"},
// {"asset": "resources path"}, or a plain string id/path.

#include "engine/core/codecs.hpp"
#include "engine/core/json_file.hpp"

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tobbin {

class Scene;
class DataAsset;

class ObjectBuilder final : public LoadContext {
public:
    explicit ObjectBuilder(std::string fileName);

    // First pass: creates the objects and components of a node (inactive, outside every scene).
    // Returns nullptr (after a warning) when the node cannot be built.
    GameObject* build(const nlohmann::json& node, GameObject* parent);
    // build() of a root node; a fault inside the node's JSON is logged and leaves nothing of the node.
    GameObject* buildRoot(const nlohmann::json& node);
    // Second pass: field values and template overrides, once every object of the file exists.
    void applyFields();
    const std::vector<GameObject*>& roots() const { return roots_; }

    Object* resolve(const nlohmann::json& j, const std::function<Object*(GameObject&)>& pick) override;

private:
    struct PendingFields {
        Ref<Component> component;
        const nlohmann::json* fields;
        std::string where;
    };
    struct PendingOverride {
        Ref<GameObject> root;
        const nlohmann::json* overrides;
        std::string where;
    };
    // build() below a parent whose path is known (each level's path made once, from its parent's).
    GameObject* build(const nlohmann::json& node, GameObject* parent, const std::string& parentPath);
    void buildComponents(GameObject& g, const nlohmann::json& list, const std::string& where);
    void applyObjectProps(GameObject& g, const nlohmann::json& node);
    // Components and children that an override adds at a path inside the template copy.
    void buildOverrideAdditions(GameObject& root, const nlohmann::json& overrides);
    void applyOverride(GameObject& target, const nlohmann::json& o, const std::string& where);
    GameObject* findPath(std::string_view path) const;
    Object* pickComponent(GameObject& g, const nlohmann::json& j,
                          const std::function<Object*(GameObject&)>& pick);

    std::vector<GameObject*> roots_;
    std::map<std::string, Ref<Object>, std::less<>> ids_;
    std::vector<PendingFields> fields_;
    std::vector<PendingOverride> overrides_;
};

// What the component fields of object nodes name to have before the objects are built (LoadAhead): the
// nodes' own components, their children's, and those that their overrides add or set, in document order.
// Faults are left to the build.
void loadAhead(const nlohmann::json& nodes, LoadAhead& out);

// Field values of a data asset from its JSON (the "type" key is skipped).
void loadDataAssetFields(DataAsset& asset, const nlohmann::json& j, const std::string& file);

// Copies an object tree (no hooks run: the copy is outside every scene) and remaps references inside it.
GameObject* cloneTree(const GameObject& source);

} // namespace tobbin
