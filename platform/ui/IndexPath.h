#pragma once

#include <compare>
#include <string>

namespace platform::ui {

// A row (or item) in a section of a table or collection view.
struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath forRow(int row, int section) { return {section, row}; }
    static IndexPath forItem(int item, int section) { return {section, item}; }
    int item() const { return row; }

    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
    std::string toString() const {
        std::string s = "[";
        s.append(std::to_string(section)).append(", ").append(std::to_string(row)).append("]");
        return s;
    }
};

}  // namespace platform::ui
