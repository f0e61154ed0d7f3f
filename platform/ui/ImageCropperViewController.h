#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace platform::ui {

class ImageCropperViewController;

// Hears the cropper's answer: the part of the image under the crop frame, or a cancel.
class ImageCropperDelegate {
public:
    virtual ~ImageCropperDelegate() = default;
    virtual void imageCropperDidFinished(ImageCropperViewController& cropper, std::shared_ptr<Image> edited) = 0;
    virtual void imageCropperDidCancel(ImageCropperViewController& cropper) = 0;
};

// The image cropper: shows an image under a crop frame on black, to be moved with a finger and
// zoomed with the wheel (from filling the frame up to `limitRatio` times that), with "取消" and
// "确定" below. It starts with the image filling the frame, centred. The answer goes to the
// delegate (held weakly); the owner dismisses the cropper. Main thread.
class ImageCropperViewController : public ViewController {
public:
    ImageCropperViewController(std::shared_ptr<const Image> image, Rect cropFrame, double limitRatio);

    void setDelegate(WeakRef<ImageCropperDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<const Image>& originalImage() const { return image_; }
    Rect cropFrame() const { return cropFrame_; }
    double limitRatio() const { return limitRatio_; }
    // Where the image lies on the screen now.
    Rect imageFrame() const { return imageFrame_; }

    // What a finger and the wheel do: move the image by `delta`; zoom by `factor` around the
    // crop frame's centre. The image always covers the crop frame.
    void moveBy(Point delta);
    void zoomBy(double factor);
    // The part of the image under the crop frame, at the image's own resolution.
    std::shared_ptr<Image> croppedImage() const;

    void confirm();
    void cancel();

    void viewDidLoad() override;

private:
    void place(Rect frame);

    std::shared_ptr<const Image> image_;
    Rect cropFrame_;
    double limitRatio_;
    Rect imageFrame_;
    double minimumScale_ = 1;
    WeakRef<ImageCropperDelegate> delegate_;
    std::shared_ptr<ImageView> imageView_;
};

}  // namespace platform::ui
