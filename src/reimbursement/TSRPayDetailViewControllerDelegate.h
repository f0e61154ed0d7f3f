#pragma once

#include "reimbursement/TSRPayElement.h"

// The opener of an application's detail: told what became of a cancel sent from the detail,
// whether or not the detail still shows when its answer comes, so that a list holding the
// application never offers as under review one the server has cancelled.
class TSRPayDetailViewControllerDelegate {
public:
    virtual ~TSRPayDetailViewControllerDelegate() = default;
    // The server has cancelled the application.
    virtual void payDetailCancelledApplication(const TSRPayElement& element) = 0;
    // The cancel's answer never came, though the server may have carried it out (a time-out, a
    // connection cut): what became of the application is unknown.
    virtual void payDetailLostCancelAnswer(const TSRPayElement& element) = 0;
};
