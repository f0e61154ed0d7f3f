#pragma once

#include "platform/ui/AttributedString.h"

#include <memory>
#include <string>

namespace platform::ui {
class Image;
}

// A custom emoji inside an attributed text (an input bar's text view): one character (U+FFFC)
// shown as the emoji's image and standing for the emoji's text tag ("[em:3:]"), which is what
// the plain text reads back. The platform's attachments carry no run-time type, so emoji
// attachments are made only by create() and recognised by from(). Main thread.
class EmojiTextAttachment final : public platform::ui::TextAttachment {
public:
    static std::shared_ptr<EmojiTextAttachment> create(std::string emojiTag = {},
                                                       std::shared_ptr<const platform::ui::Image> image = nullptr);
    // The attachment when it was made as an emoji attachment, else nullptr.
    static const EmojiTextAttachment* from(const std::shared_ptr<platform::ui::TextAttachment>& attachment);

    const std::string& emojiTag() const { return tag; }
    void setEmojiTag(std::string emojiTag) { tag = std::move(emojiTag); }

private:
    struct Deleter {
        void operator()(EmojiTextAttachment* attachment) const { delete attachment; }
    };
    EmojiTextAttachment() = default;
};
