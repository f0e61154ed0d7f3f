#include "orchard/service/TSRGardenMatureElement.h"

#include "orchard/service/SquareJson.h"

std::shared_ptr<TSRGardenMatureElement> TSRGardenMatureElement::elementFromDictionary(const nlohmann::json& entry) {
    auto e = std::make_shared<TSRGardenMatureElement>();
    e->userId = SquareJson::text(entry, "userId");
    e->userAvatar = SquareJson::text(entry, "userAvatar");
    e->userNickName = SquareJson::text(entry, "userNickName");
    e->userVIPState = SquareJson::text(entry, "vipState");
    e->userRipeFruitTime = SquareJson::text(entry, "userRipeFruitTime");
    return e;
}
