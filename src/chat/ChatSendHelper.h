#pragma once

#include "platform/services/ImMessage.h"
#include "platform/services/ImMessageBody.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace platform::ui {
class Image;
}

// Turns what the chat sends (a text, a picture, a finished recording, a video, a location) into
// an instant message and hands it to the shared messaging client. Each operation returns the
// message at once, already part of its conversation and delivering; the client reports the
// outcome to its delegates later. Class methods only; main thread.
class ChatSendHelper {
public:
    static constexpr double kImageCompressionQuality = 0.6;

    // System emoji travel as their text codes; custom emoji tags ("[em:1:]") as they are.
    static std::shared_ptr<platform::im::ImMessage> sendTextMessageWithString(
        const std::string& text, const std::string& toUsername, bool isChatGroup, bool requireEncryption,
        const nlohmann::json& ext);
    // Encoded as JPEG at kImageCompressionQuality under the name "image.jpg", with no thumbnail
    // given (the client makes one).
    static std::shared_ptr<platform::im::ImMessage> sendImageMessageWithImage(
        const platform::ui::Image& image, const std::string& toUsername, bool isChatGroup, bool requireEncryption,
        const nlohmann::json& ext);
    // `voice` is the body a finished recording produced.
    static std::shared_ptr<platform::im::ImMessage> sendVoice(
        const std::shared_ptr<platform::im::ImMessageBody>& voice, const std::string& toUsername, bool isChatGroup,
        bool requireEncryption, const nlohmann::json& ext);
    static std::shared_ptr<platform::im::ImMessage> sendVideo(
        const std::shared_ptr<platform::im::ImMessageBody>& video, const std::string& toUsername, bool isChatGroup,
        bool requireEncryption, const nlohmann::json& ext);
    static std::shared_ptr<platform::im::ImMessage> sendLocationLatitude(
        double latitude, double longitude, const std::string& address, const std::string& toUsername,
        bool isChatGroup, bool requireEncryption, const nlohmann::json& ext);

    // The step they share: a new message to `username` with the one body, its flags and
    // extension set, sent through the chat manager with no progress observer.
    static std::shared_ptr<platform::im::ImMessage> sendMessage(
        const std::string& username, const std::shared_ptr<platform::im::ImMessageBody>& messageBody,
        bool isChatGroup, bool requireEncryption, const nlohmann::json& ext);
};
