#include "ChatRowsTest.h"
#include "ChatSnapshot.h"

#include "chat/VXChatAudioBubbleView.h"
#include "chat/VXChatTextBubbleView.h"
#include "chat/VXChatTimeCell.h"
#include "chat/VXChatViewCell.h"

#include "platform/render/CairoGraphicsContext.h"
#include "platform/render/Canvas.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/render/ViewPainter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <array>

using platform::ui::Rect;

namespace {

class ChatRowsSnapshotTest : public ChatSnapshot<ChatRowsTest> {
protected:
    // Stacks a row under the ones before, as the chat table would show it.
    std::shared_ptr<VXChatViewCell> addRow(const std::shared_ptr<MessageModel>& model) {
        const double height = VXChatViewCell::tableViewHeightForRowAtIndexPathWithObject(nullptr, {}, *model);
        auto cell = std::make_shared<VXChatViewCell>(*model, VXChatViewBaseCell::cellIdentifierForMessageModel(*model));
        cell->setBackgroundColor(platform::ui::Color::clear());
        cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
        cell->setFrame(Rect(0, nextY_, 320, height));
        cell->setMessageModel(model);
        screen_->view()->addSubview(cell);
        nextY_ += height;
        return cell;
    }

    double nextY_ = 20;
};

}  // namespace

// A column of every kind of row: a time row, sent and received text with emoji, a picture, a
// played sent voice and an unplayed received one, a location and a failed send with its resend
// button.
TEST_F(ChatRowsSnapshotTest, EveryKindOfRowDraws) {
    auto time = std::make_shared<VXChatTimeCell>(platform::ui::TableViewCellStyle::Default, "MessageCellTime");
    time->textLabel()->setText("昨天 21:05");
    time->setFrame(Rect(0, nextY_, 320, VXChatTimeCell::kRowHeight));
    screen_->view()->addSubview(time);
    nextY_ += VXChatTimeCell::kRowHeight;

    auto sentText = addRow(message(MessageModel::Text, true, "今晚一起浇水吗[em:1:]"));
    auto receivedText = addRow(message(MessageModel::Text, false, "好呀[em:5:]我带水壶"));
    auto picture = message(MessageModel::Image, false);
    picture->size = {320, 160};
    picture->thumbnailImage = platform::ui::Image::named("chat_bg_default.jpg");
    addRow(picture);
    auto sentVoice = message(MessageModel::Voice, true);
    sentVoice->time = 4;
    sentVoice->isPlayed = true;
    addRow(sentVoice);
    auto receivedVoice = message(MessageModel::Voice, false);
    receivedVoice->time = 12;
    auto unplayed = addRow(receivedVoice);
    auto location = message(MessageModel::Location, false);
    location->address = "北京市海淀区中关村大街1号";
    addRow(location);
    auto failedModel = message(MessageModel::Text, true, "发不出去了");
    failedModel->status = MessageModel::Failed;
    auto failed = addRow(failedModel);
    driver_.settle();

    platform::render::ScreenRenderer renderer;
    const auto& canvas = renderer.render();
    ASSERT_TRUE(renderer.writePng(snapshotPath("chat_rows.png")));
    const auto pixels = canvas.bitmap();
    ASSERT_EQ(pixels.width, 640);
    const auto at = [&](platform::ui::Point p) {
        return pixelAt(pixels, p.x, p.y);
    };
    const platform::ui::View* root = screen_->view().get();
    const auto onScreen = [&](const platform::ui::View* v) { return v->convertRectToView(v->bounds(), root); };

    // The resend picture left of the failed bubble is red.
    const Rect retryFrame = onScreen(failed->retryButton());
    const auto retry = at({retryFrame.x() + 4, retryFrame.midY()});
    EXPECT_GT(retry[0], retry[1] + 60);
    // The unplayed dot on the received voice is red; the sent bubble's fill light orange.
    const auto* dot = static_cast<VXChatAudioBubbleView*>(unplayed->bubbleView())->isReadView();
    EXPECT_EQ(at(onScreen(dot).center()), (std::array<int, 3>{255, 0, 0}));
    const Rect sentBubble = onScreen(sentText->bubbleView());
    EXPECT_EQ(at({sentBubble.x() + 6, sentBubble.maxY() - 6}), (std::array<int, 3>{255, 222, 186}));
    // The received text's emoji picture is the only strong colour in its white bubble.
    int coloured = 0;
    const Rect text = onScreen(static_cast<platform::ui::View*>(receivedText->bubbleView()->subviews().back().get()));
    for (double y = text.y(); y < text.maxY(); y += 0.5)
        for (double x = text.x(); x < text.maxX(); x += 0.5) {
            const auto p = at({x, y});
            if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 100) ++coloured;
        }
    EXPECT_GT(coloured, 100);
}

// A long text (2,000 characters of Chinese and long runs of Latin letters and digits) fills its
// bubble from the first line to the last, sent or received: the bubble is measured as its label
// breaks the lines, so no blank band is left above or below the text.
TEST_F(ChatRowsSnapshotTest, ALongTextFillsItsBubble) {
    std::string text;
    for (int i = 0; text.size() < 6000; ++i) text += "消息" + std::to_string(166 + i) + "abcdefABCDEF0123456789的内容，";
    std::u16string units = platform::text::toUtf16(text);
    units.resize(2000);
    text = platform::text::toUtf8(units);
    for (const bool sender : {true, false}) {
        SCOPED_TRACE(sender ? "sent" : "received");
        auto model = message(MessageModel::Text, sender, text);
        const double height = VXChatViewCell::tableViewHeightForRowAtIndexPathWithObject(nullptr, {}, *model);
        auto cell = std::make_shared<VXChatViewCell>(*model, VXChatViewBaseCell::cellIdentifierForMessageModel(*model));
        cell->setFrame(Rect(0, 0, 320, height));
        cell->setMessageModel(model);
        cell->layoutIfNeeded();

        platform::render::Canvas canvas(320, height, 2);
        canvas.clear(1, 1, 1, 1);
        platform::render::CairoGraphicsContext context(canvas.cairo());
        platform::render::ViewPainter(context).paintView(*cell);
        const auto pixels = canvas.bitmap();
        if (sender) {
            const auto png = platform::media::encodePng(pixels);
            ASSERT_TRUE(png && platform::files::writeAtomically(snapshotPath("chat_long_text.png"), *png));
        }

        const auto* label = cell->bubbleView()->subviews().back().get();
        const Rect frame = label->convertRectToView(label->bounds(), cell.get());
        double firstInk = -1, lastInk = -1;
        for (double y = frame.y(); y < frame.maxY(); y += 0.5) {
            bool ink = false;
            for (double x = frame.x(); x < frame.maxX() && !ink; x += 0.5) ink = pixelAt(pixels, x, y)[0] < 100;
            if (!ink) continue;
            if (firstInk < 0) firstInk = y;
            lastInk = y;
        }
        const double line = 14 + VXChatTextBubbleView::lineSpacing() + 8;
        EXPECT_GT(frame.height(), 100 * line / 2);
        EXPECT_LT(firstInk - frame.y(), line) << "a band above the text";
        EXPECT_LT(frame.maxY() - lastInk, line) << "a band below the text";
    }
}
