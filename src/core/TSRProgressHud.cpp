/*
 * Draws a progress box and places its contents by hand, working out the geometry afresh from the
 * current state. Setters store a value and request layout, repainting or both, and the framework
 * later calls layoutSubviews() and drawRect(). Both take the box from boxRect(), so the labels and
 * the painted indicator are measured from the same corner. The indicator slot is kept at the top
 * in every mode; the mode decides whether a custom view, spokes or a pie fills it.
 */
#include "core/TSRProgressHud.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using platform::ui::Color;
using platform::ui::Rect;

namespace {

constexpr double kIndicator = 37;
constexpr double kMargin = 20;

}  // namespace

TSRProgressHud::TSRProgressHud(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::clear());
    setOpaque(false);
    setAccessibilityIdentifier("progressHud");
    setAutoresizingMask(platform::ui::Autoresizing::FlexibleSize);
    label_ = std::make_shared<platform::ui::Label>();
    label_->setTextColor(Color::white());
    label_->setFont(platform::ui::Font::boldSystemFont(16));
    label_->setTextAlignment(platform::ui::TextAlignment::Center);
    addSubview(label_);
    details_ = std::make_shared<platform::ui::Label>();
    details_->setTextColor(Color::white());
    details_->setFont(platform::ui::Font::boldSystemFont(12));
    details_->setTextAlignment(platform::ui::TextAlignment::Center);
    details_->setNumberOfLines(0);
    addSubview(details_);
}

std::shared_ptr<TSRProgressHud> TSRProgressHud::initWithView(platform::ui::View& view) {
    return std::make_shared<TSRProgressHud>(view.bounds());
}

void TSRProgressHud::setMode(Mode mode) {
    mode_ = mode;
    setNeedsLayout();
    setNeedsDisplay();
}

void TSRProgressHud::setLabelText(std::string text) {
    labelText_ = std::move(text);
    label_->setText(labelText_);
    setNeedsLayout();
}

void TSRProgressHud::setDetailsLabelText(std::string text) {
    detailsText_ = std::move(text);
    details_->setText(detailsText_);
    setNeedsLayout();
}

// The old view is detached before the pointer is replaced, otherwise it would stay on screen as an
// orphaned subview. Passing null just clears the slot.
void TSRProgressHud::setCustomView(std::shared_ptr<platform::ui::View> view) {
    if (customView_) customView_->removeFromSuperview();
    customView_ = std::move(view);
    if (customView_) addSubview(customView_);
    setNeedsLayout();
}

// Out-of-range input is clamped, so 1.5 is kept as 1. Only a repaint is requested, because no
// frame depends on the progress.
void TSRProgressHud::setProgress(double progress) {
    progress_ = std::clamp(progress, 0.0, 1.0);
    setNeedsDisplay();
}

void TSRProgressHud::setSquare(bool square) {
    square_ = square;
    setNeedsLayout();
}

void TSRProgressHud::show(bool animated) {
    shownAnimated_ = animated;
    if (!animated) return;
    setAlpha(0);
    View::animate(0.3, [this] { setAlpha(1); });
}

Rect TSRProgressHud::boxRect() const {
    const auto b = bounds();
    const double textWidth = std::max(label_->sizeThatFits({b.width() - 4 * kMargin, 100}).width,
                                      details_->sizeThatFits({b.width() - 4 * kMargin, 100}).width);
    double w = std::max(kIndicator, textWidth) + 2 * kMargin;
    // With both texts set the height is 37 + 40 + 24 + 18 = 119. If the wider text measures 100,
    // the width is 140, and a square box becomes 140 by 140.
    double h = kIndicator + 2 * kMargin + (labelText_.empty() ? 0 : 24) + (detailsText_.empty() ? 0 : 18);
    if (square_) w = h = std::max(w, h);
    return Rect((b.width() - w) / 2, (b.height() - h) / 2, w, h);
}

void TSRProgressHud::layoutSubviews() {
    const Rect box = boxRect();
    const double cx = box.midX();
    double y = box.y() + kMargin;
    if (customView_) {
        const auto s = customView_->frame().size;
        // The view keeps its own size and is centred in the 37-high slot: one 27 high starts 5
        // below the slot's top.
        customView_->setFrame(Rect(cx - s.width / 2, y + (kIndicator - s.height) / 2, s.width, s.height));
        customView_->setHidden(mode_ != Mode::CustomView);
    }
    // Measured from the box top, the label spans 61 to 81 and the details 83 to 99, which leaves
    // the 20 margin under them in a box 119 high. Change these offsets together with the heights
    // in boxRect().
    y += kIndicator + 4;
    label_->setFrame(Rect(box.x() + 8, y, box.width() - 16, 20));
    details_->setFrame(Rect(box.x() + 8, y + 22, box.width() - 16, 16));
}

void TSRProgressHud::drawRect(platform::ui::GraphicsContext& g, const Rect&) {
    const Rect box = boxRect();
    g.fill(platform::ui::Path::roundedRect(box, 10), Color::grey(0, 0.8));
    const platform::ui::Point c{box.midX(), box.y() + kMargin + kIndicator / 2};
    if (mode_ == Mode::Indeterminate) {
        for (int i = 0; i < 12; ++i) {
            const double a = i * std::numbers::pi / 6;
            g.strokeLine({c.x + 9 * std::cos(a), c.y + 9 * std::sin(a)}, {c.x + 17 * std::cos(a), c.y + 17 * std::sin(a)},
                         Color::grey(1, 0.3 + 0.7 * i / 12), 3);
        }
    } else if (mode_ == Mode::Determinate) {
        const Rect ring(c.x - kIndicator / 2, c.y - kIndicator / 2, kIndicator, kIndicator);
        g.stroke(platform::ui::Path::ellipse(ring), Color::white(), 2, {});
        if (progress_ > 0) {
            platform::ui::Path pie;
            pie.moveTo(c);
            // The sweep starts at twelve o'clock (-pi/2); a progress of 0.25 ends it at angle 0,
            // three o'clock. The radius is 3 short of the ring's, leaving a gap between them.
            pie.addArc(c, kIndicator / 2 - 3, -std::numbers::pi / 2, -std::numbers::pi / 2 + 2 * std::numbers::pi * progress_,
                       true);
            pie.close();
            g.fill(pie, Color::white());
        }
    }
}
