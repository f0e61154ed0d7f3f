#pragma once

#include "feed/interaction/LumoAssetsPickerControllerDelegate.h"
#include "feed/interaction/LumoAssetsViews.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakRef.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/PhotoLibraryPicker.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The multi-photo picker: a full-screen grid of an album's photos (newest first) under a top
// bar with the close control, the album button (the album's name and an arrow, opening the
// album list) and the Done button (the number picked), above a bottom bar with the camera
// button and the caption. At most the limit in force can be selected; Done hands the picked
// assets, then the photos as full-resolution images, to the delegate and posts
// "actionsheetNotify", while the picker dismisses itself. A photo taken with the camera goes
// into the saved-photos album and comes into the grid through the library's change
// notification. Openers configure it before presenting it and use it for one pick. Main
// thread.
class LumoAssetsPickerController : public platform::ui::ViewController,
                                   public platform::ui::CollectionViewDataSource,
                                   public platform::ui::CollectionViewDelegate,
                                   public platform::services::PhotoLibraryPickerDelegate {
public:
    static constexpr const char* kActionSheetNotification = "actionsheetNotify";
    static constexpr const char* kStringTable = "LumoAssetsPickerController";
    static constexpr const char* kCellIdentifier = "AssetsViewCellIdentifier";
    // The controls' tags.
    static constexpr int kCloseTag = 101, kCameraTag = 102, kTitleTag = 103, kDoneTag = 104;
    // The empty-state view's icon and labels.
    static constexpr int kNoAssetIconTag = 30, kNoAssetTitleTag = 31, kNoAssetMessageTag = 32;
    static constexpr double kArrowTurnDuration = 0.35;

    using Filter = platform::services::PhotoAssetsFilter;
    using EndAction = std::function<void()>;

    LumoAssetsPickerController();
    ~LumoAssetsPickerController() override;

    // The one photo library of the process.
    static std::shared_ptr<platform::services::PhotoLibrary> defaultAssetsLibrary();

    // Configuration, before the screen loads.
    void setDelegate(platform::WeakRef<LumoAssetsPickerControllerDelegate> d) { delegate_ = std::move(d); }
    void setMaximumNumberOfSelectionPhoto(int n) { maximumNumberOfSelectionPhoto_ = n; }
    int maximumNumberOfSelectionPhoto() const { return maximumNumberOfSelectionPhoto_; }
    void setMaximumNumberOfSelectionVideo(int n) { maximumNumberOfSelectionVideo_ = n; }
    void setMaximumNumberOfSelectionMedia(int n) { maximumNumberOfSelectionMedia_ = n; }

    void viewDidLoad() override;
    void setTitle(std::string title) override;

    // The controls.
    void btnAction(platform::ui::Button& sender);
    void closedoor();
    void indexDidChangeForSegmentedControl(platform::ui::SegmentedControl& control);
    void changeAssetType(bool photos, EndAction end);
    void changeGroup(std::size_t index, Filter filter);
    void menuArrowRotate();

    // Albums and assets.
    void setupGroup(EndAction end, bool setupAsset);
    void setupAssets(EndAction end);
    void reloadData();
    void setAssetsCountWithSelectedIndexPaths(const std::vector<platform::ui::IndexPath>& paths);
    void showNoAssetsIfNeeded();
    void showNotAllowed();
    void finishPickingAssets();
    void assetsLibraryUpdated(const platform::Notification& note);

    // The grid.
    int collectionViewNumberOfItemsInSection(platform::ui::CollectionView&, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(
        platform::ui::CollectionView& view, const platform::ui::IndexPath& ip) override;
    bool collectionViewShouldSelectItemAtIndexPath(platform::ui::CollectionView& view,
                                                   const platform::ui::IndexPath& ip) override;
    void collectionViewDidSelectItemAtIndexPath(platform::ui::CollectionView& view,
                                                const platform::ui::IndexPath& ip) override;
    void collectionViewDidDeselectItemAtIndexPath(platform::ui::CollectionView& view,
                                                  const platform::ui::IndexPath& ip) override;

    // The camera.
    void imagePickerDidFinishPickingMediaWithInfo(platform::services::PhotoLibraryPicker& picker,
                                                  const platform::services::PickedMedia& media) override;
    void imagePickerDidCancel(platform::services::PhotoLibraryPicker& picker) override;

    // What the screen shows, for tests and tools.
    platform::ui::CollectionView* collectionView() const { return collectionView_.get(); }
    platform::ui::Button* btnTitle() const { return btnTitle_.get(); }
    platform::ui::Button* btnDone() const { return btnDone_.get(); }
    platform::ui::Button* btnCamera() const { return btnCamera_.get(); }
    platform::ui::Button* btnClose() const { return btnClose_.get(); }
    platform::ui::SegmentedControl* segmentedControl() const { return segmentedControl_.get(); }
    platform::ui::Label* labelSelectedMedia() const { return labelSelectedMedia_.get(); }
    platform::ui::View* noAssetView() const { return noAssetView_.get(); }
    LumoGroupPickerView* groupPicker() const { return groupPicker_.get(); }
    platform::services::PhotoLibraryPicker* picker() const { return picker_.get(); }
    const std::vector<platform::services::PhotoAsset>& assets() const { return assets_; }
    const std::vector<std::shared_ptr<platform::services::PhotoAlbum>>& groups() const { return *groups_; }
    const std::shared_ptr<platform::services::PhotoAlbum>& assetsGroup() const { return assetsGroup_; }
    int maximumNumberOfSelection() const { return maximumNumberOfSelection_; }
    Filter assetsFilter() const { return assetsFilter_; }

private:
    void buildBars();
    void initVariable();
    void initImagePicker();
    void setupOneMediaTypeSelection();
    void setupLayout();
    void setupCollectionView();
    void setupGroupPickerview();
    void initNoAssetView();
    void openCamera();
    void done();
    // The texts of the string table, the key when it has none.
    static std::string text(const std::string& key);

    platform::WeakRef<LumoAssetsPickerControllerDelegate> delegate_;
    Filter assetsFilter_ = Filter::AllPhotos;
    int maximumNumberOfSelectionVideo_ = 0;
    int maximumNumberOfSelectionPhoto_ = 0;
    int maximumNumberOfSelectionMedia_ = 0;
    int maximumNumberOfSelection_ = 0;
    std::vector<std::shared_ptr<const platform::ui::Image>> imageArray_;

    std::shared_ptr<platform::ui::View> navigationTop_;
    std::shared_ptr<platform::ui::View> bottomView_;
    std::shared_ptr<platform::ui::Button> btnClose_;
    std::shared_ptr<platform::ui::Button> btnTitle_;
    std::shared_ptr<platform::ui::Button> btnDone_;
    std::shared_ptr<platform::ui::Button> btnCamera_;
    std::shared_ptr<platform::ui::SegmentedControl> segmentedControl_;
    std::shared_ptr<platform::ui::Label> labelSelectedMedia_;
    std::shared_ptr<platform::ui::View> noAssetView_;
    std::shared_ptr<platform::ui::CollectionView> collectionView_;
    std::shared_ptr<platform::services::PhotoLibraryPicker> picker_;
    std::shared_ptr<LumoGroupPickerView> groupPicker_;
    std::shared_ptr<platform::services::PhotoAlbum> assetsGroup_;
    // Shared with the album list, which always shows the albums held here.
    std::shared_ptr<std::vector<std::shared_ptr<platform::services::PhotoAlbum>>> groups_;
    std::shared_ptr<platform::services::PhotoLibrary> assetsLibrary_;
    std::vector<platform::services::PhotoAsset> assets_;
    platform::ObserverToken libraryObserver_;
    // Each album enumeration and asset load answers only if no later one started.
    int groupLoads_ = 0;
    int assetLoads_ = 0;
};
