#pragma once

#include "platform/ui/ViewController.h"

// "关于佣金": how commission is earned through connections, in three fixed labels of 60
// points each (the page does not scroll). Main thread.
class TSRWithDrawNoticeViewController : public platform::ui::ViewController {
public:
    void loadView() override;
};
