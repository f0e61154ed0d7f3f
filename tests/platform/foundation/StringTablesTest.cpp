/*
 * Checks that a lookup goes from key and table name to a JSON file in the bundle's strings folder,
 * and falls back to the given default, then to the key itself. The fixture points
 * TESSARO_RESOURCES at a bundle under the test's home folder, so each test must write its tables
 * before looking anything up.
 */
#include "platform/foundation/Log.h"
#include "platform/foundation/StringTables.h"
#include "platform/testing/MainLoopTest.h"

#include <cstdlib>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class StringTablesTest : public platform::testing::MainLoopTest {
protected:
    StringTablesTest() {
        // Copied into a string because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* r = std::getenv("TESSARO_RESOURCES")) previousResources_ = r;
        // The folder has to exist first: an ofstream creates the file but not its parent folders.
        fs::create_directories(home() / "bundle" / "strings");
        ::setenv("TESSARO_RESOURCES", (home() / "bundle").c_str(), 1);
    }
    ~StringTablesTest() override {
        // The optional keeps "was not set" apart from "was set to empty", so the environment goes
        // back exactly as it was.
        if (previousResources_) ::setenv("TESSARO_RESOURCES", previousResources_->c_str(), 1);
        else ::unsetenv("TESSARO_RESOURCES");
    }
    void writeTable(const std::string& name, const std::string& text) {
        std::ofstream(home() / "bundle" / "strings" / (name + ".strings.json")) << text;
    }
    std::optional<std::string> previousResources_;
};

TEST_F(StringTablesTest, LooksUpByKeyWithTheKeyAsFallback) {
    writeTable("Localizable", R"({"ok": "确定", "message.noMessage": "暂无消息", "count": 3, "flag": true})");
    writeTable("InfoPlist", R"({"CFBundleDisplayName": "特萨罗"})");
    struct Case {
        const char* key;
        const char* table;
        const char* value;
        const char* expected;
    };
    // An empty table name means Localizable. The number 3 reads as "3", but true counts as no
    // text, so "flag" falls back to its key. Tables are not searched for one another's keys: "ok"
    // is missing from InfoPlist.
    const Case cases[] = {
        {"ok", "Localizable", "", "确定"},
        {"message.noMessage", "", "", "暂无消息"},
        {"count", "Localizable", "", "3"},
        {"flag", "Localizable", "", "flag"},
        {"NSDateCategory.text8", "Localizable", "", "NSDateCategory.text8"},
        {"missing", "Localizable", "default", "default"},
        {"CFBundleDisplayName", "InfoPlist", "", "特萨罗"},
        {"ok", "InfoPlist", "", "ok"},
        {"ok", "NoSuchTable", "", "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "/" + c.key);
        EXPECT_EQ(StringTables::localized(c.key, c.table, c.value), c.expected);
    }
    EXPECT_EQ(localizedString("ok"), "确定");
}

TEST_F(StringTablesTest, DamagedTableReadsAsEmpty) {
    writeTable("Localizable", R"(["not", "an", "object"])");
    LogCapture log;
    // An array parses as JSON but holds no keys, so the lookup falls back as for a missing table,
    // and the log line is what tells the two apart.
    EXPECT_EQ(localizedString("ok"), "ok");
    EXPECT_TRUE(log.contains("damaged string table"));
}

}  // namespace
