/*
 * Runs orders that add something through AddingOrder::place and checks how each one ends. A count
 * is read first, then the order is sent, and if the answer is lost the count is read again until
 * it has grown or the attempts run out. The test scripts those readings and the send, and a
 * watcher records the states it is told of.
 */
#include "core/AddingOrder.h"
#include "core/MemberScope.h"

#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace {

using State = UnsettledOrder::State;

class Screen final : public UnsettledOrderWatcher, public std::enable_shared_from_this<Screen> {
public:
    bool showsOrder(const UnsettledOrder&) const override { return true; }
    // The state is copied at each call, so the last entry is the outcome even after the order has
    // moved through others.
    void orderMovedOn(UnsettledOrder& order) override { heard.push_back(order.state()); }
    std::vector<State> heard;
};

class AddingOrderTest : public platform::testing::MainLoopTest {
protected:
    AddingOrderTest() {
        // The logged-in member matches the course's memberId below, so the order belongs to the
        // current member.
        MemberScope::loggedIn("100200");
    }
};

// The figure is read before the order goes out, and again while its answer is lost: the order was
// carried out only when the figure grew; a first reading that fails sends nothing.
TEST_F(AddingOrderTest, AnOrderIsCarriedOutWhenTheFigureGrew) {
    struct Case {
        const char* name;
        std::vector<std::optional<long long>> figures;   // the readings, in turn
        bool answerLost;
        bool sent;
        State outcome;
    };
    // Growth by any amount counts, 0 to 1012 as well as 3 to 4. A failed reading after the send
    // does not decide the outcome: 3, none, 4 still ends as carried out.
    const Case cases[] = {
        {"the first reading fails", {std::nullopt}, false, false, State::Failed},
        {"grew", {3, 4}, true, true, State::CarriedOut},
        {"a newer one of the same", {0, 1012}, true, true, State::CarriedOut},
        {"the server away, then grown", {3, std::nullopt, 4}, true, true, State::CarriedOut},
        {"never grew", {3, 3, 3}, true, true, State::NotFound},
        {"answered", {3}, false, true, State::Answered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = std::make_shared<Screen>();
        std::deque<std::optional<long long>> figures(c.figures.begin(), c.figures.end());
        int sends = 0;
        AddingOrder::Placing placing;
        placing.course.kind = "test";
        placing.course.scope = "feed.status";
        placing.course.memberId = "100200";
        placing.watcher = screen;
        // The callbacks hold references to locals of this loop pass, so the order has to finish
        // within it. Once the script is used up, further readings report failure.
        placing.count = [&figures](std::function<void(std::optional<long long>)> done) {
            const auto figure = figures.empty() ? std::nullopt : figures.front();
            if (!figures.empty()) figures.pop_front();
            done(figure);
        };
        placing.send = [&sends, &c](const std::shared_ptr<UnsettledOrder>& order) {
            ++sends;
            if (c.answerLost) order->failed(true);
            else order->answered({{"resultCode", "0"}});
        };
        auto order = AddingOrder::place(std::move(placing));
        ASSERT_TRUE(order);
        // The repeated readings are spread over time, so the clock is moved far enough for the
        // whole script to be used.
        advance(60);
        EXPECT_EQ(sends, c.sent ? 1 : 0);
        ASSERT_FALSE(screen->heard.empty());
        EXPECT_EQ(screen->heard.back(), c.outcome);
        // Leftover figures would mean the order settled too early. Extra readings would go
        // unnoticed here, as an empty script simply answers with none.
        EXPECT_TRUE(figures.empty()) << "every reading was asked";
    }
}

}  // namespace
