#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Stateless text helpers shared by the account forms, the address-book read and the chat:
// the MD5 of a password, the mobile-number test and clean-up, and the custom emoji tags.
// Any thread.
namespace platform::ui {
class Image;
}

class TSRStringTools {
public:
    // MD5 of the text's UTF-8 bytes up to the first zero byte, as 32 lower-case hex digits.
    static std::string md5(std::string_view text);
    // True when the whole text is 11 digits beginning 13, 15 or 18; false for nullopt.
    static bool validateMobile(const std::optional<std::string>& text);
    // Removes every "(", ")", "-", no-break space (U+00A0) and blank; nullopt stays nullopt.
    static std::optional<std::string> processPhoneStr(const std::optional<std::string>& text);
    // "[em:1:]" to "[em:30:]".
    static std::vector<std::string> getAllEmojiTags();
    // The image names of the 30 custom emoji, "tessaro_expression_1" first, index for index
    // with the tags.
    static std::vector<std::string> getAllEmojiImageNames();
    // The 30 emoji images from the bundle, in the tags' order.
    static std::vector<std::shared_ptr<platform::ui::Image>> getAllEmojiImages();
};
