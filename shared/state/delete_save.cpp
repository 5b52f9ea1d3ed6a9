/*
 * Wires a button click to DeleteSave's Delete and sets an object's active flag from its
 * CanDeleteSave.
 */
#include "shared/state/delete_save.hpp"

#include "engine/ui/selectable.hpp"

namespace Quendle::Tools {

TOBBIN_REGISTER(DeleteSave) {
    t.op("Delete", &DeleteSave::Delete);
}
TOBBIN_REGISTER(DeleteSaveCaller) {}
TOBBIN_REGISTER(Enable_GameObject_Saves) {
    t.field("reverse", &Enable_GameObject_Saves::reverse);
}

void DeleteSaveCaller::Awake() {
    if (auto* button = getComponent<tobbin::Button>())
        button->onClick.add(*this, [] { DeleteSave::Instance()->Delete(); });
}

void Enable_GameObject_Saves::OnEnable() {
    // While CanDeleteSave returns false, reverse = true keeps the object active and reverse =
    // false deactivates it.
    gameObject().setActive(reverse != DeleteSave::Instance()->CanDeleteSave());
}

} // namespace Quendle::Tools
