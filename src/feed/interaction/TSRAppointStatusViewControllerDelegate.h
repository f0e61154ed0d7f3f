#pragma once

// The screen that opened a status detail, told when the status has been deleted there.
// Main thread.
class TSRAppointStatusViewControllerDelegate {
public:
    virtual ~TSRAppointStatusViewControllerDelegate() = default;
    virtual void backFromContentOfTheInterface(bool deleted) = 0;
};
