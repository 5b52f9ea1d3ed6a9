/*
 * Registers service components in the current environment and builds missing ones from AutoLoad
 * templates. A component either adopts itself from Awake() or is copied by sideLoad(), which
 * autoLoad() calls when a look-up finds no instance. The env field records that Init() has been
 * taken care of, so that the two routes do not both run it.
 */
#include "shared/core/mono_singleton.hpp"

#include "shared/core/scriptable_override.hpp"

namespace Quendle::Tools {

bool MonoSingletonBase::quit = false;

TOBBIN_REGISTER(MonoSingletonBase) {}
TOBBIN_REGISTER(ScriptableOverrideBase) {}
TOBBIN_REGISTER(AutoLoad) {
    t.field("IsDefault", &AutoLoad::IsDefault);
    t.field("resources", &AutoLoad::resources);
}

void MonoSingletonBase::OnClose() {
    tobbin::Destroy(this);
}

void MonoSingletonBase::Awake() {
    adopt(std::type_index(typeid(*this)));
}

void MonoSingletonBase::adopt(const std::type_index& cls) {
    auto& registry = ManagedEnvironment::Instance();
    IEnvironmentObject* current = registry.get(cls);
    if (!current) {
        // Registered before Init() runs, so an Init() that asks for its own Instance() finds this
        // component instead of starting another creation.
        registry.set(cls, this);
        if (env == DEFAULT_ENV_VALUE) { // not adopted yet under a base class's look-up
            env = ManagedEnvironment::CurrentEnvironment();
            Init();
        }
    } else if (current != this) {
        Deinit(); // a duplicate: the registered instance stays
    }
}

ScriptableOverrideBase::Slot& ScriptableOverrideBase::cache(const std::type_index& cls) {
    static std::unordered_map<std::type_index, Slot> slots;
    // References into an unordered_map survive later insertions, so GetDatas() can hold its slot
    // while an asset's Init() loads other classes.
    return slots[cls];
}

MonoSingletonBase* detail::autoLoad(const std::type_index& cls,
                                    const std::function<MonoSingletonBase*(tobbin::Component&)>& pick,
                                    const std::string& className) {
    for (AutoLoad* asset : AutoLoad::GetDatas())
        for (auto& r : asset->resources)
            if (MonoSingletonBase* templ = r.get(); templ && pick(*templ))
                return AutoLoad::sideLoad(templ, cls, className, pick);
    return nullptr;
}

MonoSingletonBase* AutoLoad::sideLoad(MonoSingletonBase* templ, const std::type_index& cls,
                                      const std::string& className,
                                      const std::function<MonoSingletonBase*(tobbin::Component&)>& pick) {
    if (!templ)
        return nullptr;
    tobbin::GameObject& source = templ->gameObject();
    const bool wasActive = source.activeSelf();
    source.setActive(false);
    tobbin::GameObject* copy = tobbin::Instantiate(source, glm::vec3(0), glm::quat(1, 0, 0, 0));
    source.setActive(wasActive);
    tobbin::Component* match = tobbin::counterpart(*templ, *copy);
    MonoSingletonBase* found = match ? pick(*match) : nullptr;
    if (!found) {
        tobbin::Destroy(copy);
        throw std::runtime_error("Failed to instantiate Object " + templ->toString());
    }
    ManagedEnvironment::Instance().set(cls, found);
    copy->setName("[SINGLETON]" + className);
    // When the component's class is cls itself, its Awake() finds it already registered and leaves
    // Init() to GetInstance(). An inactive template gives a copy that stays inactive.
    copy->setActive(wasActive);
    return found;
}

} // namespace Quendle::Tools
