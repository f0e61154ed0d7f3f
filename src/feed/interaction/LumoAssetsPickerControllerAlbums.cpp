/*
 * Fills the picker's album list and grid from the photo library and keeps both in step with it.
 * Control runs from setupGroup, which lists the albums, to setupAssets, which loads the chosen
 * one, to reloadData, which redraws the grid, the Done count and the empty state. The state they
 * share is groups_, assetsGroup_ and assets_, where an asset's index is its grid row. Work queued
 * for later holds the controller weakly, and two load counters let a newer load silence an older
 * one. A library notification goes back through the same path, or just selects the newest picture;
 * an enumeration error ends in the not-allowed screen.
 */
#include "feed/interaction/LumoAssetsPickerController.h"

#include "core/ImageQv.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <set>

// The picker's albums and assets: the album list, an album's assets newest first, the empty
// and not-allowed states, and the library's changes.

using platform::ui::Rect;
using platform::services::PhotoAlbum;

namespace {

// A missing key is logged as "(none)"; any other value is dumped as it is, so the log line needs
// no check of its type.
std::string listText(const nlohmann::json& info, const char* key) {
    const auto* v = platform::json::find(info, key);
    return v ? v->dump() : "(none)";
}
// A missing key, a value that is not an array and an empty array all give false, so callers can
// test a key without checking that it is there.
bool nonEmptyList(const nlohmann::json& info, const char* key) {
    const auto* v = platform::json::find(info, key);
    return v && v->is_array() && !v->empty();
}

}  // namespace

// With setupAsset the saved-photos album becomes the shown one and its grid starts loading as soon
// as it is found, before the other albums have come. Without it, just the list is rebuilt and the
// shown album stays. The end action runs on the main queue after the album list has been reloaded.
void LumoAssetsPickerController::setupGroup(EndAction end, bool setupAsset) {
    if (!assetsLibrary_) assetsLibrary_ = defaultAssetsLibrary();
    // Emptied in place, not replaced: the album list holds the same vector and would go on showing
    // the old one.
    groups_->clear();
    // The number ties the callbacks to this call. If a second call raises the counter from 1 to 2
    // while the first is still listing, the first one's albums carry 1 and are dropped, so they
    // are not added to the new list.
    const int load = ++groupLoads_;
    std::weak_ptr<LumoAssetsPickerController> weak =
        std::static_pointer_cast<LumoAssetsPickerController>(sharedController());
    assetsLibrary_->enumerateGroups(
        platform::services::kPhotoAlbumAll,
        [weak, load, setupAsset, end](std::shared_ptr<PhotoAlbum> album) {
            auto self = weak.lock();
            if (!self || load != self->groupLoads_) return;
            if (!album) {
                // The end of the enumeration.
                platform::DispatchQueue::main()->async([weak, end] {
                    // Locked again, since the screen may have gone between the end of the
                    // enumeration and this block.
                    auto self = weak.lock();
                    if (!self) return;
                    if (self->groupPicker_) self->groupPicker_->reloadData();
                    if (end) end();
                });
                return;
            }
            // Set before the count below is read, so an album holding nothing but videos still
            // counts as filled. For the shown album, setupAssets then puts the picker's own filter
            // in its place.
            album->setFilter(platform::services::PhotoAssetsFilter::AllAssets);
            // The saved-photos album goes to the front and is listed even when empty; the others
            // keep the order they come in and are left out when they hold nothing. setupAssets
            // relies on this when it falls back to the first album.
            if (album->type() == platform::services::kPhotoAlbumSavedPhotos) {
                self->groups_->insert(self->groups_->begin(), album);
                if (setupAsset) {
                    self->assetsGroup_ = album;
                    self->setupAssets({});
                }
            } else if (album->numberOfAssets() > 0) {
                self->groups_->push_back(album);
            }
        },
        [weak](const platform::Error&) {
            if (auto self = weak.lock()) self->showNotAllowed();
        });
}

// Replaces the grid's contents with those of assetsGroup_. The selection is dropped on the way, so
// a caller that wants to keep it must save it first and restore it in the end action.
void LumoAssetsPickerController::setupAssets(EndAction end) {
    if (assetsGroup_) setTitle(assetsGroup_->name());
    // A selection belongs to the assets it was made in.
    if (collectionView_) {
        // A copy is walked, because each deselection changes the grid's own selection. This comes
        // before assets_ is emptied, while the rows still match it.
        const auto selected = collectionView_->indexPathsForSelectedItems();
        for (const auto& ip : selected) collectionView_->deselectItemAtIndexPath(ip, false);
    }
    assets_.clear();
    if (!assetsGroup_ && !groups_->empty()) assetsGroup_ = groups_->front();
    if (!assetsGroup_) return;
    // The filter comes before the count and the enumeration, so that both speak of the same kinds
    // of asset.
    assetsGroup_->setFilter(assetsFilter_);
    const std::size_t count = assetsGroup_->numberOfAssets();
    const int load = ++assetLoads_;
    assetsGroup_->enumerateAssets(true, [this](const platform::services::PhotoAsset& asset, std::size_t, bool&) {
        assets_.push_back(asset);
    });
    if (assets_.size() < count) return;
    std::weak_ptr<LumoAssetsPickerController> weak =
        std::static_pointer_cast<LumoAssetsPickerController>(sharedController());
    // The reload waits for a later turn of the main queue, and a load started meanwhile cancels it
    // through the counter. The end action comes after the reload, when the new rows exist and can
    // be selected.
    platform::DispatchQueue::main()->async([weak, load, end] {
        auto self = weak.lock();
        if (!self || load != self->assetLoads_) return;
        self->reloadData();
        if (end) end();
    });
}

// Does nothing until the grid exists. The Done count is read back from the grid after its reload,
// so it shows what is selected then.
void LumoAssetsPickerController::reloadData() {
    if (!collectionView_) return;
    collectionView_->reloadData();
    btnDone_->setTitle(std::to_string(collectionView_->indexPathsForSelectedItems().size()));
    showNoAssetsIfNeeded();
}

void LumoAssetsPickerController::setAssetsCountWithSelectedIndexPaths(const std::vector<platform::ui::IndexPath>& paths) {
    btnDone_->setTitle(std::to_string(paths.size()));
}

// The wording follows the segmented control while it is visible, and the limits otherwise. With
// the control hidden, a media limit above 0 gives "No Photos or Videos"; with no media limit, a
// photo limit of 0 gives "No Videos" and one of 9 gives "No Photos".
void LumoAssetsPickerController::showNoAssetsIfNeeded() {
    if (!noAssetView_) return;
    if (!assets_.empty()) {
        noAssetView_->setHidden(true);
        return;
    }
    auto* icon = dynamic_cast<platform::ui::ImageView*>(noAssetView_->viewWithTag(kNoAssetIconTag));
    auto* title = dynamic_cast<platform::ui::Label*>(noAssetView_->viewWithTag(kNoAssetTitleTag));
    auto* message = dynamic_cast<platform::ui::Label*>(noAssetView_->viewWithTag(kNoAssetMessageTag));
    // The three views are used without a null check, so noAssetView_ must hold an image view and
    // two labels under the tags looked up above.
    auto set = [&](const char* iconName, const char* titleKey, const char* messageKey) {
        icon->setImage(ImageQv::imageWithName(iconName));
        title->setText(text(titleKey));
        message->setText(text(messageKey));
    };
    const bool photosNoVideos = [&] {
        if (!segmentedControl_->isHidden()) return segmentedControl_->selectedSegmentIndex() == 0;
        if (maximumNumberOfSelectionMedia_ > 0) return true;
        return maximumNumberOfSelectionPhoto_ != 0;
    }();
    if (!segmentedControl_->isHidden()) {
        if (photosNoVideos) set("lumo_no_image", "No Photos", "You can sync photos onto your iPhone using iTunes.");
        else set("lumo_no_video", "No Videos", "You can sync videos onto your iPhone using iTunes.");
    } else if (maximumNumberOfSelectionMedia_ > 0) {
        // Both kinds listed: the title that covers both.
        set("lumo_no_image", "No Photos or Videos", "You can sync media onto your iPhone using iTunes.");
        platform::logLine("ui", "no media");
    } else if (maximumNumberOfSelectionPhoto_ == 0) {
        set("lumo_no_video", "No Videos", "You can sync videos onto your iPhone using iTunes.");
        platform::logLine("ui", "no video");
    } else {
        set("lumo_no_image", "No Photos", "You can sync photos onto your iPhone using iTunes.");
    }
    noAssetView_->setHidden(false);
}

void LumoAssetsPickerController::showNotAllowed() {
    // The base version is called by name, so this class's own setTitle does not run.
    ViewController::setTitle("");
    const Rect b = collectionView_ ? collectionView_->bounds() : view()->bounds();
    auto lockedView = std::make_shared<platform::ui::View>(b);
    lockedView->setAccessibilityIdentifier("pickerNotAllowed");
    lockedView->setBackgroundColor(platform::ui::Color::white());
    const Rect inset(b.x() + 8, b.y() + 8, b.width() - 16, b.height() - 16);
    auto icon = std::make_shared<platform::ui::ImageView>(ImageQv::imageWithName("lumo_no_access"));
    icon->setContentMode(platform::ui::ContentMode::Center);
    icon->sizeToFit();
    auto title = std::make_shared<platform::ui::Label>(inset);
    title->setFont(platform::ui::Font::boldSystemFont(17));
    title->setText(text("This app does not have access to your photos or videos."));
    auto message = std::make_shared<platform::ui::Label>(inset);
    message->setFont(platform::ui::Font::systemFont(14));
    message->setText(text("You can enable access in Privacy Settings."));
    for (const auto& l : {title, message}) {
        l->setTextColor(platform::ui::Color::rgb255(129, 136, 148));
        l->setTextAlignment(platform::ui::TextAlignment::Center);
        l->setNumberOfLines(5);
        l->sizeToFit();
    }
    const platform::ui::Point c = b.center();
    // Each view is placed from the one above it, so the order matters. With the centre at y 300
    // and an icon 60 high, the icon's centre is 250 and its bottom 280; a title 20 high then
    // centres at 300 and ends at 310, and a message 16 high centres at 323.
    icon->setCenter({c.x, c.y - 20 - icon->frame().height() / 2});
    title->setCenter({c.x, icon->frame().maxY() + 10 + title->frame().height() / 2});
    message->setCenter({c.x, title->frame().maxY() + 5 + message->frame().height() / 2});
    lockedView->addSubview(icon);
    lockedView->addSubview(title);
    lockedView->addSubview(message);
    if (collectionView_) collectionView_->addSubview(lockedView);
    else view()->addSubview(lockedView);
    // Without access there is nothing to switch, finish or add to, so these controls go dead; the
    // close button is left as it was.
    segmentedControl_->setEnabled(false);
    btnDone_->setEnabled(false);
    btnCamera_->setEnabled(false);
    btnTitle_->setTitle(text("Not Allowed"));
    btnTitle_->setImage(nullptr);
}

// The library changed (a picture taken or synced, an album added or gone).
void LumoAssetsPickerController::assetsLibraryUpdated(const platform::Notification& note) {
    std::weak_ptr<LumoAssetsPickerController> weak =
        std::static_pointer_cast<LumoAssetsPickerController>(sharedController());
    // Copied, since the block runs after this call has returned and the note may be gone by then.
    const nlohmann::json info = note.userInfo;
    platform::DispatchQueue::main()->async([weak, info] {
        auto self = weak.lock();
        if (!self || !self->collectionView_) return;
        using Library = platform::services::PhotoLibrary;
        platform::logLine("ui", "updated assets:" + listText(info, Library::kUpdatedAssetsKey));
        platform::logLine("ui", "updated asset group:" + listText(info, Library::kUpdatedAssetGroupsKey));
        platform::logLine("ui", "deleted asset group:" + listText(info, Library::kDeletedAssetGroupsKey));
        platform::logLine("ui", "inserted asset group:" + listText(info, Library::kInsertedAssetGroupsKey));
        // Null means that nothing is known about the change, so everything is loaded afresh. It
        // must be tested before empty(), which is also true for null.
        if (info.is_null()) {
            self->setupGroup({}, true);
            return;
        }
        // An album came or went: the list is rebuilt, while the shown album and its selection
        // stay.
        if (nonEmptyList(info, Library::kInsertedAssetGroupsKey) || nonEmptyList(info, Library::kDeletedAssetGroupsKey)) {
            self->setupGroup({}, false);
            return;
        }
        if (info.empty()) return;
        const auto* updated = platform::json::find(info, Library::kUpdatedAssetsKey);
        if (updated && updated->is_array() && updated->size() == 1 && !nonEmptyList(info, Library::kUpdatedAssetGroupsKey)) {
            const std::string url = (*updated)[0].is_string() ? (*updated)[0].get<std::string>() : "";
            self->assetsLibrary_->assetForUrl(
                url,
                [weak](std::optional<platform::services::PhotoAsset> asset) {
                    auto self = weak.lock();
                    // The picture is selected if it is already the grid's first; otherwise this
                    // leaves the grid alone.
                    if (!self || !asset || self->assets_.empty() || asset->url != self->assets_.front().url) return;
                    self->collectionView_->selectItemAtIndexPath(platform::ui::IndexPath{0, 0}, false,
                                                                 platform::ui::CollectionViewScrollPosition::None);
                    self->setAssetsCountWithSelectedIndexPaths(self->collectionView_->indexPathsForSelectedItems());
                },
                [](const platform::Error&) {});
            return;
        }
        // Reload the album, keeping what was selected.
        std::set<std::string> selected;
        // Kept by url, not by row, because rows shift: when one new picture arrives, the one at
        // row 0 moves to row 1.
        for (const auto& ip : self->collectionView_->indexPathsForSelectedItems()) {
            if (static_cast<std::size_t>(ip.row) < self->assets_.size())
                selected.insert(self->assets_[static_cast<std::size_t>(ip.row)].url);
        }
        const std::size_t before = self->assets_.size();
        if (self->assetsGroup_) {
            // The album's snapshot is of its enumeration: take the album again from the library.
            auto albums = self->assetsLibrary_->albums(platform::services::kPhotoAlbumAll);
            if (albums) {
                for (const auto& album : *albums) {
                    if (album->url() != self->assetsGroup_->url()) continue;
                    // The list entry is found by comparing pointers, so it must be swapped before
                    // assetsGroup_ takes the new album. Afterwards both hold the same object
                    // again.
                    for (auto& g : *self->groups_)
                        if (g == self->assetsGroup_) g = album;
                    self->assetsGroup_ = album;
                    break;
                }
            }
        }
        self->setupAssets([weak, selected, before] {
            auto self = weak.lock();
            if (!self) return;
            for (std::size_t i = 0; i < self->assets_.size(); ++i) {
                if (selected.count(self->assets_[i].url))
                    self->collectionView_->selectItemAtIndexPath(platform::ui::IndexPath{0, static_cast<int>(i)}, false,
                                                                 platform::ui::CollectionViewScrollPosition::None);
            }
            self->setAssetsCountWithSelectedIndexPaths(self->collectionView_->indexPathsForSelectedItems());
            // A longer album, say 13 assets after 12, scrolls to the top, where the newest are;
            // otherwise the scroll position is left alone.
            if (self->assets_.size() > before) self->collectionView_->setContentOffset({0, 0}, false);
        });
    });
}
