#pragma once

#include "platform/ui/ViewController.h"

// The comments and likes on the user's statuses. Main thread.
class AboutMeTableViewController : public platform::ui::ViewController {
public:
    void viewDidLoad() override;
};
