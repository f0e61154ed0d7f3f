/*
 * Lays out the industry buttons on the overlay's panel and keeps the choice. Each button's tag is
 * its index in industries(), which links a press to a text and a button to its colour. The choice
 * is held as text in currentIndustry_, written by a press, the caller's preset or the default for
 * an empty text, and read by report().
 */
#include "reimbursement/TSRPayIndustrySelectView.h"

#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {

constexpr double kIndustryButtonWidth = 75;
constexpr double kIndustryButtonHeight = 29;

}  // namespace

const std::vector<std::string>& TSRPayIndustrySelectView::industries() {
    static const std::vector<std::string> kIndustries = {"餐饮", "服饰", "住宿",     "旅行", "交际娱乐",
                                                         "交通", "生活杂物", "培训", "其他"};
    return kIndustries;
}

TSRPayIndustrySelectView::TSRPayIndustrySelectView() : TSRPaySelectOverlayView(kPanelHeight) {
    const double width = platform::ui::Screen::main().bounds().width();
    // Three columns leave four equal gaps: on a 320-point screen h is (320 - 225) / 4 = 23.75, so
    // the columns start at 23.75, 122.5 and 221.25.
    const double h = (width - 3 * kIndustryButtonWidth) / 4;
    const double v = (kPanelHeight - kButtonsBottom - 3 * kIndustryButtonHeight) / 4;
    for (int i = 0; i < static_cast<int>(industries().size()); ++i) {
        const int column = i % 3;
        const int row = i / 3;
        auto b = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
        b->setFrame(Rect(h + column * (h + kIndustryButtonWidth), kButtonsBottom + 15 + row * (v + kIndustryButtonHeight), kIndustryButtonWidth,
                         kIndustryButtonHeight));
        b->setBackgroundColor(Color::clear());
        b->setTitle(industries()[static_cast<std::size_t>(i)]);
        b->titleLabel()->setFont(platform::ui::Font::systemFont(16));
        b->layer()->setBorderWidth(1);
        b->layer()->setCornerRadius(3);
        b->setClipsToBounds(true);
        b->setTag(i);
        b->addTarget(this, &TSRPayIndustrySelectView::industryBtnClicked, platform::ui::ControlEvent::TouchDown);
        fieldBg()->addSubview(b);
        industryBtnArray_.push_back(std::move(b));
    }
}

void TSRPayIndustrySelectView::industryBtnClicked(platform::ui::Button& sender) {
    const auto tag = static_cast<std::size_t>(sender.tag());
    // A negative tag became a huge index in the cast, so this one comparison rejects both ends.
    if (tag < industries().size()) currentIndustry_ = industries()[tag];
    updateIndustryBtnArrayDisplay();
}

void TSRPayIndustrySelectView::updateIndustryBtnArrayDisplay() {
    // Stores the default, so report() sends it too. A preset outside the list is kept: no button
    // turns blue, yet that text is reported.
    if (!currentIndustry_ || currentIndustry_->empty()) currentIndustry_ = industries().front();
    const Color chosen = Color::rgb255(30, 153, 230);
    const Color plain = Color::rgb(0.4, 0.408, 0.4);
    for (const auto& b : industryBtnArray_) {
        const bool selected = industries()[static_cast<std::size_t>(b->tag())] == *currentIndustry_;
        b->setTitleColor(selected ? chosen : plain);
        b->layer()->setBorderColor(selected ? chosen : plain);
    }
}

void TSRPayIndustrySelectView::report() {
    // With the delegate gone, the choice is dropped silently.
    if (auto d = delegate_.lock()) d->finishPickingIndustryWithIndustry(currentIndustry_.value_or(""));
}
