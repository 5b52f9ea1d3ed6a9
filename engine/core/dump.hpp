#pragma once
// The state of every loaded scene as JSON (the --dump of headless runs).

#include <nlohmann/json.hpp>

namespace tobbin {

class Engine;
class GameObject;

nlohmann::json dumpObject(const GameObject& g);
nlohmann::json dumpEngine(Engine& e);

} // namespace tobbin
