/*
 * Copies one entry of the ripeness list into a new record, each value kept as text;
 * `userRipeFruitTime` is neither parsed nor compared here.
 */
#include "orchard/service/TSRGardenMatureElement.h"

#include "platform/foundation/Json.h"

std::shared_ptr<TSRGardenMatureElement> TSRGardenMatureElement::elementFromDictionary(const nlohmann::json& entry) {
    auto e = std::make_shared<TSRGardenMatureElement>();
    e->userId = platform::json::text(entry, "userId");
    e->userAvatar = platform::json::text(entry, "userAvatar");
    e->userNickName = platform::json::text(entry, "userNickName");
    e->userVIPState = platform::json::text(entry, "vipState");
    e->userRipeFruitTime = platform::json::text(entry, "userRipeFruitTime");
    return e;
}
