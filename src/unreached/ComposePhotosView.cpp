/*
 * Keeps the pictures in image-view tiles, with the subview list as the sole store, so its order
 * decides both the layout and the result of images.
 */
#include "unreached/ComposePhotosView.h"

#include "platform/ui/ImageView.h"

void ComposePhotosView::addImage(std::shared_ptr<const platform::ui::Image> image) {
    auto tile = std::make_shared<platform::ui::ImageView>();
    tile->setImage(std::move(image));
    tile->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    addSubview(tile);
}

std::vector<std::shared_ptr<const platform::ui::Image>> ComposePhotosView::images() const {
    std::vector<std::shared_ptr<const platform::ui::Image>> out;
    for (const auto& v : subviews()) {
        // Subviews of other kinds are skipped here, though layoutSubviews gives them a cell too.
        if (auto* tile = dynamic_cast<platform::ui::ImageView*>(v.get())) out.push_back(tile->image());
    }
    return out;
}

void ComposePhotosView::layoutSubviews() {
    // Five gaps of 10 are taken off: a width of 320 gives a side of 67.5.
    const double side = (bounds().width() - 5 * 10) / 4;
    int i = 0;
    for (const auto& v : subviews()) {
        // Tile 5 falls in column 1, position 1, which at side 67.5 puts it at (77.5, 87.5).
        const int column = i / 4;
        const int position = i % 4;
        v->setFrame(platform::ui::Rect(column * (side + 10), 10 + position * (side + 10), side, side));
        ++i;
    }
}
