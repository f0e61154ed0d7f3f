/*
 * Lays out a fixed row once, in the constructor, with positions in points from the left edge. The
 * views whose content varies are kept as members for the owner to fill, while the two captions get
 * their text here and live on only as subviews.
 */
#include "unreached/TSRDreamsCell.h"

#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Rect;

TSRDreamsCell::TSRDreamsCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : platform::ui::TableViewCell(style, std::move(reuseIdentifier)) {
    const double w = platform::ui::Screen::main().bounds().width();
    auto caption = [](const Rect& frame, const char* text, const Color& color) {
        auto l = std::make_shared<platform::ui::Label>(frame);
        l->setText(text);
        l->setFont(platform::ui::Font::systemFont(11));
        l->setTextColor(color);
        return l;
    };
    // The picture covers x 60 to 120, and the text column starts at 130.
    headImage_ = std::make_shared<platform::ui::ImageView>(Rect(60, 20, 60, 60));
    titleLabel_ = std::make_shared<platform::ui::Label>(Rect(130, 10, 180, 30));
    titleLabel_->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    titleLabel_->setNumberOfLines(2);
    // The title ends at y 40, where this line starts. The caption ends at x 175, just before the
    // price at 180.
    auto market = caption(Rect(130, titleLabel_->frame().maxY(), 45, 15), "市场价:", Color::rgb255(201, 80.9, 1));
    priceLabel_ = std::make_shared<platform::ui::Label>(Rect(180, 40, 59, 15));
    iconImage_ = std::make_shared<platform::ui::ImageView>(Rect(130, 60, 17, 15));
    iconImage_->setImage(platform::ui::Image::named("tessaroIcon.png"));
    // Icon, caption and price share the line at y 60: the icon ends at 147, and this caption runs
    // from 150 to 230, where the price begins.
    auto fruit = caption(Rect(150, 60, 80, 15), "特萨罗兑换价:", Color::rgb255(255, 102.9, 0));
    changePriceLabel_ = std::make_shared<platform::ui::Label>(Rect(230, 60, 70, 15));
    // Made but never placed.
    changeImage_ = std::make_shared<platform::ui::ImageView>(Rect(w - 50, 35, 40, 40));
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (const std::shared_ptr<platform::ui::View>& v :
         {std::static_pointer_cast<platform::ui::View>(headImage_), std::static_pointer_cast<platform::ui::View>(titleLabel_),
          std::static_pointer_cast<platform::ui::View>(market), std::static_pointer_cast<platform::ui::View>(priceLabel_),
          std::static_pointer_cast<platform::ui::View>(iconImage_), std::static_pointer_cast<platform::ui::View>(fruit),
          std::static_pointer_cast<platform::ui::View>(changePriceLabel_)}) {
        contentView()->addSubview(v);
    }
}
