/*
 * Prepares one entry per candidate, with its match key and pinyin, then runs each query over those
 * entries with the friend index's matching.
 */
#include "orchard/employees/HireCandidateSearch.h"

#include "friends/TSRFriendIndex.h"
#include "friends/TSRPinyinConverter.h"

HireCandidateSearch::HireCandidateSearch(const TSREmployeeList& candidates, const NoteOf& noteOf) {
    entries_.reserve(candidates.size());
    for (const auto& candidate : candidates) {
        if (!candidate) continue;
        // Written into the shared element itself, so other holders of the candidate see the note
        // too; it is set even when empty, because the next line dereferences it.
        candidate->userNote = noteOf ? noteOf(candidate->userId.value_or("")) : std::string();
        std::string key = !candidate->userNote->empty() ? *candidate->userNote : candidate->userNickName.value_or("");
        auto pinyin = TSRFriendIndex::nameInPinyin(key);
        entries_.push_back({candidate, std::move(key), std::move(pinyin)});
    }
}

TSREmployeeList HireCandidateSearch::search(const std::string& query) const {
    TSREmployeeList found;
    if (query.empty()) return found;
    const bool typedChinese = TSRPinyinConverter::containsChinese(query);
    for (const auto& e : entries_) {
        if (TSRFriendIndex::nameMatches(e.key, e.pinyin, query, typedChinese)) found.push_back(e.candidate);
    }
    return found;
}
