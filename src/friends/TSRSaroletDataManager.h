#pragma once

#include "friends/TSRSaroletDataManagerDelegate.h"
#include "friends/TSRSaroletDao.h"
#include "friends/TSRSaroletHttpRequest.h"

#include "platform/foundation/WeakRef.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

// The process-wide keeper of the friend lists: hands out the stored friends of the logged-in
// user at once and, when asked to refresh, requests the relations changed since the user's
// watermark ("getfriend"), merges the reply into the friend store and hands the fresh list of
// the relation asked for last to its delegate. The merge of one reply is one transaction on
// the main database; a reply for a member who is no longer logged in never comes (the request base
// drops it, MemberScope). The delegate is
// held weakly; the request object is owned. Main thread.
class TSRSaroletDataManager : public TSRSaroletHttpRequestDelegate,
                              public std::enable_shared_from_this<TSRSaroletDataManager> {
public:
    using UserList = TSRSaroletDao::UserList;

    // The single instance, made on first use and dropped by ProcessState::resetAll().
    static std::shared_ptr<TSRSaroletDataManager> shareInstance();
    // Drops the single instance now; the next shareInstance() makes a new one.
    static void clearInstance();
    // A manager of its own (shareInstance() uses this), wired as its request's delegate.
    static std::shared_ptr<TSRSaroletDataManager> create();

    // The stored friends of the relation ("1" mutual, "2" followed by the user, "3" fans) as
    // they are now; with `refresh` a synchronisation starts, whose reply is merged later.
    UserList loadFriendListWithRelationType(const std::string& relationType, bool refresh);
    // The synchronisation part of a load alone: makes the relation the current one and asks for
    // the changes since the watermark, without reading the stored rows (for a caller that has
    // just read them).
    void refreshFriendListWithRelationType(const std::string& relationType);
    UserList getAllFriendUserList();
    UserList getFriendUserList();
    UserList getFriendAndFansUserList();
    int getTotalNotReadedMsgNumber();
    // The friends with whom the user exchanged server-relayed chat-info records, newest
    // exchange first; a partner missing from the friend store is left out.
    UserList getRecentChatUserList();

    void setDelegate(platform::WeakRef<TSRSaroletDataManagerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<TSRSaroletDataManagerDelegate> delegate() const { return delegate_.lock(); }
    const std::string& currentRelationType() const { return currentRelationType_; }
    const std::shared_ptr<TSRSaroletHttpRequest>& saroletHttpRequest() const { return saroletHttpRequest_; }

    // TSRSaroletHttpRequestDelegate.
    bool respondsTo(TSRSaroletHttpRequestDelegate::Method m) const override;
    void loadFriendListWithResultBody(const nlohmann::json& body) override;
    void loadFriendListFailed() override;

    // Merges one "getfriend" reply body into the friend store of `loginUserId` (the session's
    // user) and tells the delegate; exposed for the benchmarks.
    void mergeFriendListBody(const nlohmann::json& body, const std::string& loginUserId);

    TSRSaroletDataManager() = default;

private:
    void tellFailed();

    std::shared_ptr<TSRSaroletHttpRequest> saroletHttpRequest_;
    std::string currentRelationType_;
    platform::WeakRef<TSRSaroletDataManagerDelegate> delegate_;
};
