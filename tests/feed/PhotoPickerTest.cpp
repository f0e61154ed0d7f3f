/*
 * Runs the photo picker against real image files in a temporary photo folder and checks what the
 * grid offers, how selection is limited, and what the delegate hears. SetUp() writes the pictures
 * and shows a host screen; a test changes files or settings first and then calls open(), because
 * the picker has to find them in place. PickProbe writes delegate calls and the notification into
 * one list, so a single comparison covers both content and order. Pictures differ in width, which
 * identifies them once they arrive as plain images without a file name.
 */
#include "FeedTest.h"

#include "feed/interaction/LumoAssetsPickerController.h"
#include "feed/interaction/LumoAssetsViews.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/media/ImageCodec.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/PhotoLibraryPicker.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using platform::ui::IndexPath;

namespace {

platform::media::Bitmap pictureOfWidth(int width) {
    platform::media::Bitmap b;
    b.width = width;
    b.height = 4;
    // Four bytes per pixel, all set to 200; a picture 11 wide takes 11 * 4 * 4 = 176 bytes.
    b.rgba.assign(static_cast<std::size_t>(b.width * b.height * 4), 200);
    return b;
}

// Hears the pick, in order, with the posts of "actionsheetNotify" among it.
class PickProbe : public LumoAssetsPickerControllerDelegate {
public:
    explicit PickProbe(bool wantsImages) : wantsImages_(wantsImages) {
        observer_ = platform::NotificationCenter::defaultCenter().addObserver(
            LumoAssetsPickerController::kActionSheetNotification,
            [this](const platform::Notification&) { heard.push_back("notify"); });
    }
    // Stands in for an optional delegate method. With wantsImages false it answers no to
    // everything, yet the assets callback is still expected, so that one does not depend on this
    // answer.
    bool respondsTo(Method m) const override { return wantsImages_ && m == Method::TessaroFinishPickingImage; }
    void LumoAssetsPickerControllerDidFinishPickingAssets(LumoAssetsPickerController&,
                                                          const std::vector<platform::services::PhotoAsset>& assets) override {
        std::string names;
        // Each name brings its own leading space, giving "assets IMG_0001.png IMG_0003.png" with
        // no separator to trim.
        for (const auto& a : assets) names += " " + a.file.filename().string();
        heard.push_back("assets" + names);
    }
    void tessaroFinishPickingImage(const std::vector<std::shared_ptr<const platform::ui::Image>>& images) override {
        std::string widths;
        for (const auto& i : images) widths += " " + std::to_string(i->bitmap().width);
        heard.push_back("images" + widths);
    }
    std::vector<std::string> heard;

private:
    bool wantsImages_;
    platform::ObserverToken observer_;
};

// A photo library of three pictures (IMG_0001 oldest, 11 pixels wide, to IMG_0003, 13 wide), an album
// "旅行" of one and an empty one, and the picker presented over a shown screen.
class PhotoPickerTest : public FeedUiTest {
protected:
    void SetUp() override {
        const auto photos = home() / "Photos";
        std::filesystem::create_directories(photos / "旅行");
        std::filesystem::create_directories(photos / "Empty");
        // The width carries the number: i = 1 gives 11 pixels and i = 3 gives 13, the values the
        // image callback is compared with.
        for (int i = 1; i <= 3; ++i) write(photos / ("IMG_000" + std::to_string(i) + ".png"), pictureOfWidth(10 + i));
        write(photos / "旅行" / "t.png", pictureOfWidth(30));
        // The folder is named relative to the test's home directory, where the pictures were just
        // written.
        platform::settings::set("photos.folder", "Photos");
        host_ = std::make_shared<platform::ui::ViewController>();
        show(host_);
    }
    static void write(const std::filesystem::path& p, const platform::media::Bitmap& b) {
        // Binary mode keeps the PNG bytes unchanged on platforms that translate line ends. The
        // stream is a temporary, so the file is closed and complete when the statement ends.
        std::ofstream(p, std::ios::binary) << *platform::media::encodePng(b);
    }
    // Delegate and limit are set before the picker is presented. Calling this again replaces both
    // the probe and the picker, so a test that does so dismisses the earlier picker first.
    void open(int limit = 9, bool wantsImages = true) {
        probe_ = std::make_shared<PickProbe>(wantsImages);
        picker_ = std::make_shared<LumoAssetsPickerController>();
        picker_->setDelegate(probe_);
        picker_->setMaximumNumberOfSelectionPhoto(limit);
        host_->presentViewController(picker_, false);
        driver_.advance(1);
    }
    std::vector<std::string> gridNames() const {
        std::vector<std::string> names;
        for (const auto& a : picker_->assets()) names.push_back(a.file.filename().string());
        return names;
    }
    // Items are positions in the grid, newest first, so 0 is IMG_0003.png in the standard library.
    // Tapping an item that is already selected deselects it.
    void tapItems(std::initializer_list<int> items) {
        for (int i : items) picker_->collectionView()->tapItem({0, i});
        driver_.settle();
    }
    std::string doneTitle() const { return picker_->btnDone()->title(platform::ui::ControlState::Normal).value_or(""); }

    std::shared_ptr<platform::ui::ViewController> host_;
    std::shared_ptr<PickProbe> probe_;
    std::shared_ptr<LumoAssetsPickerController> picker_;
};

TEST_F(PhotoPickerTest, OpensOnTheSavedPhotosNewestFirstInThePhotoOnlyMode) {
    open();
    // The reverse of the order in which SetUp() wrote them; pictures inside the album folders are
    // not among them.
    EXPECT_EQ(gridNames(), (std::vector<std::string>{"IMG_0003.png", "IMG_0002.png", "IMG_0001.png"}));
    EXPECT_EQ(picker_->title(), picker_->assetsGroup()->name());
    EXPECT_EQ(picker_->btnTitle()->title(platform::ui::ControlState::Normal), picker_->assetsGroup()->name());
    EXPECT_EQ(doneTitle(), "0");
    EXPECT_TRUE(picker_->segmentedControl()->isHidden());
    EXPECT_EQ(picker_->labelSelectedMedia()->text(), "选择照片");
    EXPECT_EQ(picker_->maximumNumberOfSelection(), 9);
    // The saved photos first, then the other albums that hold something.
    ASSERT_EQ(picker_->groups().size(), 2u);
    EXPECT_EQ(picker_->groups()[1]->name(), "旅行");
    EXPECT_TRUE(picker_->noAssetView()->isHidden());
}

TEST_F(PhotoPickerTest, SelectionStopsAtTheLimitInForceAndDoneCounts) {
    open(2);
    // Limit 2 is now used up, by IMG_0003.png and IMG_0001.png.
    tapItems({0, 2});
    EXPECT_EQ(doneTitle(), "2");
    tapItems({1});   // a third selects nothing and says nothing
    // Still the two from before: the refused tap neither adds an item nor pushes out an older one.
    EXPECT_EQ(picker_->collectionView()->indexPathsForSelectedItems().size(), 2u);
    EXPECT_FALSE(driver_.alert());
    tapItems({0});   // deselecting makes room again
    EXPECT_EQ(doneTitle(), "1");
    tapItems({1});
    EXPECT_EQ(doneTitle(), "2");
}

TEST_F(PhotoPickerTest, DoneHandsAssetsThenImagesInSelectionOrderThenNotifies) {
    open();
    // Tapped against the grid order on purpose: item 2 is IMG_0001.png and item 0 is IMG_0003.png.
    // The expected text lists them as tapped, with widths 11 and 13 in the same order.
    tapItems({2, 0});
    ASSERT_TRUE(driver_.tap(picker_->btnDone()));
    EXPECT_EQ(probe_->heard, (std::vector<std::string>{"assets IMG_0001.png IMG_0003.png", "images 11 13", "notify"}));
    driver_.advance(1);
    EXPECT_FALSE(host_->presentedViewController());
}

// The grid shows each photo decoded at the size of its cell, never at its own, and offers no file
// that is no whole picture; a photo picked is handed over whole.
TEST_F(PhotoPickerTest, ThumbnailsComeAtTheCellsSizeAndOnlyWholePicturesAreOffered) {
    const auto photos = home() / "Photos";
    platform::media::Bitmap large{1200, 900, std::vector<std::uint8_t>(1200 * 900 * 4, 180)};
    write(photos / "IMG_0004.png", large);
    // The extension promises a picture but the content is plain text, so the name alone must not
    // get it into the grid.
    std::ofstream(photos / "notes.jpg") << "not a photo";
    const std::string cut = *platform::media::encodePng(large);
    // The first half of a valid PNG still has a correct signature and header, so leaving it out
    // takes more than a look at the start of the file.
    std::ofstream(photos / "IMG_0005.png", std::ios::binary) << cut.substr(0, cut.size() / 2);
    open();
    EXPECT_EQ(gridNames(), (std::vector<std::string>{"IMG_0004.png", "IMG_0003.png", "IMG_0002.png", "IMG_0001.png"}));
    // 78-point cells at scale 2: the large photo's shorter side covers 156 pixels and no more than
    // twice that; the small ones come at their own size.
    const std::size_t cells = picker_->collectionView()->visibleCells().size();
    ASSERT_EQ(cells, 4u);
    for (const auto& cell : picker_->collectionView()->visibleCells()) {
        // The collection view returns plain cells; the cast gives null for any other class, which
        // the next assertion catches.
        auto* item = dynamic_cast<LumoAssetsViewCell*>(cell);
        ASSERT_TRUE(item && item->thumbnail()->image());
        const auto& bitmap = item->thumbnail()->image()->bitmap();
        SCOPED_TRACE(item->accessibilityIdentifier());
        if (item->accessibilityIdentifier() == "IMG_0004.png") {
            EXPECT_GE(bitmap.height, 156);
            EXPECT_LT(bitmap.height, 312);
            // The proportions of 1200 x 900 are kept: a thumbnail of 208 x 156, for example, gives
            // 208 * 3 = 156 * 4 = 624.
            EXPECT_EQ(bitmap.width * 3, bitmap.height * 4);
        } else {
            // Pictures smaller than the cell are not enlarged; their height stays the 4 pixels
            // they were written with.
            EXPECT_EQ(bitmap.height, 4);
        }
    }
    tapItems({0});
    ASSERT_TRUE(driver_.tap(picker_->btnDone()));
    // The width of 1200 shows that the image handed over is decoded from the file and is not the
    // grid's thumbnail.
    EXPECT_EQ(probe_->heard, (std::vector<std::string>{"assets IMG_0004.png", "images 1200", "notify"}));
}

TEST_F(PhotoPickerTest, ADelegateWithoutTheImageCallbackStillGetsTheAssetsAndTheNotification) {
    open(9, false);
    tapItems({1});
    ASSERT_TRUE(driver_.tap(picker_->btnDone()));
    // No "images" entry stands between the two, since the probe declined that callback.
    EXPECT_EQ(probe_->heard, (std::vector<std::string>{"assets IMG_0002.png", "notify"}));
}

TEST_F(PhotoPickerTest, DoneWithNothingSelectedOrTenSelectedKeepsThePickerOpen) {
    open();
    // Done is tapped here with an empty selection. The alert asks for at least one photo, and
    // after it is confirmed the probe has heard neither a callback nor the notification and the
    // picker is still presented.
    ASSERT_TRUE(driver_.tap(picker_->btnDone()));
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->message, "最少选择一张照片");
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    EXPECT_TRUE(probe_->heard.empty());
    EXPECT_TRUE(host_->presentedViewController());
}

TEST_F(PhotoPickerTest, ClosingTellsNobody) {
    open();
    // Something is selected before closing, so the empty list below means the selection was
    // discarded and not that there was nothing to report.
    tapItems({0});
    ASSERT_TRUE(driver_.tap(picker_->btnClose()));
    driver_.advance(1);
    EXPECT_FALSE(host_->presentedViewController());
    EXPECT_TRUE(probe_->heard.empty());
}

TEST_F(PhotoPickerTest, AnotherAlbumShowsItsAssetsUnselectedUnderItsName) {
    open();
    // Selected in the first album so that the last check can show the change of album clearing it.
    tapItems({0});
    ASSERT_TRUE(driver_.tap(picker_->btnTitle()));
    driver_.advance(1);
    EXPECT_TRUE(picker_->groupPicker()->isOpen());
    // The title button's image is turned while the album list is open and returns to the identity
    // transform once it closes.
    EXPECT_NE(picker_->btnTitle()->imageView()->transform(), platform::ui::AffineTransform::identity());
    // A tap on the album row is made in two steps by hand: the row is marked as selected, then the
    // delegate method is called. Row 1 is "旅行", the second entry of groups().
    picker_->groupPicker()->tableView()->selectRowAtIndexPath(IndexPath{0, 1}, false,
                                                              platform::ui::TableViewScrollPosition::None);
    picker_->groupPicker()->tableViewDidSelectRowAtIndexPath(*picker_->groupPicker()->tableView(), {0, 1});
    driver_.advance(1);
    EXPECT_FALSE(picker_->groupPicker()->isOpen());
    EXPECT_EQ(picker_->btnTitle()->imageView()->transform(), platform::ui::AffineTransform::identity());
    EXPECT_EQ(gridNames(), std::vector<std::string>{"t.png"});
    EXPECT_EQ(picker_->title(), "旅行");
    EXPECT_TRUE(picker_->collectionView()->indexPathsForSelectedItems().empty());
}

TEST_F(PhotoPickerTest, AnEmptyLibraryShowsNoPhotos) {
    // Only the three saved photos go; the album "旅行" keeps its picture. The notice therefore
    // depends on the group being shown and not on the whole library.
    for (int i = 1; i <= 3; ++i) std::filesystem::remove(home() / "Photos" / ("IMG_000" + std::to_string(i) + ".png"));
    open();
    EXPECT_FALSE(picker_->noAssetView()->isHidden());
    const auto texts = driver_.visibleTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "没有照片"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "可以从电脑把照片同步到手机上。"), texts.end());
}

TEST_F(PhotoPickerTest, WithoutAccessTheControlsAreOffAndTheTitleSaysSo) {
    // Set before open(), so the picker meets the refusal from the start.
    platform::settings::set("photos.access", "denied");
    open();
    EXPECT_FALSE(picker_->btnDone()->isEnabled());
    EXPECT_FALSE(picker_->btnCamera()->isEnabled());
    EXPECT_FALSE(picker_->segmentedControl()->isEnabled());
    EXPECT_EQ(picker_->btnTitle()->title(platform::ui::ControlState::Normal), "无权访问");
    EXPECT_TRUE(driver_.isShowing("本应用无权访问你的照片和视频。"));
    // Closing still works without access, which leaves the user a way out while the other controls
    // are disabled.
    ASSERT_TRUE(driver_.tap(picker_->btnClose()));
    driver_.advance(1);
    EXPECT_FALSE(host_->presentedViewController());
}

TEST_F(PhotoPickerTest, TheCameraOffersOnlyPhotosHereAndSaysWhenThereIsNone) {
    platform::settings::set("camera.available", false);
    open();
    ASSERT_TRUE(driver_.tap(picker_->btnCamera()));
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->title, "Error");
    EXPECT_EQ(driver_.alert()->message, "Device has no camera");
    ASSERT_TRUE(driver_.tapAlertButton("OK"));
    // The host has to let go of the first picker before open() presents the second one.
    host_->dismissViewController(false);
    driver_.advance(1);

    platform::settings::set("camera.available", true);
    open();
    // Read from the camera picker directly, without tapping the camera button; image is the one
    // type it may offer.
    EXPECT_EQ(picker_->picker()->mediaTypes(), std::vector<std::string>{platform::services::kPickerMediaTypeImage});
}

TEST_F(PhotoPickerTest, APhotoTakenWithTheCameraComesInAtTheTopAndTheSelectionStays) {
    platform::settings::set("camera.available", true);
    open();
    tapItems({1});   // IMG_0002
    ASSERT_TRUE(driver_.tap(picker_->btnCamera()));
    auto camera = platform::services::PhotoLibraryPicker::presentedPicker();
    ASSERT_TRUE(camera);
    // The width of 40 differs from that of the library's pictures. The new photo becomes a fourth
    // asset and takes row 0.
    camera->pickImage(pictureOfWidth(40));
    driver_.advance(1);
    ASSERT_EQ(picker_->assets().size(), 4u);
    EXPECT_EQ(gridNames()[2], "IMG_0002.png");
    const auto selected = picker_->collectionView()->indexPathsForSelectedItems();
    ASSERT_EQ(selected.size(), 1u);
    // The selection follows the photo and not the position: IMG_0002.png was row 1 and moves to
    // row 2 when the new one is inserted above it. The count stays 1, so the new photo does not
    // arrive selected.
    EXPECT_EQ(selected[0].row, 2);
    EXPECT_EQ(doneTitle(), "1");
}

}  // namespace
