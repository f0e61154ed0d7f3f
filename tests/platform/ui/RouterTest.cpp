/*
 * Checks how a named event travels up the view tree from the view it is sent to. Plain views are
 * skipped, a handler that calls the base implementation lets the event go on, and one that doesn't
 * call it ends the journey. Both handlers write to a trail owned by the test, so its order shows
 * who saw the event.
 */
#include "platform/ui/Router.h"

#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::ui::RouterUserInfo;
using platform::ui::View;

namespace {

// Passes every event on (the default), noting that it saw it.
class RouterPassingView : public View, public platform::ui::RouterEventHandler {
public:
    // Holds a reference, so the trail must outlive the view; the tests declare it first for that
    // reason.
    explicit RouterPassingView(std::vector<std::string>& trail) : routerTrail(trail) {}
    std::vector<std::string>& routerTrail;
    void routerEventWithName(const std::string& name, const RouterUserInfo& info) override {
        routerTrail.push_back("passing:" + name);
        // This call is what sends the event further up; without it the view would keep the event.
        RouterEventHandler::routerEventWithName(name, info);
    }
};

// Keeps every event.
class RouterKeepingView : public View, public platform::ui::RouterEventHandler {
public:
    explicit RouterKeepingView(std::vector<std::string>& trail) : routerTrail(trail) {}
    std::vector<std::string>& routerTrail;
    void routerEventWithName(const std::string& name, const RouterUserInfo& info) override {
        // Needs a "url" entry holding a std::string: at() throws if it is missing and any_cast
        // throws on another type, which is why the test wraps its literal in std::string.
        routerTrail.push_back("keeping:" + name + ":" + std::any_cast<std::string>(info.at("url")));
    }
};

}  // namespace

// The top view would also keep the event, so a climb that went past the keeper would show up as a
// third entry in the trail.
TEST(Router, EventsClimbToTheFirstHandlerThatKeepsThemAndNoFurther) {
    std::vector<std::string> routerTrail;
    auto top = std::make_shared<RouterKeepingView>(routerTrail);
    auto keeper = std::make_shared<RouterKeepingView>(routerTrail);
    auto passer = std::make_shared<RouterPassingView>(routerTrail);
    auto plain = std::make_shared<View>();
    auto leaf = std::make_shared<View>();
    top->addSubview(keeper);
    keeper->addSubview(plain);
    plain->addSubview(passer);
    passer->addSubview(leaf);

    platform::ui::routeEvent(leaf.get(), "tap", {{"url", std::string("https://a.example")}});
    EXPECT_EQ(routerTrail, (std::vector<std::string>{"passing:tap", "keeping:tap:https://a.example"}));
}

TEST(Router, AnEventNoHandlerTakesIsDropped) {
    std::vector<std::string> routerTrail;
    auto passer = std::make_shared<RouterPassingView>(routerTrail);
    auto leaf = std::make_shared<View>();
    passer->addSubview(leaf);
    platform::ui::routeEvent(leaf.get(), "tap", {});
    // Routing from no view is accepted and adds nothing, so the single entry below comes from the
    // leaf's event.
    platform::ui::routeEvent(nullptr, "tap", {});
    EXPECT_EQ(routerTrail, std::vector<std::string>{"passing:tap"});
}
