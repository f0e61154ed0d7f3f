/*
 * Shows one goods row in two steps: fixed views first, contents later. The constructor creates the
 * views with frames taken from the screen width, and layoutSubviews copies the current goods into
 * them after setGoods has asked for a layout. The thumbnail last handed to the loader is
 * remembered between layouts, so a repeated layout rewrites the texts without loading the picture
 * again.
 */
#include "mall/TSRShoppingMallTableViewCell.h"

#include "core/RemoteImageShowing.h"

#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

TSRShoppingMallTableViewCell::TSRShoppingMallTableViewCell(platform::ui::TableViewCellStyle style,
                                                           std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    createShoppingMallCollectionViewCell();
}

void TSRShoppingMallTableViewCell::createShoppingMallCollectionViewCell() {
    // The bar starts at 0.4 W and is 0.1 W high, so it ends exactly with the picture at 0.5 W. At
    // a width of 320 the picture is 160 high and the bar covers 128 to 160; change these factors
    // together.
    const double W = platform::ui::Screen::main().bounds().width();
    const double b = 0.1 * W;
    setBackgroundColor(Color::white());
    commodityImageView_ = std::make_shared<platform::ui::ImageView>(Rect(0, 0, W, W / 2));
    commodityImageView_->setAccessibilityIdentifier("commodityImageView");
    introductionBarView_ = std::make_shared<platform::ui::View>(Rect(0, 0.4 * W, W, b));
    introductionBarView_->setBackgroundColor(Color::rgb(0, 0, 0, 0.5));
    introductionBarView_->setOpaque(false);
    commodityNameLabel_ = std::make_shared<platform::ui::Label>(Rect(10, b / 4, W / 2 - 20, b / 2));
    commodityNameLabel_->setTextColor(Color::white());
    commodityNameLabel_->setFont(Font::boldSystemFont(12));
    tessaroImageView_ = std::make_shared<platform::ui::ImageView>(Rect(W / 1.7, b / 8, W / 12, W / 12));
    commodityPriceLabel_ = std::make_shared<platform::ui::Label>(
        Rect(tessaroImageView_->frame().maxX() + 5, b / 2 - b / 5, 3 * W / 8, b / 2));
    commodityPriceLabel_->setTextColor(Color::rgb(1.0, 0.4035, 0));
    commodityPriceLabel_->setFont(Font::systemFont(10));
    introductionBarView_->addSubview(commodityNameLabel_);
    introductionBarView_->addSubview(tessaroImageView_);
    introductionBarView_->addSubview(commodityPriceLabel_);
    contentView()->addSubview(commodityImageView_);
    contentView()->addSubview(introductionBarView_);
}

void TSRShoppingMallTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    if (!goods_) return;
    // A layout of the same goods keeps its picture rather than loading it again.
    if (!shownPicture_ || *shownPicture_ != goods_->goodsThumbnail1) {
        // The outer optional is empty until the first load, the inner one when the goods have no
        // thumbnail, so goods without a thumbnail also reach the loader once.
        shownPicture_ = goods_->goodsThumbnail1;
        RemoteImageShowing::showInImageView(*commodityImageView_, goods_->goodsThumbnail1, nullptr);
    }
    commodityNameLabel_->setText(goods_->goodsTitle.value_or(""));
    tessaroImageView_->setImage(platform::ui::Image::named("square_shoppingmall_tessaroIcon"));
    commodityPriceLabel_->setText("仅需特萨罗" + goods_->goodsTessaroPrice.value_or("") + "个");
}
