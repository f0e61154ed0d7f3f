#include "platform/foundation/Paths.h"
#include "platform/services/ImError.h"
#include "platform/services/ImLocalService.h"
#include "platform/testing/ImTestBed.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace platform;
using namespace platform::im;
using platform::testing::ImTestBed;
using platform::testing::textOf;

namespace {

class ImLocalServiceTest : public platform::testing::MainLoopTest {
protected:
    std::filesystem::path stateFile() const { return home() / "service" / "service.json"; }
};

}  // namespace

// A service started again on the file it keeps its state in knows the session a device resumes
// with its token and still holds what it accepted for an absent account.
TEST_F(ImLocalServiceTest, AServiceStartedAgainKeepsSessionsAndHeldMessages) {
    ImTestBed bed(home() / "im");
    bed.service().keepStateIn(stateFile());
    ASSERT_TRUE(bed.login("phoneA", "alice"));
    ASSERT_TRUE(bed.login("phoneB", "bob"));
    bed.device("phoneB").chat().setIsAutoLoginEnabled(true);
    bed.service().dropConnection("bob");   // bob's device goes away; his session stays
    bed.sendText("phoneA", "bob", "等你回来");
    bed.settle();
    ASSERT_EQ(bed.service().heldMessageCount("bob"), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(stateFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600) << "passwords and tokens are the owner's only";

    auto again = ImLocalService::create(home() / "service-again");
    again->keepStateIn(stateFile());
    EXPECT_TRUE(again->hasAccount("alice"));
    EXPECT_EQ(again->heldMessageCount("bob"), 1u);
    auto& bob = bed.restart("phoneB");
    bob.client->setService(again);
    bob.client->applicationDidFinishLaunchingWithOptions(nullptr);
    bed.settle();
    EXPECT_TRUE(bob.chat().isConnected());
    ASSERT_EQ(bob.events->offline.size(), 1u);
    EXPECT_EQ(textOf(*bob.events->offline[0]), "等你回来");
    EXPECT_EQ(again->heldMessageCount("bob"), 0u);
}

TEST_F(ImLocalServiceTest, ADamagedKeptStateIsSetAsideOrSkipped) {
    struct Case {
        const char* name;
        const char* text;
        bool setAside;
    };
    const Case cases[] = {
        {"not JSON", "{\"accounts\": ", true},
        {"not an object", "[1, 2]", true},
        {"wrong shapes", R"({"accounts": {"a": {"password": 7, "held": {}}, "../b": {}}, "sessions": {"t": 1, "u": "nobody"}})",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (void)files::remove(stateFile().parent_path());
        ASSERT_TRUE(files::createDirectories(stateFile().parent_path()));
        ASSERT_TRUE(files::writeAtomically(stateFile(), c.text));
        auto service = ImLocalService::create(home() / "s");
        service->keepStateIn(stateFile());
        auto aside = stateFile();
        aside += ".damaged";
        EXPECT_EQ(files::exists(aside), c.setAside);
        EXPECT_FALSE(service->hasAccount("../b"));
        EXPECT_TRUE(service->createAccount("carol", "pw"));
        EXPECT_TRUE(files::read(stateFile()).value_or("").find("carol") != std::string::npos);
    }
}
