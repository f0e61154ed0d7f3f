#include "orchard/service/TSREmployeeElement.h"

#include "orchard/service/SquareJson.h"

std::shared_ptr<TSREmployeeElement> TSREmployeeElement::employeeFromDictionary(const nlohmann::json& entry) {
    auto e = std::make_shared<TSREmployeeElement>();
    e->userId = SquareJson::text(entry, "userId");
    e->userNickName = SquareJson::text(entry, "userNickName");
    e->userAvatar = SquareJson::text(entry, "userAvatar");
    e->employeeState = SquareJson::text(entry, "employeeState");
    e->sellingPriceOfSlave = SquareJson::text(entry, "sellingPriceOfSlave");
    return e;
}

std::shared_ptr<TSREmployeeElement> TSREmployeeElement::candidateFromDictionary(const nlohmann::json& entry) {
    auto e = std::make_shared<TSREmployeeElement>();
    e->userId = SquareJson::text(entry, "userId");
    e->userNickName = SquareJson::text(entry, "userNickName");
    e->userAvatar = SquareJson::text(entry, "userAvatar");
    e->sellingPriceOfSlave = SquareJson::text(entry, "sellingPriceOfSlave");
    e->employeeState = std::string("0");
    return e;
}
