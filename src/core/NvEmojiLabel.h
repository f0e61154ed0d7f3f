#pragma once

#include "core/NvEmojiLabelDelegate.h"

#include "platform/foundation/Regex.h"
#include "platform/foundation/WeakRef.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Label.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// A label for user text that holds custom emoji tags ("[em:1:]" to "[em:30:]"): each tag the
// emoji dictionary knows is drawn as its picture, a square 1.25 line heights wide set in the
// line; other text, unknown tags included, shows as written. Chat bubbles, conversation rows
// and the feed's cells show their texts with it. It marks no links: URLs, phone numbers,
// e-mail addresses, @-names and #-topics read as ordinary text. Main thread.
class NvEmojiLabel : public platform::ui::Label {
public:
    // One link found in a text: its range and the kind's tag followed by the linked text.
    struct LinkResult {
        platform::ui::Range range;
        std::string replacement;
    };

    // The kinds of link the label marks: none.
    static constexpr int kLinkKindCount = 0;
    // The picture's side in line heights of the label's font.
    static constexpr double kEmojiSideInLines = 1.25;

    explicit NvEmojiLabel(const platform::ui::Rect& frame = {});

    const std::string& emojiText() const { return emojiText_; }
    // Shows the text: tags as pictures, with the label's font, colour and line spacing. The
    // empty text clears the label.
    void setEmojiText(const std::string& text);

    bool isNeedAtAndPoundSign() const { return needAtAndPoundSign_; }
    void setIsNeedAtAndPoundSign(bool need);
    bool disableEmoji() const { return disableEmoji_; }
    void setDisableEmoji(bool disable);
    bool disableThreeCommon() const { return disableThreeCommon_; }
    void setDisableThreeCommon(bool disable);

    // An own tag pattern (case-insensitive) in place of the default one; one that does not
    // compile counts as none. Tags it matches are looked up in the own dictionary.
    const std::string& customEmojiRegex() const { return customEmojiRegex_; }
    void setCustomEmojiRegex(const std::string& regex);
    // An own tag dictionary: a property list of the bundle ("smileys" or "smileys.plist"),
    // kept as JSON there ("smileys.json"), mapping tags to image names. Only a plain name
    // (letters, digits, "_" and "-") is looked up; any other gives an empty dictionary.
    const std::string& customEmojiPlistName() const { return customEmojiPlistName_; }
    void setCustomEmojiPlistName(const std::string& name);

    const platform::WeakRef<NvEmojiLabelDelegate>& emojiDelegate() const { return emojiDelegate_; }
    void setEmojiDelegate(platform::WeakRef<NvEmojiLabelDelegate> delegate) { emojiDelegate_ = std::move(delegate); }

    // The links marked in the text shown (none: the label marks no kind of link).
    const std::vector<LinkResult>& links() const { return links_; }

    // The text with each known tag as one U+FFFC character carrying an attachment: the
    // tag's picture (nullptr when no image has its name), the attachment's tag the picture's
    // name, and a square box of 1.25 line heights that reaches 0.35 line heights below the
    // baseline (a quarter for the box's own descent and a tenth more, so the picture sits
    // with the text). A tag unknown to the dictionary, whole or by a prefix of 3 to 10
    // characters, stays text.
    platform::ui::AttributedString mutableAttributeStringWithEmojiText(const std::string& text) const;

    // The tags the label knows and their image names, read once from the bundle's
    // expressionImage list; empty when the list is missing.
    static const std::map<std::string, std::string>& emojiDictionary();

    // The picture of one matched tag: the dictionary's image name for the whole tag, else,
    // when `byPrefix` (the default pattern's tags), for its first prefix of 3 to 10
    // characters that the dictionary knows, the rest of the tag following the picture as text.
    struct EmojiLookup {
        std::string imageName;
        std::string remainder;
    };
    static std::optional<EmojiLookup> lookUpEmoji(const std::string& tag,
                                                  const std::map<std::string, std::string>& dictionary, bool byPrefix);

    // The links of `kindCount` kinds in `text`, in kind order then text order, each skipped
    // when it touches or overlaps one found before. With the @/# switch off the last two
    // kinds are not scanned, and with `disableThreeCommon` the first three are skipped.
    static std::vector<LinkResult> linkResults(const std::string& text, int kindCount, bool needAtAndPoundSign,
                                               bool disableThreeCommon);
    // A tap on a marked link: tells the emoji delegate the link's text and kind.
    void didSelectLinkWithTextCheckingResult(const LinkResult& link);

    // The fitting size, one point taller while the label shows text.
    platform::ui::Size sizeThatFits(platform::ui::Size size) const override;
    // The text with its tags, as given.
    std::vector<std::string> visibleTexts() const override;

private:
    void render();

    bool disableEmoji_ = false;
    bool disableThreeCommon_ = false;
    bool needAtAndPoundSign_ = false;
    std::string customEmojiRegex_;
    std::string customEmojiPlistName_;
    platform::WeakRef<NvEmojiLabelDelegate> emojiDelegate_;
    std::string emojiText_;
    std::optional<platform::Regex> customEmojiRegularExpression_;
    std::map<std::string, std::string> customEmojiDictionary_;
    std::vector<LinkResult> links_;
};
