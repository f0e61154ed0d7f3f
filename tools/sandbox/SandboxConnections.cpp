#include "tools/sandbox/SandboxServer.h"

#include "tools/sandbox/SandboxSupport.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Text.h"

#include <algorithm>
#include <climits>

// The connection lists of "/api/member.php": the address book a member uploads ("contactupload")
// listed back with the contacts who are members marked ("getcontact"), the invitation network
// on two levels ("invitefriends"), the recent visitors ("getvisits") and the service-centre
// agents ("agencylist"). The network, the visitors and the agents are the lists of their fixture
// replies, served page by page, each person shown as who they are; a contact is a member when a
// sandbox member or a person of the fixtures has its mobile number.

namespace sandbox {

namespace {

constexpr std::size_t kContactPage = 20;
constexpr std::size_t kInvitePage = 10;
constexpr std::size_t kVisitorPage = 10;
constexpr std::size_t kAgentPage = 10;

// The entries [first, first + count) of a list, as far as it goes.
nlohmann::json slice(const nlohmann::json& list, std::size_t first, std::size_t count) {
    nlohmann::json out = nlohmann::json::array();
    for (std::size_t i = first; i < list.size() && i < first + count; ++i) out.push_back(list[i]);
    return out;
}

// One page of a list; pages count from "1", and anything else is a page past the end.
nlohmann::json listPage(const nlohmann::json& list, const std::string& page, std::size_t pageSize) {
    const int n = platform::text::intValue(page);
    if (n < 1) return nlohmann::json::array();
    return slice(list, static_cast<std::size_t>(n - 1) * pageSize, pageSize);
}

}  // namespace

nlohmann::json SandboxServer::fixtureBody(const std::string& script, const std::string& mod) const {
    auto text = platform::files::read(options_.fixtures / script / (mod + ".json"));
    if (!text) return nlohmann::json::object();
    auto envelope = platform::json::parse(*text);
    if (!envelope) return nlohmann::json::object();
    return platform::json::object(*envelope, "resultBody");
}

nlohmann::json SandboxServer::fixtureList(const std::string& mod, const char* key) const {
    return fixtureList("member", mod, key);
}

nlohmann::json SandboxServer::fixtureList(const std::string& script, const std::string& mod, const char* key) const {
    return platform::json::array(fixtureBody(script, mod), key);
}

void SandboxServer::addConnectionHandlers() {
    addOperations({
        {"member", "contactupload", &SandboxServer::memberContactUpload},
        {"member", "getcontact", &SandboxServer::memberGetContact},
        {"member", "invitefriends", &SandboxServer::memberInviteFriends},
        {"member", "getvisits", &SandboxServer::memberGetVisits},
        {"member", "agencylist", &SandboxServer::memberAgencyList},
    });
}

SandboxServer::Answer SandboxServer::memberContactUpload(const Request& r) {
    Member* m = findMember(r.field("userId"));
    auto contacts = platform::json::parse(r.field("contacts"));
    if (!m || !contacts || !contacts->is_array()) return resultCode("1");
    // Ids run down the book, so that the list, newest id first, keeps the book's order.
    long long next = state_.nextContactId + static_cast<long long>(contacts->size());
    state_.nextContactId = next + 1;
    m->contacts.clear();
    for (const auto& c : *contacts) {
        auto field = [&c](const char* key) { return platform::json::text(c, key).value_or(""); };
        m->contacts.push_back({std::to_string(next--), field("contactName"), field("mobileNumber"), field("userIndustry"),
                               field("userCompany"), field("userJob")});
    }
    saveLocked();
    return resultCode("0");
}

// The uploaded book, newest id first, each contact who is a member or a person of the network
// marked and shown as who they are.
SandboxServer::Answer SandboxServer::memberGetContact(const Request& r) {
    const Member* m = findMember(r.field("userId"));
    const std::string cursor = r.field("minContactId");
    const long long below = cursor.empty() ? LLONG_MAX : platform::text::integerValue(cursor);
    nlohmann::json page = nlohmann::json::array();
    for (const auto& c : m ? m->contacts : std::vector<Contact>{}) {
        if (page.size() == kContactPage) break;
        if (platform::text::integerValue(c.contactId) >= below) continue;
        nlohmann::json entry = {{"contactId", c.contactId},       {"contactName", c.contactName},
                                {"mobileNumber", c.mobileNumber}, {"userIndustry", c.userIndustry},
                                {"userCompany", c.userCompany},   {"userJob", c.userJob},
                                {"isTessaroUser", "0"}};
        std::string userId;
        if (const Member* known = findMemberByMobile(c.mobileNumber)) userId = known->userId;
        for (const auto& [id, person] : people_.items()) {
            if (userId.empty() && !c.mobileNumber.empty() && platform::json::text(person, "mobileNumber") == c.mobileNumber) {
                userId = id;
            }
        }
        // A member is listed as who they are, with their own industry, company and job, as the
        // network lists show them; a non-member keeps what the card says.
        if (!userId.empty() && knownLocked(userId)) {
            entry.update(
                {{"isTessaroUser", "1"}, {"userId", userId}, {"userNickName", ""}, {"userAvatar", ""}, {"vipState", ""}});
            showIdentitiesLocked(entry);
        }
        page.push_back(std::move(entry));
    }
    return nlohmann::json{{"resultCode", "0"}, {"friendList", page}};
}

SandboxServer::Answer SandboxServer::memberInviteFriends(const Request& r) {
    const bool firstDegree = r.field("level") != "many";
    nlohmann::json level = nlohmann::json::array();
    for (const auto& p : fixtureList("invitefriends", "inviteUserList")) {
        if ((p.value("level", "") == "1") == firstDegree) level.push_back(p);
    }
    showIdentitiesLocked(level);
    const std::size_t pages = std::max<std::size_t>(1, (level.size() + kInvitePage - 1) / kInvitePage);
    return nlohmann::json{{"resultCode", "0"},
                          {"inviteCount", std::to_string(level.size())},
                          {"totalpage", std::to_string(pages)},
                          {"inviteUserList", listPage(level, r.field("page"), kInvitePage)}};
}

SandboxServer::Answer SandboxServer::memberGetVisits(const Request& r) {
    const std::string cursor = r.field("oldestTime");
    nlohmann::json page = nlohmann::json::array();
    for (const auto& v : fixtureList("getvisits", "recentVisitorList")) {
        if (page.size() == kVisitorPage) break;
        if (!cursor.empty() &&
            platform::text::integerValue(v.value("visitTime", "")) >= platform::text::integerValue(cursor)) {
            continue;
        }
        page.push_back(v);
    }
    showIdentitiesLocked(page);
    return nlohmann::json{{"resultCode", "0"}, {"recentVisitorList", page}};
}

SandboxServer::Answer SandboxServer::memberAgencyList(const Request& r) {
    auto agents = listPage(fixtureList("agencylist", "agencyList"), r.field("page"), kAgentPage);
    showIdentitiesLocked(agents);
    return nlohmann::json{{"resultCode", "0"}, {"agencyList", agents}};
}

}  // namespace sandbox
