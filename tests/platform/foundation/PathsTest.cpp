/*
 * Checks the data folder layout, bundle resource lookup and file operations against real files
 * under a fresh home. The fixture points TESSARO_RESOURCES at a folder inside that home, so
 * lookups resolve to files the tests have just written. Results are compared by exact path,
 * content, permission bits or error code. Some tests also change HOME, TESSARO_HOME or the umask,
 * which belong to the whole process and so reach beyond the test that sets them.
 */
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/testing/MainLoopTest.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Makes the parent folders first, since a stream does not create them. The stream is a temporary,
// so it is flushed and closed at the end of the statement and the next line of a test can read the
// file.
void writeFile(const fs::path& p, const std::string& data) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << data;
}

// A fresh home and a bundle of our own.
class PathsTest : public platform::testing::MainLoopTest {
protected:
    // The base class is constructed first, so home() is ready here. The earlier value is copied
    // before setenv replaces it.
    PathsTest() {
        if (const char* r = std::getenv("TESSARO_RESOURCES")) previousResources_ = r;
        bundleRoot_ = home() / "app";
        ::setenv("TESSARO_RESOURCES", (bundleRoot_ / "resources").c_str(), 1);
    }
    // A variable that was absent is unset again rather than set to an empty string, because getenv
    // tells the two apart.
    ~PathsTest() override {
        if (previousResources_) ::setenv("TESSARO_RESOURCES", previousResources_->c_str(), 1);
        else ::unsetenv("TESSARO_RESOURCES");
    }
    fs::path bundleRoot_;
    std::optional<std::string> previousResources_;
};

TEST_F(PathsTest, FoldersLiveUnderHomeAndExistWhenAskedFor) {
    EXPECT_EQ(paths::home(), home());
    EXPECT_EQ(paths::documents(), home() / "Documents");
    EXPECT_EQ(paths::caches(), home() / "Library" / "Caches");
    EXPECT_EQ(paths::preferences(), home() / "Library" / "Preferences");
    // Starts as false so that the true seen below can only have been written by files::exists.
    bool isDirectory = false;
    EXPECT_TRUE(files::exists(paths::caches(), &isDirectory));
    EXPECT_TRUE(isDirectory);

    // The text is copied because a later setenv may invalidate the pointer getenv returned. After
    // that, realHome only tells whether HOME was set at all.
    const char* realHome = std::getenv("HOME");
    const std::string savedHome = realHome ? realHome : "";
    ::unsetenv("TESSARO_HOME");
    ::setenv("HOME", "/tmp/somebody", 1);
    // With TESSARO_HOME unset, the data folder falls back to .local/share/tessaro under HOME.
    EXPECT_EQ(paths::home(), fs::path("/tmp/somebody/.local/share/tessaro"));
    if (realHome) ::setenv("HOME", savedHome.c_str(), 1);
    else ::unsetenv("HOME");
}

TEST_F(PathsTest, ResourceLookupByNameTypeAndRelativeNames) {
    writeFile(bundleRoot_ / "resources" / "chat_bg_default.jpg", "jpg");
    writeFile(bundleRoot_ / "resources" / "images" / "tessaro_expression_1.png", "png");
    // The same file name one level further down. The lookup below must return the copy directly in
    // images, not this one.
    writeFile(bundleRoot_ / "resources" / "images" / "deep" / "tessaro_expression_1.png", "deeper");
    writeFile(bundleRoot_ / "Documents" / "tessaro_db4.sqlite", "db");
    writeFile(bundleRoot_ / "resources" / "Info.json", R"({"CFBundleShortVersionString":"2.1.0","CFBundleVersion":37})");

    EXPECT_EQ(bundle::pathForResource("chat_bg_default", "jpg"), bundleRoot_ / "resources" / "chat_bg_default.jpg");
    // The extension may be part of the name with an empty type, and gives the same path as passing
    // it separately.
    EXPECT_EQ(bundle::pathForResource("chat_bg_default.jpg", ""), bundleRoot_ / "resources" / "chat_bg_default.jpg");
    EXPECT_EQ(bundle::pathForResource("tessaro_expression_1", "png"),
              bundleRoot_ / "resources" / "images" / "tessaro_expression_1.png");
    // The name climbs out of resources into its sibling Documents. Paths compare by their text, so
    // the result must come back with the ".." already resolved.
    EXPECT_EQ(bundle::pathForResource("../Documents/tessaro_db4", "sqlite"), bundleRoot_ / "Documents" / "tessaro_db4.sqlite");
    EXPECT_TRUE(bundle::pathForResource("../Documents/tessaro_chatInfo_db2", "sqlite").empty());
    EXPECT_TRUE(bundle::pathForResource("missing", "png").empty());
    EXPECT_TRUE(bundle::pathForResource("", "").empty());

    EXPECT_EQ(bundle::shortVersionString(), "2.1.0");
    // The version is a JSON number in the file, and infoValue hands it back as the text "37".
    EXPECT_EQ(bundle::infoValue("CFBundleVersion"), "37");
    EXPECT_EQ(bundle::infoValue("nothing"), "");
}

// A missing file and one that does not parse look the same to the caller: both give an empty
// string and neither throws.
TEST_F(PathsTest, DamagedOrMissingInfoGivesEmptyValues) {
    EXPECT_EQ(bundle::shortVersionString(), "");
    writeFile(bundleRoot_ / "resources" / "Info.json", "{not json");
    EXPECT_EQ(bundle::shortVersionString(), "");
}

TEST_F(PathsTest, FileOperations) {
    const fs::path seed = home() / "seed";
    writeFile(seed / "a.txt", "A");
    writeFile(seed / "sub" / "b.txt", "B");
    const fs::path docs = paths::documents();

    ASSERT_TRUE(files::copy(seed, docs / "copy"));
    EXPECT_EQ(*files::read(docs / "copy" / "sub" / "b.txt"), "B");
    // The destination exists now, so a second copy is refused instead of merging into it or
    // replacing it.
    auto again = files::copy(seed, docs / "copy");
    EXPECT_FALSE(again);
    EXPECT_EQ(files::copy(seed / "nope", docs / "x").error().code, ErrorCode::NotFound);

    // The listing gives bare names, not paths, and does not descend: b.txt inside sub is absent.
    // The vectors are compared in order, so the order of the names matters too.
    EXPECT_EQ(*files::list(docs / "copy"), (std::vector<std::string>{"a.txt", "sub"}));
    EXPECT_FALSE(files::list(docs / "a-missing-folder"));

    ASSERT_TRUE(files::createDirectories(docs / "wishBottle" / "42"));
    // Creating a folder that is already there succeeds, so callers need not check first. A regular
    // file in its place is an error.
    ASSERT_TRUE(files::createDirectories(docs / "wishBottle" / "42"));
    EXPECT_FALSE(files::createDirectories(docs / "copy" / "a.txt"));

    ASSERT_TRUE(files::writeAtomically(docs / "w.txt", "first"));
    ASSERT_TRUE(files::writeAtomically(docs / "w.txt", "second"));
    EXPECT_EQ(*files::read(docs / "w.txt"), "second");
    // A missing parent folder is not created, unlike in writeFile above. The three entries counted
    // next are copy, wishBottle and w.txt, so neither this failure nor the failed copy to "x" may
    // leave anything in docs.
    EXPECT_FALSE(files::writeAtomically(docs / "no-such-folder" / "w.txt", "x"));
    // Nothing but the file itself is left behind.
    EXPECT_EQ(files::list(docs)->size(), 3u);

    // The target already holds "A" from the copy, so this checks that a move replaces an existing
    // file.
    ASSERT_TRUE(files::move(docs / "w.txt", docs / "copy" / "a.txt"));
    EXPECT_EQ(*files::read(docs / "copy" / "a.txt"), "second");
    EXPECT_FALSE(files::exists(docs / "w.txt"));

    ASSERT_TRUE(files::remove(docs / "copy"));
    EXPECT_FALSE(files::exists(docs / "copy"));
    // Removing a whole folder works in one call, but removing it again reports NotFound rather
    // than counting as success.
    EXPECT_EQ(files::remove(docs / "copy").error().code, ErrorCode::NotFound);
    EXPECT_EQ(files::read(docs / "copy").error().code, ErrorCode::NotFound);
}

TEST_F(PathsTest, AnOwnerOnlyFileIsNeverReadableByOthers) {
    const auto docs = paths::documents();
    // A wide umask must not widen it, and replacing a shared file narrows it.
    const mode_t previous = ::umask(0);
    // Written with the default access under a zero umask, so that the OwnerOnly write to the same
    // name below has wide permissions to narrow.
    ASSERT_TRUE(files::writeAtomically(docs / "shared.txt", "a"));
    ASSERT_TRUE(files::writeAtomically(docs / "secret.txt", "token", files::Access::OwnerOnly));
    ASSERT_TRUE(files::writeAtomically(docs / "shared.txt", "b", files::Access::OwnerOnly));
    ::umask(previous);
    auto perms = [](const std::filesystem::path& p) {
        return std::filesystem::status(p).permissions() & std::filesystem::perms::all;
    };
    using std::filesystem::perms;
    // Here `perms(` calls the lambda and `perms::` names the enumeration: a lookup before ::
    // ignores variables.
    EXPECT_EQ(perms(docs / "secret.txt"), perms::owner_read | perms::owner_write);
    EXPECT_EQ(perms(docs / "shared.txt"), perms::owner_read | perms::owner_write);
    EXPECT_EQ(*files::read(docs / "secret.txt"), "token");
}

TEST_F(PathsTest, KeepPrivateGivesTheDataFolderToItsOwnerAlone) {
    // lstat looks at the entry itself and does not follow a link. The mask drops the file type
    // bits, leaving only the nine permission bits.
    auto mode = [](const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
        return st.st_mode & 0777;
    };
    // Under this umask a new folder would normally get 0755 and a new file 0644, so the 0700 and
    // 0600 expected below have to come from keepPrivate.
    const mode_t previous = ::umask(022);
    struct Case {
        const char* name;
        bool madeBefore;   // an earlier run made it with a wide mode
    };
    for (const Case c : {Case{"a new home", false}, Case{"a home made wide before", true}}) {
        SCOPED_TRACE(c.name);
        const fs::path h = home() / "homes" / c.name;
        ::setenv("TESSARO_HOME", h.c_str(), 1);
        // The permissions are set outright so that this case starts at 0755 and keepPrivate has to
        // narrow a folder it did not create.
        if (c.madeBefore) {
            fs::create_directories(h);
            fs::permissions(h, fs::perms(0755));
        }
        ASSERT_TRUE(paths::keepPrivate());
        EXPECT_EQ(mode(h), 0700u);
        EXPECT_EQ(mode(paths::preferences()), 0700u);
        ASSERT_TRUE(files::writeAtomically(paths::documents() / "w.txt", "x"));
        EXPECT_EQ(mode(paths::documents() / "w.txt"), 0600u);
        // A plain stream asks for mode 0666 and knows nothing of the files helpers. Getting 0600
        // means the process umask now clears the group and other bits: 0666 & ~077 = 0600.
        std::ofstream(paths::caches() / "plain.bin") << "x";
        EXPECT_EQ(mode(paths::caches() / "plain.bin"), 0600u);

        // A copy of resources everyone may read is its owner's alone.
        const fs::path seed = home() / "seed";
        writeFile(seed / "sub" / "b.db", "B");
        // The narrowed umask applied to the seed as well, so its modes are widened by hand.
        // Otherwise the copy would be private merely because its source was.
        fs::permissions(seed / "sub" / "b.db", fs::perms(0644));
        fs::permissions(seed / "sub", fs::perms(0755));
        ASSERT_TRUE(files::copy(seed, paths::documents() / "copy"));
        EXPECT_EQ(mode(paths::documents() / "copy"), 0700u);
        EXPECT_EQ(mode(paths::documents() / "copy" / "sub"), 0700u);
        EXPECT_EQ(mode(paths::documents() / "copy" / "sub" / "b.db"), 0600u);
        // The seed lies in the fixture's home, which both cases share. It is removed and the umask
        // set back so the second pass starts like the first.
        fs::remove_all(seed);
        ::umask(022);
    }
    ::umask(previous);
    ::setenv("TESSARO_HOME", home().c_str(), 1);
}

// One process at a time has a data folder: a second claim (another process, or any other lock
// on the folder's lock file) is refused with the holder's process id; an ended process (here,
// the process's state reset) lets go of it.
TEST_F(PathsTest, ADataFolderIsClaimedByOneProcessAtATime) {
    ASSERT_TRUE(paths::claimHome());
    // Claiming again from the process that already holds the folder succeeds.
    ASSERT_TRUE(paths::claimHome());
    // flock belongs to the open file description, so a second open in this same process competes
    // for the lock as another process would. On success the descriptor is returned with the lock
    // held and the caller must close it; on refusal it is closed here and -1 returned.
    auto otherLock = [] {
        const int fd = ::open(paths::homeLock().c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        if (fd >= 0) ::close(fd);
        return -1;
    };
    EXPECT_EQ(otherLock(), -1) << "the folder is this process's";

    // The reset must release the lock, or the attempt on the next line would still get -1.
    ProcessState::resetAll();
    const int other = otherLock();
    ASSERT_GE(other, 0);
    auto refused = paths::claimHome();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ErrorCode::PermissionDenied);
    // The test's own flock wrote nothing to the file, so the id found there is the one this
    // process left when it claimed the folder.
    EXPECT_EQ(refused.error().status, ::getpid()) << "the last holder wrote its id";
    EXPECT_NE(refused.error().message.find(home().string()), std::string::npos);
    ::close(other);
    EXPECT_TRUE(paths::claimHome());
}

// Every damaged copy is kept: each is set aside under the next free number.
TEST_F(PathsTest, DamagedFilesAreSetAsideUnderNumbersOfTheirOwn) {
    const fs::path file = home() / "state.json";
    for (const char* text : {"first damage", "second damage"}) {
        ASSERT_TRUE(files::writeAtomically(file, text));
        // Setting the file aside frees its name, so the next pass writes a new state.json and must
        // not overwrite the first damaged copy.
        ASSERT_TRUE(files::setAside(file));
    }
    EXPECT_FALSE(files::exists(file));
    EXPECT_EQ(files::read(home() / "state.json.damaged-1").value_or(""), "first damage");
    EXPECT_EQ(files::read(home() / "state.json.damaged-2").value_or(""), "second damage");
    EXPECT_EQ(files::setAside(file).error().code, ErrorCode::NotFound);
}

TEST_F(PathsTest, DecodesPercentEncodedNames) {
    // %5F is the underscore, so the escape in the middle of the name turns into that one
    // character.
    EXPECT_EQ(files::decodedName("tessaro%5Fdb4.sqlite"), std::optional<std::string>("tessaro_db4.sqlite"));
    // Each of the two characters is three escaped UTF-8 bytes, for example %E5%A4%B4 for the
    // first, so the bytes must be joined before they are read as text.
    EXPECT_EQ(files::decodedName("%E5%A4%B4%E5%83%8F.png"), std::optional<std::string>("头像.png"));
    // An escape cut short after one digit makes the whole name invalid; no partly decoded text
    // comes back.
    EXPECT_EQ(files::decodedName("bad%2"), std::nullopt);
}

}  // namespace
