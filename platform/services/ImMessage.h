#pragma once

#include "platform/services/ImMessageBody.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::im {

class ImAccount;

// Delivery state of a message, numbered as the chat reads them.
enum class ImDeliveryState : int {
    Pending = 0,      // made, not handed to the client yet
    Delivering = 1,
    Delivered = 2,
    Failed = 3,
};

// One instant message: who sent it to whom, when, its bodies (the chat reads the first) and its
// extension dictionary. Made with create() to send, or by the client for what it receives and
// loads. The client keeps one object per message while anything holds it, so a state change
// reaches every holder. Main thread only.
class ImMessage final : public std::enable_shared_from_this<ImMessage> {
public:
    // A new message to `receiver` (an account name or, with setIsGroup, a group id).
    static std::shared_ptr<ImMessage> create(std::string receiver,
                                             std::vector<std::shared_ptr<ImMessageBody>> bodies);

    ImMessage(const ImMessage&) = delete;
    ImMessage& operator=(const ImMessage&) = delete;

    const std::string& messageId() const { return messageId_; }
    const std::string& from() const { return from_; }
    const std::string& to() const { return to_; }
    // The peer of a one-to-one conversation (the other account), or the group id.
    const std::string& conversationChatter() const { return chatter_; }
    // Milliseconds since 1970.
    std::int64_t timestamp() const { return timestamp_; }
    bool isRead() const { return isRead_; }
    bool isGroup() const { return isGroup_; }
    const std::string& groupSenderName() const { return groupSenderName_; }
    bool requireEncryption() const { return requireEncryption_; }
    ImDeliveryState deliveryState() const { return deliveryState_; }
    const std::vector<std::shared_ptr<ImMessageBody>>& messageBodies() const { return bodies_; }
    // The first body, or null for a message without bodies.
    std::shared_ptr<ImMessageBody> firstBody() const { return bodies_.empty() ? nullptr : bodies_.front(); }
    // A JSON object, or null when the message has no extension.
    const nlohmann::json& ext() const {
        if (extPending_) decodeExt();
        return ext_;
    }

    // Writable as the platform's message is. These change this object only; the client stores
    // what it changes itself (sending, reading, downloads), and updateMessageExtToDB the ext.
    void setExt(nlohmann::json ext) {
        ext_ = std::move(ext);
        extPending_ = false;
        extText_.clear();
    }
    void setIsGroup(bool g) { isGroup_ = g; }
    void setRequireEncryption(bool e) { requireEncryption_ = e; }
    void setDeliveryState(ImDeliveryState s) { deliveryState_ = s; }
    void setIsRead(bool r) { isRead_ = r; }

    // Saves the extension dictionary into the local store. False when the message is not stored
    // (never sent or inserted, or its account has logged off) or the store failed.
    bool updateMessageExtToDB();

    // The store and wire forms.
    nlohmann::json bodiesJson(bool forWire) const;

    // Client side: a message as received or loaded.
    struct Fields {
        std::string messageId;
        std::string from;
        std::string to;
        std::string chatter;
        std::string groupSenderName;
        std::int64_t timestamp = 0;
        bool isRead = false;
        bool isGroup = false;
        bool requireEncryption = false;
        ImDeliveryState deliveryState = ImDeliveryState::Pending;
        nlohmann::json ext;
        // Or the extension as checked JSON text of an object, decoded when first read.
        std::string extText;
    };
    static std::shared_ptr<ImMessage> make(Fields fields, std::vector<std::shared_ptr<ImMessageBody>> bodies);
    // Client side: stamping a message as it is sent (the device's time, until the service gives
    // its own: takenAt), and linking it to its store.
    void stampOutgoing(const std::string& from, std::int64_t nowMs);
    void takenAt(std::int64_t serviceMs) { timestamp_ = serviceMs; }
    void attach(std::weak_ptr<ImAccount> account) { account_ = std::move(account); }
    bool isAttachedTo(const ImAccount* account) const;
    std::shared_ptr<ImAccount> account() const { return account_.lock(); }

    static std::string newMessageId();

private:
    ImMessage() = default;

    std::string messageId_;
    std::string from_;
    std::string to_;
    std::string chatter_;
    std::string groupSenderName_;
    std::int64_t timestamp_ = 0;
    bool isRead_ = false;
    bool isGroup_ = false;
    bool requireEncryption_ = false;
    ImDeliveryState deliveryState_ = ImDeliveryState::Pending;
    std::vector<std::shared_ptr<ImMessageBody>> bodies_;
    void decodeExt() const;

    mutable nlohmann::json ext_;
    mutable std::string extText_;
    mutable bool extPending_ = false;
    std::weak_ptr<ImAccount> account_;
};

}  // namespace platform::im
