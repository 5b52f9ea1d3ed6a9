#pragma once
// A list of listeners called in the order added; listeners may be added or removed while it runs.

#include <functional>
#include <memory>
#include <vector>

namespace tobbin {

template <class... A> class Signal {
public:
    using Fn = std::function<void(A...)>;
    // Returns an id for remove().
    int add(Fn fn) {
        auto list = std::make_shared<std::vector<Entry>>(*listeners_);
        list->push_back({nextId_, std::move(fn)});
        listeners_ = std::move(list);
        return nextId_++;
    }
    void remove(int id) {
        auto list = std::make_shared<std::vector<Entry>>(*listeners_);
        std::erase_if(*list, [id](const Entry& e) { return e.id == id; });
        listeners_ = std::move(list);
    }
    void clear() { listeners_ = std::make_shared<std::vector<Entry>>(); }
    std::size_t size() const { return listeners_->size(); }
    bool empty() const { return listeners_->empty(); }
    // Calls a snapshot of the listeners.
    void operator()(A... args) const {
        auto snapshot = listeners_;
        for (auto& e : *snapshot)
            e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Fn fn;
    };
    std::shared_ptr<std::vector<Entry>> listeners_ = std::make_shared<std::vector<Entry>>();
    int nextId_ = 1;
};

} // namespace tobbin
