/*
 * Runs a one-use text bar that rides above the keyboard or an emoji board, grows with its text and
 * hands that text to a delegate. The constructor puts a dimming view and a white backing into the
 * host view; the creator then adds the bar itself, which starts the keyboard observers and takes
 * the focus. Keyboard notices store a height and timing that beganEditing() turns into a lift,
 * while edits refit the bar through fitText(). The send button, the return key and the board all
 * end in sendButtonPressed(), which hands over the text and closes the bar.
 */
#include "feed/interaction/TSRReplyInputView.h"

#include "feed/interaction/FeedTextLimit.h"

#include "core/ImageQv.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NotificationNames.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

#include <algorithm>
#include <cmath>

using platform::ui::Rect;

namespace {

double inputScreenWidth() { return platform::ui::Screen::main().bounds().width(); }
double inputScreenHeight() { return platform::ui::Screen::main().bounds().height(); }

}  // namespace

TSRReplyInputView::TSRReplyInputView(const Rect& frame, platform::ui::View& aboveView)
    : TSRReplyInputView(frame, aboveView, "评论...") {}

// The dimming view and the backing belong to aboveView, not to the bar, so disappear() has to take
// both out itself. The creator adds the bar afterwards, which places it over them. composeView()
// must run before the last two calls, which use the label and the text view it creates.
TSRReplyInputView::TSRReplyInputView(const Rect& frame, platform::ui::View& aboveView, const std::string& placeholder)
    : View(frame) {
    const double w = inputScreenWidth();
    const double s = inputScreenHeight();
    tapView_ = std::make_shared<platform::ui::View>(Rect(0, 0, frame.width(), s));
    tapView_->setAccessibilityIdentifier("replyDimView");
    tapView_->setBackgroundColor(platform::ui::Color::black());
    tapView_->setUserInteractionEnabled(true);
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    // A tap outside the bar closes it without handing over the text.
    tap->addAction([this](platform::ui::GestureRecognizer&) { disappear(); });
    tapView_->addGestureRecognizer(tap);
    tapView_->setHidden(true);
    aboveView.addSubview(tapView_);

    whiteBgView_ = std::make_shared<platform::ui::View>(Rect(0, s - kDefaultKeyboardHeight - 105, w, 256));
    whiteBgView_->setBackgroundColor(platform::ui::Color::white());
    aboveView.addSubview(whiteBgView_);
    dxFaceView_ = std::make_shared<DXFaceView>(Rect(0, 40, w, kDefaultKeyboardHeight));
    dxFaceView_->setBackgroundColor(platform::ui::Color::white());
    dxFaceView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleTopMargin);
    dxFaceView_->setDelegate(this);
    dxFaceView_->setHidden(true);
    whiteBgView_->addSubview(dxFaceView_);

    composeView();
    lblPlaceholder_->setText(placeholder);
    showCommentView();
}

TSRReplyInputView::~TSRReplyInputView() = default;

void TSRReplyInputView::composeView() {
    const double w = inputScreenWidth();
    setAccessibilityIdentifier("replyInputView");
    setBackgroundColor(platform::ui::Color::white());
    separator_ = std::make_shared<platform::ui::View>(Rect(0, 0, w, 1));
    separator_->setBackgroundColor(platform::ui::Color::rgb255(227, 227, 229));
    addSubview(separator_);

    // Serves only as the rounded border behind the text view, which is clear and added after it.
    // It is disabled and takes no touches, so it can't catch the focus.
    textViewBackgroundView_ = std::make_shared<platform::ui::TextField>();
    textViewBackgroundView_->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
    textViewBackgroundView_->setEnabled(false);
    textViewBackgroundView_->setUserInteractionEnabled(false);
    addSubview(textViewBackgroundView_);

    textView_ = std::make_shared<RvMessageTextView>(Rect(40, kTopGap, w - 110, kInputHeightWithShadow - 18));
    textView_->setAccessibilityIdentifier("replyTextView");
    textView_->setBackgroundColor(platform::ui::Color::clear());
    textView_->setDelegate(this);
    textView_->setContentInset({-4, -2, -4, 0});
    textView_->setShowsHorizontalScrollIndicator(false);
    textView_->setShowsVerticalScrollIndicator(false);
    textView_->setReturnKeyType(platform::ui::ReturnKeyType::Send);
    textView_->setFont(platform::ui::Font::systemFont(15));
    addSubview(textView_);
    // Comes after the font is set, because the height is measured with it.
    adjustTextInputHeightForText("", false);

    lblPlaceholder_ = std::make_shared<platform::ui::Label>(Rect(43, kTopGap + 2, 195, 20));
    lblPlaceholder_->setFont(platform::ui::Font::systemFont(15));
    lblPlaceholder_->setTextColor(platform::ui::Color::lightGray());
    lblPlaceholder_->setBackgroundColor(platform::ui::Color::clear());
    addSubview(lblPlaceholder_);

    emotionButton_ = std::make_shared<platform::ui::Button>(Rect(10, kTopGap, 24, 24));
    emotionButton_->setAccessibilityIdentifier("replyEmotionButton");
    emotionButton_->setBackgroundImage(ImageQv::imageWithName("sarolet_chat_emotionnormal"));
    emotionButton_->addTarget(this, &TSRReplyInputView::changeEmotionClick, platform::ui::ControlEvent::TouchUpInside);
    addSubview(emotionButton_);

    sendButton_ = std::make_shared<platform::ui::Button>(Rect(w - 65, kTopGap, 55, 27));
    sendButton_->setTitle("发表");
    sendButton_->setTitleColor(platform::ui::Color::white());
    sendButton_->titleLabel()->setFont(platform::ui::Font::systemFont(15));
    sendButton_->setBackgroundColor(platform::ui::Color::rgb(1.0, 102.9 / 255, 0));
    sendButton_->layer()->setCornerRadius(5);
    sendButton_->setClipsToBounds(true);
    sendButton_->addTarget(this, &TSRReplyInputView::sendButtonPressed, platform::ui::ControlEvent::TouchUpInside);
    addSubview(sendButton_);
}

void TSRReplyInputView::showCommentView() {
    setHidden(false);
    tapView_->setHidden(false);
    tapView_->setAlpha(0.6);
    autoResizeOnKeyboardVisibilityChanged_ = true;
    beganEditing();
}

// Only x and width are reset for the text view; its y and height belong to
// adjustTextInputHeightForText(), and overwriting them here would undo the growth. On a 320 point
// screen the text runs from 40 to 250 and the send button from 255 to 310.
void TSRReplyInputView::layoutSubviews() {
    View::layoutSubviews();
    const double w = inputScreenWidth();
    separator_->setFrame(Rect(0, 0, w, 1));
    Rect tv = textView_->frame();
    tv = Rect(40, tv.y(), w - 110, tv.height());
    textView_->setFrame(tv);
    textViewBackgroundView_->setFrame(Rect(tv.x(), tv.y(), tv.width(), tv.height() + 3));
    lblPlaceholder_->setFrame(Rect(43, kTopGap + 2, 195, 20));
    sendButton_->setFrame(Rect(w - 65, tv.y(), 55, 27));
    emotionButton_->setFrame(Rect(10, tv.y(), 24, 24));
}

void TSRReplyInputView::willMoveToSuperview(platform::ui::View* newSuperview) {
    View::willMoveToSuperview(newSuperview);
    listenForKeyboardNotifications(newSuperview != nullptr);
}

// Runs on removal as well, hence the test for a superview. focused_ lets the bar claim the
// keyboard once only, so a later move to another superview doesn't raise it again.
void TSRReplyInputView::didMoveToSuperview() {
    View::didMoveToSuperview();
    // The keyboard comes once the bar is on screen (it cannot take focus before).
    if (superview() && !focused_ && !closing_) {
        focused_ = true;
        textView_->becomeFirstResponder();
    }
}

// Dropping the old observers first keeps a second move from registering twice. The handlers use a
// bare this, so they are held only while the bar has a superview.
void TSRReplyInputView::listenForKeyboardNotifications(bool listen) {
    keyboardObservers_.clear();
    if (!listen) return;
    auto& center = platform::NotificationCenter::defaultCenter();
    keyboardObservers_.push_back(center.addObserver(platform::ui::kKeyboardWillShowNotification,
                                                    [this](const platform::Notification& n) {
                                                        // The end of an earlier edit may have cleared the
                                                        // flag, and beganEditing() does nothing without it.
                                                        autoResizeOnKeyboardVisibilityChanged_ = true;
                                                        updateKeyboardProperties(n.userInfo);
                                                    }));
    keyboardObservers_.push_back(center.addObserver(platform::ui::kKeyboardWillHideNotification,
                                                    [this](const platform::Notification& n) {
                                                        // While the emoji board takes the keyboard's place,
                                                        // the stored height has to stay as it was.
                                                        if (!displayFaceViewFlag_) updateKeyboardProperties(n.userInfo);
                                                    }));
    keyboardObservers_.push_back(center.addObserver(platform::ui::kKeyboardDidShowNotification,
                                                    [this](const platform::Notification&) {
                                                        if (textView_->isFirstResponder()) beganEditing();
                                                    }));
    keyboardObservers_.push_back(center.addObserver(platform::ui::kKeyboardDidHideNotification,
                                                    [](const platform::Notification&) {}));
}

// A value that is absent or of the wrong type leaves the earlier one in force.
void TSRReplyInputView::updateKeyboardProperties(const nlohmann::json& userInfo) {
    if (const auto* d = platform::json::find(userInfo, platform::ui::kKeyboardAnimationDurationKey); d && d->is_number()) {
        keyboardAnimationDuration_ = d->get<double>();
    }
    if (const auto* c = platform::json::find(userInfo, platform::ui::kKeyboardAnimationCurveKey); c && c->is_number()) {
        keyboardAnimationCurve_ = c->get<int>();
    }
    if (const auto* f = platform::json::find(userInfo, platform::ui::kKeyboardFrameEndKey); f && f->is_object()) {
        const auto info = platform::ui::KeyboardNotificationInfo::from(userInfo);
        keyboardHeight_ = convertRectFromView(info.endFrame, nullptr).height();
    }
}

void TSRReplyInputView::beganEditing() {
    if (!autoResizeOnKeyboardVisibilityChanged_) return;
    const double lift = keyboardHeight_;
    // The translation is absolute, so repeated calls don't add up: if the height goes from 216 to
    // 252, the bar is lifted by 252 and not by 468. The curve number goes into the options from
    // bit 16 up, so 2 becomes 131072.
    animate(keyboardAnimationDuration_, 0, static_cast<unsigned>(keyboardAnimationCurve_) << 16,
            [this, lift] { setTransform(platform::ui::AffineTransform::translation(0, -lift)); });
    fitText();
}

void TSRReplyInputView::endedEditing() {
    if (autoResizeOnKeyboardVisibilityChanged_) {
        animate(keyboardAnimationDuration_, 0, static_cast<unsigned>(keyboardAnimationCurve_) << 16,
                [this] { setTransform(platform::ui::AffineTransform::identity()); });
        fitText();
    }
    updatePlaceholder();
}

void TSRReplyInputView::updatePlaceholder() { lblPlaceholder_->setHidden(!textView_->text().empty()); }

// Does the work of textViewDidChange() itself, so the placeholder and the height are right without
// relying on the text view to report a change made from code.
void TSRReplyInputView::setText(const std::string& text) {
    textView_->setText(text);
    updatePlaceholder();
    fitText();
}

void TSRReplyInputView::fitText() { adjustTextInputHeightForText(textView_->text(), true); }

// Compares the text's height unwrapped and wrapped; when they are equal the bar keeps its base
// height. Otherwise it takes the wrapped height plus 24, capped at kMaximumHeight: two lines of 18
// points give 36, a bar of 60 and a text view of 42.
void TSRReplyInputView::adjustTextInputHeightForText(const std::string& text, bool animated) {
    const auto font = textView_->font();
    const double oneLine = std::floor(platform::ui::measureText(text, font).height);
    const auto wrapped = platform::ui::measureText(text, font, {textView_->frame().width() - 16, 170});
    const double wrappedHeight = std::floor(std::ceil(wrapped.height));
    double height = wrappedHeight == oneLine ? kInputHeightWithShadow : wrappedHeight + 24;
    height = std::min(height, kMaximumHeight);
    animate(animated ? 0.1 : 0, [this, height] {
        const Rect f = frame();
        // The bar grows upwards: going from 45 to 60 points moves y up by 15, which leaves the
        // bottom edge in place above the keyboard.
        const double grow = std::trunc(height - f.height());
        setFrame(Rect(0, f.y() - grow, f.width(), height));
        const Rect tv = textView_->frame();
        textView_->setFrame(Rect(tv.x(), kTopGap, tv.width(), height - 18));
    });
}

// Typing.

void TSRReplyInputView::textViewDidBeginEditing(platform::ui::TextView&) { beganEditing(); }

void TSRReplyInputView::textViewDidEndEditing(platform::ui::TextView&) {
    // The focus was given up for the emoji board, so the bar has to stay lifted.
    if (displayFaceViewFlag_) return;
    endedEditing();
    autoResizeOnKeyboardVisibilityChanged_ = false;
}

bool TSRReplyInputView::textViewShouldChangeTextInRange(platform::ui::TextView& textView, platform::ui::Range range,
                                                        const std::string& text) {
    if (text == "\n") {
        // The send key types nothing: the text goes a moment later, once.
        if (!sendScheduled_ && !closing_) {
            sendScheduled_ = true;
            // The strong reference keeps the bar alive until the delay has run. If it was closed
            // meanwhile, sendButtonPressed() sees closing_ and sends nothing.
            auto self = std::static_pointer_cast<TSRReplyInputView>(sharedView());
            (void)platform::performAfterDelay(kSendKeyDelay, [self] { self->returnButtonPressed(); });
        }
        return false;
    }
    if (!FeedTextLimit::accepts(textView.attributedText().length(), range, text)) {
        FeedTextLimit::showRefusal();
        return false;
    }
    // Makes room before the text goes in. It is measured as if added at the end, whatever the
    // range; textViewDidChange() then fits the text as it really stands.
    if (!text.empty()) adjustTextInputHeightForText(textView.text() + text, true);
    return true;
}

void TSRReplyInputView::textViewDidChange(platform::ui::TextView&) {
    updatePlaceholder();
    fitText();
}

void TSRReplyInputView::returnButtonPressed() {
    sendScheduled_ = false;
    sendButtonPressed();
}

// Empty text leaves the bar open. Otherwise the text is handed over before closing, because the
// delegate may release the bar in closed(); nothing here may use a member after disappear().
void TSRReplyInputView::sendButtonPressed() {
    if (closing_) return;
    const std::string text = textView_->showPlainText();
    if (text.empty()) {
        platform::logLine("ui", "无内容");
        return;
    }
    handOver(text);
    disappear();
}

void TSRReplyInputView::handOver(const std::string& text) {
    if (auto d = delegate_.lock()) d->firstReplyInputWithReply(text);
}

void TSRReplyInputView::closed() {
    if (auto d = delegate_.lock()) d->destoryFirstInputView();
}

// The emoji board.

void TSRReplyInputView::changeEmotionClick() {
    // The flag is switched before the focus is given up, because textViewDidEndEditing() reads it
    // to decide whether the bar drops. resignsBeforeToggle() makes the text view resign in both
    // directions; without it, that happens only when the board opens.
    displayFaceViewFlag_ = !displayFaceViewFlag_;
    if (resignsBeforeToggle()) textView_->resignFirstResponder();
    if (displayFaceViewFlag_) {
        if (!resignsBeforeToggle()) textView_->resignFirstResponder();
        dxFaceView_->setHidden(false);
    } else {
        dxFaceView_->setHidden(true);
        textView_->becomeFirstResponder();
    }
}

void TSRReplyInputView::selectedFacialViewIsDelete(int index, bool) {
    // An emoji counts as one character against the limit, as typing does.
    if (!FeedTextLimit::accepts(textView_->attributedText().length(), textView_->selectedRange(), std::size_t{1})) {
        FeedTextLimit::showRefusal();
        return;
    }
    textView_->insertEmoji(index);
    // Called by hand so that an inserted emoji hides the placeholder and refits the bar as typing
    // does.
    textViewDidChange(*textView_);
}

void TSRReplyInputView::sendFace() {
    if (!textView_->showPlainText().empty()) sendButtonPressed();
}

// Closes the bar once; closing_ is set first so that a call arriving during the steps below
// returns at once. The bar only hides itself here, and leaving its superview is up to the delegate
// told by closed().
void TSRReplyInputView::disappear() {
    if (closing_) return;
    closing_ = true;
    endedEditing();
    setHidden(true);
    tapView_->setHidden(true);
    tapView_->setAlpha(1);
    // Cleared before the focus goes, so that the end of editing this causes doesn't start a second
    // drop animation.
    autoResizeOnKeyboardVisibilityChanged_ = false;
    textView_->resignFirstResponder();
    dxFaceView_->removeFromSuperview();
    whiteBgView_->removeFromSuperview();
    tapView_->removeFromSuperview();
    // Has to stay last: the delegate may let go of the bar here, as the status screen does by
    // resetting its pointer.
    closed();
}
