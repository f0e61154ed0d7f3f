/*
 * Builds a button in one of two layouts and places its image and title. Each initWithFrame
 * overload creates the button, replaces the given frame with one made from the separate position
 * and size arguments, then fills it: one adds two labels as subviews, the other uses the button's
 * own image and title. The two rect overrides supply the geometry for that built-in image and
 * title; the added labels keep the frames they were created with.
 */
#include "me/TSRMeetBtn.h"

#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

using platform::ui::Rect;

namespace {

// Makes one line of the two-line form; the caller picks the half through the frame, which is
// relative to the button.
std::shared_ptr<platform::ui::Label> halfLabel(const Rect& frame, const std::string& text) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setText(text);
    label->setFont(platform::ui::Font::systemFont(13));
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    return label;
}

// Where the icon sits across the button, by the screen's display mode.
double imageOffsetFactor() {
    // The comparison is exact and in mode pixels, not points; a missing mode falls through to 0.36
    // like any other size.
    const auto mode = platform::ui::Screen::main().currentModeSize();
    if (mode && mode->width == 750 && mode->height == 1334) return 0.38;
    if (mode && mode->width == 1242 && mode->height == 2208) return 0.39;
    return 0.36;
}

}  // namespace

TSRMeetBtn::TSRMeetBtn(const Rect& frame) : Button(frame, platform::ui::ButtonType::Custom) {}

std::shared_ptr<TSRMeetBtn> TSRMeetBtn::initWithFrame(const Rect& frame, const std::string& btnTitle,
                                                      const std::string& btnDetail, double btnX, double btnY,
                                                      double btnWidth, double btnHeight) {
    auto button = std::make_shared<TSRMeetBtn>(frame);
    button->setFrame(Rect(btnX, btnY, btnWidth, btnHeight));
    // With btnHeight 50 the title covers y 0 to 25 and the detail y 25 to 50. The frames start at
    // x 0 because they are relative to the button, not to btnX.
    button->meTitleLabel_ = halfLabel(Rect(0, 0, btnWidth, btnHeight / 2), btnTitle);
    button->meDetailLabel_ = halfLabel(Rect(0, btnHeight / 2, btnWidth, btnHeight / 2), btnDetail);
    button->addSubview(button->meTitleLabel_);
    button->addSubview(button->meDetailLabel_);
    return button;
}

std::shared_ptr<TSRMeetBtn> TSRMeetBtn::initWithFrame(const Rect& frame, const std::string& btnIcon,
                                                      const std::string& highIcon, const std::string& btnTitle,
                                                      double btnX, double btnY, double btnHeight) {
    auto button = std::make_shared<TSRMeetBtn>(frame);
    // On a 375-point-wide screen each button is 125 wide, so three side by side fill a row.
    button->setFrame(Rect(btnX, btnY, platform::ui::Screen::main().bounds().width() / 3, btnHeight));
    button->setImage(platform::ui::Image::named(btnIcon));
    button->setImage(platform::ui::Image::named(highIcon), platform::ui::ControlState::Highlighted);
    button->setTitle(btnTitle);
    button->setTitleColor(platform::ui::Color::rgb(1, 0.5, 0));
    button->titleLabel()->setFont(platform::ui::Font::boldSystemFont(16));
    button->titleLabel()->setTextAlignment(platform::ui::TextAlignment::Center);
    button->setBackgroundColor(platform::ui::Color::white());
    return button;
}

// Both offsets come from the width, so the button's height does not move the image. With width
// 125, factor 0.38 and a 40 x 40 image, the result is x 47.5, y 27.5 and a size of 24 x 24.
// Without an image a default Size stands in, so no null image is read.
Rect TSRMeetBtn::imageRectForContentRect(const Rect& contentRect) const {
    const auto image = currentImage();
    const platform::ui::Size size = image ? image->size() : platform::ui::Size{};
    const double w = contentRect.width();
    return Rect(w * imageOffsetFactor(), w * 0.22, size.width * 0.6, size.height * 0.6);
}

Rect TSRMeetBtn::titleRectForContentRect(const Rect& contentRect) const {
    const double h = contentRect.height();
    return Rect(0, h * 0.5, contentRect.width(), h - h * 0.5);
}
