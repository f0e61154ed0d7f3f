#include "tools/sandbox/SandboxServer.h"

#include "tools/sandbox/SandboxSupport.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

#include <algorithm>
#include <iterator>

// The employee market of "/api/employ.php", kept in the member state: each member's own worth,
// boss and employees (with what each does until when), and every user's worth, a member's in
// its state and a person's of the fixtures in people.json until it changes. The market's offers
// are the fixture reply's people; the friends to hire are the users the member follows, less the
// boss and the employees. The demo member starts with the fixture's employees and boss, a new
// member with neither.
//
// Hiring costs the price asked in usable fruit and is refused for oneself, the own boss, twice,
// past five employees or without the fruit; a member hired works for the hirer from then on.
// Work and the orchard's guard take an idle employee for a while (work four hours, the guard a
// day, one gardener at a time) and a working one cannot be fired or hired away; work raises the
// boss's and the employee's worth, a gift (at most five a day to one employee) the employee's,
// fawning on the boss (once a day) brings fruit and worth, and buying freedom costs the own
// worth, which goes to the boss.

namespace sandbox {

namespace {

// What each of the four gifts to an employee costs and adds to the employee's worth, by its
// action type "1" to "4".
constexpr long long kEmployeeGiftPrices[] = {10, 3, 2, 8};
constexpr long long kEmployeeGiftWorth[] = {15, 4, 2, 10};
constexpr long long kGiftsADay = 5;
constexpr std::size_t kEmployeeLimit = 5;
constexpr long long kWorkSeconds = 4 * 3600;
constexpr long long kGuardSeconds = 24 * 3600;
// What a work order adds to the boss's and the employee's worth.
constexpr long long kWorkBossWorth = 5;
constexpr long long kWorkEmployeeWorth = 3;
// What fawning on the boss brings the employee: fruit and worth.
constexpr long long kFawnFruit = 8;
constexpr long long kFawnWorth = 4;
// A person of the fixtures whose entry names no worth.
constexpr long long kPersonWorth = 100;

constexpr const char* kIdle = "0";
constexpr const char* kWorking = "1";
constexpr const char* kGuarding = "2";

Employee* employeeOf(Member& boss, const std::string& userId) {
    auto it = std::find_if(boss.staff.begin(), boss.staff.end(), [&](const Employee& e) { return e.userId == userId; });
    return it == boss.staff.end() ? nullptr : &*it;
}

void removeEmployee(Member& boss, const std::string& userId) {
    std::erase_if(boss.staff, [&](const Employee& e) { return e.userId == userId; });
}

std::string usable(const Member& m) { return std::to_string(m.fruit.usable); }

}  // namespace

void SandboxServer::addEmployeeHandlers() {
    addOperations({
        {"employ", "employ", &SandboxServer::employHire},
        {"employ", "getemployee", &SandboxServer::employGetEmployees},
        {"employ", "fire", &SandboxServer::employFire},
        {"employ", "canhire", &SandboxServer::employCanHire},
        {"employ", "work", &SandboxServer::employWork},
        {"employ", "guard", &SandboxServer::employGuard},
        {"employ", "softsoap", &SandboxServer::employFawn},
        {"employ", "redeem", &SandboxServer::employRedeem},
        {"employ", "pacify", &SandboxServer::employPacify},
    });
}

void SandboxServer::startDemoMarketLocked(Member& m) {
    const auto market = fixtureBody("employ", "getemployee");
    const long long now = sandboxNow();
    for (const auto& e : platform::json::array(market, "employeeList")) {
        auto employee = Employee::idle(platform::json::text(e, "userId").value_or(""));
        employee.state = platform::json::text(e, "employeeState").value_or(kIdle);
        if (employee.userId.empty() || employeeOf(m, employee.userId)) continue;
        if (employee.state != kIdle) employee.until = now + (employee.state == kWorking ? kWorkSeconds : kGuardSeconds);
        m.staff.push_back(std::move(employee));
    }
    m.boss = platform::json::text(platform::json::object(market, "bossInfo"), "userId").value_or("");
}

long long SandboxServer::worthLocked(const std::string& userId) {
    if (const Member* m = findMember(userId)) return m->worth;
    if (auto it = state_.neighbours.find(userId); it != state_.neighbours.end() && it->second.worth >= 0) {
        return it->second.worth;
    }
    const auto listed = platform::json::text(platform::json::object(people_, userId), "sellingPriceOfSlave");
    return listed ? platform::text::integerValue(*listed) : kPersonWorth;
}

long long SandboxServer::worthOf(const std::string& userId) {
    std::lock_guard l(mutex_);
    return worthLocked(userId);
}

void SandboxServer::raiseWorthLocked(const std::string& userId, long long by) {
    if (Member* m = findMember(userId)) m->worth += by;
    else neighbourLocked(userId).worth = worthLocked(userId) + by;
}

void SandboxServer::settleStaffLocked(Member& m) {
    const long long now = sandboxNow();
    for (auto& e : m.staff) {
        if (e.state != kIdle && e.until <= now) {
            e.state = kIdle;
            e.until = 0;
        }
    }
}

std::string SandboxServer::gardenerLocked(const std::string& userId) {
    Member* m = findMember(userId);
    if (!m) return "0";
    settleStaffLocked(*m);
    for (const auto& e : m->staff) {
        if (e.state == kGuarding) return e.userId;
    }
    return "0";
}

nlohmann::json SandboxServer::marketEntryLocked(const std::string& userId) {
    const auto who = identityLocked(userId).value_or(Identity{});
    return {{"userId", userId},
            {"userNickName", who.nickName},
            {"userAvatar", who.avatar},
            {"sellingPriceOfSlave", std::to_string(worthLocked(userId))}};
}

SandboxServer::Answer SandboxServer::employHire(const Request& r) {
    const std::string user = r.field("userId");
    const std::string target = r.field("employeeUserId");
    if (!isToken(user) || !isToken(target) || !knownLocked(target)) return resultCode("500");
    if (user == target) return resultCode("6");
    Member* m = findMember(user);
    if (!m) return resultCode("500");
    settleStaffLocked(*m);
    if (m->boss == target) return resultCode("5");
    if (employeeOf(*m, target)) return resultCode("4");
    if (m->staff.size() >= kEmployeeLimit) return resultCode("3");
    Member* hired = findMember(target);
    Member* formerBoss = hired ? findMember(hired->boss) : nullptr;
    if (formerBoss) {
        settleStaffLocked(*formerBoss);
        if (const Employee* e = employeeOf(*formerBoss, target); e && e->state == kWorking) return resultCode("8");
    }
    if (!m->fruit.spend(platform::text::integerValue(r.field("purchaseAmount")))) return resultCode("1");
    if (formerBoss) removeEmployee(*formerBoss, target);
    if (hired) hired->boss = user;
    m->staff.push_back(Employee::idle(target));
    saveLocked();
    return nlohmann::json{{"resultCode", "0"}, {"userUsableFruitNumber", usable(*m)}};
}

// The member's own worth, fruit, employees and boss, and the market's offers, each user with
// the worth held now.
SandboxServer::Answer SandboxServer::employGetEmployees(const Request& r) {
    Member* m = findMember(r.field("userId"));
    if (!m) return resultCode("500");
    settleStaffLocked(*m);
    const auto market = fixtureBody("employ", "getemployee");
    nlohmann::json body = {{"resultCode", "0"},
                           {"userNickName", identityLocked(m->userId).value_or(Identity{}).nickName},
                           {"sellingPriceOfSlave", std::to_string(m->worth)},
                           {"userUsableFruitNumber", usable(*m)},
                           {"employeeList", nlohmann::json::array()}};
    for (const auto& e : m->staff) {
        auto entry = marketEntryLocked(e.userId);
        entry["employeeState"] = e.state;
        body["employeeList"].push_back(std::move(entry));
    }
    for (const char* offers : {"randomUserList", "famousUserList"}) {
        body[offers] = nlohmann::json::array();
        for (const auto& e : platform::json::array(market, offers)) {
            if (auto id = platform::json::text(e, "userId")) body[offers].push_back(marketEntryLocked(*id));
        }
    }
    nlohmann::json boss = {{"userId", "0"}, {"userNickName", ""}, {"userAvatar", ""}, {"sellingPriceOfSlave", "0"}};
    if (!m->boss.empty()) boss = marketEntryLocked(m->boss);
    boss["bossFawnState"] = m->fawnedDay == serverDay() ? "1" : "0";
    body["bossInfo"] = std::move(boss);
    return body;
}

// Firing takes an idle or guarding employee off the list.
SandboxServer::Answer SandboxServer::employFire(const Request& r) {
    const std::string target = r.field("employeeUserId");
    Member* m = findMember(r.field("userId"));
    if (!m) return resultCode("2");
    settleStaffLocked(*m);
    const Employee* e = employeeOf(*m, target);
    if (!e) return resultCode("2");
    if (e->state == kWorking) return resultCode("3");
    removeEmployee(*m, target);
    if (Member* fired = findMember(target)) fired->boss.clear();
    saveLocked();
    return nlohmann::json{{"resultCode", "0"}, {"userUsableFruitNumber", usable(*m)}};
}

// The users the member follows who could work for the member: not the boss, no employee.
SandboxServer::Answer SandboxServer::employCanHire(const Request& r) {
    Member* m = findMember(r.field("userId"));
    if (!m) return resultCode("500");
    nlohmann::json friends = nlohmann::json::array();
    for (const auto& id : followingLocked(m->userId)) {
        if (id != m->boss && !employeeOf(*m, id)) friends.push_back(marketEntryLocked(id));
    }
    return nlohmann::json{{"resultCode", "0"}, {"userListToHire", std::move(friends)}};
}

SandboxServer::Answer SandboxServer::employWork(const Request& r) {
    Member* m = findMember(r.field("userId"));
    if (!m) return resultCode("500");
    settleStaffLocked(*m);
    Employee* e = employeeOf(*m, r.field("employeeUserId"));
    if (!e) return resultCode("1");
    if (e->state != kIdle) return resultCode("2");
    e->state = kWorking;
    e->until = sandboxNow() + kWorkSeconds;
    m->worth += kWorkBossWorth;
    raiseWorthLocked(e->userId, kWorkEmployeeWorth);
    saveLocked();
    return nlohmann::json{{"resultCode", "0"},
                          {"employerSellingPriceChange", std::to_string(kWorkBossWorth)},
                          {"employeeSellingPriceChange", std::to_string(kWorkEmployeeWorth)},
                          {"userUsableFruitNumber", usable(*m)}};
}

// An employee guards the orchard in place of the one who did.
SandboxServer::Answer SandboxServer::employGuard(const Request& r) {
    Member* m = findMember(r.field("userId"));
    if (!m) return resultCode("1");
    settleStaffLocked(*m);
    Employee* e = employeeOf(*m, r.field("employeeUserId"));
    if (!e) return resultCode("1");
    if (e->state == kGuarding) return resultCode("2");
    if (e->state == kWorking) return resultCode("3");
    for (auto& other : m->staff) {
        if (other.state == kGuarding) {
            other.state = kIdle;
            other.until = 0;
        }
    }
    e->state = kGuarding;
    e->until = sandboxNow() + kGuardSeconds;
    saveLocked();
    return resultCode("0");
}

// The member fawns on the boss ("userId"), who hands out fruit: the member is the employee.
SandboxServer::Answer SandboxServer::employFawn(const Request& r) {
    Member* m = findMember(r.field("employeeUserId"));
    if (!m) return resultCode("500");
    if (m->boss.empty() || m->boss != r.field("userId")) return resultCode("1");
    const std::string today = serverDay();
    if (m->fawnedDay == today) return resultCode("2");
    m->fawnedDay = today;
    m->fruit.gain(kFawnFruit);
    m->worth += kFawnWorth;
    saveLocked();
    const std::string fruit = std::to_string(kFawnFruit);
    return nlohmann::json{{"resultCode", "0"},
                          {"userFruitNumberChange", fruit},
                          {"employeeFruitNumberChange", fruit},
                          {"employeeSellingPriceChange", std::to_string(kFawnWorth)},
                          {"userUsableFruitNumber", usable(*m)}};
}

// The member buys freedom from the boss ("userId") for the own worth, which the boss gets.
SandboxServer::Answer SandboxServer::employRedeem(const Request& r) {
    Member* m = findMember(r.field("employeeUserId"));
    const std::string boss = r.field("userId");
    if (!m || m->boss.empty() || m->boss != boss) return resultCode("500");
    Member* bossMember = findMember(boss);
    if (bossMember) {
        settleStaffLocked(*bossMember);
        if (const Employee* e = employeeOf(*bossMember, m->userId); e && e->state == kWorking) return resultCode("2");
    }
    if (!m->fruit.spend(m->worth)) return resultCode("1");
    fruitLocked(boss).gain(m->worth);
    if (bossMember) removeEmployee(*bossMember, m->userId);
    m->boss.clear();
    saveLocked();
    return nlohmann::json{
        {"resultCode", "0"}, {"sellingPriceOfSlave", std::to_string(m->worth)}, {"userUsableFruitNumber", usable(*m)}};
}

// A gift to an employee raises the employee's worth.
SandboxServer::Answer SandboxServer::employPacify(const Request& r) {
    Member* m = findMember(r.field("userId"));
    if (!m) return resultCode("500");
    const long long way = platform::text::integerValue(r.field("actionType"));
    if (way < 1 || way > static_cast<long long>(std::size(kEmployeeGiftPrices))) return resultCode("500");
    const auto refused = [m](const char* code) { return nlohmann::json{{"resultCode", code}, {"userUsableFruitNumber", usable(*m)}}; };
    Employee* e = employeeOf(*m, r.field("employeeUserId"));
    if (!e) return refused("2");
    const std::string today = serverDay();
    if (e->giftDay == today && e->gifts >= kGiftsADay) return refused("3");
    if (!m->fruit.spend(kEmployeeGiftPrices[way - 1])) return refused("1");
    e->gifts = e->giftDay == today ? e->gifts + 1 : 1;
    e->giftDay = today;
    raiseWorthLocked(e->userId, kEmployeeGiftWorth[way - 1]);
    saveLocked();
    return nlohmann::json{{"resultCode", "0"}, {"userUsableFruitNumber", usable(*m)}};
}

}  // namespace sandbox
