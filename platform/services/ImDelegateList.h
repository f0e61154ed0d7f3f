#pragma once

#include "platform/foundation/WeakRef.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace platform::im {

// The delegates of a manager: held weakly, each at most once, told in the order they were
// added. A delegate that has gone is skipped and dropped. Main thread only.
template <typename Delegate>
class ImDelegateList {
public:
    void add(WeakRef<Delegate> delegate) {
        const Delegate* raw = delegate.get();
        if (!raw) return;
        prune();
        for (auto& e : entries_)
            if (e.is(raw)) return;
        entries_.push_back(std::move(delegate));
    }

    // By address, so that a delegate can remove itself from its destructor.
    void remove(const Delegate* delegate) {
        std::erase_if(entries_, [&](const WeakRef<Delegate>& e) { return e.is(delegate); });
    }

    // Calls `f` with each live delegate. One removed inside `f` is not called any more; one
    // added inside `f` is first called next time.
    template <typename F>
    void forEach(F&& f) {
        std::vector<std::shared_ptr<Delegate>> live;
        live.reserve(entries_.size());
        for (auto& e : entries_)
            if (auto d = e.lock()) live.push_back(std::move(d));
        for (auto& d : live) {
            bool stillThere = std::any_of(entries_.begin(), entries_.end(),
                                          [&](const WeakRef<Delegate>& e) { return e.is(d.get()); });
            if (stillThere) f(*d);
        }
    }

    std::size_t size() const {
        return std::count_if(entries_.begin(), entries_.end(), [](const WeakRef<Delegate>& e) { return bool(e); });
    }
    bool empty() const { return size() == 0; }

private:
    void prune() {
        std::erase_if(entries_, [](const WeakRef<Delegate>& e) { return !e; });
    }
    std::vector<WeakRef<Delegate>> entries_;
};

}  // namespace platform::im
