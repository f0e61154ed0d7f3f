#include "orchard/service/TSREmployeeMarketInfo.h"

#include "orchard/service/SquareJson.h"

namespace {

using EntryMaker = std::shared_ptr<TSREmployeeElement> (*)(const nlohmann::json&);

void refill(TSREmployeeList& held, const nlohmann::json& body, const char* key, EntryMaker make) {
    const nlohmann::json* entries = SquareJson::list(body, key);
    if (!entries) return;
    held.clear();
    for (const auto& entry : *entries) held.push_back(make(entry));
}

}  // namespace

void TSREmployeeMarketInfo::fillFromMarketReply(const nlohmann::json& body) {
    userNickName = SquareJson::text(body, "userNickName");
    sellingPriceOfSlave = SquareJson::text(body, "sellingPriceOfSlave");
    userUsableFruitNumber = SquareJson::text(body, "userUsableFruitNumber");

    refill(*employeeList, body, "employeeList", &TSREmployeeElement::employeeFromDictionary);
    if (const nlohmann::json* boss = SquareJson::object(body, "bossInfo")) {
        bossInfo->userId = SquareJson::text(*boss, "userId");
        bossInfo->userNickName = SquareJson::text(*boss, "userNickName");
        bossInfo->userAvatar = SquareJson::text(*boss, "userAvatar");
        bossInfo->bossFawnState = SquareJson::text(*boss, "bossFawnState");
        bossInfo->sellingPriceOfSlave = SquareJson::text(*boss, "sellingPriceOfSlave");
    }
    refill(*randomUserList, body, "randomUserList", &TSREmployeeElement::candidateFromDictionary);
    refill(*famousUserList, body, "famousUserList", &TSREmployeeElement::candidateFromDictionary);
}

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
