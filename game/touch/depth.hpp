#pragma once
// The depth scheme: z by physics layer, sorting layers over hierarchies, the main camera cached per frame.

#include "engine/core/game_object.hpp"

#include <array>
#include <string>

namespace tobbin {
class Camera;
}

namespace Quendle::Tobbinvale {

// z position of an object by its physics layer; a more negative z is nearer to the viewer.
class ZOrder {
public:
    static ZOrder& Instance();
    std::array<float, 25> order;

    // Puts the object at its layer's z (x and y kept); writes only when the z differs.
    void OrderOnZ(tobbin::GameObject* pGO) const;
    // For pObj and every descendant with a renderer: order in layer += init * mod, sorting layer = layer.
    static void OrderInLayer(tobbin::Transform* pObj, int init, const std::string& layer, int mod);

private:
    ZOrder();
};

// The main camera, looked up at most once per frame.
struct CameraExt {
    static tobbin::Camera* main();
};

// The sorting layer of the object's renderer, else of the first descendant (depth first) that has one.
std::string GetSortingLayerRecursive(const tobbin::GameObject& obj);
// Sets the sorting layer of the object's renderer and of every renderer below it.
void SetLayerRecursive(tobbin::GameObject& go, const std::string& sortingLayerName);

} // namespace Quendle::Tobbinvale
