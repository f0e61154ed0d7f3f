/*
 * Draws a round gauge that fills from the bottom up to a score, with a caption that changes colour
 * where the fill passes behind it. A new score is animated at once, or waits while an earlier one
 * is still moving. When the movement stops, the waiting score is taken up; with none waiting, a
 * delayed step marks the fade-out and, for a full score, shows a congratulation over the key
 * window. Delayed and animated callbacks that use the view check its life token first, as it may
 * be gone by then.
 */
#include "orchard/wishes/LKAddScoreView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Path.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <vector>

using platform::ui::Color;
using platform::ui::Rect;

namespace {

Color gaugeOrange() { return Color::rgb(1.0, 0.4035, 0.0); }
Color gaugeFaint() { return Color::grey(0.6, 0.2); }

// A score counts as full only when it is 1 or more (a score that is not a number is not).
bool isFull(float score) { return score >= 1.0f; }

}  // namespace

LKAddScoreView::LKAddScoreView(const Rect& frame) : ImageView(frame) {
    setImage(platform::ui::Image::named("record_addbg"));
    pregress_ = std::make_shared<platform::ui::GradientLayer>();
    pregress_->setFrame(Rect(3, 2.5, 32, 32));
    pregress_->startPoint = {0.5, 1.0};
    pregress_->endPoint = {0.5, 0.0};
    pregress_->colors = {gaugeOrange(), gaugeFaint()};
    // The gradient runs from bottom to top, and both stops are kept at the same place, which makes
    // a sharp edge instead of a blend: {0.3, 0.3} paints the lower 30% orange and the rest faint.
    // At 0 the gauge is empty.
    pregress_->locations = {0, 0};
    auto circle = std::make_shared<platform::ui::ShapeLayer>();
    circle->setFrame(Rect(0, 0, 32, 32));
    circle->path = platform::ui::Path::ellipse(Rect(0, 0, 32, 32));
    pregress_->setMask(circle);
    layer()->addSublayer(pregress_);

    labelLayer_ = std::make_shared<platform::ui::View>(Rect(5, 3, 24, 20));
    whiteLayer_ = std::make_shared<platform::ui::View>(labelLayer_->bounds());
    pinkLayer_ = std::make_shared<platform::ui::View>(labelLayer_->bounds());
    whiteLayer_->setClipsToBounds(true);
    pinkLayer_->setClipsToBounds(true);
    addLabelToView(*whiteLayer_, Color::white());
    addLabelToView(*pinkLayer_, pink());
    labelLayer_->addSubview(whiteLayer_);
    // The pink copy of the caption must lie over the white one: cutting its height uncovers the
    // white text from the bottom up.
    labelLayer_->addSubview(pinkLayer_);
    addSubview(labelLayer_);
}

// Both copies get the same tags, so a label has to be looked up from its own layer, not from the
// whole gauge.
void LKAddScoreView::addLabelToView(platform::ui::View& view, const Color& textColor) {
    auto label = [&](const Rect& frame, double size, int tag, const char* id) {
        auto l = std::make_shared<platform::ui::Label>(frame);
        l->setBackgroundColor(Color::clear());
        l->setTextAlignment(platform::ui::TextAlignment::Center);
        l->setTextColor(textColor);
        l->setFont(platform::ui::Font::systemFont(size));
        l->setTag(tag);
        l->setAccessibilityIdentifier(id);
        view.addSubview(l);
    };
    label(Rect(3, 5, 24, 15), 9, 1121, "scoreCaption");
    label(Rect(0, 14, 64, 14), 12, 1122, "scoreSubCaption");
}

void LKAddScoreView::view(platform::ui::View& view, const std::string& mes, const std::string& sub) {
    if (auto* l = dynamic_cast<platform::ui::Label*>(view.viewWithTag(1121))) l->setText(mes);
    if (auto* l = dynamic_cast<platform::ui::Label*>(view.viewWithTag(1122))) l->setText(sub);
}

void LKAddScoreView::showMessage(const std::string& mes, const std::string& subMes, float fromScore, float toScore) {
    // The texts change at once, in both copies alike, even when the score itself has to wait.
    view(*whiteLayer_, mes, subMes);
    view(*pinkLayer_, mes, subMes);
    if (!superview()) {
        // A gauge outside any view only keeps its score, shown at once.
        nowTo_ = toScore;
        pregress_->locations = {toScore, toScore};
        return;
    }
    if (isAnimationing_) {
        // Only the latest score waits: if 0.6 and then 0.8 arrive during a movement, 0.6 is never
        // shown. The `fromScore` of a waiting call is not used, as the next movement starts from
        // where this one ends.
        nextTo_ = toScore;
        hasTo_ = true;
        return;
    }
    startFrom(fromScore, toScore);
}

void LKAddScoreView::startFrom(float from, float to) {
    isAnimationing_ = true;
    // One second for the whole gauge, so the speed is constant: 0.25 to 0.75 takes half a second.
    const double duration = std::fabs(static_cast<double>(to) - static_cast<double>(from));
    platform::ui::LayerAnimation fill;
    fill.keyPath = "locations";
    fill.fromValue = std::vector<double>{from, from};
    fill.toValue = std::vector<double>{to, to};
    // A score that is not a number would give a duration that is not one either; it is then shown
    // without movement.
    fill.duration = std::isnan(duration) ? 0 : duration;
    auto* raw = this;
    std::weak_ptr<void> life = lifeToken();
    fill.onStop = [raw, life](bool finished) {
        if (life.lock()) raw->animationDidStop(finished);
    };
    nowTo_ = to;
    pregress_->locations = {to, to};
    pregress_->addAnimation(fill, "");

    const Rect gradient = pregress_->frame();
    // The height of the fill's edge in the gauge, y growing downwards. For 0.5 it is 2.5 + 32 *
    // 0.5 = 18.5, and with the caption starting at 3 the pink part is 15.5 high. For 0 the height
    // is limited to 20, all pink; for 1 it would be -0.5 and becomes 0, all white.
    const double line = gradient.y() + gradient.height() * (1 - static_cast<double>(to));
    double height = line - labelLayer_->frame().y();
    // Written as a negation so that NaN also ends up as 0.
    if (!(height > 0)) height = 0;
    if (height > labelLayer_->frame().height()) height = labelLayer_->frame().height();
    auto pink = pinkLayer_;
    platform::ui::View::animate(fill.duration, [pink, height] { pink->setFrame(Rect(0, 0, 64, height)); });
}

void LKAddScoreView::animationDidStop(bool) {
    if (hasTo_) {
        // Cleared before the next movement starts, so that a score arriving during that one can
        // wait in its turn.
        hasTo_ = false;
        if (nowTo_ != nextTo_) {
            startFrom(nowTo_, nextTo_);
            return;
        }
        isAnimationing_ = false;
        return;
    }
    std::weak_ptr<void> life = lifeToken();
    auto* raw = this;
    // The step is kept so that `dismiss` can cancel it.
    fadeOutStep_ = platform::performAfterDelay(isFull(nowTo_) ? 0.3 : 1.0, [raw, life] {
        if (life.lock()) raw->beginFadeOut();
    });
    isAnimationing_ = false;
}

void LKAddScoreView::beginFadeOut() {
    fadeOut_ = true;
    // Asked again here rather than carried over from the scheduling, since a new score may have
    // been set during the delay.
    if (isFull(nowTo_)) showFullScore();
}

void LKAddScoreView::dismiss() {
    // Cancelled first, or the pending step could still bring up the congratulation after the gauge
    // has been taken away.
    fadeOutStep_.cancel();
    removeFromSuperview();
    fadeOut_ = false;
}

platform::ui::Window* LKAddScoreView::getShowWindow() {
    // The platform has no window of its own over the keyboard: the key window.
    auto* app = platform::ui::Application::sharedIfAny();
    return app ? app->keyWindow() : nullptr;
}

void LKAddScoreView::showFullScore() {
    auto* window = getShowWindow();
    if (!window) return;
    // The overlay belongs to the window and its callbacks hold only the overlay itself, so it runs
    // to its end even if the gauge is dismissed or destroyed meanwhile.
    auto overlay = std::make_shared<platform::ui::View>(window->bounds());
    overlay->setAccessibilityIdentifier("fullScore");
    const auto centre = overlay->center();
    auto rays = std::make_shared<platform::ui::ImageView>(Rect(0, 0, 230, 230));
    rays->setImage(platform::ui::Image::named("record_lightone"));
    rays->setCenter(centre);
    platform::ui::LayerAnimation swing;
    swing.keyPath = "transform.rotation.z";
    swing.fromValue = 0.0;
    swing.toValue = 1.0;
    swing.duration = 0.6;
    // So many repeats that the rays keep turning for as long as the overlay is there.
    swing.repeatCount = 2147483648.0;
    rays->layer()->addAnimation(swing, "");
    auto plateImage = platform::ui::Image::named("record_fullbg");
    // Without the image the plate still gets a size, so the two lines of text keep their places:
    // with a height of 80 they start at 24 and 40.
    const auto natural = plateImage ? plateImage->size() : platform::ui::Size{160, 80};
    auto plate = std::make_shared<platform::ui::ImageView>(Rect(0, 0, natural.width, natural.height));
    plate->setImage(plateImage);
    plate->setCenter(centre);
    const double w = natural.width, h = natural.height;
    auto text = [&](const Rect& frame, double size, const char* s) {
        auto l = std::make_shared<platform::ui::Label>(frame);
        l->setBackgroundColor(Color::clear());
        l->setTextColor(pink());
        l->setFont(platform::ui::Font::systemFont(size));
        l->setTextAlignment(platform::ui::TextAlignment::Center);
        l->setText(s);
        plate->addSubview(l);
    };
    text(Rect(0, h / 2 - 16, w, 16), 10, "太棒了");
    text(Rect(0, h / 2, w, 18), 13, "可以兑换了哦 亲");
    overlay->addSubview(rays);
    overlay->addSubview(plate);
    overlay->setAlpha(0);
    window->addSubview(overlay);
    // Fades in for 0.3 s, stays for 0.3 s and fades out for 0.2 s. Each step starts from the end
    // of the one before, and the last takes the overlay off the window.
    platform::ui::View::animate(0.3, [overlay] { overlay->setAlpha(1); }, [overlay](bool) {
        platform::performAfterDelay(0.3, [overlay] {
            platform::ui::View::animate(0.2, [overlay] { overlay->setAlpha(0); },
                                        [overlay](bool) { overlay->removeFromSuperview(); });
        });
    });
}
