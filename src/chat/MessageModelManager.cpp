/*
 * Turns an instant message into the record a chat row draws from. Builder first fills the fields
 * common to all messages, then uses the first body's type to choose which content fields to set,
 * leaving the rest at their defaults. Who is logged in decides the sender side, and that in turn
 * decides the delivery status, the avatar source and how a picture is referenced. Most of the work
 * only reads, but a voice message lacking an extension is written to and saved on the way.
 */
#include "chat/MessageModelManager.h"

#include "chat/ChatUserExt.h"
#include "chat/ConvertToCommonEmoticonsHelper.h"

#include "core/TSRFileManagerTools.h"
#include "core/TSRUserElement.h"

#include "platform/foundation/Text.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/ui/Image.h"

using platform::im::ImMessage;
using platform::im::ImMessageBody;

namespace {

// A file's address as the image loader reads it; none for no path.
std::string messageModelFileUrl(const std::string& path) { return path.empty() ? std::string() : "file://" + path; }

platform::ui::Size messageModelSize(platform::im::ImSize size) { return {size.width, size.height}; }

// An empty path gives a null image without trying to open a file.
std::shared_ptr<platform::ui::Image> messageModelImageInFile(const std::string& path) {
    return path.empty() ? nullptr : platform::ui::Image::fromFile(path);
}

// Gives an empty name when the login info is not an object, or when its username is missing or not
// a string. The info is kept in a local because the iterator points into it.
std::string messageModelOwnUsername() {
    const auto info = platform::im::ImClient::shared().chatManager().loginInfo();
    const auto it = info.is_object() ? info.find("username") : info.end();
    return it != info.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The own avatar is the file the profile keeps for the logged-in user.
std::string messageModelOwnAvatarUrl() {
    auto path = TSRFileManagerTools::pathForCurrentLoginUserAvatar();
    return path ? messageModelFileUrl(*path) : std::string();
}

// The peer's avatar from the chat's record: the system account's is a file on this device, any
// other is shown only from a web address.
std::string messageModelPeerAvatarUrl(const std::string& username, const TSRUserElement& targetUser) {
    // A record without an avatar becomes an empty text, which both branches below pass on as no
    // address.
    const std::string avatar = targetUser.userAvatar.value_or("");
    if (username == MessageModelManager::kSystemAccount) return messageModelFileUrl(avatar);
    return platform::text::isHttpUrl(avatar) ? avatar : std::string();
}

// Reads the voice's length, played mark and file addresses, and makes sure that the message has an
// extension object to hold the mark.
void messageModelFillVoice(MessageModel& model, ImMessage& message, const ImMessageBody& body) {
    model.time = body.duration();
    if (message.ext().is_object()) {
        model.isPlayed = ChatUserExt::isPlayed(message.ext());
    } else {
        // The object has to exist before the voice is played:
        // MessageReadManager::markPlayedInExtension skips a message whose extension is not an
        // object, so without this the played mark would be lost when the row is rebuilt.
        message.setExt({{ChatUserExt::kIsPlayed, false}});
        (void)message.updateMessageExtToDB();
        model.isPlayed = false;
    }
    model.localPath = body.localPath();
    model.remotePath = body.remotePath();
}

}  // namespace

std::shared_ptr<MessageModel> MessageModelManager::modelWithMessage(const std::shared_ptr<ImMessage>& message,
                                                                    const TSRUserElement& targetUser) {
    // A Builder for a single message; for a whole page keep one Builder, so that the login and the
    // own avatar are not read again each time.
    return Builder(targetUser).modelWithMessage(message);
}

// The peer record is kept by reference, so it must outlive the Builder. The own name is copied
// here and stays fixed for the Builder's life.
MessageModelManager::Builder::Builder(const TSRUserElement& targetUser)
    : targetUser_(targetUser), ownUsername_(messageModelOwnUsername()) {}

std::shared_ptr<MessageModel> MessageModelManager::Builder::modelWithMessage(const std::shared_ptr<ImMessage>& message) {
    if (!message) return nullptr;
    auto body = message->firstBody();
    const std::string& own = ownUsername_;
    // The empty check matters when nobody is logged in: otherwise a message with an empty sender
    // would match the empty own name and count as sent.
    const bool isSender = !own.empty() && own == message->from();

    auto model = std::make_shared<MessageModel>();
    model->isRead = message->isRead();
    model->messageBody = body;
    model->message = message;
    model->type = body ? body->typeNumber() : 0;
    model->messageId = message->messageId();
    model->isSender = isSender;
    model->isPlaying = false;
    model->isChatGroup = message->isGroup();
    // The avatar choice below for received messages depends on this name, so it must be set first.
    model->username = message->isGroup() ? message->groupSenderName() : message->from();

    if (isSender) {
        model->status = static_cast<std::int32_t>(message->deliveryState());
        // The optional tells "not read yet" from "no avatar": an empty address is remembered too
        // and is not looked up again for the next sent message.
        if (!ownAvatarUrl_) ownAvatarUrl_ = messageModelOwnAvatarUrl();
        model->headImageURL = *ownAvatarUrl_;
    } else {
        model->status = MessageModel::Delivered;
        model->headImageURL = messageModelPeerAvatarUrl(model->username, targetUser_);
    }
    // A message without a body still gives a row with type 0 and the common fields, so callers
    // need not expect null here.
    if (!body) return model;

    switch (model->type) {
    case MessageModel::Text:
        model->content = ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(body->text());
        break;
    case MessageModel::Image:
        model->thumbnailSize = messageModelSize(body->thumbnailSize());
        model->size = messageModelSize(body->size());
        model->localPath = body->localPath();
        model->thumbnailImage = messageModelImageInFile(body->thumbnailLocalPath());
        // A sent picture is shown from its local thumbnail file, while a received one carries the
        // remote address and leaves `image` null.
        if (isSender) model->image = model->thumbnailImage;
        else model->imageRemoteURL = body->remotePath();
        break;
    case MessageModel::Video:
        // Both sizes come from the body's own size, unlike the picture case, which has a separate
        // thumbnail size.
        model->thumbnailSize = messageModelSize(body->size());
        model->size = messageModelSize(body->size());
        model->localPath = body->thumbnailLocalPath();
        model->thumbnailImage = messageModelImageInFile(body->thumbnailLocalPath());
        model->image = model->thumbnailImage;
        break;
    case MessageModel::Location:
        model->address = body->address();
        model->latitude = body->latitude();
        model->longitude = body->longitude();
        break;
    case MessageModel::Voice:
        model->chatVoice = body;
        messageModelFillVoice(*model, *message, *body);
        break;
    // Other body types keep their number in `type` and get no content fields.
    default:
        break;
    }
    return model;
}
