/*
 * Defines how a profile request reports back to its owner: a virtual method per outcome and a
 * Method enumerator that stands for it. The request hands over an enumerator together with the
 * matching member pointer, and respondsTo decides whether the call is made. With the defaults, an
 * owner hears nothing.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <string>

// The owner of a TSRUserProfileHttpRequest. Every callback is optional: the request calls a
// callback only when respondsTo() names it, so an owner lists exactly the methods it
// overrides. "WithResultBody" callbacks receive the reply body whatever its "resultCode";
// "Failed" ones mean no body or a transport failure. Main thread.
class TSRUserProfileHttpRequestDelegate {
public:
    // Enumerators come in pairs, result then failure, each named like its callback with a capital
    // first letter. The compiler does not check that match, so a new operation needs both
    // enumerators and both virtual methods, and a rename must touch both sides.
    enum class Method {
        LoadUserProfileWithResultBody,
        LoadUserProfileFailed,
        LikeWithResultBody,
        LikeFailed,
        RequestLikeMeUserListWithResultBody,
        RequestLikeMeUserListFailed,
        RequestILikeUserListWithResultBody,
        RequestILikeUserListFailed,
        AddNoteWithResultBody,
        AddNoteFailed,
        FollowWithResultBody,
        FollowFailed,
        CancelFollowWithResultBody,
        CancelFollowFailed,
        UserRecommendWithResultBody,
        UserRecommendFailed,
        AddOrchardForbiddenUserWithResultBody,
        AddOrchardForbiddenUserFailed,
        DeleteOrchardForbiddenUserWithResultBody,
        DeleteOrchardForbiddenUserFailed,
        AddCircleOfFriendsForbiddenUserWithResultBody,
        AddCircleOfFriendsForbiddenUserFailed,
        DeleteCircleOfFriendsForbiddenUserWithResultBody,
        DeleteCircleOfFriendsForbiddenUserFailed,
        AddBlackListUserWithResultBody,
        AddBlackListUserFailed,
        DeleteBlackListUserWithResultBody,
        DeleteBlackListUserFailed,
        UserReportWithResultBody,
        UserReportFailed,
    };

    virtual ~TSRUserProfileHttpRequestDelegate() = default;
    // Overriding a callback is not enough. An owner that overrides likeFailed but does not return
    // true here for LikeFailed is not called.
    virtual bool respondsTo(Method) const { return false; }

    // For a reply that succeeded while the asking member was still logged in, the local stores
    // were updated before this call. The body is passed by reference, so copy what is needed
    // later.
    virtual void loadUserProfileWithResultBody(const nlohmann::json& body) {}
    virtual void loadUserProfileFailed() {}
    virtual void likeWithResultBody(const nlohmann::json& body) {}
    virtual void likeFailed() {}
    virtual void requestLikeMeUserListWithResultBody(const nlohmann::json& body) {}
    virtual void requestLikeMeUserListFailed() {}
    virtual void requestILikeUserListWithResultBody(const nlohmann::json& body) {}
    virtual void requestILikeUserListFailed() {}
    virtual void addNoteWithResultBody(const nlohmann::json& body) {}
    virtual void addNoteFailed() {}
    // The one result callback with a second argument: the id the follow was sent for, which is
    // empty when the record had none.
    virtual void followWithResultBody(const nlohmann::json& body, const std::string& userId) {}
    virtual void followFailed() {}
    virtual void cancelFollowWithResultBody(const nlohmann::json& body) {}
    virtual void cancelFollowFailed() {}
    virtual void userRecommendWithResultBody(const nlohmann::json& body) {}
    virtual void userRecommendFailed() {}
    virtual void addOrchardForbiddenUserWithResultBody(const nlohmann::json& body) {}
    virtual void addOrchardForbiddenUserFailed() {}
    virtual void deleteOrchardForbiddenUserWithResultBody(const nlohmann::json& body) {}
    virtual void deleteOrchardForbiddenUserFailed() {}
    virtual void addCircleOfFriendsForbiddenUserWithResultBody(const nlohmann::json& body) {}
    virtual void addCircleOfFriendsForbiddenUserFailed() {}
    virtual void deleteCircleOfFriendsForbiddenUserWithResultBody(const nlohmann::json& body) {}
    virtual void deleteCircleOfFriendsForbiddenUserFailed() {}
    virtual void addBlackListUserWithResultBody(const nlohmann::json& body) {}
    virtual void addBlackListUserFailed() {}
    virtual void deleteBlackListUserWithResultBody(const nlohmann::json& body) {}
    virtual void deleteBlackListUserFailed() {}
    virtual void userReportWithResultBody(const nlohmann::json& body) {}
    virtual void userReportFailed() {}
};
