#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"

#include <memory>

// One picked photo of the compose screen's grid: the photo filling the cell less a 3-point
// white margin, cropped to fill. Main thread.
class PhotoCell : public platform::ui::CollectionViewCell {
public:
    explicit PhotoCell(const platform::ui::Rect& frame = {});

    const std::shared_ptr<platform::ui::ImageView>& showImageView() const { return showImageView_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<platform::ui::ImageView> showImageView_;
};
