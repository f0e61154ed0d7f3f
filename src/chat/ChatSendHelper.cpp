/*
 * Wraps each kind of chat content in a message body and passes it to sendMessage, the one place
 * here where a message is created, flagged and handed to the client. Text, pictures and locations
 * get their body built here, while sendVoice and sendVideo take one that is ready. No method waits
 * for delivery.
 */
#include "chat/ChatSendHelper.h"

#include "chat/ChatImageOptions.h"
#include "chat/ConvertToCommonEmoticonsHelper.h"

#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/ui/Image.h"

using platform::im::ImMessage;
using platform::im::ImMessageBody;

std::shared_ptr<ImMessage> ChatSendHelper::sendTextMessageWithString(const std::string& text,
                                                                     const std::string& toUsername,
                                                                     bool isChatGroup, bool requireEncryption,
                                                                     const nlohmann::json& ext) {
    // Converted before the body is made, so the message carries the text codes and not the system
    // emoji.
    auto body = ImMessageBody::text(ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(text));
    return sendMessage(toUsername, body, isChatGroup, requireEncryption, ext);
}

std::shared_ptr<ImMessage> ChatSendHelper::sendImageMessageWithImage(const platform::ui::Image& image,
                                                                     const std::string& toUsername,
                                                                     bool isChatGroup, bool requireEncryption,
                                                                     const nlohmann::json& ext) {
    auto options = std::make_shared<ChatImageOptions>();
    // The quality has to be set, since new options start at 0, the bottom of the scale. It is
    // stored as a float, so the client reads back the float nearest to 0.6, not the exact double.
    options->setCompressionQuality(float(kImageCompressionQuality));
    auto body = ImMessageBody::image(image.bitmap(), "image.jpg", options);
    return sendMessage(toUsername, body, isChatGroup, requireEncryption, ext);
}

std::shared_ptr<ImMessage> ChatSendHelper::sendVoice(const std::shared_ptr<ImMessageBody>& voice,
                                                     const std::string& toUsername, bool isChatGroup,
                                                     bool requireEncryption, const nlohmann::json& ext) {
    return sendMessage(toUsername, voice, isChatGroup, requireEncryption, ext);
}

std::shared_ptr<ImMessage> ChatSendHelper::sendVideo(const std::shared_ptr<ImMessageBody>& video,
                                                     const std::string& toUsername, bool isChatGroup,
                                                     bool requireEncryption, const nlohmann::json& ext) {
    return sendMessage(toUsername, video, isChatGroup, requireEncryption, ext);
}

std::shared_ptr<ImMessage> ChatSendHelper::sendLocationLatitude(double latitude, double longitude,
                                                                const std::string& address,
                                                                const std::string& toUsername, bool isChatGroup,
                                                                bool requireEncryption, const nlohmann::json& ext) {
    // Latitude comes first; both are doubles, so the compiler would not notice them swapped.
    auto body = ImMessageBody::location(latitude, longitude, address);
    return sendMessage(toUsername, body, isChatGroup, requireEncryption, ext);
}

std::shared_ptr<ImMessage> ChatSendHelper::sendMessage(const std::string& username,
                                                       const std::shared_ptr<ImMessageBody>& messageBody,
                                                       bool isChatGroup, bool requireEncryption,
                                                       const nlohmann::json& ext) {
    // Each send makes a new message with exactly one body.
    auto message = ImMessage::create(username, {messageBody});
    message->setRequireEncryption(requireEncryption);
    message->setIsGroup(isChatGroup);
    message->setExt(ext);
    // The flags and the extension are set above because the message is on its way once it is
    // handed over. The caller gets what the chat manager returns.
    return platform::im::ImClient::shared().chatManager().asyncSendMessage(message);
}
