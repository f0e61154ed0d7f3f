/*
 * Checks the candidate search by itself, with a map standing in for the kept notes: a note
 * replaces the nickname as the searched text, and either is matched by characters or by pinyin,
 * regardless of case.
 */
#include "orchard/employees/HireCandidateSearch.h"

#include <gtest/gtest.h>

#include <map>

namespace {

std::shared_ptr<TSREmployeeElement> candidate(const std::string& id, const std::string& nick) {
    auto c = std::make_shared<TSREmployeeElement>();
    c->userId = id;
    c->userNickName = nick;
    return c;
}

std::vector<std::string> idsOf(const TSREmployeeList& list) {
    std::vector<std::string> ids;
    for (const auto& c : list) ids.push_back(c->userId.value_or(""));
    return ids;
}

TEST(HireCandidateSearch, NotesOrNicknamesAreFoundByCharactersOrPinyin) {
    const std::map<std::string, std::string> notes = {{"3", "老同学"}};
    const TSREmployeeList candidates = {candidate("1", "花园"), candidate("2", "Lucy"), candidate("3", "Huahua"),
                                        candidate("4", "")};
    // An empty text from the look-up means there is no note, and the nickname is searched instead.
    HireCandidateSearch search(candidates, [&](const std::string& id) {
        auto it = notes.find(id);
        return it == notes.end() ? std::string() : it->second;
    });
    // "u" finds all three named candidates, through "huayuan", "lucy" and "laotongxue". "园a" mixes
    // a character with a letter and matches neither form.
    const struct {
        const char* query;
        std::vector<std::string> ids;
    } cases[] = {
        {"", {}},
        {"hua", {"1"}},             // 3's nickname is not searched: it has a note
        {"HUA", {"1"}},
        {"yuan", {"1"}},
        {"ua", {"1"}},              // the pinyin is one run of letters
        {"花", {"1"}},
        {"lucy", {"2"}},
        {"laotong", {"3"}},
        {"同学", {"3"}},
        {"u", {"1", "2", "3"}},
        {"园a", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(idsOf(search.search(c.query)), c.ids) << c.query;
    // The note looked up is also written into the shared candidate itself, as "" where there is
    // none.
    EXPECT_EQ(candidates[2]->userNote, "老同学");
    EXPECT_EQ(candidates[0]->userNote, "");
}

}  // namespace
