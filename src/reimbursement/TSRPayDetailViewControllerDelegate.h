#pragma once

#include "reimbursement/TSRPayElement.h"

// The opener of an application's detail: told when the server has cancelled the application
// from the detail, so that a list holding it no longer offers it as under review.
class TSRPayDetailViewControllerDelegate {
public:
    virtual ~TSRPayDetailViewControllerDelegate() = default;
    virtual void payDetailCancelledApplication(const TSRPayElement& element) = 0;
};
