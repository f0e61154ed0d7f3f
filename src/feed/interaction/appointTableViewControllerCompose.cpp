/*
 * Serves two paths out of the compose menu. Picked photos go straight to the FeedComposeMenu that
 * this controller keeps. The camera path is a chain of delegate callbacks: openCamera presents the
 * picker, the photo it returns is brought to size and shown in a cropper, and the cropped image
 * becomes the cover and is handed over for upload. No member holds the photo between these steps,
 * so a cancelled step has no photo to clear.
 */
#include "feed/interaction/appointTableViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "feed/interaction/LumoAssetsPickerController.h"
#include "feed/meet/FeedMessages.h"

#include "core/ImageQv.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"

#include <algorithm>
#include <cmath>

// The own timeline's compose menu: a status with text or photos, or a camera photo for the
// cover.

using platform::ui::Rect;

// The menu is built on the first tap and reused afterwards. It and its camera callback get a weak
// pointer, because the controller owns the menu and a strong one could form a cycle that keeps
// both alive.
void appointTableViewController::btnClick() {
    if (!composeMenu_) {
        std::weak_ptr<appointTableViewController> weak =
            std::static_pointer_cast<appointTableViewController>(sharedController());
        composeMenu_ = std::make_unique<FeedComposeMenu>(weak, this, [weak] {
            if (auto self = weak.lock()) self->openCamera();
        });
    }
    composeMenu_->show();
}

// Names the image callback only, so a picker that asks first delivers its photos through
// tessaroFinishPickingImage.
bool appointTableViewController::respondsTo(LumoAssetsPickerControllerDelegate::Method m) const {
    return m == LumoAssetsPickerControllerDelegate::Method::TessaroFinishPickingImage;
}

void appointTableViewController::LumoAssetsPickerControllerDidFinishPickingAssets(
    LumoAssetsPickerController&, const std::vector<platform::services::PhotoAsset>&) {
    dismissViewController(true);
}

void appointTableViewController::tessaroFinishPickingImage(const std::vector<std::shared_ptr<const platform::ui::Image>>& images) {
    // The menu exists only once btnClick has run; images arriving without it are dropped.
    if (composeMenu_) composeMenu_->takePicked(images);
}

// The cover.

void appointTableViewController::openCamera() {
    using platform::services::PhotoLibraryPicker;
    if (!PhotoLibraryPicker::isSourceTypeAvailable(platform::services::PickerSourceType::Camera)) {
        platform::ui::AlertView::create("Error", "你没有摄像头", nullptr, std::string("Drat!"))->show();
        return;
    }
    auto camera = PhotoLibraryPicker::create();
    camera->setSourceType(platform::services::PickerSourceType::Camera);
    // No editing in the picker, since the cropper opened afterwards does the cutting, on
    // originalImage.
    camera->setAllowsEditing(false);
    camera->setDelegate(this);
    camera->present();
}

platform::media::Bitmap appointTableViewController::imageByScalingToMaxSize(const platform::media::Bitmap& photo) {
    const double w = photo.width, h = photo.height;
    if (w < kMaxCoverWidth) return photo;
    // The target keeps the photo's proportions: 4000 x 3000 gives a height of 640 and a width of
    // 4000 * 640 / 3000, about 853.
    const platform::ui::Size target = w > h ? platform::ui::Size{w * kMaxCoverWidth / h, kMaxCoverWidth}
                                            : platform::ui::Size{kMaxCoverWidth, h * kMaxCoverWidth / w};
    return imageByScalingAndCroppingForSourceImage(photo, target);
}

platform::media::Bitmap appointTableViewController::imageByScalingAndCroppingForSourceImage(
    const platform::media::Bitmap& photo, platform::ui::Size target) {
    const int tw = static_cast<int>(std::lround(target.width));
    const int th = static_cast<int>(std::lround(target.height));
    // An empty bitmap is the failure answer, which the picker callback checks for before it opens
    // the cropper.
    if (photo.empty() || tw <= 0 || th <= 0) {
        platform::logLine("ui", "could not scale image");
        return {};
    }
    if (photo.width == tw && photo.height == th) return photo;
    // The larger ratio lets both sides reach the target. A 1000 x 500 photo for 300 x 300 has
    // ratios 0.3 and 0.6; 0.6 gives 600 x 300, and x0 = 150 leaves out 150 columns on each side.
    const double factor = std::max(target.width / photo.width, target.height / photo.height);
    // Rounding must not bring a side below the target, or the row copy below would read past the
    // scaled pixels.
    const int sw = std::max(tw, static_cast<int>(std::lround(photo.width * factor)));
    const int sh = std::max(th, static_cast<int>(std::lround(photo.height * factor)));
    const auto scaled = platform::media::scaleBitmap(photo, sw, sh);
    // Centred on the side that overflows.
    platform::media::Bitmap out;
    out.width = tw;
    out.height = th;
    out.rgba.resize(static_cast<std::size_t>(tw) * static_cast<std::size_t>(th) * 4);
    const int x0 = (sw - tw) / 2, y0 = (sh - th) / 2;
    for (int row = 0; row < th; ++row) {
        const auto* from = scaled.rgba.data() + (static_cast<std::size_t>(row + y0) * static_cast<std::size_t>(sw) +
                                                 static_cast<std::size_t>(x0)) * 4;
        std::copy(from, from + static_cast<std::ptrdiff_t>(tw) * 4, out.rgba.begin() + static_cast<std::ptrdiff_t>(row) * tw * 4);
    }
    return out;
}

void appointTableViewController::imagePickerDidFinishPickingMediaWithInfo(platform::services::PhotoLibraryPicker&,
                                                                          const platform::services::PickedMedia& media) {
    if (!media.originalImage) return;
    auto scaled = imageByScalingToMaxSize(*media.originalImage);
    if (scaled.empty()) return;
    const Rect bounds = view()->frame();
    // The crop frame starts 100 points down, spans the view's width and takes 0.382 of its height,
    // about 255 of 667.
    auto cropper = std::make_shared<platform::ui::ImageCropperViewController>(
        platform::ui::Image::fromBitmap(std::move(scaled)), Rect(0, 100, bounds.width(), bounds.height() * 0.382), 3);
    cropper->setDelegate(this);
    presentViewController(cropper, true);
}

void appointTableViewController::imagePickerDidCancel(platform::services::PhotoLibraryPicker&) {}

void appointTableViewController::imageCropperDidFinished(platform::ui::ImageCropperViewController&,
                                                         std::shared_ptr<platform::ui::Image> edited) {
    pathCover_->setImage(edited);
    // JPEG bytes, as the upload labels them. The new cover stays on screen; the person learns
    // when the server did not keep it.
    std::optional<std::string> jpeg;
    // A missing image or a failed encoding leaves jpeg empty, which leads to the failure bar
    // instead of an upload.
    if (edited) {
        if (auto data = edited->jpegData(0.9)) jpeg = std::move(*data);
    }
    if (jpeg) FeedOrders::changeCover(std::move(*jpeg), this);
    else Prompts::bar("封面上传失败");
    dismissViewController(true);
}

void appointTableViewController::imageCropperDidCancel(platform::ui::ImageCropperViewController&) {
    dismissViewController(true);
}
