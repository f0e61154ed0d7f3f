/*
 * Runs the application form: it builds the fields and photo slots, works out the refund as the
 * price is typed, and submits the whole as a recorded order. The orchard reply supplies the rate,
 * the fruit balance and the payout account that the figures and checks use. A submission goes from
 * submit through photo encoding to sendApplication, and its outcome comes back through
 * orderMovedOn while the form is visible. submitting_ and the HUD mark the time between the press
 * and that outcome.
 */
#include "reimbursement/TSRPayApplyViewController.h"

#include "core/BarButtonItemQv.h"
#include "core/ReplyCode.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUIKitExtensionTools.h"
#include "core/Prompts.h"
#include "orchard/service/FruitOrder.h"
#include "orchard/service/SquareReading.h"
#include "reimbursement/TSRNoticeViewController.h"
#include "reimbursement/TSRPayApplyRules.h"
#include "reimbursement/TSRUploadPhotos.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using platform::ui::AttributedString;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

const Color kApplyGrey73 = Color::rgb255(73, 73, 73);
const Color kApplyGrey104 = Color::rgb255(104, 104, 104);
const Color kApplyOrange = Color::orange();
// Alerts whose button returns to the pay tab.
constexpr int kApplyLevelZeroAlert = 1;
constexpr int kApplyAcceptedAlert = 2;

// Whether an application came to be taken by the server.
bool applicationTaken(const UnsettledOrder& order) {
    // CarriedOut needs no body to prove it, while Answered only says that a reply came, so its
    // body must also report success.
    return order.state() == UnsettledOrder::State::CarriedOut ||
           (order.state() == UnsettledOrder::State::Answered && replySucceeded(order.body()));
}

// What an application came to, said over whatever screen shows once the form has gone.
void tellApplicationElsewhere(const UnsettledOrder& order) {
    // Sending, Checking, NotFound and NotKnown say nothing here.
    if (applicationTaken(order)) Prompts::alert("提交成功");
    else if (order.state() == UnsettledOrder::State::Answered) Prompts::alert("提交失败");
    else if (order.state() == UnsettledOrder::State::Failed) Prompts::alert("fail");
}

// "报销所得：￥" / "报销金额：￥": the caption grey, the currency sign in `sign`.
AttributedString currencyCaption(const std::string& caption, const Color& sign) {
    AttributedString text(caption + "￥");
    // The fixed ranges need a caption of exactly five UTF-16 units, its full-width colon included,
    // so that the currency sign sits at index 5. A longer or shorter caption would be coloured in
    // the wrong place.
    text.setForeground({0, 5}, kApplyGrey104);
    text.setForeground({5, 1}, sign);
    return text;
}

}  // namespace

// Starts from the common fruit order and adds what is particular to an application: where its
// records are read, how one is recognised, and what is said or posted at the end. Each call builds
// a fresh value, so submit and sendApplication both work from the same description.
RecordedOrder::Kind TSRPayApplyViewController::applicationKind() {
    auto kind = FruitOrder::kind("pay.apply", "报销申请", "提交", "买单页的报销列表");
    kind.read = RecordedOrder::readRecords(SquareReading::ownApplications, "applyList", {"id", "name", "price"});
    // The keys name and price are the ones sendApplication records with the order, so a change to
    // either has to be made here, in the two lines around this one and there.
    kind.judge = RecordedOrder::newRecordWith({{"name", "name"}, {"price", "price"}});
    kind.whole = RecordedOrder::wholeRecordList({"name", "price"});
    kind.tellElsewhere = [](const UnsettledOrder& order, const nlohmann::json&) { tellApplicationElsewhere(order); };
    // The pay tab's list follows an application the server took.
    kind.settled = [fruit = kind.settled](const UnsettledOrder& order, const nlohmann::json& details) {
        fruit(order, details);
        // The fruit handler above runs for each settled order, but the list is told only when the
        // application was taken, since a refused one adds nothing to it.
        if (applicationTaken(order)) {
            platform::NotificationCenter::defaultCenter().post(kApplicationSubmittedNotification);
        }
    };
    return kind;
}

void TSRPayApplyViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("我要报销");
    view()->setBackgroundColor(Color::white());
    // The views come before the request, because the basket reply writes into fruitLabel_.
    createViews();
    // This request only loads the basket. An application travels on a request of its own, made in
    // sendApplication.
    httpRequset_ = std::make_shared<TSRSquareHttpRequest>();
    httpRequset_->setDelegate(static_cast<TSRSquareHttpRequestDelegate*>(this));
    loadUserInfo();
    navigationItem().setRightBarButtonItem(BarButtonItemQv::itemWithTitle("充值VIP", [this] { vipJump(); }));
}

void TSRPayApplyViewController::loadUserInfo() {
    httpRequset_->loadFruitBasketInfoWithUserId(TSRSystemInfoTool::getUserId());
}

void TSRPayApplyViewController::createViews() {
    const double sw = platform::ui::Screen::main().bounds().width();
    scrollView_ = std::make_shared<UITouchScrollView>(view()->bounds());
    // The fixed height holds the whole column: the table ends at 420, the tick row starts at 480
    // and the submit button spans 531 to 581. A taller table or another row below it needs this
    // number checked again.
    scrollView_->setContentSize({view()->bounds().width(), 667});
    // The scroll view and the table both report touches to the form, so a tap beside the fields
    // puts the keyboard away through touchesBegan and touchesEnded.
    scrollView_->setTouchesdelegate(this);
    scrollView_->setAccessibilityIdentifier("applyScrollView");
    view()->addSubview(scrollView_);

    auto band = std::make_shared<platform::ui::View>(Rect(0, 0, sw, 40));
    band->setBackgroundColor(Color::rgb255(239, 239, 239));
    scrollView_->addSubview(band);
    fruitLabel_ = TSRUIKitExtensionTools::addLabel(*band, Rect(20, 10, sw - 40, 20), "", Font::named("Helvetica-Bold", 16),
                               Color::rgb255(250, 80, 80));

    tableView_ = std::make_shared<UITouchTableView>(Rect(0, 40, sw, 380));
    // The table lies inside the scroll view and leaves the scrolling to it, so its height has to
    // hold all the rows.
    tableView_->setScrollEnabled(false);
    tableView_->setBackgroundColor(Color::red());
    tableView_->setTouchesdelegate(this);
    tableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    tableView_->setAccessibilityIdentifier("applyTableView");
    scrollView_->addSubview(tableView_);

    const double tableBottom = tableView_->frame().maxY();
    noticeLabel_ = TSRUIKitExtensionTools::addLabel(*scrollView_, Rect(20, tableBottom + 5, sw, 20), "", Font::systemFont(16), kApplyGrey73);
    noticeLabel_->setAccessibilityIdentifier("noticeLabel");
    applyLabel_ = TSRUIKitExtensionTools::addLabel(*scrollView_, Rect(20, noticeLabel_->frame().maxY() + 5, 110, 20), "",
                               Font::named("Helvetica-Bold", 18), Color::black());
    applyField_ = std::make_shared<platform::ui::TextField>(
        Rect(applyLabel_->frame().maxX(), applyLabel_->frame().y(), 200, 20));
    applyField_->setTextColor(kApplyOrange);
    // Shows the refund and takes no input. Its text is still part of the submission:
    // textFieldDidChange writes it and sendApplication reads it back as applyPrice.
    applyField_->setUserInteractionEnabled(false);
    applyField_->setAccessibilityIdentifier("applyField");
    scrollView_->addSubview(applyField_);

    const double tickY = applyLabel_->frame().maxY() + 10;
    selectBtn_ = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    selectBtn_->setFrame(Rect(20, tickY, 20, 20));
    // The form opens with the rules ticked and the submit button enabled. From then on
    // selectBtnClick keeps the picture and the button in step.
    selectBtn_->setBackgroundImage(platform::ui::Image::named("icon_tick"));
    selectBtn_->setAccessibilityIdentifier("selectBtn");
    selectBtn_->addTarget(this, &TSRPayApplyViewController::selectBtnClick, platform::ui::ControlEvent::TouchUpInside);
    scrollView_->addSubview(selectBtn_);
    auto read = TSRUIKitExtensionTools::addLabel(*scrollView_, Rect(selectBtn_->frame().maxX() + 5, tickY, 48, 20), "已阅读",
                             Font::named("Helvetica", 16), kApplyGrey73);
    auto rules = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    rules->setFrame(Rect(read->frame().maxX(), tickY + 1, 200, 20));
    rules->setTitle("《你消费,我买单报销规则》");
    rules->setTitleColor(Color::rgb255(0, 150, 228));
    rules->titleLabel()->setFont(Font::named("Helvetica", 16));
    rules->addTarget(this, &TSRPayApplyViewController::ruleBtnClick, platform::ui::ControlEvent::TouchUpInside);
    scrollView_->addSubview(rules);

    submitBtn_ = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    submitBtn_->setFrame(Rect(20, rules->frame().maxY() + 30, sw - 40, 50));
    submitBtn_->setTitle("提交");
    submitBtn_->setTitleEdgeInsets({5, 0, 0, 0});
    submitBtn_->titleLabel()->setFont(Font::named("AcademyEngravedLetPlain", 26));
    submitBtn_->setBackgroundColor(Color::rgb255(252, 102, 34));
    submitBtn_->layer()->setCornerRadius(3);
    submitBtn_->setClipsToBounds(true);
    submitBtn_->setAccessibilityIdentifier("submitBtn");
    submitBtn_->addTarget(this, &TSRPayApplyViewController::submit, platform::ui::ControlEvent::TouchUpInside);
    scrollView_->addSubview(submitBtn_);
}

// Rows -------------------------------------------------------------------------------------------

std::shared_ptr<platform::ui::TableViewCell> TSRPayApplyViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& indexPath) {
    // Keeps the index within the four rows that makeRow can build: a row of 7 would give the photo
    // row, one of -1 the area row.
    const int row = std::clamp(indexPath.row, 0, 3);
    // Each row is built once and keeps its fields for the form's life.
    if (!rows_[row]) rows_[row] = makeRow(row);
    return rows_[row];
}

// Rows 0 to 2 are one captioned field each, and row 3 holds the photos and the price. The field
// and slot members stay null until the table has asked for their row, which is why other methods
// test them first.
std::shared_ptr<platform::ui::TableViewCell> TSRPayApplyViewController::makeRow(int row) {
    auto cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Subtitle, "cell");
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    auto& content = *cell->contentView();
    if (row == 3) {
        buildPhotoRow(content);
        return cell;
    }
    struct Line {
        const char* caption;
        const char* placeholder;
        double width;
        const char* id;
    };
    // Indexed by row, so its order must match the assignment at the end of this method: 0 area, 1
    // goods name, 2 industry.
    static const Line kLines[] = {{"消费区域：", "请选择消费区域", 200, "buyAreaField"},
                                  {"消费品名：", "请输入商品名称或者消费类型", 240, "buyNameField"},
                                  {"消费行业：", "请选择消费行业", 200, "buyIndustryField"}};
    const Line& line = kLines[row];
    auto field = TSRUploadPhotos::addCaptionedField(content, line.caption, line.placeholder, line.width, line.id);
    // The goods name is typed freely; the other two are set by their choosers.
    if (row != 1) field->setDelegate(static_cast<platform::ui::TextFieldDelegate*>(this));
    (row == 0 ? buyAreaField_ : row == 1 ? buyNameField_ : buyIndustryField_) = field;
    return cell;
}

void TSRPayApplyViewController::buildPhotoRow(platform::ui::View& content) {
    const double s = TSRUploadPhotos::slotSide();
    TSRUIKitExtensionTools::addLabel(content, Rect(20, 20, 60, 20), "上传图片", Font::named("Helvetica-Bold", 15),
                                     Color::black());
    // The callbacks reach the slot and mark through members that are assigned only further down.
    // That works because they run on a later tap, when this method has returned.
    const auto receipt = TSRUploadPhotos::addPhotoSlot(content, 0, "发票/小票", "receiptBtn", [this] { receiptBtnClick(); },
                                                       [this] { receiptBtnDelClick(); });
    const auto bill = TSRUploadPhotos::addPhotoSlot(content, 1, "实物照片", "billBtn", [this] { billBtnClick(); },
                                                    [this] { billBtnDelClick(); });
    const auto goods = TSRUploadPhotos::addPhotoSlot(content, 2, "店铺照片", "goodsBtn", [this] { goodsBtnClick(); },
                                                     [this] { goodsBtnDelClick(); });
    receiptBtn_ = receipt.slot;
    receiptBtnDel_ = receipt.mark;
    billBtn_ = bill.slot;
    billBtnDel_ = bill.mark;
    goodsBtn_ = goods.slot;
    goodsBtnDel_ = goods.mark;
    // The price line follows the slot side: with a side of 80 the captions end at 155 and the
    // price caption starts at 180.
    const double captionBottom = 50 + s + 5 + 20;
    auto priceCaption = TSRUIKitExtensionTools::addLabel(content, Rect(20, captionBottom + 25, 110, 25), "",
                                     Font::named("Helvetica-Bold", 18), kApplyGrey104);
    priceCaption->setAttributedText(currencyCaption("报销金额：", Color::red()));
    priceField_ = std::make_shared<platform::ui::TextField>(Rect(130, priceCaption->frame().y() + 2, 200, 20));
    priceField_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
    priceField_->setTextColor(Color::red());
    priceField_->setDelegate(static_cast<platform::ui::TextFieldDelegate*>(this));
    priceField_->setAccessibilityIdentifier("priceField");
    // Each edit of the price recomputes the refund and the cost line. The delegate set above has
    // another task: it limits the length and lifts the view.
    priceField_->addTarget(this, &TSRPayApplyViewController::textFieldDidChange,
                           platform::ui::ControlEvent::EditingChanged);
    content.addSubview(priceField_);
}

// The price and the figures ----------------------------------------------------------------------

void TSRPayApplyViewController::textFieldDidChange(platform::ui::TextField& field) {
    // perCent_ holds the rate of the last basket reply that gave one. With 0.6, typing 250 shows a
    // refund of 150.00 and a cost of 2500.
    const auto figures = TSRPayApplyRules::priceFigures(field.text(), perCent_);
    applyField_->setText(figures.refund);
    applyLabel_->setAttributedText(currencyCaption("报销所得：", kApplyOrange));
    AttributedString cost(figures.cost);
    cost.setForeground({0, 5}, kApplyGrey104);
    cost.setForeground(figures.costAmount, Color::red());
    // Colours what follows the number. For a cost of 2500 the text has 13 units and the number
    // ends at 9, so this range is {9, 4}.
    cost.setForeground({figures.costAmount.end(), cost.length() - figures.costAmount.end()}, kApplyGrey104);
    noticeLabel_->setAttributedText(cost);
}

bool TSRPayApplyViewController::textFieldShouldChangeCharactersInRange(platform::ui::TextField& field,
                                                                       platform::ui::Range range,
                                                                       const std::string& replacement) {
    // Reached only by the fields whose delegate is the form: area, industry and price. The goods
    // name has no delegate and is not limited here.
    return TSRPayApplyRules::fitsLimit(field.text(), range, replacement, kFieldLimit);
}

bool TSRPayApplyViewController::textFieldShouldBeginEditing(platform::ui::TextField& field) {
    // Ends the typing before a chooser is shown. If the price was being edited, its end also
    // brings the lifted view back down.
    endTextEditing();
    if (buyAreaField_) buyAreaField_->resignFirstResponder();
    if (buyIndustryField_) buyIndustryField_->resignFirstResponder();
    if (&field == buyAreaField_.get()) {
        auto picker = std::make_shared<TSRPayAreaSelectView>();
        // Hands over the present text so that the picker knows the earlier choice. The new one
        // comes back through finishPickingAreaWithArea.
        picker->setCurrentArea(field.text());
        picker->setDelegate(static_cast<TSRPayAreaSelectViewDelegate*>(this));
        picker->show();
    } else if (&field == buyIndustryField_.get()) {
        auto chooser = std::make_shared<TSRPayIndustrySelectView>();
        chooser->setCurrentIndustry(field.text());
        chooser->setDelegate(static_cast<TSRPayIndustrySelectViewDelegate*>(this));
        chooser->show();
    }
    // True for the two chooser fields as well: they do begin editing, and textFieldDidBeginEditing
    // takes the focus away again at once.
    return true;
}

void TSRPayApplyViewController::textFieldDidBeginEditing(platform::ui::TextField& field) {
    // The choosers set these two: they never keep a keyboard.
    if (buyAreaField_) buyAreaField_->resignFirstResponder();
    if (buyIndustryField_) buyIndustryField_->resignFirstResponder();
    // Raises the whole view while the price is edited. textFieldDidEndEditing adds the same amount
    // back, so each begin needs its one end.
    if (&field == priceField_.get()) liftView(-kPriceEditingLift);
}

void TSRPayApplyViewController::textFieldDidEndEditing(platform::ui::TextField& field) {
    // Only the price field lifted the view, so only its end may lower it.
    if (&field != priceField_.get()) return;
    if (buyNameField_) buyNameField_->resignFirstResponder();
    liftView(kPriceEditingLift);
}

// Moves the view by an offset from where it stands, negative being up. Nothing remembers the
// resting position, so two lifts in a row would add up and need two returns.
void TSRPayApplyViewController::liftView(double by) {
    auto root = view();
    platform::ui::View::animate(0.5, [root, by] {
        Rect frame = root->frame();
        frame.origin.y += by;
        root->setFrame(frame);
    });
}

// Covers the two fields that are typed into. Area and industry are left out because they give up
// the focus by themselves.
void TSRPayApplyViewController::endTextEditing() {
    if (priceField_) priceField_->resignFirstResponder();
    if (buyNameField_) buyNameField_->resignFirstResponder();
}

void TSRPayApplyViewController::touchesBegan(const platform::ui::Touches&, const platform::ui::Event&) {
    endTextEditing();
}

void TSRPayApplyViewController::touchesEnded(const platform::ui::Touches&, const platform::ui::Event&) {
    endTextEditing();
}

void TSRPayApplyViewController::finishPickingAreaWithArea(const std::string& area) {
    if (buyAreaField_) buyAreaField_->setText(area);
}

void TSRPayApplyViewController::finishPickingIndustryWithIndustry(const std::string& industry) {
    if (buyIndustryField_) buyIndustryField_->setText(industry);
}

// Photos -----------------------------------------------------------------------------------------

void TSRPayApplyViewController::receiptBtnClick() { showPhotoSheet(kReceiptSlot); }
void TSRPayApplyViewController::billBtnClick() { showPhotoSheet(kBillSlot); }
void TSRPayApplyViewController::goodsBtnClick() { showPhotoSheet(kGoodsSlot); }

void TSRPayApplyViewController::showPhotoSheet(int slot) {
    // Neither the sheet's nor the picker's callback says which slot was pressed, so the slot is
    // kept here until the picture arrives.
    btnClickState_ = slot;
    TSRUploadPhotos::showSourceSheet(view().get(), static_cast<platform::ui::ActionSheetDelegate*>(this));
    endTextEditing();
}

void TSRPayApplyViewController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet&, int buttonIndex) {
    TSRUploadPhotos::presentPicker(buttonIndex, static_cast<platform::services::PhotoLibraryPickerDelegate*>(this));
}

void TSRPayApplyViewController::imagePickerDidFinishPickingMediaWithInfo(platform::services::PhotoLibraryPicker&,
                                                                         const platform::services::PickedMedia& info) {
    if (!info.originalImage) return;
    // Copied now because the photo is prepared with a callback: pressing another slot in the
    // meantime changes btnClickState_, and the picture must still land where it was chosen.
    const int slot = btnClickState_;
    // The form may be gone when the photo is ready. The weak pointer lets the callback notice that
    // and does not keep the form alive.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    TSRUploadPhotos::preparePickedPhoto(*info.originalImage, [weak, slot](std::optional<platform::media::Bitmap> photo) {
        auto self = std::static_pointer_cast<TSRPayApplyViewController>(weak.lock());
        // A picture that cannot be reduced leaves the slot as it was.
        if (!self || !photo) return;
        auto* button = self->slotButton(slot);
        auto* mark = self->slotMark(slot);
        if (!button || !mark) return;
        button->setImage(platform::ui::Image::fromBitmap(std::move(*photo), 1), platform::ui::ControlState::Normal);
        // The delete mark shows only on a slot that holds a photo; deletePhoto hides it again.
        mark->setHidden(false);
    });
}

// Returns a borrowed pointer, null for an unknown slot or while the photo row has not been built.
// slotMark has the same cases, and a new slot must be added to both.
platform::ui::Button* TSRPayApplyViewController::slotButton(int slot) const {
    switch (slot) {
    case kReceiptSlot: return receiptBtn_.get();
    case kBillSlot: return billBtn_.get();
    case kGoodsSlot: return goodsBtn_.get();
    default: return nullptr;
    }
}

platform::ui::Button* TSRPayApplyViewController::slotMark(int slot) const {
    switch (slot) {
    case kReceiptSlot: return receiptBtnDel_.get();
    case kBillSlot: return billBtnDel_.get();
    case kGoodsSlot: return goodsBtnDel_.get();
    default: return nullptr;
    }
}

void TSRPayApplyViewController::deletePhoto(platform::ui::Button& slot, platform::ui::Button& mark) {
    TSRUploadPhotos::emptySlot(slot);
    mark.setHidden(true);
}

// The three delete handlers use their members without a test: they are called from marks that
// buildPhotoRow made, and by then the members are set.
void TSRPayApplyViewController::receiptBtnDelClick() { deletePhoto(*receiptBtn_, *receiptBtnDel_); }
void TSRPayApplyViewController::billBtnDelClick() { deletePhoto(*billBtn_, *billBtnDel_); }
void TSRPayApplyViewController::goodsBtnDelClick() { deletePhoto(*goodsBtn_, *goodsBtnDel_); }

// The tick, the bar button and the rules ---------------------------------------------------------

void TSRPayApplyViewController::selectBtnClick() {
    ++select_;
    // An even count means ticked. Going from 0 to 1 draws icon_uncheck and disables the submit
    // button, and going on to 2 restores both.
    const bool on = select_ % 2 == 0;
    selectBtn_->setBackgroundImage(platform::ui::Image::named(on ? "icon_tick" : "icon_uncheck"));
    submitBtn_->setEnabled(on);
}

void TSRPayApplyViewController::vipJump() { TSRNavigation::pushScreen(*this, TSRNavigation::Screen::OpenMember); }

void TSRPayApplyViewController::ruleBtnClick() {
    auto notice = std::make_shared<TSRNoticeViewController>();
    // The form presents the notice instead of pushing it, so agreeing has to dismiss it. With
    // kFromPayTab it would push a second form.
    notice->setAgreeState(TSRNoticeViewController::kFromForm);
    presentViewController(std::make_shared<platform::ui::NavigationController>(notice), true);
}

// Submitting -------------------------------------------------------------------------------------

void TSRPayApplyViewController::submit() {
    // An application (or another fruit order) whose outcome is not known yet: nothing more goes out.
    std::weak_ptr<platform::ui::Responder> weakSelf = weak_from_this();
    // A retry goes through submit from the top, so the checks run again on what the fields hold by
    // then. It does nothing once the form is gone.
    const auto again = [weakSelf] {
        if (auto self = std::static_pointer_cast<TSRPayApplyViewController>(weakSelf.lock())) self->submit();
    };
    // Asked before submitting_ is looked at, so that a press during an unsettled order gets its
    // explanation. submitting_ covers the earlier stretch, while the photos are encoded and no
    // order exists yet.
    if (!RecordedOrder::mayGo(applicationKind(), this, again)) return;
    // One application per press: the HUD covers the form while it goes up.
    if (submitting_) return;
    // A field whose row has not been built reads as empty, so the first check refuses it.
    const auto text = [](const std::shared_ptr<platform::ui::TextField>& f) { return f ? f->text() : std::string(); };
    TSRPayApplyRules::Application application;
    application.photosComplete = receiptBtn_ && billBtn_ && goodsBtn_ && !TSRUploadPhotos::isEmptySlot(*receiptBtn_) &&
                                 !TSRUploadPhotos::isEmptySlot(*billBtn_) && !TSRUploadPhotos::isEmptySlot(*goodsBtn_);
    application.area = text(buyAreaField_);
    application.industry = text(buyIndustryField_);
    application.name = text(buyNameField_);
    application.price = text(priceField_);
    // Absent until a basket reply has succeeded, and absent counts as 0: a price of 100 is then
    // refused for lack of balance, since 0 < 1000.
    application.usableFruit = fruitText_;
    application.payoutAccount = alipayCount_;
    if (auto failed = TSRPayApplyRules::firstFailedCheck(application)) {
        alertWith(*failed, 0);
        return;
    }
    // Set only after the checks have passed, so a refused form can be pressed again at once. From
    // here each way back to the form has to clear it and remove the HUD, or the form would take no
    // further press.
    submitting_ = true;
    showLoadingHUDInView(*view(), "正在上传...");
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    TSRUploadPhotos::encodeSlots({receiptBtn_.get(), billBtn_.get(), goodsBtn_.get()},
                                 [weak](std::optional<std::vector<std::string>> pictures) {
                                     auto self = std::static_pointer_cast<TSRPayApplyViewController>(weak.lock());
                                     if (!self) return;
                                     // At least one photo could not be made ready. No order has
                                     // been placed yet, so the form is simply released with the
                                     // failure message.
                                     if (!pictures) {
                                         self->applyPayFailed();
                                         return;
                                     }
                                     self->sendApplication(std::move(*pictures));
                                 });
}

// Called only after firstFailedCheck has passed. That check refuses empty texts, so the fields
// used here without a test are known to exist.
void TSRPayApplyViewController::sendApplication(std::vector<std::string> pictures) {
    // Name and price are read once and serve both the order's details and the request, so the
    // record looked for later is the one that was sent.
    const std::string name = buyNameField_->text(), price = priceField_->text();
    // Everything is captured by value and nothing refers to the form, so the request can be made
    // even when the form has closed.
    auto send = [userId = TSRSystemInfoTool::getUserId(), nickName = TSRSystemInfoTool::getUserNickName(), name,
                 area = buyAreaField_->text(), industry = buyIndustryField_->text(), price,
                 applyPrice = applyField_->text(),
                 pictures = std::move(pictures)](const std::shared_ptr<UnsettledOrder>& order) {
        // A request of its own: the application is settled whether or not the form is still there.
        auto request = std::make_shared<TSRSquareHttpRequest>();
        // The order is attached before the call, so the request already has it when the
        // application goes out.
        request->carry(order);
        request->applyPayWithUserId(userId, nickName, name, area, industry, price, applyPrice, pictures);
    };
    if (RecordedOrder::place(applicationKind(), {{"name", name}, {"price", price}}, this, std::move(send))) return;
    // Another fruit order went out while the photos were made ready: the press hears which.
    submitting_ = false;
    removeHUD();
    // Called for what it tells the person, so its result is not used. The null callback means the
    // form does not submit by itself afterwards; a new press is needed.
    RecordedOrder::mayGo(applicationKind(), this, nullptr);
}

// A form covered by another screen, such as the rules, counts as not showing. The outcome is then
// left to tellElsewhere in applicationKind.
bool TSRPayApplyViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

void TSRPayApplyViewController::orderMovedOn(UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    switch (order.state()) {
    // The HUD from submit is already up, so there is nothing to add.
    case State::Sending: return;
    case State::Answered: applyPayWithResultBody(order.body()); return;
    case State::Checking:
        // Checking can take a while, so the form is released and the HUD removed. A second
        // application is still held back, because submit asks mayGo first.
        submitting_ = false;
        removeHUD();
        UnsettledOrders::sayBeingChecked();
        return;
    // The check found the application among the records. There is no reply body to judge, so
    // success is reported directly.
    case State::CarriedOut: applied(); return;
    case State::Failed: applyPayFailed(); return;
    // Said in the order's own words (UnsettledOrder): the form stays as it was.
    case State::NotFound:
    case State::NotKnown: return;
    }
}

void TSRPayApplyViewController::alertWith(const std::string& message, int tag) {
    auto alert = platform::ui::AlertView::create("提示", message, static_cast<platform::ui::AlertViewDelegate*>(this),
                                                 std::string("确定"));
    // The tag decides what the button does: 0 only closes the alert, while the two tags named at
    // the top also leave the form.
    alert->setTag(tag);
    alert->show();
}

void TSRPayApplyViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int) {
    if (alert.tag() != kApplyLevelZeroAlert && alert.tag() != kApplyAcceptedAlert) return;
    if (auto* nav = navigationController()) nav->popToRootViewController(true);
}

// Replies ----------------------------------------------------------------------------------------

bool TSRPayApplyViewController::respondsTo(TSRSquareHttpRequestDelegate::Method method) const {
    using M = TSRSquareHttpRequestDelegate::Method;
    // A reply method added to this class has to be listed here too, or a sender that asks first
    // will not call it.
    return method == M::LoadFruitBasketInfoWithResultBody || method == M::LoadFruitBasketInfoFailed ||
           method == M::ApplyPayWithResultBody || method == M::ApplyPayFailed;
}

void TSRPayApplyViewController::loadFruitBasketInfoWithResultBody(const nlohmann::json& body) {
    // A refused reply changes nothing: the balance, account and rate of an earlier one stay in
    // use.
    if (!replySucceeded(body)) return;
    fruitText_ = platform::json::text(body, "userUsableFruitNumber");
    // The payout account, despite the name. submit hands it to the checks, which refuse an absent
    // or empty one.
    alipayCount_ = platform::json::text(body, "alipay");
    fruitLabel_->setText("可用特萨罗数：" + fruitText_.value_or(""));
    const auto rate = TSRPayApplyRules::refundRate(platform::json::text(body, "treeGrowthType"),
                                                   platform::json::text(body, "vipState"));
    // A level outside the table gives no rate, and the earlier one is kept. Level 6 with VIP state
    // 3 sets 0.7.
    if (rate.perCent) perCent_ = *rate.perCent;
    // Level 0 also sets the rate to 0. The tag makes the alert's button return to the root screen,
    // since such a user has nothing to apply for.
    if (rate.levelZero) {
        alertWith("您的爱心树等级为0级，只有1级以上才会获得报销资格，快去升级VIP或去给爱心树升级吧！",
                  kApplyLevelZeroAlert);
    }
}

// The person is not told. Without an earlier reply the balance stays absent, and submit refuses on
// it.
void TSRPayApplyViewController::loadFruitBasketInfoFailed() { platform::logLine("ui", "回调失败"); }

void TSRPayApplyViewController::applyPayWithResultBody(const nlohmann::json& body) {
    submitting_ = false;
    removeHUD();
    // Only an accepted application counts: any other answer leaves the form to try again.
    if (replySucceeded(body)) applied();
    else alertWith("提交失败", 0);
}

// Reached from a successful reply and from a check that found the record. The second way does not
// pass through applyPayWithResultBody, so the form is released here as well.
void TSRPayApplyViewController::applied() {
    submitting_ = false;
    removeHUD();
    alertWith("提交成功", kApplyAcceptedAlert);
}

// Serves both a failed order and photos that could not be encoded. The fields and pictures are
// left alone, and tag 0 keeps the person on the form to press again.
void TSRPayApplyViewController::applyPayFailed() {
    submitting_ = false;
    removeHUD();
    alertWith("fail", 0);
}
