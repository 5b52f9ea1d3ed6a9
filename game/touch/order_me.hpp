#pragma once
// Physics layer, sorting layer and z of a thing by its place (street, house, car, hand).

#include "engine/core/routine.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/touch/touchable_bases.hpp"

namespace Quendle::Tobbinvale {

class OrderMe : public ITouchableAndReleaseMono {
    TOBBIN_TYPE(OrderMe, ITouchableAndReleaseMono)
    bool isObject = false;
    bool isChar = false;
    bool putInFirstPlanOnDrag = true;
    float gravityScale = 1;
    tobbin::Ref<tobbin::GameObject> myHeart;

    bool IsDraging() const { return isDraging; }

    void Start() override;
    void OnPress(PointerData& data) override;
    void OnRelease(PointerData& data) override;
    void OnCollisionEnter2D(const tobbin::Collision2D& collision) override;

    // Puts the object on the layers and z of its place (see the table in the .cpp).
    void Order();
    // After three end-of-frame waits, moves the whole object to that sorting layer (orders unchanged).
    void DelayLayer(const std::string& layerName);

    // For pMain and every descendant: physics layer layerOrigin becomes layerDest (other layers stay); with
    // a sorting layer name, every sprite renderer takes it.
    static void ReplaceRecurciveLayer(tobbin::Transform* pMain, int layerOrigin, int layerDest,
                                      const std::string& sortinglayerName = {});

    // Layer numbers looked up by name on the first Start of any OrderMe (-1 until then).
    static int objectInside, charInside, objectOutside, charOutside, furniture, houseOutside, car;

private:
    bool isDraging = false;
    bool suspended_ = false; // the press switched the body's simulation off
    tobbin::Ref<tobbin::Rigidbody2D> _rigidbody;
};

} // namespace Quendle::Tobbinvale
