/*
 * Fills a settings row in two independent steps: setItem() supplies the icon, title and accessory,
 * and setIndexPath() picks the card images. cellWithTableView() hands out the cell and makes a new
 * one remember its table, because setIndexPath() later asks that table how long the section is.
 * The table and both background images are held weakly, so each use locks the pointer first and
 * copes with its being gone.
 */
#include "unreached/TSRSettingCell.h"

#include "core/ImageQv.h"

#include "platform/ui/Screen.h"

TSRSettingCell::TSRSettingCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : platform::ui::TableViewCell(style, std::move(reuseIdentifier)) {
    setBackgroundColor(platform::ui::Color::clear());
    auto* title = textLabel();
    title->setBackgroundColor(platform::ui::Color::clear());
    title->setTextColor(platform::ui::Color::black());
    // A selected row keeps black text.
    title->setHighlightedTextColor(title->textColor());
    title->setFont(platform::ui::Font::named("GeezaPro", 16));
    auto background = std::make_shared<platform::ui::ImageView>();
    setBackgroundView(background);
    // Weak, as is selectedBgView_ below: setIndexPath() puts the card images into these views
    // later, and until then they have no picture.
    bgView_ = background;
    auto selected = std::make_shared<platform::ui::ImageView>();
    setSelectedBackgroundView(selected);
    selectedBgView_ = selected;
}

std::shared_ptr<TSRSettingCell> TSRSettingCell::cellWithTableView(platform::ui::TableView& tableView) {
    // An empty queue and a dequeued cell of another type both give null here, and a new cell is
    // made instead.
    if (auto reused = std::dynamic_pointer_cast<TSRSettingCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier))) {
        return reused;
    }
    auto cell = std::make_shared<TSRSettingCell>(platform::ui::TableViewCellStyle::Value1, kReuseIdentifier);
    // Only a new cell records the table; a reused one keeps what it recorded when it was made.
    cell->tableView_ = tableView.sharedView();
    return cell;
}

platform::ui::TableView* TSRSettingCell::recordedTableView() const {
    return dynamic_cast<platform::ui::TableView*>(tableView_.lock().get());
}

void TSRSettingCell::setItem(std::shared_ptr<TSRSettingItem> item) {
    // Stored first because both setup methods read item_. With a null item both return at once and
    // the views stay as they were.
    item_ = std::move(item);
    setupData();
    setupRightView();
}

void TSRSettingCell::setupData() {
    if (!item_) return;
    // An item without an icon leaves the previous item's icon in a reused cell.
    if (item_->icon) imageView()->setImage(ImageQv::imageWithName(*item_->icon));
    textLabel()->setText(item_->title.value_or(""));
}

IWBadgeButton& TSRSettingCell::badgeButton() {
    if (!badgeButton_) badgeButton_ = std::make_shared<IWBadgeButton>();
    return *badgeButton_;
}

platform::ui::Switch& TSRSettingCell::switchView() {
    if (!switchView_) switchView_ = std::make_shared<platform::ui::Switch>();
    return *switchView_;
}

platform::ui::ImageView& TSRSettingCell::arrowView() {
    if (!arrowView_) {
        arrowView_ = std::make_shared<platform::ui::ImageView>(ImageQv::imageWithName("common_icon_arrow"));
    }
    return *arrowView_;
}

void TSRSettingCell::setupRightView() {
    if (!item_) return;
    // The badge is tested first, so a switch item with a badge value shows the badge and not its
    // switch. Every branch sets the accessory, the last one to null, so a reused cell does not
    // keep the one from its former row.
    if (item_->badgeValue) {
        badgeButton().setBadgeValue(item_->badgeValue);
        setAccessoryView(badgeButton_);
    } else if (dynamic_cast<TSRSettingSwitchItem*>(item_.get())) {
        // Called only to create the view; without it switchView_ could still be null on the next
        // line.
        switchView();
        setAccessoryView(switchView_);
    } else if (dynamic_cast<TSRSettingArrowItem*>(item_.get())) {
        arrowView();
        setAccessoryView(arrowView_);
    } else {
        setAccessoryView(nullptr);
    }
}

void TSRSettingCell::setIndexPath(const platform::ui::IndexPath& indexPath) {
    indexPath_ = indexPath;
    auto* table = recordedTableView();
    // Without a table the row counts as the only one and gets the full card.
    const int rows = table ? table->numberOfRowsInSection(indexPath.section) : 1;
    const char* name = "common_card_middle_background";
    // The single-row test must come first, since row 0 of a one-row section would also match the
    // top case. With three rows, row 0 is top, row 1 keeps the middle default and row 2 (3 - 1) is
    // bottom.
    if (rows == 1) name = "common_card_background";
    else if (indexPath.row == 0) name = "common_card_top_background";
    else if (indexPath.row == rows - 1) name = "common_card_bottom_background";
    if (auto bg = bgView_.lock()) bg->setImage(ImageQv::resizedImageWithName(name));
    if (auto selected = selectedBgView_.lock()) {
        selected->setImage(ImageQv::resizedImageWithName(std::string(name) + "_highlighted"));
    }
}

// Overrides the x and width it is given and keeps the y and height. On a screen 320 points wide
// the cell is 323 wide and runs from -1.5 to 321.5.
void TSRSettingCell::setFrame(const platform::ui::Rect& frame) {
    platform::ui::Rect f = frame;
    f.origin.x = -1.5;
    f.size.width = platform::ui::Screen::main().bounds().width() + 3;
    platform::ui::TableViewCell::setFrame(f);
}
