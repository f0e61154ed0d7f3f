#pragma once

#include "orchard/service/TSRGoodsElement.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The goods line at the top of the exchange registration: the goods' picture, title and price
// in fruit, and the quantity ("x2") the screen sets. The line fills itself from `goods` each
// time it lays out its views. Main thread.
class TSRShopChangeCell : public platform::ui::TableViewCell {
public:
    TSRShopChangeCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<TSRGoodsElement>& goods() const { return goods_; }
    void setGoods(std::shared_ptr<TSRGoodsElement> goods) { goods_ = std::move(goods); setNeedsLayout(); }

    const std::shared_ptr<platform::ui::ImageView>& headImage() const { return headImage_; }
    const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& iconImage() const { return iconImage_; }
    const std::shared_ptr<platform::ui::Label>& qualityLabel() const { return qualityLabel_; }
    const std::shared_ptr<platform::ui::Label>& tessaroNumLabel() const { return tessaroNumLabel_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<TSRGoodsElement> goods_;
    std::shared_ptr<platform::ui::ImageView> headImage_;
    std::shared_ptr<platform::ui::Label> titleLabel_;
    std::shared_ptr<platform::ui::ImageView> iconImage_;
    std::shared_ptr<platform::ui::Label> priceCaption_;
    std::shared_ptr<platform::ui::Label> qualityLabel_;
    std::shared_ptr<platform::ui::Label> tessaroNumLabel_;
};
