/*
 * Draws the two-row drop-down menu and runs it from opening to closing. The constructor builds a
 * screen-sized clear view with a small table in it, and show() wraps that view in an image cover
 * and adds the cover to the key window. A tap then goes one of two ways: on the table it selects a
 * row, which tells the delegate and closes the menu, and elsewhere the tap recognizer closes it
 * directly. Both ways end in removeSelf(), which works through the weak reference to the cover
 * that show() stored.
 */
#include "friends/TSRSaroletRightMenuView.h"

#include "core/TSRUIImageTools.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::ui::Color;
using platform::ui::Rect;

// The parameter is unnamed because the size comes from the main screen; whatever frame a caller
// passes has no effect.
TSRSaroletRightMenuView::TSRSaroletRightMenuView(const Rect&)
    : View(Rect({0, 0}, platform::ui::Screen::main().bounds().size)) {
    setBackgroundColor(Color::clear());
    setAlpha(1.0);
    setUserInteractionEnabled(true);
    setAccessibilityIdentifier("saroletRightMenuView");

    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addTarget(this, &TSRSaroletRightMenuView::removeSelf);
    // Without this delegate gestureRecognizerShouldBegin() would not be asked, and the closing tap
    // would compete with row selection inside the table.
    tap->setDelegate(static_cast<platform::ui::GestureRecognizerDelegate*>(this));
    addGestureRecognizer(tap);

    const double width = platform::ui::Screen::main().bounds().width();
    // The height is exactly two rows of 32. The table starts at x = 162 and is as wide as the
    // whole screen, so its right part lies beyond the edge: on a screen 320 wide, 158 are visible,
    // and a label ending at 40 + 105 = 145 still fits.
    settingTableView_ = std::make_shared<platform::ui::TableView>(Rect(162, 64, width, 64));
    settingTableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    settingTableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    settingTableView_->setScrollEnabled(false);
    settingTableView_->setBounces(true);
    settingTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::SingleLine);
    settingTableView_->setSeparatorColor(Color::white());
    settingTableView_->setContentInset({});
    settingTableView_->setSeparatorInset({});
    settingTableView_->setAccessibilityIdentifier("settingTableView");
    addSubview(settingTableView_);
}

// Without a key window nothing is built and the menu stays unowned. The menu must already be held
// by a shared_ptr, since sharedView() hands that ownership on to the cover.
void TSRSaroletRightMenuView::show() {
    auto* window = platform::ui::Application::shared().keyWindow();
    if (!window) return;
    const Rect bounds = window->bounds();
    auto cover = std::make_shared<platform::ui::ImageView>(bounds);
    cover->setImage(TSRUIImageTools::backgroundGradientImageWithSize(bounds.size));
    // The menu sits inside the cover, so touches have to pass through the cover to reach the rows
    // and the tap recognizer.
    cover->setUserInteractionEnabled(true);
    cover->setAccessibilityIdentifier("dimView");
    window->addSubview(cover);
    cover->addSubview(sharedView());
    // Only a weak reference is kept: the cover owns the menu, and a strong one back would form a
    // cycle that keeps both alive.
    dimView_ = cover;
}

// Reached from the tap recognizer and from row selection. When no cover is alive the lock fails
// and nothing is removed, so a second call does no harm.
void TSRSaroletRightMenuView::removeSelf() {
    // The cover holds the menu: keep both alive until the removal is done.
    auto self = sharedView();
    if (auto cover = dimView_.lock()) cover->removeFromSuperview();
    dimView_ = nullptr;
}

// This count, the row height of 32 and the table height of 64 belong together; scrolling is off,
// so a third row would be out of reach unless the table grew too.
int TSRSaroletRightMenuView::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) { return 2; }

std::shared_ptr<platform::ui::TableViewCell> TSRSaroletRightMenuView::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    const bool share = indexPath.row == 0;
    // Each row has its own reuse identifier because icon and text are set only when a cell is
    // created. With a shared identifier a reused cell could show the other row's content.
    const std::string identifier = share ? "cellShareTessaro" : "cellSearchFriend";
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Default, identifier);
        cell->setBackgroundColor(Color::clear());
        cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
        cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::None);

        auto icon = std::make_shared<platform::ui::Button>(Rect(12, 7, 17, 17));
        icon->setBackgroundImage(platform::ui::Image::named(share ? "sarolet_namecard_menu_recommend.png" : "addFriend.png"),
                                 platform::ui::ControlState::Normal);
        cell->contentView()->addSubview(icon);

        auto label = std::make_shared<platform::ui::Label>(Rect(40, 8, 105, 16));
        label->setFont(platform::ui::Font::boldSystemFont(13));
        label->setTextColor(Color::white());
        label->setBackgroundColor(Color::clear());
        label->setTextAlignment(platform::ui::TextAlignment::Left);
        label->setNumberOfLines(1);
        label->setLineBreakMode(platform::ui::LineBreakMode::TruncateTail);
        label->setText(share ? "分享特萨罗" : "添加好友");
        cell->contentView()->addSubview(label);
    }
    // Set on every pass, for new and reused cells alike, and it replaces the clear colour given at
    // creation.
    cell->setBackgroundColor(Color::rgb(1.0, 0.6114, 0.349));
    cell->contentView()->setClipsToBounds(true);
    return cell;
}

std::optional<double> TSRSaroletRightMenuView::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                               const platform::ui::IndexPath& ip) {
    return ip.row == 0 || ip.row == 1 ? 32.0 : 0.0;
}

void TSRSaroletRightMenuView::tableViewWillDisplayCellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::TableViewCell& cell,
                                                                       const platform::ui::IndexPath&) {
    cell.setSeparatorInset({});
}

// The delegate is told first and the menu closes afterwards. If the delegate no longer exists, the
// menu still closes.
void TSRSaroletRightMenuView::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                              const platform::ui::IndexPath& indexPath) {
    if (auto d = delegate_.lock()) {
        if (indexPath.row == 0) d->toShareTessaroVC();
        else if (indexPath.row == 1) d->toSearchFriendVC();
    }
    removeSelf();
}

// The point and the table's frame are both in this view's coordinates, so they compare directly. A
// touch at (200, 80) falls in the table and the tap is refused, leaving it to the row; one at
// (100, 80) is outside and closes the menu.
bool TSRSaroletRightMenuView::gestureRecognizerShouldBegin(platform::ui::GestureRecognizer& recognizer) {
    const auto point = recognizer.locationInView(this);
    return !settingTableView_->frame().contains(point);
}
