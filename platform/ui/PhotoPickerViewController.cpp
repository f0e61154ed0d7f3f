#include "platform/ui/PhotoPickerViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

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
    if (!photos_.empty()) return;
    auto none = std::make_shared<Label>(Rect(0, 40, view()->bounds().width(), 30));
    none->setText("没有照片");
    none->setTextAlignment(TextAlignment::Center);
    none->setTextColor(Color::gray());
    view()->addSubview(none);
}

int PhotoPickerViewController::tableViewNumberOfRowsInSection(TableView&, int) {
    return static_cast<int>(photos_.size());
}

std::shared_ptr<TableViewCell> PhotoPickerViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                         const IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, kCellIdentifier);
    const Photo& photo = photos_.at(static_cast<std::size_t>(path.row));
    cell->textLabel()->setText(photo.file.filename().string());
    cell->detailTextLabel()->setText(photo.album);
    cell->imageView()->setImage(Image::fromFile(photo.file.string()));
    cell->imageView()->setContentMode(ContentMode::ScaleAspectFill);
    cell->imageView()->setClipsToBounds(true);
    return cell;
}

void PhotoPickerViewController::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& path) {
    const auto index = static_cast<std::size_t>(path.row);
    answer([pick = onPick, index] {
        if (pick) pick(index);
    });
}

void PhotoPickerViewController::cancel() {
    answer([cancelled = onCancel] {
        if (cancelled) cancelled();
    });
}

void PhotoPickerViewController::answer(std::function<void()> answer) {
    if (answered_) return;
    answered_ = true;
    dismissViewController(true);
    answer();
}

}  // namespace platform::ui
