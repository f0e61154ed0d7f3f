/*
 * Sends the profile operations to one server script, each told apart by an action word, and passes
 * the replies to the delegate. Most go through send with a result and a failure callback;
 * following, unfollowing and the note add a closure that brings the friend store up to date.
 * Loading a profile goes through post instead, since its reply runs handleProfileReply before the
 * delegate hears of it. That handler updates the friend store and the profile store, and for the
 * member's own profile also the session keys, the push nickname, the avatar file and the short
 * invite address.
 */
#include "core/TSRUserProfileHttpRequest.h"

#include "core/MemberScope.h"
#include "core/ReplyCode.h"
#include "core/TSRFileManagerTools.h"
#include "core/TSRFriendStore.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileDao.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/ImageCodec.h"

namespace {

constexpr const char* kScript = "member.php";

using PushNicknameHandler = std::function<void(const std::string&)>;

// Returns the one process-wide slot by reference, so that the setter and the profile reply work on
// the same object. The reset callback empties the function instead of deleting it, which keeps the
// static reference valid afterwards.
PushNicknameHandler& pushNicknameHandler() {
    static PushNicknameHandler& kept = platform::ProcessState::keep(
        "core.pushNicknameHandler", new PushNicknameHandler, [](PushNicknameHandler& h) { h = nullptr; });
    return kept;
}

// Packs a list into one form field: {"12", "15", "9"} becomes "12|15|9", a single id stays as it
// is, and an empty list gives an empty string. The separator goes in before an item once there is
// text, so none trails after the last id.
std::string joined(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& s : list) {
        if (!out.empty()) out += '|';
        out += s;
    }
    return out;
}

// An absent value deletes the key, so a value from an earlier reply does not outlive its field. A
// value that is present but empty is stored as an empty string.
void storeOrRemove(platform::UserDefaults& defaults, const char* key, const std::optional<std::string>& value) {
    if (value) defaults.setString(key, *value);
    else defaults.remove(key);
}

// The own avatar is fetched once; a download that fails or does not decode as an image
// leaves no file behind, so the next profile reply tries again.
void downloadOwnAvatar(const std::optional<std::string>& address) {
    auto path = TSRFileManagerTools::pathForCurrentLoginUserAvatar();
    // The file itself is the mark that the avatar was fetched. While it exists, a different
    // address in a later reply starts no download.
    if (!path || platform::files::exists(*path)) return;
    if (!address || !platform::text::isHttpUrl(*address)) return;
    auto client = platform::net::HttpClient::create();
    // Both callbacks hold a copy of the client pointer, so the client stays alive after this
    // function returns, for as long as the callbacks do.
    client->download(
        *address, *path,
        [client](const std::filesystem::path& file) {
            // Without this test, an error page saved in place of a picture would stay at the path,
            // and the existence test above would block later tries.
            if (!platform::media::decodeImageFile(file)) {
                platform::logLine("net", "the downloaded avatar is not an image");
                (void)platform::files::remove(file);
            }
        },
        [client](const platform::Error& e) { platform::logLine("net", "avatar download failed: " + e.message); });
}

// Fetches the short form of the invite address and caches it in the defaults. A non-empty stored
// value ends the call at once, so the shortener is asked again only while nothing usable is
// stored.
void requestShortInviteUrl() {
    // Taken once and captured, so the answer is written under the key that was current when the
    // request was made.
    const std::string key = TSRSystemInfoTool::shortInviteUrlKey();
    auto stored = platform::UserDefaults::standard().string(key);
    if (stored && !stored->empty()) return;
    const std::string service = platform::settings::string("shortener.baseUrl");
    auto client = platform::net::HttpClient::create(service);
    client->postForm(
        "create.php", {{"url", TSRSystemInfoTool::getUserInviteUrl()}},
        [client, key](const platform::net::HttpResponse&, const nlohmann::json& reply) {
            auto tiny = platform::json::text(reply, "tinyurl");
            // A reply without "tinyurl", or with an empty one, stores nothing, and the next reply
            // for the own profile asks again.
            if (tiny && !tiny->empty()) platform::UserDefaults::standard().setString(key, *tiny);
        },
        [client, key, service](const platform::Error&) {
            platform::logLine("net", service + "create.php failed");
            platform::UserDefaults::standard().remove(key);
        });
}

}  // namespace

// Replaces the handler installed before. An empty function uninstalls it, because the profile
// reply tests the slot before calling.
void TSRUserProfileHttpRequest::setPushNicknameHandler(std::function<void(const std::string&)> handler) {
    pushNicknameHandler() = std::move(handler);
}

// The own profile sends flag "1" without reading the stored switch. For another member the switch
// decides: on gives "1", off gives "0". Both ids are captured by value, since the reply handler
// needs them after the caller's strings may be gone.
void TSRUserProfileHttpRequest::loadUserProfileWithUserId(const std::string& userId, const std::string& targetUserId,
                                                          const std::string&) {
    const bool own = userId == targetUserId;
    const std::string flag =
        own ? "1" : (platform::UserDefaults::standard().boolean("invisible_visit_flag") ? "1" : "0");
    post(
        kScript, "getinfo", {{"userId", userId}, {"targetUserId", targetUserId}, {"invisibleVisitFlag", flag}},
        [userId, targetUserId](TSRUserProfileHttpRequest& me, const nlohmann::json& body) {
            // The stores are refreshed first, so a delegate that reads them during its callback
            // finds the new values. The delegate is told even when the handler returned early and
            // kept nothing.
            me.handleProfileReply(userId, targetUserId, body);
            me.tell(Method::LoadUserProfileWithResultBody, &Delegate::loadUserProfileWithResultBody, body);
        },
        Failure{Method::LoadUserProfileFailed, &Delegate::loadUserProfileFailed});
}

// Works through two gates, the result code and the member still being logged in, before it writes
// anything. Then come the friend store and the profile store for whichever member was asked about,
// and last the steps for the own profile.
void TSRUserProfileHttpRequest::handleProfileReply(const std::string& userId, const std::string& targetUserId,
                                                   const nlohmann::json& body) {
    // Only the outcome is logged: the body holds personal and payout data.
    platform::logLine("net", "loadUserProfile: resultCode " + replyCode(body).value_or("(none)"));
    if (!replySucceeded(body)) return;
    // Asked in the name of a member who has logged out meanwhile (another, or nobody, logged in
    // now): their profile, relations and session reach nobody else (MemberScope).
    if (!MemberScope::mayActFor(userId)) {
        platform::logLine("net", "loadUserProfile: the member who asked is no longer logged in; nothing kept");
        return;
    }

    // Fields missing from the reply stay empty optionals in the record. The note arrives as
    // "bkname" here, although addNoteWithUserId sends it as "noteContent".
    TSRUserElement record;
    // The id is that of the request, not one read from the reply, so the record belongs to the
    // profile that was asked for.
    record.userId = targetUserId;
    record.userNickName = platform::json::text(body, "userNickName");
    record.userNote = platform::json::text(body, "bkname");
    record.userVIPState = platform::json::text(body, "userVIPState");
    record.userIndustry = platform::json::text(body, "userIndustry");
    record.userCompany = platform::json::text(body, "userCompany");
    record.userJob = platform::json::text(body, "userJob");
    record.relationType = platform::json::text(body, "relationType");
    TSRFriendStore::shared().updateStateForUserElementV2(record);

    // The lookup decides between changing the stored entry and adding a first one. Both calls
    // receive the whole reply body rather than the record built above.
    if (TSRUserProfileDao::getUserBaseInfoWithUserId(targetUserId)) TSRUserProfileDao::updateUserBaseInfoWithDictionary(body);
    else TSRUserProfileDao::addUserBaseInfoWithDictionary(body);

    // What follows writes the logged-in member's own session data; another member's profile must
    // not get past this line, or their nickname and avatar would replace the member's own.
    if (userId != targetUserId) return;
    auto& defaults = platform::UserDefaults::standard();
    storeOrRemove(defaults, "login_userNickName", platform::json::text(body, "userNickName"));
    storeOrRemove(defaults, "login_userVIPState", platform::json::text(body, "userVIPState"));
    storeOrRemove(defaults, "login_userAvatar", platform::json::text(body, "userAvatar"));
    // A failed synchronize is logged and nothing more: the nickname, avatar and invite steps still
    // run.
    if (auto r = defaults.synchronize(); !r) platform::logLine("session", r.error().message);

    // A missing or empty nickname is not handed on, so the name given earlier is not overwritten
    // with a blank.
    if (record.userNickName && !record.userNickName->empty()) {
        if (auto& handler = pushNicknameHandler()) handler(*record.userNickName);
    }
    // Both calls decide for themselves whether there is work, one by the avatar file and the other
    // by the stored address, so repeating them on later profile replies is cheap.
    downloadOwnAvatar(platform::json::text(body, "userAvatar"));
    requestShortInviteUrl();
}

// The id is copied out of the record up front; a null record or one without an id gives an empty
// string. The closure also holds the shared pointer, so the record is still alive when the friend
// store receives it as a raw pointer.
void TSRUserProfileHttpRequest::followWithUserId(const std::string& userId, std::shared_ptr<const TSRUserElement> target) {
    const std::string targetId = target && target->userId ? *target->userId : std::string();
    // targetId travels with the result callback, because followWithResultBody takes the followed
    // id as its second argument.
    send(kScript, "attention", {{"userId", userId}, {"targetUserId", targetId}},
         {Method::FollowWithResultBody, &Delegate::followWithResultBody, targetId},
         {Method::FollowFailed, &Delegate::followFailed}, [target, targetId](const nlohmann::json&) {
             TSRFriendStore::shared().followed(targetId, target.get());
         });
}

// Needs just the id, since ending a relation takes no profile fields; the callback gets the body
// alone.
void TSRUserProfileHttpRequest::cancelFollowWithUserId(const std::string& userId, const std::string& targetUserId) {
    send(kScript, "cancelattention", {{"userId", userId}, {"targetUserId", targetUserId}},
         {Method::CancelFollowWithResultBody, &Delegate::cancelFollowWithResultBody},
         {Method::CancelFollowFailed, &Delegate::cancelFollowFailed}, [targetUserId](const nlohmann::json&) {
             TSRFriendStore::shared().unfollowed(targetUserId);
         });
}

// The note text is captured by value, so the friend list receives exactly what was sent, whatever
// the input field holds by then.
void TSRUserProfileHttpRequest::addNoteWithUserId(const std::string& userId, const std::string& targetUserId,
                                                  const std::string& noteContent) {
    // The friend list shows the note only once the server has taken it.
    send(kScript, "updatebkname", {{"userId", userId}, {"targetUserId", targetUserId}, {"noteContent", noteContent}},
         {Method::AddNoteWithResultBody, &Delegate::addNoteWithResultBody},
         {Method::AddNoteFailed, &Delegate::addNoteFailed}, [targetUserId, noteContent](const nlohmann::json&) {
             TSRFriendStore::shared().updateNoteForTargetUserId(targetUserId, noteContent);
         });
}

// No closure is passed, so a report changes no local store here and the delegate alone hears the
// outcome.
void TSRUserProfileHttpRequest::userReportWithUserId(const std::string& userId, const std::string& targetUserId,
                                                     const std::string& reportReason, const std::string&) {
    send(kScript, "report",
         {{"userId", userId}, {"targetUserId", targetUserId}, {"reportReason", reportReason}, {"chatIds", "0|1"}},
         {Method::UserReportWithResultBody, &Delegate::userReportWithResultBody},
         {Method::UserReportFailed, &Delegate::userReportFailed});
}

void TSRUserProfileHttpRequest::likeWithUserId(const std::string& userId, const std::string& targetUserId) {
    send(kScript, "praise", {{"userId", userId}, {"targetUserId", targetUserId}},
         {Method::LikeWithResultBody, &Delegate::likeWithResultBody}, {Method::LikeFailed, &Delegate::likeFailed});
}

// The action words of the two like lists mirror each other and are easily swapped: "praiseme"
// here, "mepraise" in the method below. minPraiseId is passed on untouched.
void TSRUserProfileHttpRequest::requestLikeMeUserListWithUserId(const std::string& userId, const std::string& minPraiseId) {
    send(kScript, "praiseme", {{"userId", userId}, {"minPraiseId", minPraiseId}},
         {Method::RequestLikeMeUserListWithResultBody, &Delegate::requestLikeMeUserListWithResultBody},
         {Method::RequestLikeMeUserListFailed, &Delegate::requestLikeMeUserListFailed});
}

void TSRUserProfileHttpRequest::requestILikeUserListWithUserId(const std::string& userId, const std::string& minPraiseId) {
    send(kScript, "mepraise", {{"userId", userId}, {"minPraiseId", minPraiseId}},
         {Method::RequestILikeUserListWithResultBody, &Delegate::requestILikeUserListWithResultBody},
         {Method::RequestILikeUserListFailed, &Delegate::requestILikeUserListFailed});
}

// The whole list goes out in one request: {"3", "8"} is sent as "3|8". The cancelling method below
// uses the same form.
void TSRUserProfileHttpRequest::addOrchardForbiddenUserWithUserId(const std::string& userId,
                                                                  const std::vector<std::string>& forbiddenUserList) {
    send(kScript, "forbid", {{"userId", userId}, {"forbiddenUserList", joined(forbiddenUserList)}},
         {Method::AddOrchardForbiddenUserWithResultBody, &Delegate::addOrchardForbiddenUserWithResultBody},
         {Method::AddOrchardForbiddenUserFailed, &Delegate::addOrchardForbiddenUserFailed});
}

void TSRUserProfileHttpRequest::deleteOrchardForbiddenUserWithUserId(const std::string& userId,
                                                                     const std::vector<std::string>& forbiddenUserList) {
    send(kScript, "cancelforbid", {{"userId", userId}, {"forbiddenUserList", joined(forbiddenUserList)}},
         {Method::DeleteOrchardForbiddenUserWithResultBody, &Delegate::deleteOrchardForbiddenUserWithResultBody},
         {Method::DeleteOrchardForbiddenUserFailed, &Delegate::deleteOrchardForbiddenUserFailed});
}

// Takes one id rather than a list, and leaves the friend store as it is.
void TSRUserProfileHttpRequest::addBlackListUserWithUserId(const std::string& userId, const std::string& targetUserId) {
    send(kScript, "addblacklist", {{"userId", userId}, {"targetUserId", targetUserId}},
         {Method::AddBlackListUserWithResultBody, &Delegate::addBlackListUserWithResultBody},
         {Method::AddBlackListUserFailed, &Delegate::addBlackListUserFailed});
}

// "targetUserId" carries all the recipients here, joined with '|', unlike the single id it holds
// elsewhere. The sender's nickname is read when the request is made, not supplied by the caller.
void TSRUserProfileHttpRequest::userRecommendWithUserId(const std::string& userId, const std::string& recommendedUserId,
                                                        const std::string& recommendedUserNickName,
                                                        const std::vector<std::string>& targetUserIdList) {
    send(kScript, "usercommend",
         {{"userId", userId},
          {"userNickName", TSRSystemInfoTool::getUserNickName()},
          {"recommendedUserId", recommendedUserId},
          {"recommendedUserNickName", recommendedUserNickName},
          {"targetUserId", joined(targetUserIdList)}},
         {Method::UserRecommendWithResultBody, &Delegate::userRecommendWithResultBody},
         {Method::UserRecommendFailed, &Delegate::userRecommendFailed});
}

void TSRUserProfileHttpRequest::addCircleOfFriendsForbiddenUserWithUserId(const std::string&,
                                                                          const std::vector<std::string>&) {}

void TSRUserProfileHttpRequest::deleteCircleOfFriendsForbiddenUserWithUserId(const std::string&,
                                                                             const std::vector<std::string>&) {}

void TSRUserProfileHttpRequest::deleteBlackListUserWithUserId(const std::string&, const std::string&) {}
