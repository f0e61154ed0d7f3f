#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The feed notice: the one-to-one text message the client sends, from the user's own account,
// to the user whose status was liked or commented on, or whose comment was answered. It
// carries the sender's and the receiver's nickname and avatar in its extension. Nothing is
// sent to the user themselves, nor to a receiver the caller does not know; the send's outcome
// is not looked at. Class methods only; main thread.
class CircleOfFriendsNotice {
public:
    enum class Event { Like, Comment, Reply };

    static constexpr const char* kLikeText = "我赞了你的萨动，快去看看吧!";
    static constexpr const char* kCommentText = "我评论了你的萨动，快去看看吧!";
    static constexpr const char* kReplyText = "我回复了你的萨动，快去看看吧!";

    // Sends the event's notice to `receiverUserId`; false (nothing sent) for the user's own id
    // or an unknown receiver.
    static bool sendWithEvent(Event event, const std::optional<std::string>& receiverUserId,
                              const std::optional<std::string>& receiverNickName,
                              const std::optional<std::string>& receiverAvatar);

    // The extension: "userNickName" and "userAvatar" of the session, then the receiver's
    // "othersUserNickName" and "othersUserAvatar"; a missing value leaves out its key only.
    static nlohmann::json extension(const std::optional<std::string>& receiverNickName,
                                    const std::optional<std::string>& receiverAvatar);
};
