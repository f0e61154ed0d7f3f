#pragma once

#include "feed/meet/TSRCircleOfFriendMessageElement.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The screen showing a feed list, told the whole stored list once a page has been merged, or
// that the page could not be had. A delegate answers respondsTo() for the pair of the list it
// shows; the manager calls nothing else. Main thread.
class TSRMeetDataManagerDelegate {
public:
    using MessageList = std::vector<std::shared_ptr<TSRCircleOfFriendMessageElement>>;

    enum class Method {
        LoadAllCircleOfFriendsMessageListFinishWithResult,
        LoadAllCircleOfFriendsMessageListFailed,
        LoadMyInterestedCircleOfFriendsMessageListFinishWithResult,
        LoadMyInterestedCircleOfFriendsMessageListFailed,
        LoadCircleOfFriendsMessageListFinishWithResult,
        LoadCircleOfFriendsMessageListFailed,
        LoadCircleOfFriendsCommentListFinishWithResult,
        LoadCircleOfFriendsCommentListFailed,
        LoadCircleOfFriendsMessageDetailWithElement,
        LoadCircleOfFriendsMessageDetailFailed,
    };

    virtual ~TSRMeetDataManagerDelegate() = default;
    virtual bool respondsTo(Method) const { return false; }

    virtual void loadAllCircleOfFriendsMessageListFinishWithResult(const MessageList& result) {}
    virtual void loadAllCircleOfFriendsMessageListFailed() {}
    virtual void loadMyInterestedCircleOfFriendsMessageListFinishWithResult(const MessageList& result) {}
    virtual void loadMyInterestedCircleOfFriendsMessageListFailed() {}
    // The timeline's list and the reply's "loveValue" (nullopt when the reply has none).
    virtual void loadCircleOfFriendsMessageListFinishWithResult(const MessageList& result,
                                                                           const std::optional<std::string>& loveValue) {}
    virtual void loadCircleOfFriendsMessageListFailed() {}
    virtual void loadCircleOfFriendsCommentListFinishWithResult(const MessageList& result) {}
    virtual void loadCircleOfFriendsCommentListFailed() {}
    // Declared for the detail path, whose outcome the manager does not report.
    virtual void loadCircleOfFriendsMessageDetailWithElement(
        const std::shared_ptr<TSRCircleOfFriendMessageElement>& element) {}
    virtual void loadCircleOfFriendsMessageDetailFailed() {}
};
