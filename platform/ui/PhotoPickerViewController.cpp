/*
 * Lists the photos it was given and reports a single choice or a cancel to its owner. Row numbers
 * are indices into photos_, which is set at construction and not changed afterwards, so a tapped
 * row can be reported as it is. Cells are built once with tagged subviews and refilled through
 * those tags when recycled. Both endings pass through answer(), which lets the first one through
 * and runs the owner's callback after the dismissal.
 */
#include "platform/ui/PhotoPickerViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ThumbnailLoader.h"

namespace platform::ui {

PhotoPickerViewController::PhotoPickerViewController(std::string title, std::vector<Photo> photos)
    : photos_(std::move(photos)) {
    setTitle(std::move(title));
}

void PhotoPickerViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    navigationItem().setRightBarButtonItem(
        BarButtonItem::withSystemItem(BarButtonSystemItem::Cancel, this, &PhotoPickerViewController::cancel));
    tableView()->setAccessibilityIdentifier("photoPickerList");
    // No separators under the last photo.
    tableView()->setTableFooterView(std::make_shared<View>());
    if (auto* navigation = navigationController()) navigation->navigationBar()->setTintColor(Color::white());
    // Decided once here, as the list of photos does not change later.
    if (!photos_.empty()) return;
    auto none = std::make_shared<Label>(Rect(0, 40, view()->bounds().width(), 30));
    none->setText("没有照片");
    none->setTextAlignment(TextAlignment::Center);
    none->setTextColor(Color::gray());
    view()->addSubview(none);
}

// The section is ignored: the photos form one flat list.
int PhotoPickerViewController::tableViewNumberOfRowsInSection(TableView&, int) {
    return static_cast<int>(photos_.size());
}

namespace {

// Tags of a row's own views: its thumbnail, the file's name and the album's.
constexpr int kThumbnailTag = 1;
constexpr int kNameTag = 2;
constexpr int kAlbumTag = 3;
constexpr double kThumbnailSide = 56;

// With rows of 64 points the 56-point thumbnail gets a gap of 4 above and below. Text starts at
// 76, and in a table 320 wide it is 234 wide. The name spans 8 to 32 and the album 34 to 52.
std::shared_ptr<TableViewCell> makePhotoCell(double width) {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, PhotoPickerViewController::kCellIdentifier);
    const double gap = (PhotoPickerViewController::kRowHeight - kThumbnailSide) / 2;
    auto thumbnail = std::make_shared<ImageView>(Rect(10, gap, kThumbnailSide, kThumbnailSide));
    thumbnail->setContentMode(ContentMode::ScaleAspectFill);
    // An aspect-filled picture overflows its square on the longer side, so it has to be clipped.
    thumbnail->setClipsToBounds(true);
    thumbnail->setTag(kThumbnailTag);
    const double textX = 10 + kThumbnailSide + 10;
    auto name = std::make_shared<Label>(Rect(textX, gap + 4, width - textX - 10, 24));
    name->setFont(Font::systemFont(16));
    name->setTag(kNameTag);
    auto album = std::make_shared<Label>(Rect(textX, gap + 30, width - textX - 10, 18));
    album->setFont(Font::systemFont(12));
    album->setTextColor(Color::gray());
    album->setTag(kAlbumTag);
    // The element type is spelled out because the three pointers differ in type and a bare braced
    // list could not be deduced.
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{thumbnail, name, album})
        cell->contentView()->addSubview(view);
    return cell;
}

}  // namespace

// A recycled cell still carries another row's content, so thumbnail, name and album are each set
// again. A row outside the list makes at() throw.
std::shared_ptr<TableViewCell> PhotoPickerViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                         const IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = makePhotoCell(table.bounds().width());
    const Photo& photo = photos_.at(static_cast<std::size_t>(path.row));
    // The thumbnail keeps its square whatever the picture's size (the platform's cell picture
    // would take the picture's own), and is decoded at that size, away from the main thread.
    if (auto* thumbnail = dynamic_cast<ImageView*>(cell->contentView()->viewWithTag(kThumbnailTag)))
        ThumbnailLoader::shared().show(*thumbnail, photo.file, kThumbnailSide);
    if (auto* name = dynamic_cast<Label*>(cell->contentView()->viewWithTag(kNameTag)))
        name->setText(photo.file.filename().string());
    if (auto* album = dynamic_cast<Label*>(cell->contentView()->viewWithTag(kAlbumTag))) album->setText(photo.album);
    return cell;
}

void PhotoPickerViewController::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& path) {
    const auto index = static_cast<std::size_t>(path.row);
    // The callback and index are copied into the closure, so it needs nothing from this controller
    // when it runs after the dismissal.
    answer([pick = onPick, index] {
        if (pick) pick(index);
    });
}

void PhotoPickerViewController::cancel() {
    answer([cancelled = onCancel] {
        if (cancelled) cancelled();
    });
}

// The flag is set before the dismissal starts, so a second tap or a cancel during the animation is
// ignored. The screen closes even if the owner set no callback.
void PhotoPickerViewController::answer(std::function<void()> answer) {
    if (answered_) return;
    answered_ = true;
    // Only once the screen has gone: the owner may present the next screen (a cropper) at once,
    // which a presenter still dismissing would refuse.
    dismissViewController(true, std::move(answer));
}

}  // namespace platform::ui
