/*
 * Shows the library's photos and videos in a grid, album by album, takes new ones with the camera
 * and hands the picks to a delegate. viewDidLoad builds the screen in a set order, since later
 * steps use the bars and the grid made by earlier ones. The limits for photos, videos and mixed
 * media settle the filter and the number that may be selected; a change of album or kind then goes
 * through setupAssets. The grid's own selection is the record of what is picked, and Done reads it
 * back against assets_.
 */
#include "feed/interaction/LumoAssetsPickerController.h"

#include "core/ImageQv.h"
#include "core/Prompts.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/StringTables.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

#include <numbers>

// The picker's screen: its bars and controls, the mode, the grid and its selection, Done and
// the camera.

using platform::ui::Rect;
using platform::services::PhotoAssetsFilter;

namespace {

constexpr double kTopBarHeight = 64;
constexpr double kBottomBarHeight = 48;
const platform::ui::Color kPickerOrange = platform::ui::Color::rgb255(253, 100, 36);

// The tag is what btnAction switches on, so each button needs one of its own.
std::shared_ptr<platform::ui::Button> pickerButton(const Rect& frame, int tag, const char* id) {
    auto b = std::make_shared<platform::ui::Button>(frame);
    b->setTag(tag);
    b->setAccessibilityIdentifier(id);
    return b;
}

}  // namespace

// The album list is made here, empty, so that it can be read before any album is loaded; the album
// menu is later handed the same shared vector.
LumoAssetsPickerController::LumoAssetsPickerController()
    : groups_(std::make_shared<std::vector<std::shared_ptr<platform::services::PhotoAlbum>>>()) {
    // The callback holds a bare `this`, so the registration must not outlive the picker.
    libraryObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        platform::services::PhotoLibrary::kChangedNotification,
        [this](const platform::Notification& note) { assetsLibraryUpdated(note); });
}

LumoAssetsPickerController::~LumoAssetsPickerController() {
    // Let go first, before the library, album and assets that a change notice could still reach.
    libraryObserver_ = {};
    assetsLibrary_.reset();
    assetsGroup_.reset();
    assets_.clear();
}

std::shared_ptr<platform::services::PhotoLibrary> LumoAssetsPickerController::defaultAssetsLibrary() {
    return platform::services::PhotoLibrary::shared();
}

std::string LumoAssetsPickerController::text(const std::string& key) {
    return platform::StringTables::localized(key, kStringTable);
}

// The bars come first because setupOneMediaTypeSelection writes to the switch and caption in them.
// The grid comes before initNoAssetView, which measures itself by the grid's bounds.
void LumoAssetsPickerController::viewDidLoad() {
    ViewController::viewDidLoad();
    buildBars();
    initVariable();
    initImagePicker();
    setupOneMediaTypeSelection();
    // Weak, so that the action handed to setupGroup neither keeps a closed picker alive nor
    // touches one that is gone.
    std::weak_ptr<LumoAssetsPickerController> weak =
        std::static_pointer_cast<LumoAssetsPickerController>(sharedController());
    // The action selects a row of the album menu, which setupGroupPickerview makes further down,
    // so it counts on running after that.
    setupGroup(
        [weak] {
            // Row 0 exists only if at least one album was found.
            if (auto self = weak.lock(); self && !self->groups_->empty())
                self->groupPicker_->tableView()->selectRowAtIndexPath(platform::ui::IndexPath{0, 0}, false,
                                                                      platform::ui::TableViewScrollPosition::None);
        },
        true);
    setupLayout();
    setupCollectionView();
    setupGroupPickerview();
    initNoAssetView();
}

// The top bar (close, album button, Done) and the bottom bar (camera, caption, photos and
// videos switch).
void LumoAssetsPickerController::buildBars() {
    const Rect screen = platform::ui::Screen::main().bounds();
    const double w = screen.width();
    view()->setBackgroundColor(platform::ui::Color::white());

    navigationTop_ = std::make_shared<platform::ui::View>(Rect(0, 0, w, kTopBarHeight));
    navigationTop_->setBackgroundColor(kPickerOrange);
    btnClose_ = pickerButton(Rect(8, 27, 50, 30), kCloseTag, "pickerClose");
    btnClose_->setTitle("取消");
    btnClose_->setTitleColor(platform::ui::Color::white());
    btnClose_->titleLabel()->setFont(platform::ui::Font::systemFont(16));
    // The album button keeps 70 points free on either side. On a screen 320 wide it runs from 70
    // to 250, clear of the close button, which ends at 58, and of Done, which starts at 270.
    btnTitle_ = pickerButton(Rect(70, 27, w - 140, 30), kTitleTag, "pickerAlbumButton");
    btnTitle_->setTitleColor(platform::ui::Color::white());
    btnTitle_->titleLabel()->setFont(platform::ui::Font::boldSystemFont(17));
    btnTitle_->setImage(ImageQv::imageWithName("lumo_title_arrow"));
    btnDone_ = pickerButton(Rect(w - 50, 29, 40, 26), kDoneTag, "pickerDone");
    btnDone_->setBackgroundColor(platform::ui::Color::white());
    btnDone_->setTitleColor(kPickerOrange);
    btnDone_->titleLabel()->setFont(platform::ui::Font::boldSystemFont(15));
    // The three share one handler, which tells them apart by tag.
    for (const auto& b : {btnClose_, btnTitle_, btnDone_}) {
        b->addTarget(this, &LumoAssetsPickerController::btnAction, platform::ui::ControlEvent::TouchUpInside);
        navigationTop_->addSubview(b);
    }
    view()->addSubview(navigationTop_);

    bottomView_ = std::make_shared<platform::ui::View>(Rect(0, screen.height() - kBottomBarHeight, w, kBottomBarHeight));
    bottomView_->setBackgroundColor(platform::ui::Color::rgb(0.97, 0.97, 0.97));
    btnCamera_ = pickerButton(Rect(10, 9, 30, 30), kCameraTag, "pickerCamera");
    btnCamera_->setImage(ImageQv::imageWithName("compose_camerabutton_background"));
    btnCamera_->addTarget(this, &LumoAssetsPickerController::btnAction, platform::ui::ControlEvent::TouchUpInside);
    bottomView_->addSubview(btnCamera_);
    // The caption and the switch below overlap in the middle of the bar, so
    // setupOneMediaTypeSelection shows one and hides the other.
    labelSelectedMedia_ = std::make_shared<platform::ui::Label>(Rect(50, 9, w - 100, 30));
    labelSelectedMedia_->setTextAlignment(platform::ui::TextAlignment::Center);
    labelSelectedMedia_->setTextColor(platform::ui::Color::darkGray());
    labelSelectedMedia_->setFont(platform::ui::Font::systemFont(15));
    bottomView_->addSubview(labelSelectedMedia_);
    // The order matters: index 0 is read as photos and index 1 as videos, both when the switch
    // changes and when the camera returns.
    segmentedControl_ = std::make_shared<platform::ui::SegmentedControl>(
        std::vector<std::string>{"照片", "视频"}, Rect((w - 160) / 2, 10, 160, 28));
    segmentedControl_->addTarget(this, &LumoAssetsPickerController::indexDidChangeForSegmentedControl,
                                 platform::ui::ControlEvent::ValueChanged);
    bottomView_->addSubview(segmentedControl_);
    view()->addSubview(bottomView_);
}

void LumoAssetsPickerController::initVariable() {
    // Starting values only: each branch of setupOneMediaTypeSelection sets the filter and the
    // limit again.
    assetsFilter_ = Filter::AllPhotos;
    maximumNumberOfSelection_ = maximumNumberOfSelectionPhoto_;
    view()->setClipsToBounds(true);
}

void LumoAssetsPickerController::initImagePicker() {
    using platform::services::PhotoLibraryPicker;
    using platform::services::PickerSourceType;
    picker_ = PhotoLibraryPicker::create();
    picker_->setDelegate(this);
    picker_->setAllowsEditing(false);
    picker_->setVideoQuality("high");
    // Without a camera the picker object stays unconfigured; openCamera makes the same test before
    // it uses it.
    if (!PhotoLibraryPicker::isSourceTypeAvailable(PickerSourceType::Camera)) return;
    picker_->setSourceType(PickerSourceType::Camera);
    // With limits of media 0, photo 9 and video 0 the list is cut down to images. With media 5,
    // photo 9 and video 0 it stays whole, since a mixed grid takes both kinds.
    auto types = PhotoLibraryPicker::availableMediaTypes(PickerSourceType::Camera);
    // Where only photos can be picked, the camera takes only photos: a video would leave the
    // grid with nothing selectable.
    if (maximumNumberOfSelectionMedia_ <= 0 && maximumNumberOfSelectionPhoto_ > 0 && maximumNumberOfSelectionVideo_ == 0)
        types = {platform::services::kPickerMediaTypeImage};
    picker_->setMediaTypes(std::move(types));
}

// Settles the mode by the first test that holds: a media limit above 0 wins over the other two,
// then no photos means videos only, then no videos means photos only, and otherwise the switch
// offers both. Media 0, photo 9, video 1 shows the switch, starting on photos with a limit of 9.
// If all three are 0 the videos branch applies with a limit of 0, and no item can be selected.
void LumoAssetsPickerController::setupOneMediaTypeSelection() {
    if (maximumNumberOfSelectionMedia_ > 0) {
        assetsFilter_ = Filter::AllAssets;
        maximumNumberOfSelection_ = maximumNumberOfSelectionMedia_;
        segmentedControl_->setHidden(true);
        labelSelectedMedia_->setHidden(false);
        labelSelectedMedia_->setText("Choose media");
    } else if (maximumNumberOfSelectionPhoto_ == 0) {
        assetsFilter_ = Filter::AllVideos;
        maximumNumberOfSelection_ = maximumNumberOfSelectionVideo_;
        segmentedControl_->setHidden(true);
        labelSelectedMedia_->setHidden(false);
        labelSelectedMedia_->setText(maximumNumberOfSelection_ > 1 ? "Choose videos" : "Choose a video");
    } else if (maximumNumberOfSelectionVideo_ == 0) {
        assetsFilter_ = Filter::AllPhotos;
        maximumNumberOfSelection_ = maximumNumberOfSelectionPhoto_;
        segmentedControl_->setHidden(true);
        // Set although the switch is hidden, because the camera's callback reads the index to
        // learn which kind is on show.
        segmentedControl_->setSelectedSegmentIndex(0);
        labelSelectedMedia_->setHidden(false);
        labelSelectedMedia_->setText("选择照片");
    } else {
        assetsFilter_ = Filter::AllPhotos;
        maximumNumberOfSelection_ = maximumNumberOfSelectionPhoto_;
        segmentedControl_->setHidden(false);
        segmentedControl_->setSelectedSegmentIndex(0);
        labelSelectedMedia_->setHidden(true);
    }
}

void LumoAssetsPickerController::setupLayout() {
    btnDone_->layer()->setCornerRadius(15);
    btnDone_->setClipsToBounds(true);
    // Half a point high, along the top edge of the bar where it meets the grid.
    auto hairline = std::make_shared<platform::ui::View>(Rect(0, 0, bottomView_->frame().width(), 0.5));
    hairline->setBackgroundColor(platform::ui::Color::black().withAlpha(0.15));
    bottomView_->addSubview(hairline);
}

void LumoAssetsPickerController::setupCollectionView() {
    const Rect screen = platform::ui::Screen::main().bounds();
    auto layout = std::make_shared<platform::ui::CollectionViewFlowLayout>();
    layout->itemSize = {LumoAssetsViewCell::kSide, LumoAssetsViewCell::kSide};
    layout->sectionInset = {1, 0, 0, 0};
    layout->minimumInteritemSpacing = 1;
    layout->minimumLineSpacing = 1;
    // The grid fills the room between the bars: on a screen 568 high it starts at 64 and is 456
    // high.
    collectionView_ = std::make_shared<platform::ui::CollectionView>(
        Rect(0, kTopBarHeight, screen.width(), screen.height() - kTopBarHeight - kBottomBarHeight), layout);
    collectionView_->setAccessibilityIdentifier("pickerGrid");
    // On even where only one item may be picked; the limit is kept by
    // collectionViewShouldSelectItemAtIndexPath.
    collectionView_->setAllowsMultipleSelection(true);
    // The data source casts the cells it dequeues to this class without a check, so the class and
    // the identifier must stay paired.
    collectionView_->registerClass<LumoAssetsViewCell>(kCellIdentifier);
    collectionView_->setDelegate(this);
    collectionView_->setDataSource(this);
    collectionView_->setBackgroundColor(platform::ui::Color::white());
    collectionView_->setBounces(true);
    collectionView_->setAlwaysBounceVertical(true);
    // At the back, so that the bars stay above it.
    view()->insertSubview(collectionView_, 0);
}

void LumoAssetsPickerController::setupGroupPickerview() {
    std::weak_ptr<LumoAssetsPickerController> weak =
        std::static_pointer_cast<LumoAssetsPickerController>(sharedController());
    const Rect screen = platform::ui::Screen::main().bounds();
    // The picker owns the menu and the menu owns this callback, so a strong reference here would
    // keep both alive for good. The filter is read at the time of the tap, so a new album shows
    // the kind then chosen.
    groupPicker_ = std::make_shared<LumoGroupPickerView>(
        Rect(0, 0, screen.width(), screen.height() - kBottomBarHeight), kTopBarHeight, groups_, [weak](std::size_t row) {
            if (auto self = weak.lock()) self->changeGroup(row, self->assetsFilter_);
        });
    // The menu goes over the bottom bar and the grid, then the top bar is raised over the menu, so
    // that the album button can still be tapped to close it.
    view()->insertSubviewAbove(groupPicker_, bottomView_.get());
    view()->bringSubviewToFront(navigationTop_.get());
    menuArrowRotate();
}

void LumoAssetsPickerController::initNoAssetView() {
    // Bounds, not frame, because the view becomes a subview of the grid and is placed in the
    // grid's own coordinates.
    const Rect b = collectionView_->bounds();
    noAssetView_ = std::make_shared<platform::ui::View>(b);
    noAssetView_->setAccessibilityIdentifier("pickerNoAssets");
    const Rect inset(b.x() + 10, b.y() + 10, b.width() - 20, b.height() - 20);
    auto icon = std::make_shared<platform::ui::ImageView>(ImageQv::imageWithName("lumo_no_image"));
    icon->setTag(kNoAssetIconTag);
    icon->setContentMode(platform::ui::ContentMode::Center);
    auto title = std::make_shared<platform::ui::Label>(inset);
    title->setTag(kNoAssetTitleTag);
    title->setFont(platform::ui::Font::systemFont(19));
    title->setText(platform::localizedString("No Photos or Videos"));
    auto message = std::make_shared<platform::ui::Label>(inset);
    message->setTag(kNoAssetMessageTag);
    message->setFont(platform::ui::Font::systemFont(15));
    message->setText(text("You can sync photos and videos onto your iPhone using iTunes."));
    for (const auto& l : {title, message}) {
        l->setTextColor(platform::ui::Color::rgb(0.6, 0.6, 0.6));
        l->setTextAlignment(platform::ui::TextAlignment::Center);
        l->setNumberOfLines(5);
        // Comes after the text, font and line limit, which decide the size; the centring below
        // uses the heights it gives.
        l->sizeToFit();
    }
    const platform::ui::Point c = b.center();
    icon->sizeToFit();
    // The title ends and the message begins at 30 below the centre, and the icon ends 10 above it.
    // With the centre at 228 and a title 24 high, the title is centred at 246 and spans 234 to
    // 258, the message starts at 258 and the icon ends at 218.
    title->setCenter({c.x, c.y + 30 - title->frame().height() / 2});
    message->setCenter({c.x, c.y + 30 + message->frame().height() / 2});
    icon->setCenter({c.x, c.y - 10 - icon->frame().height() / 2});
    noAssetView_->addSubview(icon);
    noAssetView_->addSubview(title);
    noAssetView_->addSubview(message);
    noAssetView_->setHidden(true);
    collectionView_->addSubview(noAssetView_);
}

// The controls.

void LumoAssetsPickerController::btnAction(platform::ui::Button& sender) {
    switch (sender.tag()) {
    case kCloseTag: closedoor(); break;
    case kCameraTag: openCamera(); break;
    case kTitleTag:
        // Toggled before the arrow turns, since menuArrowRotate reads whether the menu is open.
        groupPicker_->toggle();
        menuArrowRotate();
        break;
    case kDoneTag: done(); break;
    default: break;
    }
}

void LumoAssetsPickerController::closedoor() { dismissViewController(true); }

void LumoAssetsPickerController::indexDidChangeForSegmentedControl(platform::ui::SegmentedControl& control) {
    changeAssetType(control.selectedSegmentIndex() == 0, {});
}

// The limit and the filter change together, before setupAssets, so that the number allowed belongs
// to the kind asked for. `end` is passed on to setupAssets.
void LumoAssetsPickerController::changeAssetType(bool photos, EndAction end) {
    maximumNumberOfSelection_ = photos ? maximumNumberOfSelectionPhoto_ : maximumNumberOfSelectionVideo_;
    assetsFilter_ = photos ? Filter::AllPhotos : Filter::AllVideos;
    setupAssets(std::move(end));
}

void LumoAssetsPickerController::changeGroup(std::size_t index, Filter filter) {
    // A row beyond the list is ignored and the album on show stays.
    if (index >= groups_->size()) return;
    assetsFilter_ = filter;
    assetsGroup_ = (*groups_)[index];
    setupAssets({});
    // openCamera also comes here, without a row having been tapped, so the menu's selection is set
    // to match.
    groupPicker_->tableView()->selectRowAtIndexPath(platform::ui::IndexPath{0, static_cast<int>(index)}, false,
                                                    platform::ui::TableViewScrollPosition::None);
    groupPicker_->dismiss(true);
    // After the dismissal, so that the arrow follows the menu's new state.
    menuArrowRotate();
}

void LumoAssetsPickerController::menuArrowRotate() {
    auto* arrow = btnTitle_->imageView();
    // Before setupGroupPickerview has run there is no menu, which counts as closed.
    const bool open = groupPicker_ && groupPicker_->isOpen();
    platform::ui::View::animate(kArrowTurnDuration, [arrow, open] {
        arrow->setTransform(open ? platform::ui::AffineTransform::rotation(std::numbers::pi)
                                 : platform::ui::AffineTransform::identity());
    });
}

// Needs the album button, so buildBars must have run before a title is set.
void LumoAssetsPickerController::setTitle(std::string title) {
    ViewController::setTitle(title);
    btnTitle_->setTitle(title);
    // The arrow 4 points right of the album's name (the two are centred together, the arrow
    // first, until its room is moved).
    const auto image = btnTitle_->currentImage();
    const double imageWidth = image ? image->size().width : 0;
    // With an arrow 10 wide and a name 60 wide the shift is 10 + 60 + 4 = 74. The arrow began 10
    // points before the name, so it lands 4 points after the name's end. The equal and opposite
    // insets move it without changing the width it has.
    const double shift = imageWidth + btnTitle_->titleLabel()->sizeThatFits({0, 0}).width + 4;
    btnTitle_->setImageEdgeInsets({0, shift, 0, -shift});
    btnTitle_->setTitleEdgeInsets({0, 0, 0, 0});
    btnTitle_->layoutIfNeeded();
}

// The grid.

int LumoAssetsPickerController::collectionViewNumberOfItemsInSection(platform::ui::CollectionView&, int) {
    return static_cast<int>(assets_.size());
}

std::shared_ptr<platform::ui::CollectionViewCell> LumoAssetsPickerController::collectionViewCellForItemAtIndexPath(
    platform::ui::CollectionView& view, const platform::ui::IndexPath& ip) {
    auto cell = std::static_pointer_cast<LumoAssetsViewCell>(
        view.dequeueReusableCellWithReuseIdentifierForIndexPath(kCellIdentifier, ip));
    // The row indexes assets_ directly, so the grid has to be reloaded whenever assets_ changes
    // length.
    cell->bind(assets_[static_cast<std::size_t>(ip.row)]);
    return cell;
}

bool LumoAssetsPickerController::collectionViewShouldSelectItemAtIndexPath(platform::ui::CollectionView& view,
                                                                           const platform::ui::IndexPath&) {
    // Counts the items selected before this tap: with a limit of 9, a tap at 8 is let through and
    // makes nine, and a tap at 9 is refused. A limit of 0 refuses every tap.
    return static_cast<int>(view.indexPathsForSelectedItems().size()) < maximumNumberOfSelection_;
}

void LumoAssetsPickerController::collectionViewDidSelectItemAtIndexPath(platform::ui::CollectionView& view,
                                                                        const platform::ui::IndexPath&) {
    // Selecting and deselecting both pass the grid's whole selection on, so there is no separate
    // count to fall out of step.
    setAssetsCountWithSelectedIndexPaths(view.indexPathsForSelectedItems());
}

void LumoAssetsPickerController::collectionViewDidDeselectItemAtIndexPath(platform::ui::CollectionView& view,
                                                                          const platform::ui::IndexPath&) {
    setAssetsCountWithSelectedIndexPaths(view.indexPathsForSelectedItems());
}

// Done.

void LumoAssetsPickerController::done() {
    // Both refusals below return before the dismissal, so the picker stays open with its selection
    // as it was.
    const std::size_t n = collectionView_->indexPathsForSelectedItems().size();
    if (n == 0) {
        Prompts::alert("最少选择一张照片");
        return;
    }
    // Fixed at nine, whatever limit is in force.
    if (n >= 10) {
        Prompts::alert("最多可选9张图片");
        return;
    }
    // The opener may drop the picker from its delegate method: it stays alive to the end.
    auto self = sharedController();
    // The selection is still read after this by finishPickingAssets, which works because `self`
    // keeps the picker and its grid alive. The notification goes out last, once the delegate has
    // had the picks.
    dismissViewController(true);
    finishPickingAssets();
    platform::NotificationCenter::defaultCenter().post(kActionSheetNotification);
}

void LumoAssetsPickerController::finishPickingAssets() {
    std::vector<platform::services::PhotoAsset> picked;
    for (const auto& ip : collectionView_->indexPathsForSelectedItems()) {
        // A selected row past the end of assets_ is left out rather than read.
        if (static_cast<std::size_t>(ip.row) < assets_.size()) picked.push_back(assets_[static_cast<std::size_t>(ip.row)]);
    }
    // Emptied before the early returns, so that images from an earlier Done are not left behind.
    imageArray_.clear();
    if (picked.empty()) return;
    // Held to the end of the method, so the delegate cannot go away between its two calls, even if
    // the first one makes its owner drop it.
    auto d = delegate_.lock();
    if (d) d->LumoAssetsPickerControllerDidFinishPickingAssets(*this, picked);
    // The first pick decides: if it is not a photo, the delegate has had the assets and no images
    // are read.
    if (picked.front().type != platform::services::PhotoAssetType::Photo) return;
    for (const auto& asset : picked) {
        // Reading may fail for a single photo. That one is logged and skipped, so imageArray_ can
        // be shorter than `picked`: three picks with one unreadable give two images.
        auto bitmap = asset.fullResolutionImage();
        if (!bitmap) {
            platform::logLine("ui", "picked photo unreadable: " + bitmap.error().message);
            continue;
        }
        // The pixels are moved, not copied, as a full-size bitmap is large. The cast needs the
        // asset's orientation numbers to match those of Image::Orientation.
        imageArray_.push_back(platform::ui::Image::fromBitmap(
            std::move(*bitmap), asset.scale, static_cast<platform::ui::Image::Orientation>(asset.orientation)));
    }
    // Asked first because this method is optional for a delegate. It is called even when no photo
    // could be read, with an empty list.
    if (d && d->respondsTo(LumoAssetsPickerControllerDelegate::Method::TessaroFinishPickingImage))
        d->tessaroFinishPickingImage(imageArray_);
    platform::logLine("ui", "count:" + std::to_string(imageArray_.size()));
}

// The camera.

void LumoAssetsPickerController::openCamera() {
    using platform::services::PhotoLibraryPicker;
    // Tested on each tap, before picker_ is used, since initImagePicker gave it a camera source
    // only if there was one.
    if (!PhotoLibraryPicker::isSourceTypeAvailable(platform::services::PickerSourceType::Camera)) {
        platform::ui::AlertView::create("Error", "Device has no camera", nullptr, std::string("OK"))->show();
        return;
    }
    // If the camera does not come up, the album on show is left alone.
    if (!picker_->present()) return;
    // The new picture lands in the saved-photos album: show that album.
    if (!groups_->empty() && assetsGroup_ != groups_->front()) changeGroup(0, assetsFilter_);
}

void LumoAssetsPickerController::imagePickerDidFinishPickingMediaWithInfo(platform::services::PhotoLibraryPicker&,
                                                                          const platform::services::PickedMedia& media) {
    // The shared library stands in when the picker holds none.
    auto library = assetsLibrary_ ? assetsLibrary_ : defaultAssetsLibrary();
    if (media.mediaType == platform::services::kPickerMediaTypeImage) {
        // A photo taken while the switch is on videos moves it to photos and takes the limit
        // along: with photo 9 and video 1 it goes from 1 to 9. The grid is not reloaded here;
        // changes to the library are heard through the observer set up in the constructor.
        if (segmentedControl_->selectedSegmentIndex() == 1) {
            segmentedControl_->setSelectedSegmentIndex(0);
            maximumNumberOfSelection_ = maximumNumberOfSelectionPhoto_;
            // While the switch is hidden the filter stays as setupOneMediaTypeSelection chose it.
            if (!segmentedControl_->isHidden()) assetsFilter_ = Filter::AllPhotos;
        }
        if (media.originalImage) {
            // The completion captures nothing of the picker, so it can run after the picker has
            // closed.
            library->writeImageToSavedPhotosAlbum(*media.originalImage, media.metadata, [](auto) {
                platform::logLine("ui", "writeImageToSavedPhotosAlbum");
            });
        }
    } else {
        // The mirror of the photo case. Whatever is not an image is handled as a video.
        if (segmentedControl_->selectedSegmentIndex() == 0) {
            segmentedControl_->setSelectedSegmentIndex(1);
            maximumNumberOfSelection_ = maximumNumberOfSelectionVideo_;
            if (!segmentedControl_->isHidden()) assetsFilter_ = Filter::AllVideos;
        }
        library->writeVideoAtPathToSavedPhotosAlbum(media.mediaUrl, [](auto) {});
    }
}

// Nothing is undone on cancel: the grid stays on the first album if openCamera moved it there.
void LumoAssetsPickerController::imagePickerDidCancel(platform::services::PhotoLibraryPicker&) {}
