#pragma once

#include "platform/ui/Geometry.h"

#include <memory>

namespace platform::ui {

class CollectionView;

enum class CollectionViewScrollDirection { Vertical, Horizontal };

// How a collection view lays its items out: lines of items (rows when scrolling vertically,
// columns when horizontally) with spacings, section insets and header and footer sizes. The
// delegate may answer per section or item instead. Screens subclass it to set their values
// (in the constructor or prepareLayout). Main thread.
class CollectionViewFlowLayout {
public:
    virtual ~CollectionViewFlowLayout() = default;

    // Runs before each layout pass.
    virtual void prepareLayout() {}

    Size itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
    CollectionViewScrollDirection scrollDirection = CollectionViewScrollDirection::Vertical;
    Size headerReferenceSize;
    Size footerReferenceSize;

    CollectionView* collectionView() const { return collectionView_; }

private:
    friend class CollectionView;
    CollectionView* collectionView_ = nullptr;
};

}  // namespace platform::ui
