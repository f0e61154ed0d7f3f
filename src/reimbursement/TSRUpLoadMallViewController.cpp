/*
 * Runs the form that sends in a new merchant, from its fields and photos to the outcome of the
 * upload. The area and category trees are fetched on load and offered in pickers; the chosen nodes
 * are kept beside the text they put in the fields, because the request needs their ids. A press of
 * the submit button passes through checks, then the encoding of the photos, then the placing of a
 * recorded order that sends the request. The outcome returns through orderMovedOn(), and the order
 * kind holds what to say when the form is not showing. One flag spans the work, so a second press
 * cannot start a parallel upload.
 */
#include "reimbursement/TSRUpLoadMallViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUIKitExtensionTools.h"
#include "core/TSRVelhudTools.h"
#include "orchard/service/SquareReading.h"
#include "reimbursement/TSRShopUpLoadTableViewCell.h"
#include "reimbursement/TSRUploadPhotos.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

// Shared by the form's own alert and by the one shown elsewhere, so both say the same.
constexpr const char* kUploadAcceptedText = "您已提交成功。审核成功后会显示在列表中，请耐心等待。";

// The server took the upload of a merchant named `name` when the member's list holds one of that
// name it did not hold before (by its id, "owner").
UnsettledOrder::Verdict judgeUpload(const RecordedOrder::Reading& before, const RecordedOrder::Reading& after,
                                    const std::string& name) {
    // Suppose the list held owner 5 named "A" before, and now holds owners 5 and 9, both named
    // "A". Owner 5 is known and proves nothing; owner 9 is new, so the upload was carried out. The
    // name alone would mistake an older merchant of the same name for this one.
    for (const auto& merchant : after) {
        if (platform::json::text(merchant, "name") != name) continue;
        const auto id = platform::json::text(merchant, "owner");
        const bool known = std::any_of(before.begin(), before.end(),
                                       [&](const nlohmann::json& m) { return platform::json::text(m, "owner") == id; });
        if (!known) return UnsettledOrder::Verdict::CarriedOut;
    }
    return UnsettledOrder::Verdict::NotCarriedOut;
}

// Whether the server took the merchant ("0"; a refusal names what was wrong).
bool uploadTaken(const UnsettledOrder& order) {
    // The reply body is read only in the Answered state; CarriedOut is proof enough without it.
    return order.state() == UnsettledOrder::State::CarriedOut ||
           (order.state() == UnsettledOrder::State::Answered && replySucceeded(order.body()));
}

// What an upload came to, said over whatever screen shows once the form has gone.
void tellUploadElsewhere(const UnsettledOrder& order) {
    if (uploadTaken(order)) {
        Prompts::alert(kUploadAcceptedText);
        return;
    }
    // These codes and words match storeUploadWithResultBody(), so keep the two in step. An
    // answered "5", say, falls through to the general failure notice, while a state that is
    // neither Answered nor Failed says nothing here.
    const auto code = order.state() == UnsettledOrder::State::Answered ? replyCode(order.body()) : std::nullopt;
    if (code == std::optional<std::string>("1")) TSRUpLoadMallViewController::showErrorNotice("图片必须上传2张");
    else if (code == std::optional<std::string>("2")) TSRUpLoadMallViewController::showErrorNotice("电话格式有误");
    else if (order.state() == UnsettledOrder::State::Answered || order.state() == UnsettledOrder::State::Failed)
        TSRUpLoadMallViewController::showErrorNotice("上传失败");
}

// Five rows of 50 and a photo row of 180. The introduction's caption is placed at y 430 with a
// literal number, directly under the table, so a new height must be carried there too.
constexpr double kUploadTableHeight = 430;
constexpr double kIntroductionLift = 200;
constexpr const char* kUploadNote =
    "　　每次提交品牌商家信息会获得10点成长值(需审核通过)，每天上限为100点，可提交品牌商家数量不限。用户提交品牌商家信息以后，"
    "若该商家被认领（支持特萨罗线上线下兑换），该用户会得到认证商家营业额的部分比例作为提成。";

// The id a picked pair sends: the second-level node's when there is one that names its parent,
// else the first-level node's.
template <class Node>
std::string pairId(const std::shared_ptr<Node>& l1, const std::shared_ptr<Node>& l2, std::optional<std::string> Node::*id) {
    // A second-level node that names no parent is passed over and the first-level id is sent
    // instead. With no node at all the id is the empty text.
    if (l2 && l2->upid) return ((*l2).*id).value_or("");
    return l1 ? ((*l1).*id).value_or("") : std::string();
}

// The field's text for a picked pair: "一级|二级", the first level alone, or nothing.
template <class Node>
std::string pairText(const std::shared_ptr<Node>& l1, const std::shared_ptr<Node>& l2) {
    // Nodes named "A" and "B" give "A|B". This text is only for display and for the check for
    // empty fields; the ids come from the nodes themselves.
    if (l1 && l2) return l1->name.value_or("") + "|" + l2->name.value_or("");
    return l1 ? l1->name.value_or("") : std::string();
}

}  // namespace

// Describes a merchant upload to the order machinery: how to read the member's list, how to judge
// from it whether the upload arrived, and what to say or announce. Its callbacks capture nothing
// of the form, so they work after it has gone.
RecordedOrder::Kind TSRUpLoadMallViewController::uploadKind() {
    RecordedOrder::Kind kind;
    kind.kind = "pay.merchantUpload";
    kind.scope = kOrderScope;
    kind.name = "商家上传";
    kind.again = "提交";
    kind.whereToLook = "品牌商家中您上传的商家";
    // judgeUpload() compares exactly these two fields, so a field it comes to need must be added
    // here as well.
    kind.read = RecordedOrder::readRecords(SquareReading::ownMerchants, "storeList", {"owner", "name"});
    kind.judge = [](const RecordedOrder::Reading& before, const RecordedOrder::Reading& after,
                    const nlohmann::json& details, nlohmann::json&) {
        // The name comes from the details that sendUpload() stores with the order, under the same
        // key.
        return judgeUpload(before, after, platform::json::text(details, "name").value_or(""));
    };
    kind.whole = RecordedOrder::wholeRecordList({"name"});
    kind.tellElsewhere = [](const UnsettledOrder& order, const nlohmann::json&) { tellUploadElsewhere(order); };
    // Posted for an accepted upload only, whether acceptance was read from the reply or found by
    // checking the list.
    kind.settled = [](const UnsettledOrder& order, const nlohmann::json&) {
        if (uploadTaken(order)) platform::NotificationCenter::defaultCenter().post(kMerchantUploadedNotification);
    };
    return kind;
}

void TSRUpLoadMallViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("上传商家");
    view()->setBackgroundColor(Color::white());
    createViews();
    // The request object and its delegate must be in place before the first fetch, or the reply
    // would have nobody to go to. Taps on the area and category fields use the same object without
    // a null check.
    httpRequset_ = std::make_shared<TSRSquareHttpRequest>();
    httpRequset_->setDelegate(static_cast<TSRSquareHttpRequestDelegate*>(this));
    // Both trees first, so that a tap on their fields usually opens a picker at once.
    httpRequset_->getShopCategoryList();
    httpRequset_->getShopAreaList();
}

void TSRUpLoadMallViewController::createViews() {
    const double W = platform::ui::Screen::main().bounds().width();
    scrollView_ = std::make_shared<UITouchScrollView>(view()->bounds());
    // The submit button ends at 610 + 44 = 654, so 73 points stay free beneath it.
    scrollView_->setContentSize({view()->bounds().width(), 727});
    scrollView_->setAccessibilityIdentifier("uploadScrollView");
    view()->addSubview(scrollView_);

    tableView_ = std::make_shared<UITouchTableView>(Rect(0, 0, W, kUploadTableHeight));
    tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    // The table is as tall as all its rows together and lies inside the scroll view, which does
    // the scrolling for the whole form.
    tableView_->setScrollEnabled(false);
    tableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    tableView_->setAccessibilityIdentifier("uploadTableView");
    scrollView_->addSubview(tableView_);

    TSRUIKitExtensionTools::addLabel(*scrollView_, Rect(20, 430, 110, 25), "商家介绍：", Font::named("Helvetica-Bold", 18), Color::black());
    mallProfile_ = std::make_shared<RvMessageTextView>(Rect(20, 460, W - 80, 40));
    mallProfile_->setPlaceHolder("请填写商家简介");
    mallProfile_->setDelegate(static_cast<platform::ui::TextViewDelegate*>(this));
    mallProfile_->setAccessibilityIdentifier("mallProfile");
    scrollView_->addSubview(mallProfile_);
    TSRUIKitExtensionTools::addLabel(*scrollView_, Rect(20, 510, 50, 20), "说明：", Font::systemFont(12), Color::rgb255(71, 71, 71));
    auto note = TSRUIKitExtensionTools::addLabel(*scrollView_, Rect(20, 530, view()->bounds().width() - 40, 70), kUploadNote,
                            Font::systemFont(11), Color::rgb255(122, 122, 122));
    // Zero lifts the limit on lines, so the note wraps within its 70 points.
    note->setNumberOfLines(0);

    submitBtn_ = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    submitBtn_->setFrame(Rect(20, 610, W - 40, 44));
    submitBtn_->setTitle("提交");
    submitBtn_->titleLabel()->setFont(Font::named("AcademyEngravedLetPlain", 26));
    submitBtn_->setBackgroundColor(Color::rgb255(252, 102, 34));
    submitBtn_->layer()->setCornerRadius(3);
    submitBtn_->setClipsToBounds(true);
    submitBtn_->setAccessibilityIdentifier("submitBtn");
    submitBtn_->addTarget(this, &TSRUpLoadMallViewController::submit, platform::ui::ControlEvent::TouchUpInside);
    scrollView_->addSubview(submitBtn_);
}

// Rows -------------------------------------------------------------------------------------------

std::optional<double> TSRUpLoadMallViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                    const platform::ui::IndexPath& indexPath) {
    // The photo row takes what the five rows of 50 leave: 430 - 250 = 180.
    return indexPath.row == 5 ? kUploadTableHeight - 250 : 50;
}

std::shared_ptr<platform::ui::TableViewCell> TSRUpLoadMallViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& indexPath) {
    // Keeps the index within the six kept rows, whatever the table asks for.
    const int row = std::clamp(indexPath.row, 0, 5);
    // Each row is made once and keeps its field for the form's life.
    if (!rows_[row]) rows_[row] = makeRow(row);
    return rows_[row];
}

// Makes one row and stores its field or photo buttons in the form's members. Those members are
// null until the table has asked for the row, which is why other methods test them before use. The
// typed text lives only in these fields, so a row made anew would lose it.
std::shared_ptr<platform::ui::TableViewCell> TSRUpLoadMallViewController::makeRow(int row) {
    auto cell = std::make_shared<TSRShopUpLoadTableViewCell>(platform::ui::TableViewCellStyle::Subtitle, "cell");
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    auto& content = *cell->contentView();
    if (row == 5) {
        buildPhotoRow(content);
        return cell;
    }
    struct Line {
        const char* caption;
        const char* placeholder;
        double width;
        const char* id;
        bool delegated;
    };
    // The order here is the row order and must match the slots array below, which decides the
    // member each field is stored in. The address row has no delegate, so its editing does not
    // pass through the text field callbacks.
    static const Line kLines[] = {{"商家名称：", "请填写商家名称", 200, "mallNameField", true},
                                  {"行业分类：", "请填写行业分类", 240, "mallIndustryField", true},
                                  {"商家地区：", "请填写商家所在地区", 240, "mallAreaField", true},
                                  {"商家地址：", "请填写商家详细地址", 240, "mallAddressField", false},
                                  {"商家电话：", "请填写商家电话", 200, "mallPhoneField", true}};
    const Line& line = kLines[row];
    auto field = TSRUploadPhotos::addCaptionedField(content, line.caption, line.placeholder, line.width, line.id);
    if (line.delegated) field->setDelegate(static_cast<platform::ui::TextFieldDelegate*>(this));
    // Insets of 13 on both sides: on a screen 320 wide the line is 294 long.
    auto divider = std::make_shared<platform::ui::View>(
        Rect(13, field->frame().maxY() + 5, platform::ui::Screen::main().bounds().width() - 26, 1));
    divider->setBackgroundColor(Color::rgb255(235, 235, 235));
    content.addSubview(divider);
    // Row 5 has returned above, so the index stays within these five entries.
    std::shared_ptr<platform::ui::TextField>* slots[] = {&mallNameField_, &mallIndustryField_, &mallAreaField_,
                                                         &mallAddressField_, &mallPhoneField_};
    *slots[row] = field;
    return cell;
}

// Slot 0 is the shop front and slot 1 the interior. Each comes back as a button that shows the
// picture and a mark that removes it; both are kept, since picking a photo changes the two
// together.
void TSRUpLoadMallViewController::buildPhotoRow(platform::ui::View& content) {
    TSRUIKitExtensionTools::addLabel(content, Rect(20, 20, 150, 20), "上传商家照片", Font::named("Helvetica-Bold", 15),
                                     Color::black());
    const auto front = TSRUploadPhotos::addPhotoSlot(content, 0, "门面照", "leftBtn", [this] { receiptBtnClick(); },
                                                     [this] { receiptBtnDelClick(); });
    const auto interior = TSRUploadPhotos::addPhotoSlot(content, 1, "室内照", "faceBtn", [this] { billBtnClick(); },
                                                        [this] { billBtnDelClick(); });
    leftBtn_ = front.slot;
    leftBtnDel_ = front.mark;
    faceBtn_ = interior.slot;
    faceBtnDel_ = interior.mark;
}

// Fields -----------------------------------------------------------------------------------------

void TSRUpLoadMallViewController::resignFields() {
    // A field is null until its row has been made, and a touch may come before that.
    for (const auto* field : {&mallNameField_, &mallIndustryField_, &mallAreaField_, &mallAddressField_, &mallPhoneField_}) {
        if (*field) (*field)->resignFirstResponder();
    }
    if (mallProfile_) mallProfile_->resignFirstResponder();
}

// Decides what a tap on a field does: the area and category fields open a picker, or fetch their
// tree and wait for it, while another field just starts editing. Editing is allowed in every case;
// for the two picker fields textFieldDidBeginEditing() then takes the keyboard away again.
bool TSRUpLoadMallViewController::textFieldShouldBeginEditing(platform::ui::TextField& field) {
    const bool area = &field == mallAreaField_.get();
    const bool category = &field == mallIndustryField_.get();
    if (area || category) {
        for (const auto* other : {&mallNameField_, &mallIndustryField_, &mallAddressField_, &mallPhoneField_}) {
            if (*other) (*other)->resignFirstResponder();
        }
        // A tree not yet here opens its picker when it comes; the other field's wait ends.
        if (area) {
            if (areaDataSource_ && !areaDataSource_->empty()) {
                openAreaPicker();
            } else {
                // Only one of the two waits may be on, so that two late replies cannot open two
                // pickers over each other.
                needPopShopAreaSelelctView_ = true;
                needPopShopCategorySelelctView_ = false;
                httpRequset_->getShopAreaList();
            }
        } else if (categoryDataSource_ && !categoryDataSource_->empty()) {
            openCategoryPicker();
        } else {
            needPopShopCategorySelelctView_ = true;
            needPopShopAreaSelelctView_ = false;
            httpRequset_->getShopCategoryList();
        }
        return true;
    }
    // The user has moved on to typing, so a tree that arrives now must not open a picker over the
    // keyboard.
    needPopShopAreaSelelctView_ = false;
    needPopShopCategorySelelctView_ = false;
    return true;
}

void TSRUpLoadMallViewController::textFieldDidBeginEditing(platform::ui::TextField&) {
    // The pickers fill these two; they never keep a keyboard.
    if (mallAreaField_) mallAreaField_->resignFirstResponder();
    if (mallIndustryField_) mallIndustryField_->resignFirstResponder();
}

// Needs a tree that has arrived, since the optional is dereferenced unchecked; both callers test
// that it is there and not empty. The last chosen pair is passed on so that the picker opens on
// it.
void TSRUpLoadMallViewController::openAreaPicker() {
    auto picker = std::make_shared<TSRShopAreaSelectView>();
    picker->setAreaDataSource(*areaDataSource_);
    picker->setCurrentL1AreaElement(currentL1AreaElement_);
    picker->setCurrentL2AreaElement(currentL2AreaElement_);
    picker->setDelegate(static_cast<TSRShopAreaSelectViewDelegate*>(this));
    picker->show();
}

// Has the same precondition as openAreaPicker(): the category tree must be present.
void TSRUpLoadMallViewController::openCategoryPicker() {
    auto picker = std::make_shared<TSRShopCategorySelectView>();
    picker->setCategoryDataSource(*categoryDataSource_);
    picker->setCurrentL1CategoryElement(currentL1CategoryElement_);
    picker->setCurrentL2CategoryElement(currentL2CategoryElement_);
    picker->setDelegate(static_cast<TSRShopCategorySelectViewDelegate*>(this));
    picker->show();
}

// Keeps the nodes as well as the text, because sendUpload() takes the area id from the nodes.
// Setting one without the other would show one area and send another. The second node is null when
// the first has no children.
void TSRUpLoadMallViewController::finishPickingShopAreaWithL1Area(const std::shared_ptr<TSRShopsAreaElement>& l1Area,
                                                                  const std::shared_ptr<TSRShopsAreaElement>& l2Area) {
    currentL1AreaElement_ = l1Area;
    currentL2AreaElement_ = l2Area;
    mallAreaField_->setText(pairText(l1Area, l2Area));
}

// As with the area, the nodes and the shown text must change together.
void TSRUpLoadMallViewController::finishPickingShopCategoryWithL1Category(
    const std::shared_ptr<TSRShopsCategoryElement>& l1Category, const std::shared_ptr<TSRShopsCategoryElement>& l2Category) {
    currentL1CategoryElement_ = l1Category;
    currentL2CategoryElement_ = l2Category;
    mallIndustryField_->setText(pairText(l1Category, l2Category));
}

// Moves the whole form up by 200 so that the introduction stays clear of the keyboard;
// textViewDidEndEditing() moves it back by the same amount.
bool TSRUpLoadMallViewController::textViewShouldBeginEditing(platform::ui::TextView&) {
    liftView(-kIntroductionLift, 0.5);
    return true;
}

bool TSRUpLoadMallViewController::textViewShouldChangeTextInRange(platform::ui::TextView&, platform::ui::Range range,
                                                                  const std::string&) {
    // Only where the change begins counts: one that begins before the limit is taken whole,
    // whatever its length; at the limit or past it nothing is, a deletion neither.
    return range.location < kIntroductionLimit;
}

void TSRUpLoadMallViewController::textViewDidEndEditing(platform::ui::TextView&) { liftView(kIntroductionLift, 0.2); }

// The move is relative to the present frame, so each lift needs exactly one return: from y 0 to
// -200 and back to 0. The block holds the root view itself, which keeps it alive until the
// animation has run.
void TSRUpLoadMallViewController::liftView(double by, double duration) {
    auto root = view();
    platform::ui::View::animate(duration, [root, by] {
        Rect frame = root->frame();
        frame.origin.y += by;
        root->setFrame(frame);
    });
}

void TSRUpLoadMallViewController::touchesBegan(const platform::ui::Touches&, const platform::ui::Event&) {
    resignFields();
}

void TSRUpLoadMallViewController::touchesEnded(const platform::ui::Touches&, const platform::ui::Event&) {
    resignFields();
}

// Photos -----------------------------------------------------------------------------------------

void TSRUpLoadMallViewController::receiptBtnClick() { showPhotoSheet(kFrontSlot); }
void TSRUpLoadMallViewController::billBtnClick() { showPhotoSheet(kInteriorSlot); }

// Remembers which slot was pressed, because neither the sheet's callback nor the picker's says
// which photo it is for.
void TSRUpLoadMallViewController::showPhotoSheet(int slot) {
    btnClickState_ = slot;
    TSRUploadPhotos::showSourceSheet(view().get(), static_cast<platform::ui::ActionSheetDelegate*>(this));
}

void TSRUpLoadMallViewController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet&, int buttonIndex) {
    TSRUploadPhotos::presentPicker(buttonIndex, static_cast<platform::services::PhotoLibraryPickerDelegate*>(this));
}

void TSRUpLoadMallViewController::imagePickerDidFinishPickingMediaWithInfo(platform::services::PhotoLibraryPicker&,
                                                                           const platform::services::PickedMedia& info) {
    if (!info.originalImage) return;
    // Read now and carried by value: the photo is prepared with a callback, and by the time that
    // runs the other slot may have been pressed.
    const bool front = btnClickState_ == kFrontSlot;
    // The form may be closed while the photo is being prepared; the weak pointer lets it go, and
    // the callback then does nothing.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    TSRUploadPhotos::preparePickedPhoto(*info.originalImage, [weak, front](std::optional<platform::media::Bitmap> photo) {
        auto self = std::static_pointer_cast<TSRUpLoadMallViewController>(weak.lock());
        // A picture that cannot be reduced leaves the slot as it was.
        if (!self || !photo) return;
        auto& slot = front ? self->leftBtn_ : self->faceBtn_;
        auto& mark = front ? self->leftBtnDel_ : self->faceBtnDel_;
        if (!slot || !mark) return;
        slot->setImage(platform::ui::Image::fromBitmap(std::move(*photo), 1), platform::ui::ControlState::Normal);
        // The removal mark appears only once there is a picture to remove.
        mark->setHidden(false);
    });
}

// Uses the button and mark without a null check: it is called from the slot's own mark, which
// buildPhotoRow() made together with them.
void TSRUpLoadMallViewController::receiptBtnDelClick() {
    TSRUploadPhotos::emptySlot(*leftBtn_);
    leftBtnDel_->setHidden(true);
}

void TSRUpLoadMallViewController::billBtnDelClick() {
    TSRUploadPhotos::emptySlot(*faceBtn_);
    faceBtnDel_->setHidden(true);
}

// Submitting -------------------------------------------------------------------------------------

void TSRUpLoadMallViewController::submit() {
    // An upload whose outcome is not known yet: nothing more goes out until it is.
    std::weak_ptr<platform::ui::Responder> weakSelf = weak_from_this();
    // Handed to mayGo() as the way to try again. It runs submit() from the top, so every check is
    // made afresh, and it holds the form weakly so that a waiting question does not keep a closed
    // form alive.
    const auto again = [weakSelf] {
        if (auto self = std::static_pointer_cast<TSRUpLoadMallViewController>(weakSelf.lock())) self->submit();
    };
    if (!RecordedOrder::mayGo(uploadKind(), this, again)) return;
    // Covers the time when the photos are still being encoded: no order has been placed yet, so
    // mayGo() has nothing of this press to find.
    if (uploading_) return;
    const auto text = [](const std::shared_ptr<platform::ui::TextField>& f) { return f ? f->text() : std::string(); };
    // Blanks count as content; only the empty text is empty.
    const bool empty = !leftBtn_ || TSRUploadPhotos::isEmptySlot(*leftBtn_) || !faceBtn_ ||
                       TSRUploadPhotos::isEmptySlot(*faceBtn_) || text(mallNameField_).empty() ||
                       text(mallIndustryField_).empty() || text(mallAreaField_).empty() ||
                       text(mallAddressField_).empty() || text(mallPhoneField_).empty() || mallProfile_->text().empty();
    if (empty) {
        // This alert carries no accepted tag, so the click handler returns early and the form
        // stays open with what was filled in.
        platform::ui::AlertView::create("提示", "所有内容不可为空", static_cast<platform::ui::AlertViewDelegate*>(this),
                                        std::string("确定"))
            ->show();
        return;
    }
    // Set before the encoding starts, as that is where a second press could otherwise slip in.
    uploading_ = true;
    showLoadingHUDInView(*view(), "正在上传...");
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    // The front comes first and the interior second, and the encoded pictures are passed on to the
    // request as this one list.
    TSRUploadPhotos::encodeSlots({leftBtn_.get(), faceBtn_.get()}, [weak](std::optional<std::vector<std::string>> pictures) {
        auto self = std::static_pointer_cast<TSRUpLoadMallViewController>(weak.lock());
        if (!self) return;
        // Nothing has been sent at this point, but to the user it is the same failed upload, so
        // the same clean-up and notice serve.
        if (!pictures) {
            self->storeUploadFailed();
            return;
        }
        self->sendUpload(std::move(*pictures));
    });
}

// Takes the texts, ids and pictures by value into the sending function and places the order. The
// fields are read here, after the encoding, and not at the moment of the press. What is captured
// owes nothing to the form, so the sending can go on without it.
void TSRUpLoadMallViewController::sendUpload(std::vector<std::string> pictures) {
    const std::string member = TSRSystemInfoTool::getUserId();
    const std::string name = mallNameField_->text();
    auto send = [member, nickName = TSRSystemInfoTool::getUserNickName(),
                 areaId = pairId(currentL1AreaElement_, currentL2AreaElement_, &TSRShopsAreaElement::area_id),
                 cateId = pairId(currentL1CategoryElement_, currentL2CategoryElement_, &TSRShopsCategoryElement::cate_id),
                 name, address = mallAddressField_->text(), telephone = mallPhoneField_->text(),
                 intro = mallProfile_->text(), pictures = std::move(pictures)](const std::shared_ptr<UnsettledOrder>& order) {
        // A request of its own: the upload is settled whether or not the form is still there.
        auto request = std::make_shared<TSRSquareHttpRequest>();
        // The order is attached before the request starts, so that the reply has an order to
        // settle.
        request->carry(order);
        request->storeUploadWithUserId(member, nickName, areaId, cateId, name, address, telephone, intro, pictures);
    };
    // The name stored here is the one judgeUpload() later looks for in the member's list, so it
    // must be the very name that is sent.
    if (RecordedOrder::place(uploadKind(), {{"name", name}}, this, std::move(send))) return;
    // Another upload of the member's went out while the photos were made ready: the press hears it.
    uploading_ = false;
    removeHUD();
    // Called for what it tells the user; the result is dropped, and no way to try again is handed
    // over.
    RecordedOrder::mayGo(uploadKind(), this, nullptr);
}

// The form speaks for an order only while it is on screen; tellUploadElsewhere() has the words for
// the other case.
bool TSRUpLoadMallViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

// Turns each state of the order into what the form does. A reply is read for its code, while an
// upload found in the list goes straight to uploaded(), as there is no reply to read.
void TSRUpLoadMallViewController::orderMovedOn(UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    switch (order.state()) {
    case State::Sending: return;
    case State::Answered: storeUploadWithResultBody(order.body()); return;
    // The wait may be long, so the form is freed from its loading view. From here it is mayGo() in
    // submit(), not the flag, that holds back another upload.
    case State::Checking:
        uploading_ = false;
        removeHUD();
        UnsettledOrders::sayBeingChecked();
        return;
    case State::CarriedOut: uploaded(); return;
    case State::Failed: storeUploadFailed(); return;
    // Said in the order's own words (UnsettledOrder): the form keeps everything.
    case State::NotFound:
    case State::NotKnown: return;
    }
}

void TSRUpLoadMallViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) {
    platform::logLine("ui", "clickButtonAtIndex:" + std::to_string(buttonIndex));
    // Both alerts of this form report here, and only the tagged one, shown after an accepted
    // upload, closes the form.
    if (alert.tag() != kAcceptedAlertTag) return;
    // The delegate hears of the upload before the pop, so the screen beneath already knows of it
    // when it is uncovered.
    if (auto d = delegate_.lock()) d->backFromUploadMallVC();
    if (auto* nav = navigationController()) nav->popViewController(true);
}

// Shown in the key window and not in the form's view, because tellUploadElsewhere() also uses it
// when the form is gone. Without an application or a key window the message is dropped silently.
void TSRUpLoadMallViewController::showErrorNotice(const std::string& message) {
    auto* app = platform::ui::Application::sharedIfAny();
    auto* window = app ? app->keyWindow() : nullptr;
    if (!window) return;
    auto hud = TSRVelhudTools::showOperationResultHUDInView(*window, message, false);
    // The block holds the notice until it is taken down after 0.7 seconds.
    platform::performAfterDelay(0.7, [hud] { hud->removeFromSuperview(); });
}

// Replies ----------------------------------------------------------------------------------------

bool TSRUpLoadMallViewController::respondsTo(TSRSquareHttpRequestDelegate::Method method) const {
    using M = TSRSquareHttpRequestDelegate::Method;
    // Lists the replies this form takes. A handler added for another reply must be listed here
    // too, since the default answers no.
    switch (method) {
    case M::GetShopAreaListWithResultBody:
    case M::GetShopAreaListFailed:
    case M::GetShopCategoryListWithResultBody:
    case M::GetShopCategoryListFailed:
    case M::StoreUploadWithResultBody:
    case M::StoreUploadFailed: return true;
    default: return false;
    }
}

void TSRUpLoadMallViewController::getShopAreaListWithResultBody(const nlohmann::json&,
                                                                const std::optional<TSRShopsAreaTree>& areaList) {
    // The reply replaces the tree even when it brings none; the next tap on the field then finds
    // nothing and fetches again.
    areaDataSource_ = areaList;
    if (needPopShopAreaSelelctView_ && areaDataSource_ && !areaDataSource_->empty()) openAreaPicker();
}

void TSRUpLoadMallViewController::getShopCategoryListWithResultBody(const nlohmann::json&,
                                                                    const std::optional<TSRShopsCategoryTree>& categoryList) {
    categoryDataSource_ = categoryList;
    // Opens only if the user tapped the field before the tree was here; the fetch made on load
    // fills the tree quietly.
    if (needPopShopCategorySelelctView_ && categoryDataSource_ && !categoryDataSource_->empty()) openCategoryPicker();
}

// Reads the server's answer to an upload, which arrives by way of orderMovedOn(). The flag and the
// loading view are cleared first, whatever the code, so that after a refusal the user can correct
// the form and submit again.
void TSRUpLoadMallViewController::storeUploadWithResultBody(const nlohmann::json& body) {
    uploading_ = false;
    removeHUD();
    const auto code = replyCode(body);
    if (code == std::optional<std::string>("1")) {
        showErrorNotice("图片必须上传2张");
    } else if (code == std::optional<std::string>("2")) {
        showErrorNotice("电话格式有误");
    } else if (replySucceeded(body)) {
        uploaded();
    } else {
        // Only "0" is an accepted merchant: any other answer is a refusal the user must see.
        showErrorNotice("上传失败");
    }
}

// Reached from an accepting reply and from a check that found the merchant, so it clears the flag
// and the loading view itself. The form is not closed here but by alertViewClickedButtonAtIndex(),
// once the user has answered the alert.
void TSRUpLoadMallViewController::uploaded() {
    uploading_ = false;
    removeHUD();
    auto alert = platform::ui::AlertView::create("提示", kUploadAcceptedText,
                                                 static_cast<platform::ui::AlertViewDelegate*>(this), std::string("确定"));
    // Without this tag the click handler would take the alert for an ordinary one and leave the
    // form open.
    alert->setTag(kAcceptedAlertTag);
    alert->show();
}

// Serves both a failed order and photos that could not be encoded. Fields and pictures are left as
// they are, so the user can press submit again without filling them in anew.
void TSRUpLoadMallViewController::storeUploadFailed() {
    uploading_ = false;
    removeHUD();
    showErrorNotice("上传失败");
}
