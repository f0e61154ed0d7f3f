#include "ChatScreenTest.h"
#include "ChatSnapshot.h"

#include "chat/ChatSendHelper.h"
#include "chat/ChatUserExt.h"

#include "platform/render/ScreenRenderer.h"
#include "platform/ui/NavigationBar.h"

#include <array>
#include <chrono>

using platform::im::ImMessageBody;

namespace {

class ChatScreenSnapshotTest : public ChatSnapshot<ChatScreenTest> {
protected:
    // The navigation bar as the application sets it at launch.
    void SetUp() override {
        auto& bar = platform::ui::NavigationBar::appearance();
        bar.barTintColor = platform::ui::Color::rgb(1.0, 76.0 / 255, 0.0, 1.0);
        bar.barStyle = platform::ui::BarStyle::Black;
        bar.translucent = true;
        ChatSnapshot<ChatScreenTest>::SetUp();
    }
    // A picture of two colours, the top half warm, the bottom half cool.
    static platform::media::Bitmap twoTone(int width, int height) {
        platform::media::Bitmap b{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 255)};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                auto* p = &b.rgba[static_cast<std::size_t>((y * width + x) * 4)];
                const bool top = y < height / 2;
                p[0] = top ? 230 : 60;
                p[1] = top ? 140 : 150;
                p[2] = top ? 60 : 220;
            }
        return b;
    }
};

}  // namespace

// A chat with every kind of bubble, as the screen lays them out under their time rows: text
// with custom and system emoji both ways, a received picture, a received voice played and one
// not, a location, and a sent text that failed with its resend button.
TEST_F(ChatScreenSnapshotTest, AChatWithEveryKindOfBubbleDraws) {
    // The client starts at 08:58, and the time passes from there: a message the service does not
    // take stands at the time it was sent.
    setNow(std::string(kDay) + "08:58:00");
    restartShared();
    const auto passTo = [&](const std::string& time) {
        const auto gap = at(kDay + time) - clock_.wallNow();
        if (gap.count() > 0) driver_.advance(std::chrono::duration<double>(gap).count());
    };
    const auto sendAt = [&](const std::string& time, const std::string& text) {
        passTo(time);
        return ChatSendHelper::sendTextMessageWithString(text, kPeer, false, false, ChatUserExt::extWithTargetUser(*peerRecord()));
    };
    sendAt("08:58:00", "今晚一起浇水吗[em:1:]");
    driver_.settle();
    peerSends(ImMessageBody::text("好呀[em:5:]我带水壶\xF0\x9F\x98\x84"), "08:58:20");
    peerSends(ImMessageBody::image(twoTone(240, 160), "image.jpg"), "09:05:00");
    passTo("09:06:10");
    fromPeer(ImMessageBody::voice(voiceFile("played.wav", 4), 4), {{"isPlayed", true}});
    fromPeer(ImMessageBody::voice(voiceFile("new.wav", 12), 12));
    peerSends(ImMessageBody::location(39.98, 116.31, "北京市海淀区中关村大街1号"), "09:06:30");
    bed_.service().failNextSends(1);
    sendAt("09:20:00", "发不出去了");
    driver_.settle();
    passTo("09:30:00");

    open();
    ASSERT_EQ(rows(), (std::vector<std::string>{"@08:58", "今晚一起浇水吗[em:1:]", "好呀[em:5:]我带水壶\xF0\x9F\x98\x84", "@09:05",
                                                "#2", "@09:06", "#5", "#5", "#4", "@09:20", "发不出去了"}));
    EXPECT_EQ(lastModel()->status, MessageModel::Failed);
    chat_->scrollViewToBottom(false);
    driver_.advance(1);

    platform::render::ScreenRenderer renderer;
    const platform::ui::View* root = window_.get();
    // The failed row's resend picture is red.
    auto* failed = dynamic_cast<VXChatViewCell*>(chat_->tableView()->cellForRowAtIndexPath({0, static_cast<int>(lastRow())}));
    ASSERT_TRUE(failed);
    ASSERT_FALSE(failed->retryButton()->isHidden());
    const auto resendRect = failed->retryButton()->convertRectToView(failed->retryButton()->bounds(), root);
    auto pixels = renderer.render().bitmap();
    ASSERT_TRUE(renderer.writePng(snapshotPath("chat_screen.png")));
    ASSERT_EQ(pixels.width, 640);
    // Left of the white mark in its middle.
    const auto resend = pixelAt(pixels, resendRect.midX() - resendRect.width() / 4, resendRect.midY());
    EXPECT_GT(resend[0], 150);
    EXPECT_LT(resend[1], 120);

    // The picture's thumbnail stands in its bubble: warm above, cool below.
    auto* picture = cellAt(4);
    ASSERT_TRUE(picture);
    const auto bubble = picture->bubbleView()->convertRectToView(picture->bubbleView()->bounds(), root);
    pixels = renderer.render().bitmap();
    ASSERT_TRUE(renderer.writePng(snapshotPath("chat_screen_top.png")));
    const auto warm = pixelAt(pixels, bubble.midX(), bubble.y() + bubble.height() * 0.3);
    const auto cool = pixelAt(pixels, bubble.midX(), bubble.y() + bubble.height() * 0.7);
    EXPECT_GT(warm[0], warm[2]);
    EXPECT_GT(cool[2], cool[0]);
}
