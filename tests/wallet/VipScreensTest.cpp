#include "WalletTest.h"

#include "wallet/TSRExchangeConfirmViewController.h"
#include "wallet/TSRExchangeVipViewController.h"
#include "wallet/TSROpenMemberViewController.h"
#include "wallet/TSRRechargeViewController.h"

#include "core/ReplyCode.h"

#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// The screen's own profile: the level the user holds.
json ownProfile(const std::string& vipState) {
    return {{"resultCode", "0"}, {"userId", "100"}, {"userVIPState", vipState}};
}

class VipScreensTest : public WalletUiTest {
protected:
    std::shared_ptr<TSROpenMemberViewController> openVip(const std::string& heldLevel,
                                                        const json& signCheck = {{"resultCode", "0"}}) {
        reply("member", "getinfo", ownProfile(heldLevel));
        reply("friend", "signin", signCheck);
        auto vip = std::make_shared<TSROpenMemberViewController>();
        open(vip);
        driver_.advance(1);   // the loading HUD goes
        return vip;
    }
    // A gift of `level` priced `fruit`, with the giver's agency flag, and the search answered.
    std::shared_ptr<TSRExchangeVipViewController> searchForGift(const std::string& level, const std::string& id,
                                                                const std::optional<json>& answer,
                                                                std::optional<std::string> isAgency = "0") {
        auto gift = std::make_shared<TSRExchangeVipViewController>();
        gift->setVipState(level);
        gift->setTessaroNum("880");
        gift->setIsAgency(std::move(isAgency));
        open(gift);
        replyOrFail("member", "searchall", answer);
        gift->tessaroIdTextField()->setText(id);
        EXPECT_TRUE(driver_.tap("兑换"));
        settleNetwork();
        driver_.advance(1);
        return gift;
    }
};

TEST_F(VipScreensTest, ALevelBelowTheOneHeldIsRefusedBeforeAnyOrder) {
    const struct {
        const char* held;
        int chosen;
        const char* refusal;   // nullptr: the order goes to the payment app
    } cases[] = {
        {"0", 1, nullptr},
        {"2", 1, "提示/您已开通三个月的VIP服务,只能开通三月或者三月以上的服务"},
        {"2", 2, nullptr},
        {"3", 2, "提示/您已开通半年的VIP服务,只能开通半年或者半年以上的服务"},
        {"4", 5, nullptr},
        {"5", 4, "提示/您已开通十年的VIP服务,只能继续开通十年的VIP服务"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.held) + " -> " + std::to_string(c.chosen));
        auto vip = openVip(c.held);
        if (c.chosen != 1) {
            ASSERT_TRUE(driver_.tapId("vipLevel" + std::to_string(c.chosen)));
        }
        ASSERT_EQ(vip->selectedLevel(), c.chosen);
        // The press reads the level held again before any money is taken.
        reply("member", "getinfo", ownProfile(c.held));
        ASSERT_TRUE(driver_.tap("立即开通"));
        driver_.settle();
        settleNetwork();
        if (c.refusal) {
            EXPECT_EQ(alertText(), c.refusal);
            EXPECT_FALSE(payment().pendingOrder());
            ASSERT_TRUE(driver_.tapAlertButton("确定"));
        } else {
            ASSERT_TRUE(payment().pendingOrder());
            const char* const prices[] = {"88", "188", "338", "588", "5880"};
            EXPECT_EQ(payment().pendingOrder()->totalFee, prices[c.chosen - 1]);
            EXPECT_EQ(pending().vipType, std::to_string(c.chosen));
            EXPECT_EQ(pending().buyer, payment().pendingOrder()->tradeNo);
            payment().cancelPending();
            driver_.settle();
        }
        nav_->popViewController(false);
        driver_.settle();
    }
}

// The held level comes only from a profile whose code is "0": otherwise the screen says it could
// not load. "立即开通" takes no money on the level the screen read when it appeared (a better one
// may have been bought since, on another phone): it asks the profile again, and the order goes on
// once the level held allows it, the level is refused with its words when it does not, and a
// profile that does not come says so. Nothing is handed to the payment app before the answer.
TEST_F(VipScreensTest, NoMoneyIsTakenWhileTheLevelHeldIsUnknown) {
    const json refused = {{"resultCode", "1"}, {"userId", "100"}, {"userVIPState", "2"}};
    const json noCode = {{"userId", "100"}, {"userVIPState", "2"}};
    const struct {
        const char* name;
        json profile;                     // at the screen's appearance
        std::optional<json> asked;        // the profile "立即开通" asks again (nullopt: the transfer fails)
        const char* told;                 // nullptr: the order goes to the payment app
    } cases[] = {
        {"loaded", ownProfile("2"), ownProfile("2"), "提示/您已开通三个月的VIP服务,只能开通三月或者三月以上的服务"},
        {"loaded, then a better level bought elsewhere", ownProfile("0"), ownProfile("2"),
         "提示/您已开通三个月的VIP服务,只能开通三月或者三月以上的服务"},
        {"loaded, then no answer", ownProfile("0"), std::nullopt, "提示/暂时无法确认您当前的VIP等级，请稍后再试"},
        {"refused, then the level held", refused, ownProfile("2"),
         "提示/您已开通三个月的VIP服务,只能开通三月或者三月以上的服务"},
        {"no code, then no level held", noCode, ownProfile("0"), nullptr},
        {"refused, then refused again", refused, refused, "提示/暂时无法确认您当前的VIP等级，请稍后再试"},
        {"no code, then no answer", noCode, std::nullopt, "提示/暂时无法确认您当前的VIP等级，请稍后再试"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply("member", "getinfo", c.profile);
        reply("friend", "signin", {{"resultCode", "0"}});
        auto vip = std::make_shared<TSROpenMemberViewController>();
        open(vip);
        const bool loaded = replySucceeded(c.profile);
        EXPECT_EQ(driver_.isShowing("加载失败"), !loaded);
        EXPECT_EQ(vip->memberDegreeKnown(), loaded);
        driver_.advance(2);
        const auto profilesBefore = server_.requestsTo("/api/member.php").size();
        const auto answer = c.asked ? envelopeReply(*c.asked) : platform::testing::FixtureReply::withStatus(500, "");
        server_.replyOnce("/api/member.php", "getinfo", platform::testing::FixtureReply::heldUntilReleased(answer));
        ASSERT_TRUE(driver_.tap("立即开通"));
        driver_.settle();
        // Asked again; until the answer the screen says what it waits for, and nothing is paid.
        ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
        EXPECT_TRUE(driver_.isShowing(TSROpenMemberViewController::kCheckingLevelWords));
        EXPECT_FALSE(payment().pendingOrder());
        EXPECT_FALSE(pending().buyType);
        server_.releaseHeld();
        settleNetwork();
        EXPECT_EQ(server_.requestsTo("/api/member.php").size(), profilesBefore + 1);
        if (c.told) {
            EXPECT_EQ(alertText(), c.told);
            EXPECT_FALSE(payment().pendingOrder());
            ASSERT_TRUE(driver_.tapAlertButton("确定"));
        } else {
            ASSERT_TRUE(payment().pendingOrder());
            EXPECT_EQ(payment().pendingOrder()->totalFee, "88");
            payment().cancelPending();
            driver_.settle();
        }
        nav_->popViewController(false);
        driver_.settle();
    }
}

TEST_F(VipScreensTest, TheTenYearOfferSelectsItsLevelFirstAndASecondTapLetsALevelGo) {
    auto vip = openVip("0", {{"resultCode", "0"}, {"activity", "1"}, {"isAgency", "1"}});
    EXPECT_EQ(vip->selectedLevel(), 5);
    EXPECT_EQ(vip->moneyLabel()->text(), "￥5880.00");
    ASSERT_TRUE(driver_.tapId("vipLevel5"));
    EXPECT_EQ(vip->selectedLevel(), std::nullopt);
    EXPECT_FALSE(vip->openVipBtn()->isUserInteractionEnabled());
    // The price of the level let go stays.
    EXPECT_EQ(vip->moneyLabel()->text(), "￥5880.00");
    ASSERT_TRUE(driver_.tapId("vipLevel3"));
    EXPECT_EQ(vip->selectedLevel(), 3);
    EXPECT_EQ(vip->moneyLabel()->text(), "￥338.00");
    EXPECT_TRUE(vip->giveVipBtn()->isUserInteractionEnabled());
    // The gift screen hears the agency flag and the fruit price of the level.
    ASSERT_TRUE(driver_.tap("我要赠送"));
    driver_.settle();
    auto* gift = dynamic_cast<TSRExchangeVipViewController*>(top());
    ASSERT_TRUE(gift);
    EXPECT_EQ(gift->isAgency(), "1");
    EXPECT_EQ(gift->vipState(), "3");
    EXPECT_EQ(gift->tessaroNum(), "3380");
    // An agency pays in gold coins first, a tenth of the fruit.
    EXPECT_EQ(gift->amountOfPaymentLabel()->text() + gift->unitOfPaymentLabel()->text(), "338个金币");
    ASSERT_TRUE(driver_.tap("用特萨"));
    EXPECT_EQ(gift->amountOfPaymentLabel()->text() + gift->unitOfPaymentLabel()->text(), "3380个特萨");
}

// A booked level says so and asks the profile again; every refusal of a level paid for says that
// the purchase was paid and not granted, with the order's trade number.
TEST_F(VipScreensTest, EachAnswerToAPaidLevelIsTold) {
    const std::string refusal = "提示/支付成功，但VIP服务没有开通。请凭交易号联系客服：";
    const struct {
        const char* name;
        std::optional<json> answer;
        bool booked;
    } cases[] = {
        {"booked", json{{"resultCode", "0"}}, true},
        {"short of fruit", json{{"resultCode", "1"}}, false},
        {"a lower level than the one held", json{{"resultCode", "4"}}, false},
        {"another refusal", json{{"resultCode", "6"}}, false},
        // The booking is read by the code's integer value: none reads as 0.
        {"no code", json::object(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto vip = openVip("0");
        reply("member", "getinfo", ownProfile("0"));
        ASSERT_TRUE(driver_.tap("立即开通"));
        driver_.settle();
        settleNetwork();
        ASSERT_TRUE(payment().pendingOrder());
        const std::string trade = payment().pendingOrder()->tradeNo;
        replyOrFail("fruit", "buyvip", c.answer);
        reply("member", "getinfo", ownProfile("1"));
        const auto profilesBefore = server_.requestsTo("/api/member.php").size();
        const auto eventsBefore = events("tsr_me_buyVIPService");
        payment().confirmPending();
        settleNetwork();
        const auto booked = lastRequest("fruit", "buyvip");
        ASSERT_TRUE(booked);
        EXPECT_EQ(booked->field("buyer"), trade);
        EXPECT_EQ(booked->field("vipType"), "1");
        EXPECT_EQ(booked->field("moneyAmount"), "88");
        EXPECT_EQ(booked->field("paymentMode"), "2");
        EXPECT_EQ(driver_.closeAlerts("/"), std::vector<std::string>{c.booked ? "提示/支付成功" : refusal + trade});
        EXPECT_EQ(server_.requestsTo("/api/member.php").size() > profilesBefore, c.booked);
        EXPECT_EQ(events("tsr_me_buyVIPService"), eventsBefore + 1);
        nav_->popViewController(false);
        driver_.settle();
    }
}

TEST_F(VipScreensTest, TheGiftSearchGoesOnOnlyToAUserWhoMayReceiveTheLevel) {
    const json friendOfLevel2 = {{"resultCode", "0"},
                                 {"userList",
                                  {{{"userId", "200"}, {"userNickName", "阿香"}, {"vipState", "2"}, {"realname", "李香"},
                                    {"mobile", "13800000000"}, {"userSignature", "一碗好面"}}}}};
    const json self = {{"resultCode", "0"}, {"userList", {{{"userId", "100"}, {"vipState", "0"}}}}};
    const struct {
        const char* name;
        const char* level;
        const char* id;
        std::optional<json> answer;
        std::optional<std::string> isAgency;
        const char* told;        // the bar or the alert, "" for none
        bool confirms;           // the check screen opens
    } cases[] = {
        {"unknown user", "2", "999", json{{"resultCode", "1"}}, "0", "提示/不存在此特萨用户", false},
        // Only the code "0" lets the search go on: none is no user.
        {"no code", "2", "200", json{{"userList", friendOfLevel2["userList"]}}, "0", "提示/不存在此特萨用户", false},
        {"empty list", "2", "999", json{{"resultCode", "0"}, {"userList", json::array()}}, "0", "提示/不存在此特萨用户",
         false},
        {"oneself", "2", "100", self, "0", "提示/不能给自己兑换会员", false},
        {"oneself, as an agency", "2", "100", self, "1", "", true},
        {"below the friend's level", "1", "200", friendOfLevel2, "0",
         "提示/此好友已开通三个月的VIP服务,只能开通三月或者三月以上的服务", false},
        {"the friend's level", "2", "200", friendOfLevel2, "0", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto barsBefore = barCount();
        auto gift = searchForGift(c.level, c.id, c.answer, c.isAgency);
        std::string told = alertText();
        if (told.empty() && barCount() > barsBefore) told = lastBar();
        EXPECT_EQ(told, c.told);
        if (!alertText().empty()) {
            ASSERT_TRUE(driver_.tapAlertButton("确定"));
        }
        auto* confirm = dynamic_cast<TSRExchangeConfirmViewController*>(top());
        ASSERT_EQ(confirm != nullptr, c.confirms);
        if (confirm) {
            EXPECT_EQ(confirm->userElement()->userId, c.id);
            EXPECT_EQ(confirm->vipState(), c.level);
            EXPECT_EQ(confirm->tessaroNum(), "880");
        }
        while (nav_->viewControllers().size() > 1) nav_->popViewController(false);
        driver_.settle();
    }
}

TEST_F(VipScreensTest, EachAnswerToAGiftIsToldAndOnlySuccessGoesBack) {
    const struct {
        std::optional<json> answer;
        const char* told;   // the alert, the bar, or the HUD
    } cases[] = {
        {json{{"resultCode", "0"}}, "恭喜/为此用户开通会员成功"},
        {json{{"resultCode", "1"}}, "提示/特萨数不足,请充值"},
        {json{{"resultCode", "2"}}, "提示/包年会员不能开通低级别的会员"},
        {json{{"resultCode", "3"}}, "提示/半年会员不能开通低级别的会员"},
        {json{{"resultCode", "4"}}, "提示/季度会员不能开通低级别的会员"},
        {json{{"resultCode", "5"}}, "提示/特萨不能给自己兑换会员"},
        {json{{"resultCode", "6"}}, "提示/支付宝支付返回状态不正常,兑换失败"},
        {json{{"resultCode", "7"}}, "提示/金币余额不足,兑换失败"},
        {json{{"resultCode", "10"}}, "提示/您不是代理商，不能给用户赠送十年VIP"},
        {json{{"resultCode", "8"}}, "提示/兑换失败"},
        // Read by the code's integer value: none reads as 0, a success.
        {json::object(), "恭喜/为此用户开通会员成功"},
        // An error status: the gift may have gone through. The receiver's term, unmoved, does not
        // show it yet: not known, never told failed (the server may still act on it).
        {std::nullopt, "提示/网络不给力，暂未查到您的VIP赠送。服务器可能稍后才处理它，查到后会告诉您；"
                       "您也可以查看对方名片上的VIP标识。"},
    };
    // The gift reads the receiver's VIP term before it goes out, and again when its answer is
    // lost; the usable fruit is read once it is told.
    server_.setReply("/api/member.php", "getinfo",
                     envelopeReply({{"resultCode", "0"}, {"userId", "200"}, {"userVIPState", "0"},
                                    {"userVIPExpireDate", "0"}}));
    basketHolds("5000", "500");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        auto confirm = openGiftConfirmation("3");
        // Paid in gold coins: a tenth of the fruit price.
        EXPECT_EQ(sendByTapping("确认兑换", "fruit", "buyvip", c.answer,
                                {"targetUserId", "vipType", "paymentMode", "moneyAmount"}),
                  (Fields{{"targetUserId", "200"}, {"vipType", "2"}, {"paymentMode", "3"}, {"moneyAmount", "188"}}));
        const bool success = std::string(c.told).rfind("恭喜", 0) == 0;
        EXPECT_EQ(lastRequest("member", "getinfo")->field("targetUserId"), "200");
        if (!c.answer) {
            EXPECT_TRUE(alertText().empty());
            const auto readsBefore = requestCount("member", "getinfo");
            const auto giftsBefore = requestCount("fruit", "buyvip");
            driver_.advance(3);
            settleNetwork();
            EXPECT_EQ(alertText(), c.told);
            ASSERT_TRUE(driver_.tapAlertButton("确定"));
            EXPECT_EQ(requestCount("member", "getinfo"), readsBefore + 1);
            EXPECT_EQ(lastRequest("member", "getinfo")->field("targetUserId"), "200");
            EXPECT_EQ(requestCount("fruit", "buyvip"), giftsBefore);
        } else if (success) {
            EXPECT_EQ(lastBar(), c.told);
        } else {
            EXPECT_EQ(alertText(), c.told);
            ASSERT_TRUE(driver_.tapAlertButton("确定"));
        }
        EXPECT_EQ(top() == confirm.get(), !success);
        while (nav_->viewControllers().size() > 1) nav_->popViewController(false);
        driver_.advance(2);
    }
}

TEST_F(VipScreensTest, EachAnswerToARechargeCardIsTold) {
    const std::string notKnown = "提示/网络不给力，无法确认您的充值卡充值是否成功，请查看果篮中的可用特萨罗。";
    const struct {
        std::optional<json> answer;   // nullopt: lost (an error status)
        std::optional<json> check;    // the answer to the card redeemed again by the check of a lost one
        std::string told;
    } cases[] = {
        {json{{"resultCode", "0"}}, std::nullopt, "提示/支付成功"},
        {json{{"resultCode", "1"}}, std::nullopt, "提示/充值卡不存在"},
        {json{{"resultCode", "2"}}, std::nullopt, "提示/充值卡失效"},
        // Only "0", "1" and "2" are told: no code shows nothing.
        {json::object(), std::nullopt, ""},
        // A lost answer is never told failed (the card may have been booked): the check redeems the
        // card again, which the server does at most once. Redeemed now, the first never was;
        // used, by the first or before it: not known, and the person is told where to look.
        {std::nullopt, json{{"resultCode", "0"}}, "提示/支付成功"},
        {std::nullopt, json{{"resultCode", "2"}}, notKnown},
    };
    auto recharge = std::make_shared<TSRRechargeViewController>();
    open(recharge);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        auto* field = dynamic_cast<platform::ui::TextField*>(driver_.findById("rechargeNum"));
        ASSERT_TRUE(field);
        field->setText("");
        ASSERT_TRUE(driver_.typeText(field, "888800001"));
        const auto sentBefore = requestCount("fruit", "recharge");
        if (c.answer) reply("fruit", "recharge", *c.answer);
        else server_.replyOnce("/api/fruit.php", "recharge", platform::testing::FixtureReply::withStatus(500, ""));
        if (c.check) reply("fruit", "recharge", *c.check);
        ASSERT_TRUE(driver_.tapId("rechargeButton"));
        settleNetwork();
        const auto sent = server_.requestsTo("/api/fruit.php");
        std::vector<std::string> cards;
        for (const auto& r : sent) {
            if (r.mod() == "recharge" && r.field("rechargeType") == "1") cards.push_back(r.field("cardId"));
        }
        EXPECT_EQ(cards.size(), sentBefore + (c.check ? 2 : 1));
        EXPECT_EQ(cards.back(), "888800001");
        EXPECT_EQ(alertText(), c.told);
        if (!c.told.empty()) {
            ASSERT_TRUE(driver_.tapAlertButton("确定"));
        }
        // No failure is said of a lost one.
        EXPECT_NE(lastBar(), "提示/购买失败");
    }
}

}  // namespace
