/*
 * Puts a column of buttons at the bottom of the screen and reports the chosen one to a delegate. A
 * change of title or buttons goes through rebuild(), which makes fresh button views and fits the
 * frame; layoutSubviews() then places them by the same sums as sizeThatFits(). The sheet on screen
 * and its window live in one shared state, and the window is hidden and reused between sheets.
 * Taps, calls from code and replacement by another sheet all end in dismiss(), which tells the
 * delegate, clears the current sheet and leaves the did-dismiss call to the main loop.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

constexpr double kSheetButtonHeight = 44;
constexpr double kMargin = 8;

// `current` owns the sheet on screen, so the caller may drop its own pointer. `generation` counts
// resets, which lets a did-dismiss call posted before a reset see that it is stale.
struct SheetState {
    std::shared_ptr<ActionSheet> current;
    std::shared_ptr<Window> window;
    std::uint64_t generation = 0;
};

// The reference is cached in a static, so the reset empties the struct in place instead of
// replacing it.
SheetState& state() {
    static SheetState& kept = ProcessState::keep("ui.actionSheets", new SheetState, [](SheetState& s) {
        s.current.reset();
        if (s.window) s.window->setHidden(true);
        s.window.reset();
        ++s.generation;
    });
    return kept;
}

}  // namespace

// With destructive "Delete", others "A" and "B" and a cancel title, the indexes are Delete 0, A 1,
// B 2 and cancel 3. An index stays -1 when its title is not given. The panel and the label must
// exist before rebuild(), which uses both.
ActionSheet::ActionSheet(std::string title, WeakRef<ActionSheetDelegate> delegate, std::optional<std::string> cancel,
                         std::optional<std::string> destructive, std::vector<std::string> others)
    : title_(std::move(title)), delegate_(std::move(delegate)) {
    if (destructive) {
        destructiveIndex_ = 0;
        buttons_.push_back(*destructive);
    }
    for (auto& o : others) buttons_.push_back(std::move(o));
    if (cancel) {
        cancelIndex_ = static_cast<int>(buttons_.size());
        buttons_.push_back(*cancel);
    }
    titlePanel_ = std::make_shared<View>();
    titlePanel_->setBackgroundColor(Color::grey(0.97));
    addSubview(titlePanel_);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFont(13));
    titleLabel_->setTextColor(Color::grey(0.56));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setLineBreakMode(LineBreakMode::WordWrap);
    titleLabel_->setAccessibilityIdentifier("actionSheetTitle");
    addSubview(titleLabel_);
    rebuild();
}

std::shared_ptr<ActionSheet> ActionSheet::create(std::string title, WeakRef<ActionSheetDelegate> delegate,
                                                 std::optional<std::string> cancel, std::optional<std::string> destructive,
                                                 std::vector<std::string> others) {
    return std::make_shared<ActionSheet>(std::move(title), std::move(delegate), std::move(cancel),
                                         std::move(destructive), std::move(others));
}

// The new button goes to the end even when there is a cancel button: with cancel at 2 the new one
// gets 3 and cancel stays 2. Layout still puts cancel at the bottom.
int ActionSheet::addButtonWithTitle(std::string title) {
    buttons_.push_back(std::move(title));
    rebuild();
    return static_cast<int>(buttons_.size()) - 1;
}

std::string ActionSheet::buttonTitleAtIndex(int i) const {
    if (i < 0 || i >= numberOfButtons()) return {};
    return buttons_[static_cast<std::size_t>(i)];
}

int ActionSheet::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_ && i != destructiveIndex_) return i;
    return -1;
}

// The pointer is good only until the next rebuild(), which drops the button views and makes new
// ones.
Button* ActionSheet::buttonAt(int i) const {
    if (i < 0 || i >= static_cast<int>(buttonViews_.size())) return nullptr;
    return buttonViews_[static_cast<std::size_t>(i)].get();
}

void ActionSheet::rebuild() {
    titleLabel_->setText(title_);
    titlePanel_->setHidden(title_.empty());
    for (auto& b : buttonViews_) b->removeFromSuperview();
    buttonViews_.clear();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto b = std::make_shared<Button>(Rect{}, ButtonType::System);
        b->setTitle(buttons_[static_cast<std::size_t>(i)]);
        b->setBackgroundColor(Color::grey(0.97));
        b->titleLabel()->setFont(i == cancelIndex_ ? Font::boldSystemFont(20) : Font::systemFont(20));
        if (i == destructiveIndex_) b->setTitleColor(Color::rgb(1, 0.23, 0.19));
        b->setAccessibilityIdentifier("actionSheetButton" + std::to_string(i));
        // The action holds a plain `this`, since the sheet owns the button and a shared pointer
        // here would keep both alive for ever. Taps that come once the sheet is going away are
        // ignored.
        b->addAction([this, i](Control&) {
            if (isVisible()) dismiss(i, true);
        }, ControlEvent::TouchUpInside);
        buttonViews_.push_back(b);
        addSubview(b);
    }
    Size s = sizeThatFits({});
    setFrame({frame().x(), frame().y(), s.width, s.height});
    setNeedsLayout();
}

// The size passed in is ignored; the width is the screen's. Without a title, three buttons of
// which one is cancel give 8 + 3 * 44 + 8 + 8 = 156. Keep these sums in step with
// layoutSubviews().
Size ActionSheet::sizeThatFits(Size) const {
    double w = Screen::main().bounds().width();
    double h = kMargin;
    if (!title_.empty()) h += titleLabel_->sizeThatFits({w - 4 * kMargin, 0}).height + 2 * kMargin;
    h += numberOfButtons() * kSheetButtonHeight + (cancelIndex_ >= 0 ? kMargin : 0) + kMargin;
    return {w, h};
}

void ActionSheet::layoutSubviews() {
    double w = bounds().width();
    double inner = w - 2 * kMargin;
    double y = kMargin;
    if (!title_.empty()) {
        double h = titleLabel_->sizeThatFits({inner - 2 * kMargin, 0}).height;
        titleLabel_->setFrame({2 * kMargin, y + kMargin, inner - 2 * kMargin, h});
        titlePanel_->setFrame({kMargin, y, inner, h + 2 * kMargin - 0.5});
        y += h + 2 * kMargin;
    }
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i == cancelIndex_) continue;
        // Half a point less than the row height leaves a thin gap between neighbouring buttons,
        // where the backdrop shows as a dividing line.
        buttonViews_[static_cast<std::size_t>(i)]->setFrame({kMargin, y, inner, kSheetButtonHeight - 0.5});
        y += kSheetButtonHeight;
    }
    if (cancelIndex_ >= 0 && cancelIndex_ < numberOfButtons()) {
        y += kMargin;
        buttonViews_[static_cast<std::size_t>(cancelIndex_)]->setFrame({kMargin, y, inner, kSheetButtonHeight});
    }
}

bool ActionSheet::isVisible() const { return state().current.get() == this && !dismissing_; }

ActionSheet* ActionSheet::visibleSheet() {
    auto& s = state();
    return s.current && !s.current->dismissing_ ? s.current.get() : nullptr;
}

void ActionSheet::showInView(View*) {
    auto& s = state();
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    if (s.current == self) return;
    // The replaced sheet gets its cancel index (-1 if it has none) and no clicked call. This also
    // empties `current` before the new sheet takes it.
    if (s.current) s.current->dismiss(s.current->cancelIndex_, false);
    // Both flags are still set from an earlier dismissal; without this a sheet shown again would
    // never count as visible or close.
    dismissing_ = false;
    closing_ = false;
    if (!s.window) {
        s.window = std::make_shared<Window>(Screen::main().bounds());
        s.window->setWindowLevel(Window::kLevelAlert);
        s.window->setAccessibilityIdentifier("actionSheetWindow");
        s.window->setBackgroundColor(Color::grey(0, 0.4));
    }
    if (auto d = delegate_.lock()) d->willPresentActionSheet(*this);
    s.current = self;
    rebuild();
    Rect screen = Screen::main().bounds();
    s.window->setFrame(screen);
    // Uses the height rebuild() has just set: a sheet 156 high on a 568 screen starts at y = 412.
    setFrame({0, screen.height() - frame().height(), screen.width(), frame().height()});
    s.window->addSubview(self);
    layoutIfNeeded();
    s.window->setHidden(false);
    // The posted call holds the sheet weakly and checks that it is still up, so a sheet dismissed
    // before the next turn gets no did-present call.
    std::weak_ptr<Responder> weak = weak_from_this();
    if (auto* loop = RunLoop::mainIfAny())
        loop->post([weak] {
            auto sheet = std::dynamic_pointer_cast<ActionSheet>(weak.lock());
            if (!sheet || !sheet->isVisible()) return;
            if (auto d = sheet->delegate_.lock()) d->didPresentActionSheet(*sheet);
        });
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool) {
    if (isVisible()) dismiss(index, false);
}

void ActionSheet::dismiss(int index, bool clicked) {
    auto& s = state();
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    // A clicked handler may itself dismiss the sheet, which still counts as visible then; this
    // stops a second round of calls.
    if (closing_) return;
    closing_ = true;
    // Still visible while the delegate hears of the click.
    if (clicked) {
        if (auto d = delegate_.lock()) d->actionSheetClickedButtonAtIndex(*this, index);
        if (onButton_) onButton_(*this, index);
    }
    dismissing_ = true;
    if (auto d = delegate_.lock()) d->actionSheetWillDismissWithButtonIndex(*this, index);
    removeFromSuperview();
    // A will-dismiss handler may already have shown another sheet. Then `current` is that one, and
    // the window must stay up for it.
    if (s.current == self) {
        s.current.reset();
        if (s.window) s.window->setHidden(true);
    }
    std::uint64_t generation = s.generation;
    // Holding `self` keeps the sheet alive until its last delegate call, though the shared state
    // has let go of it.
    auto finish = [self, index, generation] {
        if (state().generation != generation) return;
        if (auto d = self->delegate_.lock()) d->actionSheetDidDismissWithButtonIndex(*self, index);
    };
    if (auto* loop = RunLoop::mainIfAny()) loop->post(finish);
    else finish();
}

}  // namespace platform::ui
