#pragma once
// Service singletons that are components. Reach them through Instance() on every use:
//   TouchEventManager::Instance()->Pause();
// The first look-up adopts a component already placed in a scene, copies an AutoLoad template, or creates
// a bare "[SINGLETON]<Class>" object, and calls Init() once.

#include "engine/core/game_object.hpp"
#include "engine/core/reflection.hpp"
#include "shared/core/managed_environment.hpp"

#include <mutex>
#include <stdexcept>
#include <typeindex>

namespace Quendle::Tools {

class MonoSingletonBase : public tobbin::Component, public IEnvironmentObject {
    TOBBIN_TYPE(MonoSingletonBase, tobbin::Component)
    static constexpr const char* DEFAULT_ENV_VALUE = "NOENV";
    std::string env = DEFAULT_ENV_VALUE;
    // Set when the application quits: no singleton component is created after that.
    static bool quit;

    bool IsManaged() const {
        return env == ManagedEnvironment::CurrentEnvironment() || env != DEFAULT_ENV_VALUE;
    }

    virtual void Init() {}
    virtual void Deinit() {}
    // Destroys this component (its object stays).
    void OnClose() override;
    std::string describe() const override { return toString(); }
    tobbin::Object* engineObject() override { return this; }

    // The first activation adopts this component unless another one is registered for its class.
    void Awake() override;
    void OnDestroy() override { Deinit(); }
    void OnApplicationQuit() override { quit = true; }

protected:
    // Registers this component in the current environment (when it is not already) and calls Init().
    void adopt(const std::type_index& cls);
};

class AutoLoad;

namespace detail {
// AutoLoad.GetItem for one class: the copy of the first listed template with a component of that class.
MonoSingletonBase* autoLoad(const std::type_index& cls,
                            const std::function<MonoSingletonBase*(tobbin::Component&)>& pick,
                            const std::string& className);
} // namespace detail

template <class T> class MonoSingleton : public MonoSingletonBase {
public:
    static T* Instance() { return GetInstance(); }

    static T* GetInstance() {
        // The last answer on this thread holds while the registry has not changed and its object lives.
        thread_local struct {
            std::uint64_t generation = 0;
            tobbin::Ref<tobbin::Object> ref;
            T* instance = nullptr;
        } last;
        if (last.instance && last.generation == ManagedEnvironment::generation() && last.ref.get())
            return last.instance;
        std::lock_guard lock(classLock<T>());
        const std::uint64_t generation = ManagedEnvironment::generation();
        auto& registry = ManagedEnvironment::Instance();
        const std::type_index cls(typeid(T));
        IEnvironmentObject* current = registry.get(cls);
        if (!current && !quit) {
            T* found = nullptr;
            for (T* c : tobbin::FindObjectsOfType<T>())
                if (!c->IsManaged()) {
                    found = c;
                    break;
                }
            if (found) {
                registry.set(cls, found);
            } else if (!(found = AutoLoader())) {
                tobbin::GameObject* g =
                    tobbin::GameObject::create("[SINGLETON]" + simpleClassName(typeid(T)));
                found = g->addComponent<T>(); // its first activation registers it
                if (registry.get(cls) != found)
                    registry.set(cls, found);
            }
            if (found->env == DEFAULT_ENV_VALUE) {
                found->env = ManagedEnvironment::CurrentEnvironment();
                found->Init();
            }
            current = registry.get(cls);
        }
        // Entries under T's class are always T (or derived from it).
        T* instance = static_cast<T*>(current);
        last = {generation, tobbin::Ref<tobbin::Object>(instance), instance};
        return instance;
    }

    static T* AutoLoader() {
        return static_cast<T*>(detail::autoLoad(
            std::type_index(typeid(T)),
            [](tobbin::Component& c) -> MonoSingletonBase* { return dynamic_cast<T*>(&c); },
            simpleClassName(typeid(T))));
    }
};

} // namespace Quendle::Tools
