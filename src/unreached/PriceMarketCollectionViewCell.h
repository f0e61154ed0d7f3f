#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"

#include <memory>

// A white collection cell holding one picture view, made with the cell's frame at creation
// (its origin included) and no image. Main thread.
class PriceMarketCollectionViewCell : public platform::ui::CollectionViewCell {
public:
    explicit PriceMarketCollectionViewCell(const platform::ui::Rect& frame = {});

    const std::shared_ptr<platform::ui::ImageView>& iconView() const { return iconView_; }
    void setupStatusSubviews();

private:
    std::shared_ptr<platform::ui::ImageView> iconView_;
};
