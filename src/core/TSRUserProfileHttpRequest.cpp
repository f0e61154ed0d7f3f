#include "core/TSRUserProfileHttpRequest.h"

#include "core/TSRFileManagerTools.h"
#include "core/TSRFriendStore.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileDao.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/ImageCodec.h"

namespace {

constexpr const char* kScript = "member.php";

using PushNicknameHandler = std::function<void(const std::string&)>;

PushNicknameHandler& pushNicknameHandler() {
    static PushNicknameHandler& kept = platform::ProcessState::keep(
        "core.pushNicknameHandler", new PushNicknameHandler, [](PushNicknameHandler& h) { h = nullptr; });
    return kept;
}

std::string joined(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& s : list) {
        if (!out.empty()) out += '|';
        out += s;
    }
    return out;
}

bool resultCodeIsZero(const nlohmann::json& body) { return jsonText(body, "resultCode") == "0"; }

bool isHttpUrl(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

void storeOrRemove(platform::UserDefaults& defaults, const char* key, const std::optional<std::string>& value) {
    if (value) defaults.setString(key, *value);
    else defaults.remove(key);
}

// The own avatar is fetched once; a download that fails or does not decode as an image
// leaves no file behind, so the next profile reply tries again.
void downloadOwnAvatar(const std::optional<std::string>& address) {
    auto path = TSRFileManagerTools::pathForCurrentLoginUserAvatar();
    if (!path || platform::files::exists(*path)) return;
    if (!address || !isHttpUrl(*address)) return;
    auto client = platform::net::HttpClient::create();
    client->download(
        *address, *path,
        [client](const std::filesystem::path& file) {
            if (!platform::media::decodeImageFile(file)) {
                platform::logLine("net", "the downloaded avatar is not an image");
                (void)platform::files::remove(file);
            }
        },
        [client](const platform::Error& e) { platform::logLine("net", "avatar download failed: " + e.message); });
}

void requestShortInviteUrl() {
    const std::string key = TSRSystemInfoTool::shortInviteUrlKey();
    auto stored = platform::UserDefaults::standard().string(key);
    if (stored && !stored->empty()) return;
    const std::string service = platform::settings::string("shortener.baseUrl");
    auto client = platform::net::HttpClient::create(service);
    client->postForm(
        "create.php", {{"url", TSRSystemInfoTool::getUserInviteUrl()}},
        [client, key](const platform::net::HttpResponse&, const nlohmann::json& reply) {
            auto tiny = jsonText(reply, "tinyurl");
            if (tiny && !tiny->empty()) platform::UserDefaults::standard().setString(key, *tiny);
        },
        [client, key, service](const platform::Error&) {
            platform::logLine("net", service + "create.php failed");
            platform::UserDefaults::standard().remove(key);
        });
}

}  // namespace

void TSRUserProfileHttpRequest::setPushNicknameHandler(std::function<void(const std::string&)> handler) {
    pushNicknameHandler() = std::move(handler);
}

void TSRUserProfileHttpRequest::callBody(Method m, const nlohmann::json& body) {
    auto d = delegate_.lock();
    if (!d || !d->respondsTo(m)) return;
    switch (m) {
    case Method::LoadUserProfileWithResultBody: d->loadUserProfileWithResultBody(body); break;
    case Method::LikeWithResultBody: d->likeWithResultBody(body); break;
    case Method::RequestLikeMeUserListWithResultBody: d->requestLikeMeUserListWithResultBody(body); break;
    case Method::RequestILikeUserListWithResultBody: d->requestILikeUserListWithResultBody(body); break;
    case Method::AddNoteWithResultBody: d->addNoteWithResultBody(body); break;
    case Method::CancelFollowWithResultBody: d->cancelFollowWithResultBody(body); break;
    case Method::UserRecommendWithResultBody: d->userRecommendWithResultBody(body); break;
    case Method::AddOrchardForbiddenUserWithResultBody: d->addOrchardForbiddenUserWithResultBody(body); break;
    case Method::DeleteOrchardForbiddenUserWithResultBody: d->deleteOrchardForbiddenUserWithResultBody(body); break;
    case Method::AddBlackListUserWithResultBody: d->addBlackListUserWithResultBody(body); break;
    case Method::UserReportWithResultBody: d->userReportWithResultBody(body); break;
    default: TSR_CHECK(false && "not a body callback");
    }
}

void TSRUserProfileHttpRequest::callFailed(Method m) {
    auto d = delegate_.lock();
    if (!d || !d->respondsTo(m)) return;
    switch (m) {
    case Method::LoadUserProfileFailed: d->loadUserProfileFailed(); break;
    case Method::LikeFailed: d->likeFailed(); break;
    case Method::RequestLikeMeUserListFailed: d->requestLikeMeUserListFailed(); break;
    case Method::RequestILikeUserListFailed: d->requestILikeUserListFailed(); break;
    case Method::AddNoteFailed: d->addNoteFailed(); break;
    case Method::FollowFailed: d->followFailed(); break;
    case Method::CancelFollowFailed: d->cancelFollowFailed(); break;
    case Method::UserRecommendFailed: d->userRecommendFailed(); break;
    case Method::AddOrchardForbiddenUserFailed: d->addOrchardForbiddenUserFailed(); break;
    case Method::DeleteOrchardForbiddenUserFailed: d->deleteOrchardForbiddenUserFailed(); break;
    case Method::AddBlackListUserFailed: d->addBlackListUserFailed(); break;
    case Method::UserReportFailed: d->userReportFailed(); break;
    default: TSR_CHECK(false && "not a failure callback");
    }
}

void TSRUserProfileHttpRequest::post(const std::string& mod, platform::net::Form fields, Method onBody, Method onFailed,
                                     std::function<void(const nlohmann::json&)> beforeCallback) {
    auto self = std::static_pointer_cast<TSRUserProfileHttpRequest>(shared_from_this());
    postOperation(
        kScript, apiCallForm(mod, std::move(fields)),
        [self, onBody, before = std::move(beforeCallback)](const nlohmann::json& body) {
            if (before) before(body);
            self->callBody(onBody, body);
        },
        [self, onFailed] { self->callFailed(onFailed); });
}

void TSRUserProfileHttpRequest::loadUserProfileWithUserId(const std::string& userId, const std::string& targetUserId,
                                                          const std::string&) {
    const bool own = userId == targetUserId;
    const std::string flag =
        own ? "1" : (platform::UserDefaults::standard().boolean("invisible_visit_flag") ? "1" : "0");
    auto self = std::static_pointer_cast<TSRUserProfileHttpRequest>(shared_from_this());
    postOperation(
        kScript,
        apiCallForm("getinfo", {{"userId", userId}, {"targetUserId", targetUserId}, {"invisibleVisitFlag", flag}}),
        [self, userId, targetUserId](const nlohmann::json& body) {
            self->handleProfileReply(userId, targetUserId, body);
            self->callBody(Method::LoadUserProfileWithResultBody, body);
        },
        [self] { self->callFailed(Method::LoadUserProfileFailed); });
}

void TSRUserProfileHttpRequest::handleProfileReply(const std::string& userId, const std::string& targetUserId,
                                                   const nlohmann::json& body) {
    // Only the outcome is logged: the body holds personal and payout data.
    platform::logLine("net", "loadUserProfile: resultCode " + jsonText(body, "resultCode").value_or("(none)"));
    if (!resultCodeIsZero(body)) return;

    TSRUserElement record;
    record.userId = targetUserId;
    record.userNickName = jsonText(body, "userNickName");
    record.userNote = jsonText(body, "bkname");
    record.userVIPState = jsonText(body, "userVIPState");
    record.userIndustry = jsonText(body, "userIndustry");
    record.userCompany = jsonText(body, "userCompany");
    record.userJob = jsonText(body, "userJob");
    record.relationType = jsonText(body, "relationType");
    TSRFriendStore::shared().updateStateForUserElementV2(record);

    if (TSRUserProfileDao::getUserBaseInfoWithUserId(targetUserId)) TSRUserProfileDao::updateUserBaseInfoWithDictionary(body);
    else TSRUserProfileDao::addUserBaseInfoWithDictionary(body);

    if (userId != targetUserId) return;
    auto& defaults = platform::UserDefaults::standard();
    storeOrRemove(defaults, "login_userNickName", jsonText(body, "userNickName"));
    storeOrRemove(defaults, "login_userVIPState", jsonText(body, "userVIPState"));
    storeOrRemove(defaults, "login_userAvatar", jsonText(body, "userAvatar"));
    if (auto r = defaults.synchronize(); !r) platform::logLine("session", r.error().message);

    if (record.userNickName && !record.userNickName->empty()) {
        if (auto& handler = pushNicknameHandler()) handler(*record.userNickName);
    }
    downloadOwnAvatar(jsonText(body, "userAvatar"));
    requestShortInviteUrl();
}

void TSRUserProfileHttpRequest::followWithUserId(const std::string& userId, std::shared_ptr<const TSRUserElement> target) {
    const std::string targetId = target && target->userId ? *target->userId : std::string();
    auto self = std::static_pointer_cast<TSRUserProfileHttpRequest>(shared_from_this());
    postOperation(
        kScript, apiCallForm("attention", {{"userId", userId}, {"targetUserId", targetId}}),
        [self, target, targetId](const nlohmann::json& body) {
            if (resultCodeIsZero(body)) {
                auto& friends = TSRFriendStore::shared();
                auto row = friends.getFriendWithUserId(targetId);
                if (!row) {
                    if (target) friends.addFriendToFriendList(*target, "2");
                } else if (row->relationType == "3") {
                    friends.changeFriendRelationTypeWithUserId(targetId, "1");
                }
            }
            auto d = self->delegate_.lock();
            if (d && d->respondsTo(Method::FollowWithResultBody)) d->followWithResultBody(body, targetId);
        },
        [self] { self->callFailed(Method::FollowFailed); });
}

void TSRUserProfileHttpRequest::cancelFollowWithUserId(const std::string& userId, const std::string& targetUserId) {
    post("cancelattention", {{"userId", userId}, {"targetUserId", targetUserId}}, Method::CancelFollowWithResultBody,
         Method::CancelFollowFailed, [targetUserId](const nlohmann::json& body) {
             if (!resultCodeIsZero(body)) return;
             auto& friends = TSRFriendStore::shared();
             auto row = friends.getFriendWithUserId(targetUserId);
             if (!row) return;
             if (row->relationType == "1") friends.changeFriendRelationTypeWithUserId(targetUserId, "3");
             else if (row->relationType == "2") friends.deleteFriendFromFriendListWithUserId(targetUserId);
         });
}

void TSRUserProfileHttpRequest::addNoteWithUserId(const std::string& userId, const std::string& targetUserId,
                                                  const std::string& noteContent) {
    // The friend list shows the note only once the server has taken it.
    post("updatebkname", {{"userId", userId}, {"targetUserId", targetUserId}, {"noteContent", noteContent}},
         Method::AddNoteWithResultBody, Method::AddNoteFailed, [targetUserId, noteContent](const nlohmann::json& body) {
             if (resultCodeIsZero(body)) TSRFriendStore::shared().updateNoteForTargetUserId(targetUserId, noteContent);
         });
}

void TSRUserProfileHttpRequest::userReportWithUserId(const std::string& userId, const std::string& targetUserId,
                                                     const std::string& reportReason, const std::string&) {
    post("report",
         {{"userId", userId}, {"targetUserId", targetUserId}, {"reportReason", reportReason}, {"chatIds", "0|1"}},
         Method::UserReportWithResultBody, Method::UserReportFailed);
}

void TSRUserProfileHttpRequest::likeWithUserId(const std::string& userId, const std::string& targetUserId) {
    post("praise", {{"userId", userId}, {"targetUserId", targetUserId}}, Method::LikeWithResultBody, Method::LikeFailed);
}

void TSRUserProfileHttpRequest::requestLikeMeUserListWithUserId(const std::string& userId, const std::string& minPraiseId) {
    post("praiseme", {{"userId", userId}, {"minPraiseId", minPraiseId}}, Method::RequestLikeMeUserListWithResultBody,
         Method::RequestLikeMeUserListFailed);
}

void TSRUserProfileHttpRequest::requestILikeUserListWithUserId(const std::string& userId, const std::string& minPraiseId) {
    post("mepraise", {{"userId", userId}, {"minPraiseId", minPraiseId}}, Method::RequestILikeUserListWithResultBody,
         Method::RequestILikeUserListFailed);
}

void TSRUserProfileHttpRequest::addOrchardForbiddenUserWithUserId(const std::string& userId,
                                                                  const std::vector<std::string>& forbiddenUserList) {
    post("forbid", {{"userId", userId}, {"forbiddenUserList", joined(forbiddenUserList)}},
         Method::AddOrchardForbiddenUserWithResultBody, Method::AddOrchardForbiddenUserFailed);
}

void TSRUserProfileHttpRequest::deleteOrchardForbiddenUserWithUserId(const std::string& userId,
                                                                     const std::vector<std::string>& forbiddenUserList) {
    post("cancelforbid", {{"userId", userId}, {"forbiddenUserList", joined(forbiddenUserList)}},
         Method::DeleteOrchardForbiddenUserWithResultBody, Method::DeleteOrchardForbiddenUserFailed);
}

void TSRUserProfileHttpRequest::addBlackListUserWithUserId(const std::string& userId, const std::string& targetUserId) {
    post("addblacklist", {{"userId", userId}, {"targetUserId", targetUserId}}, Method::AddBlackListUserWithResultBody,
         Method::AddBlackListUserFailed);
}

void TSRUserProfileHttpRequest::userRecommendWithUserId(const std::string& userId, const std::string& recommendedUserId,
                                                        const std::string& recommendedUserNickName,
                                                        const std::vector<std::string>& targetUserIdList) {
    post("usercommend",
         {{"userId", userId},
          {"userNickName", TSRSystemInfoTool::getUserNickName()},
          {"recommendedUserId", recommendedUserId},
          {"recommendedUserNickName", recommendedUserNickName},
          {"targetUserId", joined(targetUserIdList)}},
         Method::UserRecommendWithResultBody, Method::UserRecommendFailed);
}

void TSRUserProfileHttpRequest::addCircleOfFriendsForbiddenUserWithUserId(const std::string&,
                                                                          const std::vector<std::string>&) {}

void TSRUserProfileHttpRequest::deleteCircleOfFriendsForbiddenUserWithUserId(const std::string&,
                                                                             const std::vector<std::string>&) {}

void TSRUserProfileHttpRequest::deleteBlackListUserWithUserId(const std::string&, const std::string&) {}
