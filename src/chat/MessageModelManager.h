#pragma once

#include "chat/MessageModel.h"

#include <memory>
#include <optional>
#include <string>

struct TSRUserElement;

// The one place that turns an instant message into a chat row model. Whose avatar a row shows
// comes from the logged-in session (the own avatar file) or from the chat's peer record, which
// the chat takes from the friend store: never from what the message itself claims. Class
// methods only; main thread, since it reads the IM client's login and may write its store.
class MessageModelManager {
public:
    // A new model of `message` for the chat with `targetUser` (the chat screen's peer record).
    // The sender is the logged-in user when the IM login's "username" is the message's sender.
    // A voice message without an extension gets {"isPlayed": false}, saved to the client's
    // store. Null only for a null message.
    static std::shared_ptr<MessageModel> modelWithMessage(const std::shared_ptr<platform::im::ImMessage>& message,
                                                          const TSRUserElement& targetUser);

    // Models of the messages of one page, as modelWithMessage makes them, reading who is logged
    // in and the own avatar's file once for the page instead of once a message. Made for one
    // run of building rows: a login changing meanwhile is not seen.
    class Builder {
    public:
        explicit Builder(const TSRUserElement& targetUser);
        std::shared_ptr<MessageModel> modelWithMessage(const std::shared_ptr<platform::im::ImMessage>& message);

    private:
        const TSRUserElement& targetUser_;
        std::string ownUsername_;
        std::optional<std::string> ownAvatarUrl_;   // read when a sent message first needs it
    };

    // The system account, whose avatar is a file on this device.
    static constexpr const char* kSystemAccount = "admin";
};
