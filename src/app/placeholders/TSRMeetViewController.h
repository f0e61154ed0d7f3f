#pragma once

#include "platform/ui/ViewController.h"

// A tab root whose feature is not built yet: a white screen with a short note. Created with a
// plain init by the main tab bar, which sets its title and tab images. Main thread.
class TSRMeetViewController : public platform::ui::ViewController {
public:
    void viewDidLoad() override;
};
