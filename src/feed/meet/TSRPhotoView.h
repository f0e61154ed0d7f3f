#pragma once

#include "platform/ui/ImageView.h"

#include <memory>
#include <string>

// One picture of a status's grid, fetched from its address with a placeholder; an address
// ending in "gif" shows the GIF badge in the picture's bottom-right corner. Main thread.
class TSRPhotoView : public platform::ui::ImageView {
public:
    explicit TSRPhotoView(const platform::ui::Rect& frame = {});

    const std::string& photo() const { return photo_; }
    void setPhoto(const std::string& photo);
    platform::ui::ImageView* gifView() const { return gifView_.get(); }

    void layoutSubviews() override;

private:
    std::string photo_;
    std::shared_ptr<platform::ui::ImageView> gifView_;
};
