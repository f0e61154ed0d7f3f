#pragma once

#include "feed/meet/TSRCircleOfFriendCommentElement.h"
#include "feed/meet/TSRCommentElement.h"

#include "core/TSRUserElement.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// One status of the feed: its author, text, pictures, first-level comments, likers and
// mentioned users, the feed list it was read from and whether the user likes it. Filled from
// the feed store, and completed by the status detail, which writes the detail reply into the
// very record a list holds (records are shared through std::shared_ptr). Every value is text,
// unset until something fills it. Main thread.
struct TSRCircleOfFriendMessageElement {
    using Text = std::optional<std::string>;
    using UserList = std::vector<std::shared_ptr<TSRUserElement>>;
    // Comments as the store keeps them (first level only), or the detail's comment tree.
    using StoredComments = std::vector<std::shared_ptr<TSRCircleOfFriendCommentElement>>;
    using DetailComments = std::vector<std::shared_ptr<TSRCommentElement>>;

    Text userId;
    Text userNickName;
    Text userAvatar;
    Text messageId;            // the server's "doid"
    Text location;
    Text messageContent;
    Text vipState;
    std::vector<std::string> messageContentPics;
    std::variant<StoredComments, DetailComments> commentList;
    UserList likeUserList;
    UserList mentionedUserList;
    Text messageMode;          // "4" everybody, "0" followed users, "1" one user, "2" about me
    Text commentListCount;
    Text likeUserListCount;
    Text likeState;            // "1" when the user likes the status

    // The relative time of the stored Unix seconds (FeedTime::relativeText).
    std::string pubTime() const;
    const Text& pubTimeValue() const { return pubTime_; }
    void setPubTime(Text seconds) { pubTime_ = std::move(seconds); }
    // The publication date "yyyy-MM-dd" in the device's time zone (Unix time 0 when unset).
    std::string pubDate() const;

    // The number of first-level comments, whichever kind the list holds.
    std::size_t commentCount() const;
    // The detail's comment tree, or null while the list holds stored comments.
    const DetailComments* detailComments() const { return std::get_if<DetailComments>(&commentList); }

private:
    Text pubTime_;
};
