/*
 * Shows the reasons as a table whose ticks live outside the screen, in process-wide state. A row
 * number is the shared index into reasons() and ticks(): selecting a row flips its tick and
 * reloads it, and the cell code then draws the new state. finishAction() turns the ticks into text
 * and passes it on with any chat ids.
 */
#include "namecard/TSRNameCardReportViewController.h"

#include "namecard/TSRNameCardDoneButton.h"

#include "platform/foundation/ProcessState.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

using platform::ui::Rect;

namespace {

constexpr int kTickTag = 3000002;

}  // namespace

const std::array<const char*, 5>& TSRNameCardReportViewController::reasons() {
    // The order fixes which tick belongs to which reason. A change in number also touches the
    // array types, the row count and the row limits below.
    static const std::array<const char*, 5> kReasons = {"色情", "欺诈骗钱", "侮辱诋毁", "广告骚扰", "政治"};
    return kReasons;
}

std::array<bool, 5>& TSRNameCardReportViewController::ticks() {
    // keep() runs once, on the first call, and later calls reuse the reference. The function
    // passed with the array sets all five ticks back to false.
    static auto& kept = platform::ProcessState::keep("namecard.reportTicks", new std::array<bool, 5>{},
                                                     [](std::array<bool, 5>& t) { t = {}; });
    return kept;
}

std::string TSRNameCardReportViewController::reportText(const std::array<bool, 5>& ticked) {
    std::string text;
    for (std::size_t i = 0; i < ticked.size(); ++i) {
        if (!ticked[i]) continue;
        // The bar goes in only once something is there, so none leads or trails: ticks on rows 0
        // and 2 give "色情|侮辱诋毁", and no ticks give an empty text.
        if (!text.empty()) text += '|';
        text += reasons()[i];
    }
    return text;
}

void TSRNameCardReportViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("投诉和举报");
    const Rect bounds = view()->bounds();
    reportTableView_ = std::make_shared<platform::ui::TableView>(Rect(0, 0, bounds.width(), bounds.height()));
    reportTableView_->setBackgroundColor(platform::ui::Color::clear());
    reportTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::SingleLine);
    reportTableView_->setSeparatorInset({});
    reportTableView_->setSectionFooterHeight(22);
    reportTableView_->setAccessibilityIdentifier("reportTableView");
    reportTableView_->setDataSource(this);
    reportTableView_->setDelegate(this);
    view()->addSubview(reportTableView_);
    TSRNameCardDoneButton::install(*this, "发送", [this] { finishAction(); });
}

std::shared_ptr<platform::ui::TableViewCell> TSRNameCardReportViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("cellReport");
    if (!cell) {
        cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Value1, "cellReport");
        cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
        auto tick = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
        tick->setFrame(Rect(0, 0, 13, 13));
        // Lets a touch on the tick count as a touch on the row, which does the toggling.
        tick->setUserInteractionEnabled(false);
        tick->setTag(kTickTag);
        cell->setAccessoryView(tick);
    }
    // Keeps the index inside both arrays: a row of 7 would read entry 4.
    const auto row = static_cast<std::size_t>(std::clamp(path.row, 0, 4));
    cell->textLabel()->setText(reasons()[row]);
    if (auto* tick = dynamic_cast<platform::ui::Button*>(cell->viewWithTag(kTickTag))) {
        // Set on every call, not just at creation, because a reused cell still carries the picture
        // of its former row.
        tick->setBackgroundImage(
            platform::ui::Image::named(ticks()[row] ? "multi_select_checked.png" : "multi_select_unChecked.png"),
            platform::ui::ControlState::Normal);
    }
    return cell;
}

std::shared_ptr<platform::ui::View> TSRNameCardReportViewController::tableViewViewForFooterInSection(
    platform::ui::TableView& table, int) {
    auto footer = std::make_shared<platform::ui::View>(Rect(0, 0, table.bounds().width(), 27));
    footer->setBackgroundColor(platform::ui::Color::clear());
    auto star = std::make_shared<platform::ui::Label>(Rect(11, 10, 12, 22));
    star->setText("*");
    star->setTextColor(platform::ui::Color::rgb(1.0, 102.9 / 255, 0));
    footer->addSubview(star);
    auto hint = std::make_shared<platform::ui::Label>(Rect(19, 10, 190, 22));
    hint->setText("请选择投诉原因");
    footer->addSubview(hint);
    return footer;
}

void TSRNameCardReportViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                                                       const platform::ui::IndexPath& path) {
    // Ignored and not clamped as in the cell code, since clamping here would flip the tick of
    // another reason.
    if (path.row < 0 || path.row > 4) return;
    auto& tick = ticks()[static_cast<std::size_t>(path.row)];
    tick = !tick;
    // The tick is flipped first, because the reload draws the row from ticks().
    table.reloadRowsAtIndexPaths({path}, platform::ui::TableViewRowAnimation::Automatic);
}

void TSRNameCardReportViewController::finishPickingChatHistory(const std::vector<std::string>& chatIds) {
    std::string joined;
    // Ids "a" and "b" become "a|b".
    for (const auto& id : chatIds) joined += (joined.empty() ? "" : "|") + id;
    // Replaces any earlier pick. An empty list stores an empty text, which the delegate can tell
    // from the absent value of a screen that had no pick.
    chatIds_ = joined;
}

void TSRNameCardReportViewController::finishAction() {
    // Runs before the pop and even with nothing ticked, when the reason text is empty. If the
    // delegate is gone, the screen just leaves.
    if (auto d = delegate_.lock()) d->finishSelectingReport(reportText(ticks()), chatIds_);
    if (auto* nav = navigationController()) nav->popViewController(true);
}
