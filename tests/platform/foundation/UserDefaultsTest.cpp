/*
 * Exercises a key-value store kept in a JSON file: changes land in memory first and reach the file
 * on the next turn of the main loop, or at once through synchronize(). A test usually changes the
 * store, runs the loop until idle, then opens a second store on the same file to see what was
 * really saved. The standard store is shared by the process and tied to the home folder, so the
 * fixture drops it after each test. The later tests make reading or writing fail and check that
 * neither the file's values nor this run's are lost.
 */
#include "platform/foundation/Json.h"
#include "platform/foundation/KeptFile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/MainLoopTest.h"
#include "platform/testing/ResourceLimit.h"

#include <fstream>
#include <memory>
#include <optional>
#include <utility>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class UserDefaultsTest : public platform::testing::MainLoopTest {
protected:
    // The standard store outlives a single test, so it is dropped here, before the base fixture
    // goes, and the next test cannot see these values.
    ~UserDefaultsTest() override { UserDefaults::resetStandard(); }
    fs::path storeFile() const { return home() / "Library" / "Preferences" / "tessaro.json"; }
    // What a new run of the program would read.
    std::unique_ptr<UserDefaults> reopened() const { return std::make_unique<UserDefaults>(storeFile()); }
};

TEST_F(UserDefaultsTest, AbsentAndStoredEmptyTextSurviveARestart) {
    auto& d = UserDefaults::standard();
    d.setString("shortInviteUrl100001", "");
    d.setString("login_userId", "100001");
    d.setBool("invisible_visit_flag", true);
    d.setInteger("addressBook_connections_total_num", 12);
    d.set("AppleLanguages", Json::array({"zh-hans"}));
    // The save is only scheduled by the setters; without this turn of the loop the reopened store
    // would find no file.
    runUntilIdle();

    auto again = reopened();
    EXPECT_TRUE(again->has("shortInviteUrl100001"));
    // Stored empty text must stay different from no value at all, which reads as nullopt.
    EXPECT_EQ(again->string("shortInviteUrl100001"), std::optional<std::string>(""));
    EXPECT_FALSE(again->has("shortInviteUrl100002"));
    EXPECT_EQ(again->string("shortInviteUrl100002"), std::nullopt);
    EXPECT_EQ(again->string("login_userId"), std::optional<std::string>("100001"));
    EXPECT_TRUE(again->boolean("invisible_visit_flag"));
    EXPECT_EQ(again->integer("addressBook_connections_total_num"), 12);
    EXPECT_EQ(again->array("AppleLanguages"), Json::array({"zh-hans"}));
}

TEST_F(UserDefaultsTest, ReadsValuesThePlatformsWay) {
    auto& d = UserDefaults::standard();
    d.set("text yes", "YES");
    d.set("text digits", "12abc");
    d.set("number", 5);
    d.set("real", 2.5);
    d.set("flag", false);
    d.set("dict", Json{{"k", 1}});
    EXPECT_FALSE(d.boolean("never written"));
    EXPECT_EQ(d.integer("never written"), 0);
    EXPECT_EQ(d.real("never written"), 0.0);
    EXPECT_TRUE(d.boolean("text yes"));
    EXPECT_TRUE(d.boolean("number"));
    // Text is read like the integer helpers read it: the leading digits count and the rest is
    // ignored.
    EXPECT_EQ(d.integer("text digits"), 12);
    EXPECT_EQ(d.string("number"), std::optional<std::string>("5"));
    EXPECT_EQ(d.string("real"), std::optional<std::string>("2.5"));
    // Numbers turn into text, but a dictionary has no text form and reads as absent.
    EXPECT_EQ(d.string("dict"), std::nullopt);
    EXPECT_EQ(d.integer("real"), 2);
    EXPECT_TRUE(d.array("dict").empty());
    EXPECT_EQ(d.dictionary("dict").at("k"), 1);
    EXPECT_TRUE(d.dictionary("number").empty());
    // A stored false is still a stored value, so the lookup returns a pointer to it; null means
    // the key is missing.
    ASSERT_NE(d.object("flag"), nullptr);
    EXPECT_EQ(d.object("missing"), nullptr);

    // Setting null removes the key instead of storing a null.
    d.set("number", nullptr);
    EXPECT_FALSE(d.has("number"));
    d.remove("flag");
    EXPECT_FALSE(d.has("flag"));
}

TEST_F(UserDefaultsTest, WritesAreCoalescedToTheNextTurnAndSynchronizeWritesAtOnce) {
    auto& d = UserDefaults::standard();
    d.setString("a", "1");
    d.setString("b", "2");
    // Two changes have been made and neither has touched the disk; one turn of the loop writes
    // them both.
    EXPECT_FALSE(fs::exists(storeFile()));
    EXPECT_TRUE(d.hasUnsavedChanges());
    runUntilIdle();
    EXPECT_FALSE(d.hasUnsavedChanges());
    EXPECT_EQ(reopened()->string("b"), std::optional<std::string>("2"));

    d.setString("c", "3");
    ASSERT_TRUE(d.synchronize());
    EXPECT_EQ(reopened()->string("c"), std::optional<std::string>("3"));
    // Lets any write still scheduled from before synchronize() run, so the listing would also
    // catch temporary files it left behind.
    runUntilIdle();
    // Nothing but the store is left in the folder.
    EXPECT_EQ(*files::list(storeFile().parent_path()), (std::vector<std::string>{"tessaro.json"}));
}

TEST_F(UserDefaultsTest, DamagedFileIsSetAsideWithALogLine) {
    // Three kinds of damage: JSON cut short, valid JSON that is not an object, and an empty file.
    const char* damaged[] = {"{\"login_userId\":\"1000", "[1,2]", ""};
    for (const char* content : damaged) {
        SCOPED_TRACE(content);
        // Drops the store of the previous round so that standard() reads the new file. The folder
        // is emptied too, which is why the set-aside copy ends in 1 each time.
        UserDefaults::resetStandard();
        fs::remove_all(storeFile().parent_path());
        fs::create_directories(storeFile().parent_path());
        std::ofstream(storeFile()) << content;
        platform::LogCapture log;
        auto& d = UserDefaults::standard();
        EXPECT_FALSE(d.has("login_userId"));
        EXPECT_TRUE(log.contains("tessaro.json is damaged"));
        EXPECT_TRUE(fs::exists(storeFile().string() + ".damaged-1"));
        // The store must stay usable after the damage and write a good file in the old one's
        // place.
        d.setString("login_userId", "7");
        ASSERT_TRUE(d.synchronize());
        EXPECT_EQ(reopened()->string("login_userId"), std::optional<std::string>("7"));
    }
}

TEST_F(UserDefaultsTest, AFailedWriteIsLoggedAndKeptForLater) {
    fs::create_directories(home() / "Library");
    // A plain file takes the folder's name, so the folder cannot be created and every save fails.
    std::ofstream(home() / "Library" / "Preferences") << "a file where the folder should be";
    platform::LogCapture log;
    UserDefaults d(storeFile());
    d.setString("k", "v");
    runUntilIdle();
    EXPECT_TRUE(log.contains("cannot save"));
    // The failed save must leave the change marked as unsaved; otherwise no later write would try
    // it again.
    EXPECT_TRUE(d.hasUnsavedChanges());
    EXPECT_FALSE(d.synchronize());
    EXPECT_EQ(d.string("k"), std::optional<std::string>("v"));
}

// A file that cannot be read at start (a mode left by a run as another user, no descriptor left)
// is left as it is and the person is told, once; the store starts empty. Every write reads it
// again first: while it still cannot be, nothing is written over it; once it can, the store takes
// what it holds and lays this run's changes over it (values set and removed), nothing lost.
TEST_F(UserDefaultsTest, AFileThatCannotBeReadIsReadAgainBeforeEachWriteAndLosesNothing) {
    using ReadFault = platform::testing::FileReadFault;
    const std::pair<const char*, ReadFault::Kind> faults[] = {
        {"a mode that lets this user not read it", ReadFault::Kind::Mode},
        {"no descriptor left", ReadFault::Kind::NoDescriptor},
    };
    const std::string before =
        R"({"client_version_before_upgrade": "1.0.0", "login_userId": "100001", "kept": 1, "gone": 2})";
    for (const auto& [name, kind] : faults) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(files::createDirectories(storeFile().parent_path()));
        ASSERT_TRUE(files::writeAtomically(storeFile(), before));
        int told = 0;
        auto observer = NotificationCenter::defaultCenter().addObserver(kUnreadFileNotification,
                                                                        [&](const Notification&) { ++told; });
        std::unique_ptr<UserDefaults> d;
        {
            // The fault lasts until this scope ends, covering the opening of the store and every
            // write tried inside it.
            ReadFault guard(kind, storeFile());
            ASSERT_TRUE(guard.ok());
            d = reopened();
            EXPECT_FALSE(d->has("client_version_before_upgrade")) << "nothing known of the file";
            d->setString("login_userId", "100200");
            d->setBool("new", true);
            // The store has not seen this key, yet the removal has to be remembered so that it can
            // be applied once the file is read.
            d->remove("gone");
            runUntilIdle();
            d->setInteger("later", 3);
            EXPECT_FALSE(d->synchronize());
            runUntilIdle();
        }
        // The failed opening and the failed writes after it add up to one notification.
        EXPECT_EQ(told, 1);
        EXPECT_EQ(files::read(storeFile()).value_or(""), before) << "never written over";
        EXPECT_TRUE(d->hasUnsavedChanges());
        EXPECT_EQ(d->string("login_userId"), std::optional<std::string>("100200"));

        // Readable again: the next write takes the file's values and lays this run's over them.
        d->setString("after", "yes");
        runUntilIdle();
        EXPECT_FALSE(d->hasUnsavedChanges());
        // "kept" comes from the file alone, "login_userId" is in both and this run's value wins,
        // and "gone" is missing because the removal was replayed over the file's 2.
        const Json expected = {{"client_version_before_upgrade", "1.0.0"}, {"login_userId", "100200"}, {"kept", 1},
                               {"new", true}, {"later", 3}, {"after", "yes"}};
        auto again = reopened();
        // The live store and a reopened one must agree: merging has to update memory as well as
        // the file.
        for (const auto* store : {d.get(), again.get()}) {
            for (const auto& [key, value] : expected.items()) {
                const Json* stored = store->object(key);
                EXPECT_EQ(stored ? *stored : Json(), value) << key;
            }
            EXPECT_FALSE(store->has("gone"));
        }
        EXPECT_EQ(told, 1);
    }
}

// A value set unless the store holds the key (a first start's switch): a store that read its file
// keeps what it holds; one whose file could not be read reads the value this run, and once the file
// reads, keeps it only for a key the file turns out not to hold, a value set this run coming first.
TEST_F(UserDefaultsTest, AValueSetUnlessHeldKeepsOnlyToKeysTheFileTurnsOutNotToHold) {
    const std::string before = R"({"held": false, "setHere": false})";
    struct Case {
        const char* key;
        Json readMeanwhile;   // while the file cannot be read
        Json kept;            // once it reads
    };
    const Case cases[] = {
        {"held", true, false},
        {"notHeld", true, true},
        {"setHere", true, "mine"},
    };
    for (const bool unread : {false, true}) {
        SCOPED_TRACE(unread ? "the file cannot be read" : "the file reads");
        ASSERT_TRUE(files::createDirectories(storeFile().parent_path()));
        ASSERT_TRUE(files::writeAtomically(storeFile(), before));
        std::unique_ptr<UserDefaults> d;
        {
            // Held in an optional so the same code runs with and without the fault; leaving the
            // block makes the file readable again.
            std::optional<platform::testing::UnreadableFile> guard;
            if (unread) {
                guard.emplace(storeFile());
                ASSERT_TRUE(guard->ok());
            }
            d = reopened();
            EXPECT_EQ(d->unread(), unread);
            // When the file is unread the value is set before setIfAbsent, which must then leave
            // "mine" alone. When the file reads, it is set afterwards and replaces the file's
            // false.
            if (unread) d->setString("setHere", "mine");
            for (const auto& c : cases) d->setIfAbsent(c.key, true);
            if (!unread) d->setString("setHere", "mine");
            runUntilIdle();
            for (const auto& c : cases) {
                const Json* stored = d->object(c.key);
                // While unread, "held" reads true, since the store cannot know the file says
                // false. "setHere" is the exception: this run has already set it, so its final
                // value applies from the start.
                EXPECT_EQ(stored ? *stored : Json(), unread && std::string(c.key) != "setHere" ? c.readMeanwhile : c.kept)
                    << c.key;
            }
        }
        if (unread) {
            EXPECT_EQ(files::read(storeFile()).value_or(""), before) << "never written over";
        }
        // This write reads the file first. "held" goes back to the file's false, while "notHeld"
        // keeps true because the file has no such key.
        ASSERT_TRUE(d->synchronize());
        EXPECT_FALSE(d->unread());
        auto again = reopened();
        for (const auto* store : {d.get(), again.get()}) {
            for (const auto& c : cases) {
                const Json* stored = store->object(c.key);
                EXPECT_EQ(stored ? *stored : Json(), c.kept) << c.key;
            }
        }
    }
}

TEST_F(UserDefaultsTest, WriteLostWithItsLoopIsScheduledAgain) {
    auto& d = UserDefaults::standard();
    {
        VirtualClock clock;
        // This loop is destroyed without having run, taking the scheduled write with it. If the
        // store still believed a write was pending, the change below would schedule nothing and
        // both would stay unsaved.
        RunLoop gone(clock);
        MainLoopScope scope(gone);
        d.setString("first", "1");
    }
    d.setString("second", "2");
    runUntilIdle();
    auto again = reopened();
    EXPECT_TRUE(again->has("first"));
    EXPECT_TRUE(again->has("second"));
}

TEST_F(UserDefaultsTest, StandardStoreFollowsTheHomeFolder) {
    UserDefaults::standard().setString("k", "here");
    platform::testing::TempDir otherHome;
    ::setenv("TESSARO_HOME", otherHome.path().c_str(), 1);
    // The home folder is looked at on each call to standard(), so the change of TESSARO_HOME
    // yields a different store without a reset.
    EXPECT_FALSE(UserDefaults::standard().has("k"));
    ::setenv("TESSARO_HOME", home().c_str(), 1);
}

TEST(UserDefaultsWithoutALoop, WritesAtOnce) {
    platform::testing::TempDir dir;
    // With no main loop there is no next turn to put the write off to, so the setter itself must
    // save. This uses plain TEST because the fixture would supply a loop.
    ASSERT_EQ(RunLoop::mainIfAny(), nullptr);
    UserDefaults d(dir.path() / "prefs.json");
    d.setBool("firstStart", true);
    EXPECT_FALSE(d.hasUnsavedChanges());
    EXPECT_TRUE(UserDefaults(dir.path() / "prefs.json").boolean("firstStart"));
}

}  // namespace
