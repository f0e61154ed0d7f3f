#pragma once

#include "platform/services/ImMessage.h"
#include "platform/services/ImMessageBody.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::ui {
class Image;
}

// The row model of one chat message: what the chat's rows and bubbles show of an instant
// message, taken from it when the row is built (MessageModelManager fills it). A plain record
// shared by the row list and the voice read state (MessageReadManager), so it is held by
// std::shared_ptr. Addresses are texts, empty for none. Main thread.
struct MessageModel {
    // The body types the chat shows; other numbers are bodies it shows no bubble for.
    enum Type : std::int32_t { Text = 1, Image = 2, Video = 3, Location = 4, Voice = 5 };
    // Send states: the client marks a message delivering when it starts to send it; every
    // received message counts as delivered.
    enum Status : std::int32_t { Delivering = 1, Delivered = 2, Failed = 3 };

    bool isPlaying = false;    // the voice is playing now
    bool isSender = false;     // the logged-in user sent it
    bool isRead = false;       // the client's read flag when the row was built
    bool isChatGroup = false;
    bool isPlayed = false;     // the voice has been played once (kept in the extension)
    std::int32_t type = 0;
    std::int32_t status = 0;
    std::string messageId;
    std::string headImageURL;  // the avatar beside the bubble
    std::string nickName;
    std::string username;      // the sender's account name (in a group, the group sender's)
    std::string content;       // a text message's text, system emoji restored
    std::string imageRemoteURL;
    std::string thumbnailRemoteURL;
    std::shared_ptr<platform::ui::Image> image;           // a sent picture, or a video's thumbnail
    std::shared_ptr<platform::ui::Image> thumbnailImage;
    std::string localPath;     // the attachment's file (a video: its thumbnail's)
    std::string remotePath;    // a voice's address on the service
    std::int32_t time = 0;     // a voice's length in seconds
    std::shared_ptr<platform::im::ImMessageBody> chatVoice;   // what voice playback is given
    std::string address;
    std::shared_ptr<platform::im::ImMessageBody> messageBody;  // the message's first body
    std::shared_ptr<platform::im::ImMessage> message;
    platform::ui::Size size;
    platform::ui::Size thumbnailSize;
    double latitude = 0;
    double longitude = 0;
};
