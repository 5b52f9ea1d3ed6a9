/*
 * Keeps one table of services per named environment and answers look-ups by class from the current
 * table. Services arrive through set(), which closes the object it replaces, and leave when
 * CloseEnvironment() runs their OnClose() and erases the table. EnvironmentTransition() handles a
 * scene change: it waits for the PreLoading announcement, on which EventOnTransition() switches
 * tables and closes the old one. OnClose() handlers can call back into the registry, so iterators
 * are looked up again after them. A generation counter tells callers when a remembered answer may
 * be out of date.
 */
#include "shared/core/managed_environment.hpp"

#include "engine/core/log.hpp"

#include <algorithm>
#include <atomic>
#include <cxxabi.h>
#include <spdlog/fmt/fmt.h>

namespace Quendle::Tools {
namespace {
std::unique_ptr<ManagedEnvironment>& registrySlot() {
    static std::unique_ptr<ManagedEnvironment> r;
    return r;
}
std::recursive_mutex& registryLock() {
    static std::recursive_mutex m;
    return m;
}
} // namespace

namespace {
// The demangled name without template arguments.
std::string plainClassName(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && d ? d : mangled;
    std::free(d);
    // Cut before anyone searches for "::", since the arguments can hold colons too:
    // "A::Foo<B::Bar>" becomes "A::Foo", and simpleClassName() then gives "Foo" rather than
    // "Bar>".
    if (auto lt = name.find('<'); lt != std::string::npos)
        name = name.substr(0, lt);
    return name;
}
} // namespace

std::string simpleClassName(const std::type_info& t) {
    return simpleClassName(t.name());
}

std::string simpleClassName(const char* mangled) {
    std::string name = plainClassName(mangled);
    if (auto colon = name.rfind("::"); colon != std::string::npos)
        name = name.substr(colon + 2);
    return name;
}

std::string fullClassName(const std::type_info& t) {
    std::string name = plainClassName(t.name());
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "::") == 0) {
            out += '.';
            ++i;
        } else
            out += name[i];
    }
    return out;
}

bool ManagedEnvironment::Entry::live() const {
    if (!object)
        return false;
    // A plain object has no engineRef and counts as live while its entry stands; an engine
    // object's entry outlasts the object and then reads as dead.
    return !engineRef.assigned() || engineRef.get() != nullptr;
}

ManagedEnvironment::ManagedEnvironment() = default;

namespace {
std::atomic<ManagedEnvironment*> g_registry{nullptr};
}

ManagedEnvironment& ManagedEnvironment::Instance() {
    if (ManagedEnvironment* r = g_registry.load(std::memory_order_acquire))
        return *r;
    std::lock_guard lock(registryLock()); // only the creation is locked
    auto& slot = registrySlot();
    if (!slot) {
        slot.reset(new ManagedEnvironment());
        slot->CreateNewEnvironment(ROOT_NAME);
        slot->SwitchEnvironment(ROOT_NAME);
        // Stored last, once the root environment exists and is current, so a thread on the
        // unlocked path does not meet a registry without a table.
        g_registry.store(slot.get(), std::memory_order_release);
    }
    return *slot;
}

void ManagedEnvironment::ResetForTests() {
    std::lock_guard lock(registryLock());
    // The fast path of Instance() must stop handing out the pointer before the registry is
    // destroyed.
    g_registry.store(nullptr, std::memory_order_release);
    registrySlot().reset();
    changed();
}

ManagedEnvironment::Table* ManagedEnvironment::table(const std::string& name) {
    for (auto& [n, t] : _environments)
        if (n == name)
            return t.get();
    return nullptr;
}
const ManagedEnvironment::Table* ManagedEnvironment::table(const std::string& name) const {
    return const_cast<ManagedEnvironment*>(this)->table(name);
}

IEnvironmentObject* ManagedEnvironment::get(const std::type_index& cls) const {
    if (!_current)
        return nullptr;
    auto it = _current->index.find(cls);
    if (it == _current->index.end())
        return nullptr;
    // A dead entry keeps its place but reads as nullptr, which lets callers register a successor.
    const Entry& e = _current->entries[it->second];
    return e.live() ? e.object : nullptr;
}

IEnvironmentObject* ManagedEnvironment::get(const std::type_index& cls, const std::string& envName) const {
    const Table* t = table(envName);
    if (!t)
        return nullptr;
    auto it = t->index.find(cls);
    if (it == t->index.end())
        return nullptr;
    const Entry& e = t->entries[it->second];
    return e.live() ? e.object : nullptr;
}

void ManagedEnvironment::set(const std::type_index& cls, IEnvironmentObject* value,
                             std::shared_ptr<IEnvironmentObject> owned) {
    if (!_current)
        return;
    changed();
    Entry entry{cls, value, {}, std::move(owned)};
    if (value)
        if (tobbin::Object* o = value->engineObject())
            entry.engineRef = tobbin::Ref<tobbin::Object>(o);
    Table* t = _current;
    auto it = t->index.find(cls);
    if (it == t->index.end()) {
        // The position is read before the push, so a table's first entry gets 0. Entries are
        // overwritten but never erased, which keeps stored positions valid.
        t->index.emplace(cls, t->entries.size());
        t->entries.push_back(std::move(entry));
        return;
    }
    // The old object leaves first: its OnClose still finds it registered.
    if (const Entry& old = t->entries[it->second]; old.live() && old.object != value) {
        Entry leaving = old; // keeps a plain object alive through its OnClose
        leaving.object->OnClose();
        if (!hasTable(t))
            return; // its OnClose closed the environment
        // The handler may have registered other classes, which can rehash the index and invalidate
        // the earlier iterator.
        it = t->index.find(cls);
    }
    t->entries[it->second] = std::move(entry);
}

// Compares addresses without following t, because set() asks after an OnClose() that may have
// freed the table.
bool ManagedEnvironment::hasTable(const Table* t) const {
    return std::any_of(_environments.begin(), _environments.end(),
                       [t](auto& e) { return e.second.get() == t; });
}

// An object being closed still counts, since its entry is overwritten or erased only after
// OnClose(); ScriptableSingleton relies on this when it destroys its asset at a count of 1 or
// less.
int ManagedEnvironment::holders(const IEnvironmentObject* object) const {
    int n = 0;
    for (auto& [name, t] : _environments)
        n += static_cast<int>(std::count_if(t->entries.begin(), t->entries.end(),
                                            [&](const Entry& e) { return e.object == object; }));
    return n;
}

std::string ManagedEnvironment::CreateNewEnvironment(const std::string& name) {
    std::string candidate = name;
    // With "Menu" and "Menu_001" taken, a request for "Menu" yields "Menu_002", so callers must go
    // on with the returned name.
    for (int counter = 1; table(candidate); ++counter)
        candidate = fmt::format("{0}_{1:03d}", name, counter);
    _environments.emplace_back(candidate, std::make_unique<Table>());
    return candidate;
}

bool ManagedEnvironment::SwitchEnvironment(const std::string& name) {
    Table* t = table(name);
    if (!t)
        return false;
    tobbin::log::info("On Switch from : " + _currentEnv + " to " + name + "\n" + ToString());
    _currentEnv = name;
    _current = t;
    changed();
    return true;
}

bool ManagedEnvironment::CloseEnvironment(const std::string& name, const std::string& toEnv) {
    if (name == ROOT_NAME)
        return false;
    auto it =
        std::find_if(_environments.begin(), _environments.end(), [&](auto& e) { return e.first == name; });
    if (it == _environments.end())
        return false;
    // Looping over a copy stays valid when a handler registers, and its shared pointers keep plain
    // objects alive until this function returns, after the switch to toEnv.
    auto entries = it->second->entries; // OnClose handlers may register again
    for (Entry& e : entries)
        if (e.live())
            e.object->OnClose();
    // Handlers may have created or closed environments, which moves the vector's elements, so the
    // earlier iterator cannot be reused.
    it = std::find_if(_environments.begin(), _environments.end(), [&](auto& e) { return e.first == name; });
    bool wasCurrent = _currentEnv == name;
    if (wasCurrent)
        _current = nullptr;
    if (it != _environments.end())
        _environments.erase(it);
    changed();
    if (wasCurrent)
        SwitchEnvironment(toEnv);
    tobbin::log::info("On Close : " + name + "\n" + ToString());
    return true;
}

ITransitionAnnouncer* ManagedEnvironment::transitionOf(const std::string& envName) {
    Table* t = table(envName);
    if (!t)
        return nullptr;
    for (Entry& e : t->entries)
        if (e.live())
            if (auto* a = dynamic_cast<ITransitionAnnouncer*>(e.object))
                return a;
    return nullptr;
}

void ManagedEnvironment::EnvironmentTransition(const std::string& envDestination,
                                               const std::function<void()>& loadFunction) {
    _transitionEnv = envDestination;
    // Subscribed before loadFunction() runs, so an announcement made during that call is not
    // missed. Without a service the load still happens, but nothing switches the environment.
    if (ITransitionAnnouncer* t = transitionOf(_currentEnv))
        _transitionHandler = t->addTransitionHandler([this](TransitionState s) { EventOnTransition(s); });
    else
        tobbin::log::warn("EnvironmentTransition: no transition service in " + _currentEnv);
    if (loadFunction)
        loadFunction();
}

void ManagedEnvironment::EventOnTransition(TransitionState state) {
    if (state != TransitionState::PreLoading)
        return;
    std::string old = _currentEnv;
    if (!SwitchEnvironment(_transitionEnv))
        SwitchEnvironment(CreateNewEnvironment(_transitionEnv));
    _transitionEnv = old;
    // The announcer lives in the old environment, so the handler is removed before that
    // environment closes. If the old one is the root, CloseEnvironment() refuses and it stays.
    if (ITransitionAnnouncer* t = transitionOf(old))
        t->removeTransitionHandler(_transitionHandler);
    CloseEnvironment(old, ROOT_NAME);
}

std::string ManagedEnvironment::ToString() const {
    std::string out = "Active Environment : " + _currentEnv + "\n\n";
    for (auto& [name, t] : _environments) {
        out += "Environment : " + name + ",";
        for (const Entry& e : t->entries)
            out += fmt::format("\n\t- {0} = {1}", simpleClassName(e.cls.name()),
                               e.live() ? e.object->describe() : std::string("null"));
        out += "\n\n";
    }
    return out;
}

} // namespace Quendle::Tools
