/*
 * Draws the picker's drop-down album list and the cell of its photo grid. The list reads a vector
 * of albums that it shares with its owner, slides open and shut under a fixed top edge, and
 * reports a touched row by its index. Because it keeps no copy, the owner must call reloadData
 * after changing the albums. Both the album rows and the grid cells are filled by the shared
 * thumbnail loader, and since they are reused, each filling must replace or cancel what the
 * previous one left behind.
 */
#include "feed/interaction/LumoAssetsViews.h"

#include "core/ImageQv.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ThumbnailLoader.h"

#include <algorithm>

using platform::ui::Rect;

// The album list.

LumoGroupPickerView::LumoGroupPickerView(const Rect& frame, double top, std::shared_ptr<const Albums> albums,
                                         std::function<void(std::size_t)> blockTouchCell)
    : View(frame), albums_(std::move(albums)), blockTouchCell_(std::move(blockTouchCell)), top_(top) {
    setBackgroundColor(platform::ui::Color::clear());
    setClipsToBounds(true);
    // The dimmed area starts below the top edge and is added before the table, so the table lies
    // over it and a tap beside the list closes it.
    dim_ = std::make_shared<platform::ui::View>(Rect(0, top, frame.width(), frame.height() - top));
    dim_->setBackgroundColor(platform::ui::Color::black());
    dim_->setAlpha(0);
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addAction([this](platform::ui::GestureRecognizer&) { dismiss(true); });
    dim_->addGestureRecognizer(tap);
    addSubview(dim_);
    // Starts with no height, so that the first opening grows down from the top edge.
    tableView_ = std::make_shared<platform::ui::TableView>(Rect(0, top, frame.width(), 0));
    tableView_->setAccessibilityIdentifier("albumList");
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    addSubview(tableView_);
    setHidden(true);
}

// As tall as its rows, up to 60 percent of the space under the top edge. In a frame 700 high with
// the top at 60, that limit is 640 * 0.6 = 384, and a longer list scrolls.
double LumoGroupPickerView::listHeight() const {
    const double rows = kRowHeight * static_cast<double>(albums_->size());
    return std::min(rows, (frame().height() - top_) * 0.6);
}

void LumoGroupPickerView::reloadData() {
    tableView_->reloadData();
    // The number of albums may have changed, so an open list is resized; a closed one must keep
    // its height of 0.
    if (open_) tableView_->setFrame(Rect(0, top_, frame().width(), listHeight()));
}

void LumoGroupPickerView::toggle() { show(!open_, true); }

void LumoGroupPickerView::dismiss(bool animated) { show(false, animated); }

// The view is shown before it opens and hidden after it has closed, so that both movements can be
// seen. open_ is set first, because the completion block reads it.
void LumoGroupPickerView::show(bool open, bool animated) {
    open_ = open;
    if (open) setHidden(false);
    const double height = open ? listHeight() : 0;
    std::weak_ptr<View> weak = sharedView();
    View::animate(
        animated ? kSlideDuration : 0,
        [this, height, open] {
            tableView_->setFrame(Rect(0, top_, frame().width(), height));
            dim_->setAlpha(open ? 0.4 : 0);
        },
        [weak, this](bool) {
            // The weak reference is tested first, as open_ may not be read once the view is gone.
            // Testing open_ keeps a list that was reopened while closing from being hidden by the
            // earlier animation.
            if (weak.lock() && !open_) setHidden(true);
        });
}

int LumoGroupPickerView::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    return static_cast<int>(albums_->size());
}

std::shared_ptr<platform::ui::TableViewCell> LumoGroupPickerView::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& ip) {
    auto cell = table.dequeueReusableCellWithIdentifier("albumCell");
    if (!cell) {
        cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Subtitle, "albumCell");
        cell->imageView()->setAccessibilityIdentifier("albumThumbnail");
    }
    const auto& album = (*albums_)[static_cast<std::size_t>(ip.row)];
    cell->textLabel()->setText(album->name());
    cell->detailTextLabel()->setText(std::to_string(album->numberOfAssets()));
    // The album's newest picture, decoded at the row's size away from the main thread, filling a
    // square that leaves the row room for the name and count; the row lays itself out again when
    // it comes.
    const auto assets = album->assets();
    // A reused row still has its last album's picture, which must not show beside the new name
    // while the right one loads.
    cell->imageView()->setImage(nullptr);
    auto& thumbnails = platform::ui::ThumbnailLoader::shared();
    if (assets.empty()) {
        // An empty album starts no load to take the place of the row's earlier one, which could
        // otherwise still deliver another album's picture.
        thumbnails.cancelFor(cell.get());
    } else {
        constexpr double kSide = kRowHeight - 10;
        // Held weakly, so a load under way does not keep a discarded row alive.
        std::weak_ptr<platform::ui::View> weak = cell->sharedView();
        thumbnails.load(cell.get(), assets.back().file, kRowHeight, [weak](std::shared_ptr<platform::ui::Image> image) {
            auto row = std::static_pointer_cast<platform::ui::TableViewCell>(weak.lock());
            if (!row || !image) return;
            row->imageView()->setImage(platform::ui::Image::drawn(
                {kSide, kSide}, image->scale(), [image](platform::ui::GraphicsContext& g) {
                    g.drawImage(*image, {0, 0, kSide, kSide}, platform::ui::ContentMode::ScaleAspectFill);
                }));
            row->setNeedsLayout();
        });
    }
    return cell;
}

// Passes on the row's position in the shared albums. The list does not close itself here.
void LumoGroupPickerView::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath& ip) {
    if (blockTouchCell_) blockTouchCell_(static_cast<std::size_t>(ip.row));
}

// The grid cell.

LumoAssetsViewCell::LumoAssetsViewCell(const Rect& frame) : CollectionViewCell(frame) {
    // Later subviews lie on top: the video bar covers the picture, and the tick covers both.
    thumbnail_ = std::make_shared<platform::ui::ImageView>();
    thumbnail_->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    thumbnail_->setClipsToBounds(true);
    contentView()->addSubview(thumbnail_);
    videoBar_ = std::make_shared<platform::ui::View>();
    videoBar_->setBackgroundColor(platform::ui::Color::black().withAlpha(0.5));
    contentView()->addSubview(videoBar_);
    tick_ = std::make_shared<platform::ui::ImageView>(ImageQv::imageWithName("35-35_67"));
    tick_->setHidden(true);
    contentView()->addSubview(tick_);
}

// Sets up a new or reused cell for one asset. Everything that depends on the asset's type is set
// both ways, so a cell that last showed a video hides its bar again for a photo.
void LumoAssetsViewCell::bind(const platform::services::PhotoAsset& asset) {
    url_ = asset.url;
    setAccessibilityIdentifier(asset.file.filename().string());
    thumbnail_->setAccessibilityIdentifier(asset.file.filename().string() + "-thumbnail");
    // The picture at the cell's size, decoded away from the main thread: the grid shows at once
    // however large the photos are, and each fills in when decoded.
    if (asset.type == platform::services::PhotoAssetType::Photo) {
        platform::ui::ThumbnailLoader::shared().show(*thumbnail_, asset.file, kSide);
    } else {
        // A decode begun for the photo this cell showed before must not land on an asset that has
        // no thumbnail here.
        platform::ui::ThumbnailLoader::shared().cancelFor(thumbnail_.get());
        thumbnail_->setImage(nullptr);
    }
    thumbnail_->setBackgroundColor(platform::ui::Color::grey(0.2));
    videoBar_->setHidden(asset.type != platform::services::PhotoAssetType::Video);
    tick_->setHidden(!isSelected());
}

void LumoAssetsViewCell::setSelected(bool selected) {
    // The base class goes first to record the state, which bind reads through isSelected() when it
    // sets the tick.
    CollectionViewCell::setSelected(selected);
    tick_->setHidden(!selected);
    thumbnail_->setAlpha(selected ? 0.8 : 1);
}

void LumoAssetsViewCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    // In a cell 75 points square, the video bar runs from y 59 to the bottom edge, and the tick
    // spans x 51 to 71, leaving 4 points at the top and right.
    const Rect b = contentView()->bounds();
    thumbnail_->setFrame(b);
    videoBar_->setFrame(Rect(0, b.height() - 16, b.width(), 16));
    tick_->setFrame(Rect(b.width() - 24, 4, 20, 20));
}
