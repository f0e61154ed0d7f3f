// The friend synchronisation: one "getfriend" reply of 10,000 friends decoded and merged into
// an empty friend store, beside its floor (the same reply decoded with the same JSON library
// and its rows inserted into the same table in one transaction with one prepared statement,
// nothing else), and an incremental reply of 100 follow operations merged into that full store
// (each operation moves a relation and refreshes the cached profile).
#include "BenchEnvironment.h"

#include "core/TSRSqdbConnection.h"
#include "core/TSRSystemInfoTool.h"
#include "friends/TSRSaroletDao.h"
#include "friends/TSRSaroletDataManager.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/ApiSupport.h"
#include "platform/testing/MainLoopTest.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

namespace {

// Builds reply bodies in memory and times their way into the friend table, through the data
// manager and, for comparison, through bare SQL. Full replies and operations are made from the
// same friendEntry rows, so their ids match. The two full-sync benchmarks empty the store with the
// clock stopped before each pass, while the incremental and read benchmarks fill it once and keep
// it.
constexpr int kFriends = 10000;
constexpr int kChanges = 100;
const std::string kLogin = "100";

// The entry depends on i alone, so a friend built again for an operation has the same id and
// profile as in the full reply. Friend 100 gets id 200100, the note 备注100, VIP state 4 and 公司3.
nlohmann::json friendEntry(int i) {
    const std::string id = std::to_string(200000 + i);
    return {{"userId", id},
            {"userAvatar", "http://img.test/avatar/" + id + ".jpg"},
            {"userNickName", "萨友" + std::to_string(i)},
            {"userNote", i % 10 == 0 ? "备注" + std::to_string(i) : ""},
            {"vipState", std::to_string(i % 6)},
            {"userIndustry", "互联网"},
            {"userCompany", "公司" + std::to_string(i % 97)},
            {"userJob", "工程师"}};
}

// A first reply: every friend once, a third in each full list.
std::string fullReply() {
    nlohmann::json follow = nlohmann::json::array(), fans = nlohmann::json::array(), mutual = nlohmann::json::array();
    // All three choices are lvalues of one type, so push_back grows the chosen array itself and
    // not a copy. The follow list gets 3,334 friends, the other two 3,333 each.
    for (int i = 0; i < kFriends; ++i) (i % 3 == 0 ? follow : i % 3 == 1 ? fans : mutual).push_back(friendEntry(i));
    nlohmann::json body = {{"resultCode", "0"},       {"currentTime", "1400000000"}, {"followList", follow},
                           {"fansList", fans},         {"mutualConcernList", mutual},
                           {"myOperationList", nlohmann::json::array()}, {"operationMeList", nlohmann::json::array()}};
    return platform::testing::apiEnvelope(body);
}

// 100 of the user's own operations on fans (relation "3"): follow turns them mutual,
// unfollow turns them back.
nlohmann::json operationsBody(const std::string& operation, const std::string& time) {
    nlohmann::json ops = nlohmann::json::array();
    for (int n = 0; n < kChanges; ++n) {
        // Remainder 1 marks the friends that fullReply puts among the fans: n from 0 to 99 gives
        // ids 200001, 200004 and so on to 200298. Above 3,333 changes the ids would leave the
        // stored set.
        auto e = friendEntry(3 * n + 1);
        e["operation"] = operation;
        ops.push_back(e);
    }
    return {{"resultCode", "0"},         {"currentTime", time},     {"followList", nlohmann::json::array()},
            {"fansList", nlohmann::json::array()}, {"mutualConcernList", nlohmann::json::array()},
            {"myOperationList", ops},    {"operationMeList", nlohmann::json::array()}};
}

struct Environment : ScopedBenchEnvironment {
    Environment() : ScopedBenchEnvironment(kLogin) {}
};

void clearStore() {
    // There is no where clause, so the rows of every login go, not just those of kLogin.
    TSRSqdbConnection::setup()->inTransaction([](TSRDatabase& db, bool&) {
        db.executeUpdate("delete from tsr_friend_list");
        db.executeUpdate("delete from tsr_friend_list_recentAccessTime");
    });
}

void BM_SyncTenThousandFriendsIntoAnEmptyStore(benchmark::State& state) {
    Environment env;
    auto manager = TSRSaroletDataManager::shareInstance();
    const std::string reply = fullReply();
    for (auto _ : state) {
        state.PauseTiming();
        clearStore();
        state.ResumeTiming();
        auto decoded = nlohmann::json::parse(reply);
        manager->mergeFriendListBody(decoded["resultBody"], kLogin);
    }
    // The store was emptied before the last pass, so this counts that pass alone.
    if (TSRSaroletDao::getAllFriends().size() != static_cast<std::size_t>(kFriends)) state.SkipWithError("lost friends");
}
BENCHMARK(BM_SyncTenThousandFriendsIntoAnEmptyStore)->Unit(benchmark::kMillisecond);

void BM_SyncFloorTenThousandFriends(benchmark::State& state) {
    Environment env;
    const std::string reply = fullReply();
    // A connection of its own to the store's file, set up as the store's is.
    SQLite::Database db(TSRSqdbConnection::setup()->path().string(), SQLite::OPEN_READWRITE);
    // This setting belongs to the connection and not to the file, so it has to be made again here.
    db.exec("PRAGMA synchronous=NORMAL");
    SQLite::Statement insert(db, "INSERT INTO tsr_friend_list(loginUserId,userId,userAvatar,userNickName,userNote,"
                                 "userVIPState,userIndustry,userCompany,userJob,relationType) VALUES (?,?,?,?,?,?,?,?,?,?)");
    // Every key here must be in the reply, because operator[] on a const json object is undefined
    // for a missing key.
    static constexpr std::pair<const char*, const char*> kLists[] = {
        {"followList", "2"}, {"fansList", "3"}, {"mutualConcernList", "1"}};
    for (auto _ : state) {
        state.PauseTiming();
        clearStore();
        state.ResumeTiming();
        const auto decoded = nlohmann::json::parse(reply);
        const auto& body = decoded["resultBody"];
        // It must be committed before the next clearStore, which writes through the store's own
        // connection: SQLite allows one writer at a time.
        SQLite::Transaction transaction(db);
        for (const auto& [key, relation] : kLists) {
            for (const auto& entry : body[key]) {
                insert.bind(1, kLogin);
                // Parameters count from 1: the login is 1, the eight fields take 2 to 9 and the
                // relation is 10. The field order must follow the insert's column list, so
                // vipState, the fifth field, lands in parameter 6, userVIPState.
                int column = 2;
                for (const char* field : {"userId", "userAvatar", "userNickName", "userNote", "vipState", "userIndustry",
                                          "userCompany", "userJob"}) {
                    insert.bind(column++, entry.value(field, std::string()));
                }
                insert.bind(10, relation);
                insert.exec();
                // SQLite refuses new bindings on a statement that has run until it is reset.
                insert.reset();
            }
        }
        transaction.commit();
    }
    if (TSRSaroletDao::getAllFriends().size() != static_cast<std::size_t>(kFriends)) state.SkipWithError("lost friends");
}
BENCHMARK(BM_SyncFloorTenThousandFriends)->Unit(benchmark::kMillisecond);

void BM_IncrementalSyncOfAHundredChanges(benchmark::State& state) {
    Environment env;
    auto manager = TSRSaroletDataManager::shareInstance();
    manager->mergeFriendListBody(nlohmann::json::parse(fullReply())["resultBody"], kLogin);
    const nlohmann::json follow = operationsBody("0", "1400000100");
    const nlohmann::json unfollow = operationsBody("1", "1400000200");
    bool following = true;
    for (auto _ : state) {
        // Alternating gives each pass a hundred relations to move; the same body twice would find
        // them already moved. The first pass takes the mutual friends from 3,333 to 3,433 and the
        // second takes them back.
        manager->mergeFriendListBody(following ? follow : unfollow, kLogin);
        following = !following;
    }
    const auto mutual = TSRSaroletDao::getAllFriendsWithRelationType(std::string("1")).size();
    // Integer division gives 3,333, the exact size of the mutual list. Both counts are accepted
    // because the library chooses the number of passes, which may be odd or even.
    const std::size_t expectedBase = kFriends / 3;
    if (mutual != expectedBase && mutual != expectedBase + kChanges) state.SkipWithError("relations did not move");
}
BENCHMARK(BM_IncrementalSyncOfAHundredChanges)->Unit(benchmark::kMillisecond);

// What a list screen reads after a merge: every stored friend as records.
void BM_ReadAllTenThousandFriends(benchmark::State& state) {
    Environment env;
    TSRSaroletDataManager::shareInstance()->mergeFriendListBody(nlohmann::json::parse(fullReply())["resultBody"],
                                                                kLogin);
    // The merge is done once before timing starts, so only the read is measured.
    for (auto _ : state) benchmark::DoNotOptimize(TSRSaroletDao::getAllFriends());
}
BENCHMARK(BM_ReadAllTenThousandFriends)->Unit(benchmark::kMillisecond);

}  // namespace
