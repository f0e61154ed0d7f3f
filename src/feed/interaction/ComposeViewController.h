#pragma once

#include "feed/interaction/ComposeToolBar.h"
#include "feed/interaction/LumoAssetsPickerControllerDelegate.h"
#include "feed/interaction/ResuableView.h"
#include "feed/meet/TSRMeetHttpRequest.h"

#include "chat/DXFaceDelegate.h"
#include "chat/DXFaceView.h"
#include "chat/RvMessageTextView.h"

#include "core/TSRBaseViewController2.h"
#include "core/UnsettledOrder.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Image.h"

#include <memory>
#include <optional>
#include <vector>

// The compose grid's layout: 90-point tiles 5 points apart in one scrolling row, the add tile
// as the footer.
class CustomFlowLayout : public platform::ui::CollectionViewFlowLayout {
public:
    CustomFlowLayout();
};

// The screen on which the user writes a status: a text of at most 200 characters with custom
// emoji, and up to nine photos in a one-row grid ending with the add tile, published with
// "提交" (enabled while there is text). Shown modally as the root of its own navigation
// controller; it closes itself after publishing or on "back", dropping text and photos. An
// opener that brings photos hands them over with takePhotos() once the screen is presented.
// The status goes out as an order (FeedOrders): while one of the member's has not been answered,
// or its answer was lost and the server is being asked, "提交" sends nothing more and says so; a
// status the server turns out to have published shows "发送成功" as an answered one does.
// Main thread.
class ComposeViewController : public TSRBaseViewController2,
                              public platform::ui::TextViewDelegate,
                              public platform::ui::CollectionViewDataSource,
                              public platform::ui::CollectionViewDelegate,
                              public platform::ui::ActionSheetDelegate,
                              public ResuableViewDelegate,
                              public LumoAssetsPickerControllerDelegate,
                              public DXFaceDelegate,
                              public TSRMeetHttpRequestDelegate,
                              public ComposeToolBarDelegate,
                              public UnsettledOrderWatcher {
public:
    using ImageList = std::vector<std::shared_ptr<const platform::ui::Image>>;
    static constexpr std::size_t kMaximumPhotos = 9;
    static constexpr double kJpegQuality = 0.2;
    static constexpr const char* kItemIdentifier = "ItemIdentifier";
    static constexpr const char* kFooterIdentifier = "footerReuseId";

    ~ComposeViewController() override;

    const ImageList& imageArray() const { return imageArray_; }
    platform::ui::CollectionView* collectionView() const { return collectionView_.get(); }
    // What an opener that brings photos does once the screen is presented: the photos join
    // those held (nine at most in all), the grid reloads and each cell on screen shows its photo.
    void takePhotos(const ImageList& photos);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void send();
    void cancel();
    void emojiBtnClick();
    // Not attached: the toolbar stays a component of its own.
    void setupToolbar();

    // The text.
    void textViewDidChange(platform::ui::TextView& textView) override;
    bool textViewShouldChangeTextInRange(platform::ui::TextView& textView, platform::ui::Range range,
                                         const std::string& text) override;
    void selectedFacialViewIsDelete(int index, bool isDelete) override;
    void sendFace() override;

    // The photo grid.
    int collectionViewNumberOfItemsInSection(platform::ui::CollectionView&, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(
        platform::ui::CollectionView& view, const platform::ui::IndexPath& ip) override;
    std::shared_ptr<platform::ui::CollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(
        platform::ui::CollectionView& view, const std::string& kind, const platform::ui::IndexPath& ip) override;
    void collectionViewDidSelectItemAtIndexPath(platform::ui::CollectionView& view,
                                                const platform::ui::IndexPath& ip) override;
    void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int buttonIndex) override;
    void clickAddPhotoBtnAction() override;

    // The photo picker.
    bool respondsTo(LumoAssetsPickerControllerDelegate::Method m) const override;
    void LumoAssetsPickerControllerDidFinishPickingAssets(LumoAssetsPickerController& picker,
                                                          const std::vector<platform::services::PhotoAsset>&) override;
    void tessaroFinishPickingImage(const ImageList& images) override;

    // The server.
    bool respondsTo(TSRMeetHttpRequestDelegate::Method m) const override;
    void publishCircleOfFriendsMessageWithResultBody(const nlohmann::json& body) override;
    void publishCircleOfFriendsMessageFailed() override;

    // The status, which outlives the screen: what it comes to is said here while the screen shows.
    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

    // The toolbar's buttons.
    void composeToolbarDidClickedButton(ComposeToolBar& toolbar, int tag) override;

    // What the screen shows, for tests and tools.
    RvMessageTextView* textView() const { return textView_.get(); }
    platform::ui::Button* emojiButton() const { return emojiButton_.get(); }
    DXFaceView* faceView() const { return faceView_.get(); }
    platform::ui::BarButtonItem* sendItem() const { return sendItem_.get(); }
    int emojiTaps() const { return i_; }

private:
    void appendPhotos(const ImageList& photos);
    void showPhotosInCells();
    void publishFailed();
    // The server has the status: "发送成功", and the screen goes.
    void published();
    void setSendEnabled(bool enabled);

    // How long a publish's result shows before the screen goes (after a success) or stays.
    static constexpr double kResultSeconds = 1.5;

    std::shared_ptr<TSRMeetHttpRequest> meetRequest_;
    int i_ = 0;
    bool flag_ = false;
    // A publish is out or has succeeded: "提交" sends nothing more.
    bool publishing_ = false;
    std::shared_ptr<platform::Timer> dismissTimer_;
    std::shared_ptr<CustomFlowLayout> customFlowLayout_;
    std::shared_ptr<platform::ui::CollectionView> collectionView_;
    ImageList imageArray_;
    std::shared_ptr<RvMessageTextView> textView_;
    std::shared_ptr<platform::ui::Button> emojiButton_;
    std::shared_ptr<DXFaceView> faceView_;
    std::shared_ptr<platform::ui::BarButtonItem> sendItem_;
    std::optional<platform::ui::IndexPath> indexPath_;
    std::shared_ptr<ComposeToolBar> toolbar_;
};
