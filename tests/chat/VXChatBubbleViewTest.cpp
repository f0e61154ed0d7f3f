/*
 * Checks the size, inner layout, shown content and tap events of the chat bubbles for text,
 * picture, place, voice and video messages. Tests with many inputs walk a table of cases: each
 * case makes a model, has bubbleFor bind and size a bubble on the test screen, and compares its
 * frames with numbers worked out by hand. The height a bubble type reports from the model alone is
 * checked beside the frame of the real bubble, since the two come from separate calls. Tap tests
 * go through the driver and read the screen's event list, which has to be emptied between taps.
 */
#include "ChatRowsTest.h"

#include "chat/VXChatAudioBubbleView.h"
#include "chat/VXChatImageBubbleView.h"
#include "chat/VXChatLocationBubbleView.h"
#include "chat/VXChatTextBubbleView.h"
#include "chat/VXChatVideoBubbleView.h"

#include "platform/ui/FixedMetricsTextMeasurer.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMeasurer.h"

using platform::ui::Rect;
using platform::ui::Size;

namespace {

// Bubbles made in one test share the origin (10, 10), so one left on the screen lies under the
// next. Tests that tap must remove or reorder them; tests that just read frames need not.
class VXChatBubbleViewTest : public ChatRowsTest {
protected:
    // Binds the model, sizes the bubble as its row does and puts it on the screen at (10, 10).
    template <class Bubble>
    std::shared_ptr<Bubble> bubbleFor(std::shared_ptr<MessageModel> model) {
        auto bubble = std::make_shared<Bubble>();
        // The size comes from the bound content, so the model has to be set before sizeToFit;
        // setFrame then moves the bubble and keeps the fitted size.
        bubble->setModel(std::move(model));
        bubble->sizeToFit();
        bubble->setFrame(Rect({10, 10}, bubble->frame().size));
        screen_->view()->addSubview(bubble);
        // Settling after the bubble has joined the screen lets layout finish, so callers can read
        // the frames of the inner views at once.
        driver_.settle();
        return bubble;
    }
};

}  // namespace

// Fixed metrics: a Latin character is 7 points wide at 14, a CJK one 14, a line 16.8 high,
// lines 5 apart; an emoji picture is a 21-point square that makes its line 21 high.
TEST_F(VXChatBubbleViewTest, TextBubbleSizesFollowTheTextAsShown) {
    // A bubble is 24 points wider than its text. The 200-point limit holds 14 CJK characters (196
    // points), so thirty of them take lines of 14, 14 and 2: three lines and two gaps make 60.4,
    // and 16 more give 76.4.
    struct Case {
        const char* name;
        std::string text;
        Size bubble;
        double height;  // heightForBubbleWithObject
    } cases[] = {
        {"one short line keeps the 40-point floor", "ok", {14 + 24, 40}, 16.8 + 16},
        {"CJK", "今晚浇水", {56 + 24, 40}, 16.8 + 16},
        // Measured as its tag text the emoji would make the bubble 87 wide.
        {"an emoji tag measures as its picture", "[em:1:]好", {21 + 14 + 24, 40}, 21 + 16},
        {"wraps at 200 points", "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十",
         {196 + 24, 3 * 16.8 + 2 * 5 + 16}, 3 * 16.8 + 2 * 5 + 16},
        {"empty", "", {24, 40}, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = message(MessageModel::Text, true, c.text);
        auto bubble = bubbleFor<VXChatTextBubbleView>(model);
        EXPECT_NEAR(bubble->frame().width(), c.bubble.width, 1e-9);
        EXPECT_NEAR(bubble->frame().height(), c.bubble.height, 1e-9);
        // The 40-point floor belongs to the fitted bubble, not to this height: "ok" reports 16.8 +
        // 16 = 32.8 while its bubble is 40 high. Above the floor, as in the three-line case, both
        // are 76.4.
        EXPECT_NEAR(VXChatTextBubbleView::heightForBubbleWithObject(*model), c.height, 1e-9);
        // The label hands back the source text with its tag intact, although the tag was measured
        // as a picture.
        EXPECT_EQ(bubble->textLabel()->emojiText(), c.text);
        bubble->removeFromSuperview();
    }
}

// Each text's size is measured once, and kept only for the measurer that measured it: after
// another measurer takes over (and after the first comes back) a text measures anew.
TEST_F(VXChatBubbleViewTest, TextSizesFollowTheMeasurerInPlace) {
    // The fixed metrics, every width doubled.
    class WideMeasurer final : public platform::ui::TextMeasurer {
    public:
        Size measure(const platform::ui::AttributedString& text, const platform::ui::Font& font, Size bounds,
                     const platform::ui::TextLayoutOptions& options) const override {
            // Lines are still broken with the fixed widths inside the given bounds and just the
            // result is doubled, so a text keeps its line count and height.
            const Size size = fixed_.measure(text, font, bounds, options);
            return {2 * size.width, size.height};
        }
        double lineHeight(const platform::ui::Font& font) const override { return fixed_.lineHeight(font); }
        std::vector<std::string> shownLines(const platform::ui::AttributedString& text, const platform::ui::Font& font,
                                            Size bounds, const platform::ui::TextLayoutOptions& options) const override {
            return fixed_.shownLines(text, font, bounds, options);
        }

    private:
        platform::ui::FixedMetricsTextMeasurer fixed_;
    };
    const std::string text = "今晚浇水[em:1:]";
    // Four CJK characters and one emoji picture make 56 + 21 = 77, so the wide measurer gives 154
    // and the bubble is 154 + 24 = 178 wide.
    const double fixedWidth = 4 * 14 + 21;
    EXPECT_NEAR(VXChatTextBubbleView::measuredTextSize(text).width, fixedWidth, 1e-9);
    platform::ui::TextMeasurer::install(std::make_shared<WideMeasurer>());
    // The same string was measured two lines up, so a size remembered by text alone would still
    // answer 77 here.
    EXPECT_NEAR(VXChatTextBubbleView::measuredTextSize(text).width, 2 * fixedWidth, 1e-9);
    auto bubble = bubbleFor<VXChatTextBubbleView>(message(MessageModel::Text, true, text));
    EXPECT_NEAR(bubble->frame().width(), 2 * fixedWidth + 24, 1e-9);
    // Installing null brings the fixed metrics back. The width has to fall from 154 to 77 again,
    // so the size kept for the wide measurer must not be served.
    platform::ui::TextMeasurer::install(nullptr);
    EXPECT_NEAR(VXChatTextBubbleView::measuredTextSize(text).width, fixedWidth, 1e-9);
}

TEST_F(VXChatBubbleViewTest, ContentKeepsTheTailSideFreeAndTheBackgroundFollowsTheSide) {
    for (const bool sender : {true, false}) {
        SCOPED_TRACE(sender ? "sent" : "received");
        auto bubble = bubbleFor<VXChatTextBubbleView>(message(MessageModel::Text, sender, "今晚浇水"));
        // Four characters make the bubble 80 by 40. The content loses 8 points on the plain side
        // and 13 on the tail side: sent content spans 8 to 67, received content 13 to 72. Above
        // and below it loses 8 each, which leaves 24.
        EXPECT_EQ(bubble->textLabel()->frame(), Rect(sender ? 8 : 13, 8, 80 - 21, 40 - 16));
        EXPECT_EQ(bubble->backImageView()->frame(), bubble->bounds());
        const auto* back = bubble->backImageView()->image().get();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->name(), sender ? "chat_sender_bg" : "chat_receiver_bg");
        EXPECT_EQ(back->capInsets().left, sender ? 5 : 35);
        EXPECT_EQ(back->capInsets().top, 35);
    }
}

TEST_F(VXChatBubbleViewTest, ImageBubbleFitsThePictureInto120Points) {
    // The picture is scaled until its longer side is 120, then the bubble adds 21 across and 16
    // down. So 60 x 30 doubles to 120 x 60 and gives 141 x 76, and 300 x 600 shrinks to 60 x 120
    // and gives 81 x 136. A zero in either dimension leaves no ratio to scale by and counts as a
    // 120-point square.
    struct Case {
        Size picture;
        Size bubble;
    } cases[] = {
        {{0, 0}, {141, 136}},
        {{640, 0}, {141, 136}},
        {{60, 30}, {141, 76}},     // small pictures are enlarged too
        {{300, 600}, {81, 136}},
        {{1000, 1000}, {141, 136}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.picture.width) + "x" + std::to_string(c.picture.height));
        auto model = message(MessageModel::Image, false);
        model->size = c.picture;
        auto bubble = bubbleFor<VXChatImageBubbleView>(model);
        EXPECT_EQ(bubble->frame().size, c.bubble);
        EXPECT_EQ(VXChatImageBubbleView::heightForBubbleWithObject(*model), c.bubble.height);
        EXPECT_EQ(bubble->imageView()->frame(), Rect(13, 8, c.bubble.width - 21, c.bubble.height - 16));
        bubble->removeFromSuperview();
    }
}

TEST_F(VXChatBubbleViewTest, ImageBubbleShowsThePictureTheSideHas) {
    // Both pictures are compared by address, not by content; these two locals keep them alive
    // while the table below holds raw pointers.
    const auto full = platform::ui::Image::withColor(platform::ui::Color::red(), {4, 4});
    const auto thumb = platform::ui::Image::withColor(platform::ui::Color::white(), {2, 2});
    // The fallback works in one direction: a received message without a thumbnail shows the full
    // image, but a sent message without its image shows the failure picture even when a thumbnail
    // is there.
    struct Case {
        const char* name;
        bool sender;
        bool hasImage;
        bool hasThumb;
        const platform::ui::Image* shown;  // nullptr: the download-failed picture
    } cases[] = {
        {"sent shows the image", true, true, true, full.get()},
        {"received shows the thumbnail", false, true, true, thumb.get()},
        {"received without thumbnail shows the image", false, true, false, full.get()},
        {"received with neither", false, false, false, nullptr},
        {"sent without image", true, false, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = message(MessageModel::Image, c.sender);
        if (c.hasImage) model->image = full;
        if (c.hasThumb) model->thumbnailImage = thumb;
        auto bubble = bubbleFor<VXChatImageBubbleView>(model);
        const auto* image = bubble->imageView()->image().get();
        ASSERT_NE(image, nullptr);
        if (c.shown)
            EXPECT_EQ(image, c.shown);
        else
            EXPECT_EQ(image->name(), "imageDownloadFail.png");
        bubble->removeFromSuperview();
    }
}

TEST_F(VXChatBubbleViewTest, LocationBubbleIsBetween116And151WideAnd111High) {
    // The address takes 10 points a character and the bubble adds 21. Twelve characters give 120 +
    // 21 = 141; the picture is held between 95 and 130 wide, so "北京" at 20 still gives 116 and the
    // long address stops at 151.
    struct Case {
        const char* name;
        std::string address;
        double width;
    } cases[] = {
        {"empty", "", 116},
        {"short", "北京", 116},
        {"twelve characters", "北京市海淀区中关村大街一", 12 * 10 + 21},
        {"long", "北京市海淀区中关村大街一号院二号楼三层东侧果园入口北边第一棵苹果树下", 151},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = message(MessageModel::Location, true);
        model->address = c.address;
        auto bubble = bubbleFor<VXChatLocationBubbleView>(model);
        EXPECT_EQ(bubble->frame().size, Size(c.width, 111));
        EXPECT_EQ(VXChatLocationBubbleView::heightForBubbleWithObject(*model), 111);
        EXPECT_EQ(bubble->locationImageView()->frame(), Rect(8, 8, c.width - 21, 95));
        // The label is 10 points narrower than the picture and starts at 65, so with its height of
        // 25 it ends at 90, 5 short of the picture's 95.
        EXPECT_EQ(bubble->addressLabel()->frame(), Rect(5, 95 - 30, c.width - 31, 25));
        EXPECT_EQ(bubble->addressLabel()->text(), c.address);
        bubble->removeFromSuperview();
    }
}

TEST_F(VXChatBubbleViewTest, VoiceBubbleShowsLengthUnplayedDotAndPlayingByTheModel) {
    // The dot needs a received message that has not been played. The first sent case is unplayed
    // too and still shows none, so the side has to be part of the test.
    struct Case {
        const char* name;
        bool sender;
        bool played;
        bool playing;
        std::int32_t seconds;
        bool dot;
    } cases[] = {
        {"received, unplayed", false, false, false, 0, true},
        {"received, played", false, true, false, 7, false},
        {"received, playing", false, true, true, 60, false},
        {"sent never shows the dot", true, false, false, 3, false},
        {"sent, playing", true, true, true, 12, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = message(MessageModel::Voice, c.sender);
        model->isPlayed = c.played;
        model->isPlaying = c.playing;
        model->time = c.seconds;
        auto bubble = bubbleFor<VXChatAudioBubbleView>(model);
        EXPECT_EQ(bubble->frame().size, Size(81, 41));
        EXPECT_EQ(VXChatAudioBubbleView::heightForBubbleWithObject(*model), 41);
        // Lengths stay in plain seconds, so a minute reads 60' and an unset length 0'.
        EXPECT_EQ(bubble->timeLabel()->text(), std::to_string(c.seconds) + "'");
        EXPECT_EQ(bubble->isReadView()->isHidden(), !c.dot);
        EXPECT_EQ(bubble->animationImageView()->isAnimating(), c.playing);
        EXPECT_EQ(bubble->animationImageView()->animationImages().size(), 4u);
        // The two sides mirror the order, not the gaps. Sent: label 8 to 38, icon 43 to 68, then
        // 13 points for the tail. Received: icon 13 to 38, label 48 to 78.
        if (c.sender) {
            EXPECT_EQ(bubble->animationImageView()->frame(), Rect(43, 8, 25, 25));
            EXPECT_EQ(bubble->timeLabel()->frame(), Rect(8, 13, 30, 15));
        } else {
            EXPECT_EQ(bubble->animationImageView()->frame(), Rect(13, 8, 25, 25));
            EXPECT_EQ(bubble->timeLabel()->frame(), Rect(48, 13, 30, 15));
            // The dot sits on the top right corner and sticks out of the 81-point bubble, 2 points
            // to the right and 5 above, so the bubble must not clip its subviews if it is to show
            // whole.
            EXPECT_EQ(bubble->isReadView()->frame(), Rect(73, -5, 10, 10));
        }
        bubble->removeFromSuperview();
    }
}

// The chat screen changes the flags and binds the row again: the dot and the animation follow.
TEST_F(VXChatBubbleViewTest, VoiceBubbleFollowsTheModelWhenBoundAgain) {
    auto model = message(MessageModel::Voice, false);
    model->isPlaying = true;
    auto bubble = bubbleFor<VXChatAudioBubbleView>(model);
    // These two checks pin the starting state; without them the final ones could pass on a bubble
    // that never showed the dot or moved.
    ASSERT_FALSE(bubble->isReadView()->isHidden());
    ASSERT_TRUE(bubble->animationImageView()->isAnimating());
    model->isPlayed = true;
    model->isPlaying = false;
    // The pointer is the one already bound, so setModel has to read the flags again even when the
    // model object has not changed.
    bubble->setModel(model);
    EXPECT_TRUE(bubble->isReadView()->isHidden());
    EXPECT_FALSE(bubble->animationImageView()->isAnimating());
}

TEST_F(VXChatBubbleViewTest, TapsRaiseTheBubblesEventWithItsModel) {
    auto image = bubbleFor<VXChatImageBubbleView>(message(MessageModel::Image, false));
    auto location = bubbleFor<VXChatLocationBubbleView>(message(MessageModel::Location, true));
    auto voice = bubbleFor<VXChatAudioBubbleView>(message(MessageModel::Voice, false));
    auto text = bubbleFor<VXChatTextBubbleView>(message(MessageModel::Text, true, "你好"));
    struct Case {
        VXChatBaseBubbleView* bubble;
        std::string_view event;  // empty: none
    } cases[] = {
        {image.get(), kRouterEventImageBubbleTapEventName},
        {location.get(), kRouterEventLocationBubbleTapEventName},
        {voice.get(), kRouterEventAudioBubbleTapEventName},
        {text.get(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bubble->className());
        screen_->events.clear();
        // All four bubbles lie at the same origin, and the tap goes to whatever is on top, so the
        // one under test has to be raised first.
        c.bubble->superview()->bringSubviewToFront(c.bubble);
        ASSERT_TRUE(driver_.tap(c.bubble));
        // A text bubble takes the tap, as the assertion above requires, yet must leave the event
        // list empty.
        if (c.event.empty()) {
            EXPECT_TRUE(screen_->events.empty());
            continue;
        }
        ASSERT_EQ(screen_->names(), std::vector<std::string>{std::string(c.event)});
        EXPECT_EQ(screen_->value<MessageModel>(0, "message"), c.bubble->model());
    }
}

TEST_F(VXChatBubbleViewTest, VideoPlayButtonRaisesOnlyTheVideoEventAndBesideItThePictureEvent) {
    auto model = message(MessageModel::Video, true);
    auto video = bubbleFor<VXChatVideoBubbleView>(model);
    EXPECT_EQ(video->frame().size, Size(141, 136));
    // The 50-point button is centred in the bubble: 70.5 - 25 = 45.5 across and 68 - 25 = 43 down.
    EXPECT_EQ(video->videoPlayButton()->frame(), Rect(141 / 2.0 - 25, 136 / 2.0 - 25, 50, 50));

    ASSERT_TRUE(driver_.tap(video->videoPlayButton()));
    // Comparing the whole list shows that a tap on the button does not also raise the picture
    // event of the bubble around it.
    EXPECT_EQ(screen_->names(), std::vector<std::string>{std::string(kRouterEventChatCellVideoTapEventName)});
    screen_->events.clear();
    // The point (20, 20) is inside the bubble but left of and above the button, which starts at
    // (45.5, 43).
    ASSERT_TRUE(driver_.tapIn(video.get(), {20, 20}));
    EXPECT_EQ(screen_->names(), std::vector<std::string>{std::string(kRouterEventImageBubbleTapEventName)});
    EXPECT_EQ(screen_->value<MessageModel>(0, "message"), model);
}
