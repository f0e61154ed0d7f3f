#include "tools/sandbox/SandboxServer.h"

#include "tools/sandbox/SandboxSupport.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

#include <algorithm>
#include <iterator>

// The employee market of "/api/employ.php". The market, the employees the fixtures give a member,
// their boss and the friends to hire are the fixture replies', each person shown as who they
// are; the own nickname and fruit are the member's. Hiring costs the price asked in usable fruit
// and is refused for oneself, twice, past five employees or without the fruit; a friend hired
// joins the employees (idle), one fired leaves them for good. The orders to employees and to the
// boss answer with the fixtures' outcomes, and what they cost or bring moves the member's fruit:
// a gift to an employee costs what the gift's menu says, buying freedom costs the own worth, and
// fawning on the boss brings what the boss hands out.

namespace sandbox {

namespace {

// What each of the four gifts to an employee costs, by its action type "1" to "4".
constexpr long long kEmployeeGiftPrices[] = {10, 3, 2, 8};
constexpr std::size_t kEmployeeLimit = 5;

long long employeeNumber(const nlohmann::json& body, const char* key) {
    return platform::text::integerValue(platform::json::text(body, key).value_or(""));
}

}  // namespace

void SandboxServer::addEmployeeHandlers() {
    addOperations({
        {"employ", "employ", &SandboxServer::employHire},
        {"employ", "getemployee", &SandboxServer::employGetEmployees},
        {"employ", "fire", &SandboxServer::employFire},
        {"employ", "canhire", &SandboxServer::employCanHire},
        {"employ", "work", &SandboxServer::employWork},
        {"employ", "softsoap", &SandboxServer::employFawn},
        {"employ", "redeem", &SandboxServer::employRedeem},
        {"employ", "pacify", &SandboxServer::employPacify},
    });
}

SandboxServer::Answer SandboxServer::employHire(const Request& r) {
    const std::string user = r.field("userId");
    const std::string target = r.field("employeeUserId");
    if (!isToken(user) || !isToken(target)) return resultCode("500");
    if (user == target) return resultCode("6");
    Member* m = findMember(user);
    if (!m) return resultCode("500");
    if (std::find(m->employees.begin(), m->employees.end(), target) != m->employees.end()) return resultCode("4");
    if (m->employees.size() >= kEmployeeLimit) return resultCode("3");
    if (!m->fruit.spend(platform::text::integerValue(r.field("purchaseAmount")))) return resultCode("1");
    m->employees.push_back(target);
    saveLocked();
    return nlohmann::json{{"resultCode", "0"}, {"userUsableFruitNumber", std::to_string(m->fruit.usable)}};
}

// The own employees: the fixture's, less those fired here, with those hired here after them
// (their records as the market or the friends to hire show them, idle).
SandboxServer::Answer SandboxServer::employGetEmployees(const Request& r) {
    nlohmann::json body = fixtureBody("employ", "getemployee");
    const Member* m = findMember(r.field("userId"));
    if (!m) return body;
    auto& list = body["employeeList"];
    if (!list.is_array()) list = nlohmann::json::array();
    const auto listed = [](const std::vector<std::string>& ids, const nlohmann::json& e) {
        return std::find(ids.begin(), ids.end(), platform::json::text(e, "userId").value_or("")) != ids.end();
    };
    list.erase(std::remove_if(list.begin(), list.end(), [&](const nlohmann::json& e) { return listed(m->fired, e); }),
               list.end());
    nlohmann::json known = nlohmann::json::array();
    for (const char* key : {"randomUserList", "famousUserList"})
        for (const auto& e : platform::json::array(body, key)) known.push_back(e);
    const auto friendsToHire = fixtureBody("employ", "canhire");
    for (const auto& e : platform::json::array(friendsToHire, "userListToHire")) known.push_back(e);
    for (const auto& id : m->employees) {
        const auto has = [&id](const nlohmann::json& e) { return platform::json::text(e, "userId") == id; };
        const auto record = std::find_if(known.begin(), known.end(), has);
        if (std::find_if(list.begin(), list.end(), has) != list.end() || record == known.end()) continue;
        nlohmann::json employee = *record;
        employee["employeeState"] = "0";
        employee["bossFawnState"] = "0";
        list.push_back(std::move(employee));
    }
    showIdentitiesLocked(body);
    body["userNickName"] = identityLocked(m->userId).value_or(Identity{}).nickName;
    body["userUsableFruitNumber"] = std::to_string(m->fruit.usable);
    return body;
}

// Firing takes an employee off the list for good.
SandboxServer::Answer SandboxServer::employFire(const Request& r) {
    const std::string target = r.field("employeeUserId");
    Member* m = findMember(r.field("userId"));
    if (!m || !isToken(target)) return resultCode("2");
    m->fired.push_back(target);
    m->employees.erase(std::remove(m->employees.begin(), m->employees.end(), target), m->employees.end());
    saveLocked();
    return nlohmann::json{{"resultCode", "0"}, {"userUsableFruitNumber", std::to_string(m->fruit.usable)}};
}

SandboxServer::Answer SandboxServer::employCanHire(const Request&) {
    nlohmann::json body = fixtureBody("employ", "canhire");
    if (body.empty()) return std::nullopt;
    showIdentitiesLocked(body);
    return body;
}

// Sending an employee to work changes worths, not fruit.
SandboxServer::Answer SandboxServer::employWork(const Request& r) {
    nlohmann::json body = fixtureBody("employ", "work");
    const Member* m = findMember(r.field("userId"));
    if (!m || body.empty()) return std::nullopt;
    body["userUsableFruitNumber"] = std::to_string(m->fruit.usable);
    return body;
}

// The member fawns on the boss ("userId"), who hands out fruit: the member is the employee.
SandboxServer::Answer SandboxServer::employFawn(const Request& r) {
    nlohmann::json body = fixtureBody("employ", "softsoap");
    Member* m = findMember(r.field("employeeUserId"));
    if (!m || body.empty()) return std::nullopt;
    if (platform::json::text(body, "resultCode") == "0") {
        const char* key = r.field("actionType") == "1" ? "userFruitNumberChange" : "employeeFruitNumberChange";
        m->fruit.gain(std::max(0LL, employeeNumber(body, key)));
        saveLocked();
    }
    body["userUsableFruitNumber"] = std::to_string(m->fruit.usable);
    return body;
}

// The member buys freedom from the boss for the own worth.
SandboxServer::Answer SandboxServer::employRedeem(const Request& r) {
    nlohmann::json body = fixtureBody("employ", "redeem");
    Member* m = findMember(r.field("employeeUserId"));
    if (!m || body.empty()) return std::nullopt;
    const long long worth = employeeNumber(fixtureBody("employ", "getemployee"), "sellingPriceOfSlave");
    if (platform::json::text(body, "resultCode") == "0") {
        if (!m->fruit.spend(worth)) return resultCode("1");
        fruitLocked(r.field("userId")).gain(worth);
        saveLocked();
    }
    body["userUsableFruitNumber"] = std::to_string(m->fruit.usable);
    return body;
}

// A gift to an employee.
SandboxServer::Answer SandboxServer::employPacify(const Request& r) {
    nlohmann::json body = fixtureBody("employ", "pacify");
    Member* m = findMember(r.field("userId"));
    if (!m || body.empty()) return std::nullopt;
    const long long way = platform::text::integerValue(r.field("actionType"));
    if (way < 1 || way > static_cast<long long>(std::size(kEmployeeGiftPrices))) return resultCode("500");
    if (platform::json::text(body, "resultCode") == "0") {
        if (!m->fruit.spend(kEmployeeGiftPrices[way - 1])) {
            return nlohmann::json{{"resultCode", "1"}, {"userUsableFruitNumber", std::to_string(m->fruit.usable)}};
        }
        saveLocked();
    }
    body["userUsableFruitNumber"] = std::to_string(m->fruit.usable);
    return body;
}

}  // namespace sandbox
