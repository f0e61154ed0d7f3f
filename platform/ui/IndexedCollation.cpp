/*
 * Builds one fixed list of titles, "A" to "Z" and then "#", and answers which section an index
 * position stands for by looking its title up in that same list.
 */
#include "platform/ui/IndexedCollation.h"

#include <algorithm>

namespace platform::ui {

const IndexedCollation& IndexedCollation::current() {
    // Fixed data, the same for the whole process: nothing to reset.
    static const IndexedCollation collation;
    return collation;
}

IndexedCollation::IndexedCollation() {
    for (char c = 'A'; c <= 'Z'; ++c) titles_.emplace_back(1, c);
    titles_.emplace_back("#");
}

int IndexedCollation::sectionForSectionIndexTitleAtIndex(int indexPosition) const {
    // Positions outside the list, such as -1 or 27, come back unchanged.
    if (indexPosition < 0 || indexPosition >= int(titles_.size())) return indexPosition;
    const auto& title = titles_[std::size_t(indexPosition)];
    auto it = std::find(titles_.begin(), titles_.end(), title);
    return int(it - titles_.begin());
}

}  // namespace platform::ui
