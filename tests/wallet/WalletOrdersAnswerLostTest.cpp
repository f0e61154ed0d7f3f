/*
 * Puts orders whose answer gets lost through one shared check, expectLostAnswersSettled. An order
 * is described by data and lambdas: how to open its screen, which control sends it, how to leave,
 * the operation that sends it, the operation that reads its outcome, the replies before and after,
 * and the bars for success and failure. The helpers build those replies, and the tapped screens
 * supply the requests. A listener records which screens told the wallet to reload, so a
 * carried-out order can be told from a failed one.
 */
#include "WalletTest.h"

#include "../core/OrderAnswerLostChecks.h"

#include "core/TSRUserProfileDao.h"
#include "orchard/service/FruitOrder.h"
#include "wallet/TSRBankCardViewController.h"
#include "wallet/TSRExchangeConfirmViewController.h"
#include "wallet/TSRWithdrawDepositeApplyViewController.h"
#include "wallet/TSRWithdrawMineDepositView.h"

#include "platform/foundation/WeakRef.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// The wallet, as the popup and the withdrawal form tell it.
class WalletListener : public TSRWithdrawMineDepositDelegate,
                       public TSRWithdrawDepositeApplyViewControllerDelegate,
                       public platform::LifeTracked {
public:
    // The pushed word names the callback, so one vector shows both how often the wallet was told
    // and by which screen.
    void finishWithDrawMineDeposit() override { reloads.push_back("exchange"); }
    void toRechareVC() override {}
    void finishApplyWithDrawDeposit() override { reloads.push_back("withdrawal"); }
    std::vector<std::string> reloads;
};

class WalletOrdersAnswerLostTest : public OrderAnswerLostChecks<WalletUiTest> {
protected:
    // The receiver's profile, with the VIP term a gift moves on.
    static json receiver(const std::string& level, const std::string& until) {
        // User 200 is the receiver openGiftConfirmation sets. In the gold coin gift the level is
        // "2" before and after, and only the expiry moves, from 1707776000 to 1715552000 (90 days
        // in seconds), so the level alone could not show that the gift went through.
        return {{"resultCode", "0"}, {"userId", "200"}, {"userVIPState", level}, {"userVIPExpireDate", until}};
    }
    // A list of the member's records, newest first: amount and time of each.
    static json records(const char* list, std::vector<std::pair<std::string, std::string>> entries) {
        // An explicit array keeps an empty list as []; a default json value would go out as null.
        json out = json::array();
        for (const auto& [amount, dateline] : entries) out.push_back({{"amount", amount}, {"dateline", dateline}});
        return {{"resultCode", "0"}, {list, out}};
    }
    // The real name is the same in every reply, so the account is the one value that tells a saved
    // profile from an unsaved one.
    static json payout(const std::string& account) {
        return {{"resultCode", "0"}, {"userId", "100"}, {"userAlipay", account}, {"alipayRealName", "王小明"}};
    }
    // A gift of three months (1880 fruit, or 188 gold coins) to user 200.
    LostAnswerOrder gift(const char* name, const std::string& payType, json before, json after) {
        // payType is captured by value: the argument is a temporary string made from "1" or "3",
        // gone by the time the lambda opens the screen.
        return {name,
                [this, payType] { openGiftConfirmation(payType); },
                [this] { ASSERT_TRUE(driver_.tap("确认兑换")); },
                [this] { nav_->popViewController(false); },
                "fruit", "buyvip", "member", "getinfo", std::move(before), std::move(after),
                "恭喜/为此用户开通会员成功", "兑换失败", FruitOrder::kScope,
                [this](bool carried) { EXPECT_EQ(nav_->viewControllers().size() == 1, carried); }, nullptr, true};
    }
    // The wallet heard of the order (it loads again) only when it was carried out.
    std::function<void(bool)> walletReloads(const char* kind) {
        return [this, kind](bool carried) {
            // Comparing whole vectors also catches a double reload: carried out means exactly one
            // entry of this kind, otherwise none.
            EXPECT_EQ(listener_->reloads, carried ? std::vector<std::string>{kind} : std::vector<std::string>{});
            // Emptied after the comparison because the listener is shared by the popup and the
            // withdrawal form; a leftover entry would fail the next check.
            listener_->reloads.clear();
        };
    }

    std::shared_ptr<WalletListener> listener_ = std::make_shared<WalletListener>();
    std::shared_ptr<TSRWithdrawMineDepositView> popup_;
};

TEST_F(WalletOrdersAnswerLostTest, ALostAnswerIsCheckedAndToldOnceWhereThePersonIs) {
    cacheOwnProfile("pay@example.com", "王小明");
    const LostAnswerOrder orders[] = {
        // The receiver's VIP term tells, whatever the gift was paid in.
        gift("a VIP gift paid in fruit", "1", receiver("0", "0"), receiver("2", "1707776000")),
        gift("a VIP gift paid in gold coins", "3", receiver("2", "1707776000"), receiver("2", "1715552000")),
        {"mine tickets",
         [this] {
             // Kept in a member because the later lambdas tap, inspect and remove the popup, which
             // is not on the navigation stack like the other screens.
             popup_ = std::make_shared<TSRWithdrawMineDepositView>();
             popup_->setUserUsableTessaroNumber("1280");
             popup_->setDelegate(listener_);
             popup_->show();
             driver_.settle();
             // An older record also has the amount 7, so finding that amount proves nothing; the
             // order shows as carried out by the second record, with the later time 1700000100.
             popup_->numTextField()->setText("7");
         },
         [this] { ASSERT_TRUE(driver_.tap(popup_->exchangeBtn().get())); }, [this] { popup_->removeSelf(); },
         // The member's mine-ticket records tell: a new one of the amount.
         "fruit", "exchange", "fruit", "exchangelist", records("exchangeList", {{"7", "1699990000"}}),
         records("exchangeList", {{"7", "1700000100"}, {"7", "1699990000"}}), "提示/兑换成功",
         "提示/兑换失败", FruitOrder::kScope,
         [this](bool carried) {
             walletReloads("exchange")(carried);
             // The card is gone once the exchange is carried out and stays on screen after a
             // failure.
             EXPECT_EQ(driver_.findById("exchangeCard") == nullptr, carried);
         },
         [this] { popup_->removeSelf(); }, true},
        {"a commission withdrawal",
         [this] {
             auto apply = std::make_shared<TSRWithdrawDepositeApplyViewController>();
             apply->setDelegate(listener_);
             open(apply);
             // 600 is the smallest amount WalletRules::checkWithdrawal accepts.
             apply->withDrawDepositeTextField()->setText("600");
         },
         [this] { ASSERT_TRUE(driver_.tap("提交")); }, [this] { nav_->popViewController(false); }, "fruit", "deposit",
         "fruit", "depositlist", records("depositList", {}), records("depositList", {{"600", "1700000100"}}),
         "提示/提交成功", "提示/提交失败",
         TSRWithdrawDepositeApplyViewController::kOrderScope,
         [this](bool carried) {
             walletReloads("withdrawal")(carried);
             // One controller left means only the root remains, so the form was popped.
             EXPECT_EQ(nav_->viewControllers().size() == 1, carried);
         },
         nullptr, true},
        // The own profile tells what became of a payout account's save; nothing is read before.
        {"a payout account",
         [this] {
             auto own = std::make_shared<TSRUserElement>();
             own->userId = "100";
             auto binding = std::make_shared<TSRBankCardViewController>();
             binding->setTargerUserElement(own);
             open(binding);
             binding->alpayNumTextField()->setText("new@example.com");
         },
         [this] { ASSERT_TRUE(driver_.tap("保存")); }, [this] { nav_->popViewController(false); }, "member",
         "setalipay", "member", "getinfo", payout("pay@example.com"), payout("new@example.com"), "提示/保存成功",
         "提示/网络异常", TSRBankCardViewController::kOrderScope, nullptr, nullptr, false},
    };
    // The orders run in turn on one fixture, so each has to leave the stack at its root: a
    // leftover screen would break the next size() == 1 check.
    for (const auto& order : orders) expectLostAnswersSettled(order);
}

}  // namespace
