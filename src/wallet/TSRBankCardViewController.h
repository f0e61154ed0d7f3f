#pragma once

#include "core/RecordedOrder.h"
#include "core/TSRMeHttpRequest.h"
#include "core/TSRUserElement.h"
#include "core/UnsettledOrder.h"

#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>

// "支付宝信息": the payout (Alipay) account that commission withdrawals are paid to and the
// account holder's real name, prefilled from the cached profile of the target user (the
// user's own) and saved to the server with "保存" ("setalipay", for the session's user). The
// server keeps the binding; the client learns it back through the profile. Of a saved account
// the client keeps only a masked form, under "<user id>_alipay_account". A save is an order
// (RecordedOrder, saveKind()) that outlives the screen: one whose answer was lost is not said to
// have failed; the screen says its outcome is being checked, a press meanwhile sends nothing, and
// the own profile is read until it tells whether the server holds the account and name sent,
// which then shows as the answer would have, here while the screen shows, else over whatever
// screen shows (also after a restart). Made with std::make_shared, given the target, pushed. Main
// thread.
class TSRBankCardViewController final : public platform::ui::ViewController,
                                        public platform::ui::TextFieldDelegate,
                                        public TSRMeHttpRequestDelegate,
                                        public UnsettledOrderWatcher {
public:
    // The scope of the saves: one unsettled at a time.
    static constexpr const char* kOrderScope = "wallet.payoutAccount";
    // A save judged by the own profile ("userAlipay", "alipayRealName"): details "account" and
    // "name", as sent. Nothing is read before it goes out.
    static RecordedOrder::Kind saveKind();
    // The user-defaults key of the saved account of `userId`.
    static std::string accountKey(const std::string& userId) { return userId + "_alipay_account"; }

    const std::shared_ptr<TSRUserElement>& targerUserElement() const { return targerUserElement_; }
    void setTargerUserElement(std::shared_ptr<TSRUserElement> user) { targerUserElement_ = std::move(user); }
    const std::shared_ptr<platform::ui::TextField>& alpayNumTextField() const { return alpayNumTextField_; }
    const std::shared_ptr<platform::ui::TextField>& userRealNameTextField() const { return userRealNameTextField_; }

    void viewDidLoad() override;
    void createFillInInterfaceBankcard();
    void saveBankCardMessage();
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;

    bool respondsTo(TSRMeHttpRequestDelegate::Method m) const override;
    void applyAlipayWithResultBody(const nlohmann::json& body) override;
    void applyAlipayFailed() override;

    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

private:
    // A box of the form at `y`, named `boxId`, with its caption and field.
    std::shared_ptr<platform::ui::TextField> addBox(double y, const std::string& boxId, const std::string& caption,
                                                    const std::string& text, const std::string& placeholder);

    std::shared_ptr<TSRUserElement> targerUserElement_;
    // The account of the save out, kept masked once the server holds it.
    std::string accountSent_;
    std::shared_ptr<platform::ui::TextField> alpayNumTextField_;
    std::shared_ptr<platform::ui::TextField> userRealNameTextField_;
};
