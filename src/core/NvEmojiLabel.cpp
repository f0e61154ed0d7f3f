/*
 * Turns text with emoji tags into an attributed string in which known tags are pictures, and hands
 * it to the base label. The setters for text, switches, pattern and dictionary store their value
 * and then call render(), which rebuilds everything from emojiText_, so they can be called in any
 * order. render() wraps the raw text or has its tags replaced, lays font and colour over the
 * whole, then scans the resulting string for links. The bundle dictionary, the default tag pattern
 * and the link patterns are built on first use and shared by all labels.
 */
#include "core/NvEmojiLabel.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <array>

using platform::ui::AttributedString;
using platform::ui::Color;
using platform::ui::Rect;

namespace {

constexpr const char* kEmojiDictionaryName = "expressionImage";
constexpr const char* kPlistSuffix = ".plist";
// A tag that the dictionary does not know may still begin with one it does.
constexpr std::size_t kShortestEmojiPrefix = 3;
constexpr std::size_t kLongestEmojiPrefix = 10;
// The picture sits a quarter of its line height below the baseline, and a tenth more.
constexpr double kEmojiBoxDescentInLines = 0.25 + 0.1;
constexpr double kEmojiLabelLineSpacing = 4;

struct EmojiLabelLinkKind {
    const char* tag;
    const char* pattern;
};

// An entry's index is its kind: linkResults() scans in this order, so an earlier kind wins text
// that two could claim, and didSelectLinkWithTextCheckingResult() casts the index to
// NvEmojiLabelLinkType. The @ and # kinds must stay last, since linkResults() counts them off from
// the end.
constexpr std::array<EmojiLabelLinkKind, 5> kEmojiLabelLinkKinds{{
    {"url->",
     R"(((http[s]{0,1}|ftp)://[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?)|)"
     R"((www.[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?))"},
    {"phoneNumber->", R"(\d{3}-\d{8}|\d{3}-\d{7}|\d{4}-\d{8}|\d{4}-\d{7}|1+[358]+\d{9}|\d{8}|\d{7})"},
    {"email->", R"([A-Z0-9a-z\._%+-]+@([A-Za-z0-9-]+\.)+[A-Za-z]{2,4})"},
    {"at->", R"(@[\u4e00-\u9fa5\w\-]+)"},
    {"poundSign->", R"(#([\u4e00-\u9fa5\w\-]+)#)"},
}};

const platform::Regex& emojiLabelLinkRegex(std::size_t kind) {
    // All patterns compile together on the first call, and value() expects each to succeed. `kind`
    // is not range-checked here; linkResults() clamps its loop to the table's size.
    static const std::vector<platform::Regex> compiled = [] {
        std::vector<platform::Regex> out;
        for (const auto& k : kEmojiLabelLinkKinds)
            out.push_back(platform::Regex::make(k.pattern, platform::Regex::Options::CaseInsensitive).value());
        return out;
    }();
    return compiled[kind];
}

const platform::Regex& defaultEmojiRegex() {
    static const platform::Regex regex =
        platform::Regex::make(R"(\[em:\d{1,2}:\])", platform::Regex::Options::CaseInsensitive).value();
    return regex;
}

// A tag-to-image-name list of the bundle ("name" or "name.plist", kept as name.json); empty
// when it is missing or not such a list.
std::map<std::string, std::string> readEmojiPlist(std::string name) {
    std::map<std::string, std::string> out;
    // The suffix goes first because its dot would fail the name check below: "smileys.plist"
    // becomes "smileys", looked up as a json resource.
    if (name.ends_with(kPlistSuffix)) name.resize(name.size() - std::string_view(kPlistSuffix).size());
    // A list is named, never reached by a path.
    if (!platform::text::matches(name, "[A-Za-z0-9_-]+")) return out;
    const auto path = platform::bundle::pathForResource(name, "json");
    if (path.empty()) return out;
    auto bytes = platform::files::read(path);
    if (!bytes) return out;
    auto json = platform::json::parse(*bytes);
    if (!json || !json->is_object()) return out;
    // An entry whose value is not a string is left out; the rest of the list still counts.
    for (const auto& [tag, imageName] : json->items())
        if (imageName.is_string()) out.emplace(tag, imageName.get<std::string>());
    return out;
}

// The platform's intersection of two ranges: {0, 0} when they are apart, else where they
// meet (length 0 when they only touch).
platform::ui::Range emojiLinkIntersection(platform::ui::Range a, platform::ui::Range b) {
    // The strict comparisons let ranges that only touch through: {0, 5} and {5, 3} give {5, 0},
    // while {0, 5} and {6, 2} give {0, 0}. linkResults() relies on that difference.
    if (a.end() < b.location || b.end() < a.location) return {0, 0};
    const std::size_t location = std::max(a.location, b.location);
    return {location, std::min(a.end(), b.end()) - location};
}

}  // namespace

NvEmojiLabel::NvEmojiLabel(const Rect& frame) : Label(frame) {
    setUserInteractionEnabled(true);
    setMultipleTouchEnabled(false);
    setNumberOfLines(0);
    setFont(platform::ui::Font::systemFont(14));
    setTextColor(Color::black());
    setBackgroundColor(Color::clear());
    setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
    setLineSpacing(kEmojiLabelLineSpacing);
}

void NvEmojiLabel::setEmojiText(const std::string& text) {
    emojiText_ = text;
    render();
}

void NvEmojiLabel::setIsNeedAtAndPoundSign(bool need) {
    needAtAndPoundSign_ = need;
    render();
}

void NvEmojiLabel::setDisableEmoji(bool disable) {
    disableEmoji_ = disable;
    render();
}

void NvEmojiLabel::setDisableThreeCommon(bool disable) {
    disableThreeCommon_ = disable;
    render();
}

void NvEmojiLabel::setCustomEmojiRegex(const std::string& regex) {
    customEmojiRegex_ = regex;
    // Cleared before compiling, so an empty or failing pattern leaves no earlier one in force and
    // the label returns to the default pattern and the bundle's dictionary. customEmojiRegex_
    // keeps the string as given either way.
    customEmojiRegularExpression_.reset();
    if (!regex.empty()) {
        auto compiled = platform::Regex::make(regex, platform::Regex::Options::CaseInsensitive);
        if (compiled) customEmojiRegularExpression_ = std::move(*compiled);
        else platform::logLine("chat", "emoji pattern does not compile: " + compiled.error().message);
    }
    render();
}

void NvEmojiLabel::setCustomEmojiPlistName(const std::string& name) {
    customEmojiPlistName_ = name;
    if (!name.empty() && !name.ends_with(kPlistSuffix)) customEmojiPlistName_ += kPlistSuffix;
    // This dictionary is consulted only while a custom pattern is in force; without one, tags are
    // still looked up in the bundle's list.
    customEmojiDictionary_ = name.empty() ? std::map<std::string, std::string>{} : readEmojiPlist(customEmojiPlistName_);
    render();
}

const std::map<std::string, std::string>& NvEmojiLabel::emojiDictionary() {
    // Read on the first call and then kept, even when empty, so a list that could not be read then
    // is not tried again.
    static const std::map<std::string, std::string> dictionary = readEmojiPlist(kEmojiDictionaryName);
    return dictionary;
}

std::optional<NvEmojiLabel::EmojiLookup> NvEmojiLabel::lookUpEmoji(const std::string& tag,
                                                                   const std::map<std::string, std::string>& dictionary,
                                                                   bool byPrefix) {
    if (auto found = dictionary.find(tag); found != dictionary.end()) return EmojiLookup{found->second, {}};
    const std::size_t length = platform::text::length(tag);
    if (!byPrefix || length < kShortestEmojiPrefix) return std::nullopt;
    const std::size_t longest = std::min(length, kLongestEmojiPrefix);
    // The shortest known prefix wins. If the dictionary holds "[em:1" but neither "[em:12:]" nor a
    // shorter prefix, the tag "[em:12:]" matches at n = 5 and leaves "2:]" as the remainder.
    for (std::size_t n = kShortestEmojiPrefix; n <= longest; ++n) {
        auto found = dictionary.find(platform::text::substringTo(tag, n));
        if (found != dictionary.end()) return EmojiLookup{found->second, platform::text::substringFrom(tag, n)};
    }
    return std::nullopt;
}

AttributedString NvEmojiLabel::mutableAttributeStringWithEmojiText(const std::string& text) const {
    // Pattern and dictionary switch as a pair: tags of a custom pattern are not looked up in the
    // bundle's list, so without a custom dictionary they stay text. Prefix lookup applies to the
    // default pattern alone.
    const bool custom = customEmojiRegularExpression_.has_value();
    const platform::Regex& regex = custom ? *customEmojiRegularExpression_ : defaultEmojiRegex();
    const auto& dictionary = custom ? customEmojiDictionary_ : emojiDictionary();
    const double lineHeight = font().lineHeight();
    const double side = kEmojiSideInLines * lineHeight;

    AttributedString result;
    // `last` is where the previous match ended. In "a[em:1:]b" the match covers 1 to 8: "a" is
    // copied, the picture follows, `last` becomes 8, and the tail after the loop adds "b".
    std::size_t last = 0;
    for (const auto& match : regex.allMatches(text)) {
        const platform::ui::Range range = match.range();
        result.append(AttributedString(platform::text::substring(text, {last, range.location - last})));
        last = range.end();
        const std::string tag = platform::text::substring(text, range);
        const auto emoji = lookUpEmoji(tag, dictionary, !custom);
        if (!emoji) {
            result.append(AttributedString(tag));
            continue;
        }
        auto attachment = std::make_shared<platform::ui::TextAttachment>();
        attachment->image = platform::ui::Image::named(emoji->imageName);
        // For a line height of 20 the box is 25 by 25 and its y is -7, which puts its lower edge 7
        // below the baseline.
        attachment->bounds = Rect(0, -kEmojiBoxDescentInLines * lineHeight, side, side);
        attachment->tag = emoji->imageName;
        result.append(AttributedString::withAttachment(std::move(attachment)));
        if (!emoji->remainder.empty()) result.append(AttributedString(emoji->remainder));
    }
    if (last < platform::text::length(text)) result.append(AttributedString(platform::text::substringFrom(text, last)));
    return result;
}

void NvEmojiLabel::render() {
    links_.clear();
    if (emojiText_.empty()) {
        setAttributedText(std::nullopt);
        return;
    }
    AttributedString shown = disableEmoji_ ? AttributedString(emojiText_) : mutableAttributeStringWithEmojiText(emojiText_);
    platform::ui::TextAttributes own;
    own.font = font();
    own.foreground = textColor();
    // Laid over the finished string, whose length can differ from that of emojiText_, as each
    // picture counts as one character. The font and colour are those the label has at this moment.
    shown.addAttributes({0, shown.length()}, own);
    // Scans the string as shown, so the ranges fit it without conversion. With kLinkKindCount at 0
    // no kind is scanned and nothing gets the link colour.
    links_ = linkResults(shown.string(), kLinkKindCount, needAtAndPoundSign_, disableThreeCommon_);
    for (const auto& link : links_) shown.setForeground(link.range, Color::rgb(0.112, 0, 0.791, 1.0));
    setAttributedText(std::move(shown));
}

std::vector<NvEmojiLabel::LinkResult> NvEmojiLabel::linkResults(const std::string& text, int kindCount,
                                                                bool needAtAndPoundSign, bool disableThreeCommon) {
    // Without the @/# switch the last two kinds are left out; a count that leaves nothing
    // scans nothing (it never wraps round to a huge one).
    const int scanned = std::clamp(needAtAndPoundSign ? kindCount : kindCount - 2, 0,
                                   static_cast<int>(kEmojiLabelLinkKinds.size()));
    // For a kindCount of 5 the scan starts at kind 3, the @-names. If needAtAndPoundSign is off as
    // well, `scanned` is 3 and the loop has no turn.
    const int firstKind = disableThreeCommon ? std::max(0, kindCount - 2) : 0;
    std::vector<LinkResult> results;
    for (int kind = firstKind; kind < scanned; ++kind) {
        for (const auto& match : emojiLabelLinkRegex(static_cast<std::size_t>(kind)).allMatches(text)) {
            const platform::ui::Range range = match.range();
            // Ranges that are apart sum to 0 and pass; two that touch at position 5 give 5 + 0 and
            // count as a clash.
            const bool clashes = std::any_of(results.begin(), results.end(), [&](const LinkResult& r) {
                const auto meet = emojiLinkIntersection(range, r.range);
                return meet.location + meet.length != 0;
            });
            if (clashes) continue;
            results.push_back({range, kEmojiLabelLinkKinds[static_cast<std::size_t>(kind)].tag +
                                          platform::text::substring(text, range)});
        }
    }
    return results;
}

void NvEmojiLabel::didSelectLinkWithTextCheckingResult(const LinkResult& link) {
    // With kLinkKindCount at 0 the loop has no turn, so the delegate is not called.
    const int kinds = std::clamp(kLinkKindCount, 0, static_cast<int>(kEmojiLabelLinkKinds.size()));
    for (int kind = 0; kind < kinds; ++kind) {
        const std::string_view tag = kEmojiLabelLinkKinds[static_cast<std::size_t>(kind)].tag;
        // The tag in front of the replacement identifies the kind and is cut off for the delegate:
        // "at->@name" arrives as "@name" with kind At.
        if (!link.replacement.starts_with(tag)) continue;
        auto delegate = emojiDelegate_.lock();
        if (delegate && delegate->respondsTo(NvEmojiLabelDelegate::Method::NvEmojiLabelDidSelectLink))
            delegate->nvEmojiLabelDidSelectLink(*this, link.replacement.substr(tag.size()),
                                                static_cast<NvEmojiLabelLinkType>(kind));
        return;
    }
}

platform::ui::Size NvEmojiLabel::sizeThatFits(platform::ui::Size size) const {
    platform::ui::Size fitting = Label::sizeThatFits(size);
    // render() sets no attributed text for an empty string, so an empty label keeps the base size.
    if (attributedText()) fitting.height += 1;
    return fitting;
}

std::vector<std::string> NvEmojiLabel::visibleTexts() const {
    if (emojiText_.empty()) return {};
    return {emojiText_};
}
