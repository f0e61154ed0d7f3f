#include "me/TSRMeetBtn.h"

#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

using platform::ui::Rect;

std::shared_ptr<TSRMeetBtn> TSRMeetBtn::withTitle(const Rect& frame, const std::string& title, const std::string& detail,
                                                  double x, double y, double width, double height) {
    auto b = std::make_shared<TSRMeetBtn>(frame);
    b->setFrame(Rect(x, y, width, height));
    auto label = [&](double top, const std::string& text) {
        auto l = std::make_shared<platform::ui::Label>(Rect(0, top, width, height / 2));
        l->setText(text);
        l->setFont(platform::ui::Font::systemFont(13));
        l->setTextAlignment(platform::ui::TextAlignment::Center);
        return l;
    };
    b->meTitleLabel_ = label(0, title);
    b->meDetailLabel_ = label(height / 2, detail);
    b->addSubview(b->meTitleLabel_);
    b->addSubview(b->meDetailLabel_);
    return b;
}

std::shared_ptr<TSRMeetBtn> TSRMeetBtn::withIcon(const Rect& frame, const std::string& icon, const std::string& highIcon,
                                                 const std::string& title, double x, double y, double height) {
    auto b = std::make_shared<TSRMeetBtn>(frame);
    b->setFrame(Rect(x, y, platform::ui::Screen::main().bounds().width() / 3, height));
    b->setImage(platform::ui::Image::named(icon));
    b->setImage(platform::ui::Image::named(highIcon), platform::ui::ControlState::Highlighted);
    b->setTitle(title);
    b->setTitleColor(platform::ui::Color::rgb(1.0, 0.5, 0));
    b->titleLabel()->setFont(platform::ui::Font::boldSystemFont(16));
    b->titleLabel()->setTextAlignment(platform::ui::TextAlignment::Center);
    b->setBackgroundColor(platform::ui::Color::white());
    return b;
}

Rect TSRMeetBtn::imageRectForContentRect(const Rect& contentRect) const {
    const double w = contentRect.width();
    double f = 0.36;
    if (auto mode = platform::ui::Screen::main().currentModeSize()) {
        if (mode->width == 750 && mode->height == 1334) f = 0.38;
        else if (mode->width == 1242 && mode->height == 2208) f = 0.39;
    }
    const auto image = currentImage();
    const platform::ui::Size size = image ? image->size() : platform::ui::Size{};
    return Rect(w * f, w * 0.22, size.width * 0.6, size.height * 0.6);
}

Rect TSRMeetBtn::titleRectForContentRect(const Rect& contentRect) const {
    const double h = contentRect.height();
    return Rect(0, h * 0.5, contentRect.width(), h - h * 0.5);
}
