// Writes that meet a full disk. The disk is made "full" with RLIMIT_FSIZE: a write that would
// take a file past the limit fails with EFBIG (SIGXFSZ ignored), as a full disk fails it with
// ENOSPC (a limit of 0 fails every write, as a disk with no room left does). Each store reports
// the failure, keeps what it held before and has the person told, once.

#include "core/TSRDatabaseQueue.h"
#include "core/TSRSqdbConnection.h"
#include "core/TSRUserElement.h"
#include "core/TSRSystemInfoTool.h"
#include "feed/meet/TSRMeetDao.h"
#include "friends/TSRSaroletDao.h"
#include "friends/TSRSaroletDataManager.h"
#include "orchard/service/TSRSquareDao.h"

#include "platform/foundation/DiskSpace.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/ImageCodec.h"
#include "platform/services/ImAccount.h"
#include "platform/services/ImError.h"
#include "platform/services/ImLocalService.h"
#include "platform/services/ImMessage.h"
#include "platform/services/ImMessageBody.h"
#include "platform/services/ImMessageStore.h"
#include "platform/testing/ImHeldSendService.h"
#include "platform/testing/ImTestBed.h"
#include "platform/testing/MainLoopTest.h"
#include "platform/testing/ResourceLimit.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <sys/resource.h>

namespace {

// While alive, no file may grow past `bytes`.
class FileSizeLimit : public platform::testing::ResourceLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : ResourceLimit(RLIMIT_FSIZE, bytes) {}
};

std::uintmax_t sizeOf(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::file_size(p, ec);
}

bool hasLeftovers(const std::filesystem::path& folder) {
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        if (e.path().filename().string().find(".tmp-") != std::string::npos) return true;
    }
    return false;
}

// A small picture to send.
std::shared_ptr<platform::im::ImMessageBody> pictureBody() {
    platform::media::Bitmap picture{64, 48, std::vector<std::uint8_t>(64 * 48 * 4, 0x80)};
    return platform::im::ImMessageBody::image(std::move(picture), "image.jpg");
}

// Counts the times the person is told that the disk is full.
class FullDiskTest : public platform::testing::MainLoopTest {
protected:
    int toldFull() {
        runUntilIdle();
        return told_;
    }

private:
    int told_ = 0;
    platform::ObserverToken observer_ = platform::NotificationCenter::defaultCenter().addObserver(
        platform::disk::kDiskFullNotification, [this](const platform::Notification&) { ++told_; });
};

TEST_F(FullDiskTest, TheDefaultsKeepTheirFileAndSayTheyCouldNotSave) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("login_userId", "100200");
    ASSERT_TRUE(defaults.synchronize());
    const auto file = defaults.file();
    const auto before = platform::files::read(file);
    ASSERT_TRUE(before);
    platform::LogCapture log;
    {
        FileSizeLimit full(sizeOf(file) + 1024);
        ASSERT_TRUE(full.ok());
        defaults.setString("avatar", std::string(64 * 1024, 'x'));
        EXPECT_FALSE(defaults.synchronize());
        // The write on the next turn of the loop fails the same way, and says so.
        defaults.setString("login_userId", "100201");
        runUntilIdle();
    }
    EXPECT_EQ(platform::files::read(file).value_or(""), *before);
    EXPECT_TRUE(log.contains("defaults: cannot save"));
    EXPECT_EQ(toldFull(), 1);
    EXPECT_FALSE(hasLeftovers(file.parent_path()));
    // Once there is room again, the next save writes everything.
    EXPECT_TRUE(defaults.synchronize());
    platform::UserDefaults::resetStandard();
    EXPECT_EQ(platform::UserDefaults::standard().string("login_userId"), "100201");
}

// A transaction the disk has no room for (its log grows past the room left while its rows are
// written) is rolled back on the file, which keeps its rows whole, and runs again on the copy the
// queue keeps in memory: the store reads what it was given. Once there is room, the next unit of
// work writes the copy over the file.
TEST_F(FullDiskTest, ADatabaseTransactionTheDiskHasNoRoomForIsKeptInMemoryWhileTheFileKeepsItsRows) {
    auto queue = TSRSqdbConnection::setup();
    TSRUserElement friendRow;
    friendRow.userId = "100002";
    friendRow.userNickName = "果园老王";
    ASSERT_TRUE(queue->inTransaction(
        [&](TSRDatabase& db, bool&) { ASSERT_TRUE(TSRSaroletDao::InDatabase::addFriend(db, "100200", friendRow, "1")); }));
    // Commits go to the write-ahead log; the disk fills up as the log grows.
    const auto file = platform::paths::documents() / "tessaro_db4.sqlite";
    const auto log = platform::paths::documents() / "tessaro_db4.sqlite-wal";
    ASSERT_TRUE(std::filesystem::exists(log));
    int runs = 0;
    {
        FileSizeLimit full(std::max<std::uintmax_t>(sizeOf(log), 64 * 1024) + 16 * 1024);
        ASSERT_TRUE(full.ok());
        const bool committed = queue->inTransaction([&](TSRDatabase& db, bool&) {
            ++runs;
            for (int i = 0; i < 400; ++i) {
                TSRUserElement e;
                e.userId = std::to_string(200000 + i);
                e.userNickName = std::string(2000, 'n');
                (void)TSRSaroletDao::InDatabase::addFriend(db, "100200", e, "1");
            }
            (void)TSRSaroletDao::InDatabase::changeRelation(db, "100200", "100002", "3");
        });
        EXPECT_TRUE(committed);
        EXPECT_EQ(runs, 2) << "once on the file, once in memory";
        EXPECT_TRUE(queue->inMemory());
    }
    EXPECT_EQ(toldFull(), 1);
    auto relationIn = [](TSRDatabase& db) {
        auto row = TSRSaroletDao::InDatabase::getFriend(db, "100200", "100002");
        return row ? row->relationType.value_or("") : std::string("(none)");
    };
    auto addedIn = [](TSRDatabase& db) {
        return db.intForQuery("select count(*) as n from tsr_friend_list where cast(userId as int) >= 200000", {}, "n");
    };
    {
        // What a new start would read: the file as it was.
        TSRDatabase onDisk(file, false);
        ASSERT_TRUE(onDisk.open());
        EXPECT_EQ(relationIn(onDisk), "1");
        EXPECT_EQ(addedIn(onDisk), 0);
        EXPECT_EQ(onDisk.stringForQuery("PRAGMA integrity_check", {}, "integrity_check"), "ok");
    }
    // Room again: the next unit of work reads the copy, written over the file first.
    queue->inDatabase([&](TSRDatabase& db) {
        EXPECT_EQ(relationIn(db), "3");
        EXPECT_EQ(addedIn(db), 400);
    });
    EXPECT_FALSE(queue->inMemory());
    TSRDatabase onDisk(file, false);
    ASSERT_TRUE(onDisk.open());
    EXPECT_EQ(relationIn(onDisk), "3");
    EXPECT_EQ(addedIn(onDisk), 400);
    EXPECT_EQ(onDisk.stringForQuery("PRAGMA integrity_check", {}, "integrity_check"), "ok");
}

// What each store is given while the disk is full (a reply's page, a friend list, a bottle, a
// counter) is what its list reads, on either database, and the person is told once. The files
// keep what they held; once there is room, the next look at each store writes what it holds.
TEST_F(FullDiskTest, WhatTheStoresAreGivenOnAFullDiskIsWhatTheyShowAndIsWrittenOnceThereIsRoom) {
    const auto docs = platform::paths::documents();
    auto goods = [](const char* id) {
        auto g = std::make_shared<TSRGoodsElement>();
        g->goodsId = id;
        g->goodsTitle = std::string("goods ") + id;
        return g;
    };
    auto status = [](const char* id) {
        return nlohmann::json{{"doid", id},          {"uid", "100002"},           {"username", "果园老王"},
                              {"userAvatar", ""},    {"dateline", "1709265600"},  {"message", "新的一条"},
                              {"vipState", "0"},     {"messageContentPic", nlohmann::json::array()},
                              {"commentList", nlohmann::json::array()}, {"likeUserList", nlohmann::json::array()},
                              {"mentionedUserList", nlohmann::json::array()}};
    };
    TSRWishBottleElement bottle;
    bottle.userId = TSRSystemInfoTool::getUserId();
    bottle.userAvatar = bottle.userNickName = bottle.wishContentFileName = "";
    bottle.wishBottleId = "7001";
    bottle.contentType = "1";
    bottle.wishContent = "愿望";
    bottle.pubTime = "1709265600";
    const nlohmann::json friends = {
        {"resultCode", "0"},
        {"currentTime", "1709265600"},
        {"mutualConcernList", {{{"userId", "300001"}, {"userNickName", "老友"}, {"vipState", "0"}}}}};

    struct StoreCase {
        const char* name;
        const char* file;
        std::function<bool()> give;
        std::function<bool()> shows;
        const char* countInFile;   // rows of what was given, as the file holds them
        int given;
    };
    const StoreCase cases[] = {
        {"the mall's home page", "tessaro_db4.sqlite",
         [&] { return TSRSquareDao::refreshHomePageWithAdList({goods("9001")}, {goods("9003"), goods("9002")}, true); },
         [] {
             const auto list = TSRSquareDao::getAllHomePageGoodsList();
             return TSRSquareDao::getAllHomePageAdList().size() == 1 && list.size() == 2 && list[0]->goodsId == "9003";
         },
         "select count(*) as n from tsr_shoppingmall_goodsList where goodsId in ('9002','9003')", 2},
        {"a page of the feed", "tessaro_db4.sqlite",
         [&] { return TSRMeetDao::storePage({}, nlohmann::json::array({status("8001")}), "4"); },
         [] {
             const auto list = TSRMeetDao::getAllCircleOfFriendsMessageList();
             return list.size() == 1 && list[0]->messageId == "8001" && list[0]->messageContent == "新的一条";
         },
         "select count(*) as n from tsr_circleOfFriends_message where doid='8001'", 1},
        {"the friend list", "tessaro_db4.sqlite",
         [&] {
             TSRSaroletDataManager::create()->mergeFriendListBody(friends, TSRSystemInfoTool::getUserId());
             return true;
         },
         [] {
             const auto list = TSRSaroletDao::getAllFriendsWithRelationType(std::string("1"));
             return list.size() == 1 && list[0]->userNickName == "老友";
         },
         "select count(*) as n from tsr_friend_list where userId='300001'", 1},
        {"a wish bottle", "tessaro_db4.sqlite", [&] { return TSRSquareDao::addWishBottleWithElement(&bottle); },
         [] {
             const auto list = TSRSquareDao::getAllOfMyWishBottles();
             return list.size() == 1 && list[0]->wishContent == "愿望";
         },
         "select count(*) as n from tsr_orchard_wishBottle where wishBottleId='7001'", 1},
        {"an unread counter (the chat-info database)", "tessaro_chatInfo_db2.sqlite",
         [] { return TSRSaroletDao::addNotReadedMsgNumberOfTargetUserId(std::string("300001")); },
         [] { return TSRSaroletDao::getNotReadedMsgNumberOfTargetUserId(std::string("300001")) == 1; },
         "select count(*) as n from tsr_sarolet_notReadedMsgNumber where userId='300001'", 1},
    };
    auto inFile = [&](const StoreCase& c) {
        TSRDatabase onDisk(docs / c.file, false);
        return onDisk.open() ? onDisk.intForQuery(c.countInFile, {}, "n") : -1;
    };
    // Both databases in place, with room.
    ASSERT_TRUE(TSRSqdbConnection::setup()->inTransaction([](TSRDatabase&, bool&) {}));
    ASSERT_TRUE(TSRSqdbConnection::userChatInfoDBSetup()->inTransaction([](TSRDatabase&, bool&) {}));
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.ok());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_TRUE(c.give());
            EXPECT_TRUE(c.shows());
        }
    }
    EXPECT_EQ(toldFull(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inFile(c), 0) << "the file keeps what it held";
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.shows());
        EXPECT_EQ(inFile(c), c.given);
    }
    EXPECT_FALSE(TSRSqdbConnection::setup()->inMemory());
    EXPECT_FALSE(TSRSqdbConnection::userChatInfoDBSetup()->inMemory());
    EXPECT_EQ(toldFull(), 1);
}

TEST_F(FullDiskTest, TheMessageStoreReportsAFailedBatchAndKeepsTheEarlierOnes) {
    const auto file = home() / "im" / "store.sqlite";
    std::filesystem::create_directories(file.parent_path());
    auto opened = platform::im::ImMessageStore::open(file);
    ASSERT_TRUE(opened);
    auto& store = *opened->store;
    auto message = [](const std::string& id, std::size_t bodyBytes) {
        platform::im::ImStoredMessage m;
        m.messageId = id;
        m.chatter = m.sender = "700001";
        m.receiver = "100200";
        m.bodies = R"([{"type":"txt","msg":")" + std::string(bodyBytes, 'm') + R"("}])";
        return m;
    };
    store.insert(message("kept", 10));
    ASSERT_TRUE(store.flush());
    {
        FileSizeLimit full(std::max<std::uintmax_t>(sizeOf(file.string() + "-wal"), 64 * 1024) + 16 * 1024);
        ASSERT_TRUE(full.ok());
        for (int i = 0; i < 50; ++i) store.insert(message("lost-" + std::to_string(i), 4000));
        auto flushed = store.flush();
        ASSERT_FALSE(flushed);
        EXPECT_EQ(flushed.error().code, platform::ErrorCode::NoSpace) << flushed.error().message;
    }
    EXPECT_EQ(toldFull(), 1);
    store.close();
    auto again = platform::im::ImMessageStore::open(file);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->store->check());
    EXPECT_EQ(again->store->messageCount().value_or(-1), 1);
}

// A copy (the seed database of a new data folder) and a file written whole are in place whole or
// not at all; the person hears of the full disk once however many writes fail, and anew once
// something has been written with room again.
TEST_F(FullDiskTest, CopiesAndFilesAreWholeOrAbsentAndTheFullDiskIsToldOnce) {
    const auto seed = home() / "seed.sqlite";
    ASSERT_TRUE(platform::files::writeAtomically(seed, std::string(128 * 1024, 's')));
    const auto docs = platform::paths::documents();
    ASSERT_TRUE(platform::files::writeAtomically(docs / "kept.json", "before"));
    {
        FileSizeLimit full(24 * 1024);
        ASSERT_TRUE(full.ok());
        auto copied = platform::files::copy(seed, docs / "tessaro_db4.sqlite");
        ASSERT_FALSE(copied);
        EXPECT_EQ(copied.error().code, platform::ErrorCode::NoSpace) << copied.error().message;
        auto written = platform::files::writeAtomically(docs / "kept.json", std::string(64 * 1024, 'w'));
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().code, platform::ErrorCode::NoSpace);
        EXPECT_FALSE(platform::files::copy(seed, docs / "tessaro_db4.sqlite"));
    }
    EXPECT_FALSE(platform::files::exists(docs / "tessaro_db4.sqlite"));
    EXPECT_EQ(platform::files::read(docs / "kept.json").value_or(""), "before");
    EXPECT_FALSE(hasLeftovers(docs));
    EXPECT_EQ(toldFull(), 1);

    // Room again: the first file written ends the spell (kept.json not yet written again), and the
    // next full disk is told again.
    ASSERT_TRUE(platform::files::copy(seed, docs / "tessaro_db4.sqlite"));
    EXPECT_EQ(sizeOf(docs / "tessaro_db4.sqlite"), 128u * 1024);
    EXPECT_FALSE(platform::disk::isFull());
    ASSERT_TRUE(platform::files::writeAtomically(docs / "kept.json", "after"));
    EXPECT_FALSE(platform::disk::isFull());
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.ok());
        EXPECT_FALSE(platform::files::writeAtomically(docs / "kept.json", "lost"));
    }
    EXPECT_EQ(toldFull(), 2);
    EXPECT_EQ(platform::files::read(docs / "kept.json").value_or(""), "after");
}

// A new data folder on a full disk: the seed database is neither cut short nor replaced by an
// empty one whose tables would be missing for good. Meanwhile the stores work on the seed's
// tables in memory; once there is room, the seed is copied into place and what they were given
// is written over it.
TEST_F(FullDiskTest, TheSeedDatabaseIsCopiedWholeOnceThereIsRoomAndNeverMadeEmpty) {
    const auto file = platform::paths::documents() / "tessaro_db4.sqlite";
    TSRUserElement friendRow;
    friendRow.userId = "100002";
    auto friendIn = [](TSRDatabase& db) { return TSRSaroletDao::InDatabase::getFriend(db, "100200", "100002") != nullptr; };
    std::shared_ptr<TSRDatabaseQueue> queue;
    {
        FileSizeLimit full(24 * 1024);
        ASSERT_TRUE(full.ok());
        queue = TSRSqdbConnection::setup();
        EXPECT_TRUE(queue->inTransaction(
            [&](TSRDatabase& db, bool&) { EXPECT_TRUE(TSRSaroletDao::InDatabase::addFriend(db, "100200", friendRow, "1")); }));
        EXPECT_TRUE(queue->inMemory());
        queue->inDatabase([&](TSRDatabase& db) { EXPECT_TRUE(friendIn(db)); });
        EXPECT_EQ(TSRSqdbConnection::setup(), queue) << "one queue, whose copy in memory stands in for the file";
    }
    EXPECT_FALSE(platform::files::exists(file));
    EXPECT_FALSE(hasLeftovers(file.parent_path()));
    EXPECT_EQ(toldFull(), 1);

    queue->inDatabase([&](TSRDatabase& db) { EXPECT_TRUE(friendIn(db)); });
    EXPECT_FALSE(queue->inMemory());
    TSRDatabase onDisk(file, false);
    ASSERT_TRUE(onDisk.open());
    EXPECT_TRUE(friendIn(onDisk));
    EXPECT_TRUE(onDisk.executeQuery("select * from tsr_user_baseInfo")) << "the seed's tables";
    EXPECT_EQ(TSRSqdbConnection::setup(), queue);
}

// Messages that reach a device whose disk is full: none is shown or acknowledged, the person is
// told once, and the service hands them over again at the device's next login, when they are
// stored and shown.
TEST_F(FullDiskTest, ReceivedMessagesThatCannotBeStoredAreNotAcknowledgedAndComeAgain) {
    platform::testing::ImTestBed bed(home() / "im");
    ASSERT_TRUE(bed.login("phoneA", "alice"));
    ASSERT_TRUE(bed.login("phoneB", "bob"));
    bed.device("phoneB").chat().setIsAutoLoginEnabled(true);
    auto envelope = [](int n) {
        platform::im::ImEnvelope e;
        e.messageId = "full-" + std::to_string(n);
        e.to = "bob";
        e.timestamp = 1714000000000 + n;
        e.bodies = nlohmann::json::array({platform::im::ImMessageBody::text("第" + std::to_string(n) + "条")->toJson(true)}).dump();
        return e;
    };
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.ok());
        for (int n = 1; n <= 3; ++n) ASSERT_TRUE(bed.service().sendAs("alice", envelope(n)));
        bed.settle();
    }
    EXPECT_TRUE(bed.device("phoneB").events->received.empty());
    EXPECT_EQ(bed.service().heldMessageCount("bob"), 3u);
    EXPECT_EQ(toldFull(), 1);

    auto& bob = bed.restart("phoneB");
    bob.client->applicationDidFinishLaunchingWithOptions(nullptr);
    bed.settle();
    ASSERT_EQ(bob.events->offline.size(), 3u);
    EXPECT_EQ(platform::testing::textOf(*bob.events->offline[2]), "第3条");
    EXPECT_EQ(bed.service().heldMessageCount("bob"), 0u);
    EXPECT_EQ(bob.chat().conversationForChatter("alice", false)->unreadMessagesCount(), 3);
}

// A message sent while the disk is full is not sent: it comes back failed and in no
// conversation (so that the chat shows no row for it), the service never has it, the store holds
// nothing of it and no attachment is left half written; sent again once there is room, it goes
// once, its picture or voice kept whole.
TEST_F(FullDiskTest, ASentMessageThatCannotBeStoredIsNotSentAndShowsAsFailed) {
    const auto voiceFile = home() / "voice.amr";
    ASSERT_TRUE(platform::files::writeAtomically(voiceFile, std::string(32 * 1024, 'v')));
    struct Case {
        const char* name;
        std::function<std::shared_ptr<platform::im::ImMessageBody>()> body;
        int failure;
    };
    const Case cases[] = {
        {"text", [] { return platform::im::ImMessageBody::text("满了吗"); }, platform::im::kImErrorDatabase},
        {"picture", pictureBody, platform::im::kImErrorAttachmentUpload},
        {"voice", [&] { return platform::im::ImMessageBody::voice(voiceFile, 2); }, platform::im::kImErrorAttachmentUpload},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::ImTestBed bed(home() / "im" / c.name);
        ASSERT_TRUE(bed.login("phoneA", "alice"));
        ASSERT_TRUE(bed.login("phoneB", "bob"));
        auto& alice = bed.device("phoneA");
        const int toldBefore = toldFull();
        auto message = platform::im::ImMessage::create("bob", {c.body()});
        {
            FileSizeLimit full(0);
            ASSERT_TRUE(full.ok());
            alice.chat().asyncSendMessage(message);
            EXPECT_EQ(message->deliveryState(), platform::im::ImDeliveryState::Failed) << "failed when the call returns";
            EXPECT_FALSE(message->account()) << "in no conversation";
            bed.settle();
        }
        EXPECT_EQ(message->deliveryState(), platform::im::ImDeliveryState::Failed);
        EXPECT_EQ(alice.events->count("didSendMessage bob " + std::to_string(c.failure)), 1u)
            << ::testing::PrintToString(alice.events->events());
        EXPECT_TRUE(bed.service().messagesFor("bob").empty());
        EXPECT_FALSE(alice.chat().account()->find(message->messageId()));
        EXPECT_EQ(toldFull(), toldBefore + 1);
        const auto attachments = alice.chat().account()->filesFolder("bob");
        if (platform::files::exists(attachments)) {
            for (const auto& e : std::filesystem::directory_iterator(attachments))
                EXPECT_EQ(sizeOf(e.path()), 0u) << "nothing of the attachment is kept: " << e.path();
            EXPECT_FALSE(hasLeftovers(attachments));
        }

        alice.chat().asyncResendMessage(message);
        bed.settle();
        EXPECT_EQ(message->deliveryState(), platform::im::ImDeliveryState::Delivered);
        EXPECT_EQ(bed.service().messagesFor("bob").size(), 1u);
        EXPECT_EQ(bed.device("phoneB").events->received.size(), 1u);
        EXPECT_EQ(alice.chat().account()->store().messageCount().value_or(-1), 1);
        for (const auto& body : message->messageBodies()) {
            if (!body->hasAttachment()) continue;
            const auto kept = platform::files::read(body->localPath());
            ASSERT_TRUE(kept) << body->localPath();
            if (c.name == std::string("voice")) EXPECT_EQ(kept->size(), 32u * 1024);
            else EXPECT_TRUE(platform::media::decodeImage(*kept)) << "a whole picture";
        }
    }
}


// A picture or a voice refused on a full disk is never written again when the person lets it be:
// the spell ends all the same with the first write that has room again, and the next full disk is
// told anew. Small writes that still fit while the disk is full do not end it.
TEST_F(FullDiskTest, EachSpellOfAFullDiskIsToldOnceWhateverItRefused) {
    const auto voiceFile = home() / "voice.amr";
    ASSERT_TRUE(platform::files::writeAtomically(voiceFile, std::string(32 * 1024, 'v')));
    const std::pair<const char*, std::function<std::shared_ptr<platform::im::ImMessageBody>()>> cases[] = {
        {"picture", pictureBody},
        {"voice", [&] { return platform::im::ImMessageBody::voice(voiceFile, 2); }},
    };
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        platform::testing::ImTestBed bed(home() / "spells" / name);
        ASSERT_TRUE(bed.login("phoneA", "alice"));
        ASSERT_TRUE(bed.login("phoneB", "bob"));
        auto& alice = bed.device("phoneA");
        auto send = [&](std::shared_ptr<platform::im::ImMessageBody> body) {
            auto message = platform::im::ImMessage::create("bob", {std::move(body)});
            alice.chat().asyncSendMessage(message);
            bed.settle();
            return message->deliveryState();
        };
        const int toldBefore = toldFull();
        {
            FileSizeLimit full(0);
            ASSERT_TRUE(full.ok());
            EXPECT_EQ(send(body()), platform::im::ImDeliveryState::Failed);
            EXPECT_EQ(toldFull(), toldBefore + 1);
        }
        {
            // Still short of room: a small file fits, and the spell goes on.
            FileSizeLimit nearlyFull(4 * 1024);
            ASSERT_TRUE(nearlyFull.ok());
            ASSERT_TRUE(platform::files::writeAtomically(home() / "small.json", "{}"));
            EXPECT_FALSE(platform::files::writeAtomically(home() / "large.json", std::string(8 * 1024, 'x')));
            EXPECT_EQ(toldFull(), toldBefore + 1) << "one spell";
        }
        // Room again: a text is sent and kept; the refused attachment is never sent again.
        EXPECT_EQ(send(platform::im::ImMessageBody::text("有空间了")), platform::im::ImDeliveryState::Delivered);
        {
            FileSizeLimit full(0);
            ASSERT_TRUE(full.ok());
            EXPECT_EQ(send(platform::im::ImMessageBody::text("又满了")), platform::im::ImDeliveryState::Failed);
            EXPECT_EQ(toldFull(), toldBefore + 2) << "a new spell is told";
        }
    }
}

platform::im::ImEnvelope textFromAlice(const std::string& id, const std::string& text, std::int64_t timestamp) {
    platform::im::ImEnvelope e;
    e.messageId = id;
    e.to = "bob";
    e.timestamp = timestamp;
    e.bodies = nlohmann::json::array({platform::im::ImMessageBody::text(text)->toJson(true)}).dump();
    return e;
}

std::vector<std::string> textsWith(platform::testing::ImTestBed::Device& device, const std::string& chatter) {
    std::vector<std::string> out;
    auto conversation = device.chat().conversationForChatter(chatter, false);
    if (!conversation) return {"(no conversation)"};
    for (const auto& m : conversation->loadNumbersOfMessages(50, INT64_MAX)) out.push_back(platform::testing::textOf(*m));
    return out;
}

// Whatever a chat showed is still there after a restart on a disk that is still full. A message
// the client cannot keep comes back failed at once and belongs to no conversation (so that the
// chat leaves it out and keeps its text); one it kept, and the service failed, is read back with
// its conversation, failed, to be sent again.
TEST_F(FullDiskTest, AfterARestartOnAFullDiskEveryMessageThatShowedIsStillThere) {
    platform::testing::ImTestBed bed(home() / "im");
    ASSERT_TRUE(bed.login("phoneA", "alice"));
    ASSERT_TRUE(bed.login("phoneB", "bob"));
    bed.device("phoneA").chat().setIsAutoLoginEnabled(true);
    bed.service().failNextSends(1);
    const std::string failedId = bed.sendText("phoneA", "bob", "先存着")->messageId();
    bed.settle();
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.ok());
        auto notKept = bed.device("phoneA").chat().asyncSendMessage(
            platform::im::ImMessage::create("bob", {platform::im::ImMessageBody::text("存不下")}));
        EXPECT_EQ(notKept->deliveryState(), platform::im::ImDeliveryState::Failed) << "failed when the call returns";
        EXPECT_FALSE(notKept->account()) << "in no conversation";
        bed.settle();

        auto& alice = bed.restart("phoneA");
        alice.client->applicationDidFinishLaunchingWithOptions(nullptr);
        bed.settle();
        ASSERT_TRUE(alice.chat().isConnected()) << ::testing::PrintToString(alice.events->events());
        auto conversations = alice.chat().conversations();
        ASSERT_EQ(conversations.size(), 1u);
        EXPECT_EQ(conversations[0]->chatter(), "bob");
        auto page = conversations[0]->loadNumbersOfMessages(20, INT64_MAX);
        bed.settle();
        ASSERT_EQ(page.size(), 1u);
        EXPECT_EQ(page[0]->messageId(), failedId);
        EXPECT_EQ(page[0]->deliveryState(), platform::im::ImDeliveryState::Failed);
    }
    EXPECT_TRUE(bed.service().messagesFor("bob").empty());
}

// A message the other side received reads as sent after a restart, whether the write of its
// outcome failed (a full disk, still full at the restart) or the process ended while the
// service's answer was on its way: the service is asked, and nothing is sent twice.
TEST_F(FullDiskTest, AMessageTheOtherSideReceivedReadsAsSentAfterARestart) {
    struct Case {
        const char* name;
        bool killedBeforeTheAnswer;
    };
    for (const Case& c : {Case{"its outcome not written", false}, Case{"killed before the answer", true}}) {
        SCOPED_TRACE(c.name);
        platform::testing::ImTestBed bed(home() / "im" / (c.killedBeforeTheAnswer ? "killed" : "full"));
        ASSERT_TRUE(bed.login("phoneA", "alice"));
        ASSERT_TRUE(bed.login("phoneB", "bob"));
        bed.device("phoneA").chat().setIsAutoLoginEnabled(true);
        // The service's answer waits until Bob's device has the message.
        auto held = std::make_shared<platform::testing::ImHeldSendService>(bed.servicePtr());
        bed.device("phoneA").client->setService(held);
        auto sent = bed.sendText("phoneA", "bob", "到了吗");
        bed.settle();
        ASSERT_EQ(bed.device("phoneB").events->received.size(), 1u);
        ASSERT_EQ(held->heldCount(), 1u);
        std::optional<FileSizeLimit> full;
        if (!c.killedBeforeTheAnswer) {
            full.emplace(0);
            ASSERT_TRUE(full->ok());
            held->release();
            bed.settle();
            EXPECT_EQ(sent->deliveryState(), platform::im::ImDeliveryState::Delivered);
        }
        sent.reset();

        auto& alice = bed.restart("phoneA");
        alice.client->applicationDidFinishLaunchingWithOptions(nullptr);
        bed.settle();
        auto conversation = alice.chat().conversationForChatter("bob", false);
        ASSERT_TRUE(conversation) << "the account opens on the full disk";
        auto page = conversation->loadNumbersOfMessages(20, INT64_MAX);
        ASSERT_EQ(page.size(), 1u);
        EXPECT_EQ(page[0]->deliveryState(), platform::im::ImDeliveryState::Delivering) << "not known yet";
        bed.settle();
        EXPECT_EQ(page[0]->deliveryState(), platform::im::ImDeliveryState::Delivered);
        EXPECT_EQ(alice.events->count("didSendMessage bob ok"), 1u) << ::testing::PrintToString(alice.events->events());
        EXPECT_EQ(alice.events->count("didReceiveMessageId bob 1"), 0u);
        full.reset();
        EXPECT_EQ(bed.service().messagesFor("bob").size(), 1u) << "sent once";

        // So at every later start (asked again when the disk had no room to write it).
        auto& later = bed.restart("phoneA");
        later.client->applicationDidFinishLaunchingWithOptions(nullptr);
        bed.settle();
        auto again = later.chat().conversationForChatter("bob", false)->loadNumbersOfMessages(20, INT64_MAX);
        bed.settle();
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0]->deliveryState(), platform::im::ImDeliveryState::Delivered);
        EXPECT_EQ(bed.service().messagesFor("bob").size(), 1u);
    }
}

// Messages that came while the disk was full are not lost in the middle of a conversation: as
// soon as the store takes a message again (the next one that comes), or a while later when none
// comes, the client asks the service for what it holds, and they show in their places.
TEST_F(FullDiskTest, MessagesHeldBackForWantOfRoomComeWithoutARestartOnceThereIsRoom) {
    struct Case {
        const char* name;
        bool anotherComes;
    };
    for (const Case& c : {Case{"the next message comes", true}, Case{"nothing else comes", false}}) {
        SCOPED_TRACE(c.name);
        platform::testing::ImTestBed bed(home() / "im" / (c.anotherComes ? "next" : "quiet"));
        ASSERT_TRUE(bed.login("phoneA", "alice"));
        ASSERT_TRUE(bed.login("phoneB", "bob"));
        auto& bob = bed.device("phoneB");
        ASSERT_TRUE(bed.service().sendAs("alice", textFromAlice("m0", "满之前", 1714000000000)));
        bed.settle();
        {
            FileSizeLimit full(0);
            ASSERT_TRUE(full.ok());
            for (int n = 1; n <= 3; ++n)
                ASSERT_TRUE(bed.service().sendAs(
                    "alice", textFromAlice("m" + std::to_string(n), "满时" + std::to_string(n), 1714000000000 + n)));
            bed.settle();
        }
        EXPECT_EQ(bed.service().heldMessageCount("bob"), 3u);
        EXPECT_EQ(textsWith(bob, "alice"), (std::vector<std::string>{"满之前"}));

        std::vector<std::string> expected{"满之前", "满时1", "满时2", "满时3"};
        if (c.anotherComes) {
            ASSERT_TRUE(bed.service().sendAs("alice", textFromAlice("m4", "有空了", 1714000000004)));
            expected.push_back("有空了");
            bed.settle();
        } else {
            advance(std::chrono::duration<double>(platform::im::ImChatManager::kHeldMessagesRetry).count());
            bed.settle();
        }
        EXPECT_EQ(bed.service().heldMessageCount("bob"), 0u);
        EXPECT_EQ(textsWith(bob, "alice"), expected);
        EXPECT_EQ(bob.chat().conversationForChatter("alice", false)->unreadMessagesCount(), int(expected.size()));
        EXPECT_EQ(bob.events->offline.size(), 3u) << "handed over as the service's held messages";
    }
}

// The IM service's record (its accounts, what it holds and what it took) is written whole or not
// at all: on a full disk the file keeps what it held, the console says the record is not kept, and
// the next write once there is room holds everything, so that a service started again on it
// still knows every message it took.
TEST_F(FullDiskTest, TheIMServicesRecordKeepsWhatItHeldWhenItCannotBeWritten) {
    const auto file = home() / "service" / "service.json";
    auto service = platform::im::ImLocalService::create(home() / "service");
    service->keepStateIn(file);
    ASSERT_TRUE(service->createAccount("alice", "pw"));
    ASSERT_TRUE(service->createAccount("bob", "pw"));
    ASSERT_TRUE(service->sendAs("alice", textFromAlice("m1", "满之前", 1714000000001)));
    runUntilIdle();
    const auto before = platform::files::read(file);
    ASSERT_TRUE(before);
    {
        platform::LogCapture log;
        FileSizeLimit full(0);
        ASSERT_TRUE(full.ok());
        ASSERT_TRUE(service->sendAs("alice", textFromAlice("m2", "满时", 1714000000002)));
        runUntilIdle();
        EXPECT_TRUE(log.contains("the IM service's state is not kept")) << ::testing::PrintToString(log.lines());
    }
    EXPECT_EQ(platform::files::read(file).value_or(""), *before);
    EXPECT_FALSE(hasLeftovers(file.parent_path()));
    ASSERT_TRUE(service->sendAs("alice", textFromAlice("m3", "有空了", 1714000000003)));
    runUntilIdle();

    auto again = platform::im::ImLocalService::create(home() / "again");
    again->keepStateIn(file);
    std::vector<std::string> routed;
    for (const auto& e : again->messagesFor("bob")) routed.push_back(e.messageId);
    EXPECT_EQ(routed, (std::vector<std::string>{"m1", "m2", "m3"}));
    EXPECT_EQ(again->heldMessageCount("bob"), 3u);
}

// A log-off that can neither reach the service nor be kept to be sent later (the disk is full) is
// refused: the member stays logged in, with the session's secrets as they were, and is told (the
// full disk, and the log-off's error); once there is room and the service can be reached, the
// log-off goes through.
TEST_F(FullDiskTest, ALogoffThatCanNeitherReachTheServiceNorBeKeptKeepsTheMemberLoggedIn) {
    platform::testing::ImTestBed bed(home() / "im");
    ASSERT_TRUE(bed.login("phoneA", "alice"));
    auto& alice = bed.device("phoneA");
    alice.chat().setIsAutoLoginEnabled(true);
    const auto secrets = bed.folderOf("phoneA") / "Keychain" / "secrets.json";
    const auto before = platform::files::read(secrets);
    ASSERT_TRUE(before);
    bed.service().setReachable(false);
    bed.settle();
    std::optional<std::optional<platform::Error>> answer;
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.ok());
        alice.chat().asyncLogoffWithUnbindDeviceToken(true, [&](auto&, const std::optional<platform::Error>& e) { answer = e; });
        bed.settle();
    }
    ASSERT_TRUE(answer);
    ASSERT_TRUE(*answer);
    EXPECT_EQ((*answer)->status, platform::im::kImErrorConnectFailed);
    EXPECT_EQ(toldFull(), 1);
    EXPECT_TRUE(alice.chat().isLoggedIn());
    EXPECT_TRUE(alice.chat().isAutoLoginEnabled());
    EXPECT_EQ(platform::files::read(secrets).value_or(""), *before);

    bed.service().setReachable(true);
    advance(16);
    ASSERT_TRUE(alice.chat().isConnected());
    answer.reset();
    alice.chat().asyncLogoffWithUnbindDeviceToken(true, [&](auto&, const std::optional<platform::Error>& e) { answer = e; });
    bed.settle();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);
    EXPECT_FALSE(alice.chat().isLoggedIn());
    EXPECT_FALSE(bed.service().isOnline("alice"));
}

}  // namespace
