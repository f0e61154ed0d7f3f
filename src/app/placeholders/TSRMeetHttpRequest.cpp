#include "app/placeholders/TSRMeetHttpRequest.h"

std::string TSRMeetHttpRequest::contactsJson(const std::vector<TSRConnectionsElement>& contacts) {
    nlohmann::json list = nlohmann::json::array();
    auto text = [](const std::optional<std::string>& v) { return v ? nlohmann::json(*v) : nlohmann::json(); };
    for (const auto& c : contacts) {
        list.push_back({{"contactName", text(c.contactName)},
                        {"mobileNumber", text(c.mobileNumber)},
                        {"userIndustry", text(c.userIndustry)},
                        {"userCompany", text(c.userCompany)},
                        {"userJob", text(c.userJob)}});
    }
    return list.dump();
}

void TSRMeetHttpRequest::uploadContactsWithUserId(const std::string& userId,
                                                  const std::vector<TSRConnectionsElement>& contacts) {
    auto self = std::static_pointer_cast<TSRMeetHttpRequest>(shared_from_this());
    postMultipartOperation(
        "member.php", apiCallForm("contactupload", {{"userId", userId}, {"contacts", contactsJson(contacts)}}), {},
        [self](const nlohmann::json& body) {
            auto d = self->delegate_.lock();
            if (d && d->respondsTo(TSRMeetHttpRequestDelegate::Method::UploadContactsWithResultBody)) {
                d->uploadContactsWithResultBody(body);
            }
        },
        [self] {
            auto d = self->delegate_.lock();
            if (d && d->respondsTo(TSRMeetHttpRequestDelegate::Method::UploadContactsFailed)) d->uploadContactsFailed();
        });
}
