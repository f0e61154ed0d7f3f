#pragma once

#include "feed/interaction/FeedComposeMenu.h"
#include "feed/interaction/LumoAssetsPickerControllerDelegate.h"
#include "feed/interaction/TSRAppointStatusViewControllerDelegate.h"
#include "feed/meet/TSRMeetDataManagerDelegate.h"
#include "feed/meet/TSRMeetHttpRequest.h"
#include "feed/meet/TSRStatusCell.h"
#include "feed/meet/TSRStatusFrame.h"

#include "core/TSRUserElement.h"
#include "core/TSRUserProfileHttpRequest.h"
#include "core/UnsettledOrder.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/net/HttpClient.h"
#include "platform/services/PhotoLibraryPicker.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The meet tab ("特芽堂"), made once by the main tab bar: a segmented title switches between the
// feed page ("萨动": everyone's feed or the followed users' feed, from the feed store and the
// server, with the list buttons, likes, deletes and the compose menu) and the meet page ("遇见":
// the picture carousel, the entry to the user search and the recommended users, who can be
// followed and paged). The screen is the feed data manager's delegate while it shows. A follow
// goes out as an order (FollowOrder): a followed user leaves the recommendations once the server
// is found to have carried it out, too. Main thread.
class TSRMeetViewController : public platform::ui::ViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate,
                              public TSRMeetHttpRequestDelegate,
                              public TSRUserProfileHttpRequestDelegate,
                              public TSRMeetDataManagerDelegate,
                              public TSRStatusCellDelegate,
                              public LumoAssetsPickerControllerDelegate,
                              public platform::services::PhotoLibraryPickerDelegate,
                              public TSRAppointStatusViewControllerDelegate,
                              public UnsettledOrderWatcher {
public:
    // The list shown on the feed page.
    static constexpr int kAllCircle = 100;        // everyone's feed, feed mode "4"
    static constexpr int kFriendCircle = 101;     // the followed users' feed, feed mode "0"
    static constexpr double kEstimatedStatusRowHeight = 200;   // a status row before it is measured
    // How far below the list's top the empty-list text shows.
    static constexpr double kEmptyTextTop = 150;

    TSRMeetViewController();
    ~TSRMeetViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Pages and carousel.
    void segmentSelected();
    void runTimePage();
    void turnPage();
    void goToSearchVCAction();
    void backTop();
    void backFromContentOfTheInterface(bool deleted) override;

    // HUD.
    void removeHUD();
    void showLoadingHUDInView(platform::ui::View& view, const std::string& message);

    // Feed segment.
    void loadFriendCirDataWithRefreshDataFlag(bool refresh, int cirState);
    void loadNewData();
    void loadMoreCirData();
    void allCirBtnClick();
    void friendCidBtnClick();
    void myCirBtnClick();
    void aboutCirBtnClick();

    // Recommended users.
    void footerRereshing();
    // The reduced reading of a reply envelope for the paging request: "resultBody" when
    // "standardCode" is "0", else nothing (logged; no upgrade prompt).
    static const nlohmann::json* parseResponseBody(const nlohmann::json& reply);
    void followAction(platform::ui::Button& button);

    // Feed actions.
    void btnClick();

    // Accessors for what the screen shows.
    int cirState() const { return cirState_; }
    const std::vector<std::shared_ptr<TSRStatusFrame>>& statusFrames() const { return statusFrames_; }
    const std::vector<std::shared_ptr<TSRUserElement>>& recommendedUsers() const { return statusFrameArray_; }
    const std::vector<std::string>& imageList() const { return imageList_; }
    platform::ui::TableView* friendCirTableView() const { return friendCirTableView_.get(); }
    platform::ui::TableView* recommendView() const { return recommendView_.get(); }
    platform::ui::ScrollView* carousel() const { return scrollView_.get(); }
    platform::ui::PageControl* pageControl() const { return pageControl_.get(); }
    platform::ui::SegmentedControl* segmentedControl() const { return segmentedControl_.get(); }
    platform::ui::View* feedPage() const { return feedPage_.get(); }
    platform::ui::View* meetPage() const { return meetPage_.get(); }
    platform::ui::View* noStatusView() const { return noStatusView_.get(); }
    platform::ui::RefreshFooter* feedHeader() const { return feedHeader_.get(); }
    platform::ui::RefreshFooter* feedFooter() const { return feedFooter_.get(); }
    platform::ui::RefreshFooter* recommendFooter() const { return recommendFooter_.get(); }
    const std::shared_ptr<TSRMeetHttpRequest>& httpManager() const { return httpManager_; }

    // Table data source and delegate (both tables).
    int tableViewNumberOfRowsInSection(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                const platform::ui::IndexPath& ip) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& table,
                                                           const platform::ui::IndexPath& ip) override;
    std::optional<double> tableViewEstimatedHeightForRowAtIndexPath(platform::ui::TableView& table,
                                                                    const platform::ui::IndexPath& ip) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& ip) override;
    void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

    // TSRMeetHttpRequestDelegate.
    bool respondsTo(TSRMeetHttpRequestDelegate::Method m) const override;
    void loadRecommendationListWithResultBody(const nlohmann::json& body) override;
    void loadRecommendationListWithFailed() override;

    // TSRUserProfileHttpRequestDelegate.
    bool respondsTo(TSRUserProfileHttpRequestDelegate::Method m) const override;
    void followWithResultBody(const nlohmann::json& body, const std::string& userId) override;

    // A follow, a like or unlike and a status deleted, which outlive the screen (FollowOrder,
    // FeedOrders): what each comes to is said here while the screen shows.
    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

    // TSRMeetDataManagerDelegate.
    bool respondsTo(TSRMeetDataManagerDelegate::Method m) const override;
    void loadAllCircleOfFriendsMessageListFinishWithResult(const MessageList& result) override;
    void loadAllCircleOfFriendsMessageListFailed() override;
    void loadMyInterestedCircleOfFriendsMessageListFinishWithResult(const MessageList& result) override;
    void loadMyInterestedCircleOfFriendsMessageListFailed() override;

    // TSRStatusCellDelegate.
    void iconTap(TSRStatusCell& cell) override;
    void attitudeBtnClick(const std::shared_ptr<TSRCircleOfFriendMessageElement>& status) override;
    void commentBtnClick(const std::shared_ptr<TSRCircleOfFriendMessageElement>& status) override;
    void deleteBtnClick(TSRStatusCell& cell) override;

    // LumoAssetsPickerControllerDelegate.
    bool respondsTo(LumoAssetsPickerControllerDelegate::Method m) const override;
    void LumoAssetsPickerControllerDidFinishPickingAssets(
        LumoAssetsPickerController& picker, const std::vector<platform::services::PhotoAsset>& assets) override;
    void tessaroFinishPickingImage(const std::vector<std::shared_ptr<const platform::ui::Image>>& images) override;

    // The camera.
    void imagePickerDidFinishPickingMediaWithInfo(platform::services::PhotoLibraryPicker& picker,
                                                  const platform::services::PickedMedia& media) override;
    void imagePickerDidCancel(platform::services::PhotoLibraryPicker& picker) override;

private:
    using MessageList = TSRMeetDataManagerDelegate::MessageList;

    // The screen and its two pages.
    void loadData();
    void setupSeg();
    void setupTableView();
    void setupImageScrollView();
    platform::ui::Rect carouselRect(double x, double y) const;
    // Recommended users.
    std::shared_ptr<TSRUserElement> recommendedUser(const nlohmann::json& entry) const;
    std::shared_ptr<platform::ui::TableViewCell> recommendedCell(platform::ui::TableView& table,
                                                                 const platform::ui::IndexPath& ip);
    // The server has the follow of `userId`: "关注成功", and the user leaves the recommendations.
    void followed(const std::string& userId);
    // The followed user leaves the recommendations.
    void dropRecommended(const std::string& userId);
    // The feed page.
    void setupFriendCir();
    void rebuildRows();
    // The rows rebuilt from messageArray_ and shown, with the empty-list text when there are none.
    void showRows();
    void showEmptyListText(bool empty);
    void showListResult(int listState, const MessageList& result);
    void listFailed();
    void highlightListButton(int listState);
    std::string listMode() const { return cirState_ == kFriendCircle ? "0" : "4"; }
    void showMessage(const char* text, bool success = false) const;
    void openCamera();

    std::shared_ptr<TSRUserProfileHttpRequest> userProfileHttpRequest_;
    std::shared_ptr<TSRMeetHttpRequest> httpManager_;
    std::shared_ptr<platform::ui::ProgressHud> HUD_;
    std::shared_ptr<platform::ui::SegmentedControl> segmentedControl_;
    std::vector<std::shared_ptr<platform::ui::View>> exampleViews_;
    std::shared_ptr<platform::ui::View> feedPage_;
    std::shared_ptr<platform::ui::View> meetPage_;
    std::shared_ptr<platform::ui::Button> backTopButton_;
    bool backFromContentOfTheInterfaceFlag_ = false;

    // Meet page.
    std::vector<std::string> imageList_;
    std::shared_ptr<platform::ui::ScrollView> scrollView_;
    std::shared_ptr<platform::ui::PageControl> pageControl_;
    std::shared_ptr<platform::ui::TableView> recommendView_;
    std::shared_ptr<platform::ui::RefreshFooter> recommendFooter_;
    std::vector<std::shared_ptr<TSRUserElement>> statusFrameArray_;   // the recommended users
    std::shared_ptr<platform::Timer> carouselTimer_;
    bool meetPageBuilt_ = false;
    bool firstPageInFlight_ = false;
    // The next page the recommended list's footer asks for; it moves on only when a page arrives.
    int recommendPage_ = 2;
    std::shared_ptr<platform::net::HttpClient> pagingClient_;

    // Feed page.
    int cirState_ = kAllCircle;
    MessageList messageArray_;
    std::vector<std::shared_ptr<TSRStatusFrame>> statusFrames_;
    std::shared_ptr<platform::ui::TableView> friendCirTableView_;
    std::shared_ptr<platform::ui::RefreshFooter> feedHeader_;
    std::shared_ptr<platform::ui::RefreshFooter> feedFooter_;
    std::shared_ptr<platform::ui::View> topView_;
    std::shared_ptr<platform::ui::Button> allCirBtn_, friendCidBtn_, myCirBtn_, aboutCirBtn_;
    std::shared_ptr<platform::ui::View> noStatusView_;
    platform::ObserverToken statusGoneObserver_;

    // Feed actions.
    // A like or unlike that took, wherever it was told: the list shown reads the store again.
    platform::ObserverToken likeSettledObserver_;
    bool likesChangedAway_ = false;
    std::unique_ptr<FeedComposeMenu> composeMenu_;
};
