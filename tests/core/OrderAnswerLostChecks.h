#pragma once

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
                                   // an alert
    const char* failure;           // what a failure of it says (a bar's or an alert's "title/text", or a HUD's
                                   // text): never said of a lost answer
    const char* scope;             // the orders of the member that wait for it
    // Optional: what else follows the outcome (figures loaded again), checked once it is told (as
    // carried out, the only outcome a lost answer comes to here).
    std::function<void(bool carriedOut)> followed;
    // Optional: what else takes the person back to where they started (a popup closed).
    std::function<void()> reset;
    // Whether the order reads what tells its outcome before it goes out, as well as after.
    bool readsFirst;
};

// The check every order whose answer may be lost is held to, on a screen test `Fixture` with a
// loopback server (`server_`), a UI driver and a navigation stack (`nav_`) whose user is "100": the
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
            this->replyOrFail(order.script, order.mod, std::nullopt);   // an error status: the answer is lost
            this->replyOrFail(order.readScript, order.readMod, std::nullopt);   // the first check gets none
            clearBars();
            order.press();
            this->settleNetwork();
            EXPECT_EQ(this->requestCount(order.script, order.mod), 1u);
            EXPECT_EQ(lastShownBar(), checking);
            EXPECT_FALSE(saying(order.failure));

            if (outcome == Outcome::CarriedOutAfterLeaving) {
                order.leave();
            } else {
                clearBars();
                order.press();
                this->settleNetwork();
                EXPECT_EQ(this->requestCount(order.script, order.mod), 1u) << "a second press sends nothing";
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
                EXPECT_FALSE(saying(order.failure));
                this->driver_.advance(3);
                this->settleNetwork();
                // Not known yet, never a failure: the order is looked for, and others may go.
                EXPECT_TRUE(alertSays("暂未查到")) << (this->driver_.alert() ? this->driver_.alert()->message : "");
                EXPECT_FALSE(saying(order.failure));
                EXPECT_FALSE(UnsettledOrders::find("100", order.scope));
                while (this->driver_.alert()) this->driver_.tapAlertButton("确定");
                // A press of it now asks the person first; "取消" sends nothing.
                order.press();
                this->settleNetwork();
                EXPECT_TRUE(alertSays("结果还未确认")) << (this->driver_.alert() ? this->driver_.alert()->message : "");
                this->driver_.tapAlertButton("取消");
                this->settleNetwork();
                EXPECT_EQ(this->requestCount(order.script, order.mod), 1u) << "nothing goes out without asking";
                // The server acted on it after all: the next look finds it.
                this->reply(order.readScript, order.readMod, order.after);
                this->driver_.advance(60);
                this->settleNetwork();
            }
            EXPECT_TRUE(saying(order.success));
            EXPECT_FALSE(saying(order.failure));
            EXPECT_FALSE(UnsettledOrders::find("100", order.scope)) << "the person may order again";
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
