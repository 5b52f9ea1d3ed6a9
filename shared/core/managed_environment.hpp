#pragma once
// The process-wide registry of service singletons, grouped in named environments. Look-ups always go to the
// current environment; closing an environment closes every service created in it.

#include "engine/core/object.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Quendle::Tools {

// Anything that can be registered in an environment.
class IEnvironmentObject {
public:
    virtual ~IEnvironmentObject() = default;
    // Called when the object leaves its environment (closed, or replaced under the same class).
    virtual void OnClose() = 0;
    // Text form for the registry's dump.
    virtual std::string describe() const = 0;
    // The engine object behind a component or data-asset service (liveness), or nullptr for plain objects.
    virtual tobbin::Object* engineObject() { return nullptr; }
};

// States announced by a scene transition (values fixed).
enum class TransitionState {
    Closed = 0,
    Closing = 1,
    Loaded = 2,
    Open = 3,
    Opening = 4,
    PreOpening = 5,
    PreClosing = 6,
    PreLoading = 7,
    Loading = 8
};

// What the registry needs of the scene transition service: its announcements.
class ITransitionAnnouncer {
public:
    virtual ~ITransitionAnnouncer() = default;
    virtual int addTransitionHandler(std::function<void(TransitionState)> handler) = 0;
    virtual void removeTransitionHandler(int id) = 0;
};

// The creation lock of one service class (re-entrant: an Init() may reach other services, or its own).
template <class T> std::recursive_mutex& classLock() {
    static std::recursive_mutex m;
    return m;
}

// Simple class name of T for dumps and "[SINGLETON]" names (namespaces stripped).
std::string simpleClassName(const std::type_info& t);
std::string simpleClassName(const char* mangledName);
// Full class name with its namespaces joined by dots ("Quendle.Tools.OnTouch").
std::string fullClassName(const std::type_info& t);

class ManagedEnvironment {
public:
    static constexpr const char* ROOT_NAME = "Root Environment";

    static ManagedEnvironment& Instance();
    static const std::string& CurrentEnvironment() { return Instance()._currentEnv; }

    // The live object registered for the class in the current (or named) environment, or nullptr.
    IEnvironmentObject* get(const std::type_index& cls) const;
    IEnvironmentObject* get(const std::type_index& cls, const std::string& envName) const;
    // Registers in the current environment; a different object already there gets OnClose() first.
    // A plain object (engineObject() == nullptr) is owned by the environment from then on.
    void set(const std::type_index& cls, IEnvironmentObject* value,
             std::shared_ptr<IEnvironmentObject> owned = {});
    template <class T> T* get() const { return dynamic_cast<T*>(get(std::type_index(typeid(T)))); }
    // Changes whenever a registration, the current environment or the registry itself changes, so that
    // a look-up remembered at one value stays right while it holds (as long as its object lives).
    static std::uint64_t generation() { return _generation.load(std::memory_order_acquire); }

    std::string CreateNewEnvironment(const std::string& name);
    bool SwitchEnvironment(const std::string& name);
    bool CloseEnvironment(const std::string& name, const std::string& toEnv);
    // Switches to envDestination when the current environment's transition announces PreLoading, then
    // runs loadFunction (which starts that transition).
    void EnvironmentTransition(const std::string& envDestination, const std::function<void()>& loadFunction);
    std::string ToString() const;
    // How many entries, over all environments, hold the object.
    int holders(const IEnvironmentObject* object) const;

    // Drops the whole registry (tests start from a fresh process state).
    static void ResetForTests();

private:
    struct Entry {
        std::type_index cls;
        IEnvironmentObject* object = nullptr;
        tobbin::Ref<tobbin::Object> engineRef; // liveness of engine objects
        std::shared_ptr<IEnvironmentObject> owned;
        bool live() const;
    };
    struct Table {
        std::vector<Entry> entries; // registration order
        std::unordered_map<std::type_index, std::size_t> index;
    };
    ManagedEnvironment();
    Table* table(const std::string& name);
    const Table* table(const std::string& name) const;
    bool hasTable(const Table* t) const;
    void EventOnTransition(TransitionState state);
    ITransitionAnnouncer* transitionOf(const std::string& envName);

    std::vector<std::pair<std::string, std::unique_ptr<Table>>> _environments; // creation order
    std::string _currentEnv = ROOT_NAME;
    Table* _current = nullptr;
    std::string _transitionEnv;
    int _transitionHandler = 0;
    static void changed() { _generation.fetch_add(1, std::memory_order_acq_rel); }
    static inline std::atomic<std::uint64_t> _generation{1};
};

} // namespace Quendle::Tools
