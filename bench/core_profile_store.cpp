// The user-profile store against a bare SQLite loop: 1,000 profiles written and read back,
// the store running each operation as its own transaction on the database queue, the bare
// loop doing the same rows with prepared statements inside one transaction (and, to show what
// the transactions alone cost, with one transaction per row). Same file settings for all.
#include "BenchEnvironment.h"

#include "core/TSRSqdbConnection.h"
#include "core/TSRUserProfileDao.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/MainLoopTest.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kProfiles = 1000;

const char* const kColumns[] = {
    "userId", "userNickName", "userNote", "userAvatar", "userRealName", "mobileNumber", "mobileNumberVisibleFlag",
    "userVIPState", "userVIPExpireDate", "userCity", "userSex", "userEducation", "userSchool", "userSignature",
    "userIndustry", "userCompany", "userJob", "userFavorites", "userSalary", "loveValue", "totalLikeNumber",
    "userTotalGrowthValue", "orchardForbiddenFlag", "circleOfFriendsForbiddenFlag",
    "dontSeeHisCircleOfFriendsFlag", "mutualCount", "followMeCount", "iFollowCount", "relationType", "userAlipay",
    "alipayRealName",
};

// What a profile reply carries: every column's value, the note under "bkname".
std::vector<nlohmann::json> makeProfiles() {
    std::vector<nlohmann::json> profiles;
    for (int i = 0; i < kProfiles; ++i) {
        nlohmann::json p = nlohmann::json::object();
        for (const char* c : kColumns) p[c] = std::string(c) + " value " + std::to_string(i);
        p.erase("userNote");
        p["bkname"] = "note " + std::to_string(i);
        p["userId"] = std::to_string(100000 + i);
        p["resultCode"] = "0";
        profiles.push_back(std::move(p));
    }
    return profiles;
}

// The home folder (with the seed database) and main loop for the process.
BenchEnvironment& environment() {
    static BenchEnvironment e;
    return e;
}

void clearStore() {
    TSRSqdbConnection::setup()->inDatabase([](TSRDatabase& db) { db.executeUpdate("delete from tsr_user_baseInfo"); });
}

void BM_ProfileStore(benchmark::State& state) {
    environment();
    const auto profiles = makeProfiles();
    clearStore();
    for (auto _ : state) {
        for (const auto& p : profiles) {
            if (!TSRUserProfileDao::addUserBaseInfoWithDictionary(p)) state.SkipWithError("add failed");
        }
        for (const auto& p : profiles) {
            auto e = TSRUserProfileDao::getUserBaseInfoWithUserId(p["userId"].get<std::string>());
            if (!e) state.SkipWithError("read failed");
            benchmark::DoNotOptimize(e);
        }
        state.PauseTiming();
        clearStore();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kProfiles);
}

// The bare loop, in one transaction (perOperation false) or one per row as the store does.
void bareLoop(benchmark::State& state, bool perOperation) {
    environment();
    const auto profiles = makeProfiles();
    const auto path = platform::paths::home() / "bare.sqlite";
    std::filesystem::copy_file(platform::bundle::pathForResource("Documents/tessaro_db4", "sqlite"), path,
                               std::filesystem::copy_options::overwrite_existing);
    SQLite::Database db(path.string(), SQLite::OPEN_READWRITE);
    db.exec("PRAGMA journal_mode=WAL");
    db.exec("PRAGMA synchronous=NORMAL");
    db.exec("PRAGMA wal_autocheckpoint=8000");
    std::string cols, values;
    for (const char* c : kColumns) {
        cols += std::string(c) + ",";
        values += std::string(":") + c + ",";
    }
    SQLite::Statement insert(db, "INSERT INTO tsr_user_baseInfo(" + cols + "loginUserId) VALUES (" + values +
                                     ":loginUserId)");
    SQLite::Statement select(db, "select * from tsr_user_baseInfo where loginUserId=:loginUserId and userId=:userId");
    for (auto _ : state) {
        auto tx = std::make_unique<SQLite::Transaction>(db);
        // Each row in a transaction of its own, when measured so.
        const auto startRow = [&] {
            if (!perOperation) return;
            tx->commit();
            tx = std::make_unique<SQLite::Transaction>(db);
        };
        for (const auto& p : profiles) {
            startRow();
            for (const char* c : kColumns) {
                const char* key = std::string_view(c) == "userNote" ? "bkname" : c;
                insert.bind(std::string(":") + c, p[key].get_ref<const std::string&>());
            }
            insert.bind(":loginUserId", "100001");
            insert.exec();
            insert.reset();
        }
        for (const auto& p : profiles) {
            startRow();
            select.bind(":loginUserId", "100001");
            select.bind(":userId", p["userId"].get_ref<const std::string&>());
            if (!select.executeStep()) state.SkipWithError("read failed");
            std::vector<std::string> row;
            row.reserve(std::size(kColumns));
            for (const char* c : kColumns) row.emplace_back(select.getColumn(c).getString());
            benchmark::DoNotOptimize(row);
            select.reset();
        }
        tx->commit();
        state.PauseTiming();
        db.exec("delete from tsr_user_baseInfo");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kProfiles);
}

void BM_BareSqlite(benchmark::State& state) { bareLoop(state, false); }
void BM_BareSqlitePerOperation(benchmark::State& state) { bareLoop(state, true); }

}  // namespace

BENCHMARK(BM_ProfileStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSqlitePerOperation)->Unit(benchmark::kMillisecond);
