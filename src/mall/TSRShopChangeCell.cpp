/*
 * Lays out and fills one goods line. The constructor places the views once, measured from the
 * screen's width, and sets the fixed caption and colours. setGoods on the header side stores the
 * goods and asks for a layout, and layoutSubviews then copies picture, title and price into the
 * views. The quantity label is only placed and coloured here; its text comes from whoever owns the
 * cell.
 */
#include "mall/TSRShopChangeCell.h"

#include "core/RemoteImageShowing.h"

#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

TSRShopChangeCell::TSRShopChangeCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    const double W = platform::ui::Screen::main().bounds().width();
    const Color orange = Color::rgb255(255, 102.9, 0);
    headImage_ = std::make_shared<platform::ui::ImageView>(Rect(10, 10, 50, 50));
    headImage_->layer()->setCornerRadius(3);
    // The rounded corners cut the picture only when the view clips to its bounds.
    headImage_->setClipsToBounds(true);
    titleLabel_ = std::make_shared<platform::ui::Label>(Rect(70, 10, W - 80, 30));
    titleLabel_->setTextColor(Color::black());
    titleLabel_->setFont(Font::systemFont(13));
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
    iconImage_ = std::make_shared<platform::ui::ImageView>(Rect(70, 40, 17, 15));
    priceCaption_ = std::make_shared<platform::ui::Label>(Rect(92, 40, 85, 20));
    priceCaption_->setText("特萨罗兑换价:");
    priceCaption_->setTextColor(orange);
    priceCaption_->setFont(Font::systemFont(13));
    tessaroNumLabel_ = std::make_shared<platform::ui::Label>(Rect(177, 40, 100, 20));
    tessaroNumLabel_->setTextColor(orange);
    tessaroNumLabel_->setFont(Font::systemFont(13));
    qualityLabel_ = std::make_shared<platform::ui::Label>(Rect(W - 50, 39, 40, 20));
    qualityLabel_->setTextColor(orange);
    // The list names the base pointer type because the members are pointers to different view
    // classes.
    for (const std::shared_ptr<platform::ui::View>& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             headImage_, titleLabel_, iconImage_, priceCaption_, tessaroNumLabel_, qualityLabel_}) {
        contentView()->addSubview(v);
    }
}

void TSRShopChangeCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // A cell without goods keeps what its views already show. With goods, a missing title becomes
    // empty text, and a price of "30" reads "30个".
    if (!goods_) return;
    RemoteImageShowing::showInImageView(*headImage_, goods_->goodsThumbnail1, nullptr);
    titleLabel_->setText(goods_->goodsTitle.value_or(""));
    iconImage_->setImage(platform::ui::Image::named("tessaroIcon.png"));
    tessaroNumLabel_->setText(goods_->goodsTessaroPrice.value_or("") + "个");
}
