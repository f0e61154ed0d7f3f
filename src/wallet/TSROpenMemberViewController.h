#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRMeHttpRequest.h"
#include "core/TSRUserProfileHttpRequest.h"
#include "wallet/PaymentPurchase.h"

#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// "VIP服务": the five VIP levels, one of them (or none) selected, with its price; "立即开通"
// buys the selected level for the user through the payment app and books the paid order
// ("buyvip", kept at until the server answers), "我要赠送" goes on to give it to another user.
// A level below the one the user holds is refused, and no money is taken for one: "立即开通" asks
// the profile again (a level bought on another phone since it was read counts) and goes on once it
// has come, or says that the level could not be checked. The sign-in check says whether the ten-year
// offer runs (its level is then the one selected first) and whether the user is an agency. The
// own profile is asked for on every appearance; replies are heard while the screen is visible.
// Made with std::make_shared, optionally given the two flags, pushed. Main thread.
class TSROpenMemberViewController final : public TSRBaseViewController2,
                                          public TSRMeHttpRequestDelegate,
                                          public TSRUserProfileHttpRequestDelegate,
                                          public platform::ui::GestureRecognizerDelegate,
                                          public platform::ui::TableViewDataSource,
                                          public platform::ui::TableViewDelegate {
public:
    static constexpr double kHeaderHeight = 285;
    static constexpr const char* kPageName = "TSROpenMemberViewController";
    // What shows while "立即开通" waits for the level held, and when it cannot be had.
    static constexpr const char* kCheckingLevelWords = "正在确认您的VIP等级";
    static constexpr const char* kLevelUnknownWords = "暂时无法确认您当前的VIP等级，请稍后再试";
    // What a VIP order holds: subject and body "VIP购买", the yuan price of the level.
    static wallet::PurchaseOrder vipOrder(const std::string& amount) { return {"VIP购买", "VIP购买", amount, std::nullopt}; }

    const std::optional<std::string>& isTenYearActivityNowUnderway() const { return isTenYearActivityNowUnderway_; }
    void setIsTenYearActivityNowUnderway(std::optional<std::string> v) { isTenYearActivityNowUnderway_ = std::move(v); }
    const std::optional<std::string>& isAgency() const { return isAgency_; }
    void setIsAgency(std::optional<std::string> v) { isAgency_ = std::move(v); }

    // The selected level (1..5), or none.
    std::optional<int> selectedLevel() const;
    int currentDisplayVIPLevel() const { return currentDisplayVIPLevel_; }
    int memberDegree() const { return memberDegree_; }
    // Whether a profile has told the level held.
    bool memberDegreeKnown() const { return memberDegreeKnown_; }
    const std::vector<std::shared_ptr<platform::ui::Button>>& vipBtnArr() const { return vipBtnArr_; }
    const std::shared_ptr<platform::ui::Label>& moneyLabel() const { return moneyLabel_; }
    const std::shared_ptr<platform::ui::Button>& openVipBtn() const { return openVipBtn_; }
    const std::shared_ptr<platform::ui::Button>& giveVipBtn() const { return giveVipBtn_; }
    const std::shared_ptr<platform::ui::TableView>& myTableView() const { return myTableView_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void initNavigationBar();
    void initTableView();
    void initHeaderView();

    void vipClicked(platform::ui::Button& sender);
    void openVipClicked();
    void giveVipClicked();
    void goToServiceCenterBtnAction();
    void backAction();
    // Makes, signs and hands over the order of the level `type` for `amount` yuan; anything
    // but a level's own code and price makes no order.
    void loginAlipay(const std::string& amount, const std::string& type);
    void loadDataFaild();

    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& table,
                                                           const platform::ui::IndexPath&) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, int) override { return 0; }

    bool respondsTo(TSRMeHttpRequestDelegate::Method m) const override;
    void judgeUserIsSignWithResultBody(const nlohmann::json& body) override;
    void buyVIPServiceWithResultBody(const nlohmann::json& body) override;
    void buyVIPServiceFailed() override;
    bool respondsTo(TSRUserProfileHttpRequestDelegate::Method m) const override;
    void loadUserProfileWithResultBody(const nlohmann::json& body) override;
    void loadUserProfileFailed() override;

private:
    void isMember();
    // Buys `level` (1..5) unless it is below the one held.
    void buyLevel(int level);
    // The profile "立即开通" waited for did not come: the person hears it.
    void levelStillUnknown();
    void selectDefaultLevel();
    void setActionButtonsActive(bool active);
    void loadOwnProfile();

    std::optional<std::string> isTenYearActivityNowUnderway_;
    std::optional<std::string> isAgency_;
    std::array<bool, 5> isClicked_{};
    int currentDisplayVIPLevel_ = 0;
    int memberDegree_ = 0;
    bool memberDegreeKnown_ = false;
    std::optional<int> buyWhenKnown_;   // the level "立即开通" was pressed for while the level held was unknown
    std::optional<std::string> remind_;
    std::shared_ptr<TSRMeHttpRequest> meRequest_;
    std::shared_ptr<TSRUserProfileHttpRequest> userProfileHttpRequest_;
    std::shared_ptr<platform::ui::TableView> myTableView_;
    std::shared_ptr<platform::ui::ImageView> headImage_;
    std::shared_ptr<platform::ui::Label> titleLabel_;
    std::shared_ptr<platform::ui::Label> userIdLabel_;
    std::vector<std::shared_ptr<platform::ui::Button>> vipBtnArr_;
    std::shared_ptr<platform::ui::Label> moneyLabel_;
    std::shared_ptr<platform::ui::Button> openVipBtn_;
    std::shared_ptr<platform::ui::Button> giveVipBtn_;
};
