/*
 * Keeps a locked list of observers and calls the matching ones, in the order they were added, on
 * the thread that posts. The lock is held only while the list is read or changed, never while a
 * handler runs, so handlers may add, remove or post themselves. Removal goes by id, through the
 * token that addObserver returns.
 */
#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/ProcessState.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: observer tokens held by other statics may outlive any exit order. A
    // reset forgets observers whose owners outlived their run.
    static NotificationCenter& center = ProcessState::keep("foundation.notifications", new NotificationCenter,
                                                           [](NotificationCenter& c) { c.removeAll(); });
    return center;
}

ObserverToken NotificationCenter::addObserver(const std::string& name, Handler handler, const void* object) {
    std::uint64_t id;
    {
        std::lock_guard l(m_);
        id = nextId_++;
        entries_.push_back(Entry{id, name, object, std::make_shared<Handler>(std::move(handler))});
    }
    // The token holds a plain pointer to this centre, so the centre must outlive it.
    return ObserverToken([this, id] { remove(id); });
}

void NotificationCenter::remove(std::uint64_t id) {
    std::shared_ptr<Handler> dropped;   // destroyed after the lock: its captures may post or remove
    std::lock_guard l(m_);
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    if (it == entries_.end()) return;
    dropped = std::move(it->handler);
    entries_.erase(it);
}

void NotificationCenter::post(const Notification& n) {
    struct Target {
        std::uint64_t id;
        std::shared_ptr<Handler> handler;
    };
    // Works on a copy of the matches, since handlers may change entries_. The shared pointer keeps
    // a handler alive even if it removes itself while running.
    std::vector<Target> targets;
    {
        std::lock_guard l(m_);
        for (const auto& e : entries_) {
            if (e.name != n.name) continue;
            // A null object in the entry matches any sender; otherwise the pointers must be equal.
            if (e.object && e.object != n.object.get()) continue;
            targets.push_back(Target{e.id, e.handler});
        }
    }
    for (const auto& t : targets) {
        {
            // Removed by an earlier observer of this same post: skip it.
            std::lock_guard l(m_);
            bool live = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == t.id; });
            if (!live) continue;
        }
        if (*t.handler) (*t.handler)(n);
    }
}

void NotificationCenter::post(const std::string& name, std::shared_ptr<void> object, nlohmann::json userInfo) {
    post(Notification{name, std::move(object), {}, std::move(userInfo)});
}

void NotificationCenter::postValue(const std::string& name, std::any value, nlohmann::json userInfo) {
    post(Notification{name, nullptr, std::move(value), std::move(userInfo)});
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    std::lock_guard l(m_);
    return std::size_t(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; }));
}

void NotificationCenter::removeAll() {
    std::vector<Entry> dropped;
    // Locked after `dropped` is declared, so the handlers are destroyed once the lock is released.
    // nextId_ runs on, so a token from before finds no entry and cannot remove a newer observer.
    std::lock_guard l(m_);
    dropped.swap(entries_);
}

}  // namespace platform
