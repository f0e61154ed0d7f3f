#pragma once

#include "feed/meet/TSRMeetHttpRequestDelegate.h"

#include "core/DelegatingHttpRequest.h"
#include "core/TSRConnectionsElement.h"

#include <string>
#include <vector>

// The request class of the feed and the meet tab: one method per server operation. Each call
// returns at once; its outcome reaches the delegate (held weakly) through the operation's
// optional callbacks on the main thread, a reply body whatever its "resultCode" and the
// caller's own values after it. The class keeps no data and reads nothing of the session:
// callers pass the acting user. An operation in flight keeps its request object alive; several
// may be in flight on one object, none is cancelled or merged. Make with std::make_shared.
// Main thread only.
class TSRMeetHttpRequest final : public DelegatingHttpRequest<TSRMeetHttpRequest, TSRMeetHttpRequestDelegate> {
public:
    using Delegate = TSRMeetHttpRequestDelegate;

    // "member.php": the recommended users, the address book's upload and the connection lists.

    // "meet": one page (from "1") of the users recommended to `userId`; the body carries the
    // carousel "pics" and the users "meetMembers".
    void loadRecommendationWithUserId(const std::string& userId, const std::string& page);
    // "contactupload", multipart without files: "userId" and "contacts", the JSON text of
    // contactsJson(contacts).
    void uploadContactsWithUserId(const std::string& userId, const std::vector<TSRConnectionsElement>& contacts);
    // "getcontact": the address-book contacts older than `minContactId` ("" for the first page).
    void loadConnectionsListWithUserId(const std::string& userId, const std::string& minContactId);
    // "invitefriends" with "level" "once" (first-degree) and "many" (the further degrees).
    void loadLevel1ConnectionsListWithUserId(const std::string& userId, const std::string& page);
    void loadLevel8ConnectionsListWithUserId(const std::string& userId, const std::string& page);

    // The array of one object per contact, in list order, each with exactly "contactName",
    // "mobileNumber", "userIndustry", "userCompany" and "userJob" (null where a record has no
    // value); "[]" for no contacts.
    static std::string contactsJson(const std::vector<TSRConnectionsElement>& contacts);

private:
    static constexpr const char* kMember = "member.php";
};
