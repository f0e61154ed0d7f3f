/*
 * Builds and lays out the chat's input bar and turns taps, typing, keyboard moves and hold-to-talk
 * events into height changes and delegate calls. Construction makes the backgrounds, the toolbar
 * row and the keyboard observer; the buttons, text view and panels follow on the first entry into
 * a superview. buttonAction updates the selected states and picks keyboard, panel or voice mode.
 * Two layout paths, one for the space under the row and one for the text's height, move the bar's
 * top and keep its bottom edge. The return key and the panel's send button both send through
 * sendAndEmpty.
 */
#include "chat/DXMessageToolBar.h"

#include "chat/DXChatBarMoreView.h"
#include "chat/DXFaceView.h"
#include "chat/DXRecordView.h"
#include "core/TSRLocalizedString.h"

#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NotificationNames.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <utility>

using platform::ui::Autoresizing;
using platform::ui::Button;
using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::Rect;
using ToolBarCall = DXMessageToolBarDelegate::Method;

namespace {

constexpr const char* kToolBarPlaceHolderKey = "message.toolBar.inputPlaceHolder";
constexpr const char* kToolBarRecordTouchKey = "message.toolBar.record.touch";
constexpr const char* kToolBarRecordSendKey = "message.toolBar.record.send";
constexpr const char* kToolBarKeyboardImage = "square_gardenwishbottle_keyboard";
// The text view starts right of the voice switch (8 + 36) and 6 points of margin; it gives
// up 44 for the switch and its margin, 36 + 20 for the more button, 36 + 12 for the face button.
constexpr double kToolBarTextViewX = 50;
// On a bar 320 points wide the text view is 172 wide and runs from 50 to 222; the face button
// starts at 232 and the more button at 276.
constexpr double kToolBarTextViewWidthLoss = 148;
constexpr double kToolBarRecordViewSide = 140;
constexpr double kToolBarRecordViewX = 90;
constexpr double kToolBarRecordViewY = 130;

// The constructor applies this itself, since a virtual setFrame called while the base class is
// being built would not reach this class's override. A frame 30 high becomes 46 high with its
// origin unchanged, so its bottom edge moves down.
Rect toolBarFrameOfAtLeastDefaultHeight(Rect frame) {
    if (frame.height() < DXMessageToolBar::kDefaultHeight) frame.size.height = DXMessageToolBar::kDefaultHeight;
    return frame;
}

std::shared_ptr<platform::ui::Image> toolBarStretchedImage(const char* name, int leftCap, int topCap) {
    auto image = platform::ui::Image::named(name);
    return image ? image->stretchable(leftCap, topCap) : nullptr;
}

}  // namespace

DXMessageToolBar::DXMessageToolBar(const Rect& frame) : View(toolBarFrameOfAtLeastDefaultHeight(frame)) {
    setupConfigure();
}

// The text view outlives the bar only if someone else holds it; it must not call back then.
DXMessageToolBar::~DXMessageToolBar() {
    if (inputTextView_) inputTextView_->setDelegate(nullptr);
}

void DXMessageToolBar::setFrame(const Rect& frame) { View::setFrame(toolBarFrameOfAtLeastDefaultHeight(frame)); }

// The new limit does not resize the input at once; the next text change uses it. 300 is stored as
// 200, while a value under 36 is stored as given and dealt with in willShowInputTextViewToHeight.
void DXMessageToolBar::setMaxTextInputViewHeight(double height) {
    maxTextInputViewHeight_ = std::min(height, kMaxTextInputViewHeight);
}

void DXMessageToolBar::setBackgroundImage(std::shared_ptr<platform::ui::Image> image) {
    backgroundImage_ = std::move(image);
    // The image view is made on the first call and reused afterwards. Index 0 puts it beneath the
    // subviews already there.
    if (!backgroundImageView_) {
        backgroundImageView_ = std::make_shared<platform::ui::ImageView>(bounds());
        backgroundImageView_->setAutoresizingMask(Autoresizing::FlexibleSize);
        backgroundImageView_->setBackgroundColor(Color::clear());
        insertSubview(backgroundImageView_, 0);
    }
    backgroundImageView_->setImage(backgroundImage_);
}

// The row must exist before the first call, because its bounds size the image view; setupConfigure
// therefore creates toolbarView_ first.
void DXMessageToolBar::setToolbarBackgroundImage(std::shared_ptr<platform::ui::Image> image) {
    toolbarBackgroundImage_ = std::move(image);
    if (!toolbarBackgroundImageView_) {
        toolbarBackgroundImageView_ = std::make_shared<platform::ui::ImageView>(toolbarView_->bounds());
        toolbarBackgroundImageView_->setAutoresizingMask(Autoresizing::FlexibleSize);
        toolbarBackgroundImageView_->setBackgroundColor(Color::clear());
        toolbarView_->insertSubview(toolbarBackgroundImageView_, 0);
    }
    toolbarBackgroundImageView_->setImage(toolbarBackgroundImage_);
}

void DXMessageToolBar::setupConfigure() {
    activityButtomView_.reset();
    isShowButtomView_ = false;
    setBackgroundImage(toolBarStretchedImage("messageToolbarBg", 0, 10));

    // The row starts one line high whatever the bar's own height. Space below the row is where the
    // keyboard or a panel goes.
    toolbarView_ = std::make_shared<View>(Rect(0, 0, bounds().width(), kDefaultHeight));
    toolbarView_->setBackgroundColor(Color::clear());
    toolbarView_->setAccessibilityIdentifier("toolbarView");
    addSubview(toolbarView_);
    setToolbarBackgroundImage(nullptr);

    // The handler holds a bare `this`, so it is valid only while the bar lives; the token is the
    // last member declared and is thus destroyed first. A notification may come before the buttons
    // are built, which is why the keyboard layout uses just the bar, the row and the shown panel.
    keyboardObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        platform::ui::kKeyboardWillChangeFrameNotification,
        [this](const platform::Notification& notification) { keyboardWillChangeFrame(notification); });
}

// The buttons made here share one action, so the tag is what tells buttonAction which was tapped.
// A null `highlighted` sets no image for that state; the other names are used without a null
// check.
std::shared_ptr<Button> DXMessageToolBar::makeButton(const Rect& frame, unsigned autoresizing, int tag,
                                                     const char* normal, const char* highlighted, const char* selected,
                                                     const char* identifier) {
    auto button = std::make_shared<Button>(frame);
    button->setAutoresizingMask(autoresizing);
    button->setImage(platform::ui::Image::named(normal), ControlState::Normal);
    if (highlighted) button->setImage(platform::ui::Image::named(highlighted), ControlState::Highlighted);
    button->setImage(platform::ui::Image::named(selected), ControlState::Selected);
    button->setTag(tag);
    button->setAccessibilityIdentifier(identifier);
    button->addTarget(this, &DXMessageToolBar::buttonAction, ControlEvent::TouchUpInside);
    return button;
}

void DXMessageToolBar::setupSubviews() {
    const double width = bounds().width();
    const double y = kVerticalPadding;
    // The flexible top margin keeps the buttons level with the last line of text when the row gets
    // taller.
    styleChangeButton_ = makeButton(Rect(kHorizontalPadding, y, kButtonSide, kButtonSide),
                                    Autoresizing::FlexibleTopMargin, kStyleChangeTag, "square_gardenwishbottle_horn",
                                    nullptr, kToolBarKeyboardImage, "styleChangeButton");
    moreButton_ = makeButton(Rect(width - kHorizontalPadding - kButtonSide, y, kButtonSide, kButtonSide),
                             Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleTopMargin, kMoreTag,
                             "sarolet_chat_addmore", "sarolet_chat_addmore", kToolBarKeyboardImage, "moreButton");
    faceButton_ = makeButton(Rect(width - 2 * (kHorizontalPadding + kButtonSide), y, kButtonSide, kButtonSide),
                             Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleTopMargin, kFaceTag,
                             "sarolet_chat_emotionnormal", "sarolet_chat_emotionnormal", kToolBarKeyboardImage, "faceButton");

    inputTextView_ = std::make_shared<RvMessageTextView>(Rect(kToolBarTextViewX, y, width - kToolBarTextViewWidthLoss, kButtonSide));
    // The text view takes its height from the row, so willShowInputTextViewToHeight resizes just
    // the bar and the row.
    inputTextView_->setAutoresizingMask(Autoresizing::FlexibleHeight);
    inputTextView_->setScrollEnabled(true);
    inputTextView_->setReturnKeyType(platform::ui::ReturnKeyType::Send);
    // Disables the Send key while the input is empty. textViewShouldChangeTextInRange counts on
    // this, as it makes no check for empty text itself.
    inputTextView_->setEnablesReturnKeyAutomatically(true);
    inputTextView_->setPlaceHolder(TSRLocalizedString::localized(kToolBarPlaceHolderKey));
    inputTextView_->setDelegate(this);
    inputTextView_->setBackgroundColor(Color::clear());
    inputTextView_->layer()->setBorderColor(Color::grey(0.8, 1.0));
    inputTextView_->layer()->setBorderWidth(0.65);
    inputTextView_->layer()->setCornerRadius(6);
    inputTextView_->setAccessibilityIdentifier("inputTextView");
    // Gives the first text change a height to measure its difference from; left at 0, that change
    // would add the whole text height to the bar.
    previousTextViewContentHeight_ = getTextViewContentH(*inputTextView_);

    // Lies in the same place as the text view, so exactly one of the two may be visible;
    // swapInputViews keeps it that way. It is given no resizing mask and is meant for a row one
    // line high.
    recordButton_ = std::make_shared<Button>(Rect(kToolBarTextViewX, y, width - kToolBarTextViewWidthLoss, kButtonSide));
    recordButton_->titleLabel()->setFont(platform::ui::Font::systemFont(15));
    recordButton_->setTitleColor(Color::darkGray(), ControlState::Normal);
    recordButton_->setBackgroundImage(toolBarStretchedImage("chatBar_recordBg", 10, 10), ControlState::Normal);
    recordButton_->setBackgroundImage(toolBarStretchedImage("chatBar_recordSelectedBg", 10, 10), ControlState::Highlighted);
    recordButton_->setTitle(TSRLocalizedString::localized(kToolBarRecordTouchKey), ControlState::Normal);
    recordButton_->setTitle(TSRLocalizedString::localized(kToolBarRecordSendKey), ControlState::Highlighted);
    recordButton_->setHidden(true);
    recordButton_->setAccessibilityIdentifier("recordButton");
    recordButton_->addTarget(this, &DXMessageToolBar::recordButtonTouchDown, ControlEvent::TouchDown);
    recordButton_->addTarget(this, &DXMessageToolBar::recordButtonTouchUpOutside, ControlEvent::TouchUpOutside);
    recordButton_->addTarget(this, &DXMessageToolBar::recordButtonTouchUpInside, ControlEvent::TouchUpInside);
    recordButton_->addTarget(this, &DXMessageToolBar::recordDragOutside, ControlEvent::TouchDragExit);
    recordButton_->addTarget(this, &DXMessageToolBar::recordDragInside, ControlEvent::TouchDragEnter);

    toolbarView_->addSubview(styleChangeButton_);
    toolbarView_->addSubview(moreButton_);
    toolbarView_->addSubview(faceButton_);
    toolbarView_->addSubview(inputTextView_);
    toolbarView_->addSubview(recordButton_);

    // A panel supplied by the owner is kept. The panels are only created here; willShowBottomView
    // adds one to the bar when it is asked for. Their flexible top margin lets them stay at the
    // bar's foot when a longer text makes the bar taller.
    if (!moreView_) {
        moreView_ = std::make_shared<DXChatBarMoreView>(Rect(0, kDefaultHeight, width, kMoreViewHeight),
                                                         DXChatBarMoreViewType::Group);
        moreView_->setBackgroundColor(Color::white());
        moreView_->setAutoresizingMask(Autoresizing::FlexibleTopMargin);
    }
    if (!faceView_) {
        auto face = std::make_shared<DXFaceView>(Rect(0, kDefaultHeight, width, kFaceViewHeight));
        // Only a panel built here gets the bar as its delegate; an owner that supplies its own
        // must connect it to the bar itself.
        face->setDelegate(this);
        face->setBackgroundColor(Color::white());
        face->setAutoresizingMask(Autoresizing::FlexibleTopMargin);
        faceView_ = std::move(face);
    }
    if (!recordView_)
        recordView_ = std::make_shared<DXRecordView>(Rect(kToolBarRecordViewX, kToolBarRecordViewY, kToolBarRecordViewSide, kToolBarRecordViewSide));
}

// The owner adds the bar once; built again on a second entry, the row would hold every button
// twice.
void DXMessageToolBar::willMoveToSuperview(platform::ui::View* newSuperview) {
    // A null superview means the bar is being removed, which must not trigger the build.
    if (!newSuperview || subviewsBuilt_) return;
    subviewsBuilt_ = true;
    setupSubviews();
}

bool DXMessageToolBar::endEditing(bool force) {
    const bool result = View::endEditing(force);
    // The buttons are null until the bar has entered a superview, and editing may be ended before
    // that. The voice switch is left alone, so voice mode survives this call.
    if (faceButton_) faceButton_->setSelected(false);
    if (moreButton_) moreButton_->setSelected(false);
    willShowBottomView(nullptr);
    return result;
}

void DXMessageToolBar::cancelTouchRecord() {
    // An overlay of another class is neither told nor removed here, whereas the two touch-up
    // handlers take any overlay out of its superview.
    if (auto* overlay = recordOverlay()) {
        overlay->recordButtonTouchUpInside();
        overlay->removeFromSuperview();
    }
}

// --- layout ---

void DXMessageToolBar::willShowBottomHeight(double bottomHeight) {
    const double rowHeight = toolbarView_->frame().height();
    const double toHeight = rowHeight + bottomHeight;
    // Avoids a needless delegate call when the bar is already closed. Calls with a height above 0
    // get no such check and reach the delegate again even if nothing changed.
    if (bottomHeight == 0 && frame().height() == rowHeight) return;
    // True for the keyboard as well as for a panel, so it can be true while activityButtomView_ is
    // null.
    isShowButtomView_ = bottomHeight != 0;
    Rect rect = frame();
    // Keeps the bottom edge fixed. With a 46 point row at y 434 and a keyboard of 216, toHeight is
    // 262 and y becomes 434 + 46 - 262 = 218, so the bottom stays at 480.
    rect.origin.y += rect.height() - toHeight;
    rect.size.height = toHeight;
    setFrame(rect);
    if (auto delegate = delegate_.lock()) delegate->didChangeFrameToHeight(toHeight);
}

void DXMessageToolBar::willShowBottomView(const std::shared_ptr<platform::ui::View>& bottomView) {
    if (bottomView == activityButtomView_) {
        // Nothing shown and none asked for: the bar still settles at the row's height.
        if (!bottomView) willShowBottomHeight(0);
        return;
    }
    // Runs before the panels are exchanged, so during didChangeFrameToHeight activityButtomView()
    // still returns the old panel. Going from the emoji panel to the more panel under a 46 point
    // row takes the bar from 246 to 126 in one step.
    willShowBottomHeight(bottomView ? bottomView->frame().height() : 0);
    if (bottomView) {
        Rect rect = bottomView->frame();
        // The row may be several lines tall by now, so the panel goes to the row's current lower
        // edge and not to the 46 it was created with.
        rect.origin.y = toolbarView_->frame().maxY();
        bottomView->setFrame(rect);
        addSubview(bottomView);
    }
    if (activityButtomView_) activityButtomView_->removeFromSuperview();
    activityButtomView_ = bottomView;
}

void DXMessageToolBar::willShowKeyboardFromFrame(const Rect& beginFrame, const Rect& endFrame) {
    const double screenHeight = platform::ui::Screen::main().bounds().height();
    // A keyboard that starts at the screen's lower edge is coming up: it takes the place of a
    // panel, which is removed after the new height is set so that the two heights never add up.
    if (beginFrame.y() == screenHeight) {
        willShowBottomHeight(endFrame.height());
        if (activityButtomView_) {
            activityButtomView_->removeFromSuperview();
            activityButtomView_.reset();
        }
    } else if (endFrame.y() == screenHeight) {
        // The keyboard is leaving. The height drops to 0 even if a panel is set, so a caller that
        // swaps the keyboard for a panel must resign first and show the panel afterwards.
        willShowBottomHeight(0);
    } else {
        // The keyboard stays on screen but changes size, for example with another input language;
        // the bar takes the end height.
        willShowBottomHeight(endFrame.height());
    }
}

void DXMessageToolBar::keyboardWillChangeFrame(const platform::Notification& notification) {
    const auto info = platform::ui::KeyboardNotificationInfo::from(notification.userInfo);
    // Animation options carry the curve from bit 16 upwards, so curve 2 becomes 0x20000. Using the
    // keyboard's own curve and duration makes the bar move together with it.
    const unsigned options = (static_cast<unsigned>(info.animationCurve) << 16) |
                             platform::ui::AnimationOptions::BeginFromCurrentState;
    View::animate(info.animationDuration, 0, options,
                  [this, info] { willShowKeyboardFromFrame(info.beginFrame, info.endFrame); });
}

void DXMessageToolBar::willShowInputTextViewToHeight(double toHeight) {
    // The placeholder is emptied once there is text. This comes before the early return below,
    // because the first typed character usually leaves the height as it was.
    inputTextView_->setPlaceHolder(inputTextView_->attributedText().empty()
                                       ? TSRLocalizedString::localized(kToolBarPlaceHolderKey)
                                       : std::string());
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow: with a maximum of 20 the range is 36 to 36.
    toHeight = std::clamp(toHeight, kTextViewMinHeight, std::max(kTextViewMinHeight, maxTextInputViewHeight_));
    if (toHeight == previousTextViewContentHeight_) return;
    // From 36 to 57 the change is 21: the bar's top rises by 21, and bar and row each gain 21.
    // Keyboard or panel space is untouched, as just the difference is added.
    const double change = toHeight - previousTextViewContentHeight_;
    Rect rect = frame();
    rect.origin.y -= change;
    rect.size.height += change;
    setFrame(rect);
    Rect row = toolbarView_->frame();
    row.size.height += change;
    toolbarView_->setFrame(row);
    previousTextViewContentHeight_ = toHeight;
    if (auto delegate = delegate_.lock()) delegate->didChangeFrameToHeight(frame().height());
}

double DXMessageToolBar::getTextViewContentH(platform::ui::TextView& textView) const {
    // Whole points keep tiny measuring differences from counting as a new height in
    // willShowInputTextViewToHeight, which compares for equality: 35.3 and 35.8 both give 36.
    return std::ceil(textView.sizeThatFits(textView.bounds().size).height);
}

// --- buttons ---

void DXMessageToolBar::swapInputViews(bool voice) {
    View::animate(kSwapDuration, 0, 0, [this, voice] {
        recordButton_->setHidden(!voice);
        inputTextView_->setHidden(voice);
    });
}

void DXMessageToolBar::buttonAction(Button& sender) {
    // Toggled first, so `selected` below is the state after the tap.
    sender.setSelected(!sender.isSelected());
    const bool selected = sender.isSelected();
    switch (sender.tag()) {
    case kStyleChangeTag:
        if (selected) {
            faceButton_->setSelected(false);
            moreButton_->setSelected(false);
            willShowBottomView(nullptr);
            // Any draft is dropped on entering voice mode. Fitting the bar to the empty text
            // brings the row back to one line, the height the hold-to-talk button is laid out for.
            inputTextView_->setText("");
            textViewDidChange(*inputTextView_);
            inputTextView_->resignFirstResponder();
        } else {
            // Editing that begins this way passes through textViewShouldBeginEditing, which also
            // turns the buttons off.
            inputTextView_->becomeFirstResponder();
        }
        swapInputViews(selected);
        if (auto delegate = answering(ToolBarCall::DidStyleChangeToRecord)) delegate->didStyleChangeToRecord(selected);
        break;
    case kFaceTag:
        if (selected) {
            moreButton_->setSelected(false);
            // In voice mode the text view has already resigned, so turning the switch off is
            // enough. Otherwise the keyboard has to go before the panel is shown, or its departure
            // would set the space under the row back to 0.
            if (styleChangeButton_->isSelected()) styleChangeButton_->setSelected(false);
            else inputTextView_->resignFirstResponder();
            willShowBottomView(faceView_);
            swapInputViews(false);
        } else if (!styleChangeButton_->isSelected()) {
            inputTextView_->becomeFirstResponder();
        } else {
            willShowBottomView(nullptr);
        }
        break;
    case kMoreTag:
        if (selected) {
            faceButton_->setSelected(false);
            if (styleChangeButton_->isSelected()) styleChangeButton_->setSelected(false);
            else inputTextView_->resignFirstResponder();
            willShowBottomView(moreView_);
            swapInputViews(false);
        } else {
            // A second tap goes back from the more panel to the keyboard, whose arrival then
            // removes the panel.
            styleChangeButton_->setSelected(false);
            inputTextView_->becomeFirstResponder();
        }
        break;
    default:
        break;
    }
}

// --- hold to talk ---

void DXMessageToolBar::recordButtonTouchDown() {
    // The overlay is set to its pressed state before the delegate is called, since the delegate is
    // the one that puts it on screen.
    if (auto* overlay = recordOverlay()) overlay->recordButtonTouchDown();
    if (auto delegate = answering(ToolBarCall::DidStartRecordingVoiceAction)) delegate->didStartRecordingVoiceAction(recordView_);
}

void DXMessageToolBar::recordButtonTouchUpOutside() {
    // Here the delegate hears of the cancel before the overlay does, the reverse of the other
    // gesture events. Removal comes last, so the overlay is still in place during both calls.
    if (auto delegate = answering(ToolBarCall::DidCancelRecordingVoiceAction))
        delegate->didCancelRecordingVoiceAction(recordView_);
    if (auto* overlay = recordOverlay()) overlay->recordButtonTouchUpOutside();
    if (recordView_) recordView_->removeFromSuperview();
}

void DXMessageToolBar::recordButtonTouchUpInside() {
    if (auto* overlay = recordOverlay()) overlay->recordButtonTouchUpInside();
    if (auto delegate = answering(ToolBarCall::DidFinishRecoingVoiceAction)) delegate->didFinishRecoingVoiceAction(recordView_);
    if (recordView_) recordView_->removeFromSuperview();
}

void DXMessageToolBar::recordDragOutside() {
    if (auto* overlay = recordOverlay()) overlay->recordButtonDragOutside();
    if (auto delegate = answering(ToolBarCall::DidDragOutsideAction)) delegate->didDragOutsideAction(recordView_);
}

void DXMessageToolBar::recordDragInside() {
    if (auto* overlay = recordOverlay()) overlay->recordButtonDragInside();
    if (auto delegate = answering(ToolBarCall::DidDragInsideAction)) delegate->didDragInsideAction(recordView_);
}

// --- text ---

bool DXMessageToolBar::textViewShouldBeginEditing(platform::ui::TextView&) {
    // The delegate is called first and can still read from the buttons which mode the bar was in.
    if (auto delegate = answering(ToolBarCall::InputTextViewWillBeginEditing))
        delegate->inputTextViewWillBeginEditing(*inputTextView_);
    faceButton_->setSelected(false);
    styleChangeButton_->setSelected(false);
    moreButton_->setSelected(false);
    return true;
}

void DXMessageToolBar::textViewDidBeginEditing(platform::ui::TextView&) {
    if (auto delegate = answering(ToolBarCall::InputTextViewDidBeginEditing))
        delegate->inputTextViewDidBeginEditing(*inputTextView_);
}

void DXMessageToolBar::textViewDidEndEditing(platform::ui::TextView& textView) { textView.resignFirstResponder(); }

bool DXMessageToolBar::textViewShouldChangeTextInRange(platform::ui::TextView&, platform::ui::Range,
                                                       const std::string& text) {
    // The return key arrives as a lone newline and means send; returning false keeps it out of the
    // text. A longer text that contains newlines, such as a pasted paragraph, is inserted as
    // usual.
    if (text != "\n") return true;
    sendAndEmpty(inputTextView_->showPlainText());
    return false;
}

void DXMessageToolBar::textViewDidChange(platform::ui::TextView& textView) {
    willShowInputTextViewToHeight(getTextViewContentH(textView));
}

void DXMessageToolBar::sendAndEmpty(const std::string& text) {
    // Cleared before the call, so only a keepSentText() made during this didSendText counts; one
    // made earlier is forgotten.
    keepSentText_ = false;
    if (auto delegate = answering(ToolBarCall::DidSendText)) delegate->didSendText(text);
    // Reads and clears the request in one step. Kept text needs no refit, because neither the text
    // nor its height has changed.
    if (std::exchange(keepSentText_, false)) return;
    inputTextView_->setText("");
    // Fitted even when nobody took the text, so an emptied input never stays several lines tall.
    willShowInputTextViewToHeight(getTextViewContentH(*inputTextView_));
}

// --- emoji panel ---

void DXMessageToolBar::selectedFacialViewIsDelete(int index, bool) {
    inputTextView_->insertEmoji(index);
    // Refits the bar after the insertion, so the placeholder goes and the row grows if the emoji
    // starts a new line.
    textViewDidChange(*inputTextView_);
}

void DXMessageToolBar::sendFace() {
    const std::string text = inputTextView_->showPlainText();
    // With no delegate to take the text it stays in the input, unlike with the return key, where
    // sendAndEmpty clears it anyway.
    if (text.empty() || !answering(ToolBarCall::DidSendText)) return;
    sendAndEmpty(text);
}

// Gives nullptr for a missing overlay as well as for one of another class, so callers need a
// single check.
DXRecordView* DXMessageToolBar::recordOverlay() const { return dynamic_cast<DXRecordView*>(recordView_.get()); }

// Returns a strong reference, so the delegate stays alive for the whole call even if its owner
// lets go of it meanwhile. didChangeFrameToHeight is not optional and is called without this
// check.
std::shared_ptr<DXMessageToolBarDelegate> DXMessageToolBar::answering(ToolBarCall method) const {
    auto delegate = delegate_.lock();
    return delegate && delegate->respondsTo(method) ? delegate : nullptr;
}
