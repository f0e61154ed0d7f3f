#pragma once

// The opener of a merchant detail: told, as the detail closes, that a merchant was uploaded
// from it and the merchant list should be loaded again.
class TSRShopDetailViewControllerDelegate {
public:
    virtual ~TSRShopDetailViewControllerDelegate() = default;
    virtual void backFromMallDetailVCButNeedRefreshData() = 0;
};
