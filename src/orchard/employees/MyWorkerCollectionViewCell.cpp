/*
 * Builds one employee cell and passes its button presses on. The constructor creates and places
 * the subviews once, each position derived from the frame of the one before, so a later change of
 * the cell's width moves nothing. A press on an action square goes to the delegate with whatever
 * element was set last, so both must be updated when a cell is reused for another employee.
 */
#include "orchard/employees/MyWorkerCollectionViewCell.h"

#include "orchard/employees/EmployeeRules.h"

#include "platform/ui/Font.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {

Color cellEdge() { return Color::rgb255(253, 153, 96); }

}  // namespace

MyWorkerCollectionViewCell::MyWorkerCollectionViewCell(const Rect& frame) : CollectionViewCell(frame) {
    setBackgroundColor(Color::white());
    setupStatusSubviews();
}

void MyWorkerCollectionViewCell::setupStatusSubviews() {
    const double W = frame().width();
    // The 60 is two side margins of 25 plus two gaps of 5, so the three squares end flush with the
    // avatar. At W = 150, u is 30 and the squares span 25-55, 60-90 and 95-125.
    const double u = (W - 60) / 3;
    layer()->setBorderWidth(2.0);
    layer()->setBorderColor(cellEdge());
    iconView_ = std::make_shared<platform::ui::ImageView>(Rect(25, 25, W - 50, W - 50));
    iconView_->layer()->setBorderWidth(1.5);
    iconView_->layer()->setBorderColor(cellEdge());
    const double row = iconView_->frame().maxY() + 5;
    isWorkBtn_ = std::make_shared<platform::ui::Button>(Rect(25, row, u, u));
    isPriceBtn_ = std::make_shared<platform::ui::Button>(Rect(isWorkBtn_->frame().maxX() + 5, row, u, u));
    isLookBtn_ = std::make_shared<platform::ui::Button>(Rect(isPriceBtn_->frame().maxX() + 5, row, u, u));
    isWorkBtn_->setAccessibilityIdentifier("isWorkBtn");
    isPriceBtn_->setAccessibilityIdentifier("isPriceBtn");
    isLookBtn_->setAccessibilityIdentifier("isLookBtn");
    const auto font = platform::ui::Font::boldSystemFont(14);
    auto label = [&](const Rect& r) {
        auto l = std::make_shared<platform::ui::Label>(r);
        l->setFont(font);
        l->setTextColor(EmployeeRules::marketOrange());
        return l;
    };
    nameLabel_ = label({25, isWorkBtn_->frame().maxY() + 5, W - 40, 20});
    priceLabel_ = label({25, nameLabel_->frame().maxY() + 10, W - 40, 16});
    // At W = 150 the button runs from y = 221 to 248, so a cell must be at least that tall to hold
    // it.
    fireBtn_ = std::make_shared<platform::ui::Button>(Rect(W / 2, priceLabel_->frame().maxY() + 10, 1.8 * u, 0.9 * u));
    fireBtn_->setTitle(std::string("解雇"));
    fireBtn_->titleLabel()->setFont(font);
    fireBtn_->setBackgroundColor(EmployeeRules::marketOrange());
    fireBtn_->layer()->setCornerRadius(5);
    fireBtn_->setAccessibilityIdentifier("fireBtn");
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             nameLabel_, priceLabel_, isWorkBtn_, isPriceBtn_, isLookBtn_, fireBtn_, iconView_})
        addSubview(v);
    constexpr auto TouchUpInside = platform::ui::ControlEvent::TouchUpInside;
    // Wired once for the cell's life: the handlers read delegate and element at press time, so
    // changing either needs no rewiring.
    isWorkBtn_->addTarget(this, &MyWorkerCollectionViewCell::isWorkBtnClick, TouchUpInside);
    isPriceBtn_->addTarget(this, &MyWorkerCollectionViewCell::isPriceBtnClick, TouchUpInside);
    isLookBtn_->addTarget(this, &MyWorkerCollectionViewCell::isLookBtnClick, TouchUpInside);
}

void MyWorkerCollectionViewCell::isWorkBtnClick(platform::ui::Button& sender) {
    // Without a delegate the press is dropped.
    if (delegate_) delegate_->isWorkBtnClickWithElement(element_, sender);
}

void MyWorkerCollectionViewCell::isPriceBtnClick(platform::ui::Button& sender) {
    if (delegate_) delegate_->isPriceBtnClickWithElement(element_, sender);
}

void MyWorkerCollectionViewCell::isLookBtnClick(platform::ui::Button& sender) {
    if (delegate_) delegate_->isLookBtnClickWithElement(element_, sender);
}

MyWorkerLayout::MyWorkerLayout() {
    itemSize = platform::ui::Size{150, 300};
    sectionInset = platform::ui::EdgeInsets{50, 0, 25, 0};
    // Unlike size and inset, this spacing is not answered by the screen, so it takes effect from
    // here.
    minimumLineSpacing = 50;
}
