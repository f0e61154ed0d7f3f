/*
 * Drives the orchard screen through a fixture server and a test driver, then compares what is on
 * screen with the reply that was served. A test sets the orchard reply, makes the controller load,
 * lets the network settle, and only then reads labels, images and the progress bar. Time moves
 * only when a test advances it, so the loading and failure messages can be checked on either side
 * of their deadlines. The guide and tab bar tests follow taps and the state that outlasts them.
 */
#include "OrchardHomeTest.h"

#include "platform/foundation/Dates.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressView.h"

namespace {

using nlohmann::json;

std::string imageName(platform::ui::View* view) {
    auto* image = dynamic_cast<platform::ui::ImageView*>(view);
    return image && image->image() ? image->image()->name() : "<none>";
}

class ParkViewControllerTest : public OrchardHomeTest {};

TEST_F(ParkViewControllerTest, ShowsTheLoadedOrchardOnEveryAppearance) {
    // Maturity times are shown in the device's zone: 1433311629 is 06:07:09 in UTC and 14:07:09 in
    // Shanghai, the clock expected below.
    ASSERT_TRUE(platform::dates::setDeviceTimeZone("Asia/Shanghai"));
    struct Case {
        const char* name;
        json changes;
        const char* clock;
        bool gardener, ripeFruit;
        const char* tree;
        const char* growth;
        double progress;
    };
    // A null in the changes removes that key from the reply. Progress is growth over the level's
    // need, held at 1: 36/60 gives 0.6, while 90/60 would be 1.5 and shows 1.0 with the label
    // still at "90/60". The order matters: level 9 expects the rainbow tree that the case before
    // it left on screen.
    const Case cases[] = {
        {"a full orchard", json::object(), "00:00:00", true, true, "square_garden_orangetreebg", "36/60", 0.6},
        {"ripening at a time of day", {{"latestMaturityTime", "1433311629"}}, "14:07:09", true, true,
         "square_garden_orangetreebg", "36/60", 0.6},
        {"no gardener, no ripe fruit", {{"currentGardenerUserId", "0"}, {"totalMatureFruitNumber", "0"}}, "00:00:00",
         false, false, "square_garden_orangetreebg", "36/60", 0.6},
        {"an empty gardener id is a gardener", {{"currentGardenerUserId", ""}}, "00:00:00", true, true,
         "square_garden_orangetreebg", "36/60", 0.6},
        {"grown past the level", {{"treeGrowthType", "8"}, {"userTotalGrowthValue", "90"}}, "00:00:00", true, true,
         "square_garden_rainbowtreebg", "90/60", 1.0},
        {"a level outside the table keeps the tree", {{"treeGrowthType", "9"}}, "00:00:00", true, true,
         "square_garden_rainbowtreebg", "36/60", 0.6},
        {"missing fields read as nothing", {{"treeGrowthType", nullptr}, {"latestMaturityTime", nullptr},
                                             {"currentGardenerUserId", nullptr}, {"totalMatureFruitNumber", nullptr}},
         "00:00:00", false, false, "square_garden_whitetreebg", "36/60", 0.6},
    };
    // One controller serves all the cases, so each reply must also undo what the previous one
    // showed.
    auto park = showOrchard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the full orchard each round, so the changes of one case do not leak into the
        // next.
        json body = orchard();
        for (const auto& [key, value] : c.changes.items()) {
            if (value.is_null()) body.erase(key);
            else body[key] = value;
        }
        setOrchard(body);
        park->viewWillAppear(false);
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(labelText("fruitAvailableNumLabel"), "1280");
        EXPECT_EQ(labelText("matureTimeLabel"), c.clock);
        EXPECT_EQ(driver_.findById("gardenerImageView") != nullptr, c.gardener);
        EXPECT_EQ(driver_.findById("fruitMatureImageView") != nullptr, c.ripeFruit);
        EXPECT_EQ(imageName(driver_.findById("gardenbg")), c.tree);
        EXPECT_EQ(labelText("treeExperienceLabel"), c.growth);
        auto* bar = dynamic_cast<platform::ui::ProgressView*>(driver_.findById("treeProgressView"));
        ASSERT_TRUE(bar);
        EXPECT_DOUBLE_EQ(bar->progress(), c.progress);
    }
    EXPECT_EQ(park->fertiNumArr(), (std::vector<std::string>{"2", ""}));
    // The record shown is the shared one the replies fill.
    EXPECT_EQ(park->userOrcharInfo(), TSRSquareDataManager::shareInstance()->myOrchardInfo());
    EXPECT_EQ(park->title(), "萨罗园");
}

TEST_F(ParkViewControllerTest, TheLoadingHudGoesAndAFailedLoadSaysSoLater) {
    auto park = showOrchard();
    ASSERT_TRUE(park->HUD());
    EXPECT_EQ(park->HUD()->labelText(), "加载中");
    driver_.advance(1.5);
    EXPECT_FALSE(park->HUD());

    server_.setReply("/api/fruit.php", "getorchard", platform::testing::FixtureReply::withStatus(500));
    park->loadData();
    ASSERT_TRUE(settleNetwork());
    // The failure message is due 2 seconds after the load fails: nothing at 1.9, shown at 2.0, and
    // gone again 1.5 later.
    driver_.advance(1.9);
    EXPECT_FALSE(park->HUD());
    driver_.advance(0.1);
    ASSERT_TRUE(park->HUD());
    EXPECT_EQ(park->HUD()->labelText(), "加载失败");
    driver_.advance(1.5);
    EXPECT_FALSE(park->HUD());
    // What the last good load showed stays.
    EXPECT_EQ(labelText("treeExperienceLabel"), "36/60");
}

TEST_F(ParkViewControllerTest, TheGuideShowsItsFourPagesOncePerInstallation) {
    // Without this key the next appearance counts as the first of the installation.
    defaults().remove("firstStart");
    auto park = showOrchard();
    // The first page is noted before any tap, so three taps yield four names.
    std::vector<std::string> pages = {imageName(driver_.findById("GuideView"))};
    for (int tap = 0; tap < 3; ++tap) {
        ASSERT_TRUE(driver_.tapId("nextBtn"));
        pages.push_back(imageName(driver_.findById("GuideView")));
    }
    EXPECT_EQ(pages, (std::vector<std::string>{"square_garden_guide1", "square_garden_guide2", "square_garden_guide3",
                                               "square_garden_guide4"}));
    // The fourth tap closes the guide and stores the flag.
    ASSERT_TRUE(driver_.tapId("nextBtn"));
    EXPECT_FALSE(driver_.findById("GuideView"));
    EXPECT_FALSE(driver_.findById("nextBtn"));
    EXPECT_TRUE(defaults().boolean("firstStart"));

    // A new controller has no memory of the taps, so only the stored flag can keep the guide away.
    auto again = std::make_shared<ParkViewController>();
    nav_->pushViewController(again, false);
    driver_.settle();
    EXPECT_FALSE(driver_.findById("GuideView"));
}

TEST_F(ParkViewControllerTest, TapsOnTheBareScreenShowAndHideTheTabBar) {
    auto park = showOrchard();
    driver_.advance(1.5);   // the loading HUD takes the touches until it goes
    auto* bar = tabs_->tabBar();
    EXPECT_TRUE(bar->isHidden());
    ASSERT_TRUE(driver_.tapAt({10, 300}));
    EXPECT_FALSE(bar->isHidden());
    ASSERT_TRUE(driver_.tapAt({10, 300}));
    EXPECT_TRUE(bar->isHidden());
    // Leaves the bar showing, so that the next appearance has something to hide. Had the count
    // gone on, the tap after it would be the fourth and would hide the bar; starting afresh, it is
    // the first and shows it.
    ASSERT_TRUE(driver_.tapAt({10, 300}));
    // Every appearance hides it again and starts counting afresh.
    park->viewWillAppear(false);
    settleNetwork();
    driver_.advance(1.5);
    EXPECT_TRUE(bar->isHidden());
    ASSERT_TRUE(driver_.tapAt({10, 300}));
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(events().front(), "tsr_orchard_main");
}

}  // namespace
