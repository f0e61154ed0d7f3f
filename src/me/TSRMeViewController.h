#pragma once

#include "core/TSRBaseViewController.h"
#include "core/TSRMeHttpRequest.h"
#include "core/TSRUserElement.h"
#include "core/TSRUserProfileHttpRequest.h"
#include "core/UnsettledOrder.h"
#include "me/TSRMeetBtn.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The me tab's root, titled "我": the own profile as its header (avatar, nickname, signature,
// VIP badge and membership expiry), the daily sign-in, three counters of friends, fans and
// followed users from the friend store, and a menu of three sections (3, 4 and 7 rows) that
// opens the connection lists, the ten-year VIP offer, the commission wallet, the wish mall, the
// payout account, the announcements, the QR card, the recent visitors, the fruit basket, the
// invitation share, recharge and the settings; "VIP服务" in the navigation bar opens the VIP
// purchase page. Each appearance redraws the header from the stored own profile, recounts the
// friend store, asks the server for the own profile and today's sign-in state, and reloads the
// menu. Screens of other features open through TSRNavigation. The main tab bar makes it once and
// keeps it. Main thread.
class TSRMeViewController final : public TSRBaseViewController,
                                  public TSRMeHttpRequestDelegate,
                                  public TSRUserProfileHttpRequestDelegate,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate,
                                  public UnsettledOrderWatcher {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void initHeadView();
    void initNavigationBar();
    // Redraws the header from the stored own profile.
    void updateUI();

    void vipAction();
    void headAction();
    void signAction();
    // The counters: tag 0 friends, 1 fans, 2 followed users.
    void friendClick(platform::ui::Button& sender);
    void shareAction();

    // Replies.
    bool respondsTo(TSRMeHttpRequestDelegate::Method m) const override;
    void judgeUserIsSignWithResultBody(const nlohmann::json& body) override;
    void judgeUserIsSignFailed() override {}
    void signInWithResultBody(const nlohmann::json& body) override;
    void signInFailed() override {}
    // The sign-in is an order whose answer may be lost, judged by today's sign-in state:
    // what it came to is said here while the tab shows. What the person calls it:
    static constexpr const char* kSignInName = "签到";
    bool showsOrder(const UnsettledOrder&) const override { return isVisible(); }
    void orderMovedOn(UnsettledOrder& order) override;
    bool respondsTo(TSRUserProfileHttpRequestDelegate::Method m) const override;
    void loadUserProfileWithResultBody(const nlohmann::json& body) override;
    void loadUserProfileFailed() override;

    // The menu.
    int numberOfSectionsInTableView(platform::ui::TableView&) override { return 3; }
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForFooterInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::View> tableViewViewForFooterInSection(platform::ui::TableView&, int section) override;

    // A profile header's signature line (the QR card's too): the signature's label at (145, 37),
    // `width` wide, returned, and its caption "个性签名:" at (95, `captionY`): beside it on the
    // me tab (37), under it on the QR card; both in 11 points.
    static std::shared_ptr<platform::ui::Label> addSignatureLine(platform::ui::View& header, double width,
                                                                 double captionY);
    // The title of a connection row: "<base>(<count>)" when the stored count is 1 or more.
    static std::string connectionRowTitle(const std::string& base, const std::string& countKey);
    // The expiry line of a membership ending at `expireDate` (Unix seconds as text).
    static std::string expiryText(const std::string& expireDate);

    const std::shared_ptr<TSRUserElement>& user() const { return user_; }
    const std::optional<std::string>& isTenYearActivityNowUnderway() const { return isTenYearActivityNowUnderway_; }
    const std::optional<std::string>& isAgency() const { return isAgency_; }
    const std::shared_ptr<platform::ui::Button>& headBtn() const { return headBtn_; }
    const std::shared_ptr<platform::ui::ImageView>& headImage() const { return headImage_; }
    const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& vipIcon() const { return vipIcon_; }
    const std::shared_ptr<platform::ui::Label>& signLabel() const { return signLabel_; }
    const std::shared_ptr<platform::ui::Button>& signBtn() const { return signBtn_; }
    const std::shared_ptr<platform::ui::Label>& expireDateLabel() const { return expireDateLabel_; }
    const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<TSRMeetBtn>& counter(int tag) const { return counters_.at(static_cast<std::size_t>(tag)); }

private:
    void recountFriends();
    void showSignedIn();

    std::shared_ptr<TSRMeHttpRequest> meRequest_;
    std::shared_ptr<TSRUserProfileHttpRequest> userProfileHttpRequest_;
    std::shared_ptr<TSRUserElement> user_;
    std::vector<std::shared_ptr<TSRUserElement>> friendsArr_;
    std::vector<std::shared_ptr<TSRUserElement>> fansArr_;
    std::vector<std::shared_ptr<TSRUserElement>> attentionArr_;
    std::shared_ptr<platform::ui::ImageView> headImage_;
    std::vector<std::shared_ptr<TSRMeetBtn>> counters_;
    std::shared_ptr<platform::ui::Button> headBtn_;
    std::shared_ptr<platform::ui::Label> titleLabel_;
    std::shared_ptr<platform::ui::ImageView> vipIcon_;
    std::shared_ptr<platform::ui::Label> signLabel_;
    std::shared_ptr<platform::ui::Button> signBtn_;
    std::shared_ptr<platform::ui::Label> expireDateLabel_;
    std::shared_ptr<platform::ui::TableView> tableView_;
    std::optional<std::string> isTenYearActivityNowUnderway_;
    std::optional<std::string> isAgency_;
};
