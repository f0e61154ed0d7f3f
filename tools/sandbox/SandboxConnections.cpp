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
// replies, served page by page; a contact is a member when a sandbox member or a person of the
// network has its mobile number.

namespace sandbox {

using platform::testing::FixtureRequest;

namespace {

using Answer = std::optional<nlohmann::json>;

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

// Handlers run with mutex_ held.
void SandboxServer::addConnectionHandlers() {
    handlers_.addApi("member", "contactupload", [this](const FixtureRequest& r) -> Answer {
        const std::string userId = r.field("userId");
        auto contacts = platform::json::parse(r.field("contacts"));
        if (!findMember(userId) || !contacts || !contacts->is_array()) return resultCode("1");
        // Ids run down the book, so that the list, newest id first, keeps the book's order.
        long long next = state_.value("nextContactId", 1LL) + static_cast<long long>(contacts->size());
        state_["nextContactId"] = next + 1;
        nlohmann::json stored = nlohmann::json::array();
        for (const auto& c : *contacts) {
            nlohmann::json contact = {{"contactId", std::to_string(next--)}};
            for (const char* key : {"contactName", "mobileNumber", "userIndustry", "userCompany", "userJob"}) {
                contact[key] = platform::json::text(c, key).value_or("");
            }
            stored.push_back(std::move(contact));
        }
        state_["contacts"][userId] = std::move(stored);
        saveLocked();
        return resultCode("0");
    });
    handlers_.addApi("member", "getcontact", [this](const FixtureRequest& r) -> Answer {
        const auto& contacts = platform::json::array(platform::json::object(state_, "contacts"), r.field("userId"));
        const std::string cursor = r.field("minContactId");
        const long long below = cursor.empty() ? LLONG_MAX : platform::text::integerValue(cursor);
        const auto network = fixtureList("invitefriends", "inviteUserList");
        nlohmann::json page = nlohmann::json::array();
        for (const auto& c : contacts) {
            if (page.size() == kContactPage) break;
            if (platform::text::integerValue(c.value("contactId", "")) >= below) continue;
            nlohmann::json entry = c;
            entry["isTessaroUser"] = "0";
            const std::string mobile = c.value("mobileNumber", "");
            if (const auto* m = findMemberByMobile(mobile)) {
                const auto& p = (*m)["profile"];
                entry.update({{"isTessaroUser", "1"},
                              {"userId", (*m)["userId"]},
                              {"userNickName", p.value("userNickName", "")},
                              {"userAvatar",
                               p.value("hasAvatar", false) ? url("/avatars/" + m->value("userId", "") + ".jpg") : ""},
                              {"vipState", p.value("userVIPState", "0")}});
            } else {
                auto known = std::find_if(network.begin(), network.end(), [&](const nlohmann::json& p) {
                    return p.value("mobileNumber", "") == mobile;
                });
                if (known != network.end()) {
                    entry["isTessaroUser"] = "1";
                    for (const char* key : {"userId", "userNickName", "userAvatar", "vipState"})
                        entry[key] = (*known)[key];
                }
            }
            page.push_back(std::move(entry));
        }
        return nlohmann::json{{"resultCode", "0"}, {"friendList", page}};
    });
    handlers_.addApi("member", "invitefriends", [this](const FixtureRequest& r) -> Answer {
        const bool firstDegree = r.field("level") != "many";
        nlohmann::json level = nlohmann::json::array();
        for (const auto& p : fixtureList("invitefriends", "inviteUserList")) {
            if ((p.value("level", "") == "1") == firstDegree) level.push_back(p);
        }
        const std::size_t pages = std::max<std::size_t>(1, (level.size() + kInvitePage - 1) / kInvitePage);
        return nlohmann::json{{"resultCode", "0"},
                              {"inviteCount", std::to_string(level.size())},
                              {"totalpage", std::to_string(pages)},
                              {"inviteUserList", listPage(level, r.field("page"), kInvitePage)}};
    });
    handlers_.addApi("member", "getvisits", [this](const FixtureRequest& r) -> Answer {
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
        return nlohmann::json{{"resultCode", "0"}, {"recentVisitorList", page}};
    });
    handlers_.addApi("member", "agencylist", [this](const FixtureRequest& r) -> Answer {
        const auto agents = fixtureList("agencylist", "agencyList");
        return nlohmann::json{{"resultCode", "0"}, {"agencyList", listPage(agents, r.field("page"), kAgentPage)}};
    });
}

}  // namespace sandbox
