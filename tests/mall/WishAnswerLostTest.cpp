#include "MallTest.h"

#include "../core/OrderAnswerLostChecks.h"

#include "mall/TSRBuyViewController.h"

#include <memory>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

class WishAnswerLostTest : public OrderAnswerLostChecks<MallUiTest> {
protected:
    static json wish(const std::string& id, const std::string& goodsId) {
        return {{"wishType", "1"},     {"wishId", id},           {"goodsId", goodsId},        {"userId", "100"},
                {"wishContent", "商品"}, {"tessaroNumber", "150"}, {"wishMarketPrice", "15.00"}, {"wishThumbnail", ""}};
    }
    static json list(std::vector<json> wishes) {
        return {{"resultCode", "0"}, {"userUsableFruitNumber", "0"}, {"visibleFlag", "1"}, {"wishesList", wishes}};
    }
};

// Goods added to the wish list whose answer was lost are looked for in the wish list: a wish of
// those goods it did not hold before the add went out. The goods were wished once already, so
// only a new wish tells.
TEST_F(WishAnswerLostTest, ALostWishIsCheckedInTheWishListAndToldOnce) {
    expectLostAnswersSettled({"goods added to the wish list",
                              [this] {
                                  replyOrFail("mall", "getdetail", json{{"resultCode", "0"}, {"imgList", json::array()}});
                                  auto detail = std::make_shared<TSRBuyViewController>();
                                  detail->setTargetGoodsElement(element("9"));
                                  detail->setTargetUserUsableFruitNumber(std::string("0"));
                                  open(detail);
                              },
                              [this] { ASSERT_TRUE(driver_.tap("加入愿望清单")); },
                              [this] { nav_->popViewController(false); }, "mall", "wish", "mall", "getwish",
                              list({wish("30", "9"), wish("20", "1007")}),
                              list({wish("31", "9"), wish("30", "9"), wish("20", "1007")}), "恭喜/添加梦想成功",
                              "提示/添加梦想失败", "wishes.add:9", nullptr, nullptr, true});
}

}  // namespace
