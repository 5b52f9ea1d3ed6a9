#pragma once
// The state of every loaded scene as JSON (the --dump of headless runs).

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace tobbin {

class Engine;
class GameObject;

nlohmann::json dumpObject(const GameObject& g);
nlohmann::json dumpEngine(Engine& e);

// Process-wide records (state that lives outside every scene) appear in the dump's "records" section, by
// name, in name order. A record registers once, usually next to its definition:
//     [[maybe_unused]] static const bool registered = tobbin::registerDumpRecord("Name", [] { return ...; });
// Registering a name again replaces its writer. Returns true.
bool registerDumpRecord(std::string name, std::function<nlohmann::json()> write);

} // namespace tobbin
