/*
 * Checks where a setting comes from when several sources name it. The first test adds sources from
 * weakest to strongest: bundle file, home file, the file named by the environment, an environment
 * variable and a value set in code. After each step it reads through settings::string, so every
 * answer shows which source wins and which keys still fall through. The second test covers a file
 * that does not parse.
 */
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/testing/MainLoopTest.h"

#include <cstdlib>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class SettingsTest : public platform::testing::MainLoopTest {
protected:
    SettingsTest() {
        if (const char* r = std::getenv("TESSARO_RESOURCES")) previousResources_ = r;
        fs::create_directories(home() / "bundle");
        ::setenv("TESSARO_RESOURCES", (home() / "bundle").c_str(), 1);
    }
    // The variables are cleared here rather than in the tests, so they do not leak into later ones
    // even when a test stops early.
    ~SettingsTest() override {
        ::unsetenv("TESSARO_API_BASEURL");
        ::unsetenv("TESSARO_SETTINGS_FILE");
        if (previousResources_) ::setenv("TESSARO_RESOURCES", previousResources_->c_str(), 1);
        else ::unsetenv("TESSARO_RESOURCES");
    }
    void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
    std::optional<std::string> previousResources_;
};

TEST_F(SettingsTest, EachSourceOverridesTheOnesBelowIt) {
    // Keys appear both nested, as in "api", and dotted, as in "im.defaultPassword". Both forms are
    // reached by the same dotted name.
    write(home() / "bundle" / "settings.json",
          R"({"api": {"baseUrl": "http://default/api/", "timeout": 60}, "im.defaultPassword": "p", "pay.enabled": true})");
    EXPECT_EQ(settings::string("api.baseUrl"), "http://default/api/");
    // Numbers and booleans come back as text, 60 as "60" and true as "true".
    EXPECT_EQ(settings::string("api.timeout"), "60");
    EXPECT_EQ(settings::string("im.defaultPassword"), "p");
    EXPECT_EQ(settings::string("pay.enabled"), "true");
    EXPECT_EQ(settings::string("not.set", "fallback"), "fallback");
    EXPECT_TRUE(settings::value("not.set").is_null());
    EXPECT_EQ(settings::string("api", "x"), "x");   // an object is not a plain value

    // Only baseUrl is given here, so sources are merged key by key: the timeout still comes from
    // the bundle as 60.
    write(home() / "settings.json", R"({"api.baseUrl": "http://installation/api/"})");
    EXPECT_EQ(settings::string("api.baseUrl"), "http://installation/api/");
    EXPECT_EQ(settings::string("api.timeout"), "60");

    // The file the environment names (a stand-alone server's settings for its clients).
    write(home() / "named.json", R"({"api": {"baseUrl": "http://named/api/"}, "pay.enabled": false})");
    ::setenv("TESSARO_SETTINGS_FILE", (home() / "named.json").c_str(), 1);
    EXPECT_EQ(settings::string("api.baseUrl"), "http://named/api/");
    EXPECT_EQ(settings::string("pay.enabled"), "false");
    EXPECT_EQ(settings::string("im.defaultPassword"), "p");

    ::setenv("TESSARO_API_BASEURL", "http://env/api/", 1);
    // The variable name is the key in capitals with the dot as an underscore, behind the TESSARO_
    // prefix.
    EXPECT_EQ(settings::string("api.baseUrl"), "http://env/api/");

    settings::set("api.baseUrl", "http://127.0.0.1:8080/api/");
    EXPECT_EQ(settings::string("api.baseUrl"), "http://127.0.0.1:8080/api/");
    // Null takes the override away instead of storing an empty value, so the environment's address
    // shows through again.
    settings::set("api.baseUrl", nullptr);
    EXPECT_EQ(settings::string("api.baseUrl"), "http://env/api/");
}

TEST_F(SettingsTest, ADamagedFileIsSkippedWithALogLine) {
    write(home() / "bundle" / "settings.json", R"({"share.appKey": "k"})");
    write(home() / "settings.json", "{oops");
    // The capture must exist before the lookup, because reading the settings is what writes the
    // log line.
    LogCapture log;
    EXPECT_EQ(settings::string("share.appKey"), "k");
    EXPECT_TRUE(log.contains("damaged settings file"));
    // A repaired file is read again.
    write(home() / "settings.json", R"({"share.appKey": "mine"})");
    // No reset is needed: the next lookup notices the changed file, and its value overrides the
    // bundle's "k" again.
    EXPECT_EQ(settings::string("share.appKey"), "mine");
}

}  // namespace
