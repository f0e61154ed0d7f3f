#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

// The picked pictures of a composer, as square tiles: four to a column, top to bottom, the
// columns left to right, 10 points apart and from the top edge; a tile is a quarter of the
// width less the gaps. Main thread.
class ComposePhotosView : public platform::ui::View {
public:
    using platform::ui::View::View;

    void addImage(std::shared_ptr<const platform::ui::Image> image);
    // The pictures, in the order they were added.
    std::vector<std::shared_ptr<const platform::ui::Image>> images() const;
    void layoutSubviews() override;
};
