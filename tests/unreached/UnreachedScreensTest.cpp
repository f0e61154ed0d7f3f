#include "UnreachedTest.h"

#include "unreached/MeetViewController.h"
#include "unreached/TSRCodeViewController.h"
#include "unreached/TSRDreamListViewController.h"
#include "unreached/TSRUnreachedScreens.h"

#include "platform/media/CaptureDevice.h"

namespace {

using UnreachedScreensTest = UnreachedUiTest;

TEST_F(UnreachedScreensTest, EveryShortCutNameMakesItsScreenAndNothingElseDoes) {
    for (const auto& name : TSRUnreachedScreens::classNames()) {
        SCOPED_TRACE(name);
        auto screen = TSRUnreachedScreens::make(name);
        ASSERT_TRUE(screen);
        push(screen);
        ASSERT_TRUE(settleNetwork());
        EXPECT_TRUE(screen->isViewLoaded());
    }
    EXPECT_FALSE(TSRUnreachedScreens::make("TSRMeViewController"));
    EXPECT_FALSE(TSRUnreachedScreens::make(""));
}

TEST_F(UnreachedScreensTest, TheDreamListIsTheUsersOwnAndTheCameraScreensFindACamera) {
    auto page = std::dynamic_pointer_cast<TSRDreamListViewController>(TSRUnreachedScreens::make("TSRDreamListViewController"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->targetUser()->userId, "100");
    EXPECT_FALSE(platform::media::CaptureDevice::defaultVideoDevice());
    auto scanner = TSRUnreachedScreens::make("TSRCodeViewController");
    EXPECT_TRUE(platform::media::CaptureDevice::defaultVideoDevice());
    auto menu = std::dynamic_pointer_cast<MeetViewController>(TSRUnreachedScreens::make("MeetViewController"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->tableView()->numberOfSections(), 1);
}

}  // namespace
