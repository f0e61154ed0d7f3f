/*
 * Keeps the employee market record in step with server replies. takeLoadReply() lets only the
 * newest load through to fillFromMarketReply(), which overwrites the figures and refills the lists
 * and the boss record inside their existing objects, so holders of those pointers see the change.
 */
#include "orchard/service/TSREmployeeMarketInfo.h"

#include "platform/foundation/Json.h"

namespace {

using EntryMaker = std::shared_ptr<TSREmployeeElement> (*)(const nlohmann::json&);

enum class EmptyList { Replaces, Keeps };

void refill(TSREmployeeList& held, const nlohmann::json& body, const char* key, EntryMaker make, EmptyList empty) {
    const nlohmann::json* entries = platform::json::find(body, key);
    if (!entries || !entries->is_array()) return;   // no list: the held one stays
    if (entries->empty() && empty == EmptyList::Keeps) return;
    held.clear();
    for (const auto& entry : *entries) held.push_back(make(entry));
}

}  // namespace

void TSREmployeeMarketInfo::fillFromMarketReply(const nlohmann::json& body) {
    // Unlike the lists, these three are assigned from each reply without a test that the key is
    // there.
    userNickName = platform::json::text(body, "userNickName");
    sellingPriceOfSlave = platform::json::text(body, "sellingPriceOfSlave");
    userUsableFruitNumber = platform::json::text(body, "userUsableFruitNumber");

    refill(*employeeList, body, "employeeList", &TSREmployeeElement::employeeFromDictionary, EmptyList::Replaces);
    // Set field by field, so the boss record's `userNote` and `employeeState` keep what they held.
    if (const nlohmann::json* boss = platform::json::find(body, "bossInfo"); boss && boss->is_object()) {
        bossInfo->userId = platform::json::text(*boss, "userId");
        bossInfo->userNickName = platform::json::text(*boss, "userNickName");
        bossInfo->userAvatar = platform::json::text(*boss, "userAvatar");
        bossInfo->bossFawnState = platform::json::text(*boss, "bossFawnState");
        bossInfo->sellingPriceOfSlave = platform::json::text(*boss, "sellingPriceOfSlave");
    }
    refill(*randomUserList, body, "randomUserList", &TSREmployeeElement::candidateFromDictionary, EmptyList::Keeps);
    refill(*famousUserList, body, "famousUserList", &TSREmployeeElement::candidateFromDictionary, EmptyList::Keeps);
}

void TSREmployeeMarketInfo::takeLoadReply(int load, const nlohmann::json& body) {
    // With three loads asked, the reply of load 2 is dropped and `loadHeld` stays as it was, so
    // loadOut() stays true until load 3 is taken.
    if (load != loadsAsked) return;
    fillFromMarketReply(body);
    loadHeld = load;
}

// The two load counters are left alone: if they began again at 0, a late reply of an earlier load
// 1 could pass for the first new one.
void TSREmployeeMarketInfo::reset() {
    userNickName.reset();
    sellingPriceOfSlave.reset();
    userUsableFruitNumber.reset();
    markUpOnHire.reset();
    employeeList->clear();
    randomUserList->clear();
    famousUserList->clear();
    *bossInfo = TSREmployeeElement{};
}
