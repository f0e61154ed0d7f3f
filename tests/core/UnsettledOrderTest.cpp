#include "core/UnsettledOrder.h"

#include "core/MemberScope.h"

#include "platform/testing/MainLoopTest.h"
#include "platform/ui/MessageBar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using State = UnsettledOrder::State;
using Verdict = UnsettledOrder::Verdict;

// A screen that shows orders while `shows` is true, and what it heard.
class Screen final : public UnsettledOrderWatcher, public std::enable_shared_from_this<Screen> {
public:
    bool showsOrder(const UnsettledOrder&) const override { return shows; }
    void orderMovedOn(UnsettledOrder& order) override { heard.push_back(order.state()); }

    bool shows = true;
    std::vector<State> heard;
};

class UnsettledOrderTest : public platform::testing::MainLoopTest {
protected:
    UnsettledOrderTest() { MemberScope::loggedIn("100200"); }

    // An order of `scope` by `memberId` whose check answers with `verdicts` in turn (NoAnswer
    // once they run out), noting the second of each ask.
    std::shared_ptr<UnsettledOrder> begin(std::string scope = "fruit", std::string memberId = "100200",
                                          bool checkable = true) {
        UnsettledOrder::Course course;
        course.kind = "test";
        course.scope = std::move(scope);
        course.memberId = std::move(memberId);
        if (checkable) {
            course.check = [this](UnsettledOrder::Judged judged) {
                askedAt_.push_back(seconds());
                const Verdict v = verdicts_.empty() ? Verdict::NoAnswer : verdicts_.front();
                if (!verdicts_.empty()) verdicts_.pop_front();
                judged(v);
            };
        }
        course.tellElsewhere = [this](const UnsettledOrder& order) { elsewhere_.push_back(order.state()); };
        course.settled = [this](const UnsettledOrder& order) { settled_.push_back(order.state()); };
        return UnsettledOrders::begin(std::move(course), screen_);
    }
    int seconds() const {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count());
    }

    std::shared_ptr<Screen> screen_ = std::make_shared<Screen>();
    std::deque<Verdict> verdicts_;
    std::vector<int> askedAt_;
    std::vector<State> elsewhere_;
    std::vector<State> settled_;
};

// An order whose answer was lost asks the server until its figures tell: what the screen then
// hears, and when the check asked. Figures that show the order settle it at once; figures that do
// not are asked again three seconds later, since a server that has just come back may still act
// on the order it held.
TEST_F(UnsettledOrderTest, ALostAnswerIsSettledByWhatTheServerHolds) {
    struct Case {
        const char* name;
        std::vector<Verdict> verdicts;
        State outcome;
        std::vector<int> askedAt;
    };
    const Case cases[] = {
        {"carried out at once", {Verdict::CarriedOut}, State::CarriedOut, {0}},
        {"server away, then carried out", {Verdict::NoAnswer, Verdict::NoAnswer, Verdict::CarriedOut},
         State::CarriedOut, {0, 3, 9}},
        {"not carried out, confirmed", {Verdict::NotCarriedOut, Verdict::NotCarriedOut}, State::NotCarriedOut, {0, 3}},
        {"carried out while being confirmed", {Verdict::NotCarriedOut, Verdict::CarriedOut}, State::CarriedOut, {0, 3}},
        {"the confirmation gets no answer",
         {Verdict::NotCarriedOut, Verdict::NoAnswer, Verdict::NotCarriedOut, Verdict::NotCarriedOut},
         State::NotCarriedOut, {0, 3, 6, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int start = seconds();
        verdicts_.assign(c.verdicts.begin(), c.verdicts.end());
        askedAt_.clear();
        screen_->heard.clear();
        auto order = begin();
        ASSERT_TRUE(order);
        order->failed(true);
        EXPECT_EQ(order->state(), State::Checking);
        EXPECT_FALSE(begin()) << "no second order of the scope while the first is checked";
        advance(60);
        EXPECT_EQ(screen_->heard, (std::vector<State>{State::Checking, c.outcome}));
        std::vector<int> asked;
        for (int at : askedAt_) asked.push_back(at - start);
        EXPECT_EQ(asked, c.askedAt);
        EXPECT_FALSE(UnsettledOrders::find("100200", "fruit"));
        advance(120);
        EXPECT_EQ(askedAt_.size(), c.askedAt.size()) << "nothing is asked once settled";
    }
    EXPECT_TRUE(elsewhere_.empty());
}

// Each way an order ends is said exactly once: by the screen while it shows, else elsewhere; and
// the figures are asked again before either.
TEST_F(UnsettledOrderTest, WhatAnOrderCameToIsToldOnceWhereThePersonIs) {
    struct Case {
        const char* name;
        bool screenShows;
        bool screenGone;
        void (*end)(UnsettledOrder&);
        State outcome;
    };
    const Case cases[] = {
        {"answered, screen shows", true, false, [](UnsettledOrder& o) { o.answered({{"resultCode", "0"}}); },
         State::Answered},
        {"answered, screen covered", false, false, [](UnsettledOrder& o) { o.answered({{"resultCode", "2"}}); },
         State::Answered},
        {"answered, screen gone", true, true, [](UnsettledOrder& o) { o.answered({{"resultCode", "0"}}); },
         State::Answered},
        {"never went out", true, false, [](UnsettledOrder& o) { o.failed(false); }, State::Failed},
        {"never went out, screen gone", true, true, [](UnsettledOrder& o) { o.failed(false); }, State::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen_ = std::make_shared<Screen>();
        screen_->shows = c.screenShows;
        elsewhere_.clear();
        settled_.clear();
        auto order = begin();
        ASSERT_TRUE(order);
        if (c.screenGone) screen_.reset();
        c.end(*order);
        order->answered({{"resultCode", "0"}});   // a second ending changes nothing
        order->failed(true);
        advance(60);
        const bool onScreen = c.screenShows && !c.screenGone;
        if (screen_) {
            EXPECT_EQ(screen_->heard, onScreen ? std::vector<State>{c.outcome} : std::vector<State>{});
        }
        EXPECT_EQ(elsewhere_, onScreen ? std::vector<State>{} : std::vector<State>{c.outcome});
        EXPECT_EQ(settled_, std::vector<State>{c.outcome});
        EXPECT_TRUE(begin()) << "the person may order again";
        UnsettledOrders::find("100200", "fruit")->failed(false);
    }
}

// Orders of other scopes, or of another member, do not wait for each other.
TEST_F(UnsettledOrderTest, OnlyOrdersOfOneScopeAndMemberWaitForEachOther) {
    auto fruit = begin("fruit", "100200");
    ASSERT_TRUE(fruit);
    EXPECT_FALSE(begin("fruit", "100200"));
    EXPECT_TRUE(begin("feed.status", "100200"));
    EXPECT_TRUE(begin("fruit", "100201"));
    EXPECT_EQ(UnsettledOrders::find("100200", "fruit"), fruit);
}

// A press while an order of its scope is unsettled gives none: the pressing screen takes the
// unsettled one on (it hears what that one comes to) and the person hears that it is checked.
TEST_F(UnsettledOrderTest, APressWhileAnOrderOfItsScopeIsUnsettledGivesNone) {
    auto first = begin();
    ASSERT_TRUE(first);
    auto other = std::make_shared<Screen>();
    UnsettledOrder::Course course;
    course.kind = "test";
    course.scope = "fruit";
    course.memberId = "100200";
    EXPECT_FALSE(UnsettledOrders::press(course, other));
    const auto& shown = platform::ui::MessageBarManager::shared().shownMessages();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().description, UnsettledOrders::kBeingChecked);
    first->answered({{"resultCode", "0"}});
    EXPECT_EQ(other->heard, std::vector<State>{State::Answered});
    EXPECT_TRUE(screen_->heard.empty());
    EXPECT_TRUE(UnsettledOrders::press(course, other)) << "settled, a press gives an order";
}

// Under another member, or nobody, an order of 100200's asks and tells nothing; it goes on, and
// what it came to is told, once 100200 is logged in again.
TEST_F(UnsettledOrderTest, AnOrderAsksAndTellsOnlyWhileItsMemberIsLoggedIn) {
    auto order = begin();
    ASSERT_TRUE(order);
    MemberScope::loggedIn("100201");
    order->failed(true);
    advance(120);
    EXPECT_TRUE(askedAt_.empty());
    EXPECT_TRUE(screen_->heard.empty());

    MemberScope::loggedOut();
    advance(60);
    EXPECT_TRUE(askedAt_.empty());

    verdicts_ = {Verdict::CarriedOut};
    MemberScope::loggedIn("100200");
    advance(1);
    EXPECT_EQ(askedAt_.size(), 1u);
    EXPECT_EQ(screen_->heard, (std::vector<State>{State::CarriedOut}));

    // An answer that comes while another member is logged in waits for 100200.
    auto answered = begin();
    ASSERT_TRUE(answered);
    screen_.reset();
    MemberScope::loggedIn("100201");
    answered->answered({{"resultCode", "0"}});
    EXPECT_TRUE(elsewhere_.empty());
    EXPECT_TRUE(settled_.empty() || settled_.back() != State::Answered);
    EXPECT_TRUE(begin()) << "an answered order no longer holds others back";
    MemberScope::loggedIn("100200");
    EXPECT_EQ(elsewhere_, (std::vector<State>{State::Answered}));
    MemberScope::loggedOut();
    MemberScope::loggedIn("100200");
    EXPECT_EQ(elsewhere_.size(), 1u);
}

// Where the server offers no way to learn what became of an order, a lost answer says so at once.
TEST_F(UnsettledOrderTest, AnOrderTheServerCannotBeAskedAboutIsNotKnown) {
    auto order = begin("feedback", "100200", false);
    ASSERT_TRUE(order);
    order->failed(true);
    EXPECT_EQ(screen_->heard, (std::vector<State>{State::NotKnown}));
    EXPECT_TRUE(begin("feedback", "100200", false));
}

// An order judged by what the server holds goes out only once that has been read before it, and
// its lost answer is judged by reading it again: here the server's count grows by the order.
TEST_F(UnsettledOrderTest, AJudgedOrderGoesOutOnceWhatItChangesIsReadAndIsSettledByIt) {
    struct Case {
        const char* name;
        std::vector<std::optional<int>> readings;   // the count before, then at each ask
        bool sent;
        std::vector<State> heard;
    };
    const Case cases[] = {
        {"the count cannot be read first: nothing goes out", {std::nullopt}, false, {State::Failed}},
        {"the count shows the order", {5, 6}, true, {State::Checking, State::CarriedOut}},
        {"unread once, then the count never shows it", {5, std::nullopt, 5, 5}, true,
         {State::Checking, State::NotCarriedOut}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen_->heard.clear();
        auto readings = std::make_shared<std::deque<std::optional<int>>>(c.readings.begin(), c.readings.end());
        UnsettledOrders::Judging<int> judging;
        judging.read = [readings](std::function<void(std::optional<int>)> done) {
            const auto held = readings->empty() ? std::nullopt : readings->front();
            if (!readings->empty()) readings->pop_front();
            done(held);
        };
        judging.judge = [](const int& before, const int& after) {
            return after > before ? Verdict::CarriedOut : Verdict::NotCarriedOut;
        };
        UnsettledOrder::Course course;
        course.kind = "test";
        course.scope = "count";
        course.memberId = "100200";
        int sent = 0;
        auto order = UnsettledOrders::beginJudged<int>(std::move(course), screen_, std::move(judging),
                                                       [&sent](const std::shared_ptr<UnsettledOrder>& o) {
                                                           ++sent;
                                                           o->failed(true);
                                                       });
        ASSERT_TRUE(order);
        advance(60);
        EXPECT_EQ(sent, c.sent ? 1 : 0);
        EXPECT_EQ(screen_->heard, c.heard);
        EXPECT_FALSE(UnsettledOrders::find("100200", "count"));
    }
}

}  // namespace
