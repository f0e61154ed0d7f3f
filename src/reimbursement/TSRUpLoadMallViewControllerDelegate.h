#pragma once

// The opener of the merchant upload form: told once the server has taken a merchant, before the
// form closes.
class TSRUpLoadMallViewControllerDelegate {
public:
    virtual ~TSRUpLoadMallViewControllerDelegate() = default;
    virtual void backFromUploadMallVC() = 0;
};
