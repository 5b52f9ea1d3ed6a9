#pragma once
// A list of listeners called in the order added; listeners may be added or removed while it runs.
//
// A listener may be bound to an owning object (a component or game object): once the owner is destroyed the
// listener is dropped and never called again, so a callback that captures its owner cannot outlive it.

#include "engine/core/object.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace tobbin {

template <class... A> class Signal {
public:
    using Fn = std::function<void(A...)>;
    // Returns an id for remove().
    int add(Fn fn) { return insert(Ref<Object>(), std::move(fn)); }
    // Bound to an owner: dropped once the owner is destroyed.
    int add(Object& owner, Fn fn) { return insert(Ref<Object>(&owner), std::move(fn)); }
    void remove(int id) {
        auto list = std::make_shared<std::vector<Entry>>(*listeners_);
        std::erase_if(*list, [id](const Entry& e) { return e.id == id; });
        listeners_ = std::move(list);
    }
    // Removes every listener bound to the owner.
    void removeOwner(const Object& owner) {
        auto list = std::make_shared<std::vector<Entry>>(*listeners_);
        std::erase_if(*list, [&](const Entry& e) { return e.owner.get() == &owner; });
        listeners_ = std::move(list);
    }
    void clear() { listeners_ = std::make_shared<std::vector<Entry>>(); }
    // Listeners that can still be called (those of destroyed owners do not count).
    std::size_t size() const {
        std::size_t n = 0;
        for (auto& e : *listeners_)
            n += e.live() ? 1 : 0;
        return n;
    }
    bool empty() const { return size() == 0; }
    // Calls a snapshot of the listeners; a listener whose owner is gone (also one destroyed by an earlier
    // listener of the same call) is skipped and dropped.
    void operator()(A... args) const {
        auto snapshot = listeners_;
        bool dead = false;
        for (auto& e : *snapshot) {
            if (!e.live()) {
                dead = true;
                continue;
            }
            e.fn(args...);
        }
        if (dead) {
            auto list = std::make_shared<std::vector<Entry>>(*listeners_);
            std::erase_if(*list, [](const Entry& e) { return !e.live(); });
            listeners_ = std::move(list);
        }
    }

private:
    struct Entry {
        int id;
        Fn fn;
        Ref<Object> owner; // unassigned for a listener without an owner
        bool live() const { return !owner.assigned() || owner.get() != nullptr; }
    };
    int insert(Ref<Object> owner, Fn fn) {
        auto list = std::make_shared<std::vector<Entry>>(*listeners_);
        std::erase_if(*list, [](const Entry& e) { return !e.live(); });
        list->push_back({nextId_, std::move(fn), owner});
        listeners_ = std::move(list);
        return nextId_++;
    }
    mutable std::shared_ptr<std::vector<Entry>> listeners_ = std::make_shared<std::vector<Entry>>();
    int nextId_ = 1;
};

} // namespace tobbin
