#pragma once

#include "core/RecordedOrder.h"
#include "core/TSRBaseViewController2.h"
#include "core/TSRMeHttpRequest.h"
#include "core/TSRUITextField.h"
#include "core/UnsettledOrder.h"
#include "core/XDAlertView.h"

#include "platform/ui/GestureRecognizer.h"

#include <memory>
#include <string>

// "充值": adds fruit to the account, bought with money in the payment app (1 yuan for 10 fruit,
// through the purchase dialog) or from a recharge card. A bought order names the API's
// "alipayrecharge" as its notification address, so the server books it; the screen shows
// nothing after the payment. A card is redeemed as a fruit order (FruitOrder, cardKind()) that
// outlives the screen: its reply is shown here while the screen shows, else over whatever shows;
// one whose answer was lost is redeemed again until the server answers (a card is good once: a
// second redemption of one the first redeemed says it is used, and the person is told where to
// see whether the fruit came), never said to have failed. Made with std::make_shared and pushed.
// Main thread.
class TSRRechargeViewController final : public TSRBaseViewController2,
                                        public platform::ui::GestureRecognizerDelegate,
                                        public TSRMeHttpRequestDelegate,
                                        public UnsettledOrderWatcher {
public:
    const std::shared_ptr<TSRUITextField>& rechargeNum() const { return rechargeNum_; }
    // The purchase dialog of the last tap on the purchase row, while the screen lives.
    const std::shared_ptr<XDAlertView>& alert() const { return alert_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void initUI();
    void backAction();
    void tapAction();
    void buyClicked();
    void rechargeClicked();
    // Builds, signs and hands over the order of `tessaroNum` fruit for `amount` yuan, off the
    // main thread; a count that is not a plain number, or an amount that is not its price,
    // makes no order.
    void loginAlipay(const std::string& amount, const std::string& tessaroNum);

    bool respondsTo(TSRMeHttpRequestDelegate::Method m) const override;
    void rechargeWithResultBody(const nlohmann::json& body) override;
    void rechargeFailed() override;

    // A recharge card redeemed, judged by the card's state as a redemption sent again tells it:
    // details "card", the card id as typed. Nothing is read before it goes out.
    static RecordedOrder::Kind cardKind();
    // The card, which outlives the screen: what it comes to is said here while the screen shows.
    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

private:
    void stepQuantity(int by);

    std::shared_ptr<TSRMeHttpRequest> meRechargeRequest_;
    std::shared_ptr<TSRUITextField> rechargeNum_;
    std::shared_ptr<XDAlertView> alert_;
};
