/*
 * Builds employee market records from reply entries, in two forms that differ only in where
 * `employeeState` comes from: the entry itself, or a fixed "0". Both leave `userNote` and
 * `bossFawnState` unset.
 */
#include "orchard/service/TSREmployeeElement.h"

#include "platform/foundation/Json.h"

std::shared_ptr<TSREmployeeElement> TSREmployeeElement::employeeFromDictionary(const nlohmann::json& entry) {
    auto e = std::make_shared<TSREmployeeElement>();
    e->userId = platform::json::text(entry, "userId");
    e->userNickName = platform::json::text(entry, "userNickName");
    e->userAvatar = platform::json::text(entry, "userAvatar");
    e->employeeState = platform::json::text(entry, "employeeState");
    e->sellingPriceOfSlave = platform::json::text(entry, "sellingPriceOfSlave");
    return e;
}

std::shared_ptr<TSREmployeeElement> TSREmployeeElement::candidateFromDictionary(const nlohmann::json& entry) {
    auto e = std::make_shared<TSREmployeeElement>();
    e->userId = platform::json::text(entry, "userId");
    e->userNickName = platform::json::text(entry, "userNickName");
    e->userAvatar = platform::json::text(entry, "userAvatar");
    e->sellingPriceOfSlave = platform::json::text(entry, "sellingPriceOfSlave");
    // Set without looking at the entry, so a state sent with a candidate is ignored.
    e->employeeState = std::string("0");
    return e;
}
