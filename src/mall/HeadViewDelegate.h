#pragma once

// The owner of the goods detail's picture-section header: told after a tap has flipped the
// section open or closed.
class HeadViewDelegate {
public:
    virtual ~HeadViewDelegate() = default;
    virtual void clickHeadView() {}
};
