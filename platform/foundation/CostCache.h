#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace platform {

// A memory cache of values by key, each with a cost (its bytes), that forgets the least recently
// used ones while their total is over a limit; the newest always stays, however costly.
template <class Value>
class CostCache {
public:
    // The value kept under the key, made the most recent; null when none is kept.
    Value* find(const std::string& key) {
        auto it = entries_.find(key);
        if (it == entries_.end()) return nullptr;
        recent_.splice(recent_.begin(), recent_, it->second.recent);
        return &it->second.value;
    }

    void put(const std::string& key, Value value, std::size_t cost, std::size_t limit) {
        erase(key);
        recent_.push_front(key);
        entries_.emplace(key, Entry{std::move(value), cost, recent_.begin()});
        total_ += cost;
        while (total_ > limit && recent_.size() > 1) erase(recent_.back());
    }

    void erase(const std::string& key) {
        auto it = entries_.find(key);
        if (it == entries_.end()) return;
        total_ -= it->second.cost;
        recent_.erase(it->second.recent);
        entries_.erase(it);
    }

    void clear() {
        entries_.clear();
        recent_.clear();
        total_ = 0;
    }

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Value value;
        std::size_t cost = 0;
        std::list<std::string>::iterator recent;
    };
    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> recent_;  // most recent first
    std::size_t total_ = 0;
};

}  // namespace platform
