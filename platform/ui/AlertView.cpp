/*
 * Shows alerts one at a time from a shared first-in, first-out queue and reports the chosen button
 * to a delegate or a callback. show() puts an alert in the queue, and presentNext() moves the
 * front one into the alert window when none is current. A button tap or a call from code leads to
 * dismiss(), which frees the current place and posts the did-dismiss call, after which the next
 * alert comes up. Changes to the text, buttons or fields go through rebuild(), which sizes the
 * alert with the sums that layoutSubviews() repeats when placing its parts.
 */
#include "platform/ui/AlertView.h"

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <deque>

namespace platform::ui {

namespace {

constexpr double kWidth = 270;
constexpr double kAlertButtonHeight = 44;
constexpr double kPadding = 16;

// The queue owns its alerts, both current and waiting, so callers need keep no pointer. `window`
// and `dim` are made for the first alert and reused. `generation` goes up at each reset, so that
// work posted earlier can tell it is out of date.
struct AlertQueue {
    std::shared_ptr<AlertView> current;
    std::deque<std::shared_ptr<AlertView>> waiting;
    std::shared_ptr<Window> window;
    std::shared_ptr<View> dim;
    std::vector<std::weak_ptr<Responder>> dimmedWindows;
    std::uint64_t generation = 0;
};

// Drops every alert and the alert window.
void clear(AlertQueue& q) {
    q.current.reset();
    q.waiting.clear();
    if (q.window) q.window->setHidden(true);
    q.window.reset();
    q.dim.reset();
    q.dimmedWindows.clear();
    ++q.generation;
}

// The static keeps one reference for good, which is why clear() empties the queue in place.
AlertQueue& queue() {
    static AlertQueue& kept = ProcessState::keep("ui.alerts", new AlertQueue, clear);
    return kept;
}

void setOtherWindowsDimmed(bool dimmed) {
    auto& q = queue();
    if (dimmed) {
        q.dimmedWindows.clear();
        for (Window* w : Application::shared().windows()) {
            // The alert's own window keeps its tint, and hidden windows are left alone. The dimmed
            // ones are remembered weakly, so an open alert does not keep a closed window alive.
            if (w == q.window.get() || w->isHidden()) continue;
            w->setTintAdjustmentMode(TintAdjustmentMode::Dimmed);
            q.dimmedWindows.push_back(w->weak_from_this());
        }
    } else {
        for (auto& weak : q.dimmedWindows)
            if (auto w = std::dynamic_pointer_cast<Window>(weak.lock())) w->setTintAdjustmentMode(TintAdjustmentMode::Automatic);
        q.dimmedWindows.clear();
    }
}

}  // namespace

// A cancel title with others "A" and "B" gives cancel 0, A 1 and B 2; without a cancel title A is
// 0 and the cancel index stays -1. The height of 100 only fills in until rebuild() measures the
// content.
AlertView::AlertView(std::string title, std::string message, WeakRef<AlertViewDelegate> delegate,
                     std::optional<std::string> cancel, std::vector<std::string> others)
    : View(Rect{0, 0, kWidth, 100}), title_(std::move(title)), message_(std::move(message)), delegate_(std::move(delegate)) {
    if (cancel) {
        buttons_.push_back(*cancel);
        cancelIndex_ = 0;
    }
    for (auto& o : others) buttons_.push_back(std::move(o));
    setBackgroundColor(Color::grey(0.97));
    layer()->setCornerRadius(7);
    setClipsToBounds(true);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::boldSystemFont(17));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setLineBreakMode(LineBreakMode::WordWrap);
    titleLabel_->setAccessibilityIdentifier("alertTitle");
    messageLabel_ = std::make_shared<Label>();
    messageLabel_->setFont(Font::systemFont(13));
    messageLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setLineBreakMode(LineBreakMode::WordWrap);
    messageLabel_->setAccessibilityIdentifier("alertMessage");
    addSubview(titleLabel_);
    addSubview(messageLabel_);
    rebuild();
}

std::shared_ptr<AlertView> AlertView::create(std::string title, std::string message, WeakRef<AlertViewDelegate> delegate,
                                             std::optional<std::string> cancel, std::vector<std::string> others) {
    return std::make_shared<AlertView>(std::move(title), std::move(message), std::move(delegate), std::move(cancel),
                                       std::move(others));
}

int AlertView::addButtonWithTitle(std::string title) {
    buttons_.push_back(std::move(title));
    rebuild();
    return static_cast<int>(buttons_.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int i) const {
    if (i < 0 || i >= numberOfButtons()) return {};
    return buttons_[static_cast<std::size_t>(i)];
}

// Gives -1 when there is no button besides cancel.
int AlertView::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_) return i;
    return -1;
}

// Drops the old fields with whatever was typed in them, even if the style is the same as before.
// For the login style the login field is index 0 and the password field index 1.
void AlertView::setAlertViewStyle(AlertViewStyle s) {
    style_ = s;
    for (auto& f : fields_) f->removeFromSuperview();
    fields_.clear();
    auto add = [&](bool secure, const char* id) {
        auto f = std::make_shared<TextField>(Rect{0, 0, kWidth - 2 * kPadding, 28});
        f->setBorderStyle(TextBorderStyle::RoundedRect);
        f->setFont(Font::systemFont(13));
        f->setSecureTextEntry(secure);
        f->setAccessibilityIdentifier(id);
        fields_.push_back(f);
        addSubview(f);
    };
    if (s == AlertViewStyle::PlainTextInput) add(false, "alertTextField");
    if (s == AlertViewStyle::SecureTextInput) add(true, "alertTextField");
    if (s == AlertViewStyle::LoginAndPasswordInput) {
        add(false, "alertLoginField");
        add(true, "alertPasswordField");
    }
    rebuild();
}

TextField* AlertView::textFieldAtIndex(int i) const {
    if (i < 0 || i >= static_cast<int>(fields_.size())) return nullptr;
    return fields_[static_cast<std::size_t>(i)].get();
}

Button* AlertView::buttonAt(int i) const {
    if (i < 0 || i >= static_cast<int>(buttonViews_.size())) return nullptr;
    return buttonViews_[static_cast<std::size_t>(i)].get();
}

// Makes all button views anew, because each one's font, identifier and action depend on its index.
// Pointers from buttonAt() do not outlast this call.
void AlertView::rebuild() {
    titleLabel_->setText(title_);
    messageLabel_->setText(message_);
    for (auto& b : buttonViews_) b->removeFromSuperview();
    buttonViews_.clear();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto b = std::make_shared<Button>(Rect{}, ButtonType::System);
        b->setTitle(buttons_[static_cast<std::size_t>(i)]);
        b->titleLabel()->setFont(i == cancelIndex_ ? Font::boldSystemFont(17) : Font::systemFont(17));
        b->setAccessibilityIdentifier("alertButton" + std::to_string(i));
        b->addAction([this, i](Control&) { buttonTapped(i); }, ControlEvent::TouchUpInside);
        buttonViews_.push_back(b);
        addSubview(b);
    }
    Size s = sizeThatFits({});
    Rect f = frame();
    setFrame({f.x(), f.y(), s.width, s.height});
    // The size may have changed while the alert is on screen, and setFrame() kept the old origin,
    // so it is centred again.
    if (superview()) setCenter(superview()->bounds().center());
    setNeedsLayout();
}

// Ignores the size passed in. With no title, message or fields, two buttons share one row: 16 + 4
// + 16 + 44 = 80. Three are stacked: 36 + 3 * 44 = 168. A title 20 high adds 24, its gap included.
Size AlertView::sizeThatFits(Size) const {
    double inner = kWidth - 2 * kPadding;
    double h = kPadding + 4;
    if (!title_.empty()) h += titleLabel_->sizeThatFits({inner, 0}).height + 4;
    if (!message_.empty()) h += messageLabel_->sizeThatFits({inner, 0}).height + 4;
    h += fields_.size() * 32.0;
    h += kPadding;
    int n = numberOfButtons();
    if (n == 2) h += kAlertButtonHeight;
    else h += n * kAlertButtonHeight;
    return {kWidth, h};
}

// Walks down with the same steps as sizeThatFits(); change both together, or the buttons will not
// end at the bottom edge.
void AlertView::layoutSubviews() {
    double inner = kWidth - 2 * kPadding;
    double y = kPadding + 4;
    if (!title_.empty()) {
        double h = titleLabel_->sizeThatFits({inner, 0}).height;
        titleLabel_->setFrame({kPadding, y, inner, h});
        y += h + 4;
    } else {
        titleLabel_->setFrame({kPadding, y, inner, 0});
    }
    if (!message_.empty()) {
        double h = messageLabel_->sizeThatFits({inner, 0}).height;
        messageLabel_->setFrame({kPadding, y, inner, h});
        y += h + 4;
    } else {
        messageLabel_->setFrame({kPadding, y, inner, 0});
    }
    for (auto& f : fields_) {
        f->setFrame({kPadding, y, inner, 28});
        // A field is 28 high with a gap of 4, which matches the 32 counted for each in
        // sizeThatFits().
        y += 32;
    }
    y += kPadding;
    int n = numberOfButtons();
    if (n == 2) {
        // Side by side, the cancel button on the left.
        int left = cancelIndex_ == 1 ? 1 : 0;
        buttonViews_[static_cast<std::size_t>(left)]->setFrame({0, y, kWidth / 2, kAlertButtonHeight});
        // 1 - left is the other of the two: with cancel at index 1, left is 1 and button 0 goes on
        // the right.
        buttonViews_[static_cast<std::size_t>(1 - left)]->setFrame({kWidth / 2, y, kWidth / 2, kAlertButtonHeight});
    } else {
        // Stacked, the cancel button last.
        for (int i = 0; i < n; ++i) {
            if (i == cancelIndex_) continue;
            buttonViews_[static_cast<std::size_t>(i)]->setFrame({0, y, kWidth, kAlertButtonHeight});
            y += kAlertButtonHeight;
        }
        if (cancelIndex_ >= 0 && cancelIndex_ < n)
            buttonViews_[static_cast<std::size_t>(cancelIndex_)]->setFrame({0, y, kWidth, kAlertButtonHeight});
    }
}

// Reads the frames that layoutSubviews() gave the buttons. Each gets a line along its top; only
// the right one of a pair has x above 0 and so gets the upright line too.
void AlertView::drawRect(GraphicsContext& ctx, const Rect&) {
    // Hairlines between the buttons.
    Color line = Color::grey(0, 0.2);
    for (auto& b : buttonViews_) {
        Rect f = b->frame();
        ctx.fillRect({f.x(), f.y(), f.width(), 0.5}, line);
        if (f.x() > 0) ctx.fillRect({f.x(), f.y(), 0.5, f.height()}, line);
    }
}

// Queue ----------------------------------------------------------------------------------------

bool AlertView::isVisible() const { return queue().current.get() == this && !dismissing_; }

AlertView* AlertView::visibleAlert() {
    auto& q = queue();
    return q.current && !q.current->dismissing_ ? q.current.get() : nullptr;
}

// Lists the alerts in the order they will show, without the one on screen. The plain pointers do
// not keep them alive.
std::vector<AlertView*> AlertView::queuedAlerts() {
    std::vector<AlertView*> out;
    for (auto& a : queue().waiting) out.push_back(a.get());
    return out;
}

// Showing an alert that is already up or waiting does nothing. If none is current, the front of
// the queue is presented, which may be an older alert that was still waiting for the posted end of
// the last dismissal.
void AlertView::show() {
    auto& q = queue();
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    if (q.current == self) return;
    if (std::find(q.waiting.begin(), q.waiting.end(), self) != q.waiting.end()) return;
    q.waiting.push_back(self);
    if (!q.current) presentNext();
}

void AlertView::presentNext() {
    auto& q = queue();
    if (q.current || q.waiting.empty()) return;
    auto a = q.waiting.front();
    q.waiting.pop_front();
    // Takes the place before the delegate is told, so an alert shown from will-present waits in
    // the queue instead of coming up in the middle of this one.
    q.current = a;
    a->dismissing_ = false;
    a->closing_ = false;
    if (!q.window) {
        q.window = std::make_shared<Window>(Screen::main().bounds());
        q.window->setWindowLevel(Window::kLevelAlert);
        q.window->setAccessibilityIdentifier("alertWindow");
        // The dim view goes in first, so that each alert added later lies above it.
        q.dim = std::make_shared<View>(q.window->bounds());
        q.dim->setBackgroundColor(Color::grey(0, 0.4));
        q.dim->setAutoresizingMask(Autoresizing::FlexibleSize);
        q.window->addSubview(q.dim);
    }
    // The window may be left from an earlier alert, and the screen's bounds may have changed
    // since.
    q.window->setFrame(Screen::main().bounds());
    if (auto d = a->delegate_.lock()) d->willPresentAlertView(*a);
    a->rebuild();
    q.window->addSubview(a);
    a->setCenter(q.window->bounds().center());
    a->layoutIfNeeded();
    setOtherWindowsDimmed(true);
    q.window->setHidden(false);
    // A weak pointer and the visibility check drop the did-present call if the alert is gone by
    // the next turn. Without a main loop the call is not made.
    std::weak_ptr<Responder> weak = a->weak_from_this();
    if (auto* loop = RunLoop::mainIfAny())
        loop->post([weak] {
            auto alert = std::dynamic_pointer_cast<AlertView>(weak.lock());
            if (!alert || !alert->isVisible()) return;
            if (auto d = alert->delegate_.lock()) d->didPresentAlertView(*alert);
        });
}

void AlertView::buttonTapped(int index) {
    if (!isVisible()) return;
    dismiss(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool) {
    auto& q = queue();
    // Holds the alert through the calls below, since erasing it from the queue may drop its last
    // other owner.
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    auto it = std::find(q.waiting.begin(), q.waiting.end(), self);
    if (it != q.waiting.end()) {
        // Not shown yet: it leaves the queue with its dismissal calls.
        q.waiting.erase(it);
        if (auto d = delegate_.lock()) {
            d->alertViewWillDismissWithButtonIndex(*this, index);
            d->alertViewDidDismissWithButtonIndex(*this, index);
        }
        return;
    }
    // An alert that neither waits nor shows is left as it is, with no calls.
    if (!isVisible()) return;
    dismiss(index, false);
}

// Runs in a fixed order: the click, will-dismiss, removal from the window, then did-dismiss and
// the next alert. The alert stays current through the first two, so one shown from those handlers
// waits its turn.
void AlertView::dismiss(int index, bool clicked) {
    auto& q = queue();
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    // Stops a second round when a clicked handler dismisses the same alert, which is still visible
    // at that point.
    if (closing_) return;
    closing_ = true;
    // Still visible while the delegate hears of the click.
    if (clicked) {
        if (auto d = delegate_.lock()) d->alertViewClickedButtonAtIndex(*this, index);
        if (onButton_) onButton_(*this, index);
    }
    dismissing_ = true;
    if (auto d = delegate_.lock()) d->alertViewWillDismissWithButtonIndex(*this, index);
    removeFromSuperview();
    // A handler may have led to a reset of the queue, so the window and the tints are touched only
    // if this alert still holds the place.
    if (q.current == self) {
        q.current.reset();
        if (q.window) q.window->setHidden(true);
        setOtherWindowsDimmed(false);
    }
    std::uint64_t generation = q.generation;
    auto finish = [self, index, generation] {
        // After a reset in between, neither the delegate call nor the next alert belongs to the
        // present queue.
        if (queue().generation != generation) return;
        if (auto d = self->delegate_.lock()) d->alertViewDidDismissWithButtonIndex(*self, index);
        // Does nothing if an alert shown since, for example from the did-dismiss handler, has
        // already taken the place.
        presentNext();
    };
    // With no main loop, did-dismiss and the next alert come before this method returns.
    if (auto* loop = RunLoop::mainIfAny()) loop->post(finish);
    else finish();
}

}  // namespace platform::ui
