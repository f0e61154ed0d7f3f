#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// A first-level comment as the feed store keeps it, and an entry of the about-me list (a like
// or a comment that another user left on one of the user's statuses). Every field is text,
// unset until something fills it. Main thread.
struct TSRCircleOfFriendCommentElement {
    using Text = std::optional<std::string>;

    Text id;                    // about-me entry id
    Text commentId;             // stored comment id
    Text messageId;
    Text userId;
    Text userAvatar;
    Text userNickName;
    Text operationUserId;       // about-me: who liked or commented
    Text repliedUserNickName;
    Text commentContent;
    Text coverPic;              // about-me: the status's cover picture, "" when it has none
    Text operationType;         // about-me: "0" a like, anything else a comment
    Text commentListCount;
    Text likeUserListCount;
    Text domessage;             // about-me: the status's text

    // The relative time of the stored Unix seconds (FeedTime::relativeText).
    std::string commentTime() const;
    const Text& commentTimeValue() const { return commentTime_; }
    void setCommentTime(Text seconds) { commentTime_ = std::move(seconds); }

    // An about-me entry from a "wordsList" dictionary ("id", "doid", "userAvatar",
    // "userNickName", "message", "operationType", "operationTime", "coverPic", "domessage",
    // "operationUserId").
    static std::shared_ptr<TSRCircleOfFriendCommentElement> fromWordsDictionary(const nlohmann::json& dic);

private:
    Text commentTime_;
};
