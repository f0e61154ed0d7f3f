/*
 * Checks how a connection row turns a record into texts, images and buttons, and what its taps
 * report. Two things decide the outcome: the mode given when the row is built (address book or
 * level) and the record's isTessaroUser value. row() builds a cell, gives it the recording
 * delegate and a record, and puts it on screen so that the driver can tap it. The first two tests
 * need no screen and check the avatar letter and the reading of a record from JSON.
 */
#include "ConnectionsTest.h"

#include "connections/TSRConnectionsTableViewCell.h"
#include "friends/TSRConnectionsTools.h"
#include "friends/TSRSaroletDao.h"

#include "platform/ui/Screen.h"

#include <optional>
#include <string>
#include <vector>

using nlohmann::json;
using platform::ui::ControlState;

namespace {

// Writes each call down as one string, such as "invite:13800000001", "follow:200" or
// "card:200/老王/avatar". A missing field becomes an empty part, so a wrong record shows in the
// comparison instead of stopping the test.
struct TapRecorder : TSRConnectionsTableViewCellDelegate {
    std::vector<std::string> calls;
    void inviteUser(const TSRConnectionsElement& e) override {
        calls.push_back("invite:" + e.mobileNumber.value_or(""));
    }
    void followUser(const TSRConnectionsElement& e) override { calls.push_back("follow:" + e.userId.value_or("")); }
    void goToUserNameCard(std::shared_ptr<TSRUserElement> u) override {
        calls.push_back("card:" + u->userId.value_or("") + "/" + u->userNickName.value_or("") + "/" +
                        u->userAvatar.value_or(""));
    }
};

// Lays dic over a full set of fields. A null in dic takes the key out altogether, which is how a
// test gets a record that lacks a field. isTessaroUser is not among the defaults: a test that does
// not pass it gets a record without it.
TSRConnectionsElement record(json dic) {
    json base = {{"contactId", "7"},
                 {"userId", "200"},
                 {"userNickName", "老王"},
                 {"userAvatar", "avatar"},
                 {"contactName", "王大锤"},
                 {"mobileNumber", "13800000001"},
                 {"vipState", "2"},
                 {"userIndustry", "农业"},
                 {"userCompany", "果园"},
                 {"userJob", "园长"},
                 {"level", "3"}};
    base.update(dic);
    // erase returns the iterator after the removed entry, so the loop must not step on again in
    // that case.
    for (auto it = base.begin(); it != base.end();) it = it->is_null() ? base.erase(it) : std::next(it);
    return TSRConnectionsElement::elementFromDictionary(base);
}

class ConnectionsTableViewCellTest : public ConnectionsUiTest {
protected:
    // A row of that mode showing the record, laid out on screen.
    std::shared_ptr<TSRConnectionsTableViewCell> row(bool levelMode, const TSRConnectionsElement& element) {
        auto cell = std::make_shared<TSRConnectionsTableViewCell>(platform::ui::TableViewCellStyle::Subtitle,
                                                                  "connectionsCell", levelMode);
        cell->setFrame({0, 0, 320, TSRConnectionsTableViewCell::kRowHeight});
        cell->setDelegate(taps_);
        cell->setConnectionsElement(element);
        showView(cell);
        return cell;
    }

    // Held by the fixture, so the recorder lives as long as the test, and one recorder serves the
    // rows that a test builds in turn.
    std::shared_ptr<TapRecorder> taps_ = std::make_shared<TapRecorder>();
};

TEST(ConnectionsTools, AvatarLetterIsTheLastCharacterReadersSee) {
    struct Case {
        std::optional<std::string> name;
        std::string letter;
    };
    // The letter is a whole visible character, not a byte or a code point. The family is three
    // emoji held together by two joiners, five code points in 18 bytes, and has to come back
    // complete; the accented e is two code points. An empty or absent name gives "M".
    const Case cases[] = {
        {"张三", "三"},
        {"Tom", "m"},
        {"", "M"},
        {std::nullopt, "M"},
        {"王 老五", "五"},
        {"小明👨‍👩‍👧", "👨‍👩‍👧"},
        {"cafe\u0301", "e\u0301"},  // an emoji family, an e with a combining accent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.value_or("(absent)"));
        EXPECT_EQ(TSRConnectionsTools::avatarLetter(c.name), c.letter);
    }
}

TEST(ConnectionsElement, ReadsTheReplyKeysAndLeavesMissingOnesUnset) {
    // contactId comes as a number and is kept as the text "12". userVIPState is filled from the
    // key vipState, so it is "4"; the key with the field's own name, holding "9", is not read.
    const auto e = TSRConnectionsElement::elementFromDictionary(
        {{"contactId", 12}, {"isTessaroUser", "1"}, {"vipState", "4"}, {"level", "2"}, {"userVIPState", "9"}});
    EXPECT_EQ(e.contactId, "12");
    EXPECT_EQ(e.isTessaroUser, "1");
    EXPECT_EQ(e.userVIPState, "4");
    EXPECT_EQ(e.userConnectionsLevel, "2");
    EXPECT_EQ(e.contactName, std::nullopt);
    EXPECT_EQ(e.userId, std::nullopt);
}

TEST_F(ConnectionsTableViewCellTest, ANonMemberShowsTheLastCharacterOfItsNameAndItsMobile) {
    auto cell = row(false, record({{"isTessaroUser", "0"}, {"contactName", "张三"}}));
    EXPECT_EQ(cell->headImgBtn()->currentTitle(), "三");
    EXPECT_EQ(cell->headImgBtn()->currentBackgroundImage(), nullptr);
    EXPECT_TRUE(cell->vipIcon()->isHidden());
    EXPECT_EQ(cell->userNickNameLabel()->text(), "张三");
    EXPECT_EQ(cell->firstCaption()->text(), "手机:");
    EXPECT_EQ(cell->industry()->text(), "13800000001");
    EXPECT_EQ(cell->company()->text(), "果园");
    EXPECT_FALSE(cell->inviteBtn()->isHidden());
    EXPECT_EQ(imageName(cell->inviteBtn()->backgroundImage(ControlState::Normal)), "connections_invite_btn");
    EXPECT_EQ(imageName(cell->inviteBtn()->backgroundImage(ControlState::Highlighted)),
              "connections_invite_btn_pressed");
    EXPECT_TRUE(cell->connectionsLevelBtn()->isHidden());

    // The same cell is given a record without a contact name, so the letter has to change from 三
    // to the fallback. Layout is forced before the title is read.
    cell->setConnectionsElement(record({{"isTessaroUser", "0"}, {"contactName", nullptr}}));
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->headImgBtn()->currentTitle(), "M");
}

// The note comes from the stored friends, not from the record. 201 is stored with a note, which
// wins over the nickname 老王; 202 has an empty note, which counts as none; 200 is not stored at
// all. The id follows the name in each case.
TEST_F(ConnectionsTableViewCellTest, AMemberShowsItsNoteOverItsNicknameWithItsId) {
    TSRUserElement noted;
    noted.userId = "201";
    noted.userNote = "王哥";
    ASSERT_TRUE(TSRSaroletDao::addFriendToFriendList(&noted, std::string("1")));
    TSRUserElement unnoted;
    unnoted.userId = "202";
    unnoted.userNote = "";
    ASSERT_TRUE(TSRSaroletDao::addFriendToFriendList(&unnoted, std::string("1")));
    struct Case {
        const char* userId;
        const char* name;
    };
    for (const Case& c : {Case{"200", "老王  ( 200 )"}, Case{"201", "王哥  ( 201 )"}, Case{"202", "老王  ( 202 )"}}) {
        SCOPED_TRACE(c.userId);
        auto cell = row(false, record({{"isTessaroUser", "1"}, {"userId", c.userId}}));
        EXPECT_EQ(cell->userNickNameLabel()->text(), c.name);
        EXPECT_EQ(cell->headImgBtn()->currentTitle(), "");
        EXPECT_FALSE(cell->vipIcon()->isHidden());
        EXPECT_EQ(imageName(cell->vipIcon()->image()), "3_month_vip_cover_small_icon.png");
        EXPECT_EQ(cell->industry()->text(), "13800000001");
        EXPECT_EQ(imageName(cell->inviteBtn()->backgroundImage(ControlState::Normal)), "connections_follow_btn");
    }
}

TEST_F(ConnectionsTableViewCellTest, LevelRowsShowTheIndustryAndADegreeBadgeWithAFallback) {
    struct Case {
        std::optional<std::string> level;
        std::string badge;
    };
    // A level without a badge of its own and a missing level both fall back to the image of level
    // 1. For the absent case json() puts a null in the record, which record() then removes.
    const Case cases[] = {
        {"3", "connections_level3"}, {"99", "connections_level1"}, {std::nullopt, "connections_level1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level.value_or("(absent)"));
        auto cell = row(true, record({{"isTessaroUser", "0"}, {"level", c.level ? json(*c.level) : json()}}));
        EXPECT_FALSE(cell->connectionsLevelBtn()->isHidden());
        EXPECT_EQ(imageName(cell->connectionsLevelBtn()->backgroundImage(ControlState::Normal)), c.badge);
        EXPECT_TRUE(cell->inviteBtn()->isHidden());
        // In level mode the first line shows the industry even for a non-member, whose address
        // book row shows the mobile there.
        EXPECT_EQ(cell->firstCaption()->text(), "行业:");
        EXPECT_EQ(cell->industry()->text(), "农业");
    }
}

TEST_F(ConnectionsTableViewCellTest, AReusedRowShowsTheNewRecordAndKeepsABadgeForAnUnknownVipState) {
    auto cell = row(true, record({{"isTessaroUser", "1"}, {"vipState", "5"}}));
    EXPECT_EQ(imageName(cell->vipIcon()->image()), "120_month_vip_cover_small_icon.png");
    // State 8 has no badge of its own, yet the row still shows the image that state 5 gave, while
    // the name does change to the new record's. State 0 is different: it clears the image.
    cell->setConnectionsElement(record({{"isTessaroUser", "1"}, {"vipState", "8"}, {"userNickName", "阿香"}}));
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->userNickNameLabel()->text(), "阿香  ( 200 )");
    EXPECT_EQ(imageName(cell->vipIcon()->image()), "120_month_vip_cover_small_icon.png");
    cell->setConnectionsElement(record({{"isTessaroUser", "1"}, {"vipState", "0"}}));
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->vipIcon()->image(), nullptr);
}

TEST_F(ConnectionsTableViewCellTest, TapsReachTheListByMembershipAndMode) {
    struct Case {
        bool levelMode;
        std::optional<std::string> member;
        std::vector<std::string> button;  // what the invite or follow button tells the list (level rows have none)
        std::vector<std::string> avatar;  // what the avatar tells it
    };
    const std::string card = "card:200/老王/avatar";
    // In an address book row "0" invites and "1" follows, and only "1" lets the avatar open the
    // card; an absent or other value makes both taps do nothing. In a level row the avatar opens
    // the card for "0" and for an absent value alike.
    const Case cases[] = {
        {false, "0", {"invite:13800000001"}, {}},
        {false, "1", {"follow:200"}, {card}},
        {false, std::nullopt, {}, {}},
        {false, "2", {}, {}},
        {true, "0", {}, {card}},
        {true, std::nullopt, {}, {card}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.levelMode ? "level " : "address book ") + c.member.value_or("(absent)"));
        auto cell = row(c.levelMode, record({{"isTessaroUser", c.member ? json(*c.member) : json()}}));
        // Cleared here and again before the avatar is tapped, so that the two taps are compared
        // separately.
        taps_->calls.clear();
        EXPECT_EQ(cell->inviteBtn()->isHidden(), c.levelMode);
        // The button is hidden in level rows, so there is nothing to tap and the expected list is
        // empty.
        if (!c.levelMode) {
            ASSERT_TRUE(driver_.tap(cell->inviteBtn().get()));
        }
        EXPECT_EQ(taps_->calls, c.button);
        taps_->calls.clear();
        ASSERT_TRUE(driver_.tap(cell->headImgBtn().get()));
        EXPECT_EQ(taps_->calls, c.avatar);
    }
}

}  // namespace
