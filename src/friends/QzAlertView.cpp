/*
 * Builds and runs a modal dialog in four kinds: two with a message, two with an editable count. A
 * factory calls buildCommon(), then buildMessage() or buildAmount(), then buildButtons() and
 * finish(); the order matters, because y_ and lineBottom_ carry the vertical position from one
 * step to the next. show() hands the dialog to the shared queue and _show() puts it into the alert
 * window. A button or a tap on the background goes through dismissFromButton() to closeWith(),
 * which lets the dialog close once, tells the delegate of a confirmation and then runs the
 * completion.
 */
#include "friends/QzAlertView.h"

#include "core/TSRLocalizedString.h"
#include "core/TSRUITextField.h"
#include "friends/QzAlertViewQueue.h"

#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <typeinfo>

using platform::ui::Button;
using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::View;

namespace {

// The panel's width for the message kinds; the amount kinds use the next one. Rules, button halves
// and the centring of the content view are computed from the same constant, so a change carries
// through to them.
constexpr double kMessageWidth = 270;
constexpr double kAmountWidth = 260;
const Color kOtherTitleColor = Color::rgb255(252, 102, 34);

// Rules are layers and not views, so resizeViews(), which adds up the panel's subviews, leaves
// them out of the height.
std::shared_ptr<platform::ui::Layer> lineLayer(const Rect& frame, const Color& color) {
    auto layer = std::make_shared<platform::ui::Layer>();
    layer->setFrame(frame);
    layer->setBackgroundColor(color);
    return layer;
}

std::string okText() { return TSRLocalizedString::localized("Ok"); }

}  // namespace

// Takes the kind and nothing else: the gesture set up in finish() needs weak_from_this(), which
// yields nothing until a shared_ptr owns the object. The factories therefore build the views after
// make_shared.
QzAlertView::QzAlertView(Kind kind) : kind_(kind) {}

QzAlertView::~QzAlertView() = default;

// Construction ----------------------------------------------------------------------------------

void QzAlertView::buildCommon(const Text& title, Rect titleFrame, double titleFontSize,
                              std::shared_ptr<View> contentView, double halfWidth) {
    // Looked up once and kept for the dimming in showBackgroundView(); it may be null.
    mainWindow_ = windowWithLevel(platform::ui::Window::kLevelNormal);
    const Rect bounds = QzAlertViewQueue::sharedInstance().alertWindow().bounds();
    setFrame(bounds);
    setAccessibilityIdentifier("qzAlertView");

    // Covers the whole alert window and starts transparent. The fade brings the view's alpha to 1,
    // but its colour has an alpha of 0.25, so the screen behind ends up a quarter darkened.
    backgroundView_ = std::make_shared<View>(bounds);
    backgroundView_->setBackgroundColor(Color::grey(0, 0.25));
    backgroundView_->setAlpha(0);
    backgroundView_->setAccessibilityIdentifier("backgroundView");
    addSubview(backgroundView_);

    alertView_ = std::make_shared<View>();
    alertView_->setBackgroundColor(Color::white());
    alertView_->setOpaque(true);
    alertView_->layer()->setCornerRadius(5);
    alertView_->layer()->setOpacity(0.95);
    alertView_->setClipsToBounds(true);
    alertView_->setAccessibilityIdentifier("alertView");
    addSubview(alertView_);

    // The frame passed in settles position and width; its height is provisional. The text and the
    // font must be set before adjustLabelFrameHeight() runs, since it measures with both.
    titleLabel_ = std::make_shared<Label>(titleFrame);
    titleLabel_->setFont(Font::systemFont(titleFontSize));
    titleLabel_->setText(title.value_or(""));
    titleLabel_->setBackgroundColor(Color::clear());
    titleLabel_->setTextColor(Color::black());
    titleLabel_->setTextAlignment(platform::ui::TextAlignment::Left);
    titleLabel_->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setFrame(adjustLabelFrameHeight(*titleLabel_));
    titleLabel_->setAccessibilityIdentifier("titleLabel");
    alertView_->addSubview(titleLabel_);

    // y_ is where the next element may begin. For a message dialog the title starts at 10:
    // measured 16 high it gives 36, and an empty title, 0 high, gives 20.
    y_ = titleLabel_->frame().y() + titleLabel_->frame().height() + 10;
    if (contentView) {
        contentView_ = std::move(contentView);
        // The content view keeps its own size. It is placed at y_ first, then centred on halfWidth
        // with the y centre read back, so the second step moves it sideways only. One 100 high
        // moves y_ from 36 to 146.
        const Rect own = contentView_->frame();
        contentView_->setFrame(Rect(0, y_, own.width(), own.height()));
        contentView_->setCenter({halfWidth, contentView_->center().y});
        alertView_->addSubview(contentView_);
        y_ += own.height() + 10;
    }
}

void QzAlertView::buildMessage(const Text& message) {
    const double screenHeight = platform::ui::Screen::main().bounds().height();
    // The height is a tenth of the screen and not measured from the message. On a screen 480 high
    // with y_ at 36 the label spans 31 to 79.
    messageLabel_ = std::make_shared<Label>(Rect(9, y_ - 5, 252, screenHeight / 10));
    messageLabel_->setText(message.value_or(""));
    messageLabel_->setBackgroundColor(Color::clear());
    messageLabel_->setTextColor(kOtherTitleColor);
    messageLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    messageLabel_->setFont(Font::systemFont(17));
    messageLabel_->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setAccessibilityIdentifier("messageLabel");
    alertView_->addSubview(messageLabel_);

    const Rect line(0, messageLabel_->frame().maxY() + 10, kMessageWidth, 0.5);
    alertView_->layer()->addSublayer(lineLayer(line, Color::grey(0.6, 0.3)));
    // Buttons start from this value, 8 above the lower edge of the rule. With the label ending at
    // 79 the rule runs from 89 to 89.5 and lineBottom_ becomes 81.5.
    lineBottom_ = line.maxY() - 8;
}

void QzAlertView::buildAmount(const Text& subTitle, const Text& addTitle, const Text& number, const Text& words) {
    // Without a title there is no minus button and subButton_ stays null; the plus button below
    // follows the same rule.
    if (subTitle) {
        subButton_ = std::make_shared<Button>(Rect(166, 15, 23.5, 20));
        subButton_->setTitle(*subTitle);
        subButton_->titleLabel()->setFont(Font::systemFont(30));
        subButton_->setTitleColor(Color::black());
        subButton_->addTarget(this, &QzAlertView::subFruitNumbers, ControlEvent::TouchUpInside);
        subButton_->setAccessibilityIdentifier("subButton");
        alertView_->addSubview(subButton_);
    }

    // The count field is 260 / 6, about 43.3 wide. It starts at 189.5, where the minus button (166
    // plus 23.5) ends, and the plus button starts at its right edge, about 232.8, ending near
    // 256.3 inside the panel's 260.
    const double countWidth = kAmountWidth / 6;
    if (kind_ == Kind::Gift) numberLabel_ = std::make_shared<TSRUITextField>(Rect(189.5, 15, countWidth, 20));
    else numberLabel_ = std::make_shared<platform::ui::TextField>(Rect(189.5, 15, countWidth, 20));
    numberLabel_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
    numberLabel_->setText(number.value_or(""));
    // Typing goes through limitNumber(), while the plus and minus buttons write the field from
    // their own handlers.
    numberLabel_->addTarget(this, &QzAlertView::limitNumber, ControlEvent::EditingChanged);
    numberLabel_->setBackgroundColor(Color::black());
    numberLabel_->setTextColor(Color::white());
    numberLabel_->setFont(Font::systemFont(10));
    numberLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    numberLabel_->setAccessibilityIdentifier("numberLabel");
    alertView_->addSubview(numberLabel_);

    if (addTitle) {
        const Rect count = numberLabel_->frame();
        addButton_ = std::make_shared<Button>(Rect(count.x() + count.width(), 15, 23.5, 20));
        addButton_->setTitle(*addTitle);
        addButton_->setTitleColor(Color::black());
        addButton_->titleLabel()->setFont(Font::systemFont(20));
        addButton_->addTarget(this, &QzAlertView::addFruitNumbers, ControlEvent::TouchUpInside);
        addButton_->setAccessibilityIdentifier("addButton");
        alertView_->addSubview(addButton_);
    }

    // The words field is kept for its text only; it is never put on the panel.
    const Rect wordsFrame(9, y_ - 5, 242, 0);
    if (kind_ == Kind::Gift) {
        inputTextField_ = TSRUITextField::initWithFrame(wordsFrame, std::nullopt, std::nullopt);
        inputTextField_->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
    } else {
        inputTextField_ = std::make_shared<TSRUITextField>(wordsFrame);
    }
    // The text given here is what the delegate receives on confirmation, next to the count.
    inputTextField_->setText(words.value_or(""));

    // The words frame has no height and serves to place the rule: with y_ at 45 it lies at 40, the
    // rule at 57 to 57.5, and lineBottom_ is 57.5.
    const Rect line(0, wordsFrame.y() + wordsFrame.height() + 17, kAmountWidth, 0.5);
    alertView_->layer()->addSublayer(lineLayer(line, Color::grey(0.6, 0.3)));
    lineBottom_ = line.maxY();
}

// Needs lineBottom_ from the message or amount step. It also gives the panel its width, so it has
// to run before finish() centres the panel.
void QzAlertView::buildButtons(const Text& cancelTitle, const Text& otherTitle) {
    const bool amount = kind_ == Kind::Gift || kind_ == Kind::Ask;
    const double width = amount ? kAmountWidth : kMessageWidth;
    const double half = width / 2;
    const double b = lineBottom_;

    cancelButton_ = std::make_shared<Button>(Rect(), platform::ui::ButtonType::Custom);
    // A missing cancel title falls back to the localized "Ok", so the dialog has at least one
    // labelled button.
    cancelButton_->setTitle(cancelTitle ? *cancelTitle : okText());
    cancelButton_->setBackgroundColor(Color::clear());
    cancelButton_->setTitleColor(Color::black(), ControlState::Normal);
    cancelButton_->setTitleColor(Color::black(), ControlState::Highlighted);
    // The button belongs to the dialog, so a plain this is enough; a shared pointer captured here
    // would make the two keep each other alive.
    cancelButton_->addAction([this](platform::ui::Control&) { dismissFromButton(Sender::CancelButton); },
                             ControlEvent::TouchUpInside);
    cancelButton_->setAccessibilityIdentifier("cancelButton");

    // Two buttons share the width in halves: 270 gives 135 each, with an upright rule at x 135. A
    // lone cancel button takes the full width and a bold font.
    if (otherTitle) {
        cancelButton_->titleLabel()->setFont(Font::systemFont(14));
        cancelButton_->setFrame(amount ? Rect(0, b, half, 25) : Rect(0, b, half, 44));

        otherButton_ = std::make_shared<Button>(Rect(), platform::ui::ButtonType::Custom);
        otherButton_->setTitle(*otherTitle);
        otherButton_->setBackgroundColor(Color::clear());
        otherButton_->titleLabel()->setFont(Font::systemFont(14));
        otherButton_->setTitleColor(kOtherTitleColor, ControlState::Normal);
        otherButton_->setTitleColor(Color::grey(0.25), ControlState::Highlighted);
        otherButton_->addAction([this](platform::ui::Control&) { dismissFromButton(Sender::OtherButton); },
                                ControlEvent::TouchUpInside);
        otherButton_->setAccessibilityIdentifier("otherButton");
        // Read back from the cancel button, whose frame must therefore be set before this line.
        const double otherX = cancelButton_->frame().width();
        if (amount) {
            otherButton_->setFrame(Rect(otherX, b - 8, half, 44));
            alertView_->layer()->addSublayer(lineLayer(Rect(otherX, b, 0.5, 33), Color::grey(0.9, 0.5)));
        } else {
            otherButton_->setFrame(Rect(otherX, b, half, 43));
            alertView_->layer()->addSublayer(lineLayer(Rect(otherX, b, 0.5, 44), Color::grey(0.9, 0.3)));
        }
        alertView_->addSubview(otherButton_);
    } else {
        cancelButton_->titleLabel()->setFont(Font::boldSystemFont(17));
        cancelButton_->setFrame(amount ? Rect(0, b, width, 25) : Rect(0, b, width, 44));
    }
    alertView_->addSubview(cancelButton_);
    // The width is final; the height of 100 or 150 is provisional, because resizeViews() replaces
    // it in finish().
    alertView_->setBounds(Rect(0, 0, width, amount ? 100 : 150));
}

// Centring comes last: resizeViews() keeps the frame's origin and changes the height, which would
// shift a centre set earlier. In a window 480 high a message panel is centred at y 240, an amount
// panel 80 higher at 160.
void QzAlertView::finish(Completion completion) {
    // An empty completion leaves completion_ as it was; closeWith() tests it before the call.
    if (completion) completion_ = std::move(completion);
    setupGestures();
    resizeViews();
    const Rect bounds = QzAlertViewQueue::sharedInstance().alertWindow().bounds();
    const bool amount = kind_ == Kind::Gift || kind_ == Kind::Ask;
    alertView_->setCenter({bounds.midX(), bounds.midY() - (amount ? 80 : 0)});
}

void QzAlertView::setupGestures() {
    // The recognizer sits on the background, a sibling of the panel and not its parent, so a tap
    // on the panel does not count as a tap beside it.
    tap_ = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap_->setNumberOfTapsRequired(1);
    // A finger that came down on the background before the dialog faded out lifts after the dialog
    // has gone: the touch keeps the recognizer, not the dialog.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    tap_->addAction([weak](platform::ui::GestureRecognizer&) {
        if (auto self = std::dynamic_pointer_cast<QzAlertView>(weak.lock())) self->dismissFromButton(Sender::BackgroundTap);
    });
    backgroundView_->setUserInteractionEnabled(true);
    backgroundView_->setMultipleTouchEnabled(false);
    backgroundView_->addGestureRecognizer(tap_);
}

// Adds up heights, not positions: 35 to start with, then each counted subview's height plus 10. An
// amount panel with a title 15 high and the count field of 20 gets 35 + 25 + 30 = 90; a content
// view 100 high would add 110.
void QzAlertView::resizeViews() {
    double height = 35;
    for (const auto& v : alertView_->subviews()) {
        // The comparison takes the exact type: plain Buttons are left out, while an object of a
        // class derived from Button would be counted.
        if (typeid(*v) == typeid(Button)) continue;
        height += v->frame().height() + 10;
    }
    Rect frame = alertView_->frame();
    alertView_->setFrame(Rect(frame.x(), frame.y(), frame.width(), height));
}

Rect QzAlertView::adjustLabelFrameHeight(const Label& label) {
    Rect frame = label.frame();
    // An empty text is not measured and collapses the label to height 0, so that what follows
    // moves up.
    if (label.text().empty()) return Rect(frame.x(), frame.y(), frame.width(), 0);
    const auto size = platform::ui::measureText(label.text(), label.font(), {frame.width(), 0},
                                                platform::ui::LineBreakMode::WordWrap);
    return Rect(frame.x(), frame.y(), frame.width(), size.height);
}

platform::ui::Window* QzAlertView::windowWithLevel(double level) {
    // The first window whose level equals the wanted one exactly is taken; if none matches the
    // result is null, and callers have to allow for that.
    for (auto* w : platform::ui::Application::shared().windows()) {
        if (w->windowLevel() == level) return w;
    }
    return nullptr;
}

// Factories --------------------------------------------------------------------------------------

std::shared_ptr<QzAlertView> QzAlertView::initAlertWithTitle(const Text& title, const Text& message,
                                                             const Text& cancelTitle, const Text& otherTitle,
                                                             std::shared_ptr<View> contentView, Completion completion) {
    // Message and ConfirmAgain dialogs are built alike. The kind matters when the other button is
    // pressed: here the completion alone hears of it, whereas ConfirmAgain also calls
    // confirmDonateTessaro() on the delegate.
    return makeMessageAlert(Kind::Message, title, message, cancelTitle, otherTitle, std::move(contentView),
                            std::move(completion));
}

std::shared_ptr<QzAlertView> QzAlertView::initAlertWithTitle1(const Text& title, const Text& message,
                                                              const Text& cancelTitle, const Text& otherTitle,
                                                              std::shared_ptr<View> contentView,
                                                              Completion completion) {
    return makeMessageAlert(Kind::ConfirmAgain, title, message, cancelTitle, otherTitle, std::move(contentView),
                            std::move(completion));
}

// The four steps depend on each other: the title sets y_, the message starts from y_ and sets
// lineBottom_, the buttons hang from lineBottom_, and finish() sizes the panel from what has been
// added.
std::shared_ptr<QzAlertView> QzAlertView::makeMessageAlert(Kind kind, const Text& title, const Text& message,
                                                           const Text& cancelTitle, const Text& otherTitle,
                                                           std::shared_ptr<View> contentView, Completion completion) {
    // Shared ownership has to exist before finish(), whose gesture setup takes a weak pointer to
    // the dialog.
    auto a = std::make_shared<QzAlertView>(kind);
    a->buildCommon(title, Rect(9, 10, 252, 44), 13, std::move(contentView), kMessageWidth / 2);
    a->buildMessage(message);
    a->buildButtons(cancelTitle, otherTitle);
    a->finish(std::move(completion));
    return a;
}

std::shared_ptr<QzAlertView> QzAlertView::initAlertWithTitle(const Text& title, const Text& subButton,
                                                             const Text& addButton, const Text& number,
                                                             const Text& textField, const Text& cancelTitle,
                                                             const Text& otherTitle, std::shared_ptr<View> contentView,
                                                             Completion completion) {
    // Gift and Ask share the layout code. They differ in the classes and setup of the text fields
    // and in the delegate call a confirmation makes: donateTessaro() for Gift, askForTessaro() for
    // Ask.
    return makeAmountAlert(Kind::Gift, title, subButton, addButton, number, textField, cancelTitle, otherTitle,
                           std::move(contentView), std::move(completion));
}

std::shared_ptr<QzAlertView> QzAlertView::initAlertWithAskForTitle(const Text& title, const Text& subButton,
                                                                   const Text& addButton, const Text& number,
                                                                   const Text& textField, const Text& cancelTitle,
                                                                   const Text& otherTitle,
                                                                   std::shared_ptr<View> contentView,
                                                                   Completion completion) {
    return makeAmountAlert(Kind::Ask, title, subButton, addButton, number, textField, cancelTitle, otherTitle,
                           std::move(contentView), std::move(completion));
}

// The title is 157 wide from x 9 and so ends at 166, where the minus button begins; a longer title
// wraps downwards and pushes the rule and the buttons down through y_.
std::shared_ptr<QzAlertView> QzAlertView::makeAmountAlert(Kind kind, const Text& title, const Text& subButton,
                                                          const Text& addButton, const Text& number,
                                                          const Text& textField, const Text& cancelTitle,
                                                          const Text& otherTitle, std::shared_ptr<View> contentView,
                                                          Completion completion) {
    auto a = std::make_shared<QzAlertView>(kind);
    a->buildCommon(title, Rect(9, 20, 157, 20), 12, std::move(contentView), kAmountWidth / 2);
    a->buildAmount(subButton, addButton, number, textField);
    a->buildButtons(cancelTitle, otherTitle);
    a->finish(std::move(completion));
    return a;
}

// The shorter forms fill in defaults and end in the one with a content view. Those without an
// other title offer just the cancel button and the background, so a tap on either reports a
// cancellation to the completion.
std::shared_ptr<QzAlertView> QzAlertView::showAlertWithTitle(const Text& title) {
    return showAlertWithTitle(title, std::nullopt, okText(), nullptr);
}

std::shared_ptr<QzAlertView> QzAlertView::showAlertWithTitle(const Text& title, const Text& message) {
    return showAlertWithTitle(title, message, okText(), nullptr);
}

std::shared_ptr<QzAlertView> QzAlertView::showAlertWithTitle(const Text& title, const Text& message,
                                                             Completion completion) {
    return showAlertWithTitle(title, message, okText(), std::move(completion));
}

std::shared_ptr<QzAlertView> QzAlertView::showAlertWithTitle(const Text& title, const Text& message,
                                                             const Text& cancelTitle, Completion completion) {
    return showAlertWithTitle(title, message, cancelTitle, std::nullopt, nullptr, std::move(completion));
}

std::shared_ptr<QzAlertView> QzAlertView::showAlertWithTitle(const Text& title, const Text& message,
                                                             const Text& cancelTitle, const Text& otherTitle,
                                                             Completion completion) {
    return showAlertWithTitle(title, message, cancelTitle, otherTitle, nullptr, std::move(completion));
}

std::shared_ptr<QzAlertView> QzAlertView::showAlertWithTitle(const Text& title, const Text& message,
                                                             const Text& cancelTitle, const Text& otherTitle,
                                                             std::shared_ptr<View> contentView, Completion completion) {
    // Building and showing are separate steps; the init factories return a dialog that has not
    // been queued yet.
    return shown(
        initAlertWithTitle(title, message, cancelTitle, otherTitle, std::move(contentView), std::move(completion)));
}

std::shared_ptr<QzAlertView> QzAlertView::showAlertWithTitle(const Text& title, const Text& subButton,
                                                             const Text& addButton, const Text& number,
                                                             const Text& textField, const Text& cancelTitle,
                                                             const Text& otherTitle, std::shared_ptr<View> contentView,
                                                             Completion completion) {
    return shown(initAlertWithTitle(title, subButton, addButton, number, textField, cancelTitle, otherTitle,
                                    std::move(contentView), std::move(completion)));
}

std::shared_ptr<QzAlertView> QzAlertView::showAlertWithAskForTitle(const Text& title, const Text& subButton,
                                                                   const Text& addButton, const Text& number,
                                                                   const Text& textField, const Text& cancelTitle,
                                                                   const Text& otherTitle,
                                                                   std::shared_ptr<View> contentView,
                                                                   Completion completion) {
    return shown(initAlertWithAskForTitle(title, subButton, addButton, number, textField, cancelTitle,
                                          otherTitle, std::move(contentView), std::move(completion)));
}

std::shared_ptr<QzAlertView> QzAlertView::showAlertWithTitle1(const Text& title, const Text& message,
                                                              const Text& cancelTitle, const Text& otherTitle,
                                                              std::shared_ptr<View> contentView,
                                                              Completion completion) {
    return shown(
        initAlertWithTitle1(title, message, cancelTitle, otherTitle, std::move(contentView), std::move(completion)));
}

// Showing and closing ----------------------------------------------------------------------------

std::shared_ptr<QzAlertView> QzAlertView::shown(std::shared_ptr<QzAlertView> alert) {
    // The same dialog is returned after it was queued. delegate_ is looked up when a button is
    // pressed, not here.
    alert->show();
    return alert;
}

void QzAlertView::show() {
    // shared_from_this() yields the base type, hence the cast. It throws for an object not owned
    // by a shared_ptr, so the dialog must come from a factory or make_shared.
    QzAlertViewQueue::sharedInstance().add(std::static_pointer_cast<QzAlertView>(shared_from_this()));
}

// Attaches the dialog before the window is made key and visible, and starts both animations last,
// when the views are in place.
void QzAlertView::_show() {
    auto& window = QzAlertViewQueue::sharedInstance().alertWindow();
    window.addSubview(sharedView());
    window.makeKeyAndVisible();
    visible_ = true;
    showBackgroundView();
    showAlertAnimation();
}

// Takes the view off at once, without the fade; the queue, the delegate and the completion are not
// told. The way out through a button is close().
void QzAlertView::hide() { removeFromSuperview(); }

void QzAlertView::showBackgroundView() {
    // Without a window at the normal level this part is skipped and the background still fades in.
    if (auto* main = mainWindow_.get()) {
        main->setTintAdjustmentMode(platform::ui::TintAdjustmentMode::Dimmed);
        main->tintColorDidChange();
    }
    View* background = backgroundView_.get();
    View::animate(0.3, [background] { background->setAlpha(1); });
}

void QzAlertView::showAlertAnimation() {
    platform::ui::LayerAnimation animation;
    animation.kind = platform::ui::LayerAnimation::Kind::Keyframe;
    animation.keyPath = "transform";
    // The panel shrinks into place: scale 1.2 at the start, 1.05 after 0.15 seconds, its natural
    // size after 0.3, the same time the background takes to fade in.
    animation.values = {platform::ui::AffineTransform::scale(1.2, 1.2), platform::ui::AffineTransform::scale(1.05, 1.05),
                        platform::ui::AffineTransform::identity()};
    animation.keyTimes = {0, 0.5, 1};
    animation.duration = 0.3;
    // The last keyframe is held after the end; as it is the identity, the panel rests at its
    // normal scale.
    animation.fillMode = "forwards";
    animation.removedOnCompletion = false;
    alertView_->layer()->addAnimation(animation, "showAlert");
}

// The kind, not the button, chooses the handler; each handler passes the sender on to closeWith(),
// where confirming and cancelling part ways.
void QzAlertView::dismissFromButton(Sender sender) {
    switch (kind_) {
    case Kind::Message: dismiss(sender); break;
    case Kind::Gift: determineAndCancel(sender); break;
    case Kind::Ask: askFordetermineAndCancel(sender); break;
    case Kind::ConfirmAgain: determineAgain(sender); break;
    }
}

void QzAlertView::close() {
    // Set before the fade begins, so that a second tap during its 0.2 seconds is turned away in
    // closeWith().
    closing_ = true;
    // The queue holds the dialog until the fade ends; the fade itself holds it weakly.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    // The panel alone fades; the background disappears with the whole view when the fade has
    // ended.
    View* panel = alertView_.get();
    View::animate(0.2, [panel] { panel->setAlpha(0); },
                  [weak](bool) {
                      auto self = std::dynamic_pointer_cast<QzAlertView>(weak.lock());
                      if (!self) return;
                      // Leaving the queue may drop its reference to the dialog; the local self
                      // keeps it alive until the view has been taken off.
                      QzAlertViewQueue::sharedInstance().remove(self.get());
                      self->removeFromSuperview();
                  });
}

// The cancel button and a background tap both count as cancelled. On a confirmation the delegate
// is called first and the completion second; on a cancellation the delegate hears nothing and the
// completion gets true. Both run while the panel is still fading, not after it.
void QzAlertView::closeWith(Sender sender, const std::function<void(QzAlertViewDelegate&)>& confirmed) {
    if (closing_) return;
    const bool cancelled = sender != Sender::OtherButton;
    close();
    if (!cancelled && confirmed) {
        // A delegate that has gone is skipped, and the completion below still runs.
        if (auto d = delegate_.lock()) confirmed(*d);
    }
    if (completion_) completion_(cancelled);
}

// With no confirmation step, the outcome reaches the completion alone.
void QzAlertView::dismiss(Sender sender) { closeWith(sender, nullptr); }

void QzAlertView::determineAndCancel(Sender sender) {
    // Both values go out as the fields' text, so the receiver parses the count itself. The lambda
    // is used before closeWith() returns, which makes capturing this sufficient.
    closeWith(sender, [this](QzAlertViewDelegate& d) {
        d.donateTessaro(numberLabel_->text(), inputTextField_->text());
    });
}

void QzAlertView::askFordetermineAndCancel(Sender sender) {
    closeWith(sender, [this](QzAlertViewDelegate& d) {
        d.askForTessaro(numberLabel_->text(), inputTextField_->text());
    });
}

void QzAlertView::determineAgain(Sender sender) {
    // This kind has no count or words to hand over, so the call carries no values.
    closeWith(sender, [](QzAlertViewDelegate& d) { d.confirmDonateTessaro(); });
}

// The fruit count --------------------------------------------------------------------------------

int QzAlertView::intValue(const std::string& text) {
    // Reads a leading number and ignores what follows it: " 12ab" gives 12 and "-5" gives -5,
    // while an empty text or "abc" gives 0.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // A sign is consumed whether it is plus or minus; a minus alone sets the flag.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Tested after each digit, so value is at most INT_MAX before the next multiplication and
        // cannot overflow a long long. "99999999999" returns INT_MAX, and "-2147483648" returns
        // INT_MIN, its true value.
        if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

void QzAlertView::subFruitNumbers() {
    const int n = intValue(numberLabel_->text());
    platform::logLine("ui", "subFruitNumbers: " + std::to_string(n));
    // The count does not go below 1 by this button: 5 becomes 4, while 1, 0 or an empty field is
    // left alone and the delegate is not told.
    if (n <= 1) return;
    numberLabel_->setText(std::to_string(n - 1));
    if (auto d = delegate_.lock()) d->subFruitCount(1);
}

void QzAlertView::addFruitNumbers() {
    // An empty field reads as 0 and a negative count is raised to 0, so the first press gives 1.
    // The sum is made in long long because INT_MAX + 1 would overflow an int.
    const int n = intValue(numberLabel_->text());
    platform::logLine("ui", "addFruitNumbers: " + std::to_string(n));
    // Plus has no upper limit: only a typed count is held to 500.
    numberLabel_->setText(std::to_string(static_cast<long long>(std::max(n, 0)) + 1));
    // Told after the field has been updated, with the step of 1 and not the new total.
    if (auto d = delegate_.lock()) d->addFruitCount(1);
}

void QzAlertView::limitNumber() {
    // The phone's number pad types digits only; whatever else a desktop keyboard types is dropped.
    std::string digits = numberLabel_->text();
    // "1a2" becomes "12". Minus signs go too, so a typed count cannot be negative.
    std::erase_if(digits, [](char c) { return c < '0' || c > '9'; });
    if (digits != numberLabel_->text()) numberLabel_->setText(digits);
    // A count equal to the maximum is accepted, and an emptied field reads as 0 and stays empty,
    // so the user can clear it and type anew.
    if (intValue(digits) <= kMaximumCount) return;
    // The warning uses the platform's own alert and does not join this dialog's queue.
    platform::ui::AlertView::create("", "赠送/索要单笔个数不能超过500特萨罗！", nullptr, std::string("取消"), {"确定"})
        ->show();
    // A count that is too high falls back to 1, not to the maximum.
    numberLabel_->setText("1");
}
