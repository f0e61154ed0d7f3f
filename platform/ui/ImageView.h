#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace platform {
class Timer;
}

namespace platform::ui {

class Image;

// Shows an image under the view's content mode, or a frame animation (a list of images
// cycling over a duration on the main loop's clock). Takes no touches unless user interaction
// is switched on. Main thread.
class ImageView : public View {
public:
    explicit ImageView(const Rect& frame = {});
    // Sized to the image.
    explicit ImageView(std::shared_ptr<const Image> image);
    ~ImageView() override;

    const std::shared_ptr<const Image>& image() const { return image_; }
    virtual void setImage(std::shared_ptr<const Image> image);
    const std::shared_ptr<const Image>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<const Image> image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h);

    const std::vector<std::shared_ptr<const Image>>& animationImages() const { return frames_; }
    void setAnimationImages(std::vector<std::shared_ptr<const Image>> images);
    // 0: one thirtieth of a second per image.
    double animationDuration() const { return duration_; }
    void setAnimationDuration(double seconds) { duration_ = seconds; }
    // 0: forever.
    int animationRepeatCount() const { return repeats_; }
    void setAnimationRepeatCount(int n) { repeats_ = n; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;
    // What is on screen now: the animation's current frame, the highlighted image, or image().
    std::shared_ptr<const Image> displayedImage() const;

    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    std::string debugDetails() const override;
    void didMoveToWindow() override;

private:
    double frameDuration() const;

    std::shared_ptr<const Image> image_;
    std::shared_ptr<const Image> highlightedImage_;
    bool highlighted_ = false;
    std::vector<std::shared_ptr<const Image>> frames_;
    double duration_ = 0;
    int repeats_ = 0;
    bool animating_ = false;
    double animationStart_ = 0;
    std::shared_ptr<Timer> ticker_;
};

}  // namespace platform::ui
