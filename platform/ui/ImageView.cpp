/*
 * Keeps a still image, a highlighted image and a list of animation frames, and works out which one
 * to show each time it is asked. The animation has no frame counter: startAnimating stores a start
 * time, and displayedImage derives the frame from the time elapsed since then. The repeating timer
 * therefore only asks for redraws, and a late or missed tick skips frames without slowing the
 * animation. Drawing, sizing and the debug text all go through displayedImage, so they agree on
 * the image.
 */
#include "platform/ui/ImageView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Image.h"

#include <cmath>

namespace platform::ui {

namespace {
// Without a main loop the clock reads 0.
double clockSeconds() {
    auto* loop = RunLoop::mainIfAny();
    return loop ? toSeconds(loop->now().time_since_epoch()) : 0;
}
}  // namespace

ImageView::ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(std::shared_ptr<const Image> image)
    : View(image ? Rect{{0, 0}, image->size()} : Rect{}), image_(std::move(image)) {
    setUserInteractionEnabled(false);
}

ImageView::~ImageView() {
    if (ticker_) ticker_->invalidate();
}

void ImageView::setImage(std::shared_ptr<const Image> image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(std::shared_ptr<const Image> image) {
    highlightedImage_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool h) {
    highlighted_ = h;
    setNeedsDisplay();
}

void ImageView::setAnimationImages(std::vector<std::shared_ptr<const Image>> images) {
    frames_ = std::move(images);
    if (frames_.empty()) stopAnimating();
}

double ImageView::frameDuration() const {
    if (frames_.empty()) return 0;
    // With no duration set, 15 images take 15 / 30 = 0.5 s, a thirtieth of a second each.
    double total = duration_ > 0 ? duration_ : frames_.size() / 30.0;
    return total / frames_.size();
}

void ImageView::startAnimating() {
    if (frames_.empty()) return;
    animating_ = true;
    animationStart_ = clockSeconds();
    // A restart drops the earlier timer, so two never tick for one view.
    if (ticker_) ticker_->invalidate();
    // The timer holds the view weakly; a strong reference would keep it alive as long as the timer
    // repeats.
    std::weak_ptr<Responder> weak = weak_from_this();
    if (RunLoop::mainIfAny())
        ticker_ = Timer::scheduled(seconds(frameDuration()), true, [weak](Timer& t) {
            auto self = std::dynamic_pointer_cast<ImageView>(weak.lock());
            if (!self || !self->isAnimating()) {
                t.invalidate();
                return;
            }
            markDisplayDirty();
        });
    setNeedsDisplay();
}

void ImageView::stopAnimating() {
    animating_ = false;
    if (ticker_) ticker_->invalidate();
    ticker_.reset();
    setNeedsDisplay();
}

bool ImageView::isAnimating() const {
    if (!animating_) return false;
    if (repeats_ <= 0 || frames_.empty()) return true;
    // Ten images over 1 s with a repeat count of 3 run for 3 s; after that the view counts as
    // still, though animating_ stays set.
    double total = frameDuration() * frames_.size() * repeats_;
    return clockSeconds() - animationStart_ < total;
}

std::shared_ptr<const Image> ImageView::displayedImage() const {
    if (isAnimating() && !frames_.empty()) {
        double fd = frameDuration();
        // The small addition keeps a time that rounds just under a frame boundary from showing the
        // previous frame. With three frames of 0.5 s, 1.75 s gives 3, which wraps to frame 0.
        std::size_t index = fd > 0 ? static_cast<std::size_t>(std::floor((clockSeconds() - animationStart_) / fd + 1e-9)) : 0;
        return frames_[index % frames_.size()];
    }
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

Size ImageView::sizeThatFits(Size) const {
    auto img = displayedImage();
    return img ? img->size() : Size{};
}

void ImageView::drawRect(GraphicsContext& ctx, const Rect&) {
    auto img = displayedImage();
    if (!img) return;
    if (img->renderingMode() != Image::RenderingMode::AlwaysTemplate) {
        ctx.drawImage(*img, bounds(), contentMode());
        return;
    }
    // A template image is a shape: it shows in the view's tint colour.
    const Rect b = bounds();
    const Rect r = contentRect(contentMode(), img->size(), b);
    const bool overflows = !b.contains(r);
    if (overflows) {
        ctx.save();
        ctx.clipToRect(b);
    }
    ctx.drawImageTinted(*img, r, tintColor());
    if (overflows) ctx.restore();
}

std::string ImageView::debugDetails() const {
    auto img = displayedImage();
    if (!img) return {};
    return " image=" + (img->name().empty() ? std::string("(unnamed)") : img->name());
}

void ImageView::didMoveToWindow() {
    // Leaving the window ends the ticking but keeps animating_, so coming back starts the
    // animation again, from its first frame.
    if (!window() && ticker_) {
        ticker_->invalidate();
        ticker_.reset();
    } else if (window() && animating_ && !ticker_) {
        startAnimating();
    }
}

}  // namespace platform::ui
