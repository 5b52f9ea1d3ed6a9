/*
 * Builds a JSON picture of the running engine by walking the roots of the loaded scenes, then of
 * the persistent scene, and turning each visited object into one record with its components.
 * Component data comes from the registered fields and from dumpState, while state outside the
 * scenes comes from the systems and from a process-wide map of writers. Sections that nobody wrote
 * to are left out, so a reader of the dump must not count on them.
 */
#include "engine/core/dump.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"

#include <map>

namespace tobbin {
namespace {
// Being local to the function, the map is built on first use, so registrations from static
// initialisers work in whatever order the source files are initialised.
std::map<std::string, std::function<nlohmann::json()>>& dumpRecords() {
    static std::map<std::string, std::function<nlohmann::json()>> records;
    return records;
}
} // namespace

bool registerDumpRecord(std::string name, std::function<nlohmann::json()> write) {
    dumpRecords()[std::move(name)] = std::move(write);
    return true;
}

nlohmann::json dumpObject(const GameObject& g) {
    const Transform& t = g.transform();
    glm::vec3 p = t.position();
    nlohmann::json o = {{"path", g.path()},
                        {"activeSelf", g.activeSelf()},
                        {"activeInHierarchy", g.activeInHierarchy()},
                        {"tag", g.tag()},
                        {"layer", g.layer()},
                        {"position", {p.x, p.y, p.z}},
                        {"rotation", t.eulerAngles().z},
                        {"scale", {t.lossyScale().x, t.lossyScale().y, t.lossyScale().z}}};
    auto comps = nlohmann::json::array();
    for (auto& c : g.components()) {
        nlohmann::json cj = {{"type", c->type().name}, {"enabled", c->enabled()}};
        cj["fields"] = c->type().saveFields(*c);
        // Starts as an empty object, so a component whose dumpState writes nothing gets no state
        // key.
        nlohmann::json extra = nlohmann::json::object();
        c->dumpState(extra);
        if (!extra.empty())
            cj["state"] = extra;
        comps.push_back(std::move(cj));
    }
    o["components"] = std::move(comps);
    return o;
}

nlohmann::json dumpEngine(Engine& e) {
    nlohmann::json out;
    const Time& time = e.time();
    out["frame"] = time.frameCount;
    out["time"] = time.time;
    out["seed"] = e.random().seed();
    if (e.clock().isSet())
        out["clock"] = e.clock().now().toString();
    auto scenes = nlohmann::json::array();
    auto dumpScene = [&](Scene& s) {
        nlohmann::json sj = {{"name", s.name()}, {"path", s.path()}, {"buildIndex", s.buildIndex()}};
        auto objects = nlohmann::json::array();
        for (GameObject* r : s.roots())
            r->visit(true, [&](const GameObject& g) {
                objects.push_back(dumpObject(g));
                return true;
            });
        sj["objects"] = std::move(objects);
        scenes.push_back(std::move(sj));
    };
    for (Scene* s : e.scenes().loadedScenes())
        dumpScene(*s);
    dumpScene(*e.scenes().persistentScene());
    out["scenes"] = std::move(scenes);
    out["activeScene"] = e.scenes().activeScene()->name();
    // The systems write into this one object in turn, so their keys must differ.
    nlohmann::json systems = nlohmann::json::object();
    for (auto& s : e.systems())
        s->dump(systems);
    if (!systems.empty())
        out["systems"] = std::move(systems);
    nlohmann::json records = nlohmann::json::object();
    // Writers run here, not at registration, so records show the state at dump time.
    for (auto& [name, write] : dumpRecords())
        records[name] = write();
    if (!records.empty())
        out["records"] = std::move(records);
    return out;
}

} // namespace tobbin
