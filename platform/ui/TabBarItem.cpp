/*
 * Keeps a tab item's observers by id and calls them with the changed key; the token handed out
 * erases its entry, unless the item is already gone.
 */
#include "platform/ui/TabBarItem.h"

#include <vector>

namespace platform::ui {

ObserverToken TabBarItem::observe(std::function<void(const std::string&)> observer) {
    std::uint64_t id = nextObserver_++;
    observers_[id] = std::make_shared<std::function<void(const std::string&)>>(std::move(observer));
    std::weak_ptr<bool> alive = alive_;
    return ObserverToken([this, id, alive] {
        if (!alive.expired()) observers_.erase(id);
    });
}

void TabBarItem::changed(const std::string& key) {
    // Copied first, so that an observer may add or remove observers while it runs.
    std::vector<std::shared_ptr<std::function<void(const std::string&)>>> list;
    for (auto& [id, f] : observers_) list.push_back(f);
    for (auto& f : list) (*f)(key);
}

}  // namespace platform::ui
