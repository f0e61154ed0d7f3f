/*
 * Checks a message input view: when its placeholder shows and how it is cut, how emoji go in as
 * attachments and read back as tags, and how many lines a message is counted as. The placeholder
 * is observed twice, in the view's recorded drawing commands and in what the driver reports as
 * showing. Text arrives through the driver's typing or through setters, and the selection carries
 * over from step to step, so each insertion lands where the previous step left it.
 */
#include "ChatTest.h"

#include "chat/EmojiTextAttachment.h"
#include "chat/RvMessageTextView.h"

#include "platform/ui/GraphicsContext.h"

#include <memory>
#include <string>
#include <vector>

using platform::ui::Rect;
using platform::ui::RecordingContext;

namespace {

class RvMessageTextViewTest : public ChatUiTest {
protected:
    RvMessageTextViewTest() {
        textView_ = std::make_shared<RvMessageTextView>(Rect(50, 100, 200, 36));
        textView_->setPlaceHolder("输入新消息");
        // Shown once the placeholder is set, so that each test starts with an empty view that
        // already has one.
        showView(textView_);
    }

    // What the view draws as its placeholder: the text commands that are not its own text.
    std::vector<RecordingContext::Command> drawnPlaceHolders() {
        // The view is drawn into a fresh recorder on each call, so the result reflects the present
        // state and holds no commands from an earlier drawing.
        RecordingContext context;
        textView_->drawRect(context, textView_->bounds());
        std::vector<RecordingContext::Command> out;
        for (const auto& command : context.commands())
            if (command.kind == RecordingContext::Kind::Text && command.text.text.string() == textView_->placeHolder())
                out.push_back(command);
        return out;
    }

    // Every run's font, or "none" where a run has none of its own.
    std::vector<std::string> runFonts() const {
        std::vector<std::string> out;
        for (const auto& run : textView_->attributedText().runs())
            out.push_back(run.attributes.font ? run.attributes.font->toString() : "none");
        return out;
    }

    std::shared_ptr<RvMessageTextView> textView_;
};

}  // namespace

TEST_F(RvMessageTextViewTest, ThePlaceHolderShowsInGreyOnlyWhileTheViewIsEmpty) {
    auto shown = drawnPlaceHolders();
    ASSERT_EQ(shown.size(), 1u);
    // In the view's own coordinates: its position of 50, 100 on the screen does not enter into it.
    EXPECT_EQ(shown[0].rect.origin, platform::ui::Point(10, 7));
    EXPECT_EQ(shown[0].text.color, platform::ui::Color::lightGray());
    EXPECT_EQ(shown[0].text.font, platform::ui::Font::systemFont(16));
    EXPECT_EQ(shown[0].text.lineBreak, platform::ui::LineBreakMode::TruncateTail);
    EXPECT_TRUE(driver_.isShowing("输入新消息"));

    ASSERT_TRUE(driver_.typeText(textView_.get(), "a"));
    EXPECT_TRUE(drawnPlaceHolders().empty());
    EXPECT_FALSE(driver_.isShowing("输入新消息"));
    // Takes away the only character, so the view is empty again and the placeholder has to return.
    driver_.deleteBackward();
    EXPECT_EQ(drawnPlaceHolders().size(), 1u);
    EXPECT_TRUE(driver_.isShowing("输入新消息"));
}

TEST_F(RvMessageTextViewTest, APlaceHolderLongerThanALineIsCut) {
    // Repeats a whole string, because the std::string fill constructor repeats a single char and a
    // Chinese character takes several bytes.
    const auto repeated = [](const std::string& piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += piece;
        return out;
    };
    struct Case {
        const char* name;
        std::string given;
        std::string kept;
    };
    // Up to 33 characters stay as they are; from 34 on the first 25 are kept and "..." is added.
    // In the blanks case those 25 are 2 blanks, 21 z and 2 blanks, and trimming leaves the 21 z.
    // Each Chinese character is 3 bytes in UTF-8, so a cut by bytes would give a different result.
    const std::vector<Case> cases = {
        {"exactly a line", repeated("x", 33), repeated("x", 33)},
        {"one character more", repeated("x", 34), repeated("x", 25) + "..."},
        {"blanks at the cut are trimmed", "  " + repeated("z", 21) + "  " + repeated("w", 20), repeated("z", 21) + "..."},
        {"Chinese counts by character", repeated("话", 34), repeated("话", 25) + "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        textView_->setPlaceHolder(c.given);
        EXPECT_EQ(textView_->placeHolder(), c.kept);
    }
}

TEST_F(RvMessageTextViewTest, EmojiGoBeforeTheSelectionAndReadBackAsTheirTags) {
    ASSERT_TRUE(driver_.typeText(textView_.get(), "ab"));
    textView_->insertEmoji(0);
    // The three bytes are U+FFFC, the character that holds an attachment's place. It counts as one
    // position, so the caret moves from 2 to 3.
    EXPECT_EQ(textView_->attributedText().string(), "ab\xEF\xBF\xBC");
    EXPECT_EQ(textView_->selectedRange(), (platform::ui::Range{3, 0}));
    const auto attachments = textView_->attributedText().attachments();
    ASSERT_EQ(attachments.size(), 1u);
    ASSERT_TRUE(EmojiTextAttachment::from(attachments[0]));
    EXPECT_EQ(attachments[0]->image, textView_->emojiImages()[0]);
    // Indexes start at 0 and tags at 1, so index 0 reads back as "[em:1:]".
    EXPECT_EQ(textView_->showPlainText(), "ab[em:1:]");
    // The picture's run must carry the view's font as well; a run without one would come out as
    // "none".
    for (const auto& font : runFonts()) EXPECT_EQ(font, platform::ui::Font::systemFont(16).toString());

    // A selection is kept, one place further on, and nothing of it is replaced.
    textView_->setText("abcd");
    // Selects "bc". The emoji goes in at position 1, and the selection moves to position 2 and
    // still covers "bc".
    textView_->setSelectedRange({1, 2});
    textView_->insertEmoji(29);
    EXPECT_EQ(textView_->showPlainText(), "a[em:30:]bcd");
    EXPECT_EQ(textView_->selectedRange(), (platform::ui::Range{2, 2}));
    // Index 29 was accepted above; 30 and -1 lie outside the range and must change nothing.
    textView_->insertEmoji(30);
    textView_->insertEmoji(-1);
    EXPECT_EQ(textView_->showPlainText(), "a[em:30:]bcd");

    // Typed text after an emoji reads back in place.
    textView_->setSelectedRange({2, 0});
    driver_.typeText(textView_.get(), "好");
    EXPECT_EQ(textView_->showPlainText(), "a[em:30:]好bcd");
}

TEST(RvMessageTextViewLines, LinesAreCountedByCharactersPerLine) {
    // The counts fit length / 33 + 1 in whole numbers: 32 gives 1, 33 gives 2 and 66 gives 3. A
    // message that exactly fills its lines is thus counted one line longer, and an empty one still
    // takes a line.
    EXPECT_EQ(RvMessageTextView::maxCharactersPerLine(), 33);
    EXPECT_EQ(RvMessageTextView::numberOfLinesForMessage(""), 1);
    EXPECT_EQ(RvMessageTextView::numberOfLinesForMessage(std::string(32, 'a')), 1);
    EXPECT_EQ(RvMessageTextView::numberOfLinesForMessage(std::string(33, 'a')), 2);
    EXPECT_EQ(RvMessageTextView::numberOfLinesForMessage(std::string(66, 'a')), 3);
}
