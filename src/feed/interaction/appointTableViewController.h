#pragma once

#include "feed/interaction/FeedComposeMenu.h"
#include "feed/interaction/FeedOrders.h"
#include "feed/interaction/LumoAssetsPickerControllerDelegate.h"
#include "feed/interaction/TSRAppointStatusFrame.h"
#include "feed/meet/TSRMeetDataManagerDelegate.h"
#include "feed/meet/TSRMeetHttpRequest.h"

#include "core/TSRUserProfileHttpRequest.h"
#include "core/TSRUserProfileHttpRequestDelegate.h"
#include "core/UnsettledOrder.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/services/PhotoLibraryPicker.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCropperViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The cover at the top of a timeline: a picture 150 points high that stretches upwards while
// the list is pulled down past its top. Main thread.
class TimelineCoverView : public platform::ui::ImageView {
public:
    static constexpr double kHeight = 150;
    explicit TimelineCoverView(const platform::ui::Rect& frame);
    // The list's content offset: a pull past the top (negative y) stretches the cover.
    void scrollViewDidScroll(double offsetY);
};

// One user's timeline: the user's statuses as the feed store keeps them (mode "1"), newest
// asked for from the server each time the screen appears, under a header with the cover, the
// avatar, "name(id)" and the love value. The user's own timeline offers the compose menu
// (text, photos, or a camera photo that becomes the cover); another user's offers follow,
// orchard and chat (a follow goes out as an order, FollowOrder, whose outcome is asked of the
// server when its answer is lost). A row opens the status detail. Main thread.
class appointTableViewController : public platform::ui::ViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public TSRMeetDataManagerDelegate,
                                   public TSRUserProfileHttpRequestDelegate,
                                   public LumoAssetsPickerControllerDelegate,
                                   public platform::ui::ImageCropperDelegate,
                                   public platform::services::PhotoLibraryPickerDelegate,
                                   public UnsettledOrderWatcher {
public:
    static constexpr double kCoverHeight = TimelineCoverView::kHeight;
    static constexpr double kMaxCoverWidth = 640;
    static constexpr const char* kEmptyText = "暂时还没动态,\n赶紧发条动态让大家来围观吧.";

    const std::string& targetUserId() const { return targetUserId_; }
    void setTargetUserId(std::string id) { targetUserId_ = std::move(id); }
    const std::optional<std::string>& userNickName() const { return userNickName_; }
    void setUserNickName(std::optional<std::string> name) { userNickName_ = std::move(name); }
    const std::shared_ptr<const platform::ui::Image>& iconImg() const { return iconImg_; }
    void setIconImg(std::shared_ptr<const platform::ui::Image> image) { iconImg_ = std::move(image); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    bool isOwnTimeline() const;
    void setupTopView();

    // The list.
    bool respondsTo(TSRMeetDataManagerDelegate::Method m) const override;
    void loadCircleOfFriendsMessageListFinishWithResult(const MessageList& result,
                                                        const std::optional<std::string>& loveValue) override;
    void loadCircleOfFriendsMessageListFailed() override;

    // Another user's buttons.
    void attentionClickEvent(platform::ui::Button& sender);
    void enterGardenClickEvent(platform::ui::Button& sender);
    void directMessagesClickEvent(platform::ui::Button& sender);
    bool respondsTo(TSRUserProfileHttpRequestDelegate::Method m) const override;
    void followWithResultBody(const nlohmann::json& body, const std::string& userId) override;
    void followFailed() override;

    // A follow, which outlives the screen: what it comes to is said here while the screen shows.
    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

    // The compose menu and its photos.
    void btnClick();
    bool respondsTo(LumoAssetsPickerControllerDelegate::Method m) const override;
    void LumoAssetsPickerControllerDidFinishPickingAssets(LumoAssetsPickerController& picker,
                                                          const std::vector<platform::services::PhotoAsset>&) override;
    void tessaroFinishPickingImage(const std::vector<std::shared_ptr<const platform::ui::Image>>& images) override;

    // A new cover from the camera.
    void imagePickerDidFinishPickingMediaWithInfo(platform::services::PhotoLibraryPicker& picker,
                                                  const platform::services::PickedMedia& media) override;
    void imagePickerDidCancel(platform::services::PhotoLibraryPicker& picker) override;
    void imageCropperDidFinished(platform::ui::ImageCropperViewController& cropper,
                                 std::shared_ptr<platform::ui::Image> edited) override;
    void imageCropperDidCancel(platform::ui::ImageCropperViewController& cropper) override;
    // A photo no wider than 640 as it is; a wider one brought to 640 on its shorter side.
    static platform::media::Bitmap imageByScalingToMaxSize(const platform::media::Bitmap& photo);
    // The photo scaled to cover `target` (pixels) and cut to it, centred on the side that overflows.
    static platform::media::Bitmap imageByScalingAndCroppingForSourceImage(const platform::media::Bitmap& photo,
                                                                           platform::ui::Size target);

    // The table.
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                const platform::ui::IndexPath& ip) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath& ip) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& ip) override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

    // What the screen shows, for tests and tools.
    platform::ui::TableView* tableView() const { return tableView_.get(); }
    const std::vector<std::shared_ptr<TSRAppointStatusFrame>>& statusFrames() const { return statusFrames_; }
    TimelineCoverView* pathCover() const { return pathCover_.get(); }
    platform::ui::View* tableheadView() const { return tableheadView_.get(); }
    platform::ui::ImageView* iconBtn() const { return iconBtn_.get(); }
    platform::ui::Label* nicknameLabel() const { return nicknameLabel_.get(); }
    platform::ui::Label* loveNumberLabel() const { return loveNumberLabel_.get(); }
    platform::ui::Button* attentionBtn() const { return attentionBtn_.get(); }
    platform::ui::Button* enterGardenBtn() const { return enterGardenBtn_.get(); }
    platform::ui::Button* directMessagesBtn() const { return directMessagesBtn_.get(); }
    platform::ui::View* noStatusView() const { return noStatusView_.get(); }

private:
    void loadList();
    void showList(MessageList list);
    std::shared_ptr<TSRUserElement> buttonUser() const;
    void openCamera();

    std::string targetUserId_;
    std::optional<std::string> userNickName_;
    std::shared_ptr<const platform::ui::Image> iconImg_;
    MessageList messageArray_;
    std::vector<std::shared_ptr<TSRAppointStatusFrame>> statusFrames_;
    platform::ObserverToken statusGoneObserver_;
    std::shared_ptr<TSRCircleOfFriendMessageElement> messageElement_;
    std::optional<std::string> loveValueStr_;
    std::shared_ptr<TSRUserProfileHttpRequest> userProfileHttpRequest_;
    std::shared_ptr<platform::ui::TableView> tableView_;
    std::shared_ptr<TimelineCoverView> pathCover_;
    std::shared_ptr<platform::ui::View> tableheadView_;
    std::shared_ptr<platform::ui::ImageView> iconBtn_;
    std::shared_ptr<platform::ui::Label> nicknameLabel_;
    std::shared_ptr<platform::ui::Label> loveNumberLabel_;
    std::shared_ptr<platform::ui::Button> attentionBtn_;
    std::shared_ptr<platform::ui::Button> enterGardenBtn_;
    std::shared_ptr<platform::ui::Button> directMessagesBtn_;
    std::shared_ptr<platform::ui::View> noStatusView_;
    std::unique_ptr<FeedComposeMenu> composeMenu_;
};
