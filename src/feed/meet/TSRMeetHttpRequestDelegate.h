#pragma once

#include <nlohmann/json.hpp>

// The owner of a TSRMeetHttpRequest. Every callback is optional: the request calls one only
// while the owner lives and answers respondsTo() for it, so an owner lists exactly the methods
// it overrides. A "WithResultBody" callback gets the reply body whatever its "resultCode" (the
// owner reads the code), followed by the values the caller passed when it started the
// operation; a "Failed" callback means no body or a failed transfer. Main thread.
class TSRMeetHttpRequestDelegate {
public:
    enum class Method {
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

    // Recommended users, the address book's upload and the connection lists.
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
