#pragma once

#include <optional>
#include <string>

// A chosen place, as the region and industry pickers report it (the industry picker puts the
// industry's name in `state`). A plain value: every text starts absent, the coordinates at 0.
struct TSLocation {
    std::optional<std::string> country;
    std::optional<std::string> state;
    std::optional<std::string> city;
    std::optional<std::string> district;
    std::optional<std::string> street;
    double latitude = 0;
    double longitude = 0;
};
