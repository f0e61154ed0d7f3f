/*
 * Checks which chat rows the DAO lists as unread for the session user and how it marks them read.
 * Rows are inserted with raw SQL through addRow and read back through the DAO, so their columns
 * and the current login user alone decide what is listed. The session user starts as "100", and a
 * test switches it to see another user's rows.
 */
#include "SquareTest.h"

#include "orchard/service/TSRSquareDao.h"

#include "core/TSRUserChatInfoElement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TSRSquareDaoChatInfoTest : public SquareTest {
protected:
    void addRow(const std::string& chatId, const std::string& mode, const std::string& kind,
                const std::string& toUserId = "100", int isReaded = 0) {
        // A failed ASSERT_TRUE returns from this lambda only, so the test goes on after a refused
        // insert and fails again at its own checks.
        TSRSqdbConnection::userChatInfoDBSetup()->inDatabase([&](TSRDatabase& db) {
            ASSERT_TRUE(db.executeUpdate(
                "insert into tsr_user_chatInfo(chatId,messageMode,fromUserId,fromUserNickName,toUserId,toUserNickName,"
                "messageType,messageContentType,messageContent,messageContentFileName,messagePubTime,isReaded) "
                "values (:chatId,:mode,'300','果园老王',:to,'小特萨',:kind,'1','偷走了你3个特萨罗','','1767222000',:read)",
                {{"chatId", chatId}, {"mode", mode}, {"to", toUserId}, {"kind", kind}, {"read", isReaded}}));
        });
    }

    std::vector<std::string> unreadIds() {
        std::vector<std::string> out;
        for (const auto& e : TSRSquareDao::getAllNotReadedGuoyuanUserChatInfo()) out.push_back(e->chatId.value_or("?"));
        return out;
    }
};

TEST_F(TSRSquareDaoChatInfoTest, OnlyUnreadOrchardKindsOfTheUserAreListed) {
    const char* kinds[] = {"1", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21"};
    // Ids count up with the kinds, so kind "1" gets id 1 and kind "21" gets id 17. The
    // highest-id-first list therefore shows the kinds in reverse, without "1", "6", "10", "11",
    // "13" and "18".
    int id = 1;
    for (const char* kind : kinds) addRow(std::to_string(id++), "2", kind);
    addRow("100", "1", "21");          // not an orchard message
    addRow("101", "2", "21", "200");   // someone else's
    addRow("102", "2", "21", "100", 1);   // already read

    std::vector<std::string> listed;
    for (const auto& e : TSRSquareDao::getAllNotReadedGuoyuanUserChatInfo()) listed.push_back(*e->messageType);
    EXPECT_EQ(listed, (std::vector<std::string>{"21", "20", "19", "17", "16", "15", "14", "12", "9", "8", "7"}));

    const auto first = TSRSquareDao::getAllNotReadedGuoyuanUserChatInfo().front();
    EXPECT_EQ(first->fromUserNickName, "果园老王");
    EXPECT_EQ(first->messageContent, "偷走了你3个特萨罗");
    EXPECT_EQ(first->messageMode, "2");
    EXPECT_EQ(first->messageContentFileName, "");
    EXPECT_EQ(first->fromUserAvatar, std::nullopt);
    // The row stores 0 here, yet the element's field stays unset: the flag filters the rows and is
    // not handed on.
    EXPECT_EQ(first->isReaded, std::nullopt);
}

TEST_F(TSRSquareDaoChatInfoTest, RowsComeHighestIdFirst) {
    addRow("9", "2", "7");
    addRow("100", "2", "7");
    addRow("10", "2", "7");
    // Ids are ordered as numbers; as text, descending order would give 9, 100, 10.
    EXPECT_EQ(unreadIds(), (std::vector<std::string>{"100", "10", "9"}));
}

TEST_F(TSRSquareDaoChatInfoTest, MarkingReadTouchesOnlyTheUsersRow) {
    addRow("9", "2", "7");
    addRow("9", "2", "7", "200");
    platform::LogCapture log;
    // An update that matches no row still succeeds; an absent id is what answers false.
    EXPECT_TRUE(TSRSquareDao::updateUserChatInfoToReadedStatusWithChatId("404"));
    EXPECT_TRUE(log.contains("updateUserChatInfoToReadedStatusWithChatId succeed"));
    EXPECT_EQ(unreadIds(), std::vector<std::string>{"9"});

    EXPECT_TRUE(TSRSquareDao::updateUserChatInfoToReadedStatusWithChatId("9"));
    EXPECT_TRUE(unreadIds().empty());
    TSRSystemInfoTool::setCurrentLoginUserId("200");
    EXPECT_EQ(unreadIds(), std::vector<std::string>{"9"});

    EXPECT_FALSE(TSRSquareDao::updateUserChatInfoToReadedStatusWithChatId(std::nullopt));
}

}  // namespace
