#pragma once
// Service singletons that are plain objects (Singleton) or data assets (ScriptableSingleton).

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/resources.hpp"
#include "shared/core/managed_environment.hpp"

#include <memory>
#include <mutex>
#include <typeindex>

namespace Quendle::Tools {

// The registered instance of T; when there is none, make(registry, class) registers one first, under T's
// creation lock.
template <class T, class Make> T* registeredOrMade(Make make) {
    std::lock_guard lock(classLock<T>());
    auto& registry = ManagedEnvironment::Instance();
    const std::type_index cls(typeid(T));
    if (!registry.get(cls))
        make(registry, cls);
    return dynamic_cast<T*>(registry.get(cls));
}

// T needs a public parameterless constructor. The environment owns the instance.
template <class T> class Singleton : public IEnvironmentObject {
public:
    static T* Instance() {
        return registeredOrMade<T>([](ManagedEnvironment& registry, const std::type_index& cls) {
            auto created = std::make_shared<T>();
            T* raw = created.get();
            registry.set(cls, raw, std::move(created));
            raw->Init();
        });
    }
    virtual void Init() {}
    virtual void Deinit() {}
    void OnClose() override { Deinit(); }
    std::string describe() const override { return simpleClassName(typeid(T)); }
};

// A data asset named after the class in the packaged resources (data/resources/<Class>.json), or a new
// empty one when there is none.
template <class T> class ScriptableSingleton : public tobbin::DataAsset, public IEnvironmentObject {
public:
    static T* Instance() {
        return registeredOrMade<T>([](ManagedEnvironment& registry, const std::type_index& cls) {
            auto& resources = tobbin::Engine::current().resources();
            T* asset = resources.load<T>(T::staticType().name);
            if (asset) {
                registry.set(cls, asset);
                asset->Load();
            } else {
                asset = resources.create<T>();
                registry.set(cls, asset);
                asset->Create();
            }
            asset->Init();
        });
    }
    virtual void Init() {}
    virtual void Create() {}
    virtual void Load() {}
    // The resource cache hands the same asset to every environment: it goes with the last one holding it.
    void OnClose() override {
        if (ManagedEnvironment::Instance().holders(this) <= 1)
            tobbin::DestroyImmediate(this);
    }
    std::string describe() const override { return toString(); }
    tobbin::Object* engineObject() override { return this; }
};

} // namespace Quendle::Tools
