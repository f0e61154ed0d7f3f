#pragma once

#include "platform/foundation/Result.h"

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

// The one way a delegate, data source or listener is held: weakly, and whoever hands an object
// over writes `setDelegate(this)` (or passes a shared_ptr or weak_ptr it has). Made from a raw
// pointer, the reference follows the object's own life: a LifeTracked object (screens, views)
// through its life token, so even a view that names itself delegate inside its own constructor
// is safe; any other object through its weak_from_this(), so it must already be owned by a
// shared_ptr. A raw pointer to an object that is neither is refused with a fatal check: nothing
// could tell when it has gone.
// An object that was owned by a shared_ptr when the reference was made counts as gone once its
// last owner lets go, as a weak_ptr would, so it hears nothing from inside its own destructor.
// Use: `if (auto d = delegate_.lock()) d->...;`. An empty reference (default, nullptr, an
// expired weak_ptr) and one whose object has gone both lock to nullptr, so that check is the
// whole of "nobody to tell". lock() holds a shared-owned object for the length of the call; a
// LifeTracked object not yet owned (still in its constructor) is lent without a hold.
// Main thread.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(const std::shared_ptr<T>& p) : raw_(p.get()), weak_(p), owned_(bool(p)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    WeakRef(const std::shared_ptr<U>& p) : WeakRef(std::shared_ptr<T>(p)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    WeakRef(const std::weak_ptr<U>& p) : WeakRef(std::shared_ptr<T>(p.lock())) {}
    // `U` is the type the caller knows (usually its own class), so its weak_from_this() is found
    // even where T, the delegate protocol, has none.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    WeakRef(U* p) {
        if (!p) return;
        raw_ = p;
        LifeTracked* tracked = nullptr;
        if constexpr (std::is_convertible_v<U*, LifeTracked*>) tracked = p;
        else tracked = dynamic_cast<LifeTracked*>(raw_);
        if (tracked) {
            tracked_ = tracked;
            token_ = tracked->lifeToken();
            keepOwner(tracked->owner());
            return;
        }
        if constexpr (requires(U* u) { u->weak_from_this(); }) keepOwner(p->weak_from_this().lock());
        // Neither LifeTracked nor owned by a shared_ptr: pass a shared_ptr, or make the class
        // LifeTracked.
        TSR_CHECK(owned_ && "a weak reference needs an object whose life is tracked");
    }

    // The same reference seen as a base class.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    WeakRef(const WeakRef<U>& o) {
        U* p = o.get();   // converting a pointer to a gone object could read its vtable
        if (!p) return;
        raw_ = p;
        tracked_ = o.tracked_;
        token_ = o.token_;
        if (o.owned_) keepOwner(o.weak_.lock());
    }

    // The object while it lives, else nullptr.
    T* get() const {
        if (!raw_) return nullptr;
        if (tracked_ && token_.expired()) return nullptr;
        if (owned_ && weak_.expired()) return nullptr;
        return raw_;
    }
    // A strong hold for the length of a call, or nullptr.
    std::shared_ptr<T> lock() const {
        T* p = get();
        if (!p) return nullptr;
        if (owned_) return weak_.lock();
        return std::shared_ptr<T>(tracked_->owner(), p);
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    // Whether this refers to `p`, a live object (false once it has gone).
    bool is(const T* p) const { return p && get() == p; }

private:
    template <class U>
    friend class WeakRef;
    void keepOwner(const std::shared_ptr<void>& owner) {
        if (!owner) return;
        weak_ = std::shared_ptr<T>(owner, raw_);
        owned_ = true;
    }

    T* raw_ = nullptr;
    LifeTracked* tracked_ = nullptr;   // the life token guards the object
    std::weak_ptr<void> token_;
    std::weak_ptr<T> weak_;            // the object's owners, when it had some
    bool owned_ = false;
};

}  // namespace platform
