#pragma once

#include "platform/ui/TableViewController.h"

// The earlier feed list: an empty plain table under the title its opener sets. It loads no
// statuses. Main thread.
class FriendCirTableViewController : public platform::ui::TableViewController {
public:
    FriendCirTableViewController() : platform::ui::TableViewController(platform::ui::TableViewStyle::Plain) {}
};
