/*
 * Lays out photo slots and captioned fields in a form row, offers the camera or the saved album as
 * a source, and turns picked photos into JPEG data. No state is kept here: the Normal image of a
 * slot button is the record of whether it holds a photo, so emptying, testing and encoding all go
 * through it. After a pick, preparePickedPhoto reduces the picture off the main queue and hands it
 * back there; setting it on a slot is left to the caller. encodeSlots later reads the slots and
 * delivers their JPEGs in the order given.
 */
#include "reimbursement/TSRUploadPhotos.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "core/TSRUIKitExtensionTools.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace TSRUploadPhotos {

using platform::media::Bitmap;
using platform::ui::Size;

// The side is 100 only on a 750 x 1334 screen mode; another mode, or none reported, gives 80.
double slotSide() {
    const auto mode = platform::ui::Screen::main().currentModeSize();
    return mode && mode->width == 750 && mode->height == 1334 ? 100 : 80;
}

std::shared_ptr<platform::ui::Image> emptySlotImage() { return platform::ui::Image::named("icon_add_images"); }

// The placeholder is recognised by pointer, not by its pixels, so this relies on Image::named
// giving the same object for the same name. A slot with no image, or with one that has no pixels,
// counts as empty too.
bool isEmptySlot(const platform::ui::Button& slot) {
    const auto shown = slot.image(platform::ui::ControlState::Normal);
    return !shown || shown == emptySlotImage() || shown->bitmap().empty();
}

// Only the image is reset; the remove mark made with the slot keeps its state, so the caller has
// to hide it.
void emptySlot(platform::ui::Button& slot) { slot.setImage(emptySlotImage(), platform::ui::ControlState::Normal); }

// Keeps the proportions and brings the shorter side to kShortSide: a 4:3 landscape becomes
// kShortSide high and 4/3 of that wide, while a square takes the last branch. Width alone decides
// whether to scale; a narrower picture keeps its size. The zero checks keep the divisions defined.
Size targetSizeForScaling(Size size) {
    if (size.width < kShortSide || size.width <= 0 || size.height <= 0) return size;
    if (size.width > size.height) return {size.width * kShortSide / size.height, kShortSide};
    return {kShortSide, size.height * kShortSide / size.width};
}

std::optional<Bitmap> imageByScalingToMaxSize(const Bitmap& image) {
    const Size size{static_cast<double>(image.width), static_cast<double>(image.height)};
    if (size.width < kShortSide) return image.empty() ? std::nullopt : std::optional<Bitmap>(image);
    return imageByScalingAndCroppingForSourceImage(image, targetSizeForScaling(size));
}

// Fills the target completely, then crops what sticks out. 400 x 300 into 100 x 100 takes the
// larger factor, 1/3, giving 133 x 100; left is 16, so 16 columns go on the left and 17 on the
// right.
std::optional<Bitmap> imageByScalingAndCroppingForSourceImage(const Bitmap& image, Size target) {
    const int width = static_cast<int>(std::lround(target.width));
    const int height = static_cast<int>(std::lround(target.height));
    Bitmap out;
    if (!image.empty() && width > 0 && height > 0) {
        if (image.width == width && image.height == height) {
            out = image;
        } else {
            const double factor = std::max(target.width / image.width, target.height / image.height);
            // Rounding must not leave the scaled picture smaller than the target, or the offsets
            // would turn negative and the row copy would read outside the pixels.
            const int scaledWidth = std::max(width, static_cast<int>(std::lround(image.width * factor)));
            const int scaledHeight = std::max(height, static_cast<int>(std::lround(image.height * factor)));
            const Bitmap scaled = platform::media::scaleBitmap(image, scaledWidth, scaledHeight);
            if (!scaled.empty()) {
                // Centred: what overflows on the longer axis is cut evenly from both sides.
                const int left = (scaledWidth - width) / 2;
                const int top = (scaledHeight - height) / 2;
                out.width = width;
                out.height = height;
                out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
                for (int y = 0; y < height; ++y) {
                    // Four bytes per pixel, rows without padding. The cast comes first so that the
                    // product is computed in size_t rather than int.
                    const auto* from = scaled.rgba.data() + ((static_cast<std::size_t>(y + top) * scaledWidth) + left) * 4;
                    std::copy(from, from + static_cast<std::size_t>(width) * 4,
                              out.rgba.data() + static_cast<std::size_t>(y) * width * 4);
                }
            }
        }
    }
    // Each failure ends here with out still untouched: an empty source, a target that rounds to
    // zero or less, or a scaler that returned nothing.
    if (out.empty()) {
        platform::logLine("ui", "could not scale image");
        return std::nullopt;
    }
    return out;
}

Bitmap compressImage(const Bitmap& image) {
    // Decoded pixels are already upright at one pixel per point: the redrawing is a copy.
    return image;
}

// All or nothing: one photo that fails to encode discards the rest, so positions in the result
// always match those in photos. An empty list gives an empty vector, not nullopt.
std::optional<std::vector<std::string>> jpegDataOfPhotos(const std::vector<Bitmap>& photos) {
    std::vector<std::string> data;
    for (const auto& photo : photos) {
        auto jpeg = platform::media::encodeJpeg(photo, kJpegQuality);
        if (!jpeg) return std::nullopt;
        data.push_back(std::move(*jpeg));
    }
    return data;
}

// done runs later on the main queue, once, with nullopt when the picture could not be reduced. The
// lambdas are mutable because a const capture could not be moved on.
void preparePickedPhoto(Bitmap original, std::function<void(std::optional<Bitmap>)> done) {
    platform::DispatchQueue::global()->async([original = std::move(original), done = std::move(done)]() mutable {
        auto reduced = imageByScalingToMaxSize(original);
        if (reduced) reduced = compressImage(*reduced);
        platform::DispatchQueue::main()->async(
            [reduced = std::move(reduced), done = std::move(done)]() mutable { done(std::move(reduced)); });
    });
}

// Buttons are read before the work leaves the calling thread, and their bitmaps are copied, so the
// pointers need not outlive this call. A null or empty slot stops the reading, yet done is still
// called on the main queue. It gets nullopt both for a missing photo and for a failed encoding.
void encodeSlots(const std::vector<const platform::ui::Button*>& slots,
                 std::function<void(std::optional<std::vector<std::string>>)> done) {
    std::vector<Bitmap> photos;
    bool complete = true;
    for (const auto* slot : slots) {
        if (!slot || isEmptySlot(*slot)) {
            complete = false;
            break;
        }
        photos.push_back(slot->image(platform::ui::ControlState::Normal)->bitmap());
    }
    platform::DispatchQueue::global()->async([photos = std::move(photos), complete, done = std::move(done)]() mutable {
        auto data = complete ? jpegDataOfPhotos(photos) : std::nullopt;
        platform::DispatchQueue::main()->async([data = std::move(data), done = std::move(done)]() mutable {
            done(std::move(data));
        });
    });
}

PhotoSlot addPhotoSlot(platform::ui::View& row, int index, const std::string& caption, const std::string& id,
                       std::function<void()> press, std::function<void()> remove) {
    using platform::ui::Rect;
    const double side = slotSide();
    // Slots sit side by side with a gap of 15: with a side of 80, index 0 starts at x 25 and index
    // 1 at 120.
    const Rect frame(25 + index * (side + 15), 50, side, side);
    PhotoSlot made;
    made.slot = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    made.slot->setFrame(frame);
    emptySlot(*made.slot);
    made.slot->setAccessibilityIdentifier(id);
    made.slot->addAction([press = std::move(press)](platform::ui::Control&) { press(); },
                         platform::ui::ControlEvent::TouchUpInside);
    made.mark = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    // The mark straddles the slot's top right corner, overlapping it by 12 x 10 points.
    made.mark->setFrame(Rect(frame.maxX() - 12, frame.y() - 10, 20, 20));
    made.mark->setBackgroundImage(platform::ui::Image::named("icon_close"));
    made.mark->setBackgroundImage(platform::ui::Image::named("icon_close_pressed"), platform::ui::ControlState::Highlighted);
    // Hidden until the caller shows it, as a new slot has nothing to remove.
    made.mark->setHidden(true);
    made.mark->setAccessibilityIdentifier(id + "Del");
    made.mark->addAction([remove = std::move(remove)](platform::ui::Control&) { remove(); },
                         platform::ui::ControlEvent::TouchUpInside);
    auto label = TSRUIKitExtensionTools::addLabel(row, Rect(frame.x(), frame.maxY() + 5, side, 20), caption,
                                                  platform::ui::Font::boldSystemFont(14),
                                                  platform::ui::Color::rgb255(104, 104, 104));
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    row.addSubview(made.slot);
    // Added after the slot so that it lies on top and gets the touches where the two overlap.
    row.addSubview(made.mark);
    return made;
}

std::shared_ptr<platform::ui::TextField> addCaptionedField(platform::ui::View& row, const std::string& caption,
                                                           const std::string& placeholder, double width,
                                                           const std::string& id) {
    auto label = TSRUIKitExtensionTools::addLabel(row, platform::ui::Rect(20, 25, 90, 20), caption,
                                                  platform::ui::Font::named("Helvetica-Bold", 18),
                                                  platform::ui::Color::rgb255(104, 104, 104));
    // Starts at the label's right edge, so the field follows if the caption's frame changes.
    auto field = std::make_shared<platform::ui::TextField>(platform::ui::Rect(label->frame().maxX(), 25, width, 20));
    field->setPlaceholder(placeholder);
    field->setAccessibilityIdentifier(id);
    row.addSubview(field);
    return field;
}

// The order of the two titles matters: presentPicker takes index 0 as the camera and 1 as the
// album.
void showSourceSheet(platform::ui::View* view, platform::WeakRef<platform::ui::ActionSheetDelegate> delegate) {
    auto sheet = platform::ui::ActionSheet::create("上传图片", std::move(delegate), std::string("取消"), std::nullopt,
                                                   {"拍照", "从相册中选择"});
    sheet->setActionSheetStyle(platform::ui::ActionSheetStyle::BlackOpaque);
    sheet->showInView(view);
}

void presentPicker(int buttonIndex, platform::WeakRef<platform::services::PhotoLibraryPickerDelegate> delegate) {
    using platform::services::PhotoLibraryPicker;
    using platform::services::PickerSourceType;
    // Other indexes, cancelling included, present nothing.
    if (buttonIndex != 0 && buttonIndex != 1) return;
    const PickerSourceType source = buttonIndex == 0 ? PickerSourceType::Camera : PickerSourceType::SavedPhotosAlbum;
    // Only the camera is checked for; without one an alert is shown and the delegate hears
    // nothing.
    if (source == PickerSourceType::Camera && !PhotoLibraryPicker::isSourceTypeAvailable(source)) {
        platform::ui::AlertView::create("Error", "你没有摄像头", nullptr, std::string("确定"))->show();
        return;
    }
    auto picker = PhotoLibraryPicker::create();
    picker->setSourceType(source);
    picker->setAllowsEditing(false);
    picker->setDelegate(std::move(delegate));
    picker->present();
}

}  // namespace TSRUploadPhotos
