#pragma once

#include "orchard/service/TSRGoodsElement.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

// One goods row of the mall's home list: the goods' picture across the row with a dark caption
// bar over its lower part holding the title and the price in fruit. Built once; filled from
// `goods` each time the row lays out. Main thread.
class TSRShoppingMallTableViewCell : public platform::ui::TableViewCell {
public:
    TSRShoppingMallTableViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    void createShoppingMallCollectionViewCell();

    const std::shared_ptr<TSRGoodsElement>& goods() const { return goods_; }
    void setGoods(std::shared_ptr<TSRGoodsElement> goods) { goods_ = std::move(goods); setNeedsLayout(); }

    const std::shared_ptr<platform::ui::ImageView>& commodityImageView() const { return commodityImageView_; }
    const std::shared_ptr<platform::ui::View>& introductionBarView() const { return introductionBarView_; }
    const std::shared_ptr<platform::ui::Label>& commodityNameLabel() const { return commodityNameLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& tessaroImageView() const { return tessaroImageView_; }
    const std::shared_ptr<platform::ui::Label>& commodityPriceLabel() const { return commodityPriceLabel_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<TSRGoodsElement> goods_;
    std::optional<std::optional<std::string>> shownPicture_;
    std::shared_ptr<platform::ui::ImageView> commodityImageView_;
    std::shared_ptr<platform::ui::View> introductionBarView_;
    std::shared_ptr<platform::ui::Label> commodityNameLabel_;
    std::shared_ptr<platform::ui::ImageView> tessaroImageView_;
    std::shared_ptr<platform::ui::Label> commodityPriceLabel_;
};
