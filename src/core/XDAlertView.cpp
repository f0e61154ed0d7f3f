/*
 * Builds a modal card in one of three layouts (a confirmation, a message with an icon, a purchase
 * with a quantity field) and runs its way on and off the screen. A factory creates the card and
 * lays it out; show() then parks it beyond the top edge of the topmost screen, and
 * willMoveToSuperview adds the backdrop and swings the card to the centre. The buttons leave
 * through dismissAlert, which starts the slide out and then runs the dismiss block; a left or
 * right button runs its own block after that. In the purchase layout, edits of the quantity feed
 * buyAction, which rewrites the amount.
 */
#include "core/XDAlertView.h"

#include "core/TSRTimeTools.h"

#include "platform/foundation/Text.h"
#include "platform/services/RemoteImageLoader.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NotificationNames.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <cstdio>
#include <numbers>

using platform::ui::AffineTransform;
using platform::ui::Button;
using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;

namespace {

const Color kAccentOrange = Color::rgb(1.0, 102.9 / 255, 0.0);
const Color kIconTextOrange = Color::rgb(1.0, 0.4, 0.0);
const Color kRuleGrey = Color::rgb(232 / 255.0, 232.9 / 255, 232 / 255.0);
const Color kContentGrey = Color::rgb(127 / 255.0, 127 / 255.0, 127 / 255.0);
const Color kHintGrey = Color::rgb(169 / 255.0, 171.9 / 255, 171 / 255.0);

// The layouts use fixed offsets within this height: a row of two buttons starts at 160 and is 40
// high, so it ends exactly at 200.
constexpr double kHeight = 200;
constexpr double kDuration = 0.35;
// Counted in characters. Six digits reach at most 999999, well inside the int that buyAction casts
// the number to.
constexpr int kQuantityLimit = 6;

// Ten pieces cost 1元, the rate the purchase hint states, so 25 gives "2.5" and 10 gives "1.0".
// Even the largest int comes to 214748364.7, which fits the buffer.
std::string formatAmount(int quantity) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1lf", quantity * 0.1);
    return buf;
}

std::shared_ptr<Label> label(const Rect& frame, const std::string& text) {
    auto l = std::make_shared<Label>(frame);
    l->setText(text);
    return l;
}

}  // namespace

XDAlertView::XDAlertView(const Rect& frame) : View(frame) {}

XDAlertView::~XDAlertView() = default;

// Worked out from the screen at each call: a screen 360 wide gives a card of 300. Layout and
// animation both ask here, so they agree as long as the screen's width stays the same.
double XDAlertView::alertWidth() { return platform::ui::Screen::main().bounds().width() / 1.2; }

void XDAlertView::setUpCard() {
    setFrame(Rect(0, 0, alertWidth(), kHeight));
    layer()->setCornerRadius(5);
    setBackgroundColor(Color::white());
    setAutoresizingMask(platform::ui::Autoresizing::FlexibleMargins);
}

void XDAlertView::addRule(const Rect& frame) {
    auto rule = std::make_shared<View>(frame);
    rule->setBackgroundColor(kRuleGrey);
    addSubview(rule);
}

// With a left title the two buttons split the bottom row in halves. Without one, leftBtn_ is not
// set here and the right button stands alone in the middle.
void XDAlertView::addButtons(const std::optional<std::string>& leftTitle, const std::string& rightTitle, bool boldTitles) {
    const double w = alertWidth();
    auto make = [&](const Rect& frame, const std::string& title, const Color& colour) {
        auto b = std::make_shared<Button>(frame);
        b->setTitle(title);
        b->setTitleColor(colour);
        b->setClipsToBounds(true);
        if (boldTitles) b->titleLabel()->setFont(Font::boldSystemFont(16));
        return b;
    };
    if (leftTitle) {
        leftBtn_ = make(Rect(0, 160, w / 2, 40), *leftTitle, Color::black());
        leftBtn_->addTarget(this, &XDAlertView::leftBtnAction, ControlEvent::TouchUpInside);
        addSubview(leftBtn_);
        rightBtn_ = make(Rect(w / 2, 160, w / 2, 40), rightTitle, kAccentOrange);
    } else {
        // On a card 300 wide this button starts at x = 70, and it sits 10 higher than the row of
        // two, ending at 190.
        rightBtn_ = make(Rect((w - 160) / 2, 150, 160, 40), rightTitle, kAccentOrange);
    }
    rightBtn_->addTarget(this, &XDAlertView::rightBtnAction, ControlEvent::TouchUpInside);
    addSubview(rightBtn_);
}

void XDAlertView::addCloseButton() {
    auto close = std::make_shared<Button>(Rect(alertWidth() - 32, 0, 32, 32));
    close->setImage(platform::ui::Image::named("btn_close_normal.png"));
    close->setImage(platform::ui::Image::named("btn_close_selected.png"), platform::ui::ControlState::Highlighted);
    close->addTarget(this, &XDAlertView::closeAction, ControlEvent::TouchUpInside);
    close->setAccessibilityIdentifier("closeBtn");
    addSubview(close);
}

std::shared_ptr<XDAlertView> XDAlertView::initWithTitle(const std::string& title, const std::string& contentText,
                                                        const std::optional<std::string>& leftButtonTitle,
                                                        const std::string& rightButtonTitle) {
    auto a = std::make_shared<XDAlertView>();
    a->layoutConfirmation(title, contentText, leftButtonTitle, rightButtonTitle);
    return a;
}

// The first argument is ignored; the heading comes from `topTitle`.
std::shared_ptr<XDAlertView> XDAlertView::initWithTitle(const std::string&, const std::string& contentText,
                                                        const std::optional<std::string>& leftButtonTitle,
                                                        const std::string& rightButtonTitle, const std::string& topTitle,
                                                        const std::optional<std::string>& iconImg) {
    auto a = std::make_shared<XDAlertView>();
    a->layoutIcon(contentText, leftButtonTitle, rightButtonTitle, topTitle, iconImg);
    return a;
}

// `QualityTF` and `moneyLabel` are the starting texts of the quantity field and the amount label.
std::shared_ptr<XDAlertView> XDAlertView::initWithTitle(const std::string& title, const std::string& QualityTF,
                                                        const std::string& moneyLabel, const std::string& letfButton,
                                                        const std::string& rightButtonTitle) {
    auto a = std::make_shared<XDAlertView>();
    a->layoutPurchase(title, QualityTF, moneyLabel, letfButton, rightButtonTitle);
    return a;
}

void XDAlertView::layoutConfirmation(const std::string& title, const std::string& content,
                                     const std::optional<std::string>& leftTitle, const std::string& rightTitle) {
    setUpCard();
    const double w = alertWidth();
    alertTitleLabel_ = label(Rect(0, 15, w, 25), title);
    alertTitleLabel_->setFont(Font::systemFont(19));
    alertTitleLabel_->setTextColor(kAccentOrange);
    alertTitleLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    addSubview(alertTitleLabel_);
    addRule(Rect(0, 50, w, 1));
    alertContentTV_ = std::make_shared<platform::ui::TextView>(Rect(8, 40, w - 16, 110));
    alertContentTV_->setText(content);
    alertContentTV_->setFont(Font::systemFont(15));
    alertContentTV_->setTextColor(kContentGrey);
    alertContentTV_->setTextAlignment(platform::ui::TextAlignment::Left);
    alertContentTV_->setEditable(false);
    addSubview(alertContentTV_);
    addRule(Rect(0, 160, w, 1));
    addRule(Rect(w / 2, 160, 1, 40));
    addButtons(leftTitle, rightTitle, false);
    addCloseButton();
}

void XDAlertView::layoutIcon(const std::string& content, const std::optional<std::string>& leftTitle,
                             const std::string& rightTitle, const std::string& topTitle,
                             const std::optional<std::string>& icon) {
    setUpCard();
    const double w = alertWidth();
    topTItleLabel_ = label(Rect(15, 15, 200, 18), topTitle);
    topTItleLabel_->setFont(Font::boldSystemFont(18));
    topTItleLabel_->setTextColor(Color::black());
    addSubview(topTItleLabel_);
    iconView_ = std::make_shared<platform::ui::ImageView>(Rect(15, 58, 80, 80));
    iconView_->setAccessibilityIdentifier("iconView");
    addSubview(iconView_);
    // Without an address the icon's place stays empty.
    if (icon && !icon->empty()) {
        // The picture may arrive after the dialog has gone. A weak pointer lets the callback
        // notice that without keeping the view alive.
        std::weak_ptr<platform::ui::ImageView> weakIcon = iconView_;
        platform::services::RemoteImageLoader::shared().load(
            *icon, [weakIcon](platform::Result<platform::services::RemoteImageLoader::Image> image,
                              platform::services::ImageCacheType) {
                auto view = weakIcon.lock();
                // A failed load or an empty result leaves the icon's place blank; the rest of the
                // card does not wait for it.
                if (!view || !image || !*image) return;
                view->setImage(platform::ui::Image::fromBitmap(**image));
            });
    }
    alertContentLabel_ = label(Rect(105, 63, w - 125, 60), content);
    alertContentLabel_->setAccessibilityIdentifier("alertContentLabel");
    alertContentLabel_->setNumberOfLines(0);
    alertContentLabel_->setTextAlignment(platform::ui::TextAlignment::Left);
    alertContentLabel_->setFont(Font::boldSystemFont(16));
    alertContentLabel_->setTextColor(kIconTextOrange);
    addSubview(alertContentLabel_);
    addRule(Rect(0, 43, w, 1.5));
    addRule(Rect(0, 160, w, 1));
    addRule(Rect(w / 2, 160, 1, 40));
    addButtons(leftTitle, rightTitle, leftTitle.has_value());
}

void XDAlertView::layoutPurchase(const std::string& title, const std::string& quantity, const std::string& amount,
                                 const std::string& leftTitle, const std::string& rightTitle) {
    setUpCard();
    const double w = alertWidth();
    alertTitleLabel_ = label(Rect(10, 5, w, 25), title);
    alertTitleLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    addSubview(alertTitleLabel_);
    alertContentLabel_ = label(Rect(10, 35, w - 20, 40), "温馨提示: 1元可购10个特萨罗,金额保持1位小数");
    alertContentLabel_->setNumberOfLines(2);
    alertContentLabel_->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    alertContentLabel_->setFont(Font::systemFont(13));
    alertContentLabel_->setTextColor(kHintGrey);
    addSubview(alertContentLabel_);
    qualityTF_ = std::make_shared<platform::ui::TextField>(Rect(10, 80, 80, 30));
    qualityTF_->layer()->setBorderColor(kAccentOrange);
    qualityTF_->layer()->setBorderWidth(1);
    qualityTF_->layer()->setCornerRadius(5);
    qualityTF_->setTextAlignment(platform::ui::TextAlignment::Center);
    qualityTF_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
    qualityTF_->setText("0");
    // The starting quantity goes in before the delegate and the observer are attached, and
    // `amount` is shown below as given. The caller therefore has to pass a matching pair, such as
    // "10" with "1.0".
    qualityTF_->setText(quantity);
    qualityTF_->setAccessibilityIdentifier("qualityTF");
    qualityTF_->setDelegate(this);
    addSubview(qualityTF_);
    // Only this field's edits recompute the amount.
    quantityObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        platform::ui::kTextFieldTextDidChangeNotification, [this](const platform::Notification&) { buyAction(); },
        static_cast<const void*>(static_cast<const View*>(qualityTF_.get())));
    addSubview(label(Rect(95, 80, 70, 30), "个特萨罗"));
    stepper_ = TSRStepper::initWithFrame(Rect(w - 90, 85, 80, 20));
    addSubview(stepper_);
    addRule(Rect(0, 35, w, 1));
    addRule(Rect(0, 120, w, 1));
    addSubview(label(Rect(10, 125, 80, 30), "应付金额"));
    moneyLabel_ = label(Rect(90, 125, 100, 30), amount);
    addSubview(moneyLabel_);
    addRule(Rect(0, 160, w, 1));
    addRule(Rect(w / 2, 160, 1, 40));
    addButtons(leftTitle, rightTitle, false);
    addCloseButton();
    // A tap on the card ends editing, which puts the number pad away.
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addTarget(this, &XDAlertView::tapClick);
    addGestureRecognizer(tap);
}

void XDAlertView::show() {
    auto* host = appRootViewController();
    if (!host) return;
    auto& hostView = host->view();
    // The backdrop takes the screen beneath out of reach: a field there keeps no keyboard over
    // the dialog's buttons.
    hostView->endEditing(true);
    const double w = alertWidth();
    // Starts the card out of sight: at y = -230 and 200 high, its lower edge is 30 above the top
    // of the host. The frame has to be set before addSubview, because the entry animation starts
    // from it.
    setFrame(Rect((hostView->bounds().width() - w) / 2, -230, w, kHeight));
    hostView->addSubview(sharedView());
}

// Runs the entry when the card is given a host. A null host means the card is being taken out, and
// there is nothing to animate then.
void XDAlertView::willMoveToSuperview(View* newSuperview) {
    if (!newSuperview) return;
    if (!backImageView_) {
        backImageView_ = std::make_shared<View>(newSuperview->bounds());
        backImageView_->setBackgroundColor(Color::black());
        backImageView_->setAlpha(0.6);
        backImageView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleSize);
    }
    // The backdrop joins the host ahead of the card, so it lies beneath the card and above what
    // the host already shows.
    newSuperview->addSubview(backImageView_);
    const auto hostBounds = newSuperview->bounds();
    const double w = alertWidth();
    // The card starts tilted by about -0.159 radians (some 9 degrees) and straightens as it drops
    // in.
    setTransform(AffineTransform::rotation(-1.0 / (2 * std::numbers::pi)));
    View::animate(kDuration, 0, platform::ui::AnimationOptions::CurveEaseIn, [&] {
        setTransform(AffineTransform::identity());
        // The resting place is the host's centre: a card of 300 by 200 in a host of 360 by 640
        // lands at (30, 220). The block takes the locals by reference, so it must run before this
        // method returns.
        setFrame(Rect((hostBounds.width() - w) / 2, (hostBounds.height() - kHeight) / 2, w, kHeight));
    });
}

// Replaces the plain removal with an animated one, so the card stays in its host until the
// animation completes. Code that needs it gone must not rely on this call's return.
void XDAlertView::removeFromSuperview() {
    View* host = superview();
    // During the slide out the card still has a superview, so `removing_` is what keeps a second
    // call from starting another animation.
    if (!host || removing_) return;
    // The number pad goes down as the dialog leaves, not after it has gone.
    endEditing(true);
    removing_ = true;
    if (backImageView_) {
        // The backdrop goes at once, without waiting for the card. Dropping it also makes the next
        // show() build a new one to the size of its host then.
        backImageView_->View::removeFromSuperview();
        backImageView_.reset();
    }
    const auto hostBounds = host->bounds();
    const double w = alertWidth();
    // About 0.212 radians (some 12 degrees), negative after the left button and positive after the
    // right.
    const double angle = (leftLeave_ ? -2.0 : 2.0) / (3 * std::numbers::pi);
    // The completion runs after this method has returned; holding a shared pointer keeps the card
    // alive until then, even if its owner lets go of it.
    auto self = std::static_pointer_cast<XDAlertView>(sharedView());
    View::animate(
        kDuration, 0, platform::ui::AnimationOptions::CurveEaseOut,
        [&] {
            // The frame is set while the transform is identity, so that its width and height are
            // those of the upright card. The tilt is put on afterwards. The target y is the host's
            // height, just past its lower edge.
            setTransform(AffineTransform::identity());
            setFrame(Rect((hostBounds.width() - w) / 2, hostBounds.height(), w, kHeight));
            setTransform(AffineTransform::rotation(angle));
        },
        [self](bool) {
            // Cleared so that the same card can be shown and dismissed again.
            self->removing_ = false;
            // The qualified call does the real removal. An unqualified one would come back to the
            // override above and animate once more.
            self->View::removeFromSuperview();
        });
}

// The dismiss block runs as soon as the slide out has been started, not when it ends, so the card
// may still be visible to it.
void XDAlertView::dismissAlert() {
    removeFromSuperview();
    if (dismissBlock_) dismissBlock_();
}

void XDAlertView::leftBtnAction(platform::ui::Control&) { leaveThroughButton(true, leftBlock_); }

void XDAlertView::rightBtnAction(platform::ui::Control&) { leaveThroughButton(false, rightBlock_); }

// `leftLeave_` has to be set before dismissAlert, since removeFromSuperview picks the tilt from
// it. The dismiss block runs first and the button's own block second, and either may be empty.
void XDAlertView::leaveThroughButton(bool left, const Block& block) {
    leftLeave_ = left;
    dismissAlert();
    if (block) block();
}

// Runs the dismiss block but neither button's block. The tilt follows whatever `leftLeave_`
// already holds.
void XDAlertView::closeAction(platform::ui::Control&) { dismissAlert(); }

void XDAlertView::tapClick() { endEditing(true); }

// Recomputes the amount from the quantity field, after an edit or after the length limit has cut
// the text. The check for null covers the layouts that have neither view.
void XDAlertView::buyAction() {
    if (!qualityTF_ || !moneyLabel_) return;
    const std::string text = qualityTF_->text();
    const int n = static_cast<int>(TSRTimeTools::longLongValue(text));
    if (n % 2 != 0) {
        moneyLabel_->setText(formatAmount(n));
        // Writing the number back also drops its leading zeros: a text read as 7 becomes "7", with
        // "0.7" as its amount.
        qualityTF_->setText(std::to_string(n));
    } else if (n == 0 || text.empty()) {
        // Zero and an empty field show a bare "0" instead of the "0.0" that formatAmount would
        // give.
        moneyLabel_->setText("0");
    } else {
        moneyLabel_->setText(formatAmount(n));
    }
    // Read again because the odd branch may have rewritten the field. One leading zero is taken
    // off per pass, so "08" becomes "8", while a lone "0" stays.
    const std::string now = qualityTF_->text();
    if (platform::text::length(now) > 1 && now[0] == '0') qualityTF_->setText(platform::text::substringFrom(now, 1));
}

// Returning true lets the field make the edit itself. An edit that would exceed the limit is made
// here in shortened form and then refused, so that the field does not apply it as well.
bool XDAlertView::textFieldShouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::Range range,
                                                         const std::string& replacement) {
    const std::string proposed = platform::text::replace(field.text(), range, replacement);
    if (platform::text::length(proposed) <= kQuantityLimit) return true;
    // Keeps the first six characters of the combined text: a 9 typed in front of "123456" gives
    // "912345", and the last digit falls off. buyAction is called directly so that the amount
    // matches the shortened text.
    field.setText(platform::text::substringTo(proposed, kQuantityLimit));
    buyAction();
    return false;
}

// Finds the screen that lies on top by following the chain of presented controllers from the key
// window's root; a card hosted by the root could end up beneath a presented screen. Null when
// there is no application, key window or root, and show() then does nothing. The pointer is not an
// owning one.
platform::ui::ViewController* XDAlertView::appRootViewController() {
    auto* app = platform::ui::Application::sharedIfAny();
    if (!app || !app->keyWindow()) return nullptr;
    platform::ui::ViewController* top = app->keyWindow()->rootViewController().get();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}
