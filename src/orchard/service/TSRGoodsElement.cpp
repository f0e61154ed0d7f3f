#include "orchard/service/TSRGoodsElement.h"

#include "orchard/service/SquareJson.h"

std::shared_ptr<TSRGoodsElement> TSRGoodsElement::initWithGoodsElementDic(const nlohmann::json& dictionary) {
    auto goods = std::make_shared<TSRGoodsElement>();
    goods->goodsId = SquareJson::text(dictionary, "goodsId");
    goods->goodsTitle = SquareJson::text(dictionary, "goodsTitle");
    goods->goodsThumbnail1 = SquareJson::text(dictionary, "goodsThumbnail1");
    goods->goodsThumbnail2 = "";
    goods->goodsThumbnail3 = "";
    goods->goodsMarketPrice = SquareJson::text(dictionary, "goodsMarketPrice");
    goods->goodsTessaroPrice = SquareJson::text(dictionary, "goodsTessaroPrice");
    goods->goodsSpecification = "";
    return goods;
}
