#pragma once

#include "core/OutcomeCheck.h"
#include "core/PageCursor.h"
#include "orchard/service/TSRShopsElement.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "reimbursement/TSRPayDetailViewControllerDelegate.h"
#include "reimbursement/TSRPayElement.h"
#include "reimbursement/TSRPayMyconsumptionYouPayCell.h"
#include "reimbursement/TSRShopDetailViewControllerDelegate.h"
#include "reimbursement/TSRUpLoadMallViewControllerDelegate.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The pay tab ("买单"), the fourth tab's root. Its title is a two-segment control: "为我买单"
// lists reimbursement applications page by page under four filters ("全网": everybody's
// approved ones; "审核中", "已审核", "已驳回": the user's own), with an empty state, rows that
// cancel, open or share an application, and a bar button to a new application through the
// agreement page; "品牌商家" lists the accepted brand merchants page by page, opens their detail
// and, from the bar button, the merchant upload form, and reloads its first page on the next
// appearance after an accepted upload (at once, when the answer came late while it shows). Until the user opens one of its screens, every
// appearance restarts the list at "全网". A list reply is applied only when it answers the
// filter shown (a newer choice drops the replies still out for an older one); a cancelled
// application leaves the list only when the server cancelled it, from a row or from the
// application's detail, whenever the answer comes. A cancel whose answer never came (the server
// may have carried it out) has the list ask the server: the filter shown is loaded again while
// the list shows, until the server answers and once more a few seconds later (OutcomeCheck);
// these loads, which the person did not ask for, say nothing. So does the load that has the list
// of the own applications under review follow an application the server took (now while it
// shows, else at its return). Made with std::make_shared by the main tab bar; main thread.
class TSRPayMyconsumptionYouPayViewController final : public platform::ui::ViewController,
                                                      public platform::ui::TableViewDataSource,
                                                      public platform::ui::TableViewDelegate,
                                                      public platform::ui::AlertViewDelegate,
                                                      public TSRSquareHttpRequestDelegate,
                                                      public TSRUpLoadMallViewControllerDelegate,
                                                      public TSRShopDetailViewControllerDelegate,
                                                      public TSRPayDetailViewControllerDelegate {
public:
    static constexpr double kPayRowHeight = 160;
    static constexpr double kShopRowHeight = 125;

    // The four filters, in the bar's order.
    enum class Filter { All, Reviewing, Approved, Rejected };

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Reimbursement side.
    void allBtnClick();
    void reviewingBtnClick();
    void approvedBtnClick();
    void rejectedBtnClick();
    void youPayFooterRereshing();
    void reimbursementRulesClick();
    void undoOrderClick(platform::ui::Button& sender);
    void checkOrderClick(platform::ui::Button& sender);
    void shareOrderClick(platform::ui::Button& sender);
    void segmentSelectedEvent(platform::ui::SegmentedControl& control);
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;
    void payDetailCancelledApplication(const TSRPayElement& element) override;
    void payDetailLostCancelAnswer(const TSRPayElement& element) override;

    // Merchants side (TSRPayMyconsumptionYouPayViewControllerShops.cpp).
    void surroundingShopsLoadData();
    void surroundingShopsFooterRereshing();
    void newsShopClick();
    void backFromUploadMallVC() override;
    void backFromMallDetailVCButNeedRefreshData() override;

    // Rows of both tables.
    int tableViewNumberOfRowsInSection(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& table,
                                                           const platform::ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                          const platform::ui::IndexPath& indexPath) override;

    // Replies.
    bool respondsTo(TSRSquareHttpRequestDelegate::Method method) const override;
    void loadMyconsumptionYouPayWithResultBody(const nlohmann::json& body) override;
    void loadMyconsumptionYouPayFaild() override;
    void cancelTheReimbursementInterfaceWithResultBody(const nlohmann::json& body) override;
    void cancelTheReimbursementInterfaceFaild() override;
    void loadSurroundingShopsWithResultBody(const nlohmann::json& body) override;
    void loadSurroundingShopsFaild() override;

    // State, for tests and tools.
    const std::vector<std::shared_ptr<TSRPayElement>>& payOrderArray() const { return payOrderArray_; }
    const std::vector<std::shared_ptr<TSRShopsElement>>& surroundingShopsArray() const { return surroundingShopsArray_; }
    Filter filter() const { return filter_; }
    const std::string& allOrSelfUserIdStr() const { return allOrSelfUserIdStr_; }
    const std::string& verifyStr() const { return verifyStr_; }
    int currentPage() const { return applications_.page(); }
    int totalpage() const { return applications_.total(); }
    int shopsCurrentPage() const { return shops_.page(); }
    int shopsTotalpage() const { return shops_.total(); }
    bool isFirstEnter() const { return isFirstEnter_; }
    bool needsShopsReload() const { return backFromUploadMallVC_; }
    const std::shared_ptr<platform::ui::SegmentedControl>& segmentedControl() const { return segmentedControl_; }
    const std::shared_ptr<platform::ui::TableView>& myconsumptionYouPayTableView() const {
        return myconsumptionYouPayTableView_;
    }
    const std::shared_ptr<platform::ui::TableView>& surroundingShopsTableView() const {
        return surroundingShopsTableView_;
    }
    const std::shared_ptr<platform::ui::View>& fiveButtonBottomView() const { return fiveButtonBottomView_; }
    const std::shared_ptr<platform::ui::View>& emptyDataSourceView() const { return emptyDataSourceView_; }
    const std::shared_ptr<platform::ui::Label>& titleRemainLabel() const { return titleRemainLabel_; }
    const std::shared_ptr<platform::ui::Label>& detailRemainLabel() const { return detailRemainLabel_; }
    const std::shared_ptr<platform::ui::RefreshFooter>& youPayFooter() const { return youPayFooter_; }
    const std::shared_ptr<platform::ui::RefreshFooter>& shopsFooter() const { return shopsFooter_; }
    const std::shared_ptr<platform::ui::BarButtonItem>& newsBillBar() const { return newsBillBar_; }
    const std::shared_ptr<platform::ui::BarButtonItem>& newsShopBar() const { return newsShopBar_; }
    platform::ui::Button* filterButton(Filter filter) const;

private:
    void buildSegmentedTitle();
    void buildEmptyState();
    void buildFilterBar();
    void buildShopsTable();
    void chooseFilter(Filter filter);
    void requestPayPage(int page);
    void fillPayRow(TSRPayMyconsumptionYouPayCell& cell, int index);
    std::shared_ptr<platform::ui::TableViewCell> shopRow(platform::ui::TableView& table, int index);
    void requestShopsPage(int page);
    void showEmptyState(bool show, const std::string& title, const std::string& detail);
    void push(std::shared_ptr<platform::ui::ViewController> screen);
    void pushDetail(std::shared_ptr<TSRPayElement> element);
    void dropCancelledApplication(const std::optional<std::string>& payId);
    // A cancel whose answer never came: the list asks the server what became of it.
    void checkLostCancel();
    // The check's load of the filter shown; returns its number.
    int askQuietly();
    // Whether what the list load out says goes unsaid: the check asked it, not the person.
    bool listLoadQuiet() const { return listAskedByCheck_ && !isFootRefreshDataSource_; }
    // The server took an application (TSRPayApplyViewController): the list of the own
    // applications under review is loaded again.
    void applicationSubmitted();
    // The server took a merchant (TSRUpLoadMallViewController): the merchants are loaded again.
    void merchantUploaded();
    std::shared_ptr<TSRPayElement> recordAt(int index) const;
    bool showingShops() const;

    // Reimbursement side.
    std::vector<std::shared_ptr<TSRPayElement>> payOrderArray_;
    Filter filter_ = Filter::All;
    std::string allOrSelfUserIdStr_;
    std::string verifyStr_ = "1";
    PageCursor applications_;
    bool needRefreshDataSource_ = false;
    bool isFootRefreshDataSource_ = false;
    bool isFirstEnter_ = false;
    std::shared_ptr<TSRPayElement> tempPayCancelElement_;
    std::shared_ptr<TSRPayElement> tempSharePayElement_;
    std::shared_ptr<TSRSquareHttpRequest> squareHttpRequest_;
    // The list requests of the filter shown; a new choice replaces it, so that the replies
    // still out for an older choice reach nobody.
    std::shared_ptr<TSRSquareHttpRequest> listRequest_;
    // The filter loads asked so far (the number of the one listRequest_ asks for), and whether
    // the check asked it.
    int listLoadsAsked_ = 0;
    bool listAskedByCheck_ = false;
    bool cancelling_ = false;
    OutcomeCheck check_{[this] { return askQuietly(); }};
    platform::ObserverToken applicationsObserver_;
    platform::ObserverToken merchantsObserver_;
    // An application was taken while another screen covered the list under review.
    bool reviewingBehind_ = false;

    // Merchants side.
    std::vector<std::shared_ptr<TSRShopsElement>> surroundingShopsArray_;
    PageCursor shops_;
    bool shopsNeedRefreshDataSource_ = false;
    bool shopsIsFootRefreshDataSource_ = false;
    bool backFromUploadMallVC_ = false;

    // Views.
    std::shared_ptr<platform::ui::SegmentedControl> segmentedControl_;
    std::shared_ptr<platform::ui::BarButtonItem> newsBillBar_;
    std::shared_ptr<platform::ui::BarButtonItem> newsShopBar_;
    std::shared_ptr<platform::ui::TableView> myconsumptionYouPayTableView_;
    std::shared_ptr<platform::ui::TableView> surroundingShopsTableView_;
    std::shared_ptr<platform::ui::View> fiveButtonBottomView_;
    std::shared_ptr<platform::ui::Button> filterButtons_[4];
    std::shared_ptr<platform::ui::View> filterLines_[4];
    std::shared_ptr<platform::ui::View> emptyDataSourceView_;
    std::shared_ptr<platform::ui::ImageView> emptydataImageView_;
    std::shared_ptr<platform::ui::Label> titleRemainLabel_;
    std::shared_ptr<platform::ui::Label> detailRemainLabel_;
    std::shared_ptr<platform::ui::RefreshFooter> youPayFooter_;
    std::shared_ptr<platform::ui::RefreshFooter> shopsFooter_;
};
