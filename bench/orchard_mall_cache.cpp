// Mall home page cache: storing a page of 1,000 goods and reading the list back through
// TSRSquareDao, against the same statements in a bare SQLite loop on the same schema.

#include "orchard/service/TSRSquareDao.h"

#include "core/TSRSqdbConnection.h"

#include "platform/foundation/Paths.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 1000;

// SQLite numbers named parameters by first appearance, from 1: goodsId is 1 and goodsSpecification
// is 8. The bare loop binds by these numbers, so a change of order here must be made in its fields
// array too.
const char* kInsert =
    "INSERT OR REPLACE INTO tsr_shoppingmall_goodsList(goodsId,goodsTitle,goodsThumbnail1,goodsThumbnail2,"
    "goodsThumbnail3,goodsMarketPrice,goodsTessaroPrice,goodsSpecification) VALUES (:goodsId,:goodsTitle,"
    ":goodsThumbnail1,:goodsThumbnail2,:goodsThumbnail3,:goodsMarketPrice,:goodsTessaroPrice,:goodsSpecification) ";
// The cast sorts by number; as text, "99999" would come before "100000" in descending order. The
// star returns columns in table order, which the reading by index relies on.
const char* kSelect = "select * from tsr_shoppingmall_goodsList order by cast(goodsId as int) desc ";

// A fresh home with the seed databases, once per process.
const fs::path& home() {
    // The process id in the name keeps parallel runs apart, and remove_all clears what an earlier
    // process with the same id left. TESSARO_HOME must be set before setup, which copies the seed
    // database there.
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("tsr-bench-mall-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        ::setenv("TESSARO_HOME", d.c_str(), 1);
        TSRSqdbConnection::setup();   // copies the seed database into the home's Documents
        // Registered after the queue exists, so this runs before the queue is destroyed.
        std::atexit([] {
            // The store is closed before its files are deleted. The path is built again because
            // atexit takes a plain function without captures, and dir, whose initialization ends
            // after this registration, is already destroyed when the handler runs. The error code
            // overload keeps a failed removal from throwing during exit.
            TSRSqdbConnection::close();
            std::error_code ignored;
            fs::remove_all(fs::temp_directory_path() / ("tsr-bench-mall-" + std::to_string(::getpid())), ignored);
        });
        return d;
    }();
    return dir;
}

// Both benchmarks store this same page, built before their timed loops. The ids run from 100000 to
// 100999 without duplicates, so 1,000 inserts leave 1,000 rows and the row count checks hold.
TSRSquareDao::GoodsList page() {
    TSRSquareDao::GoodsList goods;
    for (int i = 0; i < kRows; ++i) {
        auto g = std::make_shared<TSRGoodsElement>();
        const std::string id = std::to_string(100000 + i);
        g->goodsId = id;
        g->goodsTitle = "有机红富士苹果 5斤装 第" + id + "号";
        g->goodsThumbnail1 = "https://api.tessaro.example/data/attachment/mall/goods_" + id + "_1.jpg";
        // Set to empty text on purpose: the fields are optional strings, and the bare loop
        // dereferences all eight without asking whether they hold a value.
        g->goodsThumbnail2 = "";
        g->goodsThumbnail3 = "";
        g->goodsMarketPrice = "88.00";
        g->goodsTessaroPrice = "880";
        g->goodsSpecification = "";
        goods.push_back(std::move(g));
    }
    return goods;
}

void BM_MallCacheDao(benchmark::State& state) {
    // Called for its effect: the first call sets up the home and the store that the DAO works on.
    home();
    const auto goods = page();
    for (auto _ : state) {
        if (!TSRSquareDao::refreshHomePageWithAdList({}, goods, true)) state.SkipWithError("refresh failed");
        auto read = TSRSquareDao::getAllHomePageGoodsList();
        if (read.size() != goods.size()) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(read.data());
    }
    // An iteration writes 1,000 rows and reads 1,000 back, so it counts as 2,000 items; 50
    // iterations make 100,000.
    state.SetItemsProcessed(state.iterations() * kRows * 2);
}
BENCHMARK(BM_MallCacheDao)->Unit(benchmark::kMillisecond);

// Filled by position from columns 0 to 7, so the members must stay in the table's column order.
struct BareGoods {
    std::string goodsId, goodsTitle, goodsThumbnail1, goodsThumbnail2, goodsThumbnail3, goodsMarketPrice,
        goodsTessaroPrice, goodsSpecification;
};

// The byte count is asked for after the text, so it is the length of the UTF-8 form just returned.
// A NULL column becomes an empty string.
std::string columnText(sqlite3_stmt* s, int i) {
    const auto* t = sqlite3_column_text(s, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s, i)))
             : std::string();
}

void BM_MallCacheBareSqlite(benchmark::State& state) {
    // Its own copy of the seed database, so both run on the same schema and keys.
    const fs::path file = home() / "bare.sqlite";
    // The library may call this function several times while it looks for an iteration count;
    // overwriting lets each call begin from the seed file.
    fs::copy_file(platform::paths::documents() / "tessaro_db4.sqlite", file, fs::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // The store's connection settings, so that only the access layer differs.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA locking_mode=EXCLUSIVE; "
                 "PRAGMA wal_autocheckpoint=8000; PRAGMA journal_size_limit=4194304;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;
    // Prepared once and reused, so the timed loop doesn't include parsing the SQL.
    sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr);
    sqlite3_prepare_v2(db, kSelect, -1, &select, nullptr);
    const auto goods = page();
    for (auto _ : state) {
        // One transaction around the delete and all inserts: there is a single commit per page
        // instead of one per row.
        sqlite3_exec(db, "begin exclusive transaction", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "delete from tsr_shoppingmall_goodsList ", nullptr, nullptr, nullptr);
        for (const auto& g : goods) {
            const std::optional<std::string>* fields[] = {&g->goodsId,         &g->goodsTitle,        &g->goodsThumbnail1,
                                                          &g->goodsThumbnail2, &g->goodsThumbnail3,   &g->goodsMarketPrice,
                                                          &g->goodsTessaroPrice, &g->goodsSpecification};
            for (int i = 0; i < 8; ++i) {
                // Parameters count from 1 and the array from 0, hence i + 1. SQLITE_TRANSIENT has
                // SQLite copy the text before the call returns.
                sqlite3_bind_text(insert, i + 1, (*fields[i])->c_str(), static_cast<int>((*fields[i])->size()),
                                  SQLITE_TRANSIENT);
            }
            sqlite3_step(insert);
            // A statement that has been stepped must be reset before new values can be bound to
            // it. The old bindings survive the reset, but the next row replaces all eight.
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "commit transaction", nullptr, nullptr, nullptr);

        sqlite3_exec(db, "begin exclusive transaction", nullptr, nullptr, nullptr);
        std::vector<BareGoods> read;
        while (sqlite3_step(select) == SQLITE_ROW) {
            read.push_back({columnText(select, 0), columnText(select, 1), columnText(select, 2), columnText(select, 3),
                            columnText(select, 4), columnText(select, 5), columnText(select, 6), columnText(select, 7)});
        }
        // Rewinds the query so the next iteration reads from the first row again.
        sqlite3_reset(select);
        sqlite3_exec(db, "commit transaction", nullptr, nullptr, nullptr);
        if (read.size() != goods.size()) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(read.data());
    }
    // Statements are finalized first, since sqlite3_close refuses to close a connection that still
    // has any.
    sqlite3_finalize(insert);
    sqlite3_finalize(select);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows * 2);
}
BENCHMARK(BM_MallCacheBareSqlite)->Unit(benchmark::kMillisecond);

}  // namespace
