/*
 * Checks a non-owning reference that turns empty when its object goes, whichever way the object
 * was handed over. It can follow an object through LifeTracked, or through the ownership of a
 * shared_ptr, and it refuses one that offers neither. The small classes below cover those
 * situations: both kinds of tracking, shared ownership alone, and none. lock() gives a temporary
 * hold on the object, while get() only looks.
 */
#include "platform/foundation/WeakRef.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using platform::LifeTracked;
using platform::WeakRef;

namespace {

class Listener {
public:
    virtual ~Listener() = default;
};

class Base {
public:
    virtual ~Base() = default;
};

// Shaped like a screen: LifeTracked, owned through a shared_ptr once made, and able to hand
// itself over from its own constructor.
class Screen final : public Base, public LifeTracked, public Listener, public std::enable_shared_from_this<Screen> {
public:
    explicit Screen(WeakRef<Listener>* handedOver = nullptr) {
        // No shared_ptr owns the object yet, so weak_from_this() is empty here and only the
        // LifeTracked base can tell the reference when the object goes.
        if (handedOver) *handedOver = this;
    }
    ~Screen() override {
        if (onDestroy) onDestroy();
    }
    // Empty until a shared_ptr owns the object, and empty again once the last one lets go, which
    // includes the time inside the destructor.
    std::shared_ptr<void> owner() override { return weak_from_this().lock(); }

    std::function<void()> onDestroy;
};

// Shaped like a data manager: owned through a shared_ptr, not LifeTracked.
class Manager final : public Listener, public std::enable_shared_from_this<Manager> {};

class Plain final : public Listener {};

struct HandOver {
    const char* name;
    // Returns the only owner next to the reference. A shared_ptr<void> still destroys the real
    // type, so one table can hold different classes.
    std::function<std::pair<std::shared_ptr<void>, WeakRef<Listener>>()> make;
};

TEST(WeakRef, EveryWayOfHandingAnObjectOverEndsWhenTheObjectGoes) {
    const HandOver cases[] = {
        {"this, from the constructor",
         [] {
             WeakRef<Listener> ref;
             auto s = std::make_shared<Screen>(&ref);
             return std::pair<std::shared_ptr<void>, WeakRef<Listener>>(s, ref);
         }},
        {"this, once owned",
         [] {
             auto s = std::make_shared<Screen>();
             return std::pair<std::shared_ptr<void>, WeakRef<Listener>>(s, WeakRef<Listener>(s.get()));
         }},
        {"this, of a shared-owned object",
         [] {
             auto m = std::make_shared<Manager>();
             return std::pair<std::shared_ptr<void>, WeakRef<Listener>>(m, WeakRef<Listener>(m.get()));
         }},
        {"shared_ptr",
         [] {
             auto p = std::make_shared<Plain>();
             return std::pair<std::shared_ptr<void>, WeakRef<Listener>>(p, WeakRef<Listener>(p));
         }},
        {"weak_ptr",
         [] {
             auto p = std::make_shared<Plain>();
             return std::pair<std::shared_ptr<void>, WeakRef<Listener>>(p, WeakRef<Listener>(std::weak_ptr<Plain>(p)));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [holder, ref] = c.make();
        ASSERT_TRUE(ref);
        EXPECT_NE(ref.lock(), nullptr);
        // The temporary hold ends with this statement, so the holder is the sole owner again
        // before it is reset.
        EXPECT_EQ(ref.lock().get(), ref.get());

        holder.reset();
        EXPECT_FALSE(ref);
        EXPECT_EQ(ref.get(), nullptr);
        EXPECT_EQ(ref.lock(), nullptr);
    }
}

TEST(WeakRef, EmptyReferencesLockToNullptr) {
    std::weak_ptr<Plain> expired;
    {
        auto gone = std::make_shared<Plain>();
        expired = gone;
    }
    // Covers each way to be empty from the start: default, null, an empty shared_ptr, an expired
    // weak_ptr and a typed null pointer.
    const WeakRef<Listener> refs[] = {WeakRef<Listener>(), nullptr, std::shared_ptr<Plain>(), expired,
                                      static_cast<Plain*>(nullptr)};
    for (const auto& ref : refs) {
        EXPECT_FALSE(ref);
        EXPECT_EQ(ref.lock(), nullptr);
        // An empty reference matches nothing, not even null, so comparing against a missing object
        // cannot succeed by accident.
        EXPECT_FALSE(ref.is(nullptr));
    }
}

TEST(WeakRef, LockHoldsAnOwnedObjectForTheLengthOfTheCall) {
    auto screen = std::make_shared<Screen>();
    WeakRef<Listener> ref(screen.get());
    auto held = ref.lock();
    // The use count drops from 2 to 1, so the object lives on until the hold is released.
    screen.reset();
    EXPECT_TRUE(ref);   // the caller's hold keeps it
    held.reset();
    EXPECT_FALSE(ref);
}

TEST(WeakRef, AnOwnedObjectIsGoneInsideItsOwnDestructor) {
    auto screen = std::make_shared<Screen>();
    WeakRef<Listener> ref(screen.get());
    bool ran = false;
    // Starts as a real address, so a null at the end can only have come from the callback.
    Listener* seen = screen.get();
    // Runs in the destructor body: the members still exist, but the last owner has gone, so the
    // reference must already read as empty.
    screen->onDestroy = [&] {
        ran = true;
        seen = ref.get();   // what a delegate call made from the destructor would find
    };
    screen.reset();
    EXPECT_TRUE(ran);
    EXPECT_EQ(seen, nullptr);
}

TEST(WeakRef, ConvertsToABaseOfTheSameObject) {
    auto screen = std::make_shared<Screen>();
    WeakRef<Screen> exact(screen.get());
    WeakRef<Listener> asListener(exact);
    WeakRef<Base> asBase(exact);
    // Screen has several bases, which may lie at different addresses inside it, so the conversion
    // has to adjust the pointer and not just copy it.
    EXPECT_EQ(asListener.get(), static_cast<Listener*>(screen.get()));
    EXPECT_EQ(asBase.get(), static_cast<Base*>(screen.get()));
    EXPECT_TRUE(asListener.is(screen.get()));
    screen.reset();
    EXPECT_FALSE(asListener);
    EXPECT_FALSE(asBase);
    // Converted after the object has gone: empty, without reading the dead object.
    EXPECT_FALSE(WeakRef<Listener>(exact));
}

TEST(WeakRefDeathTest, RefusesAnObjectWhoseLifeNothingTracks) {
    // The statement runs in a child process that has to die with a matching message. Plain has
    // neither LifeTracked nor weak_from_this(), so its end could not be noticed.
    EXPECT_DEATH(
        {
            Plain plain;
            WeakRef<Listener> ref(&plain);
        },
        "life is tracked");
    EXPECT_DEATH(
        {
            Manager onTheStack;   // has weak_from_this(), but nothing owns it
            WeakRef<Listener> ref(&onTheStack);
        },
        "life is tracked");
}

}  // namespace
