#include "reimbursement/TSRPayColumnsSelectView.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

using platform::ui::Rect;

TSRPayColumnsSelectView::TSRPayColumnsSelectView() : TSRPaySelectOverlayView(kPanelHeight) {
    const double width = platform::ui::Screen::main().bounds().width();
    // Below the buttons and as high as the panel less the buttons: the lowest points fall
    // outside the panel, which clips them.
    picker_ = std::make_shared<platform::ui::PickerView>(Rect(0, kButtonsBottom, width, kPanelHeight - 20));
    picker_->setBackgroundColor(platform::ui::Color::white());
    picker_->setTintColor(platform::ui::Color::blue());
    picker_->setShowsSelectionIndicator(true);
    fieldBg()->addSubview(picker_);
}

std::optional<double> TSRPayColumnsSelectView::pickerViewWidthForComponent(platform::ui::PickerView&, int) {
    return platform::ui::Screen::main().bounds().width() / 2;
}

std::shared_ptr<platform::ui::View> TSRPayColumnsSelectView::pickerViewViewForRowForComponentReusingView(
    platform::ui::PickerView&, int row, int component, std::shared_ptr<platform::ui::View>) {
    const double width = platform::ui::Screen::main().bounds().width() / 2;
    auto rowView = std::make_shared<platform::ui::View>(Rect(0, 0, width, kRowHeight));
    auto label = std::make_shared<platform::ui::Label>(Rect(0, 0, width, kRowHeight));
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    label->setTextColor(platform::ui::Color::black());
    label->setText(titleForRow(row, component));
    rowView->addSubview(label);
    return rowView;
}

void TSRPayColumnsSelectView::selectRows(int left, int right) {
    // The picker asks for its rows as soon as it has a data source: only once the subclass
    // is whole and its lists are set.
    if (!picker_->dataSource()) {
        picker_->setDataSource(static_cast<platform::ui::PickerViewDataSource*>(this));
        picker_->setDelegate(static_cast<platform::ui::PickerViewDelegate*>(this));
    }
    picker_->reloadAllComponents();
    picker_->selectRow(left, 0, true);
    picker_->selectRow(right, 1, true);
}
