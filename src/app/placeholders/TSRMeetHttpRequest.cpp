/*
 * Turns address-book contacts into one JSON string and posts it as a form field beside the user
 * id, with the outcome going to the delegate's success or failure method.
 */
#include "app/placeholders/TSRMeetHttpRequest.h"

std::string TSRMeetHttpRequest::contactsJson(const std::vector<TSRConnectionsElement>& contacts) {
    nlohmann::json list = nlohmann::json::array();
    // A missing value becomes JSON null, so each object keeps all five keys: a contact with only
    // the name "A" gives "contactName":"A" and four nulls. No contacts give "[]".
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
    sendMultipart("member.php", "contactupload", {{"userId", userId}, {"contacts", contactsJson(contacts)}}, {},
                  {Method::UploadContactsWithResultBody, &Delegate::uploadContactsWithResultBody},
                  {Method::UploadContactsFailed, &Delegate::uploadContactsFailed});
}
