/*
 * Checks that the driver's actions survive a view that is destroyed after the caller took its raw
 * pointer. A table of actions runs against one shared root; for each, a fresh view is added, its
 * removal is posted to the loop, and the action gets the pointer.
 */
#include "platform/testing/UiTest.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

#include <functional>
#include <string>

using namespace platform::ui;
using platform::testing::UiDriver;
using platform::testing::UiTest;

namespace {

using UiDriverTest = UiTest;

// An action given a view that work already posted releases (a screen closing as the finger comes)
// finds it gone instead of touching freed memory.
TEST_F(UiDriverTest, AnActionOnAViewThatClosesBeforeItLandsDoesNothing) {
    struct Case {
        const char* name;
        std::function<bool(UiDriver&, View*)> act;
        bool refused = true;   // a detached field may still take the keyboard
    };
    const Case cases[] = {
        {"tap", [](UiDriver& d, View* v) { return d.tap(v); }},
        {"tap in", [](UiDriver& d, View* v) { return d.tapIn(v, {5, 5}); }},
        {"long press", [](UiDriver& d, View* v) { return d.longPress(v); }},
        {"hold", [](UiDriver& d, View* v) { return d.hold(v, 1); }},
        {"swipe", [](UiDriver& d, View* v) { return d.swipe(v, UiDriver::Direction::Left); }},
        {"pull", [](UiDriver& d, View* v) { return d.pull(static_cast<ScrollView*>(v), UiDriver::Direction::Down); }},
        {"type", [](UiDriver& d, View* v) { return d.typeText(v, "果"); }, false},
    };
    auto root = std::make_shared<View>(Rect{0, 0, 320, 568});
    showView(root);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<View> closing;
        // The pull case downcasts its argument to ScrollView, so the view must really be one.
        if (std::string(c.name) == "pull") closing = std::make_shared<ScrollView>(Rect{0, 0, 320, 300});
        else closing = std::make_shared<TextField>(Rect{10, 100, 200, 40});
        root->addSubview(closing);
        std::weak_ptr<View> gone = closing;
        View* given = closing.get();
        // The root and closing hold the strong references, so letting go of both destroys the
        // view. Posting only queues this: the action itself has to run the loop, or gone would not
        // have expired below.
        loop_.post([&closing] {
            closing->removeFromSuperview();
            closing.reset();
        });
        const bool acted = c.act(driver_, given);
        if (c.refused) {
            EXPECT_FALSE(acted);
        }
        EXPECT_TRUE(gone.expired());
    }
}

}  // namespace
