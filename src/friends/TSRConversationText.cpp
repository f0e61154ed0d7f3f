/*
 * Formats a row's time and message text, handing each to an installed function if there is one and
 * otherwise using a built-in rule. The two functions are kept for the whole process and looked up
 * on every call, so a newly installed one applies from the next text on. Installing an empty
 * function brings the built-in rule back.
 */
#include "friends/TSRConversationText.h"

#include "core/DateYH.h"
#include "core/TSRTimeTools.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/ProcessState.h"

#include <chrono>

namespace {

TSRConversationText::TimeFormatter& timeFormatter() {
    static TSRConversationText::TimeFormatter& kept =
        platform::ProcessState::keep("friends.conversationTimeFormatter", new TSRConversationText::TimeFormatter,
                                     [](TSRConversationText::TimeFormatter& f) { f = nullptr; });
    return kept;
}

TSRConversationText::EmojiConverter& emojiConverter() {
    static TSRConversationText::EmojiConverter& kept =
        platform::ProcessState::keep("friends.conversationEmojiConverter", new TSRConversationText::EmojiConverter,
                                     [](TSRConversationText::EmojiConverter& c) { c = nullptr; });
    return kept;
}

}  // namespace

void TSRConversationText::setTimeFormatter(TimeFormatter formatter) { timeFormatter() = std::move(formatter); }

void TSRConversationText::setEmojiConverter(EmojiConverter converter) { emojiConverter() = std::move(converter); }

std::string TSRConversationText::formattedTimeFromTimeInterval(std::int64_t milliseconds) {
    if (auto& f = timeFormatter()) return f(milliseconds);
    // DateYH and the formatter work in seconds; the division drops the rest, so 1999 ms counts as
    // 1 s.
    const long long seconds = milliseconds / 1000;
    const platform::SystemTime when{std::chrono::seconds(seconds)};
    if (DateYH::isToday(when)) return TSRTimeTools::getHoursAndMinuteStrFromTimeStamp(seconds);
    if (DateYH::isYesterday(when)) return "昨天";
    static const platform::DateFormatter kDay("yy-MM-dd");
    // Reached by every time that is neither today nor yesterday, including future ones: 5 March
    // 2024 reads "24-03-05".
    return kDay.format(when);
}

std::string TSRConversationText::convertToSystemEmoticons(const std::string& text) {
    if (auto& c = emojiConverter()) return c(text);
    return text;
}
