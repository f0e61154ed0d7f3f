#pragma once

#include "orchard/service/TSRGoodsElement.h"
#include "orchard/service/TSRWishBottleElement.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct TSRUserChatInfoElement;

// The local tables of the orchard and the mall: the mall home page cache (advertised goods
// and the paged goods list, shared by every user of the installation), the wish bottles each
// logged-in user hung or shook down, the orchard message counter, and the orchard messages
// among the chat-info rows. Class operations only. Each runs synchronously, in an exclusive
// transaction of its own on the database queue of its table (TSRSqdbConnection), and returns
// once that transaction has ended; a failed write is rolled back and answers false. Reads
// return what they collected, never null. Absent record fields are stored as NULL and read
// back absent. Every value is bound, and the rows of the user tables are those of the session
// user (TSRSystemInfoTool::getUserId at each call). Main thread; never from inside another
// unit of work of the same database.
class TSRSquareDao {
public:
    using GoodsList = std::vector<std::shared_ptr<TSRGoodsElement>>;
    using WishBottleList = std::vector<std::shared_ptr<TSRWishBottleElement>>;
    using ChatInfoList = std::vector<std::shared_ptr<TSRUserChatInfoElement>>;

    TSRSquareDao() = delete;

    // Mall home page cache, highest goods id (as a number) first.
    static GoodsList getAllHomePageAdList();
    static GoodsList getAllHomePageGoodsList();
    // A goods id already cached is replaced, not doubled. False for a null record.
    static bool addGoodsToAdListWithElement(const TSRGoodsElement* element);
    static bool addGoodsToGoodsListWithElement(const TSRGoodsElement* element);
    static bool deleteAllHomePageAds();
    static bool deleteAllHomePageGoods();
    // The smallest cached goods id as a decimal integer ("007" gives "7"); "" when empty.
    static std::string getMinGoodsIdInGoodsList();
    // Stores one home page reply in one transaction: for the first page each non-empty list
    // first replaces its table; a further page only adds its goods. All or nothing.
    static bool refreshHomePageWithAdList(const GoodsList& adList, const GoodsList& goodsList, bool firstPage);

    // Wish bottles of the session user: those of other owners (shaken down) and the own ones,
    // highest bottle id first. Adding a bottle already stored replaces its row.
    static bool addWishBottleWithElement(const TSRWishBottleElement* element);
    // Removes the session user's row of the record's bottle id; the voice file stays on disk.
    static bool deleteWishBottleWithElement(const TSRWishBottleElement* element);
    static WishBottleList getAllShakeDownWishBottles();
    static WishBottleList getAllOfMyWishBottles();

    // The session user's unread orchard message counter.
    static bool isExistNotReadedMsgNumber();
    static int getTotalNotReadedMsgNumber();   // 0 without a counter row
    static bool addNotReadedMsgNumber();        // a new counter row at 1
    static bool updateNotReadedMsgNumber();     // +1
    static bool resetNotReadedMsgNumber();      // 0

    // Unread orchard messages addressed to the session user (chat-info rows of mode "2" and
    // an orchard kind), highest record id first; and marking one of them read.
    static ChatInfoList getAllNotReadedGuoyuanUserChatInfo();
    static bool updateUserChatInfoToReadedStatusWithChatId(const std::optional<std::string>& chatId);
};
