/*
 * Builds the JSON that mall tests serve as replies or turn into goods elements. goods() makes one
 * entry, page() wraps entries into a list reply, and element() hands the same kind of entry to
 * TSRGoodsElement, so a test can hold an object that matches what the server lists. Prices, the
 * fruit count and the result code are all strings.
 */
#pragma once

#include "../namecard/NameCardTest.h"
#include "../reimbursement/PayTest.h"

#include "orchard/service/TSRGoodsElement.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// A screen test of the mall: PayUiTest's stack and server, with goods and profile replies.
class MallUiTest : public PayUiTest {
protected:
    static nlohmann::json goods(const std::string& id, const std::string& price = "150") {
        return {{"goodsId", id},
                {"goodsTitle", "商品" + id},
                {"goodsThumbnail1", "nopic"},
                {"goodsMarketPrice", "15.00"},
                {"goodsTessaroPrice", price}};
    }
    static nlohmann::json page(std::vector<nlohmann::json> ads, std::vector<nlohmann::json> list,
                               const char* fruit = "500") {
        return {{"resultCode", "0"}, {"adList", std::move(ads)}, {"goodsList", std::move(list)},
                {"userUsableFruitNumber", fruit}};
    }
    // A whole profile reply body, as the profile store keeps it.
    static nlohmann::json profile(const std::string& id, const nlohmann::json& extra = nlohmann::json::object()) {
        return Bodies::profile(id, extra);
    }
    static std::shared_ptr<TSRGoodsElement> element(const std::string& id, const std::string& price = "150") {
        return TSRGoodsElement::initWithGoodsElementDic(goods(id, price));
    }

private:
    // The using-declaration makes the inherited static public here, so profile() above can call it
    // through Bodies.
    struct Bodies : NameCardUiTest {
        using NameCardUiTest::profile;
    };
};
