#pragma once

#include <optional>
#include <string>

// One content part of a status being composed: the text part ("0") the compose screen builds
// before it publishes. Nothing reads it back. Main thread.
struct TSRCircleOfFriendContentElement {
    using Text = std::optional<std::string>;

    Text messageContentId;
    Text messageId;
    Text contentType;
    Text content;
    std::optional<std::string> contentImageData;
};
