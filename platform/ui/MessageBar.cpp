/*
 * Queues short notices and shows them one at a time in a window of their own, each a coloured bar
 * with a mark, a title and a description. A message enters the waiting queue, showNext() turns it
 * into a bar and schedules its end on the main loop, and hideCurrent() takes the bar away and
 * schedules the next. serial_ ties those delayed callbacks to the state they were scheduled in:
 * showing, hiding and resetting raise it, so a callback holding an older number does nothing.
 */
#include "platform/ui/MessageBar.h"

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform::ui {

namespace {
constexpr double kPadding = 10;
constexpr double kIcon = 36;
}  // namespace

MessageBar::MessageBar(std::string title, std::string description, MessageBarStyle style) : style_(style) {
    setAccessibilityIdentifier("messageBar");
    title_ = std::make_shared<Label>();
    title_->setFont(Font::boldSystemFont(16));
    title_->setTextColor(Color::white());
    title_->setText(std::move(title));
    description_ = std::make_shared<Label>();
    description_->setFont(Font::systemFont(14));
    description_->setTextColor(Color::white());
    description_->setNumberOfLines(0);
    description_->setLineBreakMode(LineBreakMode::WordWrap);
    description_->setText(std::move(description));
    addSubview(title_);
    addSubview(description_);
    setAlpha(0.96);
}

Size MessageBar::sizeThatFits(Size size) const {
    double width = size.width > 0 ? size.width : Screen::main().bounds().width();
    // The mark and three paddings come off first: at width 320 the text gets 320 - 30 - 36 = 254.
    // The height below never falls under 20 + 36 + 20 = 76, so a short text still leaves room for
    // the mark.
    double inner = width - 3 * kPadding - kIcon;
    double h = 20 + kPadding + title_->sizeThatFits({}).height + description_->sizeThatFits({inner, 0}).height + kPadding;
    return {width, std::max(h, 20 + kIcon + 2 * kPadding)};
}

void MessageBar::layoutSubviews() {
    Rect b = bounds();
    double x = 2 * kPadding + kIcon;
    // Has to equal the inner width in sizeThatFits() (320 - 56 - 10 = 254), or the description
    // wraps to another height than the bar was given.
    double inner = b.width() - x - kPadding;
    Size ts = title_->sizeThatFits({});
    title_->setFrame({x, 20 + kPadding, inner, ts.height});
    Size ds = description_->sizeThatFits({inner, 0});
    description_->setFrame({x, 20 + kPadding + ts.height, inner, ds.height});
}

void MessageBar::drawRect(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    Color fill = style_ == MessageBarStyle::Error ? Color::rgb(1, 0.4, 0.42)
                 : style_ == MessageBarStyle::Success ? Color::rgb(0.15, 0.68, 0.38)
                                                      : Color::rgb(0.2, 0.6, 0.86);
    ctx.fillRect(b, fill);
    // The style's mark: a cross, a tick or an "i" in a circle.
    Rect icon{kPadding, 20 + kPadding, kIcon, kIcon};
    ctx.stroke(Path::ellipse(icon.insetBy(2, 2)), Color::white(), 2);
    Path mark;
    // The marks are offsets from the circle's centre, (28, 48): the cross runs from (21, 41) to
    // (35, 55), inside the circle's radius of 16.
    Point c = icon.center();
    if (style_ == MessageBarStyle::Error) {
        mark.moveTo({c.x - 7, c.y - 7});
        mark.lineTo({c.x + 7, c.y + 7});
        mark.moveTo({c.x + 7, c.y - 7});
        mark.lineTo({c.x - 7, c.y + 7});
    } else if (style_ == MessageBarStyle::Success) {
        mark.moveTo({c.x - 8, c.y});
        mark.lineTo({c.x - 2, c.y + 6});
        mark.lineTo({c.x + 8, c.y - 6});
    } else {
        mark.moveTo({c.x, c.y - 2});
        mark.lineTo({c.x, c.y + 8});
        mark.moveTo({c.x, c.y - 8});
        mark.lineTo({c.x, c.y - 6});
    }
    ctx.stroke(mark, Color::white(), 2.5);
}

MessageBarManager& MessageBarManager::shared() {
    static MessageBarManager& kept =
        ProcessState::keep("ui.messageBars", new MessageBarManager, [](MessageBarManager& m) { m.reset(); });
    return kept;
}

void MessageBarManager::showMessage(std::string title, std::string description, MessageBarStyle style, double duration) {
    waiting_.push_back({{std::move(title), std::move(description), style}, duration});
    // In the pause after a hide current_ is empty too, so a message asked for then starts
    // showNext() at once; that takes the front of the queue, which keeps the order.
    if (!current_) showNext();
}

void MessageBarManager::showNext() {
    if (current_ || waiting_.empty()) return;
    Pending p = std::move(waiting_.front());
    waiting_.pop_front();
    // Recorded on showing, not on asking: a message withdrawn while it waits never gets here.
    shown_.push_back(p.message);
    Rect screen = Screen::main().bounds();
    if (!window_) {
        window_ = std::make_shared<Window>(Rect{0, 0, screen.width(), 100});
        window_->setWindowLevel(Window::kLevelStatusBar);
        window_->setBackgroundColor(Color::clear());
        window_->setAccessibilityIdentifier("messageBarWindow");
        // A notice, not a control: the finger reaches the navigation bar it lies over.
        window_->setUserInteractionEnabled(false);
    }
    auto bar = std::make_shared<MessageBar>(p.message.title, p.message.description, p.message.style);
    Size s = bar->sizeThatFits({screen.width(), 0});
    window_->setFrame({0, 0, screen.width(), s.height});
    bar->setFrame({0, 0, s.width, s.height});
    // The timeout remembers this bar's number. If the bar was hidden early and another shows when
    // the timeout fires, the numbers differ and the new bar keeps its full time.
    std::uint64_t serial = ++serial_;
    window_->addSubview(bar);
    window_->setHidden(false);
    current_ = bar;
    if (auto* loop = RunLoop::mainIfAny())
        loop->schedule(seconds(p.duration + kSlideDuration), [this, serial] {
            if (serial == serial_ && current_) hideCurrent();
        });
}

void MessageBarManager::hideCurrent() {
    if (!current_) return;
    // Makes the bar's own timeout stale. The follow-up below copies the number after this step, so
    // it still matches unless something else shows or resets first.
    ++serial_;
    current_->removeFromSuperview();
    current_.reset();
    if (window_) window_->setHidden(true);
    // The next message drops in once this one has gone up.
    std::uint64_t serial = serial_;
    if (auto* loop = RunLoop::mainIfAny())
        loop->schedule(seconds(kSlideDuration), [this, serial] {
            if (serial == serial_) showNext();
        });
}

void MessageBarManager::hideAll() {
    // Cleared first, so the follow-up that hideCurrent() schedules finds none of these messages.
    waiting_.clear();
    hideCurrent();
}

void MessageBarManager::withdraw(const std::string& description) {
    std::erase_if(waiting_, [&](const Pending& p) { return p.message.description == description; });
    if (current_ && current_->description() == description) hideCurrent();
}

void MessageBarManager::reset() {
    waiting_.clear();
    current_.reset();
    shown_.clear();
    if (window_) window_->setHidden(true);
    window_.reset();
    // Disarms the callbacks still on the loop, which would otherwise act on messages queued after
    // the reset.
    ++serial_;
}

}  // namespace platform::ui
