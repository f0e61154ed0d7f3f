/*
 * Checks the goods detail screen: its quantity stepper, the exchange, the wish and the section of
 * pictures. The fixture opens the screen on a goods element and a fruit count, both handed over as
 * the list would do, and answers the detail request with the pictures a test wants. Whether the
 * section is open is kept in a singleton and not in the screen, so it outlives a single screen and
 * tests set or read it there. Purchases of fruit are seen through the record of opened screens.
 */
#include "MallTest.h"

#include "mall/TSRBuyViewController.h"
#include "mall/TSRShopLoginViewController.h"

#include "platform/foundation/Paths.h"
#include "platform/media/ImageCodec.h"
#include "platform/services/AnalyticsClient.h"

#include <string>
#include <vector>

using nlohmann::json;
using platform::ui::IndexPath;

namespace {

class GoodsDetailTest : public MallUiTest {
protected:
    // The detail is asked for when the screen opens, so its reply is laid out first. By default it
    // succeeds with no pictures, and nullopt makes the request fail. A fruit of nullopt means that
    // the count is not known, which differs from "0".
    void openWith(std::shared_ptr<TSRGoodsElement> goods, std::optional<std::string> fruit,
                  const std::optional<json>& detailReply = json{{"resultCode", "0"}, {"imgList", json::array()}}) {
        replyOrFail("mall", "getdetail", detailReply);
        detail_ = std::make_shared<TSRBuyViewController>();
        detail_->setTargetGoodsElement(std::move(goods));
        detail_->setTargetUserUsableFruitNumber(std::move(fruit));
        open(detail_);
    }
    // ASSERT_TRUE returns from this helper and not from the test, so after a failed tap the test
    // goes on with the quantity reached so far.
    void tapStepper(bool up, int times = 1) {
        for (int i = 0; i < times; ++i) {
            ASSERT_TRUE(driver_.tap((up ? detail_->stepper()->addBtn() : detail_->stepper()->subtractBtn()).get()));
        }
    }
    // A picture file of that size in the home folder, as an address the image loader reads.
    std::string pictureFile(const std::string& name, int width, int height) {
        // Four bytes a pixel, so 800 x 400 needs 1280000. The width is cast first to make the
        // whole product a size_t and not an int.
        platform::media::Bitmap bitmap{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 60)};
        const auto path = home() / (name + ".png");
        auto png = platform::media::encodePng(bitmap);
        EXPECT_TRUE(png && platform::files::writeAtomically(path, *png));
        return "file://" + path.string();
    }

    std::shared_ptr<TSRBuyViewController> detail_;
};

TEST_F(GoodsDetailTest, TheExchangeOpensTheRegistrationOnlyWhenTheFruitCoversIt) {
    // Two pieces at 150 cost 300, exactly the fruit at hand, so an equal count must be enough.
    openWith(element("9", "150"), std::string("300"));
    EXPECT_EQ(detail_->title(), "商品详情");
    EXPECT_EQ(lastRequest("mall", "getdetail")->field("goodsId"), "9");
    tapStepper(true);
    EXPECT_EQ(detail_->qualityLabel()->text(), "2");
    ASSERT_TRUE(driver_.tap("特萨罗兑换"));
    auto* registration = dynamic_cast<TSRShopLoginViewController*>(nav_->topViewController());
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->goodsDetailElement(), detail_->targetGoodsElement());
    EXPECT_EQ(registration->goodsQuality(), "2");
    // Coming back the picture section is closed again and the quantity stays.
    TSRBuyViewController::shareBuySingeton()->setOpened(true);
    nav_->popViewController(false);
    driver_.settle();
    EXPECT_FALSE(TSRBuyViewController::shareBuySingeton()->opened());
    EXPECT_EQ(detail_->qualityLabel()->text(), "2");

    // One fruit short, or no fruit known: the dialog to buy fruit instead.
    nav_->popViewController(false);
    // Both must fail against the price of 300: 299 is one short, and an unknown count may not pass
    // as enough.
    for (const std::optional<std::string>& fruit : {std::optional<std::string>("299"), std::optional<std::string>()}) {
        openWith(element("9", "150"), fruit);
        tapStepper(true);
        ASSERT_TRUE(driver_.tap("特萨罗兑换"));
        EXPECT_EQ(nav_->topViewController(), detail_.get());
        ASSERT_TRUE(detail_->alert());
        EXPECT_EQ(detail_->alert()->alertTitleLabel()->text(), "特萨罗不足,请充值特萨罗");
        // The dialog comes and goes over time. The clock is moved on before the tap, and again
        // before checking that it has left the window.
        driver_.advance(1);
        ASSERT_TRUE(driver_.tap(detail_->alert()->leftBtn().get()));   // "取消"
        driver_.advance(2);
        EXPECT_EQ(detail_->alert()->window(), nullptr);
        nav_->popViewController(false);
    }
}

TEST_F(GoodsDetailTest, TheDialogCountsFruitAndBuysThemThroughTheSharedPurchase) {
    openWith(element("9", "150"), std::string("0"));
    ASSERT_TRUE(driver_.tap("特萨罗兑换"));
    driver_.advance(1);
    auto dialog = detail_->alert();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(driver_.tap(dialog->stepper()->subtractBtn().get()));   // nothing below 0
    ASSERT_TRUE(driver_.tap(dialog->stepper()->addBtn().get()));
    EXPECT_EQ(dialog->qualityTF()->text(), "1");
    // One fruit costs 0.1. The 24 further taps make 25, and 25 x 0.1 shows as 2.5 without trailing
    // digits from floating point.
    EXPECT_EQ(dialog->moneyLabel()->text(), "0.1");
    for (int i = 0; i < 24; ++i) ASSERT_TRUE(driver_.tap(dialog->stepper()->addBtn().get()));
    EXPECT_EQ(dialog->moneyLabel()->text(), "2.5");
    ASSERT_TRUE(driver_.tap(dialog->rightBtn().get()));
    driver_.advance(1);
    // The record holds the money first and then the number of fruit.
    EXPECT_EQ(opened_, std::vector<std::string>{"fruit:2.5/25"});

    // A new dialog counts from 0 again and does not keep the 25. Confirming it at once is refused,
    // and the record still holds the first purchase alone.
    ASSERT_TRUE(driver_.tap("特萨罗兑换"));
    driver_.advance(1);
    ASSERT_TRUE(driver_.tap(detail_->alert()->rightBtn().get()));
    driver_.advance(1);
    EXPECT_EQ(alertText(), "提示/数值不可小于1");
    EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(GoodsDetailTest, AWishIsOneOfAKindAndItsAnswerIsShown) {
    openWith(element("9"), std::string("0"));
    tapStepper(false);
    EXPECT_EQ(detail_->qualityLabel()->text(), "1");   // never below one
    tapStepper(true);
    // The quantity is 2 here, and that is refused on the screen itself, before any request. It is
    // then set back to 1 so that the wishes below can go out.
    ASSERT_TRUE(driver_.tap("加入愿望清单"));
    EXPECT_EQ(lastBar(), "提示/抱歉 一次只能添加一件商品");
    EXPECT_TRUE(requests("mall", "wish").empty());
    tapStepper(false);
    // The wish list the wish is read against before it goes out.
    server_.setReply("/api/mall.php", "getwish", envelopeReply({{"resultCode", "0"}, {"wishesList", json::array()}}));
    struct Case {
        platform::testing::FixtureReply reply;
        const char* bar;
    };
    const Case cases[] = {{envelopeReply({{"resultCode", "0"}}), "恭喜/添加梦想成功"},
                          {envelopeReply({{"resultCode", "1"}}), "提示/商品库存不足"},
                          {envelopeReply({{"resultCode", "2"}}), "提示/许愿数不能超过五个"},
                          // Answered whole without a body: the server cannot have listed it.
                          {platform::testing::FixtureReply::json(R"({"standardCode":"0"})"), "提示/添加梦想失败"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bar);
        server_.replyOnce("/api/mall.php", "wish", c.reply);
        ASSERT_TRUE(driver_.tap("加入愿望清单"));
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(lastBar(), c.bar);
    }
    EXPECT_EQ(lastRequest("mall", "wish")->field("userId"), "100");
    EXPECT_EQ(lastRequest("mall", "wish")->field("goodsId"), "9");
}

TEST_F(GoodsDetailTest, ThePictureSectionOpensWithItsHeaderAndRowsTakeThePicturesShape) {
    const std::string wide = pictureFile("wide", 800, 400);
    const std::string tall = pictureFile("tall", 400, 800);
    openWith(element("9"), std::string("0"), json{{"resultCode", "0"}, {"imgList", {wide, tall}}});
    auto* table = detail_->goodsDetailsTableView().get();
    // Section 1 holds the pictures. Both are known by now, but it reports no rows until it is
    // opened.
    EXPECT_EQ(table->numberOfRowsInSection(1), 0);
    auto* header = detail_->headView().get();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->bgButton()->currentTitle(), "点我查看图文详情");
    ASSERT_TRUE(driver_.tap(header->bgButton().get()));
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{"加载中"});
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
    // The header is fetched again through headView(), since the raw pointer from above does not
    // own it and need not be the current one once the section has changed.
    EXPECT_EQ(detail_->headView()->bgButton()->currentTitle(), "点我收起详情");
    // A height stays "0" until its picture has been loaded and measured, which happens outside the
    // test's clock, hence the wait. The loading notice goes a little later, after the 0.8 seconds.
    ASSERT_TRUE(waitFor([&] { return detail_->heightDic().at("cell1") != "0"; }));
    driver_.advance(0.8);
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{});
    // At a width of 320 the wide picture gets 320 x 400 / 800 = 160 and the tall one 320 x 800 /
    // 400 = 640.
    EXPECT_EQ(detail_->heightDic().at("cell0"), "160");
    EXPECT_EQ(detail_->heightDic().at("cell1"), "640");
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(0, 1)).height(), 160);
    ASSERT_TRUE(driver_.tap(detail_->headView()->bgButton().get()));
    EXPECT_EQ(table->numberOfRowsInSection(1), 0);
    EXPECT_EQ(detail_->headView()->bgButton()->currentTitle(), "点我查看图文详情");
}

TEST_F(GoodsDetailTest, PictureRowsAreAsHighAsThePictureAtTheScreensWidth) {
    EXPECT_EQ(TSRBuyViewController::pictureRowHeight(320, 800, 400), 160);
    EXPECT_EQ(TSRBuyViewController::pictureRowHeight(320, 400, 800), 640);
    EXPECT_EQ(TSRBuyViewController::pictureRowHeight(320, 500, 500), 320);
    // 320 x 100 / 300 is 106.67 and the fraction is cut off, not rounded. A width of 0 gives the
    // height 0 and must not be divided by.
    EXPECT_EQ(TSRBuyViewController::pictureRowHeight(320, 300, 100), 106);
    EXPECT_EQ(TSRBuyViewController::pictureRowHeight(320, 0, 100), 0);
}

TEST_F(GoodsDetailTest, AFailedDetailIsToldAndTheSectionStaysEmpty) {
    openWith(element("9"), std::string("0"), std::nullopt);
    EXPECT_EQ(lastBar(), "提示/网络异常!");
    // The section is opened by hand and reloaded, to show that it is empty for want of pictures
    // and not because it is closed.
    TSRBuyViewController::shareBuySingeton()->setOpened(true);
    detail_->goodsDetailsTableView()->reloadData();
    EXPECT_EQ(detail_->goodsDetailsTableView()->numberOfRowsInSection(1), 0);
}

}  // namespace
