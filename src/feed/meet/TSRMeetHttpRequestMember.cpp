/*
 * Issues the member operations as one send or sendMultipart call each, naming the command, its
 * form fields and a pair of delegate callbacks. In such a pair the enumerator is what respondsTo()
 * is asked and the pointer is what gets called, so both must name the same callback. The replies
 * bring back only the body, so a caller that needs its page or cursor must remember it.
 */
#include "feed/meet/TSRMeetHttpRequest.h"

#include "platform/foundation/Json.h"

#include <optional>

std::string TSRMeetHttpRequest::contactsJson(const std::vector<TSRConnectionsElement>& contacts) {
    // An unset field becomes JSON null, while a set but empty one stays "".
    auto text = [](const std::optional<std::string>& v) { return v ? nlohmann::json(*v) : nlohmann::json(); };
    // Starting from an explicit array makes an empty list print as "[]" rather than null.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& c : contacts) {
        list.push_back({{"contactName", text(c.contactName)},
                        {"mobileNumber", text(c.mobileNumber)},
                        {"userIndustry", text(c.userIndustry)},
                        {"userCompany", text(c.userCompany)},
                        {"userJob", text(c.userJob)}});
    }
    return platform::json::compact(list);
}

void TSRMeetHttpRequest::loadRecommendationWithUserId(const std::string& userId, const std::string& page) {
    send(kMember, "meet", {{"userId", userId}, {"page", page}},
         {Method::LoadRecommendationListWithResultBody, &Delegate::loadRecommendationListWithResultBody},
         {Method::LoadRecommendationListWithFailed, &Delegate::loadRecommendationListWithFailed});
}

void TSRMeetHttpRequest::uploadContactsWithUserId(const std::string& userId,
                                                  const std::vector<TSRConnectionsElement>& contacts) {
    // The empty braces are the file parts: the contacts travel as a text field.
    sendMultipart(kMember, "contactupload", {{"userId", userId}, {"contacts", contactsJson(contacts)}}, {},
                  {Method::UploadContactsWithResultBody, &Delegate::uploadContactsWithResultBody},
                  {Method::UploadContactsFailed, &Delegate::uploadContactsFailed});
}

// Pages by the last contact id, unlike the numbered pages of the "invitefriends" lists.
void TSRMeetHttpRequest::loadConnectionsListWithUserId(const std::string& userId, const std::string& minContactId) {
    send(kMember, "getcontact", {{"userId", userId}, {"minContactId", minContactId}},
         {Method::LoadConnectionsListWithResultBody, &Delegate::loadConnectionsListWithResultBody},
         {Method::LoadConnectionsListWithFailed, &Delegate::loadConnectionsListWithFailed});
}

void TSRMeetHttpRequest::loadLevel1ConnectionsListWithUserId(const std::string& userId, const std::string& page) {
    send(kMember, "invitefriends", {{"userId", userId}, {"level", "once"}, {"page", page}},
         {Method::LoadLevel1ConnectionsListWithResultBody, &Delegate::loadLevel1ConnectionsListWithResultBody},
         {Method::LoadLevel1ConnectionsListWithFailed, &Delegate::loadLevel1ConnectionsListWithFailed});
}

// Same command as level 1; only "level" and the callbacks differ, and the callbacks tell the owner
// which list answered.
void TSRMeetHttpRequest::loadLevel8ConnectionsListWithUserId(const std::string& userId, const std::string& page) {
    send(kMember, "invitefriends", {{"userId", userId}, {"level", "many"}, {"page", page}},
         {Method::LoadLevel8ConnectionsListWithResultBody, &Delegate::loadLevel8ConnectionsListWithResultBody},
         {Method::LoadLevel8ConnectionsListWithFailed, &Delegate::loadLevel8ConnectionsListWithFailed});
}
