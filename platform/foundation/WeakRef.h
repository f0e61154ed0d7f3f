#pragma once

#include <memory>
#include <type_traits>

namespace platform {

// A base for objects that others may reference weakly from inside the object's own constructor,
// where weak_from_this() is still empty: lifeToken() expires when the object is destroyed, and
// owner() holds it strongly once something owns it through a shared_ptr. Screens and views are
// LifeTracked (through ui::Responder). Main thread.
class LifeTracked {
public:
    LifeTracked() : life_(std::make_shared<char>(0)) {}
    virtual ~LifeTracked() = default;
    LifeTracked(const LifeTracked&) = delete;
    LifeTracked& operator=(const LifeTracked&) = delete;

    // Expires when this object is destroyed.
    std::weak_ptr<void> lifeToken() const { return life_; }
    // A strong hold on the object, or nullptr while no shared_ptr owns it.
    virtual std::shared_ptr<void> owner() { return nullptr; }

private:
    std::shared_ptr<char> life_;
};

// The one way a delegate, data source or listener is held: weakly, as the platform holds them.
// Made from a shared_ptr, a weak_ptr, or a raw pointer: a raw pointer to a LifeTracked object
// (screens, views) is guarded by its life token, so even a view that names itself delegate inside
// its own constructor is safe; a raw pointer to anything else is guarded by its weak_from_this()
// when it has one, else it is a plain non-owning pointer the owner must clear.
// Use: `if (auto d = delegate_.lock()) d->...;` — an empty or expired reference locks to nullptr.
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
        if (auto* tracked = dynamic_cast<LifeTracked*>(p)) {
            tracked_ = tracked;
            token_ = tracked->lifeToken();
            guarded_ = true;
        } else if constexpr (requires(T* t) { t->weak_from_this(); }) {
            auto w = p->weak_from_this();
            if (!w.expired()) {
                weak_ = std::shared_ptr<T>(w.lock(), p);
                guarded_ = true;
            }
        }
    }

    // A raw pointer to a derived class (a delegate's `this`): the object's own class decides how
    // it is guarded, so that an owner with weak_from_this() stays guarded when seen through a
    // protocol that has none.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    WeakRef(U* p) : WeakRef(WeakRef<U>(p)) {}

    // The same reference seen as a base class.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    WeakRef(const WeakRef<U>& o) {
        raw_ = o.raw_;
        tracked_ = o.tracked_;
        token_ = o.token_;
        weak_ = std::weak_ptr<T>(std::shared_ptr<T>(o.weak_.lock()));
        if (o.guarded_ && !o.tracked_ && weak_.expired()) raw_ = nullptr;
        guarded_ = o.guarded_;
    }

    // The object while it lives, else nullptr.
    T* get() const {
        if (!raw_) return nullptr;
        if (tracked_) return token_.expired() ? nullptr : raw_;
        if (guarded_) return weak_.expired() ? nullptr : raw_;
        return raw_;
    }
    // A strong hold for the length of a call (non-owning when the object is not shared-owned).
    std::shared_ptr<T> lock() const {
        T* p = get();
        if (!p) return nullptr;
        if (tracked_) return std::shared_ptr<T>(tracked_->owner(), p);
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
    LifeTracked* tracked_ = nullptr;
    std::weak_ptr<void> token_;
    std::weak_ptr<T> weak_;
    bool guarded_ = false;
};

}  // namespace platform
