/*
 * Checks which observers hear a post, how long a registration lasts and what a post carries. Each
 * case registers lambdas with a centre, keeps the returned tokens, posts by name and compares what
 * the lambdas recorded. A token owns its registration, so resetting or destroying it removes the
 * observer, even in the middle of a post. The local centres are declared before their tokens and
 * so outlive them; one case uses the shared default centre instead.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

TEST(NotificationCenter, ObserversForOneObjectHearOnlyThatObject) {
    NotificationCenter center;
    auto fieldA = std::make_shared<int>(1);
    auto fieldB = std::make_shared<int>(2);
    std::vector<std::string> heard;
    auto any = center.addObserver("textDidChange", [&](const Notification&) { heard.push_back("any"); });
    // The third argument narrows this observer to posts that carry this very pointer. A post from
    // fieldB or with no object passes it by, while "any", registered without the argument, hears
    // all three posts.
    auto onlyA = center.addObserver("textDidChange", [&](const Notification&) { heard.push_back("A"); }, fieldA.get());
    auto other = center.addObserver("otherName", [&](const Notification&) { heard.push_back("other"); });

    struct Case {
        const char* name;
        std::shared_ptr<void> object;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"from A", fieldA, {"any", "A"}},
        {"from B", fieldB, {"any"}},
        {"no object", nullptr, {"any"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        center.post("textDidChange", c.object);
        EXPECT_EQ(heard, c.expected);
    }
}

TEST(NotificationCenter, CarriesValueAndUserInfo) {
    NotificationCenter center;
    bool loggedIn = false;
    std::string reason;
    auto token = center.addObserver("loginStateChange", [&](const Notification& n) {
        // any_cast throws std::bad_any_cast unless the value holds exactly a bool, so this also
        // checks that postValue keeps the type it was given.
        loggedIn = std::any_cast<bool>(n.value);
        reason = n.userInfo.value("reason", "");
    });
    center.postValue("loginStateChange", true, {{"reason", "password"}});
    EXPECT_TRUE(loggedIn);
    EXPECT_EQ(reason, "password");
}

TEST(NotificationCenter, RemovalDuringAPostSkipsTheRemovedObserver) {
    NotificationCenter center;
    std::vector<std::string> heard;
    // Declared empty before the first observer, because that lambda captures it by reference and
    // resets it while the post is still going through the observers.
    ObserverToken second;
    auto first = center.addObserver("n", [&](const Notification&) {
        heard.push_back("first");
        second.reset();
    });
    second = center.addObserver("n", [&](const Notification&) { heard.push_back("second"); });
    ObserverToken late;
    auto third = center.addObserver("n", [&](const Notification&) {
        heard.push_back("third");
        // Added during the post: hears only the next one.
        if (!late) late = center.addObserver("n", [&](const Notification&) { heard.push_back("late"); });
    });
    center.post("n");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));
    heard.clear();
    // `late` is set by now, so the third observer adds nothing more and the new one is heard once,
    // after the older ones.
    center.post("n");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third", "late"}));
}

TEST(NotificationCenter, ObserverCanRemoveItselfWhileRunning) {
    NotificationCenter center;
    int calls = 0;
    ObserverToken self;
    // The token being reset owns the running lambda's registration. If the centre destroyed the
    // lambda right there, the read of `alive` after the reset would touch freed memory.
    self = center.addObserver("once", [&, alive = std::make_shared<int>(0)](const Notification&) {
        ++calls;
        self.reset();
        EXPECT_EQ(*alive, 0);   // its captures stay valid until it returns
    });
    center.post("once");
    center.post("once");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount("once"), 0u);
}

TEST(NotificationCenter, DroppedTokenRemovesTheObserver) {
    auto& center = NotificationCenter::defaultCenter();
    int calls = 0;
    {
        auto token = center.addObserver("newSquareMsgNotification", [&](const Notification&) { ++calls; });
        // Moving hands the registration over without ending it: `token` turns false, yet the count
        // stays 1. The observer goes when `moved` is destroyed at the closing brace, so the second
        // post leaves calls at 1.
        auto moved = std::move(token);
        EXPECT_FALSE(token);
        center.post("newSquareMsgNotification");
        EXPECT_EQ(center.observerCount("newSquareMsgNotification"), 1u);
    }
    center.post("newSquareMsgNotification");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount("newSquareMsgNotification"), 0u);
}

TEST(NotificationCenter, RegisteringTwiceHearsTwice) {
    NotificationCenter center;
    int calls = 0;
    auto a = center.addObserver("n", [&](const Notification&) { ++calls; });
    auto b = center.addObserver("n", [&](const Notification&) { ++calls; });
    center.post("n");
    EXPECT_EQ(calls, 2);
    // Both tokens are still held here, so removeAll must silence observers whose owners have not
    // let go.
    center.removeAll();
    center.post("n");
    EXPECT_EQ(calls, 2);
}

}  // namespace
