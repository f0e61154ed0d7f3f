/*
 * Shows one reimbursement application and lets it be cancelled while its status is "0".
 * viewDidLoad() builds a header and a five-row table from currentPayElement_, which has to be set
 * before then, because header and rows are filled from it once. A cancel goes from the button
 * through a confirming alert to the request, and one of two reply methods ends it. cancelling_,
 * the button's enabled state and keptForCancel_ span that time: they are set together on sending
 * and released together by either reply. The delegate hears of a cancel that succeeded or whose
 * outcome is unknown.
 */
#include "reimbursement/TSRPayDetailViewController.h"

#include "core/Prompts.h"
#include "core/RemoteImageShowing.h"
#include "core/ReplyCode.h"
#include "core/TSRTimeTools.h"
#include "core/TSRUIKitExtensionTools.h"
#include "reimbursement/TSRPayStatus.h"
#include "reimbursement/TSRUrlPhotoBrowser.h"

#include "platform/ui/Image.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

#include <algorithm>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

const Color kDetailGrey = Color::rgb255(83, 83, 83);
const Color kDetailLine = Color::rgb255(235, 235, 235);
const Color kDetailOrange = Color::rgb255(255, 102.9, 0);
// How long at most the run loop keeps the screen for its cancel: the client's time-out ends every
// request long before.
constexpr double kKeptForCancelSeconds = 3600;
// Identifiers and heights run in parallel, indexed by row. A further row needs an entry in both, a
// case in fillRow() and wider bounds in the two table methods that index these arrays.
constexpr const char* kDetailRowIds[] = {"cellPayArea", "CellPayName", "CellPayIndustry", "CellPayEvidence", "CellPayMoney"};
constexpr double kDetailRowHeights[] = {40, 40, 40, 128, 95};

double detailWidth() { return platform::ui::Screen::main().bounds().width(); }

Font detailFont(double size) { return Font::named("GeezaPro", size); }

// Stands in for the table's own separators, which initPayInfoTableView() turns off; each row
// places its lines itself.
void addDetailLine(platform::ui::View& parent, const Rect& frame) {
    auto line = std::make_shared<platform::ui::View>(frame);
    line->setBackgroundColor(kDetailLine);
    parent.addSubview(line);
}

// The width a text needs in its font, within `bound` (the state and figure labels).
double detailTextWidth(const std::string& text, const Font& font, platform::ui::Size bound) {
    return platform::ui::measureText(text, font, bound).width;
}

}  // namespace

void TSRPayDetailViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("详情");
    squareHttpRequest_ = std::make_shared<TSRSquareHttpRequest>();
    squareHttpRequest_->sendsOrders();
    squareHttpRequest_->setDelegate(static_cast<TSRSquareHttpRequestDelegate*>(this));
    // Without an element an empty one is used, since the header and the rows dereference it
    // unchecked. This has to precede the two init calls; the header also needs the table to exist,
    // as it is attached to it at the end.
    if (!currentPayElement_) currentPayElement_ = std::make_shared<TSRPayElement>();
    initPayInfoTableView();
    initTableViewHeadView();
}

void TSRPayDetailViewController::initPayInfoTableView() {
    payInfoTableView_ = std::make_shared<platform::ui::TableView>(platform::ui::Screen::main().bounds());
    payInfoTableView_->setBackgroundColor(Color::clear());
    payInfoTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    payInfoTableView_->setAlwaysBounceVertical(true);
    payInfoTableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    payInfoTableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    payInfoTableView_->setAccessibilityIdentifier("payInfoTableView");
    view()->addSubview(payInfoTableView_);
}

void TSRPayDetailViewController::initTableViewHeadView() {
    const double W = detailWidth();
    const auto& e = *currentPayElement_;
    auto header = std::make_shared<platform::ui::View>(Rect(0, 0, W, kHeaderHeight));
    header->setBackgroundColor(Color::rgb(240.0 / 255, 240.9 / 255, 240.0 / 255));

    const auto look = TSRPayStatus::detailLook(e.applyStatus);
    const Font stateFont = Font::systemFont(16);
    // The state is measured so that the reason can start 3 points after it. With W = 320 and a
    // state 48 wide, reasonX is 60 and the reason gets 251 points, ending 9 short of the edge. The
    // bound of W / 2 keeps a long state from taking the reason's room.
    const double stateWidth = detailTextWidth(look.text, stateFont, {W / 2, 19});
    payStatusLabel_ = TSRUIKitExtensionTools::addLabel(*header, Rect(9, 17, stateWidth, 19), look.text, stateFont, look.colour);
    payStatusLabel_->setNumberOfLines(1);
    payStatusLabel_->setAccessibilityIdentifier("payStatusLabel");

    const double reasonX = 9 + stateWidth + 3;
    payStatusReasonLabel_ = TSRUIKitExtensionTools::addLabel(*header, Rect(reasonX, 18, W - 9 - reasonX, 16),
                                     "(" + e.reasonOfApplyStatus.value_or("") + ")", Font::systemFont(15), Color::red());
    // Only status "2" shows its reason. The text is built for every status, so without a reason it
    // is a hidden "()".
    payStatusReasonLabel_->setHidden(e.applyStatus != "2");

    payIdLabel_ = TSRUIKitExtensionTools::addLabel(*header, Rect(9, 50, 167, 20), "单号:" + e.payId.value_or(""), Font::systemFont(13), kDetailGrey);
    payApplyTimeLabel_ = TSRUIKitExtensionTools::addLabel(*header, Rect(W - 116, 50, 112, 20),
                                  TSRTimeTools::getStandardDateStr3FromTimeStampStr(e.payApplyTime.value_or("")),
                                  Font::systemFont(13), kDetailGrey);

    // Takes the right end of the band the reason label also reaches into. The two don't collide
    // because the reason shows for status "2" only and this button for "0" only.
    cancelApplyBtn_ = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    cancelApplyBtn_->setFrame(Rect(W - 78, 9, 69, 29));
    cancelApplyBtn_->setTitle("撤销");
    cancelApplyBtn_->setTitleColor(kDetailGrey);
    cancelApplyBtn_->titleLabel()->setFont(Font::systemFont(15));
    cancelApplyBtn_->layer()->setBorderWidth(1);
    cancelApplyBtn_->layer()->setBorderColor(Color::rgb255(83, 83, 83, 0.6));
    cancelApplyBtn_->layer()->setCornerRadius(2);
    cancelApplyBtn_->setClipsToBounds(true);
    cancelApplyBtn_->setAccessibilityIdentifier("cancelApplyBtn");
    cancelApplyBtn_->addTarget(this, &TSRPayDetailViewController::cancelApplyAction,
                               platform::ui::ControlEvent::TouchUpInside);
    cancelApplyBtn_->setHidden(e.applyStatus != "0");
    header->addSubview(cancelApplyBtn_);
    payInfoTableView_->setTableHeaderView(header);
}

// Cancelling -------------------------------------------------------------------------------------

void TSRPayDetailViewController::cancelApplyAction() {
    // Only asks; nothing is sent until alertViewClickedButtonAtIndex() hears the confirming
    // button.
    platform::ui::AlertView::create("系统提示", "您将要撤销报销单?", static_cast<platform::ui::AlertViewDelegate*>(this),
                                    std::string("取消"), {"确认"})
        ->show();
}

void TSRPayDetailViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) {
    if (buttonIndex == alert.cancelButtonIndex()) return;
    // One cancel at a time: a second confirmation while one is out would only repeat it.
    if (cancelling_) return;
    // Set before the request goes out. Both reply methods clear the flag and enable the button
    // again; any further way for a cancel to end must do the same, or the button stays dead.
    cancelling_ = true;
    cancelApplyBtn_->setEnabled(false);
    // Held until the answer (every request is answered, a time-out at the latest): going back
    // before it comes loses neither what the person is told nor what the list must follow.
    keptForCancel_ = platform::performAfterDelay(kKeptForCancelSeconds, [kept = sharedController()] {});
    squareHttpRequest_->cancelTheReimbursementInterfaceWithApplyId(currentPayElement_->payId.value_or(""));
}

// Names the two replies handled here, the answer to a cancel and its failure. A handler for
// another reply has to be added to this test as well.
bool TSRPayDetailViewController::respondsTo(TSRSquareHttpRequestDelegate::Method method) const {
    using M = TSRSquareHttpRequestDelegate::Method;
    return method == M::CancelTheReimbursementInterfaceWithResultBody || method == M::CancelTheReimbursementInterfaceFaild;
}

void TSRPayDetailViewController::cancelTheReimbursementInterfaceWithResultBody(const nlohmann::json& body) {
    // Cancelling the delayed call lets go of the reference it captured, which may be the last one
    // if the person has already gone back. This local one keeps the controller alive to the end of
    // the method.
    const auto kept = sharedController();
    keptForCancel_.cancel();
    cancelling_ = false;
    cancelApplyBtn_->setEnabled(true);
    // A refused cancel leaves the state and the button showing, so it can be tried again, and the
    // delegate isn't told.
    if (!replySucceeded(body)) {
        Prompts::bar("撤销失败");
        return;
    }
    Prompts::bar("撤销成功", platform::ui::MessageBarStyle::Success);
    // The header is changed in place to the look of status "3" rather than rebuilt. The element's
    // applyStatus isn't written here, so the delegate must take the cancel from the call itself,
    // not from the element's status.
    const auto cancelled = TSRPayStatus::detailLook(std::string("3"));
    payStatusLabel_->setText(cancelled.text);
    payStatusLabel_->setTextColor(cancelled.colour);
    cancelApplyBtn_->setHidden(true);
    if (auto d = delegate_.lock()) d->payDetailCancelledApplication(*currentPayElement_);
}

void TSRPayDetailViewController::cancelTheReimbursementInterfaceFaild() {
    // Needed for the same reason as in the success reply: the next line may release the last other
    // reference.
    const auto kept = sharedController();
    keptForCancel_.cancel();
    cancelling_ = false;
    cancelApplyBtn_->setEnabled(true);
    Prompts::bar("撤销失败,请检查网络");
    // A failure that surely left the application as it was ends here. If the outcome is unknown,
    // the server may have cancelled it all the same, so the delegate is told that the answer was
    // lost.
    if (!squareHttpRequest_->lastFailureLeftOutcomeUnknown()) return;
    if (auto d = delegate_.lock()) d->payDetailLostCancelAnswer(*currentPayElement_);
}

// Rows -------------------------------------------------------------------------------------------

std::optional<double> TSRPayDetailViewController::tableViewHeightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& indexPath) {
    // Keeps the index inside the array of heights; a row outside 0 to 4 takes no space.
    if (indexPath.row < 0 || indexPath.row >= 5) return 0;
    return kDetailRowHeights[indexPath.row];
}

std::shared_ptr<platform::ui::TableViewCell> TSRPayDetailViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    const int row = std::clamp(indexPath.row, 0, 4);
    // A reused cell comes back exactly as it was filled. That holds only while the element stays
    // the same: a changed element would not show in rows already built.
    if (auto cell = table.dequeueReusableCellWithIdentifier(kDetailRowIds[row])) return cell;
    // Each row is built and filled once, under its own identifier.
    auto cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Value1, kDetailRowIds[row]);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    fillRow(*cell, row);
    return cell;
}

void TSRPayDetailViewController::tableViewWillDisplayCellForRowAtIndexPath(platform::ui::TableView&,
                                                                           platform::ui::TableViewCell& cell,
                                                                           const platform::ui::IndexPath&) {
    cell.setSeparatorInset({});
}

void TSRPayDetailViewController::fillRow(platform::ui::TableViewCell& cell, int row) {
    auto& content = *cell.contentView();
    const auto& e = *currentPayElement_;
    // The first three rows differ only in caption and value; row 4 falls to the default, which the
    // clamp in the caller makes the only other value possible.
    switch (row) {
    case 0: fillTextRow(content, "消费区域:", e.area.value_or("")); break;
    case 1: fillTextRow(content, "消费品名:", e.name.value_or("")); break;
    case 2: fillTextRow(content, "消费行业:", e.industry.value_or("")); break;
    case 3: fillPhotoRow(content); break;
    default: fillAmountRow(content); break;
    }
}

void TSRPayDetailViewController::fillTextRow(platform::ui::View& content, const std::string& caption,
                                             const std::string& value) {
    // The caption spans 9 to 80 and the value runs from 90 to 9 points before the right edge. The
    // line at 39 fills the last point of the 40-point row.
    const double W = detailWidth();
    TSRUIKitExtensionTools::addLabel(content, Rect(9, 11, 71, 19), caption, detailFont(16), kDetailGrey);
    TSRUIKitExtensionTools::addLabel(content, Rect(90, 11, W - 99, 19), value, detailFont(16), Color::black());
    addDetailLine(content, Rect(9, 39, W - 18, 1));
}

void TSRPayDetailViewController::fillPhotoRow(platform::ui::View& content) {
    const double W = detailWidth();
    // Three photos of 75 points make 225, and the rest is shared by four equal gaps. With W = 320
    // the gap is 23.75 and the photos start at 23.75, 122.5 and 221.25. A fourth would start at
    // 320, just past the right edge.
    const double gap = (W - 225) / 4;
    static const char* const kCaptions[] = {"发票/小票", "实物照片", "店铺照片"};
    // Emptied first so that a second filling doesn't append to the old views: position i here must
    // match picUrlArray[i], as the photo browser is given both lists with one index.
    evidenceImageViewArr_.clear();
    const auto& urls = currentPayElement_->picUrlArray;
    for (std::size_t i = 0; i < urls.size(); ++i) {
        const double x = gap + static_cast<double>(i) * (gap + 75);
        auto photo = std::make_shared<platform::ui::ImageView>(Rect(x, 20, 75, 77.5));
        RemoteImageShowing::showInImageView(*photo, urls[i], platform::ui::Image::named("user_default_avatar"));
        photo->setUserInteractionEnabled(true);
        // The photo's index, which evidenceImageViewTapAction() reads back to know where to open
        // the browser.
        photo->setTag(static_cast<int>(i));
        photo->setAccessibilityIdentifier("evidenceImageView");
        auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
        tap->addTarget(this, &TSRPayDetailViewController::evidenceImageViewTapAction);
        photo->addGestureRecognizer(tap);
        content.addSubview(photo);
        evidenceImageViewArr_.push_back(photo);
        // Captions go by position, so the order of the URLs decides which photo is called what.
        // Past the third, the first caption is used again, which keeps the index inside the array.
        auto caption = TSRUIKitExtensionTools::addLabel(content, Rect(x, 20 + 77.5 + 4.5, 75, 17), i < 3 ? kCaptions[i] : kCaptions[0],
                                detailFont(13), kDetailGrey);
        caption->setTextAlignment(platform::ui::TextAlignment::Center);
    }
}

void TSRPayDetailViewController::fillAmountRow(platform::ui::View& content) {
    const double W = detailWidth();
    const auto& e = *currentPayElement_;
    // Limits each measured figure to half the width. The labels after a figure are placed by its
    // measured width, so figure and following text read as one line whatever the number of digits.
    const platform::ui::Size bound{W / 2, 16};
    // The price claimed.
    TSRUIKitExtensionTools::addLabel(content, Rect(9, 11, 71, 19), "报销金额:", detailFont(16), kDetailGrey);
    TSRUIKitExtensionTools::addLabel(content, Rect(90, 11, W - 99, 19), "￥" + e.applyPrice.value_or(""), detailFont(16), Color::red());
    addDetailLine(content, Rect(9, 35, W - 18, 1));
    // The fruit the application cost.
    TSRUIKitExtensionTools::addLabel(content, Rect(9, 41, 75, 19), "报销需扣除", detailFont(15), kDetailGrey);
    // Worked out from the price, not read from the element. The unit label starts right where the
    // figure ends: a figure 30 wide puts it at 114.
    const std::string fruit = std::to_string(TSRPayStatus::fruitCostOfPrice(e.applyPrice));
    const double fruitWidth = detailTextWidth(fruit, detailFont(15), bound);
    TSRUIKitExtensionTools::addLabel(content, Rect(84, 41, fruitWidth, 16), fruit, detailFont(15), Color::rgb255(252, 28, 33))
        ->setAccessibilityIdentifier("fruitCostLabel");
    TSRUIKitExtensionTools::addLabel(content, Rect(84 + fruitWidth, 41, 57, 16), "个特萨", detailFont(15), kDetailGrey);
    // The refund and its share of the price.
    TSRUIKitExtensionTools::addLabel(content, Rect(9, 75, 71, 19), "报销所得:", detailFont(16), kDetailGrey);
    const std::string refund = "￥" + e.applyApprovedPrice.value_or("");
    const double refundWidth = detailTextWidth(refund, detailFont(15), bound);
    TSRUIKitExtensionTools::addLabel(content, Rect(90, 75, refundWidth, 19), refund, detailFont(15), kDetailOrange);
    // The share starts 10 points after the refund. A refund 40 wide gives shareX 140; the opening
    // words then take 140 to 240, a percentage 28 wide follows at 240, and the closing bracket
    // stands at 268.
    const double shareX = 90 + refundWidth + 10;
    TSRUIKitExtensionTools::addLabel(content, Rect(shareX, 75, 100, 16), "(为报销金额的", detailFont(15), kDetailGrey);
    // Derived from the approved refund and the price claimed, so it follows these two figures and
    // not a rate stored with the application.
    const std::string percent = std::to_string(TSRPayStatus::refundPercent(e.applyApprovedPrice, e.applyPrice)) + "%";
    const double percentWidth = detailTextWidth(percent, detailFont(15), bound);
    TSRUIKitExtensionTools::addLabel(content, Rect(shareX + 100, 75, percentWidth, 16), percent, detailFont(15), kDetailOrange)
        ->setAccessibilityIdentifier("percentLabel");
    TSRUIKitExtensionTools::addLabel(content, Rect(shareX + 100 + percentWidth, 75, 10, 16), ")", detailFont(15), kDetailGrey);
}

void TSRPayDetailViewController::evidenceImageViewTapAction(platform::ui::GestureRecognizer& tap) {
    if (!tap.view()) return;
    // The tag becomes an unsigned index; a negative one would turn into a huge number, so it is
    // raised to 0, the first photo.
    TSRUrlPhotoBrowser::show(currentPayElement_->picUrlArray, evidenceImageViewArr_,
                             static_cast<std::size_t>(std::max(0, tap.view()->tag())));
}
