#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRUserElement.h"
#include "friends/TSRSaroletHttpRequest.h"

#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <optional>
#include <string>

// "兑换会员": gives the chosen VIP level to another user. The user types the other user's id (an
// agency also chooses gold coins or fruit to pay with); the screen looks the id up ("searchall"
// by "uid"), refuses a user who holds a higher level (and a non-agency's own id), and pushes the
// confirmation with the user found. Nothing is paid here. The search's reply is heard while the
// screen is visible. Made with std::make_shared, given the level, its fruit price and whether
// the user is an agency, pushed. Main thread.
class TSRExchangeVipViewController final : public TSRBaseViewController2,
                                           public platform::ui::TextFieldDelegate,
                                           public platform::ui::GestureRecognizerDelegate,
                                           public TSRSaroletHttpRequestDelegate {
public:
    const std::string& vipState() const { return vipState_; }
    void setVipState(std::string v) { vipState_ = std::move(v); }
    const std::string& tessaroNum() const { return tessaroNum_; }
    void setTessaroNum(std::string v) { tessaroNum_ = std::move(v); }
    const std::optional<std::string>& isAgency() const { return isAgency_; }
    void setIsAgency(std::optional<std::string> v) { isAgency_ = std::move(v); }

    const std::shared_ptr<platform::ui::TextField>& tessaroIdTextField() const { return tessaroIdTextField_; }
    const std::string& currentPayType() const { return currentPayType_; }
    const std::shared_ptr<platform::ui::Label>& amountOfPaymentLabel() const { return amountOfPaymentLabel_; }
    const std::shared_ptr<platform::ui::Label>& unitOfPaymentLabel() const { return unitOfPaymentLabel_; }
    const std::shared_ptr<platform::ui::Button>& payTypeGoldCoinBtn() const { return payTypeGoldCoinBtn_; }
    const std::shared_ptr<platform::ui::Button>& payTypeTessaroBtn() const { return payTypeTessaroBtn_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void initUI();
    void payTypeGoldCoinBtnClicked();
    void payTypeTessaroBtnClicked();
    void exchangeClicked();
    void tapClicked();
    void backAction();
    void loadDataFaild();

    bool respondsTo(TSRSaroletHttpRequestDelegate::Method m) const override;
    void userSearchWithResultBody(const nlohmann::json& body) override;
    void userSearchWithFailed() override;

private:
    // The amount and unit labels for the current pay type.
    void showAmount();
    void choosePayType(const char* type);
    void isMember();
    void enterExchangeConfirmVC();

    std::string vipState_;
    std::string tessaroNum_;
    std::optional<std::string> isAgency_;
    std::shared_ptr<TSRSaroletHttpRequest> allSearchRequest_;
    std::shared_ptr<TSRUserElement> userElement_;
    int memberDegree_ = 0;
    std::string remind_;
    std::string currentPayType_ = "1";
    std::shared_ptr<platform::ui::Button> payTypeGoldCoinBtn_;
    std::shared_ptr<platform::ui::Button> payTypeTessaroBtn_;
    std::shared_ptr<platform::ui::Label> amountOfPaymentLabel_;
    std::shared_ptr<platform::ui::Label> unitOfPaymentLabel_;
    std::shared_ptr<platform::ui::View> promptBgView_;
    std::shared_ptr<platform::ui::TextField> tessaroIdTextField_;
};
