#pragma once

#include "orchard/service/TSREmployeeElement.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The search of the hire-friends picker over its candidates: a candidate is found by the note
// the user keeps for them when there is one, else by the nickname, in Chinese characters or in
// pinyin, letter case ignored (the friend lists' rule). The notes and the pinyin of every name
// are read once, when the search begins, so that a keystroke only compares texts; each found
// candidate carries its note. Main thread.
class HireCandidateSearch {
public:
    using NoteOf = std::function<std::string(const std::string& userId)>;

    HireCandidateSearch(const TSREmployeeList& candidates, const NoteOf& noteOf);

    // The candidates found by `query`, in list order; none for an empty query.
    TSREmployeeList search(const std::string& query) const;

private:
    struct Entry {
        std::shared_ptr<TSREmployeeElement> candidate;
        std::string key;
        std::optional<std::string> pinyin;
    };
    std::vector<Entry> entries_;
};
