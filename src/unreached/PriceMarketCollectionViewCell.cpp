/*
 * The constructor colours the cell and then builds its picture view; calling setupStatusSubviews
 * again adds another view and points iconView_ at it.
 */
#include "unreached/PriceMarketCollectionViewCell.h"

PriceMarketCollectionViewCell::PriceMarketCollectionViewCell(const platform::ui::Rect& frame)
    : platform::ui::CollectionViewCell(frame) {
    setBackgroundColor(platform::ui::Color::white());
    setupStatusSubviews();
}

void PriceMarketCollectionViewCell::setupStatusSubviews() {
    iconView_ = std::make_shared<platform::ui::ImageView>(frame());
    contentView()->addSubview(iconView_);
}
