/*
 * Shows the top of a stack of navigation items as a bar with buttons at the sides and a title
 * between them. Changes to the stack, the style or the top item lead to rebuild(), which throws
 * the old buttons away and makes new ones, and layoutSubviews() then places them from the edges
 * inwards and gives the title the room left. The views at each side share their index with a list
 * of widths, so both lists have to grow together. Items report changes through a callback that
 * points at this bar, and items leaving the top have theirs cleared.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/foundation/ProcessState.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace platform::ui {

NavigationBar::Appearance& NavigationBar::appearance() {
    // One set of defaults for the process. Bars copy it when they are made, so a later change
    // reaches only bars made after it.
    static Appearance& kept =
        ProcessState::keep("ui.navigationBarAppearance", new Appearance, [](Appearance& a) { a = Appearance{}; });
    return kept;
}

NavigationBar::NavigationBar(const Rect& frame) : View(frame) {
    const auto& a = appearance();
    barTint_ = a.barTintColor;
    if (a.tintColor) setTintColor(*a.tintColor);
    barStyle_ = a.barStyle.value_or(BarStyle::Default);
    // Without a setting of its own a bar is translucent unless its style is Black.
    translucent_ = a.translucent.value_or(barStyle_ != BarStyle::Black);
    backgroundImage_ = a.backgroundImage;
    titleFont_ = a.titleFont;
    titleColor_ = a.titleColor;
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setAccessibilityIdentifier("navigationTitle");
    addSubview(titleLabel_);
    setAutoresizingMask(Autoresizing::FlexibleWidth);
}

void NavigationBar::setBarStyle(BarStyle s) {
    barStyle_ = s;
    // Only this style touches the flag; the others leave it as it was.
    if (s == BarStyle::BlackTranslucent) translucent_ = true;
    rebuild();
}

void NavigationBar::setTranslucent(bool t) {
    translucent_ = t;
    setNeedsDisplay();
    if (auto* s = superview()) s->setNeedsLayout();
}

void NavigationBar::setTitleTextAttributes(std::optional<Font> font, std::optional<Color> color) {
    titleFont_ = std::move(font);
    titleColor_ = std::move(color);
    rebuild();
}

Color NavigationBar::effectiveTitleColor() const {
    if (titleColor_) return *titleColor_;
    // Without a colour of its own the title is black on the light default bar and white on the
    // dark styles.
    return barStyle_ == BarStyle::Default ? Color::black() : Color::white();
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool) {
    // The callbacks hold a plain pointer to this bar, so the old items must let go of it.
    // rebuild() then gives the new top item its own, even when that item was in the old list.
    for (auto& i : items_) i->setOnChange(nullptr);
    items_ = std::move(items);
    rebuild();
}

void NavigationBar::pushNavigationItem(std::shared_ptr<NavigationItem> item, bool) {
    if (!item) return;
    // A covered item no longer rebuilds the bar when it changes; it gets its callback back when a
    // pop brings it to the top.
    if (!items_.empty()) items_.back()->setOnChange(nullptr);
    items_.push_back(std::move(item));
    rebuild();
}

std::shared_ptr<NavigationItem> NavigationBar::popNavigationItem(bool) {
    if (items_.empty()) return nullptr;
    // Holds the item past pop_back(), so it can be returned even when the stack was its last
    // owner. The last item can be popped as well, which leaves an empty bar.
    auto top = items_.back();
    top->setOnChange(nullptr);
    items_.pop_back();
    rebuild();
    return top;
}

void NavigationBar::tintColorDidChange() { rebuild(); }

std::shared_ptr<View> NavigationBar::viewForItem(const std::shared_ptr<BarButtonItem>& item) {
    // A custom view is used as it is: it keeps its own size and no trigger is attached to it.
    if (item->customView()) return item->customView();
    auto b = std::make_shared<Button>(Rect{}, ButtonType::System);
    if (item->tintColor()) b->setTintColor(*item->tintColor());
    if (item->image()) b->setImage(item->image());
    if (!item->title().empty()) b->setTitle(item->title());
    b->titleLabel()->setFont(item->style() == BarButtonItemStyle::Done ? Font::boldSystemFont(17) : Font::systemFont(17));
    b->setEnabled(item->isEnabled());
    Size s = b->sizeThatFits({});
    // A set width wins; otherwise a narrow button is widened, so one measuring 22 becomes 30.
    double w = item->width() > 0 ? item->width() : std::max(s.width, 30.0);
    b->setFrame({0, 0, w, 30});
    // The button does not keep its item alive; a press after the item is gone does nothing.
    std::weak_ptr<BarButtonItem> weak = item;
    b->addAction([weak](Control&) {
        if (auto i = weak.lock()) i->trigger();
    }, ControlEvent::TouchUpInside);
    return b;
}

void NavigationBar::rebuild() {
    for (auto& v : leftViews_) if (v->superview() == this) v->removeFromSuperview();
    for (auto& v : rightViews_) if (v->superview() == this) v->removeFromSuperview();
    // The title view belongs to the item and may have moved to another parent since, so it is
    // removed only while it is still in this bar.
    if (titleView_ && titleView_->superview() == this) titleView_->removeFromSuperview();
    if (backButton_) backButton_->removeFromSuperview();
    leftViews_.clear();
    rightViews_.clear();
    leftWidths_.clear();
    rightWidths_.clear();
    titleView_.reset();
    backButton_.reset();
    NavigationItem* top = topItem();
    titleLabel_->setFont(titleFont_.value_or(Font::boldSystemFont(17)));
    titleLabel_->setTextColor(effectiveTitleColor());
    if (!top) {
        titleLabel_->setText({});
        setNeedsLayout();
        return;
    }
    // Only the top item gets this callback, so the bar follows the item it is showing.
    top->setOnChange([this] { rebuild(); });
    for (auto& item : top->rightBarButtonItems()) {
        if (item->systemItem() == BarButtonSystemItem::FixedSpace || item->systemItem() == BarButtonSystemItem::FlexibleSpace) {
            // A space has no view: a null holds its place and its width goes into the other list.
            // A flexible space counts as 0.
            rightViews_.push_back(nullptr);
            rightWidths_.push_back(item->systemItem() == BarButtonSystemItem::FixedSpace ? item->width() : 0);
            continue;
        }
        auto v = viewForItem(item);
        item->setOnChange([this] { rebuild(); });
        rightViews_.push_back(v);
        // A placeholder that keeps the indexes equal; for a real view layoutSubviews() reads the
        // frame instead.
        rightWidths_.push_back(-1);
    }
    // Needs an item below and a top item that does not hide the button. Left buttons replace it
    // unless the top item asks for both.
    bool showBack = backItem() && !top->hidesBackButton() &&
                    (top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton());
    if (showBack) {
        NavigationItem* below = backItem();
        std::string title = below->backBarButtonItem() ? below->backBarButtonItem()->title() : below->title();
        // The limit counts bytes, not characters: in UTF-8 a Chinese character usually takes
        // three, so eight fit (24) and nine (27) give the short text instead. An empty title on
        // the item's own back button also ends here, without trying the title of the item below.
        if (title.empty() || title.size() > 24) title = "返回";
        backButton_ = std::make_shared<Button>(Rect{}, ButtonType::System);
        backButton_->setTitle("\xE2\x80\xB9 " + title);
        backButton_->titleLabel()->setFont(Font::systemFont(17));
        backButton_->setAccessibilityIdentifier("navigationBackButton");
        Size s = backButton_->sizeThatFits({});
        backButton_->setFrame({0, 0, std::min(s.width, 120.0), 30});
        backButton_->addAction([this](Control&) {
            // With a handler set the bar leaves its own stack alone, and the handler decides
            // whether anything is popped.
            if (onBack_) onBack_();
            else popNavigationItem(true);
        }, ControlEvent::TouchUpInside);
        addSubview(backButton_);
    }
    for (auto& item : top->leftBarButtonItems()) {
        if (item->systemItem() == BarButtonSystemItem::FixedSpace || item->systemItem() == BarButtonSystemItem::FlexibleSpace) {
            leftViews_.push_back(nullptr);
            leftWidths_.push_back(item->systemItem() == BarButtonSystemItem::FixedSpace ? item->width() : 0);
            continue;
        }
        auto v = viewForItem(item);
        item->setOnChange([this] { rebuild(); });
        leftViews_.push_back(v);
        leftWidths_.push_back(-1);
    }
    for (auto& v : leftViews_) if (v) addSubview(v);
    for (auto& v : rightViews_) if (v) addSubview(v);
    if (top->titleView()) {
        titleView_ = top->titleView();
        addSubview(titleView_);
        // The label stays in the bar, so it has to be emptied or its text would show along with
        // the title view.
        titleLabel_->setText({});
    } else {
        titleLabel_->setText(top->title());
    }
    setNeedsLayout();
    setNeedsDisplay();
}

void NavigationBar::layoutSubviews() {
    Rect b = bounds();
    double h = b.height();
    double left = kEdgeMargin;
    // Centres a view vertically and keeps its size; the callers move the edge on afterwards.
    auto place = [&](View* v, double x) {
        Rect f = v->frame();
        v->setFrame({x, (h - f.height()) / 2, f.width(), f.height()});
    };
    if (backButton_) {
        place(backButton_.get(), 8);
        // The left items start after the back button instead of at the margin.
        left = 8 + backButton_->frame().width() + kItemSpacing;
    }
    for (std::size_t i = 0; i < leftViews_.size(); ++i) {
        if (!leftViews_[i]) { left += leftWidths_[i]; continue; }
        place(leftViews_[i].get(), left);
        left += leftViews_[i]->frame().width() + kItemSpacing;
    }
    double right = b.width() - kEdgeMargin;
    for (std::size_t i = 0; i < rightViews_.size(); ++i) {
        if (!rightViews_[i]) { right -= rightWidths_[i]; continue; }
        double w = rightViews_[i]->frame().width();
        // The right side fills from the edge inwards, so the first item in the list stands
        // furthest right.
        place(rightViews_[i].get(), right - w);
        right -= w + kItemSpacing;
    }
    // A fixed space with a negative width can carry an edge past the margin; the title still stays
    // within it.
    double leftEdge = std::max(left, kEdgeMargin), rightEdge = std::min(right, b.width() - kEdgeMargin);
    // The title is centred on the bar when it fits between the items there; else it moves toward
    // the wider side. A title text is cut only when the whole room between the items is too small;
    // a title view keeps its own width.
    auto centre = [&](View* v, double width, double height, bool cut) {
        if (cut) width = std::min(width, std::max(0.0, rightEdge - leftEdge));
        // On a bar 320 wide a title of 100 would start at 110. With the left items ending at 120
        // it starts there; with the right items beginning at 200 it moves back to 100. With both,
        // the text is first cut to 80 and fills the gap.
        double x = std::max((b.width() - width) / 2, leftEdge);
        if (x + width > rightEdge) x = std::max(leftEdge, rightEdge - width);
        v->setFrame({x, (h - height) / 2, width, height});
    };
    if (titleView_) centre(titleView_.get(), titleView_->frame().width(), titleView_->frame().height(), false);
    Size ts = titleLabel_->sizeThatFits({});
    centre(titleLabel_.get(), ts.width, ts.height, true);
}

void NavigationBar::drawRect(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    // The bar's background reaches up under the status bar when the bar sits below it.
    Rect bg = frame().y() > 0 ? Rect{b.x(), b.y() - frame().y(), b.width(), b.height() + frame().y()} : b;
    // The image wins over any colour, and the tint and translucency are then not used.
    if (backgroundImage_) {
        ctx.drawImage(*backgroundImage_, bg);
    } else {
        Color fill = barTint_.value_or(barStyle_ == BarStyle::Default ? Color::grey(0.97) : Color::grey(0.1));
        // Applies to the style's own greys only; a tint colour is drawn with the alpha it came
        // with.
        if (translucent_ && !barTint_) fill = fill.withAlpha(0.95);
        ctx.fillRect(bg, fill);
    }
    // The shadow image hangs below the bar's lower edge, while the plain line takes the last 0.5
    // inside it.
    if (shadowImage_) ctx.drawImage(*shadowImage_, {b.x(), b.maxY(), b.width(), shadowImage_->size().height});
    else ctx.fillRect({b.x(), b.maxY() - 0.5, b.width(), 0.5}, Color::grey(0, 0.3));
}

}  // namespace platform::ui
