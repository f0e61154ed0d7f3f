#include "ChatTest.h"

#include "chat/AttributedStringEmojiExtension.h"
#include "chat/EmojiTextAttachment.h"
#include "chat/FacialView.h"

#include "core/TSRStringTools.h"

#include "platform/testing/UiPictureOutline.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <memory>
#include <string>
#include <vector>

using platform::ui::AttributedString;
using platform::ui::Button;
using platform::ui::Rect;

namespace {

// Writes every delegate call into one list of strings, so a single comparison checks which call
// came, its argument, the order, and that nothing else was called. A delete without a value is
// logged as "delete none".
class FacePicks : public FacialViewDelegate {
public:
    std::vector<std::string> calls;
    void selectedFacialView(int index) override { calls.push_back("selected " + std::to_string(index)); }
    void deleteSelected(const std::optional<std::string>& value) override {
        calls.push_back("delete " + value.value_or("none"));
    }
    void sendFace() override { calls.push_back("send"); }
};

class FacialViewTest : public ChatUiTest {
protected:
    // As the face panel of a 320 x 200 input panel makes it: cells of 38.75 x 38.
    FacialViewTest() {
        grid_ = std::make_shared<FacialView>(Rect(5, 5, 310, 190));
        grid_->loadFacialView(1, {30, 30});
        grid_->setDelegate(picks_);
        showView(grid_);
    }

    // Finds a button by its tag, which for an emoji is its index. The send button is a Button
    // among the same subviews, so it is left out by identity, whatever tag it carries. Null means
    // no emoji button has that tag.
    Button* emojiButton(int index) const {
        for (const auto& view : grid_->subviews()) {
            auto* button = dynamic_cast<Button*>(view.get());
            if (button && button != grid_->sendButton() && button->tag() == index) return button;
        }
        return nullptr;
    }
    std::vector<Button*> emojiButtons() const {
        std::vector<Button*> out;
        for (const auto& view : grid_->subviews())
            if (auto* button = dynamic_cast<Button*>(view.get()); button && button != grid_->sendButton()) out.push_back(button);
        return out;
    }

    // The fixture owns the delegate for the whole test and declares it before the grid, so it
    // exists when the constructor body passes it on and is destroyed after the grid.
    std::shared_ptr<FacePicks> picks_ = std::make_shared<FacePicks>();
    std::shared_ptr<FacialView> grid_;
};

}  // namespace

TEST_F(FacialViewTest, EmojiFillFourRowsAndTheSendButtonTheLastRow) {
    const double cellWidth = 310.0 / 8;
    const double cellHeight = 190.0 / 5;
    struct Case {
        int index;
        int row;
        int column;
    };
    // The indices sit on the edges of rows, where a wrong row or column shows first: with 8
    // columns, 7 ends row 0 and 8 starts row 1. Index 29 is row 3, column 5, because 29 = 3 * 8 +
    // 5.
    const Case cases[] = {{0, 0, 0}, {7, 0, 7}, {8, 1, 0}, {23, 2, 7}, {24, 3, 0}, {29, 3, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        Button* button = emojiButton(c.index);
        ASSERT_NE(button, nullptr);
        // Each 24-point button is centred in its cell. For index 29 that gives x = 5 * 38.75 +
        // 7.375 = 201.125 and y = 3 * 38 + 7 = 121. The {30, 30} given to loadFacialView does not
        // show in these frames.
        EXPECT_EQ(button->frame(), Rect(c.column * cellWidth + (cellWidth - 24) / 2, c.row * cellHeight + (cellHeight - 24) / 2, 24, 24));
        EXPECT_EQ(button->backgroundImage(platform::ui::ControlState::Normal), grid_->emojiImages()[c.index]);
    }
    const auto buttons = emojiButtons();
    ASSERT_EQ(buttons.size(), 30u);
    for (const Button* button : buttons) EXPECT_LT(button->frame().y(), 4 * cellHeight);
    // The grid makes no button with the delete tag, so the delete path is tested further down with
    // a button made by hand.
    EXPECT_EQ(emojiButton(FacialView::kDeleteButtonTag), nullptr);

    ASSERT_NE(grid_->sendButton(), nullptr);
    // The button starts 10 points into column 6 of the fifth row and is wider than a cell: x =
    // 242.5, y = 157, width 48.75, height 28. Its right edge at 291.25 stays within the 310 points
    // of the grid.
    EXPECT_EQ(grid_->sendButton()->frame(), Rect(6 * cellWidth + 10, 4 * cellHeight + 5, cellWidth + 10, cellHeight - 10));
    EXPECT_EQ(grid_->sendButton()->currentTitle(), "发送");
    EXPECT_EQ(grid_->sendButton()->backgroundColor(), platform::ui::Color::rgb255(10, 82, 104));

    EXPECT_EQ(grid_->emojiTags(), TSRStringTools::getAllEmojiTags());
    ASSERT_EQ(grid_->emojiImages().size(), 30u);
    EXPECT_EQ(grid_->emojiImages()[29]->name(), "tessaro_expression_30");
}

// Faces that differ only in colour cannot be told apart at 24 points: every emoji is drawn in a
// shape of its own.
TEST_F(FacialViewTest, EveryEmojiHasAFaceOfItsOwn) {
    const auto& images = grid_->emojiImages();
    ASSERT_EQ(images.size(), 30u);
    for (std::size_t i = 0; i < images.size(); ++i) {
        ASSERT_TRUE(images[i]) << i;
        // Starting at i + 1 compares each pair once, 435 pairs for 30 pictures. The failure text
        // counts from 1, as the picture names do: index 29 is tessaro_expression_30.
        for (std::size_t j = i + 1; j < images.size(); ++j)
            EXPECT_GT(platform::testing::outlineDifference(*images[i], *images[j]), 0.05) << i + 1 << " and " << j + 1;
    }
}

TEST_F(FacialViewTest, TapsTellTheDelegateTheIndexOrTheSend) {
    struct Case {
        const char* name;
        std::function<platform::ui::View*()> target;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"first emoji", [&] { return emojiButton(0); }, {"selected 0"}},
        {"last emoji", [&] { return emojiButton(29); }, {"selected 29"}},
        {"an emoji of the third row", [&] { return emojiButton(17); }, {"selected 17"}},
        {"send", [&] { return grid_->sendButton(); }, {"send"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log lives as long as the fixture, so without this each case would also see the calls
        // of the cases before it.
        picks_->calls.clear();
        ASSERT_TRUE(driver_.tap(c.target()));
        EXPECT_EQ(picks_->calls, c.calls);
    }
}

TEST_F(FacialViewTest, ADeleteKeyWouldSendDeleteSelectedWithNothing) {
    Button deleteKey(Rect(0, 0, 24, 24));
    deleteKey.setTag(FacialView::kDeleteButtonTag);
    // The button is not part of the grid; selected() is called directly and tells a delete from a
    // pick by the tag alone.
    grid_->selected(deleteKey);
    EXPECT_EQ(picks_->calls, std::vector<std::string>{"delete none"});
}

TEST_F(FacialViewTest, WithoutADelegateTapsDoNothing) {
    grid_->setDelegate(nullptr);
    EXPECT_TRUE(driver_.tap(emojiButton(3)));
    EXPECT_TRUE(driver_.tap(grid_->sendButton()));
    EXPECT_TRUE(picks_->calls.empty());
}

namespace {

// As the face panel holds the grid: made in the panel's constructor, the panel its delegate.
class FacePanelStandIn : public platform::ui::View, public FacialViewDelegate {
public:
    // No shared_ptr owns the panel while its constructor runs, so the delegate is registered as a
    // plain this. A frame of 320 x 200 gives the grid the same 310 x 190 as the fixture's.
    explicit FacePanelStandIn(const Rect& frame) : View(frame) {
        grid = std::make_shared<FacialView>(Rect(5, 5, frame.width() - 10, frame.height() - 10));
        grid->loadFacialView(1, {30, 30});
        grid->setDelegate(this);
        addSubview(grid);
    }
    void selectedFacialView(int index) override { picked.push_back(index); }

    std::shared_ptr<FacialView> grid;
    std::vector<int> picked;
};

}  // namespace

TEST_F(FacialViewTest, APanelNamesItselfDelegateFromItsConstructorAndMayGoFirst) {
    grid_->removeFromSuperview();
    auto panel = std::make_shared<FacePanelStandIn>(Rect(0, 300, 320, 200));
    showView(panel);
    auto grid = panel->grid;
    // emojiButton() searches grid_, so the fixture has to point at the panel's grid. These two
    // references also keep the grid and its buttons alive once the panel is destroyed.
    grid_ = grid;
    ASSERT_TRUE(driver_.tap(emojiButton(5)));
    EXPECT_EQ(panel->picked, std::vector<int>{5});

    panel->removeFromSuperview();
    panel.reset();
    Button* button = emojiButton(6);
    ASSERT_NE(button, nullptr);
    grid->selected(*button);   // the delegate has gone: nobody to tell, nothing to crash
}

namespace {

AttributedString emojiText(int number) {
    return AttributedString::withAttachment(EmojiTextAttachment::create("[em:" + std::to_string(number) + ":]"));
}

AttributedString plainText(const std::string& text) { return AttributedString(text); }

// Appends the parts from left to right; no parts give an empty string.
AttributedString joined(std::initializer_list<AttributedString> parts) {
    AttributedString out;
    for (const auto& part : parts) out.append(part);
    return out;
}

}  // namespace

TEST(AttributedStringEmojiExtension, GetPlainStringPutsEachEmojiTagInItsPlace) {
    auto picture = std::make_shared<platform::ui::TextAttachment>();
    picture->tag = "[em:9:]";   // another kind of attachment: its tag is not the text
    auto repeated = EmojiTextAttachment::create("[em:1:]");
    struct Case {
        const char* name;
        AttributedString text;
        std::string plain;
    };
    // In the first case each attachment takes one placeholder character in the source. Replacing
    // the first by the seven characters of "[em:3:]" moves the second placeholder from position 3
    // to 9, so positions taken before the change must be shifted. The two-unit case catches a mix
    // of counts: the attachment there stands at UTF-16 unit 2 but at byte 4. The repeated
    // attachment must give two tags although both neighbours hold the same object.
    const Case cases[] = {
        {"tags grow the text as they go", joined({plainText("a"), emojiText(3), plainText("b"), emojiText(30)}),
         "a[em:3:]b[em:30:]"},
        {"no attachments", plainText("hello 😀 世界"), "hello 😀 世界"},
        {"empty", AttributedString(), ""},
        {"after a character of two units", joined({plainText("😀"), emojiText(2), plainText("x")}), "😀[em:2:]x"},
        {"another attachment keeps its placeholder",
         joined({plainText("a"), AttributedString::withAttachment(picture), emojiText(5)}), "a\xEF\xBF\xBC[em:5:]"},
        {"one attachment twice in a row",
         joined({AttributedString::withAttachment(repeated), AttributedString::withAttachment(repeated), plainText("!")}),
         "[em:1:][em:1:]!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AttributedStringEmojiExtension::getPlainString(c.text), c.plain);
    }
}

TEST(EmojiTextAttachment, OnlyAttachmentsMadeAsEmojiAreEmoji) {
    auto emoji = EmojiTextAttachment::create("[em:7:]", platform::ui::Image::withColor(platform::ui::Color::red()));
    std::shared_ptr<platform::ui::TextAttachment> asPlatform = emoji;
    ASSERT_EQ(EmojiTextAttachment::from(asPlatform), emoji.get());
    EXPECT_EQ(EmojiTextAttachment::from(asPlatform)->emojiTag(), "[em:7:]");
    // The tag is read when the text is converted, so a change made after creation shows, even
    // through the base-class pointer.
    emoji->setEmojiTag("[em:8:]");
    EXPECT_EQ(AttributedStringEmojiExtension::getPlainString(AttributedString::withAttachment(asPlatform)), "[em:8:]");

    // Copying into the base type keeps only the base part, so the copy is no longer an emoji
    // attachment and from() answers null for it.
    auto plain = std::make_shared<platform::ui::TextAttachment>(*emoji);
    EXPECT_EQ(EmojiTextAttachment::from(plain), nullptr);
    EXPECT_EQ(EmojiTextAttachment::from(nullptr), nullptr);
}
