#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace platform::im {

// The delegates of a manager: held weakly, each at most once, told in the order they were
// added. A delegate that has gone is skipped and dropped. Main thread only.
template <typename Delegate>
class ImDelegateList {
public:
    void add(std::weak_ptr<Delegate> delegate) {
        auto strong = delegate.lock();
        if (!strong) return;
        prune();
        for (auto& e : entries_)
            if (e.raw == strong.get()) return;
        entries_.push_back({strong.get(), std::move(delegate)});
    }

    // By address, so that a delegate can remove itself from its destructor.
    void remove(const Delegate* delegate) {
        std::erase_if(entries_, [&](const Entry& e) { return e.raw == delegate; });
    }

    // Calls `f` with each live delegate. One removed inside `f` is not called any more; one
    // added inside `f` is first called next time.
    template <typename F>
    void forEach(F&& f) {
        std::vector<std::shared_ptr<Delegate>> live;
        live.reserve(entries_.size());
        for (auto& e : entries_)
            if (auto d = e.weak.lock()) live.push_back(std::move(d));
        for (auto& d : live) {
            bool stillThere = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.raw == d.get(); });
            if (stillThere) f(*d);
        }
    }

    std::size_t size() const {
        return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.weak.expired(); });
    }
    bool empty() const { return size() == 0; }

private:
    struct Entry {
        const Delegate* raw;
        std::weak_ptr<Delegate> weak;
    };
    void prune() {
        std::erase_if(entries_, [](const Entry& e) { return e.weak.expired(); });
    }
    std::vector<Entry> entries_;
};

}  // namespace platform::im
