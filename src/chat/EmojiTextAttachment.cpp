#include "chat/EmojiTextAttachment.h"

#include "platform/ui/Image.h"

std::shared_ptr<EmojiTextAttachment> EmojiTextAttachment::create(std::string emojiTag,
                                                                 std::shared_ptr<const platform::ui::Image> image) {
    std::shared_ptr<EmojiTextAttachment> attachment(new EmojiTextAttachment, Deleter{});
    attachment->tag = std::move(emojiTag);
    attachment->image = std::move(image);
    return attachment;
}

const EmojiTextAttachment* EmojiTextAttachment::from(const std::shared_ptr<platform::ui::TextAttachment>& attachment) {
    // Only create() gives an attachment this deleter, so the object behind it is an emoji one.
    if (!attachment || !std::get_deleter<Deleter>(attachment)) return nullptr;
    return static_cast<const EmojiTextAttachment*>(attachment.get());
}
