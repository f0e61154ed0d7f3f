/*
 * Checks a panel of three buttons: where they and their captions stand, and whom a tap reaches.
 * The fixture builds the panel, hooks it to a recording delegate and puts it on screen; taps then
 * go through the driver, and the tests read back what the delegate noted. Since that delegate
 * lives as long as the fixture, its record carries over from tap to tap until a test clears it.
 */
#include "ChatTest.h"

#include "chat/DXChatBarMoreView.h"

#include "platform/ui/Image.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

using platform::ui::Rect;

namespace {

class ChatScreenStandIn : public DXChatBarMoreViewDelegate {
public:
    std::vector<std::string> calls;
    // Methods listed here are reported as not answered; empty, the default, means every method is
    // answered.
    std::set<Method> unanswered;
    void moreViewTakePicAction(DXChatBarMoreView& view) override { told("camera", view); }
    void moreViewPhotoAction(DXChatBarMoreView& view) override { told("album", view); }
    void enterSecretGardenAction(DXChatBarMoreView& view) override { told("orchard", view); }
    bool respondsTo(Method m) const override { return !unanswered.contains(m); }
    // The panel passed with the latest call, kept only to compare its identity; null until a call
    // arrives.
    const DXChatBarMoreView* from = nullptr;

private:
    void told(const char* what, DXChatBarMoreView& view) {
        calls.push_back(what);
        from = &view;
    }
};

class DXChatBarMoreViewTest : public ChatUiTest {
protected:
    std::shared_ptr<DXChatBarMoreView> showPanel(double width, DXChatBarMoreViewType type = DXChatBarMoreViewType::Chat) {
        auto panel = std::make_shared<DXChatBarMoreView>(Rect(0, 300, width, 80), type);
        panel->setDelegate(screen_);
        showView(panel);
        return panel;
    }
    std::shared_ptr<ChatScreenStandIn> screen_ = std::make_shared<ChatScreenStandIn>();
};

}  // namespace

TEST_F(DXChatBarMoreViewTest, ButtonsStandInFourSlotsOfTheWidth) {
    struct Case {
        double width;
        DXChatBarMoreViewType type;
        double x[3];
    };
    // Four 50-point slots leave five equal gaps: at 320 the gap is (320 - 200) / 5 = 24, so slots
    // start 74 apart at 24, 98 and 172; at 375 it is 35, with a step of 85. The fourth slot stays
    // empty.
    const Case cases[] = {
        {320, DXChatBarMoreViewType::Chat, {24, 98, 172}},
        {375, DXChatBarMoreViewType::Chat, {35, 120, 205}},
        {320, DXChatBarMoreViewType::Group, {24, 98, 172}},
    };
    const char* captions[] = {"图片", "拍照", "对方果园"};
    const char* images[] = {"sarolet_chatpickImage_bg", "sarolet_chatTakePicture_bg", "sarolet_chatEnterpark_bg"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        auto panel = showPanel(c.width, c.type);
        EXPECT_EQ(panel->backgroundColor(), platform::ui::Color::clear());
        const platform::ui::Button* buttons[] = {panel->photoButton(), panel->takePicButton(), panel->secretGardenButton()};
        for (int slot = 0; slot < 3; ++slot) {
            SCOPED_TRACE(captions[slot]);
            ASSERT_NE(buttons[slot], nullptr);
            EXPECT_EQ(buttons[slot]->frame(), Rect(c.x[slot], 10, 50, 50));
            EXPECT_EQ(buttons[slot]->backgroundColor(), DXChatBarMoreView::accentColor());
            EXPECT_EQ(buttons[slot]->image(platform::ui::ControlState::Normal), platform::ui::Image::named(images[slot]));
            // Two null images would pass the comparison above, so a missing picture has to be
            // ruled out separately.
            EXPECT_NE(buttons[slot]->image(platform::ui::ControlState::Normal), nullptr);
            auto* caption = dynamic_cast<platform::ui::Label*>(driver_.find(captions[slot]));
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->frame(), Rect(c.x[slot], 57, 50, 25));
            EXPECT_EQ(caption->textColor(), DXChatBarMoreView::accentColor());
            EXPECT_EQ(caption->font(), platform::ui::Font::boldSystemFont(12));
        }
        // The captions are looked up by text, so this panel must go before the next one brings the
        // same three.
        panel->removeFromSuperview();
    }
}

TEST_F(DXChatBarMoreViewTest, EachButtonTellsTheDelegateWithThePanel) {
    auto panel = showPanel(320);
    struct Case {
        platform::ui::View* button;
        const char* call;
    };
    const Case cases[] = {{panel->photoButton(), "album"}, {panel->takePicButton(), "camera"}, {panel->secretGardenButton(), "orchard"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        screen_->calls.clear();
        // Without this reset the pointer from the previous tap would satisfy the check below.
        screen_->from = nullptr;
        ASSERT_TRUE(driver_.tap(c.button));
        EXPECT_EQ(screen_->calls, std::vector<std::string>{c.call});
        EXPECT_EQ(screen_->from, panel.get());
    }
}

TEST_F(DXChatBarMoreViewTest, AMethodTheDelegateDoesNotAnswerOrNoDelegateDoesNothing) {
    auto panel = showPanel(320);
    screen_->unanswered = {DXChatBarMoreViewDelegate::Method::MoreViewPhotoAction};
    ASSERT_TRUE(driver_.tap(panel->photoButton()));
    ASSERT_TRUE(driver_.tap(panel->secretGardenButton()));
    EXPECT_EQ(screen_->calls, std::vector<std::string>{"orchard"});

    screen_->calls.clear();
    // The camera method is still answered here, so silence can only come from the missing
    // delegate.
    panel->setDelegate(nullptr);
    ASSERT_TRUE(driver_.tap(panel->takePicButton()));
    EXPECT_TRUE(screen_->calls.empty());
}
