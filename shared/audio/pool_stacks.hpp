#pragma once
// Idle pooled things by template name (last returned, first lent), with the number of copies ever made of
// each template, for the pools of sounds and effects.

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Quendle::Tools {

template <class Item> struct PoolStacks {
    std::map<std::string, std::vector<Item>> stacks;
    std::map<std::string, std::size_t> made;

    std::vector<Item>& of(const std::string& name) { return stacks[name]; }
    std::size_t idle(const std::string& name) const {
        auto it = stacks.find(name);
        return it == stacks.end() ? 0 : it->second.size();
    }
    std::size_t copies(const std::string& name) const {
        auto it = made.find(name);
        return it == made.end() ? 0 : it->second;
    }
    // {name: {copies, idle}} for the dump.
    nlohmann::json sizes() const {
        nlohmann::json out = nlohmann::json::object();
        for (auto& [name, count] : made)
            out[name] = {{"copies", count}, {"idle", idle(name)}};
        return out;
    }
};

} // namespace Quendle::Tools
