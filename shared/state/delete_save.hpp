#pragma once
// The save-deletion hook. The game keeps no save of its own, so there is never anything to delete; the
// button and the objects that depend on a save are wired all the same.

#include "shared/core/mono_singleton.hpp"

namespace Quendle::Tools {

class DeleteSave : public MonoSingleton<DeleteSave> {
    TOBBIN_TYPE(DeleteSave, MonoSingletonBase)
    virtual bool CanDeleteSave() const { return false; }
    virtual void Delete() {}
};

// Makes the button on its own object call DeleteSave.Delete when clicked.
class DeleteSaveCaller : public tobbin::Component {
    TOBBIN_TYPE(DeleteSaveCaller, tobbin::Component)
    void Awake() override;
};

// Shows its object exactly when `reverse` differs from whether a save can be deleted (checked every time it
// becomes enabled).
class Enable_GameObject_Saves : public tobbin::Component {
    TOBBIN_TYPE(Enable_GameObject_Saves, tobbin::Component)
    bool reverse = false;
    void OnEnable() override;
};

} // namespace Quendle::Tools
