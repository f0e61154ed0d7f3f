#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One chat-info message: a message relayed through the application server instead of the
// instant-messaging service (the fruit gift the client sends, the orchard messages it reads
// from the chat-info database). A plain record; "unset" (nullopt) is told apart from the empty
// text, and a new record has every field unset and the counter 0. One record is shared through
// std::shared_ptr between the screen that builds it and a pending publish, which completes it
// in place. Main thread.
struct TSRUserChatInfoElement {
    using Text = std::optional<std::string>;
    using Bytes = std::optional<std::string>;

    Text chatId;                    // server id, decimal text; names the record's "userChat" folder
    Text messageMode;               // "1" sent by this client (fruit gift), "2" orchard message
    Text fromUserId;
    Text fromUserNickName;
    Text fromUserAvatar;
    Text toUserId;
    Text toUserNickName;
    Text toUserAvatar;
    Text messageType;               // record kind: "6" fruit gift, "7".."21" orchard kinds
    Text messageContentType;        // "1" text, "2" image, "3" voice
    Text messageContent;
    Text messageContentFileName;    // full local path of the image or voice file, "" for text
    Bytes messageContentFileData;   // JPEG image or WAV voice held locally
    Bytes messageContentFileAmrVoiceData;   // the voice as AMR, what goes up for a voice record
    Text messagePubTime;            // server publication time, decimal text
    Text isReaded;
    std::int32_t notReadedMsgNumber = 0;
};
