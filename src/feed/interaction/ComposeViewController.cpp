/*
 * Lets the user write a status with up to nine photos and emoji, and publishes it as an order.
 * Edits pass the text limit and then switch the send button; photos arrive from the picker into
 * imageArray_, which the grid reads. send() hands the trimmed text and the JPEG data to FeedOrders
 * with this screen as watcher, and orderMovedOn turns the order's states into a success that
 * closes the screen or a failure that allows another try. publishing_ ties these together: while
 * it is set, neither an edit nor a press can start a second status.
 */
#include "feed/interaction/ComposeViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "feed/interaction/ComposeListTableViewController.h"
#include "feed/interaction/FeedOrders.h"
#include "feed/interaction/FeedTextLimit.h"
#include "feed/interaction/LumoAssetsPickerController.h"
#include "feed/interaction/PhotoCell.h"

#include "core/BarButtonItemQv.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

#include <algorithm>

using platform::ui::Rect;

namespace {

const platform::ui::Color kComposeBorderGrey = platform::ui::Color::rgb255(235, 235, 235);
const platform::ui::Color kComposeOrange = platform::ui::Color::rgb255(253, 100, 36);

// Blanks (spaces and tabs) off both ends; line breaks stay.
std::string trimBlanks(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    // A string of nothing but blanks ends here, before npos could be used as a position. For "  hi
    // " first is 2 and last is 3, so two characters are kept.
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

}  // namespace

// Makes a single row that scrolls sideways: a cell of 90 with insets of 5 above and below needs
// 100 of the grid's 110 points, while a second row would need 195. The footer comes after the last
// photo and is as wide as a cell.
CustomFlowLayout::CustomFlowLayout() {
    itemSize = {90, 90};
    sectionInset = {5, 5, 5, 5};
    minimumInteritemSpacing = 5;
    minimumLineSpacing = 5;
    scrollDirection = platform::ui::CollectionViewScrollDirection::Horizontal;
    footerReferenceSize = {90, 90};
}

void ComposeViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    const Rect screen = platform::ui::Screen::main().bounds();
    const double w = screen.width();
    const double h = screen.height();
    // Counts the presses of the emoji button. An even count stands for the keyboard, an odd one
    // for the face view.
    i_ = 0;
    view()->setBackgroundColor(platform::ui::Color::rgb(244 / 255.0, 244 / 255.0, 244 / 255.0));

    setTitle("发动态");
    auto backItem = BarButtonItemQv::itemWithIconSmall("导航栏返回图标", "导航栏返回图标点击时", [this] { cancel(); });
    // The screen's way back, as a back button is found.
    if (backItem->customView()) backItem->customView()->setAccessibilityIdentifier("navigationBackButton");
    navigationItem().setLeftBarButtonItem(backItem);
    auto sendButton = std::make_shared<platform::ui::Button>(Rect(0, 0, 50, 25));
    sendButton->setAccessibilityIdentifier("composeSend");
    sendButton->setBackgroundColor(platform::ui::Color::white());
    sendButton->setTitle("提交");
    sendButton->titleLabel()->setFont(platform::ui::Font::boldSystemFont(16));
    sendButton->setTitleColor(kComposeOrange);
    sendButton->addTarget(this, &ComposeViewController::send, platform::ui::ControlEvent::TouchUpInside);
    sendItem_ = platform::ui::BarButtonItem::withCustomView(sendButton);
    // The text starts empty, so sending starts switched off, on the bar item and on the button
    // inside it alike, as setSendEnabled does later.
    sendItem_->setEnabled(false);
    sendButton->setEnabled(false);
    navigationItem().setRightBarButtonItem(sendItem_);

    // One point wider than the screen on each side, which pushes the left and right border lines
    // out of sight. The photo grid below uses the same trick.
    textView_ = std::make_shared<RvMessageTextView>(Rect(-1, -1, w + 2, h / 4));
    textView_->setAccessibilityIdentifier("composeTextView");
    textView_->setBackgroundColor(platform::ui::Color::white());
    textView_->layer()->setBorderWidth(1);
    textView_->layer()->setBorderColor(kComposeBorderGrey);
    textView_->setFont(platform::ui::Font::systemFont(17));
    textView_->setPlaceHolder(" 说点什么吧 . .");
    textView_->setPlaceHolderTextColor(platform::ui::Color::lightGray());
    textView_->setDelegate(this);
    view()->addSubview(textView_);
    // Placed from the text view's lower edge and added after it, so that it lies on top. On a
    // screen 568 high the text view ends at 141 and the button starts at 111.
    emojiButton_ = std::make_shared<platform::ui::Button>(Rect(10, textView_->frame().maxY() - 30, 20, 20));
    emojiButton_->setAccessibilityIdentifier("composeEmoji");
    emojiButton_->setBackgroundImage(platform::ui::Image::named("meet_icon_emoji"));
    emojiButton_->addTarget(this, &ComposeViewController::emojiBtnClick, platform::ui::ControlEvent::TouchUpInside);
    view()->addSubview(emojiButton_);

    customFlowLayout_ = std::make_shared<CustomFlowLayout>();
    collectionView_ = std::make_shared<platform::ui::CollectionView>(
        Rect(-1, textView_->frame().maxY() + 10, w + 2, 110), customFlowLayout_);
    collectionView_->setAccessibilityIdentifier("composePhotos");
    collectionView_->setBackgroundColor(platform::ui::Color::white());
    collectionView_->layer()->setBorderWidth(1);
    collectionView_->layer()->setBorderColor(kComposeBorderGrey);
    // The data source methods cast dequeued views to PhotoCell and ResuableView without a test, so
    // the classes registered under these identifiers must stay the ones they cast to.
    collectionView_->registerClass<PhotoCell>(kItemIdentifier);
    collectionView_->registerSupplementaryClass<ResuableView>(platform::ui::kCollectionElementKindSectionFooter,
                                                              kFooterIdentifier);
    collectionView_->setDataSource(this);
    collectionView_->setDelegate(this);
    view()->addSubview(collectionView_);

    // Made here but not yet added to the view; emojiBtnClick puts it in and takes it out.
    faceView_ = std::make_shared<DXFaceView>(Rect(0, h - 225, w, 200));
    faceView_->setBackgroundColor(platform::ui::Color::white());
    faceView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleTopMargin);
    faceView_->setDelegate(this);

    platform::UserDefaults::standard().set("AppleLanguages", nlohmann::json::array({"zh-hans"}));
    meetRequest_ = std::make_shared<TSRMeetHttpRequest>();
    meetRequest_->setDelegate(this);
}

void ComposeViewController::viewDidAppear(bool animated) {
    TSRBaseViewController2::viewDidAppear(animated);
    // Set once the picker has delivered photos. The grid is brought up to date here, when the
    // screen is back on view, and not at the moment of delivery.
    if (flag_) {
        collectionView_->reloadData();
        showPhotosInCells();
    }
    textView_->becomeFirstResponder();
}

void ComposeViewController::appendPhotos(const ImageList& photos) {
    // Nine photos at most: the grid shows nine and a status carries nine.
    for (const auto& p : photos) {
        // Photos beyond the limit are dropped without a message: with seven held and four coming
        // in, the first two are taken.
        if (imageArray_.size() >= kMaximumPhotos) break;
        imageArray_.push_back(p);
    }
}

void ComposeViewController::showPhotosInCells() {
    // After reloadData the cells do not exist until a layout pass has run, so it is forced before
    // they are asked for.
    collectionView_->layoutIfNeeded();
    for (std::size_t n = 0; n < imageArray_.size(); ++n) {
        auto* cell = dynamic_cast<PhotoCell*>(collectionView_->cellForItemAtIndexPath({0, static_cast<int>(n)}));
        // A photo scrolled out of view has no cell. It gets its image from
        // collectionViewCellForItemAtIndexPath when it comes into view.
        if (cell) cell->showImageView()->setImage(imageArray_[n]);
    }
}

// Adds photos and shows them at once, without waiting for viewDidAppear. It uses the grid, so the
// view must have been loaded.
void ComposeViewController::takePhotos(const ImageList& photos) {
    appendPhotos(photos);
    collectionView_->reloadData();
    showPhotosInCells();
}

// A screen that goes before its success was shown its full time leaves no timer behind.
ComposeViewController::~ComposeViewController() {
    if (dismissTimer_) dismissTimer_->invalidate();
}

void ComposeViewController::cancel() {
    // Otherwise the timer started by published() could dismiss the screen a second time.
    if (dismissTimer_) dismissTimer_->invalidate();
    platform::ui::Application::shared().sendResignFirstResponder();
    dismissViewController(true);
}

void ComposeViewController::emojiBtnClick() {
    ++i_;
    // The first press makes the count 1 and swaps the keyboard for the face view; the second makes
    // it 2 and swaps back.
    if (i_ % 2 == 1) {
        view()->addSubview(faceView_);
        textView_->resignFirstResponder();
    } else {
        faceView_->removeFromSuperview();
        textView_->becomeFirstResponder();
    }
}

void ComposeViewController::setupToolbar() {
    toolbar_ = std::make_shared<ComposeToolBar>();
    toolbar_->setDelegate(this);
    toolbar_->setFrame(Rect(0, view()->frame().height() - toolbar_->frame().height(), view()->frame().width(), 44));
    textView_->setInputAccessoryView(toolbar_);
}

// The text.

bool ComposeViewController::textViewShouldChangeTextInRange(platform::ui::TextView& textView, platform::ui::Range range,
                                                            const std::string& text) {
    // Asked before the edit is made, with the length so far, the range to be replaced and the new
    // text. Returning false makes the text view discard the edit.
    if (FeedTextLimit::accepts(textView.attributedText().length(), range, text)) return true;
    FeedTextLimit::showRefusal();
    return false;
}

void ComposeViewController::textViewDidChange(platform::ui::TextView& textView) {
    // The text can change while a status is on its way; without the publishing_ test that edit
    // would switch the button on again.
    setSendEnabled(!publishing_ && !textView.text().empty());
}

void ComposeViewController::setSendEnabled(bool enabled) {
    sendItem_->setEnabled(enabled);
    // The button is a custom view with an enabled state of its own, so it is switched along with
    // the bar item.
    if (auto* button = dynamic_cast<platform::ui::Button*>(sendItem_->customView().get())) button->setEnabled(enabled);
}

void ComposeViewController::selectedFacialViewIsDelete(int index, bool) {
    // An emoji counts as one character against the limit, as typing does.
    if (!FeedTextLimit::accepts(textView_->attributedText().length(), textView_->selectedRange(), std::size_t{1})) {
        FeedTextLimit::showRefusal();
        return;
    }
    textView_->insertEmoji(index);
    // Called by hand so that the send button is judged again after the emoji went in.
    textViewDidChange(*textView_);
    textView_->setPlaceHolder("");
}

void ComposeViewController::sendFace() {}

// The photo grid.

int ComposeViewController::collectionViewNumberOfItemsInSection(platform::ui::CollectionView&, int) {
    return static_cast<int>(std::min(imageArray_.size(), kMaximumPhotos));
}

std::shared_ptr<platform::ui::CollectionViewCell> ComposeViewController::collectionViewCellForItemAtIndexPath(
    platform::ui::CollectionView& view, const platform::ui::IndexPath& ip) {
    auto cell = std::static_pointer_cast<PhotoCell>(view.dequeueReusableCellWithReuseIdentifierForIndexPath(kItemIdentifier, ip));
    if (static_cast<std::size_t>(ip.row) < imageArray_.size())
        cell->showImageView()->setImage(imageArray_[static_cast<std::size_t>(ip.row)]);
    return cell;
}

std::shared_ptr<platform::ui::CollectionReusableView> ComposeViewController::collectionViewViewForSupplementaryElementOfKindAtIndexPath(
    platform::ui::CollectionView& view, const std::string& kind, const platform::ui::IndexPath& ip) {
    // The layout gives a size to the footer alone, so no other kind is supplied.
    if (kind != platform::ui::kCollectionElementKindSectionFooter) return nullptr;
    auto footer = std::static_pointer_cast<ResuableView>(view.dequeueReusableSupplementaryViewOfKind(kind, kFooterIdentifier, ip));
    // Set each time, as the dequeued footer may be a new one without a delegate.
    footer->setDelegate(this);
    return footer;
}

void ComposeViewController::collectionViewDidSelectItemAtIndexPath(platform::ui::CollectionView&,
                                                                   const platform::ui::IndexPath& ip) {
    platform::logLine("ui", "row : " + std::to_string(ip.row));
    // The action sheet answers later and passes just a button index, so the tapped photo is
    // remembered here.
    indexPath_ = ip;
    platform::ui::ActionSheet::create("操作", this, std::string("取消"), std::string("删除"))->showInView(view().get());
}

void ComposeViewController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet&, int buttonIndex) {
    // Index 0 is taken as the delete button; another index leaves the photos alone.
    if (buttonIndex != 0 || !indexPath_ || imageArray_.empty()) return;
    const auto row = static_cast<std::size_t>(indexPath_->row);
    // The row is tested again because the photos may have changed since the tap. Erasing row 1 of
    // three moves the last photo from row 2 to row 1, hence the reload.
    if (row < imageArray_.size()) imageArray_.erase(imageArray_.begin() + static_cast<std::ptrdiff_t>(row));
    collectionView_->reloadData();
}

void ComposeViewController::clickAddPhotoBtnAction() {
    // Nine photos in all: a full grid takes no more.
    if (imageArray_.size() >= kMaximumPhotos) {
        Prompts::alert("最多可选9张图片");
        return;
    }
    auto picker = std::make_shared<LumoAssetsPickerController>();
    picker->setDelegate(this);
    // The picker is offered just the places still free: with six photos held it may return three.
    // appendPhotos applies the limit once more.
    picker->setMaximumNumberOfSelectionPhoto(static_cast<int>(kMaximumPhotos - imageArray_.size()));
    presentViewController(picker, true);
}

bool ComposeViewController::respondsTo(LumoAssetsPickerControllerDelegate::Method m) const {
    return m == LumoAssetsPickerControllerDelegate::Method::TessaroFinishPickingImage;
}

// The assets are not used. The photos come as images through tessaroFinishPickingImage, the one
// method respondsTo names.
void ComposeViewController::LumoAssetsPickerControllerDidFinishPickingAssets(
    LumoAssetsPickerController&, const std::vector<platform::services::PhotoAsset>&) {}

void ComposeViewController::tessaroFinishPickingImage(const ImageList& images) {
    appendPhotos(images);
    flag_ = true;
}

// Publishing.

void ComposeViewController::send() {
    // A status whose outcome is not known yet: nothing more goes out until it is.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    // Handed to mayGo, which may call it after the screen has gone. It therefore holds the screen
    // weakly and does nothing if it no longer exists.
    const auto again = [weak] {
        if (auto self = std::dynamic_pointer_cast<ComposeViewController>(weak.lock())) self->send();
    };
    if (!UnsettledOrders::mayGo(FeedOrders::statusCourse(), this, again)) return;
    // One status per press: once it went, "提交" does nothing.
    if (publishing_) return;
    const std::string text = textView_->showPlainText();
    std::vector<std::string> pictures;
    for (const auto& image : imageArray_) {
        auto jpeg = image->jpegData(kJpegQuality);
        // A photo that cannot be encoded is logged and left out; the status goes on with the
        // others.
        if (jpeg) pictures.push_back(std::move(*jpeg));
        else platform::logLine("ui", "photo not encoded: " + jpeg.error().message);
    }
    const std::string trimmed = trimBlanks(text);
    // The send button is on for any text that is not empty, so three spaces get this far and are
    // trimmed to nothing. Returning before publishing_ is set leaves the screen ready for another
    // try.
    if (trimmed.empty()) {
        platform::ui::AlertView::create("文字不能为空或者全是空格", "", nullptr, std::string("确定"))->show();
        return;
    }
    // Set before the order goes out, so that an answer coming back quickly is not overwritten by
    // it.
    publishing_ = true;
    setSendEnabled(false);
    showProgressHUDInView(*view(), "正在发送...");
    textView_->resignFirstResponder();
    // The outcome does not come back from this call but through orderMovedOn, as this screen is
    // passed along as the watcher.
    FeedOrders::publishStatus(trimmed, std::move(pictures), this);
}

bool ComposeViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

void ComposeViewController::orderMovedOn(UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    // Answered brings a reply whose code still has to be judged, while CarriedOut and Failed are
    // already decided and go straight to their ending.
    switch (order.state()) {
    case State::Sending:
    case State::NotKnown:   // a status's outcome can always be asked
        return;
    case State::Answered: publishCircleOfFriendsMessageWithResultBody(order.body()); return;
    case State::Checking:
        // A press now only hears that the outcome is being checked.
        removeHUD();
        // Cleared so that a press gets through to mayGo in send() while the outcome is open.
        publishing_ = false;
        setSendEnabled(!textView_->text().empty());
        UnsettledOrders::sayBeingChecked();
        return;
    case State::CarriedOut: published(); return;
    case State::Failed: publishFailed(); return;
    // Said in its own words (UnsettledOrder): the text stays, to be sent again.
    case State::NotFound: return;
    }
}

bool ComposeViewController::respondsTo(TSRMeetHttpRequestDelegate::Method m) const {
    return m == TSRMeetHttpRequestDelegate::Method::PublishCircleOfFriendsMessageWithResultBody ||
           m == TSRMeetHttpRequestDelegate::Method::PublishCircleOfFriendsMessageFailed;
}

void ComposeViewController::publishCircleOfFriendsMessageWithResultBody(const nlohmann::json& body) {
    // A reply without a code gives an empty optional, which compares unequal to "0" and so takes
    // the failure path.
    const auto code = replyCode(body);
    platform::logLine("ui", "publish answered " + code.value_or("(no code)"));
    // Only "0" is a success: a reply without a code is not.
    if (code != "0") {
        publishFailed();
        return;
    }
    published();
}

void ComposeViewController::published() {
    // Set again because Checking clears it: an order carried out after a check must not leave the
    // button on while the screen is closing.
    publishing_ = true;
    setSendEnabled(false);
    // The result stays up for its 1.5 s on this screen, which then goes.
    showOperationResultHUDInView(*view(), "发送成功", true, kResultSeconds);
    // The timer holds the screen weakly, so it does not keep it alive. It runs as long as the
    // result is shown, and is kept in dismissTimer_ so that cancel() and the destructor can stop
    // it.
    std::weak_ptr<ComposeViewController> weak = std::static_pointer_cast<ComposeViewController>(sharedController());
    dismissTimer_ = platform::Timer::scheduled(kResultSeconds, false, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->dismissViewController(true);
    });
}

void ComposeViewController::publishCircleOfFriendsMessageFailed() { publishFailed(); }

void ComposeViewController::publishFailed() {
    // Text and photos stay as they are, so a press on the button sends the same status again. The
    // button comes back just when there is text, by the same rule as in textViewDidChange.
    publishing_ = false;
    setSendEnabled(!textView_->text().empty());
    showOperationResultHUDInView(*view(), "发送失败", false, kResultSeconds);
    platform::logLine("ui", "fail");
}

// The toolbar (when attached).

void ComposeViewController::composeToolbarDidClickedButton(ComposeToolBar&, int tag) {
    // The tags are the ones given out in ComposeToolBar's constructor, so a change of order there
    // has to be followed here.
    switch (tag) {
    case 0: platform::logLine("ui", "打开照相机"); break;
    case 1: platform::logLine("ui", "打开相册"); break;
    case 2: presentViewController(std::make_shared<ComposeListTableViewController>(), true); break;
    case 3: platform::logLine("ui", "打开话题"); break;
    case 4: platform::logLine("ui", "打开表情"); break;
    default: break;
    }
}
