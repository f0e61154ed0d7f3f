#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/media/ImageCodec.h"
#include "platform/services/PhotoLibraryPicker.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextField.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The photos of the pay tab's two upload forms (the reimbursement application and the merchant
// upload): the photo-slot buttons, the "上传图片" sheet and the image picker behind it, the
// reduction of a picked photo (its shorter side made 640 points once it is 640 or more wide,
// drawn upright at one pixel per point) and the JPEG data of the slots at quality 0.2, in slot
// order. Reducing and encoding run on the global queue and hand their result to the main
// thread. Main thread unless said otherwise.
namespace TSRUploadPhotos {

constexpr double kShortSide = 640;
constexpr double kJpegQuality = 0.2;

// The slot button's side: 100 points on a screen whose current mode is 750 x 1334 pixels,
// 80 on any other.
double slotSide();
// The picture an empty slot shows ("icon_add_images"); a slot is empty while its button shows
// this very image.
std::shared_ptr<platform::ui::Image> emptySlotImage();
bool isEmptySlot(const platform::ui::Button& slot);
// Puts the empty picture back.
void emptySlot(platform::ui::Button& slot);

// The size a picked photo is reduced to: unchanged when less than 640 wide, else the shorter
// side 640 and the other in proportion (1280 x 960 gives 853.3 x 640; 700 x 500 is enlarged to
// 896 x 640). Pure.
platform::ui::Size targetSizeForScaling(platform::ui::Size size);
// The photo reduced so (imageByScalingAndCroppingForSourceImage), or as it is when less than
// 640 wide; nullopt when no picture results. Any thread.
std::optional<platform::media::Bitmap> imageByScalingToMaxSize(const platform::media::Bitmap& image);
// The photo scaled by the larger of the two factors to fill `target` and centred, what
// overflows cut evenly from both sides, in a bitmap of the target size (rounded to whole
// pixels); nullopt (and "could not scale image" logged) when no picture results. Any thread.
std::optional<platform::media::Bitmap> imageByScalingAndCroppingForSourceImage(const platform::media::Bitmap& image,
                                                                               platform::ui::Size target);
// The photo redrawn at its own size, upright. Any thread.
platform::media::Bitmap compressImage(const platform::media::Bitmap& image);

// The JPEG data of each photo in order at quality 0.2; nullopt when one cannot be encoded.
// Any thread.
std::optional<std::vector<std::string>> jpegDataOfPhotos(const std::vector<platform::media::Bitmap>& photos);

// The picked photo reduced and redrawn, handed to `done` on the main thread (nullopt when it
// could not be).
void preparePickedPhoto(platform::media::Bitmap original,
                        std::function<void(std::optional<platform::media::Bitmap>)> done);
// The photos of the slots (in slot order) encoded, handed to `done` on the main thread;
// nullopt when a slot is empty or a photo cannot be encoded.
void encodeSlots(const std::vector<const platform::ui::Button*>& slots,
                 std::function<void(std::optional<std::vector<std::string>>)> done);

// Slot `index` of a form's photo row: the empty slot button at (25 + index x (side + 15), 50),
// its delete mark over the slot's top right corner (hidden while the slot is empty) and the
// caption under it; `press` and `remove` run on touch-up-inside.
struct PhotoSlot {
    std::shared_ptr<platform::ui::Button> slot;
    std::shared_ptr<platform::ui::Button> mark;
};
PhotoSlot addPhotoSlot(platform::ui::View& row, int index, const std::string& caption, const std::string& id,
                       std::function<void()> press, std::function<void()> remove);
// A line of a form's table: the caption at (20, 25, 90, 20) in Helvetica-Bold 18, grey, and the
// field of `width` right after it; the field's id is `id`.
std::shared_ptr<platform::ui::TextField> addCaptionedField(platform::ui::View& row, const std::string& caption,
                                                           const std::string& placeholder, double width,
                                                           const std::string& id);

// The sheet a slot opens: "上传图片", black opaque, "拍照" (0), "从相册中选择" (1), "取消" (2).
void showSourceSheet(platform::ui::View* view, platform::WeakRef<platform::ui::ActionSheetDelegate> delegate);
// The sheet's answer: the camera (or, without one, the alert "Error" / "你没有摄像头"), the
// saved-photos album, or nothing for "取消". Editing is off.
void presentPicker(int buttonIndex, platform::WeakRef<platform::services::PhotoLibraryPickerDelegate> delegate);

}  // namespace TSRUploadPhotos
