/*
 * Checks the screens that TSRUnreachedScreens makes from a class name: the listed names must give
 * a screen that loads, and two other names must give none. A further test looks at what two of
 * these screens are set up with. The last one goes the opposite way: it installs the client's own
 * wiring, lets TSRNavigation make its screens and compares their runtime types with the listed
 * names.
 */
#include "UnreachedTest.h"

#include "unreached/MeetViewController.h"
#include "unreached/TSRCodeViewController.h"
#include "unreached/TSRDreamListViewController.h"
#include "unreached/TSRUnreachedScreens.h"

#include "platform/media/CaptureDevice.h"

#include <typeinfo>

namespace {

using UnreachedScreensTest = UnreachedUiTest;

TEST_F(UnreachedScreensTest, EveryShortCutNameMakesItsScreenAndNothingElseDoes) {
    for (const auto& name : TSRUnreachedScreens::classNames()) {
        SCOPED_TRACE(name);
        auto screen = TSRUnreachedScreens::make(name);
        ASSERT_TRUE(screen);
        push(screen);
        // The next push() replaces the whole navigation stack, so the requests of this screen are
        // finished first.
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
    // Must be checked before the scanner is made: making that screen is what provides the camera
    // found two lines below.
    EXPECT_FALSE(platform::media::CaptureDevice::defaultVideoDevice());
    auto scanner = TSRUnreachedScreens::make("TSRCodeViewController");
    EXPECT_TRUE(platform::media::CaptureDevice::defaultVideoDevice());
    auto menu = std::dynamic_pointer_cast<MeetViewController>(TSRUnreachedScreens::make("MeetViewController"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->tableView()->numberOfSections(), 1);
}

// The wiring the running client starts with makes no screen of the short cuts: no road of the
// client leads to them.
TEST_F(UnreachedScreensTest, NoScreenTheClientOpensIsOneOfThem) {
    // Only what the client installs: the fixture's recorders go first.
    for (auto s : {TSRNavigation::UserScreen::NameCard, TSRNavigation::UserScreen::OwnNameCard,
                   TSRNavigation::UserScreen::FriendsGarden, TSRNavigation::UserScreen::WishList}) {
        TSRNavigation::setUserScreenMaker(s, nullptr);
    }
    TSRNavigation::setScreenMaker(TSRNavigation::Screen::Orchard, nullptr);
    TSRNavigation::setScreenMaker(TSRNavigation::Screen::Mall, nullptr);
    // Has to follow the clearing above, which would otherwise remove the makers installed here.
    AppWiring::connect();
    auto target = userWithId("12");
    std::vector<std::shared_ptr<platform::ui::ViewController>> made;
    for (auto s : {TSRNavigation::UserScreen::NameCard, TSRNavigation::UserScreen::OwnNameCard,
                   TSRNavigation::UserScreen::FriendsGarden, TSRNavigation::UserScreen::WishList}) {
        made.push_back(TSRNavigation::makeUserScreen(s, target));
    }
    for (auto s : {TSRNavigation::Screen::Orchard, TSRNavigation::Screen::Mall}) made.push_back(TSRNavigation::makeScreen(s));
    made.push_back(TSRNavigation::makeChat("12", false, target));
    std::vector<std::string> unreached = TSRUnreachedScreens::classNames();
    for (const auto& screen : made) {
        // Some kinds may have no maker, and a null screen cannot be dereferenced for its type.
        if (!screen) continue;
        // typeid on the object gives its real class, but the name's form depends on the compiler,
        // so the class name is searched for within it.
        const std::string name = typeid(*screen).name();
        for (const auto& u : unreached) EXPECT_EQ(name.find(u), std::string::npos) << name;
    }
}

}  // namespace
