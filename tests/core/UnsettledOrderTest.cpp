#include "core/UnsettledOrder.h"

#include "core/MemberScope.h"

#include "platform/testing/UiTest.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <map>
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

class UnsettledOrderTest : public platform::testing::UiTest {
protected:
    UnsettledOrderTest() {
        MemberScope::loggedIn("100200");
        show(std::make_shared<platform::ui::ViewController>());
    }

    // An order of `scope` by `memberId` whose check answers with `verdicts` in turn (NoAnswer
    // once they run out), noting the second of each ask.
    std::shared_ptr<UnsettledOrder> begin(std::string scope = "fruit", std::string memberId = "100200",
                                          bool checkable = true, std::string kind = "test") {
        UnsettledOrder::Course course;
        course.kind = std::move(kind);
        course.name = course.kind == "test" ? "测试兑换" : "测试赠送";
        course.again = "兑换";
        course.whereToLook = "果篮";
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

    std::string lastBar() const {
        const auto& shown = platform::ui::MessageBarManager::shared().shownMessages();
        return shown.empty() ? std::string() : shown.back().description;
    }
    std::string alertText() const {
        const auto alert = driver_.alert();
        return alert ? alert->message : std::string();
    }

    std::shared_ptr<Screen> screen_ = std::make_shared<Screen>();
    std::deque<Verdict> verdicts_;
    std::vector<int> askedAt_;
    std::vector<State> elsewhere_;
    std::vector<State> settled_;
};

// An order whose answer was lost asks the server until its records tell: what the screen then
// hears, and when the check asked. Records that show the order settle it at once; records that do
// not are asked again three seconds later, since a server that has just come back may still act
// on the order it held, and even then the order is only not found yet: never failed.
TEST_F(UnsettledOrderTest, ALostAnswerIsSettledByWhatTheServerRecords) {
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
        {"not found, asked twice", {Verdict::NotCarriedOut, Verdict::NotCarriedOut}, State::NotFound, {0, 3}},
        {"carried out while being confirmed", {Verdict::NotCarriedOut, Verdict::CarriedOut}, State::CarriedOut, {0, 3}},
        {"the confirmation gets no answer",
         {Verdict::NotCarriedOut, Verdict::NoAnswer, Verdict::NotCarriedOut, Verdict::NotCarriedOut},
         State::NotFound, {0, 3, 6, 9}},
        {"the records cannot tell", {Verdict::NotKnown}, State::NotKnown, {0}},
        {"the server shows it refused it", {Verdict::Refused}, State::Failed, {0}},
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
        advance(30);
        EXPECT_EQ(screen_->heard, (std::vector<State>{State::Checking, c.outcome}));
        std::vector<int> asked;
        for (int at : askedAt_) asked.push_back(at - start);
        EXPECT_EQ(asked, c.askedAt);
        EXPECT_FALSE(UnsettledOrders::find("100200", "fruit")) << "another order may go";
        EXPECT_EQ(order->lookedFor(), c.outcome == State::NotFound);
        // An order not found is said not known yet, in its own words, never failed.
        EXPECT_EQ(alertText(), c.outcome == State::NotFound  ? UnsettledOrders::notFoundWords(order->course())
                               : c.outcome == State::NotKnown ? UnsettledOrders::notKnownWords(order->course())
                                                              : std::string());
        while (driver_.alert()) driver_.tapAlertButton("确定");
        order->giveUp();
        advance(120);
        EXPECT_EQ(askedAt_.size(), c.askedAt.size()) << "nothing is asked once settled or given up";
    }
    EXPECT_TRUE(elsewhere_.empty());
}

// An order the check did not find is looked for again, each wait twice the last, for about an
// hour; one that turns up then is told as its screen tells a carried-out order, where the person
// is; one that never does is no longer looked for, and nothing more is said.
TEST_F(UnsettledOrderTest, AnOrderNotFoundIsLookedForAgainAndToldIfItTurnsUp) {
    struct Case {
        const char* name;
        std::vector<Verdict> later;   // the verdicts of the looks after it was not found
        bool screenGone;
        std::vector<int> lookedAt;    // seconds after it was not found
        std::vector<State> elsewhere;
    };
    const Case cases[] = {
        {"turns up on the second look", {Verdict::NotCarriedOut, Verdict::CarriedOut}, false, {60, 180}, {}},
        {"turns up after the screen went", {Verdict::NoAnswer, Verdict::CarriedOut}, true, {60, 180},
         {State::CarriedOut}},
        {"never turns up", {}, false, {60, 180, 420, 900, 1860, 3780}, {}},
        {"the records stop telling", {Verdict::NotCarriedOut, Verdict::NotKnown}, false, {60, 180}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen_ = std::make_shared<Screen>();
        elsewhere_.clear();
        settled_.clear();
        verdicts_ = {Verdict::NotCarriedOut, Verdict::NotCarriedOut};
        // (Once they run out, the looks get no answer.)
        verdicts_.insert(verdicts_.end(), c.later.begin(), c.later.end());
        auto order = begin();
        ASSERT_TRUE(order);
        order->failed(true);
        advance(3);
        ASSERT_TRUE(order->lookedFor());
        const int notFoundAt = seconds();
        askedAt_.clear();
        while (driver_.alert()) driver_.tapAlertButton("确定");
        if (c.screenGone) screen_.reset();
        advance(4000);
        std::vector<int> looked;
        for (int at : askedAt_) looked.push_back(at - notFoundAt);
        EXPECT_EQ(looked, c.lookedAt);
        EXPECT_FALSE(order->lookedFor());
        EXPECT_FALSE(UnsettledOrders::unconfirmed("100200", "test"));
        const bool turnedUp = !c.later.empty() && c.later.back() == Verdict::CarriedOut;
        if (screen_) {
            EXPECT_EQ(screen_->heard, turnedUp ? (std::vector<State>{State::Checking, State::NotFound, State::CarriedOut})
                                               : (std::vector<State>{State::Checking, State::NotFound}));
        }
        EXPECT_EQ(elsewhere_, c.elsewhere);
        // Told when not found, and once more at its end: what it came to, or that it is no
        // longer looked for (so that what kept it lets it go).
        ASSERT_EQ(settled_.size(), 2u);
        EXPECT_EQ(settled_.back(), turnedUp ? State::CarriedOut : State::NotFound);
        EXPECT_FALSE(driver_.alert()) << "an order no longer looked for says nothing more";
    }
}

// A press while an order of its scope waits sends nothing: one of its kind is taken on by the
// pressing screen, one of another kind is not, and the person hears which order waits, in words
// true at that moment (merely out, or being checked); every order is then told in its own words
// by its own screen, once.
TEST_F(UnsettledOrderTest, APressWhileAnOrderWaitsNamesItAndTakesOnOnlyItsOwnKind) {
    auto gift = begin("fruit", "100200", true, "gift");
    ASSERT_TRUE(gift);
    auto mall = std::make_shared<Screen>();
    UnsettledOrder::Course exchange;
    exchange.kind = "test";
    exchange.scope = "fruit";
    exchange.memberId = "100200";
    EXPECT_FALSE(UnsettledOrders::mayGo(exchange, mall));
    EXPECT_EQ(lastBar(), "您的测试赠送正在提交，请稍候");
    verdicts_ = {Verdict::CarriedOut};
    gift->failed(true);
    // (The check's answer comes a turn later.)
    platform::ui::MessageBarManager::shared().reset();
    EXPECT_FALSE(UnsettledOrders::mayGo(exchange, mall));
    EXPECT_EQ(lastBar(), "网络不给力，正在为您确认测试赠送的结果，请稍候，不要重复操作哦~");
    advance(1);
    EXPECT_TRUE(mall->heard.empty()) << "the exchange's screen never hears the gift";
    EXPECT_EQ(screen_->heard, (std::vector<State>{State::Checking, State::CarriedOut}));

    // A press of the same kind takes the waiting order on: said while it is checked, not while
    // it is merely out.
    auto first = begin();
    ASSERT_TRUE(first);
    platform::ui::MessageBarManager::shared().reset();
    EXPECT_FALSE(UnsettledOrders::mayGo(exchange, mall));
    EXPECT_EQ(lastBar(), "");
    verdicts_ = {Verdict::NoAnswer};
    first->failed(true);
    platform::ui::MessageBarManager::shared().reset();
    EXPECT_FALSE(UnsettledOrders::mayGo(exchange, mall));
    EXPECT_EQ(lastBar(), UnsettledOrders::kBeingChecked);
    first->giveUp();
    verdicts_ = {Verdict::CarriedOut};
    advance(10);
    EXPECT_EQ(mall->heard, (std::vector<State>{State::Checking, State::CarriedOut})) << "the one it took on";
    EXPECT_TRUE(UnsettledOrders::mayGo(exchange, mall)) << "settled, a press may go";
}

// A check that ends makes its words untrue: they go from the top of the screen, shown or waiting,
// before what the order came to is said; the shared words stay while another order is checked.
TEST_F(UnsettledOrderTest, AnEndedCheckTakesItsWordsOffTheScreen) {
    std::map<std::string, Verdict> next = {{"test", Verdict::NoAnswer}, {"gift", Verdict::NoAnswer}};
    auto start = [&](const std::string& kind, const std::string& scope) {
        UnsettledOrder::Course course;
        course.kind = kind;
        course.name = kind == "test" ? "测试兑换" : "测试赠送";
        course.scope = scope;
        course.memberId = "100200";
        course.check = [&next, kind](UnsettledOrder::Judged judged) { judged(next[kind]); };
        auto order = UnsettledOrders::begin(std::move(course), screen_);
        if (order) order->failed(true);
        return order;
    };
    auto exchange = start("test", "fruit");
    auto status = start("gift", "feed");
    ASSERT_TRUE(exchange && status);
    auto& bars = platform::ui::MessageBarManager::shared();
    bars.reset();
    const UnsettledOrders::Say sayLong = [&bars](const std::string& words) {
        bars.showMessage("提示", words, platform::ui::MessageBarStyle::Info, 600);
    };
    sayLong(UnsettledOrders::kBeingChecked);
    UnsettledOrder::Course other;
    other.kind = "other";
    other.scope = "fruit";
    other.memberId = "100200";
    auto otherScreen = std::make_shared<Screen>();
    EXPECT_FALSE(UnsettledOrders::mayGo(other, otherScreen, {}, sayLong));
    ASSERT_EQ(bars.waitingCount(), 1u);

    next["test"] = Verdict::CarriedOut;
    advance(30);
    EXPECT_EQ(exchange->state(), State::CarriedOut);
    EXPECT_EQ(bars.waitingCount(), 0u) << "the exchange's own words went unshown";
    ASSERT_TRUE(bars.visibleBar());
    EXPECT_EQ(bars.visibleBar()->description(), UnsettledOrders::kBeingChecked) << "the status is still checked";
    next["gift"] = Verdict::CarriedOut;
    advance(60);
    EXPECT_EQ(status->state(), State::CarriedOut);
    EXPECT_FALSE(bars.visibleBar());
    EXPECT_EQ(bars.shownMessages().size(), 1u);
}

// While an order was not found yet, a press of its kind asks the person before another goes out:
// "取消" sends nothing and the first is still looked for; "确定" gives the first up and presses
// again. Orders of other kinds go meanwhile.
TEST_F(UnsettledOrderTest, APressOfAnOrderNotFoundYetAsksThePersonFirst) {
    verdicts_ = {Verdict::NotCarriedOut, Verdict::NotCarriedOut};
    auto first = begin();
    ASSERT_TRUE(first);
    first->failed(true);
    advance(3);
    ASSERT_TRUE(first->lookedFor());
    while (driver_.alert()) driver_.tapAlertButton("确定");
    UnsettledOrder::Course again;
    again.kind = "test";
    again.scope = "fruit";
    again.memberId = "100200";
    int pressedAgain = 0;
    const auto retry = [&pressedAgain] { ++pressedAgain; };
    EXPECT_FALSE(UnsettledOrders::mayGo(again, screen_, retry));
    EXPECT_EQ(alertText(), "上一笔测试兑换的结果还未确认，确定再次兑换吗？");
    driver_.tapAlertButton("取消");
    EXPECT_EQ(pressedAgain, 0);
    EXPECT_TRUE(first->lookedFor());

    UnsettledOrder::Course other = again;
    other.kind = "gift";
    EXPECT_TRUE(UnsettledOrders::mayGo(other, screen_, retry)) << "another kind goes";

    EXPECT_FALSE(UnsettledOrders::mayGo(again, screen_, retry));
    driver_.tapAlertButton("确定");
    EXPECT_EQ(pressedAgain, 1);
    EXPECT_FALSE(first->lookedFor());
    EXPECT_TRUE(UnsettledOrders::mayGo(again, screen_, retry));
    askedAt_.clear();
    advance(4000);
    EXPECT_TRUE(askedAt_.empty()) << "the order given up is no longer looked for";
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
         {State::Checking, State::NotFound}},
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
        advance(30);
        EXPECT_EQ(sent, c.sent ? 1 : 0);
        EXPECT_EQ(screen_->heard, c.heard);
        EXPECT_FALSE(UnsettledOrders::find("100200", "count"));
        order->giveUp();
        while (driver_.alert()) driver_.tapAlertButton("确定");
    }
}

}  // namespace
