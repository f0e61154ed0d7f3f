#pragma once

#include <nlohmann/json.hpp>

#include <string>

// The owner of a TSRMeetHttpRequest. Every callback is optional: the request calls one only
// while the owner lives and answers respondsTo() for it, so an owner lists exactly the methods
// it overrides. A "WithResultBody" callback gets the reply body whatever its "resultCode" (the
// owner reads the code), followed by the values the caller passed when it started the
// operation; a "Failed" callback means no body or a failed transfer. Main thread.
class TSRMeetHttpRequestDelegate {
public:
    enum class Method {
        PublishCircleOfFriendsMessageWithResultBody,
        PublishCircleOfFriendsMessageFailed,
        LikeCircleOfFriendsMessageWithResultBody,
        LikeCircleOfFriendsMessageFailed,
        UnlikeCircleOfFriendsMessageWithResultBody,
        UnlikeCircleOfFriendsMessageFailed,
        DeleteCircleOfFriendsMessageWithResultBody,
        DeleteCircleOfFriendsMessageFailed,
        DeleteAboutMeMessageWithResultBody,
        DeleteAboutMeMessageMessageFailed,
        CommentCircleOfFriendsMessageWithResultBody,
        CommentCircleOfFriendsMessageFailed,
        LoadAllCircleOfFriendsMessageListWithResultBody,
        LoadAllCircleOfFriendsMessageListFailed,
        LoadMyInterestedCircleOfFriendsMessageListWithResultBody,
        LoadMyInterestedCircleOfFriendsMessageListFailed,
        LoadCircleOfFriendsMessageListWithResultBody,
        LoadCircleOfFriendsMessageListFailed,
        LoadCircleOfFriendsCommentListWithResultBody,
        LoadCircleOfFriendsCommentListFailed,
        LoadCircleOfFriendsMessageDetailWithResultBody,
        LoadCircleOfFriendsMessageDetailFailed,
        UpdateCircleOfFriendsBackgroundWithResultBody,
        UpdateCircleOfFriendsBackgroundFailed,
        UploadContactsWithResultBody,
        UploadContactsFailed,
        LoadConnectionsListWithResultBody,
        LoadConnectionsListWithFailed,
        LoadLevel1ConnectionsListWithResultBody,
        LoadLevel1ConnectionsListWithFailed,
        LoadLevel8ConnectionsListWithResultBody,
        LoadLevel8ConnectionsListWithFailed,
        LoadRecommendationListWithResultBody,
        LoadRecommendationListWithFailed,
    };

    virtual ~TSRMeetHttpRequestDelegate() = default;
    virtual bool respondsTo(Method) const { return false; }

    // The feed ("friend.php").
    virtual void publishCircleOfFriendsMessageWithResultBody(const nlohmann::json& body) {}
    virtual void publishCircleOfFriendsMessageFailed() {}
    virtual void likeCircleOfFriendsMessageWithResultBody(const nlohmann::json& body, const std::string& messageId) {}
    virtual void likeCircleOfFriendsMessageFailed() {}
    virtual void unlikeCircleOfFriendsMessageWithResultBody(const nlohmann::json& body, const std::string& messageId) {}
    virtual void unlikeCircleOfFriendsMessageFailed() {}
    // The status id comes back, so that the owner removes its copy only once the server agreed.
    virtual void deleteCircleOfFriendsMessageWithResultBody(const nlohmann::json& body, const std::string& messageId) {}
    virtual void deleteCircleOfFriendsMessageFailed() {}
    // The entry id comes back, so that the owner knows which entry the answer is about.
    virtual void deleteAboutMeMessageWithResultBody(const nlohmann::json& body, const std::string& wordsId) {}
    virtual void deleteAboutMeMessageMessageFailed(const std::string& wordsId) {}
    // The comment answered ("upId", "0" for a comment on the status) comes back, so that the
    // owner tells the right user of the comment that was sent.
    virtual void commentCircleOfFriendsMessageWithResultBody(const nlohmann::json& body, const std::string& upId) {}
    virtual void commentCircleOfFriendsMessageFailed() {}
    virtual void loadAllCircleOfFriendsMessageListWithResultBody(const nlohmann::json& body,
                                                                 const std::string& loadType) {}
    virtual void loadAllCircleOfFriendsMessageListFailed() {}
    virtual void loadMyInterestedCircleOfFriendsMessageListWithResultBody(const nlohmann::json& body,
                                                                          const std::string& loadType) {}
    virtual void loadMyInterestedCircleOfFriendsMessageListFailed() {}
    virtual void loadCircleOfFriendsMessageListWithResultBody(const nlohmann::json& body, const std::string& loadType,
                                                              const std::string& userId) {}
    virtual void loadCircleOfFriendsMessageListFailed() {}
    // The load type as the caller gave it (it is not sent).
    virtual void loadCircleOfFriendsCommentListWithResultBody(const nlohmann::json& body,
                                                              const std::string& loadType) {}
    virtual void loadCircleOfFriendsCommentListFailed() {}
    virtual void loadCircleOfFriendsMessageDetailWithResultBody(const nlohmann::json& body) {}
    virtual void loadCircleOfFriendsMessageDetailFailed() {}
    virtual void updateCircleOfFriendsBackgroundWithResultBody(const nlohmann::json& body) {}
    virtual void updateCircleOfFriendsBackgroundFailed() {}

    // Recommended users, the address book's upload and the connection lists ("member.php").
    virtual void uploadContactsWithResultBody(const nlohmann::json& body) {}
    virtual void uploadContactsFailed() {}
    virtual void loadConnectionsListWithResultBody(const nlohmann::json& body) {}
    virtual void loadConnectionsListWithFailed() {}
    virtual void loadLevel1ConnectionsListWithResultBody(const nlohmann::json& body) {}
    virtual void loadLevel1ConnectionsListWithFailed() {}
    virtual void loadLevel8ConnectionsListWithResultBody(const nlohmann::json& body) {}
    virtual void loadLevel8ConnectionsListWithFailed() {}
    virtual void loadRecommendationListWithResultBody(const nlohmann::json& body) {}
    virtual void loadRecommendationListWithFailed() {}
};
