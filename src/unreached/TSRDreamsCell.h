#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A row laid out for one wished-for mall item: picture, title, market price and price in
// fruit with their captions and the fruit icon. Nothing fills it: its owner sets the views'
// contents. Main thread.
class TSRDreamsCell : public platform::ui::TableViewCell {
public:
    TSRDreamsCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<platform::ui::ImageView>& headImage() const { return headImage_; }
    const std::shared_ptr<platform::ui::ImageView>& iconImage() const { return iconImage_; }
    const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::ui::Label>& priceLabel() const { return priceLabel_; }
    const std::shared_ptr<platform::ui::Label>& changePriceLabel() const { return changePriceLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& changeImage() const { return changeImage_; }

private:
    std::shared_ptr<platform::ui::ImageView> headImage_;
    std::shared_ptr<platform::ui::ImageView> iconImage_;
    std::shared_ptr<platform::ui::Label> titleLabel_;
    std::shared_ptr<platform::ui::Label> priceLabel_;
    std::shared_ptr<platform::ui::Label> changePriceLabel_;
    std::shared_ptr<platform::ui::ImageView> changeImage_;
};
