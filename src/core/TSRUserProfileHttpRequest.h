#pragma once

#include "core/DelegatingHttpRequest.h"
#include "core/TSRUserElement.h"
#include "core/TSRUserProfileHttpRequestDelegate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The user-profile operations of "member.php": loading a profile ("getinfo"), following and
// unfollowing ("attention", "cancelattention"), the note ("updatebkname"), reporting
// ("report") and a few that no screen sends. Besides calling back, the reply handlers keep the
// local stores in step: a profile reply refreshes the profile store and the friend list, and
// for the own profile the session keys, the push nickname, the own avatar file and the short
// invite address; follow and unfollow replies move the friend list's relation. That work
// happens even when the owner has gone. Made with std::make_shared; main thread.
class TSRUserProfileHttpRequest final
    : public DelegatingHttpRequest<TSRUserProfileHttpRequest, TSRUserProfileHttpRequestDelegate> {
public:
    using Delegate = TSRUserProfileHttpRequestDelegate;

    // "getinfo". "invisibleVisitFlag" is the stored switch "invisible_visit_flag" ("0" when
    // never set), and "1" for the own profile; the third argument is not used.
    void loadUserProfileWithUserId(const std::string& userId, const std::string& targetUserId,
                                   const std::string& invisibleVisitFlag);
    // "attention" of the record's user; on "0" the friend list gains or updates the relation.
    void followWithUserId(const std::string& userId, std::shared_ptr<const TSRUserElement> target);
    // "cancelattention"; on "0" the friend list loses or updates the relation.
    void cancelFollowWithUserId(const std::string& userId, const std::string& targetUserId);
    // "updatebkname"; on "0" the note is written into the friend list.
    void addNoteWithUserId(const std::string& userId, const std::string& targetUserId, const std::string& noteContent);
    // "report"; "chatIds" is always "0|1", whatever chat ids are passed.
    void userReportWithUserId(const std::string& userId, const std::string& targetUserId,
                              const std::string& reportReason, const std::string& chatIds);

    // Operations that no screen sends; replies are handed on unchanged.
    void likeWithUserId(const std::string& userId, const std::string& targetUserId);
    void requestLikeMeUserListWithUserId(const std::string& userId, const std::string& minPraiseId);
    void requestILikeUserListWithUserId(const std::string& userId, const std::string& minPraiseId);
    void addOrchardForbiddenUserWithUserId(const std::string& userId, const std::vector<std::string>& forbiddenUserList);
    void deleteOrchardForbiddenUserWithUserId(const std::string& userId,
                                              const std::vector<std::string>& forbiddenUserList);
    void addBlackListUserWithUserId(const std::string& userId, const std::string& targetUserId);
    void userRecommendWithUserId(const std::string& userId, const std::string& recommendedUserId,
                                 const std::string& recommendedUserNickName,
                                 const std::vector<std::string>& targetUserIdList);
    // These three send nothing and never call back.
    void addCircleOfFriendsForbiddenUserWithUserId(const std::string& userId,
                                                   const std::vector<std::string>& forbiddenUserList);
    void deleteCircleOfFriendsForbiddenUserWithUserId(const std::string& userId,
                                                      const std::vector<std::string>& forbiddenUserList);
    void deleteBlackListUserWithUserId(const std::string& userId, const std::string& targetUserId);

    // Hands the own nickname to the instant-messaging client as its push nickname; the
    // application's wiring installs it (nothing happens while none is installed).
    static void setPushNicknameHandler(std::function<void(const std::string& nickname)> handler);

private:
    void handleProfileReply(const std::string& userId, const std::string& targetUserId, const nlohmann::json& body);
};
