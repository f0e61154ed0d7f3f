#pragma once

#include "platform/ui/AttributedString.h"

#include <string>

// Plain text out of an attributed text that holds custom emoji attachments. Any thread.
namespace AttributedStringEmojiExtension {

// The characters in order, each emoji attachment's character replaced by the emoji's tag;
// another kind of attachment keeps its placeholder character (U+FFFC).
std::string getPlainString(const platform::ui::AttributedString& text);

}  // namespace AttributedStringEmojiExtension
