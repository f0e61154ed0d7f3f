/*
 * Lets the user position an image behind a fixed crop frame and cuts out the part inside it. The
 * state is one rectangle, imageFrame_, in the same coordinates as the crop frame. Panning and
 * zooming compute a new rectangle and pass it to place(), which keeps the crop frame covered and
 * updates the view. croppedImage() maps the crop frame back into image coordinates, and confirm()
 * hands that result to the delegate.
 */
#include "platform/ui/ImageCropperViewController.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace platform::ui {

namespace {

// The dimmed surroundings of the crop frame, with the frame's outline.
class CropOverlay final : public View {
public:
    // The overlay spans the whole view, so its background must be clear for the image to show
    // inside the crop frame. It only draws and takes no touches.
    CropOverlay(const Rect& frame, Rect crop) : View(frame), crop_(crop) {
        setUserInteractionEnabled(false);
        setBackgroundColor(Color::clear());
    }
    void drawRect(GraphicsContext& context, const Rect&) override {
        const Color dim = Color::rgb(0, 0, 0, 0.55);
        const Rect all = bounds();
        // Four bands surround the crop without overlapping, since overlapping translucent fills
        // would look darker. In a 320 x 480 view with the crop at (20, 100) sized 280 x 280, the
        // top and bottom bands are 100 high and the side bands 20 wide.
        context.fillRect(Rect(0, 0, all.width(), crop_.y()), dim);
        context.fillRect(Rect(0, crop_.maxY(), all.width(), std::max(0.0, all.height() - crop_.maxY())), dim);
        context.fillRect(Rect(0, crop_.y(), crop_.x(), crop_.height()), dim);
        context.fillRect(Rect(crop_.maxX(), crop_.y(), std::max(0.0, all.width() - crop_.maxX()), crop_.height()), dim);
        context.strokeRect(crop_, Color::white(), 1);
    }

private:
    Rect crop_;
};

}  // namespace

// The limit ratio is raised to at least 1, so the upper zoom bound in zoomBy() can't fall below
// the lower one, which std::clamp requires.
ImageCropperViewController::ImageCropperViewController(std::shared_ptr<const Image> image, Rect cropFrame,
                                                       double limitRatio)
    : image_(std::move(image)), cropFrame_(cropFrame), limitRatio_(std::max(1.0, limitRatio)) {
    const Size size = image_ ? image_->size() : Size{};
    if (size.width > 0 && size.height > 0) {
        // The larger ratio fills the frame in both directions: a 400 x 200 image in a 100 x 100
        // frame gives max(0.25, 0.5) = 0.5, so it lies there as 200 x 100 and overhangs at the
        // sides.
        minimumScale_ = std::max(cropFrame_.width() / size.width, cropFrame_.height() / size.height);
        const double w = size.width * minimumScale_, h = size.height * minimumScale_;
        imageFrame_ = Rect(cropFrame_.midX() - w / 2, cropFrame_.midY() - h / 2, w, h);
    } else {
        imageFrame_ = cropFrame_;
    }
}

void ImageCropperViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto& root = *view();
    root.setBackgroundColor(Color::black());
    imageView_ = std::make_shared<ImageView>(imageFrame_);
    imageView_->setImage(image_);
    // The order of adding is the stacking order: image, then overlay, then the buttons, so that
    // the dimming doesn't cover them.
    root.addSubview(imageView_);
    root.addSubview(std::make_shared<CropOverlay>(root.bounds(), cropFrame_));

    auto pan = std::make_shared<PanGestureRecognizer>();
    // The recognizer owns this action, so a strong pointer to itself in the capture would keep it
    // alive for good.
    pan->addAction([this, weakPan = std::weak_ptr<PanGestureRecognizer>(pan)](GestureRecognizer&) {
        auto p = weakPan.lock();
        if (!p) return;
        moveBy(p->translationInView(view().get()));
        // Starts the translation afresh, so each call reports only the movement since the last
        // one. Without it, 5 points and then 3 more would arrive as 5 and 8.
        p->setTranslation({0, 0}, view().get());
    });
    root.addGestureRecognizer(pan);

    const double w = root.bounds().width(), h = root.bounds().height();
    const std::pair<const char*, void (ImageCropperViewController::*)()> buttons[] = {
        {"取消", &ImageCropperViewController::cancel}, {"确定", &ImageCropperViewController::confirm}};
    for (int i = 0; i < 2; ++i) {
        auto b = Button::withType(ButtonType::Custom);
        b->setFrame(Rect(i == 0 ? 0 : w - 80, h - 50, 80, 50));
        b->setTitle(buttons[i].first, ControlState::Normal);
        b->setTitleColor(Color::white(), ControlState::Normal);
        b->titleLabel()->setFont(Font::systemFont(17));
        b->addAction([this, action = buttons[i].second](Control&) { (this->*action)(); }, ControlEvent::TouchUpInside);
        root.addSubview(b);
    }
}

void ImageCropperViewController::place(Rect frame) {
    // The image never leaves a part of the crop frame uncovered.
    frame.origin.x = std::min(cropFrame_.x(), std::max(cropFrame_.maxX() - frame.width(), frame.x()));
    // Relies on the frame being at least as large as the crop frame. With the crop from 20 to 120
    // and an image 200 long, the origin stays between 120 - 200 = -80 and 20.
    frame.origin.y = std::min(cropFrame_.y(), std::max(cropFrame_.maxY() - frame.height(), frame.y()));
    imageFrame_ = frame;
    // There is no image view before viewDidLoad(), which later creates it from the stored frame,
    // so earlier moves are not lost.
    if (imageView_) imageView_->setFrame(frame);
}

void ImageCropperViewController::moveBy(Point delta) {
    place(Rect(imageFrame_.x() + delta.x, imageFrame_.y() + delta.y, imageFrame_.width(), imageFrame_.height()));
}

void ImageCropperViewController::zoomBy(double factor) {
    const Size size = image_ ? image_->size() : Size{};
    if (size.width <= 0 || factor <= 0) return;
    const double current = imageFrame_.width() / size.width;
    const double scale = std::clamp(current * factor, minimumScale_, minimumScale_ * limitRatio_);
    const double cx = cropFrame_.midX(), cy = cropFrame_.midY();
    // Taken from the clamped scale, not from `factor`, so at a zoom limit k is 1 and the image
    // stays put. With the centre at 70, the image at x = -30 and k = 3, the new x is 70 - 100 * 3
    // = -230.
    const double k = scale / current;
    place(Rect(cx - (cx - imageFrame_.x()) * k, cy - (cy - imageFrame_.y()) * k, size.width * scale,
               size.height * scale));
}

std::shared_ptr<Image> ImageCropperViewController::croppedImage() const {
    if (!image_ || imageFrame_.width() <= 0) return nullptr;
    // Image points per view point. A 400-point-wide image shown 200 wide gives 2, so a 100 x 100
    // crop frame yields a 200 x 200 result.
    const double toImage = image_->size().width / imageFrame_.width();
    const Size out{cropFrame_.width() * toImage, cropFrame_.height() * toImage};
    // The whole image is drawn, shifted so that the crop's corner lands at the origin. With the
    // image at x = -30 and the crop at 20, the offset is -50 * 2 = -100, and what lies outside
    // `out` is cut off.
    const Rect drawn((imageFrame_.x() - cropFrame_.x()) * toImage, (imageFrame_.y() - cropFrame_.y()) * toImage,
                     image_->size().width, image_->size().height);
    auto image = image_;
    return Image::drawn(out, 1, [image, drawn](GraphicsContext& context) { context.drawImage(*image, drawn); });
}

// Does nothing once the delegate is gone. The delegate must be ready for nullptr, which
// croppedImage() returns when there is no image.
void ImageCropperViewController::confirm() {
    if (auto* d = delegate_.get()) d->imageCropperDidFinished(*this, croppedImage());
}

void ImageCropperViewController::cancel() {
    if (auto* d = delegate_.get()) d->imageCropperDidCancel(*this);
}

}  // namespace platform::ui
