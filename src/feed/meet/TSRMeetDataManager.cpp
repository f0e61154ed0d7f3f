/*
 * Serves the feed lists from the local store and brings that store up to date from server replies.
 * A load reads the stored list, sends a request when a refresh is wanted, and returns what it
 * read. The reply arrives through the request's delegate callbacks, goes through merge() into the
 * store, and tell() then hands the delegate the list as reread from the store. Three lists share
 * one table-driven path, while the single-user timeline has its own because its store calls need a
 * user id. The load type has to travel with the request and back, since merge() decides from it
 * whether a page replaces or extends the list.
 */
#include "feed/meet/TSRMeetDataManager.h"

#include "core/ReplyCode.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/ProcessState.h"

namespace {

// The holder is a function-local static, so it is built on the first call and not during program
// start-up. shareInstance() and clearInstance() both go through it and therefore act on the same
// instance.
platform::ProcessInstance<TSRMeetDataManager>& feedManagerInstance() {
    static platform::ProcessInstance<TSRMeetDataManager> kept("feed.dataManager",
                                                              [] { return TSRMeetDataManager::create(); });
    return kept;
}

// The paging id sent with a refresh: nothing for the newest page, else the smallest id stored.
std::string feedPagingId(const std::string& loadType, const std::function<TSRMeetDao::Text()>& smallestId) {
    // Returns before smallestId is called, so a newest-page refresh costs no store query for the
    // id.
    if (loadType == "1") return "";
    // A list with nothing stored has no smallest id; the request then carries an empty id, just as
    // for the newest page.
    return smallestId().value_or("");
}

}  // namespace

std::shared_ptr<TSRMeetDataManager> TSRMeetDataManager::shareInstance() { return feedManagerInstance().shared(); }

void TSRMeetDataManager::clearInstance() { feedManagerInstance().reset(); }

// The wiring is done here and not in a constructor because setDelegate needs a shared_ptr to the
// manager, which exists only once make_shared has returned. A manager built directly would have no
// request object, and its refreshes would dereference null.
std::shared_ptr<TSRMeetDataManager> TSRMeetDataManager::create() {
    auto m = std::make_shared<TSRMeetDataManager>();
    m->meetHttpRequest_ = std::make_shared<TSRMeetHttpRequest>();
    m->meetHttpRequest_->setDelegate(m);
    return m;
}

void TSRMeetDataManager::clearDelegateIfItIs(const TSRMeetDataManagerDelegate* screen) {
    // Compares addresses only. If screen B has already set itself, a late call from screen A finds
    // B's pointer and changes nothing.
    if (delegate_.get() == screen) delegate_ = nullptr;
}

template <class Call>
void TSRMeetDataManager::tell(Method method, Call call) const {
    // The locked pointer keeps the delegate alive until the call returns, even if the callback
    // drops the last other reference to it.
    auto d = delegate_.lock();
    if (d && d->respondsTo(method)) call(*d);
}

// Loads.

TSRMeetDataManager::MessageList TSRMeetDataManager::loadAllCircleOfFriendsMessageListWithLoadType(
    const std::string& loadType, bool refresh) {
    // Read before the request goes out, so the caller gets the list without the page being asked
    // for; that page reaches the delegate later.
    auto stored = TSRMeetDao::getAllCircleOfFriendsMessageList();
    if (refresh) {
        meetHttpRequest_->loadAllCircleOfFriendsMessageListWithLoadType(
            loadType, feedPagingId(loadType, TSRMeetDao::getMinIdOfAllCircleOfFriendsMessage));
    }
    return stored;
}

TSRMeetDataManager::MessageList TSRMeetDataManager::loadMyInterestedCircleOfFriendsMessageListWithLoadType(
    const std::string& loadType, bool refresh) {
    // No user id is needed to read this list, but the server request names the current user, taken
    // from TSRSystemInfoTool.
    auto stored = TSRMeetDao::getMyInterestedCircleOfFriendsMessageList();
    if (refresh) {
        meetHttpRequest_->loadMyInterestedCircleOfFriendsMessageListWithUserId(
            TSRSystemInfoTool::getUserId(), loadType,
            feedPagingId(loadType, TSRMeetDao::getMinIdOfMyInterestedCircleOfFriendsMessage));
    }
    return stored;
}

TSRMeetDataManager::MessageList TSRMeetDataManager::loadCircleOfFriendsMessageListWithLoadType(
    const std::string& loadType, const std::string& userId, bool refresh) {
    auto stored = TSRMeetDao::getCircleOfFriendsMessageListWithUserId(userId);
    if (refresh) {
        // The lambda adapts the per-user query to the argumentless form feedPagingId takes.
        // Capturing userId by reference is enough because feedPagingId calls it, if at all, before
        // returning.
        meetHttpRequest_->loadCircleOfFriendsMessageListWithUserId(
            userId, loadType, feedPagingId(loadType, [&] { return TSRMeetDao::getMinIdOfFriendsMessageListWithUserId(userId); }));
    }
    return stored;
}

TSRMeetDataManager::MessageList TSRMeetDataManager::loadCircleOfFriendsCommentListWithLoadType(
    const std::string& loadType, const std::string& userId, bool refresh) {
    // userId plays no part in the stored read; it only goes into the request.
    auto stored = TSRMeetDao::getMyCircleOfFriendsCommentList();
    if (refresh) {
        meetHttpRequest_->loadCircleOfFriendsCommentListWithUserId(
            userId, loadType, feedPagingId(loadType, TSRMeetDao::getMinIdOfMyCircleOfFriendsCommentList));
    }
    return stored;
}

std::shared_ptr<TSRCircleOfFriendMessageElement> TSRMeetDataManager::loadCircleOfFriendsMessageDetailWithMessageId(
    const std::string& messageId) {
    auto stored = TSRMeetDao::getMessageWithMessageId(messageId);
    // A stored status is returned as it is, without asking the server for a newer copy.
    if (!stored) meetHttpRequest_->loadCircleOfFriendsMessageDetailWithMessageId(messageId);
    return stored;
}

// Replies.

bool TSRMeetDataManager::respondsTo(TSRMeetHttpRequestDelegate::Method m) const {
    using M = TSRMeetHttpRequestDelegate::Method;
    // Lists the replies this manager answers to; publishing, liking, commenting and deleting fall
    // to the default and are declined. A handler added for another reply needs its case here as
    // well.
    switch (m) {
    case M::LoadAllCircleOfFriendsMessageListWithResultBody:
    case M::LoadAllCircleOfFriendsMessageListFailed:
    case M::LoadMyInterestedCircleOfFriendsMessageListWithResultBody:
    case M::LoadMyInterestedCircleOfFriendsMessageListFailed:
    case M::LoadCircleOfFriendsMessageListWithResultBody:
    case M::LoadCircleOfFriendsMessageListFailed:
    case M::LoadCircleOfFriendsCommentListWithResultBody:
    case M::LoadCircleOfFriendsCommentListFailed:
    case M::LoadCircleOfFriendsMessageDetailWithResultBody:
    case M::LoadCircleOfFriendsMessageDetailFailed:
        return true;
    default:
        return false;
    }
}

bool TSRMeetDataManager::merge(const nlohmann::json& body, const std::string& loadType, const std::string& mode,
                               const std::function<TSRMeetDao::IdList()>& listIds) {
    // The result code is checked before anything is stored, so a refused reply removes and adds
    // nothing.
    if (!replySucceeded(body)) return false;
    const auto& page = platform::json::array(body, "messageList");
    // A non-empty newest page takes the place of the list; an older page adds to it.
    const bool replace = loadType == "1" && !page.empty();
    // The ids passed first are those to remove. With 30 statuses stored, load type "1" and a page
    // of 20 pass all 30 ids and leave the list with the new 20; the same page under another load
    // type passes none and is added. An empty page under "1" also passes none, so the stored list
    // survives, and the result is still true.
    TSRMeetDao::storePage(replace ? listIds() : TSRMeetDao::IdList{}, page, mode);
    return true;
}

// The lists whose replies take the same course: merge, then the whole stored list, or the
// failure when the page was refused.
struct TSRMeetDataManager::PlainList {
    const char* mode;
    // Plain function pointers, so only store calls without arguments fit; the timeline's calls
    // take a user id and cannot be described by this table.
    TSRMeetDao::IdList (*ids)();
    MessageList (*read)();
    // Must name the same callback as `finish`: tell() asks respondsTo() about this value, then
    // calls through the pointer. The same holds for `failed` and `fail`.
    Method finished;
    void (TSRMeetDataManagerDelegate::*finish)(const MessageList&);
    Method failed;
    void (TSRMeetDataManagerDelegate::*fail)();
};

// Initialised by position, so the entries must keep the field order of PlainList. The id query and
// the list query must cover the same list, or a newest page would clear one list and report
// another.
const TSRMeetDataManager::PlainList TSRMeetDataManager::kEveryone{
    "4", TSRMeetDao::getAllCircleOfFriendsMessage, TSRMeetDao::getAllCircleOfFriendsMessageList,
    Method::LoadAllCircleOfFriendsMessageListFinishWithResult,
    &TSRMeetDataManagerDelegate::loadAllCircleOfFriendsMessageListFinishWithResult,
    Method::LoadAllCircleOfFriendsMessageListFailed, &TSRMeetDataManagerDelegate::loadAllCircleOfFriendsMessageListFailed};
const TSRMeetDataManager::PlainList TSRMeetDataManager::kFollowed{
    "0", TSRMeetDao::getAllIdOfMyInterestedCircleOfFriendsMessage,
    TSRMeetDao::getMyInterestedCircleOfFriendsMessageList,
    Method::LoadMyInterestedCircleOfFriendsMessageListFinishWithResult,
    &TSRMeetDataManagerDelegate::loadMyInterestedCircleOfFriendsMessageListFinishWithResult,
    Method::LoadMyInterestedCircleOfFriendsMessageListFailed,
    &TSRMeetDataManagerDelegate::loadMyInterestedCircleOfFriendsMessageListFailed};
const TSRMeetDataManager::PlainList TSRMeetDataManager::kAboutMe{
    "2", TSRMeetDao::getAllIdOfMyCircleOfFriendsCommentList, TSRMeetDao::getMyCircleOfFriendsCommentList,
    Method::LoadCircleOfFriendsCommentListFinishWithResult,
    &TSRMeetDataManagerDelegate::loadCircleOfFriendsCommentListFinishWithResult,
    Method::LoadCircleOfFriendsCommentListFailed, &TSRMeetDataManagerDelegate::loadCircleOfFriendsCommentListFailed};

void TSRMeetDataManager::mergeList(const PlainList& list, const nlohmann::json& body, const std::string& loadType) {
    if (!merge(body, loadType, list.mode, list.ids)) {
        failList(list);
        return;
    }
    // Reread after the merge, so the delegate gets the older pages already stored together with
    // the new one, not just the page received.
    const auto stored = list.read();
    // The call through the member pointer is virtual, so the screen's own override runs.
    tell(list.finished, [&](auto& d) { (d.*list.finish)(stored); });
}

// Reached both when the request itself reports failure and when mergeList() gets a refused body;
// the delegate cannot tell the two apart.
void TSRMeetDataManager::failList(const PlainList& list) {
    tell(list.failed, [&](auto& d) { (d.*list.fail)(); });
}

void TSRMeetDataManager::loadAllCircleOfFriendsMessageListWithResultBody(const nlohmann::json& body,
                                                                        const std::string& loadType) {
    mergeList(kEveryone, body, loadType);
}

void TSRMeetDataManager::loadAllCircleOfFriendsMessageListFailed() { failList(kEveryone); }

void TSRMeetDataManager::loadMyInterestedCircleOfFriendsMessageListWithResultBody(const nlohmann::json& body,
                                                                                 const std::string& loadType) {
    mergeList(kFollowed, body, loadType);
}

void TSRMeetDataManager::loadMyInterestedCircleOfFriendsMessageListFailed() { failList(kFollowed); }

void TSRMeetDataManager::loadCircleOfFriendsCommentListWithResultBody(const nlohmann::json& body,
                                                                     const std::string& loadType) {
    mergeList(kAboutMe, body, loadType);
}

void TSRMeetDataManager::loadCircleOfFriendsCommentListFailed() { failList(kAboutMe); }

void TSRMeetDataManager::loadCircleOfFriendsMessageListWithResultBody(const nlohmann::json& body,
                                                                     const std::string& loadType,
                                                                     const std::string& userId) {
    // Checked here as well as inside merge(), because the user record is written before merge()
    // runs and a refused reply must not touch it.
    if (replySucceeded(body)) {
        // The love value is kept on every successful reply, even with an empty page.
        if (TSRMeetDao::getUserInfoOfCircleOfFriendsWithUserId(userId)) {
            // An existing record is updated and a missing one added, chosen by the lookup just
            // above.
            TSRMeetDao::updateUserInfoOfCircleOfFriendsWithUserId(userId, body);
        } else {
            TSRMeetDao::addUserInfoOfCircleOfFriendsWithUserId(userId, body);
        }
    }
    // The "1" here is the store mode of a timeline, unrelated to the load type "1" that asks for
    // the newest page.
    if (!merge(body, loadType, "1", [&] { return TSRMeetDao::getAllIdOfCircleOfFriendsMessageListWithUserId(userId); })) {
        loadCircleOfFriendsMessageListFailed();
        return;
    }
    const auto list = TSRMeetDao::getCircleOfFriendsMessageListWithUserId(userId);
    // Taken from the reply, not from the stored record, and may be nullopt.
    const auto loveValue = platform::json::text(body, "loveValue");
    tell(Method::LoadCircleOfFriendsMessageListFinishWithResult,
         [&](auto& d) { d.loadCircleOfFriendsMessageListFinishWithResult(list, loveValue); });
}

void TSRMeetDataManager::loadCircleOfFriendsMessageListFailed() {
    tell(Method::LoadCircleOfFriendsMessageListFailed, [](auto& d) { d.loadCircleOfFriendsMessageListFailed(); });
}
