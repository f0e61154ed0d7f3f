#pragma once

#include "core/TSRSystemInfoTool.h"
#include "core/UnsettledOrder.h"

#include "platform/testing/FixtureServer.h"
#include "platform/ui/MessageBar.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <string>

// One order of a screen whose answer is lost, as a person gives it.
struct LostAnswerOrder {
    const char* name;
    std::function<void()> open;    // the screen, filled in
    std::function<void()> press;   // the press that sends the order
    std::function<void()> leave;   // the person leaves the screen while the outcome is checked
    const char* script;            // the order's operation ("fruit", "buyvip")
    const char* mod;
    const char* readScript;        // what the server holds that tells its outcome ("fruit", "fruitplate")
    const char* readMod;
    nlohmann::json before;         // what that holds before the order
    nlohmann::json after;          // and once the order is carried out
    const char* success;           // what is said once it is known to be carried out: "title/text" of a bar or
                                   // an alert; "" where nothing is said (`followed` shows the outcome)
    const char* failure;           // what a failure of it says (a bar's or an alert's "title/text", or a HUD's
                                   // text): never said of a lost answer; "" where nothing is said
    const char* scope;             // the orders of the member that wait for it
    // Optional: what else follows the outcome (figures loaded again), checked once it is told (as
    // carried out, the only outcome a lost answer comes to here).
    std::function<void(bool carriedOut)> followed;
    // Optional: what else takes the person back to where they started (a popup closed).
    std::function<void()> reset;
    // Whether the order reads what tells its outcome before it goes out, as well as after.
    bool readsFirst;
    // Whether a second press is the same order again; false where the first press took away what
    // the person pressed (a row deleted).
    bool pressedAgain = true;
    // Whether the check asks through the order's own operation (a repeat the server refuses, the
    // state the operation also tells): its first ask, at once, is one more request of it.
    bool checkAsksSameOperation = false;
};

// One order of a screen whose answer is lost where the server offers no way to learn what became
// of it.
struct NotKnownOrder {
    const char* name;
    std::function<void()> open;    // the screen, filled in
    std::function<void()> press;   // the press that sends the order
    const char* script;            // the order's operation
    const char* mod;
    const char* notKnown;          // what is said: an alert's "title/text", or a bar's
    const char* failure;           // what is said of an order that cannot have gone out
    const char* scope;             // the orders of the member that wait for it; nullptr for none
    // Optional: a press of the same order once its outcome is not known, and what follows it.
    std::function<void()> again;
};

// The check every order whose answer may be lost is held to, on a screen test `Fixture` with a
// loopback server (`server_`, `reply`, `requestCount`), a UI driver and a navigation stack (`nav_`),
// the member logged in (TSRSystemInfoTool): the
// answer lost (an error status), the order is never said to have failed and is not sent again
// while its outcome is checked; once what the server holds shows it, the screen says its success
// (after which the person may order again); what the server does not show is not known yet, never
// a failure: said so, the order is looked for again, a press of it asks the person first (and
// sends nothing on "取消"), and once the server is found to have acted on it after all its success
// is said; and an outcome that comes after the person left is told once over whatever shows.
// Nothing is asked or said once it is settled.
template <class Fixture>
class OrderAnswerLostChecks : public Fixture {
protected:
    void expectLostAnswersSettled(const LostAnswerOrder& order) {
        enum class Outcome { CarriedOut, NotFoundThenCarriedOut, CarriedOutAfterLeaving };
        const std::string checking = std::string("提示/") + UnsettledOrders::kBeingChecked;
        for (const Outcome outcome :
             {Outcome::CarriedOut, Outcome::NotFoundThenCarriedOut, Outcome::CarriedOutAfterLeaving}) {
            SCOPED_TRACE(std::string(order.name) + (outcome == Outcome::CarriedOut ? ", carried out"
                                                    : outcome == Outcome::NotFoundThenCarriedOut
                                                        ? ", not found, then carried out after all"
                                                        : ", carried out after leaving"));
            order.open();
            this->server_.clearRequests();
            if (order.readsFirst) this->reply(order.readScript, order.readMod, order.before);
            lose(order.script, order.mod);                  // an error status: the answer is lost
            lose(order.readScript, order.readMod);          // the first check gets none
            clearBars();
            order.press();
            this->settleNetwork();
            const std::size_t sent = order.checkAsksSameOperation ? 2 : 1;
            EXPECT_EQ(this->requestCount(order.script, order.mod), sent);
            EXPECT_EQ(lastShownBar(), checking);
            EXPECT_FALSE(saysFailure(order));

            if (outcome == Outcome::CarriedOutAfterLeaving) {
                order.leave();
            } else if (order.pressedAgain) {
                clearBars();
                order.press();
                this->settleNetwork();
                EXPECT_EQ(this->requestCount(order.script, order.mod), sent) << "a second press sends nothing";
                EXPECT_EQ(lastShownBar(), checking);
            }

            const bool notFound = outcome == Outcome::NotFoundThenCarriedOut;
            this->reply(order.readScript, order.readMod, notFound ? order.before : order.after);
            // Not shown, it is asked again a few seconds later to be sure.
            if (notFound) this->reply(order.readScript, order.readMod, order.before);
            clearBars();
            this->driver_.advance(3);
            this->settleNetwork();
            if (notFound) {
                EXPECT_FALSE(saysFailure(order));
                this->driver_.advance(3);
                this->settleNetwork();
                // Not known yet, never a failure: the order is looked for, and others may go.
                EXPECT_TRUE(alertSays("暂未查到")) << (this->driver_.alert() ? this->driver_.alert()->message : "");
                EXPECT_FALSE(saysFailure(order));
                EXPECT_FALSE(UnsettledOrders::find(TSRSystemInfoTool::getUserId(), order.scope));
                while (this->driver_.alert()) this->driver_.tapAlertButton("确定");
                if (order.pressedAgain) {
                    // A press of it now asks the person first; "取消" sends nothing.
                    const auto sentSoFar = this->requestCount(order.script, order.mod);
                    order.press();
                    this->settleNetwork();
                    EXPECT_TRUE(alertSays("结果还未确认")) << (this->driver_.alert() ? this->driver_.alert()->message : "");
                    this->driver_.tapAlertButton("取消");
                    this->settleNetwork();
                    EXPECT_EQ(this->requestCount(order.script, order.mod), sentSoFar) << "nothing goes out without asking";
                }
                // The server acted on it after all: the next look finds it.
                this->reply(order.readScript, order.readMod, order.after);
                this->driver_.advance(60);
                this->settleNetwork();
            }
            if (*order.success) {
                EXPECT_TRUE(saying(order.success));
            }
            EXPECT_FALSE(saysFailure(order));
            EXPECT_FALSE(UnsettledOrders::find(TSRSystemInfoTool::getUserId(), order.scope)) << "the person may order again";
            if (order.followed) order.followed(true);

            // Told once: nothing more is asked or said.
            while (this->driver_.alert()) this->driver_.tapAlertButton("确定");
            const auto asked = this->requestCount(order.readScript, order.readMod);
            const auto bars = platform::ui::MessageBarManager::shared().shownMessages().size();
            this->driver_.advance(4000);
            this->settleNetwork();
            EXPECT_EQ(this->requestCount(order.readScript, order.readMod), asked);
            EXPECT_EQ(platform::ui::MessageBarManager::shared().shownMessages().size(), bars);
            EXPECT_FALSE(this->driver_.alert());
            if (order.reset) order.reset();
            while (this->nav_->viewControllers().size() > 1) this->nav_->popViewController(false);
            this->driver_.settle();
        }
    }

    // The answer lost, or where the server offers no way to learn what became of the order, told
    // as not known, and never as a failure; nothing is asked of the server, and nothing more is
    // said. A press of the same order then goes as `again` says.
    void expectLostAnswerNotKnown(const NotKnownOrder& order) {
        SCOPED_TRACE(order.name);
        order.open();
        this->server_.clearRequests();
        lose(order.script, order.mod);
        clearBars();
        order.press();
        this->settleNetwork();
        EXPECT_EQ(this->requestCount(order.script, order.mod), 1u);
        EXPECT_TRUE(saying(order.notKnown));
        EXPECT_FALSE(saying(order.failure));
        if (order.scope) {
            EXPECT_FALSE(UnsettledOrders::find(TSRSystemInfoTool::getUserId(), order.scope)) << "the person may order again";
        }
        while (this->driver_.alert()) this->driver_.tapAlertButton("确定");
        const auto requests = this->server_.requests().size();
        this->driver_.advance(60);
        this->settleNetwork();
        EXPECT_EQ(this->server_.requests().size(), requests) << "nothing is asked";
        EXPECT_FALSE(this->driver_.alert());
        if (order.again) order.again();
        while (this->driver_.alert()) this->driver_.tapAlertButton("确定");
        while (this->nav_->viewControllers().size() > 1) this->nav_->popViewController(false);
        this->driver_.settle();
    }

    // The next request of that operation ends with an error status: its answer is lost.
    void lose(const std::string& script, const std::string& mod) {
        this->server_.replyOnce("/api/" + script + ".php", mod, platform::testing::FixtureReply::withStatus(500, ""));
    }
    // Whether the screen says the order's failure now (nothing, for an order with no such words).
    bool saysFailure(const LostAnswerOrder& order) const { return *order.failure && saying(order.failure); }

    // The bars asked for from now on show at once, each in its turn.
    static void clearBars() { platform::ui::MessageBarManager::shared().hideAll(); }
    static std::string lastShownBar() {
        const auto& shown = platform::ui::MessageBarManager::shared().shownMessages();
        return shown.empty() ? std::string() : shown.back().title + "/" + shown.back().description;
    }
    // Whether the alert on screen holds `words`.
    bool alertSays(const std::string& words) const {
        const auto alert = this->driver_.alert();
        return alert && alert->message.find(words) != std::string::npos;
    }
    // Whether the screen says `words` now: the last bar, the alert on screen, or a HUD.
    bool saying(const std::string& words) const {
        const auto alert = this->driver_.alert();
        if (lastShownBar() == words || (alert && alert->title + "/" + alert->message == words)) return true;
        for (const auto& hud : this->driver_.hudTexts()) {
            if (hud == words) return true;
        }
        return false;
    }
};
