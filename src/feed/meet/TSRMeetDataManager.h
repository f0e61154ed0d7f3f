#pragma once

#include "feed/meet/TSRMeetDao.h"
#include "feed/meet/TSRMeetDataManagerDelegate.h"
#include "feed/meet/TSRMeetHttpRequest.h"

#include "platform/foundation/WeakRef.h"

#include <functional>
#include <memory>
#include <string>

// The process-wide keeper of the feed lists: everyone's feed ("4"), the followed users' feed
// ("0"), one user's timeline ("1") and the about-me list ("2"). A load hands out at once what
// the feed store holds for the list; with a refresh it also asks the server for a page: load
// type "1" the newest page, any other the page older than the smallest id stored for the list.
// A reply with "resultCode" "0" is merged into the store in one transaction (a non-empty
// newest page first removes every status the list held, from every list), and the delegate
// then gets the whole stored list; anything else reaches the list's failure callback and
// leaves the store as it was. Replies are merged also when nobody listens.
//
// One delegate at a time, held weakly; the screen showing a list sets it when it appears and
// clears it (only when it is still that screen) when it leaves. The request object is owned.
// Main thread.
class TSRMeetDataManager : public TSRMeetHttpRequestDelegate, public std::enable_shared_from_this<TSRMeetDataManager> {
public:
    using MessageList = TSRMeetDao::MessageList;

    // The single instance, made on first use and dropped by ProcessState::resetAll().
    static std::shared_ptr<TSRMeetDataManager> shareInstance();
    // Drops the single instance; the next shareInstance() makes a new one.
    static void clearInstance();
    // A manager of its own, wired as its request's delegate.
    static std::shared_ptr<TSRMeetDataManager> create();

    MessageList loadAllCircleOfFriendsMessageListWithLoadType(const std::string& loadType, bool refresh);
    MessageList loadMyInterestedCircleOfFriendsMessageListWithLoadType(const std::string& loadType, bool refresh);
    MessageList loadCircleOfFriendsMessageListWithLoadType(const std::string& loadType, const std::string& userId,
                                                           bool refresh);
    // The about-me list (no screen uses it: the about-me screen asks the request class itself).
    MessageList loadCircleOfFriendsCommentListWithLoadType(const std::string& loadType, const std::string& userId,
                                                           bool refresh);
    // The stored mode "0" status of that id; when none is stored, asks the server and answers
    // null (the reply is not reported).
    std::shared_ptr<TSRCircleOfFriendMessageElement> loadCircleOfFriendsMessageDetailWithMessageId(
        const std::string& messageId);

    void setDelegate(platform::WeakRef<TSRMeetDataManagerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<TSRMeetDataManagerDelegate> delegate() const { return delegate_.lock(); }
    // Clears the delegate when it is `screen` (a screen leaving must not clear the one that
    // covered it).
    void clearDelegateIfItIs(const TSRMeetDataManagerDelegate* screen);
    const std::shared_ptr<TSRMeetHttpRequest>& meetHttpRequest() const { return meetHttpRequest_; }

    // TSRMeetHttpRequestDelegate.
    bool respondsTo(TSRMeetHttpRequestDelegate::Method m) const override;
    void loadAllCircleOfFriendsMessageListWithResultBody(const nlohmann::json& body,
                                                         const std::string& loadType) override;
    void loadAllCircleOfFriendsMessageListFailed() override;
    void loadMyInterestedCircleOfFriendsMessageListWithResultBody(const nlohmann::json& body,
                                                                  const std::string& loadType) override;
    void loadMyInterestedCircleOfFriendsMessageListFailed() override;
    void loadCircleOfFriendsMessageListWithResultBody(const nlohmann::json& body, const std::string& loadType,
                                                      const std::string& userId) override;
    void loadCircleOfFriendsMessageListFailed() override;
    void loadCircleOfFriendsCommentListWithResultBody(const nlohmann::json& body, const std::string& loadType) override;
    void loadCircleOfFriendsCommentListFailed() override;

private:
    using Method = TSRMeetDataManagerDelegate::Method;
    struct PlainList;
    static const PlainList kEveryone;
    static const PlainList kFollowed;
    static const PlainList kAboutMe;

    void mergeList(const PlainList& list, const nlohmann::json& body, const std::string& loadType);
    void failList(const PlainList& list);

    // Stores one page of a list when its "resultCode" is "0"; false otherwise.
    bool merge(const nlohmann::json& body, const std::string& loadType, const std::string& mode,
               const std::function<TSRMeetDao::IdList()>& listIds);
    // Calls `call` on the delegate when there is one that implements `method`.
    template <class Call>
    void tell(Method method, Call call) const;

    std::shared_ptr<TSRMeetHttpRequest> meetHttpRequest_;
    platform::WeakRef<TSRMeetDataManagerDelegate> delegate_;
};
