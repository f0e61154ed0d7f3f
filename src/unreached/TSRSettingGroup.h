#pragma once

#include "unreached/TSRSettingItem.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One section of a settings-table kit screen: its items in order. The header and footer
// texts are kept but not shown. Main thread.
class TSRSettingGroup {
public:
    static std::shared_ptr<TSRSettingGroup> group() { return std::make_shared<TSRSettingGroup>(); }

    std::optional<std::string> header;
    std::optional<std::string> footer;
    std::vector<std::shared_ptr<TSRSettingItem>> items;
};
