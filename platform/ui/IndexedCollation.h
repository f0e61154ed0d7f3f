#pragma once

#include <string>
#include <vector>

namespace platform::ui {

// The localised indexed collation of a table's sections: the section titles a list of names
// is grouped under and the index at the table's edge. The client runs in Chinese, whose
// collation has the 26 Latin letters "A" to "Z" (names sort by their pinyin initials) and "#"
// for everything else, 27 sections; the index shows the same titles, each standing for its own
// section. Stateless; main thread.
class IndexedCollation {
public:
    static const IndexedCollation& current();

    const std::vector<std::string>& sectionTitles() const { return titles_; }
    const std::vector<std::string>& sectionIndexTitles() const { return titles_; }
    // The section an index title stands for (its position among the section titles); the
    // position given when the title is not one of them.
    int sectionForSectionIndexTitleAtIndex(int indexPosition) const;

private:
    IndexedCollation();
    std::vector<std::string> titles_;
};

}  // namespace platform::ui
