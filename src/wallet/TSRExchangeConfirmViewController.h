#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRMeHttpRequest.h"
#include "core/TSRUserElement.h"
#include "core/RecordedOrder.h"
#include "core/UnsettledOrder.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// "核对信息": the user who is to receive a VIP level as a gift, shown for a last check, and the
// gift sent ("buyvip" with the receiver as target; paid from the giver's fruit, or an agency's
// gold coins at a tenth of the fruit price) as a fruit order (FruitOrder), which outlives the
// screen. Success shows a bar and goes back; a refusal is explained in an alert and the screen
// stays for another try. A gift whose answer was lost is not said to have failed: the screen
// says its outcome is being checked, a press meanwhile sends nothing, and what the check finds
// shows as the answer would have. What the gift comes to is said here while the screen shows,
// else over whatever screen shows. Made with std::make_shared, given the four values, pushed.
// Main thread.
class TSRExchangeConfirmViewController final : public TSRBaseViewController2,
                                               public TSRMeHttpRequestDelegate,
                                               public UnsettledOrderWatcher {
public:
    // What a "buyvip" result code means to the giver ("兑换失败" for a code it does not know).
    static std::string refusalText(int resultCode);
    // What is sent as the amount: the gold coins for pay type "3", else the fruit price.
    static std::string amountFor(const std::string& currentPayType, const std::string& tessaroNum);
    // The gift as a fruit order judged by the receiver's VIP term (their profile: "userVIPState"
    // and "userVIPExpireDate"), which a gift carried out moves on: details "target".
    static RecordedOrder::Kind giftKind();

    const std::shared_ptr<TSRUserElement>& userElement() const { return userElement_; }
    void setUserElement(std::shared_ptr<TSRUserElement> user) { userElement_ = std::move(user); }
    const std::string& vipState() const { return vipState_; }
    void setVipState(std::string v) { vipState_ = std::move(v); }
    const std::string& tessaroNum() const { return tessaroNum_; }
    void setTessaroNum(std::string v) { tessaroNum_ = std::move(v); }
    const std::string& currentPayType() const { return currentPayType_; }
    void setCurrentPayType(std::string v) { currentPayType_ = std::move(v); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void initUI();
    void cancelClicked();
    void exchangeClicked();
    void loadDataFaild();

    bool respondsTo(TSRMeHttpRequestDelegate::Method m) const override;
    void buyVIPServiceWithResultBody(const nlohmann::json& body) override;
    void buyVIPServiceFailed() override;

    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

private:
    // A gift the server carried out: the bar, and back to the gift screen.
    void gifted();

    std::shared_ptr<TSRUserElement> userElement_;
    std::string vipState_;
    std::string tessaroNum_;
    std::string currentPayType_;
    std::shared_ptr<platform::ui::ImageView> headImage_;
    std::shared_ptr<platform::ui::Label> titleLabel_;
    std::shared_ptr<platform::ui::Label> signLabel_;
};
