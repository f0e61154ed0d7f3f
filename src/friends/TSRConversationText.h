#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The texts of a conversation row that come from the chat screens: the short time of the
// latest message and the message text with the cross-platform emoji codes turned back into
// system emoji. The chat subsystem installs its own; until then the time reads "HH:mm" for
// today, "昨天" for yesterday and "yy-MM-dd" before, and the text is shown as sent.
// Class methods only; main thread.
class TSRConversationText {
public:
    using TimeFormatter = std::function<std::string(std::int64_t milliseconds)>;
    using EmojiConverter = std::function<std::string(const std::string& text)>;

    static void setTimeFormatter(TimeFormatter formatter);
    static void setEmojiConverter(EmojiConverter converter);

    static std::string formattedTimeFromTimeInterval(std::int64_t milliseconds);
    static std::string convertToSystemEmoticons(const std::string& text);
};
