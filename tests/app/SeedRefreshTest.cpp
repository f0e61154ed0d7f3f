/*
 * Checks how AppDelegate copies a bundled Documents folder into the app's documents. The fixture
 * redirects the resource variable to a temporary bundle; a test lays out seed and user files with
 * put(), runs the whole refresh or a single copy step, and compares the results through read().
 * The redirect has to be in place before the delegate does its work, and the fixture undoes it
 * afterwards.
 */
#include "tests/core/CoreTest.h"

#include "app/AppDelegate.h"

#include "platform/foundation/Paths.h"

#include <cstdlib>

namespace {

// The seed refresh against a bundle of its own: TESSARO_RESOURCES points at a temporary
// folder for the test's length.
class SeedRefreshTest : public CoreTest {
protected:
    SeedRefreshTest() {
        // Copied into a string at once, because the setenv below may invalidate the pointer from
        // getenv.
        if (const char* r = std::getenv("TESSARO_RESOURCES")) previous_ = r;
        setenv("TESSARO_RESOURCES", bundle_.path().c_str(), 1);
    }
    ~SeedRefreshTest() override {
        // The optional keeps "was not set" apart from "was set to an empty text", so the variable
        // is restored to exactly its former state. This runs before bundle_ is destroyed.
        if (previous_) setenv("TESSARO_RESOURCES", previous_->c_str(), 1);
        else unsetenv("TESSARO_RESOURCES");
    }
    void put(const std::filesystem::path& file, const std::string& text) {
        ASSERT_TRUE(platform::files::createDirectories(file.parent_path()));
        ASSERT_TRUE(platform::files::writeAtomically(file, text));
    }
    // The marker makes an absent file fail a comparison with a readable value.
    std::string read(const std::filesystem::path& file) { return platform::files::read(file).value_or("(missing)"); }

    platform::testing::TempDir bundle_;
    std::optional<std::string> previous_;
};

}  // namespace

TEST_F(SeedRefreshTest, DocumentsAreEmptiedAndRefilledFromTheSeedFolder) {
    const auto seed = bundle_.path() / "Documents";
    put(seed / "db.sqlite", "seed db");
    put(seed / "myFolder" / "avatar.jpg", "seed avatar");
    put(seed / ".gitignore", "*.sqlite");   // the checkout's own file, not data
    const auto docs = platform::paths::documents();
    put(docs / "db.sqlite", "user db");
    // Has no counterpart in the seed, so it shows the emptying; db.sqlite above shows the
    // replacing.
    put(docs / "userChat" / "1" / "v.amr", "voice");

    auto app = AppDelegate::create();
    app->analysisCopyProcessing();
    EXPECT_EQ(read(docs / "db.sqlite"), "seed db");
    EXPECT_EQ(read(docs / "myFolder" / "avatar.jpg"), "seed avatar");
    EXPECT_FALSE(platform::files::exists(docs / "userChat"));
    EXPECT_FALSE(platform::files::exists(docs / ".gitignore"));
    EXPECT_EQ(defaults().string("APP_RESOURCE_COPY"), "1");
}

TEST_F(SeedRefreshTest, AFolderThatStayedBehindIsMergedEntryByEntry) {
    const auto seed = bundle_.path() / "Documents";
    put(seed / "sub" / "b.txt", "new b");
    put(seed / "sub" / "deeper" / "c.txt", "new c");
    put(seed / "a.txt", "new a");
    const auto docs = platform::paths::documents();
    put(docs / "sub" / "b.txt", "old b");
    put(docs / "sub" / "old.txt", "kept");

    auto app = AppDelegate::create();
    // Called directly, without the emptying that analysisCopyProcessing does, so the old entries
    // are still there to merge with.
    EXPECT_TRUE(app->compareFolerAndCopy("Documents", std::nullopt));
    EXPECT_EQ(read(docs / "a.txt"), "new a");
    EXPECT_EQ(read(docs / "sub" / "b.txt"), "new b");          // replaced
    EXPECT_EQ(read(docs / "sub" / "old.txt"), "kept");         // merged, not replaced whole
    EXPECT_EQ(read(docs / "sub" / "deeper" / "c.txt"), "new c");
}

TEST_F(SeedRefreshTest, AMissingOrEmptySeedCopiesNothingAndLeavesTheMarkUnset) {
    auto app = AppDelegate::create();
    app->analysisCopyProcessing();
    EXPECT_FALSE(defaults().has("APP_RESOURCE_COPY"));
    // Now the seed folder exists but holds nothing, which must also count as nothing copied.
    ASSERT_TRUE(platform::files::createDirectories(bundle_.path() / "Documents"));
    EXPECT_FALSE(app->compareFolerAndCopy("Documents", std::nullopt));
    EXPECT_TRUE(platform::files::list(platform::paths::documents())->empty());
}

TEST_F(SeedRefreshTest, NamesAreReadWithTheirPercentEscapesDecoded) {
    const auto seed = bundle_.path() / "Documents";
    put(seed / "a%20b.txt", "escaped name");   // its decoded name, "a b.txt", is not in the seed
    put(seed / "plain.txt", "plain");
    auto app = AppDelegate::create();
    // The name is decoded to "a b.txt" before the lookup, so the file stored under the escaped
    // name is not found.
    EXPECT_FALSE(app->copyFile(std::string("Documents"), std::nullopt, "a%20b.txt"));
    EXPECT_TRUE(app->copyFile(std::string("Documents"), std::nullopt, "plain.txt"));
    EXPECT_FALSE(platform::files::exists(platform::paths::documents() / "a b.txt"));
    EXPECT_EQ(read(platform::paths::documents() / "plain.txt"), "plain");
}
