#pragma once

#include "core/RecordedOrder.h"
#include "core/TSRMeHttpRequest.h"
#include "core/UnsettledOrder.h"

#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

// Hears the exchange popup: an exchange went through, or the user wants to buy fruit.
class TSRWithdrawMineDepositDelegate {
public:
    virtual ~TSRWithdrawMineDepositDelegate() = default;
    virtual void finishWithDrawMineDeposit() = 0;
    virtual void toRechareVC() = 0;
};

// The popup over the whole window that exchanges fruit for mine tickets, one for one and one
// way: a card with the usable fruit and "去充值", a whole number of tickets with minus and plus,
// the fruit to pay, "取消" and "兑换". "兑换" checks the amount against the usable fruit and
// sends that checked number ("exchange") as a fruit order (FruitOrder, exchangeKind()), which
// outlives the popup; it ignores touches while the request is out. An exchange whose answer was
// lost is not left unsaid: the popup says its outcome is being checked, a press meanwhile sends
// nothing, and what the member's mine-ticket records show comes as the answer would have, here
// while the popup shows, else over whatever screen shows (a success then has the wallet load
// again). The usable fruit shown follows every count the server tells (UsableFruit), as after an
// exchange not found yet. A tap on the dark area
// outside the card closes the popup, one inside it only the keyboard. Made with
// std::make_shared, given the usable count and the delegate, then show(); it lives on the key
// window until it closes. Main thread.
class TSRWithdrawMineDepositView final : public platform::ui::View,
                                         public platform::ui::GestureRecognizerDelegate,
                                         public platform::ui::TextFieldDelegate,
                                         public TSRMeHttpRequestDelegate,
                                         public UnsettledOrderWatcher {
public:
    explicit TSRWithdrawMineDepositView(const platform::ui::Rect& frame = {});

    // The usable fruit as the wallet's last reply gave it; absent or empty counts as "0".
    const std::optional<std::string>& userUsableTessaroNumber() const { return userUsableTessaroNumber_; }
    void setUserUsableTessaroNumber(std::optional<std::string> v) { userUsableTessaroNumber_ = std::move(v); }
    void setDelegate(platform::WeakRef<TSRWithdrawMineDepositDelegate> d) { delegate_ = std::move(d); }

    // Puts the popup, in its dark backdrop, on the key window.
    void show();
    // The fruit to pay, from the field.
    void updateView();
    void removeInputState();
    // Closes the popup; what an exchange out comes to is then told over whatever screen shows.
    void removeSelf();

    void minusAction();
    void plusAction();
    void rechargeAction();
    void confirmAction();
    void textChangeAction();

    const std::shared_ptr<platform::ui::View>& fieldBg() const { return fieldBg_; }
    const std::shared_ptr<platform::ui::Label>& userUsableTessaroNumberLabel() const {
        return userUsableTessaroNumberLabel_;
    }
    const std::shared_ptr<platform::ui::Button>& rechargeBtn() const { return rechargeBtn_; }
    const std::shared_ptr<platform::ui::TextField>& numTextField() const { return numTextField_; }
    const std::shared_ptr<platform::ui::Label>& tessaroNumLabel() const { return tessaroNumLabel_; }
    const std::shared_ptr<platform::ui::Button>& exchangeBtn() const { return exchangeBtn_; }

    // The outside tap begins only outside the card.
    bool gestureRecognizerShouldBegin(platform::ui::GestureRecognizer& recognizer) override;

    bool respondsTo(TSRMeHttpRequestDelegate::Method m) const override;
    void exchangeMineTicketWithResultBody(const nlohmann::json& body) override;
    void exchangeMineTicketFailed() override;

    // Fruit exchanged for mine tickets, judged by the member's mine-ticket records ("exchangelist"):
    // details "amount", the tickets as decimal text.
    static RecordedOrder::Kind exchangeKind();

    // Shows while it is on the window.
    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

private:
    void build();
    // An exchange the server carried out: said, the wallet loads again, and the popup closes.
    void exchanged();
    // The usable-fruit label and "去充值" after it, sized to the text.
    void layoutUsable();

    std::optional<std::string> userUsableTessaroNumber_;
    platform::WeakRef<TSRWithdrawMineDepositDelegate> delegate_;
    // Owned by the window while it shows (it holds this popup); weak so that neither keeps the other.
    std::weak_ptr<platform::ui::ImageView> dimView_;
    std::shared_ptr<platform::ui::View> fieldBg_;
    std::shared_ptr<platform::ui::Label> userUsableTessaroNumberLabel_;
    std::shared_ptr<platform::ui::Button> rechargeBtn_;
    std::shared_ptr<platform::ui::TextField> numTextField_;
    std::shared_ptr<platform::ui::Label> tessaroNumLabel_;
    std::shared_ptr<platform::ui::Button> exchangeBtn_;
    platform::ObserverToken usableFruitObserver_;
};
