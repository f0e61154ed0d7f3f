/*
 * Presents one panel at a time and hands the person's choice to a callback. show answers a panel
 * still up with none, sizes the new one from its number of rows and puts it in a window that is
 * created once and then reused. Taps on targets, the cancel button and the backdrop all end in
 * answer, which takes the panel down and then runs the callback. The current panel and the window
 * are shared through panelState.
 */
#include "platform/ui/SharePanel.h"

#include "platform/foundation/ProcessState.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform::ui {

namespace {

// layoutSubviews places the items by these sizes and show computes the panel's height from them,
// so a change affects both.
constexpr int kColumns = 4;
constexpr double kTitleHeight = 40;
constexpr double kItemHeight = 95;
constexpr double kCancelHeight = 44;
constexpr double kPanelMargin = 10;

struct PanelState {
    // The owning reference that keeps a shown panel until it is answered; the window stays between
    // panels.
    std::shared_ptr<SharePanel> current;
    std::shared_ptr<Window> window;
};

PanelState& panelState() {
    // The cleanup drops the panel without running its callback, and hides the window before
    // letting go of it.
    static PanelState& kept = ProcessState::keep("ui.sharePanel", new PanelState, [](PanelState& s) {
        s.current.reset();
        if (s.window) s.window->setHidden(true);
        s.window.reset();
    });
    return kept;
}

// One target: its round icon with its mark, its caption below; a tap answers with it.
class ShareTargetControl final : public Control {
public:
    explicit ShareTargetControl(SharePanel::Target target) : target_(std::move(target)) {
        setBackgroundColor(Color::clear());
        setAccessibilityLabel(target_.title);
    }
    // The caption is painted in drawRect instead of being held by a label, so the control reports
    // it here itself.
    std::vector<std::string> visibleTexts() const override { return {target_.title}; }
    void drawRect(GraphicsContext& ctx, const Rect&) override {
        const Rect b = bounds();
        const double side = SharePanel::kIconSide;
        // Centred across the item, 6 below its top. With a side of 57 the icon ends at 63 and the
        // caption starts at 71.
        const Rect icon{b.midX() - side / 2, 6, side, side};
        ctx.fill(Path::roundedRect(icon, 13), isHighlighted() ? target_.color.withAlpha(0.7) : target_.color);
        const Font markFont = Font::boldSystemFont(26);
        ctx.drawText(target_.mark, {icon.minX(), icon.midY() - markFont.lineHeight() / 2, side, markFont.lineHeight()},
                     markFont, Color::white(), TextAlignment::Center, LineBreakMode::Clip);
        const Font caption = Font::systemFont(12);
        ctx.drawText(target_.title, {b.minX(), icon.maxY() + 8, b.width(), caption.lineHeight()}, caption,
                     Color::grey(0.2), TextAlignment::Center, LineBreakMode::TruncateTail);
    }

private:
    SharePanel::Target target_;
};

}  // namespace

SharePanel::SharePanel(std::vector<Target> targets, Answer answer)
    : targets_(std::move(targets)), answer_(std::move(answer)) {
    setBackgroundColor(Color::rgb255(239, 239, 244));
    setAccessibilityIdentifier("sharePanel");
    auto title = std::make_shared<Label>();
    title->setText("分享到");
    title->setFont(Font::systemFont(15));
    title->setTextColor(Color::grey(0.45));
    title->setTextAlignment(TextAlignment::Center);
    addSubview(title);
    title_ = title;
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        auto item = std::make_shared<ShareTargetControl>(targets_[i]);
        // The index is captured by value and becomes the answer. this-> is needed because the
        // constructor's parameter of the same name hides the method.
        item->addAction([this, i](Control&) { this->answer(i); }, ControlEvent::TouchUpInside);
        addSubview(item);
        items_.push_back(item);
    }
    cancel_ = Button::withType(ButtonType::Custom);
    cancel_->setTitle("取消");
    cancel_->setTitleColor(Color::black());
    cancel_->titleLabel()->setFont(Font::systemFont(17));
    cancel_->setBackgroundColor(Color::white());
    cancel_->setAccessibilityIdentifier("sharePanelCancel");
    cancel_->addAction([this](Control&) { this->answer(std::nullopt); }, ControlEvent::TouchUpInside);
    addSubview(cancel_);
}

void SharePanel::layoutSubviews() {
    const Rect b = bounds();
    title_->setFrame({0, 0, b.width(), kTitleHeight});
    // At a width of 320 a column is (320 - 20) / 4 = 75. Item 5 falls in row 1, column 1, at x 85
    // and y 135.
    const double column = (b.width() - 2 * kPanelMargin) / kColumns;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const double row = static_cast<double>(i / kColumns), col = static_cast<double>(i % kColumns);
        items_[i]->setFrame({kPanelMargin + col * column, kTitleHeight + row * kItemHeight, column, kItemHeight});
    }
    cancel_->setFrame({0, b.height() - kCancelHeight, b.width(), kCancelHeight});
}

void SharePanel::show(std::vector<Target> targets, Answer answer) {
    auto& s = panelState();
    // The local copy keeps the old panel alive while answer clears s.current. Its callback runs
    // before the new panel is built.
    if (auto shown = s.current) shown->answer(std::nullopt);
    auto panel = std::make_shared<SharePanel>(std::move(targets), std::move(answer));
    const Rect screen = Screen::main().bounds();
    if (!s.window) {
        s.window = std::make_shared<Window>(screen);
        s.window->setWindowLevel(Window::kLevelAlert);
        s.window->setAccessibilityIdentifier("sharePanelWindow");
        s.window->setBackgroundColor(Color::grey(0, 0.4));
        // A tap on the backdrop cancels, as the cancel button does.
        auto backdrop = std::make_shared<TapGestureRecognizer>();
        // The window and this recognizer outlast a single panel, so the handler looks up the
        // current one at the time of the tap instead of capturing it.
        backdrop->addAction([](GestureRecognizer& g) {
            auto& state = panelState();
            if (!state.current || !state.window) return;
            // The panel is a direct subview of the window, so its frame and this point share the
            // same coordinates.
            const Point p = g.locationInView(state.window.get());
            if (!state.current->frame().contains(p)) state.current->answer(std::nullopt);
        });
        s.window->addGestureRecognizer(backdrop);
    }
    s.window->setFrame(screen);
    // Rounds up to whole rows, with at least one: 5 targets give (5 + 3) / 4 = 2, for a height of
    // 40 + 190 + 10 + 44 = 284.
    const std::size_t rows = std::max<std::size_t>(1, (panel->targets_.size() + kColumns - 1) / kColumns);
    const double height = kTitleHeight + static_cast<double>(rows) * kItemHeight + 10 + kCancelHeight;
    panel->setFrame({0, screen.height() - height, screen.width(), height});
    s.window->addSubview(panel);
    s.current = panel;
    // Items are placed before the window appears, so the first display already has them in
    // position.
    panel->layoutIfNeeded();
    s.window->setHidden(false);
}

SharePanel* SharePanel::visiblePanel() { return panelState().current.get(); }

void SharePanel::answer(std::optional<std::size_t> chosen) {
    // The first answer wins; a later tap, or a call made from within the callback, does nothing.
    if (answered_) return;
    answered_ = true;
    auto& s = panelState();
    // Clearing s.current and leaving the superview can release the other owners, so this reference
    // keeps the panel alive to the end of the method.
    auto self = std::static_pointer_cast<SharePanel>(sharedView());
    // A panel that is not the current one must not hide the window another may be using.
    if (s.current == self) {
        s.current.reset();
        if (s.window) s.window->setHidden(true);
    }
    removeFromSuperview();
    // Runs last, with the shared state already cleared, so the callback may itself show another
    // panel.
    if (auto answer = std::move(answer_)) answer(chosen);
}

}  // namespace platform::ui
