#pragma once
// Families of data assets loaded by class from the packaged resources (data/resources/<Class>/), with one
// default asset per class; AutoLoad lists the templates that service singletons are copied from.

#include "engine/core/data_asset.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/resources.hpp"
#include "shared/core/mono_singleton.hpp"

#include <typeindex>
#include <vector>

namespace Quendle::Tools {

class ScriptableOverrideBase : public tobbin::DataAsset {
    TOBBIN_TYPE(ScriptableOverrideBase, tobbin::DataAsset)
    // Called once on each asset when it is loaded into the cache.
    virtual void Init() = 0;

    // All assets of a class, loaded once (and again only if they were destroyed with their engine).
    template <class T> static std::vector<T*> GetDatas() {
        auto& slot = cache(std::type_index(typeid(T)));
        bool stale = tobbin::Engine::changedSince(slot.engine);
        for (auto& r : slot.assets)
            stale = stale || !r;
        if (stale) {
            slot.assets.clear();
            for (T* a : tobbin::Engine::current().resources().loadAll<T>(T::staticType().name)) {
                a->Init();
                slot.assets.emplace_back(a);
            }
        }
        std::vector<T*> out;
        for (auto& r : slot.assets)
            out.push_back(static_cast<T*>(r.get()));
        return out;
    }

private:
    struct Slot {
        std::uint64_t engine = 0; // the engine the assets belong to
        std::vector<tobbin::Ref<tobbin::DataAsset>> assets;
    };
    static Slot& cache(const std::type_index& cls);
};

template <class T> class ScriptableOverride : public ScriptableOverrideBase {
public:
    bool IsDefault = false;

    static std::vector<T*> GetDatas() { return ScriptableOverrideBase::GetDatas<T>(); }

    static T* GetDefaultData() {
        tobbin::Ref<T>& cached = defaultData();
        if (cached && !cached->IsDefault)
            cached.reset();
        if (!cached) {
            auto all = GetDatas();
            for (T* a : all) {
                if (!a->IsDefault)
                    continue;
                if (!cached)
                    cached = tobbin::Ref<T>(a);
                else
                    a->IsDefault = false; // at most one default per class
            }
            if (!cached && !all.empty()) {
                cached = tobbin::Ref<T>(all.front());
                all.front()->IsDefault = true;
            }
        }
        return cached.get();
    }

private:
    static tobbin::Ref<T>& defaultData() {
        static tobbin::Ref<T> d;
        return d;
    }
};

class AutoLoad : public ScriptableOverride<AutoLoad> {
    TOBBIN_TYPE(AutoLoad, ScriptableOverrideBase)
    // Templates of service components (a MonoSingletonBase on a template object).
    std::vector<tobbin::Ref<MonoSingletonBase>> resources;
    void Init() override {}

    template <class T> static T* GetItem() { return MonoSingleton<T>::AutoLoader(); }
    // Copies the template's object (created inactive, so that it starts its life registered) and registers
    // the copy's component for the class. Throws when the copy has no such component.
    template <class T> static T* SideLoad(T* templ) {
        return static_cast<T*>(
            sideLoad(templ, std::type_index(typeid(T)), simpleClassName(typeid(T)),
                     [](tobbin::Component& c) -> MonoSingletonBase* { return dynamic_cast<T*>(&c); }));
    }
    static MonoSingletonBase* sideLoad(MonoSingletonBase* templ, const std::type_index& cls,
                                       const std::string& className,
                                       const std::function<MonoSingletonBase*(tobbin::Component&)>& pick);
};

} // namespace Quendle::Tools
