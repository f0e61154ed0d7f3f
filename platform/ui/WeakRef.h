#pragma once

#include "platform/ui/Responder.h"

#include <memory>
#include <type_traits>

namespace platform::ui {

// A weak reference to a delegate or data source (held weakly, as the platform holds them).
// Made from a shared_ptr, a weak_ptr, or a raw pointer: a raw pointer to a Responder (screens,
// views) is guarded by its life token, so even a view that names itself delegate inside its
// own constructor is safe; a raw pointer to anything else is guarded by its weak_from_this()
// when it has one, else it is a plain non-owning pointer the owner must clear.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(const std::shared_ptr<T>& p) : raw_(p.get()), weak_(p), guarded_(bool(p)) {}
    WeakRef(const std::weak_ptr<T>& p) : WeakRef(p.lock()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    WeakRef(const std::shared_ptr<U>& p) : WeakRef(std::shared_ptr<T>(p)) {}
    WeakRef(T* p) : raw_(p) {
        if (!p) return;
        if (auto* r = dynamic_cast<Responder*>(p)) {
            responder_ = r;
            token_ = r->lifeToken();
            guarded_ = true;
        } else if constexpr (requires(T* t) { t->weak_from_this(); }) {
            auto w = p->weak_from_this();
            if (!w.expired()) {
                weak_ = std::shared_ptr<T>(w.lock(), p);
                guarded_ = true;
            }
        }
    }

    // The same reference seen as a base class.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    WeakRef(const WeakRef<U>& o) {
        raw_ = o.raw_;
        responder_ = o.responder_;
        token_ = o.token_;
        weak_ = std::weak_ptr<T>(std::shared_ptr<T>(o.weak_.lock()));
        if (o.guarded_ && !o.responder_ && weak_.expired()) raw_ = nullptr;
        guarded_ = o.guarded_;
    }

    // The object while it lives, else nullptr.
    T* get() const {
        if (!raw_) return nullptr;
        if (responder_) return token_.expired() ? nullptr : raw_;
        if (guarded_) return weak_.expired() ? nullptr : raw_;
        return raw_;
    }
    // A strong hold for the length of a call (non-owning when the object is not shared-owned).
    std::shared_ptr<T> lock() const {
        T* p = get();
        if (!p) return nullptr;
        if (responder_) {
            if (auto owner = responder_->weak_from_this().lock()) return std::shared_ptr<T>(owner, p);
            return std::shared_ptr<T>(std::shared_ptr<T>{}, p);
        }
        if (guarded_) return weak_.lock();
        return std::shared_ptr<T>(std::shared_ptr<T>{}, p);
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    bool is(const void* p) const { return get() == p; }

private:
    template <class U>
    friend class WeakRef;
    T* raw_ = nullptr;
    Responder* responder_ = nullptr;
    std::weak_ptr<void> token_;
    std::weak_ptr<T> weak_;
    bool guarded_ = false;
};

}  // namespace platform::ui
