#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One kind of watering bottle an orchard owner holds: its type code ("-1" the white bottle of
// a non-VIP owner, "0" the white holy-water bottle, "1" to "8" the coloured and rainbow
// bottles), how many are held, what one bottle yields, its picture and name. Every field may
// be absent. Main thread only, like the orchard record that lists it.
struct TSRGardenBottleElement {
    std::optional<std::string> bottleType;
    std::optional<std::string> bottleNumber;
    std::optional<std::string> bottleSingleOutput;
    std::optional<std::string> bottleImage;
    std::optional<std::string> bottleName;
};

// The bottle list of an orchard record: one list object shared by everybody who shows it,
// emptied and refilled in place.
using TSRGardenBottleList = std::vector<std::shared_ptr<TSRGardenBottleElement>>;
