/*
 * Checks how a label turns bracketed emoji tags into inline pictures, how much room those pictures
 * take, and which links a scan finds in a message. The label tests set a text, flag or pattern and
 * read the attributed result back through shownText, which writes a picture as its image name so
 * that one string comparison covers content and order. The dictionary lookup and the link scan are
 * static and get their inputs directly. A label keeps its text and settings between calls, so the
 * steps within a test depend on their order.
 */
#include "ChatTest.h"

#include "core/NvEmojiLabel.h"

#include "platform/foundation/Text.h"
#include "platform/ui/Image.h"

#include <memory>
#include <string>
#include <vector>

using platform::ui::AttributedString;
using platform::ui::Rect;

namespace {

class NvEmojiLabelTest : public ChatUiTest {
protected:
    // The label as the chat's rows set it up.
    std::shared_ptr<NvEmojiLabel> makeLabel() {
        auto label = std::make_shared<NvEmojiLabel>(Rect(0, 0, 200, 60));
        label->setIsNeedAtAndPoundSign(true);
        return label;
    }
};

// The text as shown: each picture as <its image name>, other text as it is.
std::string shownText(const AttributedString& text) {
    std::string out;
    for (const auto& run : text.runs()) {
        if (run.attributes.attachment) {
            // The name is written once per character of the run, so a run of length 2 reads as two
            // pictures and not as one.
            for (std::size_t i = 0; i < run.range.length; ++i) out += "<" + run.attributes.attachment->tag + ">";
            continue;
        }
        out += platform::text::substring(text.string(), run.range);
    }
    return out;
}

}  // namespace

TEST_F(NvEmojiLabelTest, KnownTagsBecomePicturesAndEverythingElseStaysText) {
    struct Case {
        const char* name;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"one tag", "[em:5:]", "<tessaro_expression_5>"},
        {"text around and between tags", "早[em:1:]b[em:30:][em:2:]!", "早<tessaro_expression_1>b<tessaro_expression_30><tessaro_expression_2>!"},
        {"three digits do not match", "[em:123:]", "[em:123:]"},
        {"a tag the dictionary does not know", "a[em:99:]b", "a[em:99:]b"},
        {"an upper-case tag matches but is looked up as written", "[EM:5:]", "[EM:5:]"},
        {"links read as ordinary text", "http://www.tessaro.test 13800138000 a@b.test @阿香 #果园#",
         "http://www.tessaro.test 13800138000 a@b.test @阿香 #果园#"},
    };
    // One label serves all the cases, so each pass also shows that a new text leaves nothing of
    // the previous one behind.
    auto label = makeLabel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        label->setEmojiText(c.text);
        // Fatal on purpose: the checks below dereference the result.
        ASSERT_TRUE(label->attributedText());
        EXPECT_EQ(shownText(*label->attributedText()), c.shown);
        // Both of these give the source with its tags, not the image names or the characters that
        // stand for pictures.
        EXPECT_EQ(label->emojiText(), c.text);
        EXPECT_EQ(label->visibleTexts(), std::vector<std::string>{c.text});
        // Holds for the case full of addresses and names too, although makeLabel switched the @
        // and # signs on.
        EXPECT_TRUE(label->links().empty());
        for (const auto& run : label->attributedText()->runs())
            EXPECT_EQ(run.attributes.foreground, platform::ui::Color::black());
    }
    // An empty text leaves no attributed text at all, not an empty one, so callers must test the
    // result before dereferencing it.
    label->setEmojiText("");
    EXPECT_FALSE(label->attributedText());
    EXPECT_EQ(label->text(), "");
    EXPECT_TRUE(label->visibleTexts().empty());
}

// The picture is a square of 1.25 line heights reaching a quarter line height below the
// baseline, drawn a tenth of a line height lower still; the line grows to hold it.
TEST_F(NvEmojiLabelTest, APictureTakesASquareOfOneAndAQuarterLineHeights) {
    auto label = makeLabel();
    label->setEmojiText("a[em:7:]");
    const double line = platform::ui::Font::systemFont(14).lineHeight();
    // The expected bounds follow from this height: the side is 1.25 * 16.8 = 21, and the offset of
    // -0.35 is the quarter below the baseline plus the tenth, -5.88 in all.
    ASSERT_DOUBLE_EQ(line, 16.8);
    const auto attachments = label->attributedText()->attachments();
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_EQ(attachments[0]->bounds, Rect(0, -0.35 * line, 1.25 * line, 1.25 * line));
    EXPECT_EQ(attachments[0]->image, platform::ui::Image::named("tessaro_expression_7"));
    ASSERT_TRUE(attachments[0]->image);

    // "a" is 7 wide; the picture 21 wide and, with its descent, 21 high: one point more.
    EXPECT_EQ(label->sizeThatFits({200, 0}), platform::ui::Size(28, 22));
    label->setEmojiText("ab");
    // Two letters of 7 make 14. The line's 16.8 rounded up is 17, and the one extra point makes
    // 18.
    EXPECT_EQ(label->sizeThatFits({200, 0}), platform::ui::Size(14, 18));
    label->setEmojiText("");
    EXPECT_EQ(label->sizeThatFits({200, 0}), platform::ui::Size(0, 0));
}

TEST_F(NvEmojiLabelTest, ATagUnknownWholeMayStartWithOneTheDictionaryKnows) {
    // The key "[em" is the beginning of the other tags used below, so it can answer only for a tag
    // that is not found whole.
    const std::map<std::string, std::string> dictionary{{"[em:1:]", "one"}, {"[em", "prefix3"}, {"(smile)", "smile"}};
    struct Case {
        const char* tag;
        bool byPrefix;
        // Image name and remainder; the remainder is empty when the whole tag was a key, and
        // nullopt means that nothing was found.
        std::optional<std::pair<std::string, std::string>> found;
    };
    // "[em:1:]" finds its own entry although "[em" would fit too, so the whole tag wins. "[em:2:]"
    // is no key, but its first three characters are, which leaves ":2:]" over. "[e" finds nothing:
    // the tag is shortened to meet a key, while a key is not shortened to meet the tag.
    const Case cases[] = {
        {"[em:1:]", true, std::pair<std::string, std::string>{"one", ""}},
        {"[em:2:]", true, std::pair<std::string, std::string>{"prefix3", ":2:]"}},
        {"[em:2:]", false, std::nullopt},
        {"[e", true, std::nullopt},
        {"(smile)", false, std::pair<std::string, std::string>{"smile", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        auto found = NvEmojiLabel::lookUpEmoji(c.tag, dictionary, c.byPrefix);
        ASSERT_EQ(found.has_value(), c.found.has_value());
        if (!found) continue;
        EXPECT_EQ(found->imageName, c.found->first);
        EXPECT_EQ(found->remainder, c.found->second);
    }
    // Prefixes run up to ten characters.
    EXPECT_FALSE(NvEmojiLabel::lookUpEmoji("[abcdefghijkl", {{"[abcdefghij", "eleven"}}, true));
    // The key above has 11 characters and is out of reach; this one has 10 and is found. The tag
    // has 13, so 3 are left over.
    const auto ten = NvEmojiLabel::lookUpEmoji("[abcdefghijkl", {{"[abcdefghi", "ten"}}, true);
    ASSERT_TRUE(ten);
    EXPECT_EQ(ten->imageName, "ten");
    EXPECT_EQ(ten->remainder, "jkl");
}

// The text is set only once. Each later change in what is shown must therefore come from a setter
// that renders the stored text again.
TEST_F(NvEmojiLabelTest, FlagsAndOwnPatternsRenderTheTextAgain) {
    auto label = makeLabel();
    label->setEmojiText("x[em:3:]");
    label->setDisableEmoji(true);
    EXPECT_EQ(shownText(*label->attributedText()), "x[em:3:]");
    label->setDisableEmoji(false);
    EXPECT_EQ(shownText(*label->attributedText()), "x<tessaro_expression_3>");

    // A pattern that does not compile leaves the default one in charge.
    label->setCustomEmojiRegex("[em");
    // The bracket in "[em" opens a character class that is not closed, which makes the pattern
    // invalid.
    EXPECT_EQ(shownText(*label->attributedText()), "x<tessaro_expression_3>");
    // An own pattern looks its tags up in the own dictionary (none here), without prefixes.
    label->setCustomEmojiRegex(R"(\[em:\d:\])");
    EXPECT_EQ(shownText(*label->attributedText()), "x[em:3:]");
    // The name is given without its extension and reads back with it. Now the own pattern has a
    // dictionary to look in, and the tag resolves.
    label->setCustomEmojiPlistName("expressionImage");
    EXPECT_EQ(label->customEmojiPlistName(), "expressionImage.plist");
    EXPECT_EQ(shownText(*label->attributedText()), "x<tessaro_expression_3>");
    // A list is only ever found by its plain name.
    label->setCustomEmojiPlistName("../resources/expressionImage");
    EXPECT_EQ(shownText(*label->attributedText()), "x[em:3:]");
    // Both settings have to be emptied to get back to the default pattern and its dictionary.
    label->setCustomEmojiRegex("");
    label->setCustomEmojiPlistName("");
    EXPECT_EQ(shownText(*label->attributedText()), "x<tessaro_expression_3>");
}

TEST(NvEmojiLabelLinks, TheScanFindsEachKindOnceAndNothingWithoutKinds) {
    const std::string text = "看 http://www.tessaro.test/a 或打 13800138000，写信 a@b.test 给 @阿香 聊 #果园#";
    struct Case {
        const char* name;
        // How many kinds are looked for. Without atAndPound two fewer are taken: 5 becomes 3,
        // which leaves address, number and mail.
        int kinds;
        bool atAndPound;
        bool skipCommon;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases = {
        {"the label's own count", NvEmojiLabel::kLinkKindCount, true, false, {}},
        {"the count less two goes below zero", NvEmojiLabel::kLinkKindCount, false, false, {}},
        {"every kind", 5, true, false,
         {"url->http://www.tessaro.test/a", "phoneNumber->13800138000", "email->a@b.test", "at->@阿香", "poundSign->#果园#"}},
        {"no @ or # without the switch", 5, false, false,
         {"url->http://www.tessaro.test/a", "phoneNumber->13800138000", "email->a@b.test"}},
        {"the three common kinds skipped", 5, true, true, {"at->@b", "at->@阿香", "poundSign->#果园#"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> found;
        for (const auto& link : NvEmojiLabel::linkResults(text, c.kinds, c.atAndPound, c.skipCommon)) {
            found.push_back(link.replacement);
            // A replacement reads "kind->text". The part after the arrow must equal the text at
            // the link's range, which shows that the range stays right behind multi-byte
            // characters.
            EXPECT_EQ(link.replacement.substr(link.replacement.find("->") + 2), platform::text::substring(text, link.range));
        }
        EXPECT_EQ(found, c.found);
    }
    // A number inside an address is part of the address, not a second link.
    const auto inside = NvEmojiLabel::linkResults("http://a.test/13800138000", 5, true, false);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].replacement, "url->http://a.test/13800138000");
}
