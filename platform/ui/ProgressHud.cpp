/*
 * Lays out and paints a box with an indicator, a label and a detail label over a host view, and
 * runs its fades and delayed hides. Spinners and custom views are subviews that rebuild() swaps,
 * while the determinate modes are painted in drawRect() from the box that layoutSubviews()
 * computed. Both ways of hiding end in finishHide(), which removes the HUD if asked and runs the
 * completion. A serial number, raised by show() and hide(), lets a delayed hide notice that it has
 * been overtaken.
 */
#include "platform/ui/ProgressHud.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

ProgressHud::ProgressHud(View* view) : View(view ? view->bounds() : Rect{}) {
    setAccessibilityIdentifier("progressHud");
    setAutoresizingMask(Autoresizing::FlexibleSize);
    setOpaque(false);
    spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge);
    label_ = std::make_shared<Label>();
    label_->setFont(Font::boldSystemFont(16));
    label_->setTextColor(Color::white());
    label_->setTextAlignment(TextAlignment::Center);
    details_ = std::make_shared<Label>();
    details_->setFont(Font::boldSystemFont(12));
    details_->setTextColor(Color::white());
    details_->setTextAlignment(TextAlignment::Center);
    details_->setNumberOfLines(0);
    details_->setLineBreakMode(LineBreakMode::WordWrap);
    addSubview(label_);
    addSubview(details_);
    // Starts transparent, so that show() has something to fade from.
    setAlpha(0);
    rebuild();
}

std::shared_ptr<ProgressHud> ProgressHud::showHudAddedTo(View* view, bool animated) {
    if (!view) return nullptr;
    auto hud = std::make_shared<ProgressHud>(view);
    view->addSubview(hud);
    hud->show(animated);
    return hud;
}

// Walks the subviews from last to first, so the topmost HUD wins. One that is still fading out is
// found too, since it stays a subview until finishHide().
ProgressHud* ProgressHud::hudForView(View* view) {
    if (!view) return nullptr;
    auto subs = view->subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto* h = dynamic_cast<ProgressHud*>(it->get())) return h;
    return nullptr;
}

bool ProgressHud::hideHudForView(View* view, bool animated) {
    ProgressHud* h = hudForView(view);
    if (!h) return false;
    h->setRemoveFromSuperViewOnHide(true);
    h->hide(animated);
    return true;
}

void ProgressHud::rebuild() {
    // The parent is checked first, so a custom view that has since moved to another parent is left
    // there.
    if (indicator_ && indicator_->superview() == this) indicator_->removeFromSuperview();
    indicator_.reset();
    switch (mode_) {
    case ProgressHudMode::Indeterminate:
        spinner_->startAnimating();
        indicator_ = spinner_;
        break;
    case ProgressHudMode::CustomView:
        indicator_ = customView_;
        break;
    // The remaining modes have no indicator view: layoutSubviews() reserves room for the
    // determinate shapes and drawRect() paints them.
    default:
        break;
    }
    if (indicator_) addSubview(indicator_);
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressHud::setProgress(double p) {
    progress_ = std::clamp(p, 0.0, 1.0);
    setNeedsDisplay();
}

void ProgressHud::show(bool animated) {
    // Voids a pending delayed hide: if that one noted serial 1, the serial is now 2 and its timer
    // does nothing.
    ++hideSerial_;
    showing_ = true;
    if (animated) View::animate(kFadeDuration, [this] { setAlpha(1); });
    else setAlpha(1);
}

void ProgressHud::hide(bool animated) {
    // A second hide during the fade stops here, so the completion isn't run twice.
    if (!showing_) return;
    showing_ = false;
    ++hideSerial_;
    if (!animated) {
        setAlpha(0);
        finishHide();
        return;
    }
    // The HUD may be destroyed before the fade ends, so the completion holds it weakly and does
    // nothing if it is gone.
    std::weak_ptr<Responder> weak = weak_from_this();
    View::animate(kFadeDuration, [this] { setAlpha(0.02); }, [weak](bool) {
        if (auto self = std::dynamic_pointer_cast<ProgressHud>(weak.lock())) {
            self->setAlpha(0);
            self->finishHide();
        }
    });
}

void ProgressHud::hide(bool animated, double delay) {
    // Each call takes a new serial, so of several delayed hides only the latest can take effect.
    // Without a main run loop none is scheduled.
    std::uint64_t serial = ++hideSerial_;
    std::weak_ptr<Responder> weak = weak_from_this();
    if (auto* loop = RunLoop::mainIfAny())
        loop->schedule(seconds(delay), [weak, serial, animated] {
            auto self = std::dynamic_pointer_cast<ProgressHud>(weak.lock());
            if (self && self->hideSerial_ == serial) self->hide(animated);
        });
}

void ProgressHud::finishHide() {
    // Leaving the superview may drop the last owner; this reference keeps the HUD alive while its
    // members are still used below.
    auto keep = weak_from_this().lock();
    if (removeOnHide_) removeFromSuperview();
    if (completion_) {
        // Moved out before the call, so it runs once and the callback may set a new completion on
        // the HUD.
        auto c = std::move(completion_);
        completion_ = nullptr;
        c();
    }
}

void ProgressHud::layoutSubviews() {
    Rect b = bounds();
    if (auto* s = superview()) {
        // The HUD takes its superview's size again if the two differ, and the bounds are then read
        // afresh for the centring below.
        if (b.size != s->bounds().size) setFrame(s->bounds());
        b = bounds();
    }
    // Leaves one margin inside and one outside the box on either side: in 320 points with margin
    // 20 the text gets 240, making the box at most 280 wide for text.
    double maxWidth = b.width() - 4 * margin_;
    Size indicatorSize{};
    if (indicator_) indicatorSize = indicator_->frame().size;
    else if (mode_ == ProgressHudMode::Determinate || mode_ == ProgressHudMode::AnnularDeterminate) indicatorSize = {37, 37};
    else if (mode_ == ProgressHudMode::DeterminateHorizontalBar) indicatorSize = {120, 20};
    Size ls = label_->text().empty() ? Size{} : label_->sizeThatFits({});
    ls.width = std::min(ls.width, maxWidth);
    Size ds = details_->text().empty() ? Size{} : details_->sizeThatFits({maxWidth, 0});
    double width = std::max({indicatorSize.width, ls.width, ds.width}) + 2 * margin_;
    // A 37 point ring over a 100 by 20 label, with no details and margin 20, gives 140 by 101: 37
    // + 20 + 40, plus a 4 point gap. Gaps count only between parts that have height.
    double height = indicatorSize.height + ls.height + ds.height + 2 * margin_;
    if (indicatorSize.height > 0 && ls.height > 0) height += 4;
    if (ls.height > 0 && ds.height > 0) height += 4;
    // Squared before the minimum size applies, so a minimum can still make the box oblong.
    if (square_) width = height = std::max(width, height);
    width = std::max(width, minSize_.width);
    height = std::max(height, minSize_.height);
    box_ = {b.midX() - width / 2 + xOffset_, b.midY() - height / 2 + yOffset_, width, height};
    // Height beyond the content, from squaring or the minimum, is split evenly above and below. If
    // the 101 point box above is squared to 140, its 61 points of content start 39.5 below the
    // top.
    double y = box_.minY() + margin_ + (height - 2 * margin_ - (indicatorSize.height + ls.height + ds.height +
                                                                  (indicatorSize.height > 0 && ls.height > 0 ? 4 : 0) +
                                                                  (ls.height > 0 && ds.height > 0 ? 4 : 0))) / 2;
    if (indicator_) indicator_->setFrame({box_.midX() - indicatorSize.width / 2, y, indicatorSize.width, indicatorSize.height});
    y += indicatorSize.height + (indicatorSize.height > 0 && ls.height > 0 ? 4 : 0);
    label_->setFrame({box_.midX() - ls.width / 2, y, ls.width, ls.height});
    y += ls.height + (ls.height > 0 && ds.height > 0 ? 4 : 0);
    details_->setFrame({box_.midX() - ds.width / 2, y, ds.width, ds.height});
}

void ProgressHud::drawRect(GraphicsContext& ctx, const Rect&) {
    if (dim_) ctx.fillRect(bounds(), Color::grey(0, 0.5));
    ctx.fill(Path::roundedRect(box_, 10), color_.value_or(Color::grey(0, 0.8)));
    Rect ind{box_.midX() - 18.5, box_.minY() + margin_, 37, 37};
    if (mode_ == ProgressHudMode::Determinate || mode_ == ProgressHudMode::AnnularDeterminate) {
        ctx.stroke(Path::ellipse(ind.insetBy(1, 1)), Color::white(), 2);
        if (progress_ > 0) {
            Path pie;
            Point c = ind.center();
            pie.moveTo(c);
            // Begins at twelve o'clock; at progress 0.25 the arc ends at angle 0, three o'clock.
            pie.addArc(c, 16, -M_PI / 2, -M_PI / 2 + 2 * M_PI * progress_, true);
            pie.close();
            ctx.fill(pie, Color::white());
        }
    } else if (mode_ == ProgressHudMode::DeterminateHorizontalBar) {
        Rect bar{box_.midX() - 60, box_.minY() + margin_, 120, 20};
        ctx.stroke(Path::roundedRect(bar, 10), Color::white(), 2);
        // Inset by 2 to stay within the outline: at progress 0.5 the fill is 58 of 116 points
        // wide.
        ctx.fill(Path::roundedRect({bar.x() + 2, bar.y() + 2, (bar.width() - 4) * progress_, bar.height() - 4}, 8),
                 Color::white());
    }
}

}  // namespace platform::ui
