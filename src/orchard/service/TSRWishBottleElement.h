#pragma once

#include <optional>
#include <string>

// One wish bottle: a text or voice message hung on a tree. `contentType` is "1" text,
// "2" image, "3" voice; `wishContent` holds the text, or for a voice bottle shaken down the
// address of its voice file; `wishContentFileName` is the path of the local WAV copy of a
// voice bottle and the empty text otherwise. Every field may be absent. Main thread only.
struct TSRWishBottleElement {
    std::optional<std::string> userId;
    std::optional<std::string> userAvatar;
    std::optional<std::string> userNickName;
    std::optional<std::string> wishBottleId;
    std::optional<std::string> contentType;
    std::optional<std::string> wishContent;
    std::optional<std::string> wishContentFileName;
    std::optional<std::string> pubTime;
};
