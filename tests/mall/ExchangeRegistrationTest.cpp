/*
 * Checks the registration screen for an exchange, first through its static rules alone, then as a
 * whole against a fixture server that plays the text gateway, the mall and the fruit count. The
 * screen compares the typed code with the one it sent, so a test taps for a code, settles the
 * network and reads the code back out of the text the gateway received. Replies have to be laid
 * out before the tap that uses them. The recorded requests, the message bars and the navigation
 * stack then show what an exchange did.
 */
#include "MallTest.h"

#include "core/TSRUserProfileDao.h"
#include "mall/MarketTableViewController.h"
#include "mall/TSRShopLoginViewController.h"
#include "core/UnsettledOrder.h"

#include "platform/foundation/Settings.h"
#include "platform/testing/FixtureServer.h"

#include <limits>
#include <string>
#include <vector>

using nlohmann::json;
using Screen = TSRShopLoginViewController;

namespace {

// One bad value holds six fullwidth digits. They look right on screen but take three bytes each in
// UTF-8 and lie outside '0' to '9', so both the length and the digit test must work on ASCII. The
// leading space shows that input is not trimmed first.
TEST(TSRShopLoginViewController, ZipCodesAreSixAsciiDigits) {
    for (const char* good : {"123456", "000000"}) EXPECT_TRUE(Screen::isValidZipcode(good)) << good;
    for (const char* bad : {"", "12345", "1234567", "12a456", "１２３４５６", " 12345"}) {
        EXPECT_FALSE(Screen::isValidZipcode(bad)) << bad;
    }
}

TEST(TSRShopLoginViewController, TheExchangeIsRefusedForTheFirstThingWrong) {
    // In sent, nullopt means that no code has gone out yet. In refusal, nullopt lets the exchange
    // go on, while an empty string still stops it but has no words to show, so the two must not be
    // treated alike.
    struct Case {
        const char* code;
        std::optional<std::string> sent;
        const char* zip;
        const char* receiver;
        std::optional<std::string> refusal;
    };
    const Case cases[] = {
        {"", std::nullopt, "", "", "请输入正确的验证码"},          // no code asked for yet
        {"1234", std::string("4321"), "", "", "请输入正确的验证码"},   // the code first, then the zip
        {"1234", std::string("1234"), "", "", "邮编不能为空"},
        {"1234", std::string("1234"), "12345", "", ""},   // stopped without a word
        {"1234", std::string("1234"), "123456", "", "收货人不能为空"},
        {"1234", std::string("1234"), "123456", "王", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.zip + "/" + c.receiver);
        EXPECT_EQ(Screen::exchangeRefusal(c.code, c.sent, c.zip, c.receiver), c.refusal);
    }
    // The total is quantity times price: 2 x 150 = 300. A price that is no number makes the total
    // 0, and 100000 x 100000 = 10000000000 does not fit 32 bits, so it is held at the largest
    // int32 value instead of wrapping round.
    EXPECT_EQ(Screen::totalOf("2", "150"), 300);
    EXPECT_EQ(Screen::totalOf("2", "abc"), 0);
    EXPECT_EQ(Screen::totalOf("100000", "100000"), std::numeric_limits<std::int32_t>::max());
}

class ExchangeRegistrationTest : public MallUiTest {
protected:
    // Runs before a screen exists, so the gateway address, the telephone and the member's number
    // are in place when one opens. The stored number is the one the screen shows and the gateway
    // texts. The profile is checked with EXPECT because gtest's ASSERT macros return from the
    // function, which a constructor does not allow.
    ExchangeRegistrationTest() {
        platform::settings::set("sms.baseUrl", server_.url("/sms/"));
        platform::settings::set("mall.serviceTelephone", "400-800-1234");
        server_.setReply("/sms/webservice/sms.php",
                         platform::testing::FixtureReply::text("<root><code>2</code><msg>ok</msg></root>", "text/xml"));
        EXPECT_TRUE(TSRUserProfileDao::addUserBaseInfoWithDictionary(profile("100", {{"mobileNumber", "13800138000"}})));
    }
    // Goods and quantity are set before open(), since the total is expected to be ready as soon as
    // the screen shows. With the defaults that is 2 x 150 = 300.
    void openRegistration(const std::string& quantity = "2") {
        screen_ = std::make_shared<TSRShopLoginViewController>();
        screen_->setGoodsDetailElement(element("9", "150"));
        screen_->setGoodsQuality(quantity);
        open(screen_);
    }
    // The texts the gateway was asked to send to the number, oldest first.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& r : server_.requestsTo("/sms/webservice/sms.php")) {
            if (r.field("mobile") == "13800138000") out.push_back(r.field("content"));
        }
        return out;
    }
    // Takes what stands between the brackets in the newest text, or an empty string if there is no
    // text or a bracket is missing. Positions are in bytes and a bracket takes three in UTF-8: in
    // "【1234】" open is 0 and close is 7, so the code starts at 3 and is 7 - 0 - 3 = 4 bytes long.
    std::string lastCode() const {
        const auto all = texts();
        if (all.empty()) return {};
        const std::string& text = all.back();
        const auto open = text.find("【");
        const auto close = text.find("】");
        if (open == std::string::npos || close == std::string::npos) return {};
        return text.substr(open + std::string("【").size(), close - open - std::string("【").size());
    }
    // An exchange reads the usable fruit before it goes out.
    void usableFruit(const std::string& count) {
        // Lays out one answer to a reading of the fruit. Where an exchange reads the count twice,
        // two calls before the tap answer the readings in that order.
        reply("fruit", "fruitplate", {{"resultCode", "0"}, {"userUsableFruitNumber", count}});
    }
    void fill(const std::string& code, const std::string& zip, const std::string& receiver) {
        screen_->validTF()->setText(code);
        screen_->postCodeTF()->setText(zip);
        screen_->nameTF()->setText(receiver);
    }

    std::shared_ptr<TSRShopLoginViewController> screen_;
};

TEST_F(ExchangeRegistrationTest, TheCodeButtonCountsDownFor59SecondsAndOnlyTheNewestCodePasses) {
    openRegistration();
    EXPECT_EQ(screen_->title(), "兑换登记");
    EXPECT_EQ(screen_->mobileNum()->text(), "13800138000");
    EXPECT_EQ(screen_->total(), 300);
    ASSERT_TRUE(driver_.tap(screen_->getValiteBtn().get()));
    // The count starts at 59 with the tap itself: one second later it shows 58, after 57 more it
    // shows 01 with the leading zero, and the 59th second gives the button back. The button takes
    // no taps in between.
    EXPECT_EQ(screen_->getValiteBtn()->currentTitle(), "(59)秒后重发");
    EXPECT_FALSE(screen_->getValiteBtn()->isUserInteractionEnabled());
    driver_.advance(1);
    EXPECT_EQ(screen_->getValiteBtn()->currentTitle(), "(58)秒后重发");
    driver_.advance(57);
    EXPECT_EQ(screen_->getValiteBtn()->currentTitle(), "(01)秒后重发");
    driver_.advance(1);
    EXPECT_EQ(screen_->getValiteBtn()->currentTitle(), "重发验证码");
    EXPECT_TRUE(screen_->getValiteBtn()->isUserInteractionEnabled());
    ASSERT_TRUE(settleNetwork());
    const std::string first = lastCode();
    ASSERT_EQ(first.size(), 4u);
    // A code is made of the digits 1 to 9, so a zero in it fails here.
    EXPECT_EQ(first.find_first_not_of("123456789"), std::string::npos);

    ASSERT_TRUE(driver_.tap(screen_->getValiteBtn().get()));
    ASSERT_TRUE(settleNetwork());
    const std::string second = lastCode();
    // Two codes drawn at random can turn out equal, and then the older one would rightly pass. The
    // check is left out in that case so that the test does not fail by chance.
    if (second != first) {
        fill(first, "123456", "王");
        ASSERT_TRUE(driver_.tap(screen_->exchangeButton().get()));
        EXPECT_EQ(lastBar(), "提示/请输入正确的验证码");
        EXPECT_TRUE(requests("mall", "buy").empty());
    }
}

TEST_F(ExchangeRegistrationTest, OneExchangeGoesAtATimeAndSuccessTextsAndReturnsToTheFirstMallList) {
    // The stack: the mall list, the wish list, another mall list, then the registration.
    for (int i = 0; i < 2; ++i) {
        reply("mall", "getindex", page({}, {}));
        reply("member", "getinfo", profile("100", {{"mobileNumber", "13800138000"}}));
        open(std::make_shared<MarketTableViewController>());
        if (i == 0) open(std::make_shared<platform::ui::ViewController>());
    }
    // Index 0 is the screen the test's stack starts with, so the first mall list is at 1, the
    // plain screen at 2 and the second list at 3. The stack owns the list; the raw pointer serves
    // for comparison at the end.
    auto* firstList = nav_->viewControllers()[1].get();
    openRegistration();
    ASSERT_TRUE(driver_.tap(screen_->getValiteBtn().get()));
    ASSERT_TRUE(settleNetwork());
    fill(lastCode(), "310000", "王小明");
    screen_->addressTF()->setText("杭州市西湖区");

    usableFruit("1000");
    reply("mall", "buy", {{"resultCode", "7"}});
    // Called directly and not tapped, because the button is disabled after the first press. The
    // second call thus tests the guard inside the method itself.
    screen_->changeClicked();
    EXPECT_FALSE(screen_->exchangeButton()->isEnabled());
    screen_->changeClicked();   // a second press while the first is out
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(requests("mall", "buy").size(), 1u);
    // A refusal says so, and the form stays as it was.
    EXPECT_EQ(bars(), std::vector<std::string>{"提示/兑换失败"});
    EXPECT_TRUE(screen_->exchangeButton()->isEnabled());
    EXPECT_EQ(screen_->nameTF()->text(), "王小明");
    // Only the reading taken before the exchange went out.
    EXPECT_EQ(requests("fruit", "fruitplate").size(), 1u);
    // Refused for want of fruit: said, and the member's fruit is asked for anew.
    usableFruit("1000");
    reply("mall", "buy", {{"resultCode", "2"}});
    usableFruit("120");
    ASSERT_TRUE(driver_.tap(screen_->exchangeButton().get()));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(lastBar(), "提示/特萨罗不足,兑换失败");
    // One reading belongs to the first exchange and two to this one: 1000 before it went out, then
    // 120 after the refusal. The last of them is checked for the member's id.
    ASSERT_EQ(requests("fruit", "fruitplate").size(), 3u);
    EXPECT_EQ(requests("fruit", "fruitplate")[2].field("userId"), "100");
    EXPECT_EQ(nav_->topViewController(), screen_.get());

    // Answered without a body: the server cannot have carried it out.
    usableFruit("1000");
    server_.replyOnce("/api/mall.php", "buy",
                      platform::testing::FixtureReply::json(R"({"standardCode":"2","standardMsg":"维护中"})"));
    ASSERT_TRUE(driver_.tap(screen_->exchangeButton().get()));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(lastBar(), "提示/由于某些原因,兑换失败");

    // An answer that never comes whole: the usable fruit, spent by the exchange's price, says it
    // was carried out, and the exchange succeeds as if answered.
    usableFruit("1000");
    replyOrFail("mall", "buy", std::nullopt);
    // The exchange costs 2 x 150 = 300, and 1000 - 300 = 700. A second reading of 700 therefore
    // matches the price exactly and counts as proof that the exchange was carried out.
    usableFruit("700");
    ASSERT_TRUE(driver_.tap(screen_->exchangeButton().get()));
    ASSERT_TRUE(settleNetwork());
    // Handling the broken answer starts further requests, so queued work is run and the network
    // settled a second time before anything is counted.
    runUntilIdle();
    ASSERT_TRUE(settleNetwork());
    // The check found it before its words had their turn behind the last failure's: they went
    // unseen, and the exchange's own words come last (below).
    EXPECT_EQ(requests("mall", "buy").size(), 4u);
    const auto sent = lastRequest("mall", "buy");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("userId"), "100");
    EXPECT_EQ(sent->field("userNickName"), "王小明");
    EXPECT_EQ(sent->field("foodsReceiverName"), "王小明");
    EXPECT_EQ(sent->field("goodsId"), "9");
    EXPECT_EQ(sent->field("paymentMode"), "1");
    EXPECT_EQ(sent->field("goodsNumber"), "2");
    EXPECT_EQ(sent->field("totalPrice"), "300");
    EXPECT_EQ(sent->field("shippingAddress"), "杭州市西湖区");
    EXPECT_EQ(sent->field("zip"), "310000");
    // The note was left blank, so the field is missing altogether and not sent empty. The next
    // test fills the note and finds it under this name.
    EXPECT_FALSE(sent->hasField("message"));
    EXPECT_EQ(bars().back(), "提示/兑换成功");
    EXPECT_EQ(texts().back(), "恭喜您兑换成功，请联系特萨公司客服，提醒发货，电话400-800-1234。");
    driver_.advance(1);
    EXPECT_EQ(nav_->topViewController(), firstList);
}

TEST_F(ExchangeRegistrationTest, WithoutAMallListTheScreenStaysAfterSuccess) {
    // Nothing below this screen is a mall list, so there is no place to return to. The quantity of
    // 1 also makes the total 1 x 150 = 150.
    openRegistration("1");
    ASSERT_TRUE(driver_.tap(screen_->getValiteBtn().get()));
    ASSERT_TRUE(settleNetwork());
    fill(lastCode(), "123456", "王");
    screen_->noteTF()->setText("尽快发货");
    usableFruit("1000");
    reply("mall", "buy", {{"resultCode", "0"}});
    ASSERT_TRUE(driver_.tap(screen_->exchangeButton().get()));
    ASSERT_TRUE(settleNetwork());
    const auto sent = lastRequest("mall", "buy");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("message"), "尽快发货");
    EXPECT_EQ(sent->field("totalPrice"), "150");
    // The same second that took the other test back to its list passes here, so a late return
    // would show.
    driver_.advance(1);
    EXPECT_EQ(nav_->topViewController(), screen_.get());
}

}  // namespace
