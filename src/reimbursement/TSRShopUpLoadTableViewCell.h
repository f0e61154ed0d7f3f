#pragma once

#include "platform/ui/TableViewCell.h"

#include <string>

// A row of the merchant upload form: a plain row that can take the first responder, so that a
// tap on it ends the editing of the fields around it. Main thread.
class TSRShopUpLoadTableViewCell : public platform::ui::TableViewCell {
public:
    using TableViewCell::TableViewCell;
    bool canBecomeFirstResponder() const override { return true; }
};
