#include "orchard/service/TSRShopsElement.h"

#include "platform/foundation/Json.h"

std::shared_ptr<TSRShopsElement> TSRShopsElement::elementFromDictionary(const nlohmann::json& entry) {
    auto shop = std::make_shared<TSRShopsElement>();
    shop->shopId = platform::json::text(entry, "owner");
    shop->name = platform::json::text(entry, "name");
    shop->shopType = platform::json::text(entry, "cate");
    shop->shopArea = platform::json::text(entry, "area");
    shop->shopCreateTime = platform::json::text(entry, "dateline");
    shop->shopAddress = platform::json::text(entry, "address");
    shop->shopTelephone = platform::json::text(entry, "telephone");
    shop->shopIntroduction = platform::json::text(entry, "intro");
    for (const char* key : {"logo", "banner"}) {
        if (auto url = platform::json::text(entry, key)) shop->picUrlArray.push_back(*url);
    }
    return shop;
}
