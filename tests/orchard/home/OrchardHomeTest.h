#pragma once

#include "tests/core/CoreTest.h"

#include "orchard/home/ParkViewController.h"
#include "orchard/service/TSRSquareDataManager.h"

#include "core/TSRSystemInfoTool.h"
#include "core/UnsettledOrder.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/ShareClient.h"
#include "platform/testing/ApiServerTest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

// A screen test of the orchard tab: the session user "100200", the guide already seen, a
// loopback application server answering the orchard load with `orchard()` and the fruit basket
// with 1280 usable fruit until told otherwise, and the screen shown as the tab bar shows it (a tab of a tab bar, inside its own
// navigation stack).
class OrchardHomeTest : public platform::testing::ApiServerTest<CoreUiTest> {
protected:
    OrchardHomeTest() {
        TSRSystemInfoTool::setCurrentLoginUserId("100200");
        defaults().setBool("firstStart", true);
        setOrchard(orchard());
        setBasket("1280");
    }

    // An own orchard reply: level 2, growth 36 of 60, 12 ripe fruit, a gardener, 2 packs of
    // super fertiliser growing 5 each, and the nine bottles (red: 3 held, 44 fruit each).
    static nlohmann::json orchard() {
        return {{"resultCode", "0"},
                {"userNickName", "特萨体验号"},
                {"userVIPState", "0"},
                {"latestMaturityTime", "0"},
                {"userTotalGrowthValue", "36"},
                {"userTotalGainsFruitNumber", "268"},
                {"treeGrowthType", "2"},
                {"commonManureGrowth", "2"},
                {"spreadManureGrowth", "5"},
                {"totalMatureFruitNumber", "12"},
                {"nextLevel", "60"},
                {"userUsableFruitNumber", "1280"},
                {"currentGardenerUserId", "100002"},
                {"userSupperManureNumber", "2"},
                {"userRedBottleNumber", "3"},
                {"redBottleSingleOutput", "44"},
                {"userOrangeBottleNumber", "2"},
                {"orangeBottleSingleOutput", "50"},
                {"userYellowBottleNumber", "1"},
                {"yellowBottleSingleOutput", "15"},
                {"userGreenBottleNumber", "0"},
                {"greenBottleSingleOutput", "70"},
                {"userCyanBottleNumber", "1"},
                {"cyanBottleSingleOutput", "100"},
                {"userBlueBottleNumber", "0"},
                {"blueBottleSingleOutput", "300"},
                {"userVioletBottleNumber", "0"},
                {"violetBottleSingleOutput", "450"},
                {"userRainbowNumber", "1"},
                {"rainBowBottleSingleOutput", "800"}};
    }

    void setOrchard(const nlohmann::json& body) { server_.setReply("/api/fruit.php", "getorchard", envelopeReply(body)); }
    // The fruit basket's reply (a fruit order reads it before it goes out and while it checks).
    void setBasket(const std::string& usable) {
        server_.setReply("/api/fruit.php", "fruitplate",
                         envelopeReply({{"resultCode", "0"}, {"userUsableFruitNumber", usable}, {"loveValue", "27"}, {"isAgency", "0"}}));
    }
    // The next reply of one fruit or mall operation.
    void replyFruit(const std::string& mod, const nlohmann::json& body) { reply("fruit", mod, body); }
    void replyMall(const std::string& mod, const nlohmann::json& body) { reply("mall", mod, body); }

    // An envelope the server sent whole without a body: the order cannot have been carried out.
    static platform::testing::FixtureReply noBody() {
        return platform::testing::FixtureReply::json(R"({"standardCode":"2","standardMsg":"x"})");
    }
    // The text of the message bar shown last ("" for none).
    static std::string lastBar() {
        const auto& shown = platform::ui::MessageBarManager::shared().shownMessages();
        return shown.empty() ? "" : shown.back().description;
    }
    // An order whose answer was lost is checked at once and, when the server's figures do not
    // show it, once more three seconds later: both asks answered.
    void letTheCheckAnswer() {
        for (int i = 0; i < 2; ++i) {
            driver_.advance(3);
            ASSERT_TRUE(settleNetwork());
        }
    }

    // The orchard tab on screen with its first load answered.
    std::shared_ptr<ParkViewController> showOrchard() {
        park_ = std::make_shared<ParkViewController>();
        nav_ = std::make_shared<platform::ui::NavigationController>(park_);
        tabs_ = std::make_shared<platform::ui::TabBarController>();
        tabs_->setViewControllers({nav_});
        show(tabs_);
        settleNetwork();
        return park_;
    }

    // Opens a round-button menu and picks its item.
    void chooseRight(int index) { choose(*park_->florbMenuRight(), index); }
    void chooseLeft(int index) { choose(*park_->florbMenu(), index); }
    void choose(RoundButtonMenu& menu, int index) {
        ASSERT_TRUE(driver_.tap(&menu.start()));
        ASSERT_TRUE(driver_.tap(menu.items()[static_cast<std::size_t>(index)].get()));
        ASSERT_TRUE(settleNetwork());
    }

    platform::ui::ViewController* top() const { return nav_ ? nav_->topViewController() : nullptr; }

    // The text of the label with that identifier, or "<none>".
    std::string labelText(const std::string& id) const {
        auto* label = dynamic_cast<platform::ui::Label*>(driver_.findById(id));
        return label ? label->text() : "<none>";
    }

    std::vector<std::string> events() const { return platform::services::AnalyticsClient::shared().eventIds(); }

    std::shared_ptr<ParkViewController> park_;
    std::shared_ptr<platform::ui::NavigationController> nav_;
    std::shared_ptr<platform::ui::TabBarController> tabs_;
};
