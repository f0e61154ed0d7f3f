/*
 * Draws a two-row menu from a fixed table and puts it, inside a dimming layer, over the key
 * window. show() builds the layer and removeSelf() takes it down again. Touches are split by
 * place: inside the list the tap recognizer is refused and the row selection acts, outside it the
 * recognizer closes the menu.
 */
#include "namecard/TSRNameCardSettingView.h"

#include "core/TSRUIImageTools.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {

// One menu row: its look and the delegate method it calls.
struct Entry {
    const char* identifier;
    platform::ui::TableViewCellStyle style;
    const char* icon;
    const char* text;
    void (TSRNameCardSettingViewDelegate::*choose)();
};
// Indexed by row, so the order here is the order on screen. Each identifier must be unique,
// because icon and text are set only when a cell is created: with a shared one, a reused cell
// could show the other row's content.
const Entry kEntries[] = {
    {"CellNote", platform::ui::TableViewCellStyle::Value1, "sarolet_namecard_menu_note", "设置备注",
     &TSRNameCardSettingViewDelegate::toNameCardNoteVC},
    {"CellReport", platform::ui::TableViewCellStyle::Default, "sarolet_namecard_menu_report", "投诉和举报",
     &TSRNameCardSettingViewDelegate::toNameCardReportVC},
};

}  // namespace

std::shared_ptr<TSRNameCardSettingView> TSRNameCardSettingView::initWithFrame(const Rect&) {
    return std::make_shared<TSRNameCardSettingView>();
}

TSRNameCardSettingView::TSRNameCardSettingView() : View(platform::ui::Screen::main().bounds()) {
    setBackgroundColor(Color::clear());
    setAccessibilityIdentifier("nameCardSettingView");
    const double w = bounds().width();
    // The height of 76 is two rows of 38; scrolling is off, so another row would need a taller
    // table.
    settingTableView_ = std::make_shared<platform::ui::TableView>(Rect(162, 64, w, 76));
    settingTableView_->setAccessibilityIdentifier("settingTableView");
    settingTableView_->setScrollEnabled(false);
    settingTableView_->setClipsToBounds(true);
    settingTableView_->setSeparatorColor(Color::white());
    settingTableView_->setSeparatorInset({});
    settingTableView_->setDataSource(this);
    settingTableView_->setDelegate(this);
    addSubview(settingTableView_);

    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->setDelegate(this);
    tap->addAction([this](platform::ui::GestureRecognizer&) { removeSelf(); });
    addGestureRecognizer(tap);
}

void TSRNameCardSettingView::show() {
    auto* window = platform::ui::Application::shared().keyWindow();
    // Without a key window there is nothing to cover, and the menu stays unshown.
    if (!window) return;
    auto dim = std::make_shared<platform::ui::ImageView>(window->bounds());
    dim->setImage(TSRUIImageTools::backgroundGradientImageWithSize(window->bounds().size));
    // Image views ignore touches by default, and the menu inside would then get none either.
    dim->setUserInteractionEnabled(true);
    window->addSubview(dim);
    // From here the layer owns the menu, so the caller may drop its own pointer; sharedView()
    // needs the menu to be held by a shared_ptr already.
    dim->addSubview(sharedView());
    dimView_ = dim;
}

void TSRNameCardSettingView::removeSelf() {
    // The dimming layer holds the menu: keep both until the call has finished.
    auto keep = sharedView();
    // Removing the layer takes the menu off the window with it. A menu that was not shown has no
    // superview and skips this.
    if (auto* dim = superview()) dim->removeFromSuperview();
    dimView_.reset();
}

std::optional<double> TSRNameCardSettingView::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                               const platform::ui::IndexPath& path) {
    return path.row == 0 || path.row == 1 ? 38.0 : 0.0;
}

std::shared_ptr<platform::ui::TableViewCell> TSRNameCardSettingView::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
    // Any row other than 1 falls back to the first entry, which keeps the index inside the table.
    const Entry& entry = kEntries[path.row == 1 ? 1 : 0];
    auto cell = table.dequeueReusableCellWithIdentifier(entry.identifier);
    if (!cell) {
        cell = std::make_shared<platform::ui::TableViewCell>(entry.style, entry.identifier);
        cell->setBackgroundColor(Color::clear());
        cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
        auto icon = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
        icon->setFrame(Rect(12, 12, 17, 17));
        icon->setBackgroundImage(platform::ui::Image::named(entry.icon));
        cell->contentView()->addSubview(icon);
        auto label = std::make_shared<platform::ui::Label>(Rect(40, 13, 105, 16));
        label->setFont(platform::ui::Font::boldSystemFont(13));
        label->setTextColor(Color::white());
        label->setBackgroundColor(Color::clear());
        label->setNumberOfLines(1);
        label->setLineBreakMode(platform::ui::LineBreakMode::TruncateTail);
        label->setText(entry.text);
        cell->contentView()->addSubview(label);
    }
    // Applied on every call, reused cells included, and it replaces the clear colour given at
    // creation. The channels are fractions of 1, hence the divisions by 255.
    cell->setBackgroundColor(Color::rgb(1.0, 155.9 / 255, 89.0 / 255));
    cell->contentView()->setClipsToBounds(true);
    return cell;
}

void TSRNameCardSettingView::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                              const platform::ui::IndexPath& path) {
    if (path.row == 0 || path.row == 1) {
        // Calls through the member pointer of the row, so row 1 reaches toNameCardReportVC(). The
        // row is checked first because it indexes the table directly, and the lock keeps the
        // delegate alive during the call.
        if (auto d = delegate_.lock()) ((*d).*kEntries[path.row].choose)();
    }
    // Reached for every selection, even when the delegate is gone.
    removeSelf();
}

bool TSRNameCardSettingView::gestureRecognizerShouldBegin(platform::ui::GestureRecognizer& tap) {
    // The frame is in the menu's coordinates, so the touch is asked for in the same ones. The list
    // starts at x 162 and spans y 64 to 140: a tap at (50, 100) closes the menu, one at (200, 100)
    // is left to the row.
    return !settingTableView_->frame().contains(tap.locationInView(this));
}
