#pragma once

#include "platform/ui/Responder.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace platform::ui {

// One target-action pair, as controls, gesture recognisers and bar button items keep them:
// the target is held weakly and the pair has an identity (target and method), so adding the
// same pair twice can be refused. `Sender` is the sender's base class. Main thread.
template <class Sender>
struct TargetAction {
    const void* target = nullptr;        // identity; null for a plain callback
    std::string method;                  // identity of the member function
    std::weak_ptr<void> alive;           // expires with the target
    bool guarded = false;
    std::function<std::shared_ptr<void>()> retain;   // a hold on the target during the call
    std::function<void(Sender&)> call;

    bool sameAs(const TargetAction& o) const { return target && target == o.target && method == o.method; }
    // Calls unless the target has gone.
    void invoke(Sender& sender) const {
        if (guarded && alive.expired()) return;
        auto hold = retain ? retain() : nullptr;
        if (call) call(sender);
    }
};

namespace detail {

template <class T>
void guardTarget(T* target, std::weak_ptr<void>& alive, bool& guarded, std::function<std::shared_ptr<void>()>& retain) {
    if constexpr (std::is_base_of_v<Responder, T>) {
        Responder* r = target;
        alive = r->lifeToken();
        guarded = true;
        retain = [r, token = r->lifeToken()]() -> std::shared_ptr<void> {
            if (token.expired()) return nullptr;
            return r->weak_from_this().lock();
        };
    } else if constexpr (requires(T* t) { t->weak_from_this(); }) {
        auto w = target->weak_from_this();
        alive = w;
        guarded = !w.expired();
        retain = [w]() -> std::shared_ptr<void> { return w.lock(); };
    }
}

template <class M>
std::string methodKey(M method) {
    std::string key(sizeof(M), '\0');
    std::memcpy(key.data(), &method, sizeof(M));
    return key + typeid(M).name();
}

}  // namespace detail

template <class Sender, class T>
TargetAction<Sender> bindAction(T* target, void (T::*method)()) {
    TargetAction<Sender> ta;
    ta.target = target;
    ta.method = detail::methodKey(method);
    detail::guardTarget(target, ta.alive, ta.guarded, ta.retain);
    ta.call = [target, method](Sender&) { (target->*method)(); };
    return ta;
}

template <class Sender, class T, class S>
TargetAction<Sender> bindAction(T* target, void (T::*method)(S&)) {
    static_assert(std::is_base_of_v<Sender, S> || std::is_base_of_v<S, Sender>, "action argument must be the sender");
    TargetAction<Sender> ta;
    ta.target = target;
    ta.method = detail::methodKey(method);
    detail::guardTarget(target, ta.alive, ta.guarded, ta.retain);
    ta.call = [target, method](Sender& s) {
        if (auto* typed = dynamic_cast<S*>(&s)) (target->*method)(*typed);
    };
    return ta;
}

template <class Sender>
TargetAction<Sender> bindCallback(std::function<void(Sender&)> callback) {
    TargetAction<Sender> ta;
    ta.call = std::move(callback);
    return ta;
}

}  // namespace platform::ui
