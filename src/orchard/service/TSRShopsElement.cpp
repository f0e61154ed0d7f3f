#include "orchard/service/TSRShopsElement.h"

#include "orchard/service/SquareJson.h"

std::shared_ptr<TSRShopsElement> TSRShopsElement::elementFromDictionary(const nlohmann::json& entry) {
    auto shop = std::make_shared<TSRShopsElement>();
    shop->shopId = SquareJson::text(entry, "owner");
    shop->name = SquareJson::text(entry, "name");
    shop->shopType = SquareJson::text(entry, "cate");
    shop->shopArea = SquareJson::text(entry, "area");
    shop->shopCreateTime = SquareJson::text(entry, "dateline");
    shop->shopAddress = SquareJson::text(entry, "address");
    shop->shopTelephone = SquareJson::text(entry, "telephone");
    shop->shopIntroduction = SquareJson::text(entry, "intro");
    for (const char* key : {"logo", "banner"}) {
        if (auto url = SquareJson::text(entry, key)) shop->picUrlArray.push_back(*url);
    }
    return shop;
}
