#include "platform/services/SecretStore.h"

#include "platform/foundation/KeptFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/testing/MainLoopTest.h"
#include "platform/testing/ResourceLimit.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

using platform::services::SecretStore;

namespace {

mode_t modeOf(const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

// What the store holds under `name`; a store that cannot be read fails the test.
std::optional<std::string> secret(const SecretStore& store, const std::string& name) {
    auto kept = store.get(name);
    EXPECT_TRUE(kept) << kept.error().message;
    return kept ? *kept : std::nullopt;
}

// The tests run without a session bus (as CI does): the owner-only store.
using SecretStoreTest = platform::testing::MainLoopTest;

TEST_F(SecretStoreTest, TheSessionsSecretServiceIsChosenOnlyWhenItAnswers) {
    EXPECT_EQ(SecretStore::choose(false, [] {
                  ADD_FAILURE() << "no bus: nothing to ask";
                  return true;
              }),
              SecretStore::Kind::OwnerOnlyFile);
    EXPECT_EQ(SecretStore::choose(true, [] { return false; }), SecretStore::Kind::OwnerOnlyFile);
    EXPECT_EQ(SecretStore::choose(true, [] { return true; }), SecretStore::Kind::SecretService);
}

// Without a Secret Service the secrets live in one file only their owner can open, in a folder
// only the owner can list, one file per folder; the log says where, once.
TEST_F(SecretStoreTest, WithoutASecretServiceSecretsAreKeptInAnOwnerOnlyFile) {
    platform::LogCapture log;
    const mode_t previous = ::umask(0);
    auto& store = SecretStore::standard();
    auto other = SecretStore::open(home() / "elsewhere");
    ASSERT_EQ(store.kind(), SecretStore::Kind::OwnerOnlyFile);
    EXPECT_EQ(store.file(), platform::paths::home() / "Library" / "Keychain" / "secrets.json");
    EXPECT_FALSE(secret(store, "login_vexmo_pwd"));
    ASSERT_TRUE(store.set("login_vexmo_pwd", "e-secret"));
    ASSERT_TRUE(store.set("im.token", "t-secret"));
    ASSERT_TRUE(other->set("im.token", "another"));
    ::umask(previous);
    EXPECT_EQ(modeOf(store.file()), 0600u);
    EXPECT_EQ(modeOf(store.file().parent_path()), 0700u);
    EXPECT_EQ(secret(store, "login_vexmo_pwd"), "e-secret");
    EXPECT_EQ(secret(store, "im.token"), "t-secret");
    EXPECT_EQ(secret(*other, "im.token"), "another");

    ASSERT_TRUE(store.remove("login_vexmo_pwd"));
    ASSERT_TRUE(store.remove("login_vexmo_pwd"));
    EXPECT_FALSE(secret(store, "login_vexmo_pwd"));
    EXPECT_EQ(secret(store, "im.token"), "t-secret");
    EXPECT_EQ(platform::files::read(store.file()).value_or("").find("e-secret"), std::string::npos);
    auto said = [&] {
        std::size_t n = 0;
        for (const auto& line : log.lines()) n += line.find("no Secret Service") != std::string::npos;
        return n;
    };
    EXPECT_EQ(said(), 1u);

    // A damaged file is set aside; the store goes on without what it held.
    ASSERT_TRUE(platform::files::writeAtomically(store.file(), "{cut", platform::files::Access::OwnerOnly));
    EXPECT_FALSE(secret(store, "im.token"));
    ASSERT_TRUE(store.set("im.token", "t-2"));
    EXPECT_EQ(secret(store, "im.token"), "t-2");
    EXPECT_TRUE(platform::files::exists(store.file().string() + ".damaged-1"));
}

// A passing fault that keeps the file from being read (no descriptor left, a mode left by a run
// as another user, an I/O error) is not damage: the read reports that it failed, the file stays
// where it is with every secret in it, nothing is written over it, the person is told once, and
// once the fault has passed the secrets are all there.
TEST_F(SecretStoreTest, ASecretsFileThatCannotBeReadIsLeftAsItIsAndNeverWrittenOver) {
    auto& store = SecretStore::standard();
    ASSERT_TRUE(store.set("login_vexmo_pwd", "e-secret"));
    ASSERT_TRUE(store.set("im.token", "t-secret"));
    const auto before = platform::files::read(store.file());
    ASSERT_TRUE(before);
    int told = 0;
    auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        platform::kUnreadFileNotification, [&](const platform::Notification&) { ++told; });
    platform::LogCapture log;
    {
        // The file's mode lets this user not read it, and descriptors are there: a set and a
        // remove are refused for that alone, though other files are read and written as ever.
        platform::testing::UnreadableFile unreadable(store.file());
        ASSERT_TRUE(unreadable.ok());
        ASSERT_TRUE(platform::files::writeAtomically(home() / "other.json", "{}"));
        ASSERT_EQ(platform::files::read(home() / "other.json").value_or(""), "{}");
        EXPECT_FALSE(store.get("im.token")) << "a read that failed is not an empty store";
        EXPECT_FALSE(store.set("im.token", "t-other"));
        EXPECT_FALSE(store.remove("login_vexmo_pwd"));
    }
    {
        using platform::testing::ResourceLimit;
        ResourceLimit noDescriptors(RLIMIT_NOFILE, ResourceLimit::lowestFreeDescriptor());
        ASSERT_TRUE(noDescriptors.ok());
        EXPECT_FALSE(store.get("im.token")) << "a read that failed is not an empty store";
    }
    runUntilIdle();
    EXPECT_EQ(told, 1) << "one spell, told once";
    EXPECT_EQ(platform::files::read(store.file()).value_or(""), *before);
    auto folder = platform::files::list(store.file().parent_path());
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, std::vector<std::string>{"secrets.json"}) << "nothing set aside";
    EXPECT_TRUE(log.contains("could not be read")) << ::testing::PrintToString(log.lines());
    EXPECT_FALSE(log.contains("damaged")) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(secret(store, "login_vexmo_pwd"), "e-secret");
    EXPECT_EQ(secret(store, "im.token"), "t-secret");
}

// A secrets file of the wrong shape (a secret that is not text) is damaged as one cut short is: it
// is kept aside under a number of its own and the console names the copy, the secret of the wrong
// shape is not read, and those held as text stay in its place. When they cannot be written back
// (a full disk) they are in the copy, and the console says so. The next login's token is written
// beside the copy, never over it.
TEST_F(SecretStoreTest, ASecretThatIsNotTextIsKeptAsideWithItsFileAndTheReadableOnesStay) {
    auto& store = SecretStore::standard();
    ASSERT_TRUE(store.set("im.token", "t-secret"));
    const std::string held = R"({"im.logoffsOwed":"[]","im.token":5})";
    const bool room[] = {true, false};
    for (std::size_t i = 0; i < std::size(room); ++i) {
        SCOPED_TRACE(room[i] ? "room to write" : "a full disk");
        ASSERT_TRUE(platform::files::writeAtomically(store.file(), held, platform::files::Access::OwnerOnly));
        const std::filesystem::path aside = store.file().string() + ".damaged-" + std::to_string(i + 1);
        platform::LogCapture log;
        {
            std::optional<platform::testing::ResourceLimit> full;
            if (!room[i]) {
                full.emplace(RLIMIT_FSIZE, 0);
                ASSERT_TRUE(full->ok());
            }
            EXPECT_FALSE(secret(store, "im.token")) << "5 is no token";
        }
        EXPECT_EQ(platform::files::read(aside).value_or(""), held);
        EXPECT_TRUE(log.contains("im.token is not text")) << ::testing::PrintToString(log.lines());
        EXPECT_TRUE(log.contains(aside.filename().string())) << ::testing::PrintToString(log.lines());
        if (room[i]) {
            EXPECT_EQ(secret(store, "im.logoffsOwed"), "[]");
        } else {
            EXPECT_TRUE(log.contains("kept in " + aside.filename().string() + " alone"))
                << ::testing::PrintToString(log.lines());
            EXPECT_FALSE(secret(store, "im.logoffsOwed"));
        }
        ASSERT_TRUE(store.set("im.token", "t-next"));
        EXPECT_EQ(secret(store, "im.token"), "t-next");
        EXPECT_EQ(platform::files::read(aside).value_or(""), held) << "the copy is never written over";
    }
}

}  // namespace
