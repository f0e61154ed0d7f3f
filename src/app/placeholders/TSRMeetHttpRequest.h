#pragma once

#include "core/DelegatingHttpRequest.h"
#include "core/TSRConnectionsElement.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

// The feed and meet tab's request class, as far as the login screen needs it: the upload of
// the address book's contacts. The feed feature adds its other operations. Made with
// std::make_shared; a pending reply keeps it alive. Main thread.
class TSRMeetHttpRequestDelegate {
public:
    enum class Method { UploadContactsWithResultBody, UploadContactsFailed };
    virtual ~TSRMeetHttpRequestDelegate() = default;
    virtual bool respondsTo(Method) const { return false; }
    virtual void uploadContactsWithResultBody(const nlohmann::json& body) {}
    virtual void uploadContactsFailed() {}
};

class TSRMeetHttpRequest final : public DelegatingHttpRequest<TSRMeetHttpRequest, TSRMeetHttpRequestDelegate> {
public:
    using Delegate = TSRMeetHttpRequestDelegate;

    // "contactupload", multipart: "userId" and "contacts", the JSON array of the contacts'
    // "contactName", "mobileNumber", "userIndustry", "userCompany" and "userJob".
    void uploadContactsWithUserId(const std::string& userId, const std::vector<TSRConnectionsElement>& contacts);

    static std::string contactsJson(const std::vector<TSRConnectionsElement>& contacts);
};
