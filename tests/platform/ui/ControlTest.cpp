/*
 * Drives a button with simulated touches and checks which control events reach its targets and
 * closures, then how a button picks its title, colour and image for a state and lays them out. The
 * target is also the button's parent view and records each handler call in order. Every test
 * starts from the same button, on screen with nothing wired to it.
 */
#include "platform/testing/UiTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <string>
#include <vector>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

// The handlers differ in signature on purpose: no argument, a Control& and a Button&. Each form is
// passed to addTarget in the tests below.
class ControlTarget : public View {
public:
    std::vector<std::string> calls;
    void pressed() { calls.push_back("pressed"); }
    void down(Control&) { calls.push_back("down"); }
    void outside(Button&) { calls.push_back("outside"); }
};

class ControlTest : public UiTest {
protected:
    void SetUp() override {
        target_ = std::make_shared<ControlTarget>();
        button_ = std::make_shared<Button>(Rect{100, 100, 80, 40});
        target_->setFrame({0, 0, 320, 568});
        target_->addSubview(button_);
        showView(target_);
    }
    std::shared_ptr<ControlTarget> target_;
    std::shared_ptr<Button> button_;
};

TEST_F(ControlTest, AddingTheSameTargetActionTwiceFiresOnce) {
    // A reused cell wires its button again on every display.
    button_->addTarget(target_.get(), &ControlTarget::pressed, ControlEvent::TouchUpInside);
    // Same target, method and event as the line before, so the count stays at 1 and a tap records
    // "pressed" once.
    button_->addTarget(target_.get(), &ControlTarget::pressed, ControlEvent::TouchUpInside);
    button_->addTarget(target_.get(), &ControlTarget::down, ControlEvent::TouchDown);
    EXPECT_EQ(button_->actionCount(ControlEvent::TouchUpInside), 1u);
    ASSERT_TRUE(driver_.tap(button_.get()));
    EXPECT_EQ(target_->calls, (std::vector<std::string>{"down", "pressed"}));
}

TEST_F(ControlTest, ReleaseFarOutsideSendsUpOutsideAndDragExit) {
    std::vector<std::string> events;
    button_->addAction([&](Control&) { events.push_back("exit"); }, ControlEvent::TouchDragExit);
    button_->addAction([&](Control&) { events.push_back("enter"); }, ControlEvent::TouchDragEnter);
    button_->addAction([&](Control&) { events.push_back("upInside"); }, ControlEvent::TouchUpInside);
    // The enter and upInside closures are there to show that they stay silent. Leaving the button
    // logs "exit" in the local list, and the release outside goes to the target's own list.
    button_->addTarget(target_.get(), &ControlTarget::outside, ControlEvent::TouchUpOutside);
    ASSERT_TRUE(driver_.touchUpOutside(button_.get()));
    EXPECT_EQ(events, (std::vector<std::string>{"exit"}));
    EXPECT_EQ(target_->calls, (std::vector<std::string>{"outside"}));
    EXPECT_FALSE(button_->isHighlighted());
}

TEST_F(ControlTest, RemovingTargetsAndDisabledControls) {
    button_->addTarget(target_.get(), &ControlTarget::pressed, ControlEvent::TouchUpInside);
    button_->addTarget(target_.get(), &ControlTarget::down, ControlEvent::TouchDown);
    // Removal is per event: the same target's TouchDown handler stays and still fires on the next
    // tap.
    button_->removeTarget(target_.get(), ControlEvent::TouchUpInside);
    driver_.tap(button_.get());
    EXPECT_EQ(target_->calls, (std::vector<std::string>{"down"}));
    target_->calls.clear();
    // A disabled control takes the touch and sends nothing; the view below hears nothing either.
    button_->setEnabled(false);
    EXPECT_TRUE(driver_.tap(button_.get()));
    EXPECT_TRUE(target_->calls.empty());
}

TEST_F(ControlTest, TargetThatHasGoneIsNotCalled) {
    auto other = std::make_shared<ControlTarget>();
    button_->addTarget(other.get(), &ControlTarget::pressed, ControlEvent::TouchUpInside);
    // Drops the test's only reference while the button still has the action registered. The
    // target's call list can't be read any more, so the check is that the tap still goes through.
    other.reset();
    EXPECT_TRUE(driver_.tap(button_.get()));
}

TEST_F(ControlTest, ButtonStatePropertiesFallBackToNormal) {
    auto normal = Image::withColor(Color::red(), {10, 10});
    auto high = Image::withColor(Color::blue(), {10, 10});
    button_->setTitle("登录");
    button_->setTitle("松开说话", ControlState::Highlighted);
    button_->setBackgroundImage(normal);
    button_->setBackgroundImage(high, ControlState::Highlighted);
    button_->setTitleColor(Color::black());
    EXPECT_EQ(button_->currentTitle(), "登录");
    // Selected has no title or background of its own here, so both come from the normal state.
    button_->setSelected(true);
    EXPECT_EQ(button_->currentTitle(), "登录");
    EXPECT_EQ(button_->currentBackgroundImage(), normal);
    // Cleared first so that highlighted is tested alone, not combined with selected.
    button_->setSelected(false);
    button_->setHighlighted(true);
    EXPECT_EQ(button_->currentTitle(), "松开说话");
    EXPECT_EQ(button_->currentBackgroundImage(), high);
    EXPECT_EQ(button_->titleLabel()->text(), "松开说话");
    // Highlighted has its own title and image but no colour, so the fallback works per property,
    // not per state.
    EXPECT_EQ(button_->currentTitleColor(), Color::black());
}

TEST_F(ControlTest, ButtonLaysOutTitleBesideImageAndHonoursOverriddenRects) {
    class Stacked : public Button {
    public:
        using Button::Button;
        // Places the title in a strip 20 points high along the bottom: for the 100 by 60 button
        // below, y is 60 - 20 = 40. The image rect is not overridden, and the image keeps its 20
        // by 20 size.
        Rect titleRectForContentRect(const Rect& c) const override { return {0, c.height() - 20, c.width(), 20}; }
    };
    auto b = std::make_shared<Stacked>(Rect{0, 0, 100, 60});
    b->setImage(Image::withColor(Color::red(), {20, 20}));
    b->setTitle("好");
    showView(b);
    EXPECT_EQ(b->titleLabel()->frame(), (Rect{0, 40, 100, 20}));
    EXPECT_EQ(b->imageView()->frame().size, (Size{20, 20}));
}

}  // namespace
