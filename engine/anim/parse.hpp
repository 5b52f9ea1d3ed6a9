#pragma once
// Reading animation assets: faults are reported as "file: where: message" like scene files.

#include "engine/core/codecs.hpp"

namespace tobbin::anim {

class AssetContext final : public LoadContext {
public:
    AssetContext(std::string fileName, std::string at) {
        file = std::move(fileName);
        where = std::move(at);
    }
    Object* resolve(const nlohmann::json& j, const std::function<Object*(GameObject&)>&) override {
        warn("object references are not allowed here: " + j.dump());
        return nullptr;
    }
};

// j[key] when j is an object holding a value of T's kind; otherwise def, with a warning when the key holds
// something else.
template <class T> T value(const nlohmann::json& j, const char* key, T def, const LoadContext& ctx) {
    if (!j.is_object())
        return def;
    auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return def;
    bool ok;
    if constexpr (std::is_same_v<T, bool>)
        ok = it->is_boolean();
    else if constexpr (std::is_arithmetic_v<T>)
        ok = it->is_number();
    else
        ok = it->is_string();
    if (ok)
        return it->template get<T>();
    ctx.warn(std::string("'") + key + "' has the wrong kind of value: " + it->dump());
    return def;
}

} // namespace tobbin::anim
