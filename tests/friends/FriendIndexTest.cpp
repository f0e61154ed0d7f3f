/*
 * Checks how names are spelled in pinyin, how friends are grouped into sections by the first
 * letter of that spelling, and how typed text finds them. Lists are compared by nickname, which
 * keeps the generated ids out of the expectations. Records are shared by pointer and building an
 * index can change them, so a list may differ after an index was made from it.
 */
#include "friends/TSRFriendIndex.h"
#include "friends/TSRPinyinConverter.h"

#include <gtest/gtest.h>

namespace {

using UserList = TSRFriendIndex::UserList;

// Ids come from a counter shared by all tests in the process, so they are unique but depend on
// which tests ran before.
std::shared_ptr<TSRUserElement> friendNamed(std::optional<std::string> nick, std::optional<std::string> note = "") {
    auto e = std::make_shared<TSRUserElement>();
    static int next = 1;
    e->userId = std::to_string(next++);
    e->userNickName = std::move(nick);
    e->userNote = std::move(note);
    return e;
}

// Shows a missing nickname as "(none)", which keeps it apart from an empty one.
std::vector<std::string> nicks(const UserList& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e->userNickName.value_or("(none)"));
    return out;
}

TEST(PinyinConverter, SpellsHanCharactersAndKeepsTheRest) {
    EXPECT_EQ(TSRPinyinConverter::pinyin("天空"), "tiankong");
    EXPECT_EQ(TSRPinyinConverter::pinyin("老板Tom 1号"), "laobanTom 1hao");
    EXPECT_EQ(TSRPinyinConverter::pinyin("abc"), "abc");
    EXPECT_TRUE(TSRPinyinConverter::containsChinese("a天"));
    EXPECT_FALSE(TSRPinyinConverter::containsChinese("tian kong 123 é"));
    EXPECT_TRUE(TSRPinyinConverter::containsIgnoringCase("TianKong", "ankON"));
    // Matching looks for one unbroken piece of the spelling, so the initials of tian and kong do
    // not count.
    EXPECT_FALSE(TSRPinyinConverter::containsIgnoringCase("tiankong", "tk"));
}

// Sections follow character codes, so "_" comes after the letters, and "tim" joins T. Within a
// section the friends keep their input order. A missing nickname goes under "#" and stays missing.
TEST(FriendIndex, SectionsByThePinyinInitialInCodePointOrder) {
    UserList users = {friendNamed("Tom"),   friendNamed("天空"), friendNamed("#1"),   friendNamed("1abc"),
                      friendNamed(""),      friendNamed("_x"),   friendNamed("阿香"), friendNamed("tim"),
                      friendNamed("Lucky"), friendNamed(std::nullopt)};
    TSRFriendIndex index(users);
    EXPECT_EQ(index.keys(), (std::vector<std::string>{"#", "1", "A", "L", "N", "T", "_"}));
    EXPECT_EQ(nicks(index.sections().at("T")), (std::vector<std::string>{"Tom", "天空", "tim"}));
    EXPECT_EQ(nicks(index.sections().at("#")), (std::vector<std::string>{"#1", "(none)"}));
    // An empty nickname becomes "匿名" in the record and sorts under N.
    EXPECT_EQ(nicks(index.sections().at("N")), std::vector<std::string>{"匿名"});
    EXPECT_EQ(users[4]->userNickName, "匿名");
    EXPECT_EQ(index.sectionOfKey("L"), 3);
    EXPECT_EQ(index.sectionOfKey("Z"), std::nullopt);
    EXPECT_EQ(nicks(index.usersInSection(2)), std::vector<std::string>{"阿香"});
    EXPECT_TRUE(index.usersInSection(99).empty());
    EXPECT_TRUE(TSRFriendIndex(UserList{}).keys().empty());
}

struct SearchCase {
    const char* typed;
    std::vector<std::string> hits;
};

// A note hides the nickname from the search: "lao" finds Tom through 老板 while "tom" finds nothing.
// Text with Chinese in it is compared as written, so "天a" finds 天a but not 天空.
TEST(FriendIndex, SearchMatchesTheNoteOrNicknameByPinyinWhenTypedWithoutChinese) {
    UserList users = {friendNamed("天空"), friendNamed("Tom", "老板"), friendNamed("Anna"), friendNamed("天a")};
    TSRFriendIndex index(users);   // as the screens do before searching
    users.push_back(friendNamed("匿名"));
    const SearchCase cases[] = {
        {"tian", {"天空", "天a"}}, {"ankon", {"天空"}}, {"Tian", {"天空", "天a"}}, {"tk", {}},
        {"lao", {"Tom"}},         {"老", {"Tom"}},      {"tom", {}},               {"天a", {"天a"}},
        {"ANN", {"Anna"}},        {"", {}},             {"ming", {"匿名"}},         {"匿", {"匿名"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(nicks(TSRFriendIndex::search(users, c.typed)), c.hits);
    }
}

TEST(FriendIndex, IndexTitles) {
    const auto& picker = TSRFriendIndex::pickerIndexTitles();
    // The star, the 26 letters and the closing "#" make 28.
    ASSERT_EQ(picker.size(), 28u);
    EXPECT_EQ(picker.front(), "★");
    EXPECT_EQ(picker[1], "A");
    EXPECT_EQ(picker.back(), "#");
    EXPECT_EQ(TSRFriendIndex::letterIndexTitles().size(), 26u);
}

}  // namespace
