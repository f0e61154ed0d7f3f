#include "orchard/service/TSRGoodsElement.h"

#include "platform/foundation/Json.h"

std::shared_ptr<TSRGoodsElement> TSRGoodsElement::initWithGoodsElementDic(const nlohmann::json& dictionary) {
    auto goods = std::make_shared<TSRGoodsElement>();
    goods->goodsId = platform::json::text(dictionary, "goodsId");
    goods->goodsTitle = platform::json::text(dictionary, "goodsTitle");
    goods->goodsThumbnail1 = platform::json::text(dictionary, "goodsThumbnail1");
    goods->goodsThumbnail2 = "";
    goods->goodsThumbnail3 = "";
    goods->goodsMarketPrice = platform::json::text(dictionary, "goodsMarketPrice");
    goods->goodsTessaroPrice = platform::json::text(dictionary, "goodsTessaroPrice");
    goods->goodsSpecification = "";
    return goods;
}
