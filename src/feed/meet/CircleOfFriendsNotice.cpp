/*
 * Turns a like, comment or reply into a chat message: the receiver is checked first, then the
 * event picks the text, and the extension with both people's names and avatars goes out with it
 * through ChatSendHelper.
 */
#include "feed/meet/CircleOfFriendsNotice.h"

#include "chat/ChatSendHelper.h"
#include "chat/ChatUserExt.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/services/ImMessageBody.h"

nlohmann::json CircleOfFriendsNotice::extension(const std::optional<std::string>& receiverNickName,
                                                const std::optional<std::string>& receiverAvatar) {
    nlohmann::json ext = nlohmann::json::object();
    ext[ChatUserExt::kUserNickName] = TSRSystemInfoTool::getUserNickName();
    ext[ChatUserExt::kUserAvatar] = TSRSystemInfoTool::getUserAvatarUrl();
    if (receiverNickName) ext[ChatUserExt::kOthersUserNickName] = *receiverNickName;
    if (receiverAvatar) ext[ChatUserExt::kOthersUserAvatar] = *receiverAvatar;
    return ext;
}

bool CircleOfFriendsNotice::sendWithEvent(Event event, const std::optional<std::string>& receiverUserId,
                                          const std::optional<std::string>& receiverNickName,
                                          const std::optional<std::string>& receiverAvatar) {
    // The test for a missing id must come first, since the later ones dereference it.
    if (!receiverUserId || receiverUserId->empty() || *receiverUserId == TSRSystemInfoTool::getUserId()) return false;
    // Any event other than Like and Comment falls to the reply text, so a new Event value needs
    // its own branch here.
    const char* text = event == Event::Like ? kLikeText : event == Event::Comment ? kCommentText : kReplyText;
    ChatSendHelper::sendMessage(*receiverUserId, platform::im::ImMessageBody::text(text), false, false,
                                extension(receiverNickName, receiverAvatar));
    return true;
}
