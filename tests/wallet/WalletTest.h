#pragma once

#include "TestMerchant.h"

#include "../core/CoreTest.h"
#include "../core/FruitBasketHolds.h"

#include "app/AppDelegate.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileDao.h"
#include "wallet/TSRExchangeConfirmViewController.h"
#include "wallet/PendingPayment.h"

#include "platform/services/AnalyticsClient.h"
#include "platform/services/PaymentClient.h"
#include "platform/testing/ApiServerTest.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>

// A screen test of the wallet: the session user "100", a loopback server as the application
// server, a navigation stack to push on, the application delegate in place (not launched) for a
// purchase that returns through the application's URL, and a merchant with a throwaway key made
// for the test. The payment app answers through its completion, as when no URL hook is
// installed, unless a test puts one back; the tests confirm or cancel the order in its place.
class WalletUiTest : public platform::testing::ApiServerTest<CoreUiTest> {
protected:
    WalletUiTest() {
        TSRSystemInfoTool::setCurrentLoginUserId("100");
        // The member's mine-ticket exchanges and withdrawals, which an exchange or a withdrawal
        // reads before it goes out (to learn what became of it should its answer be lost): none,
        // unless a test gives them.
        server_.setReply("/api/fruit.php", "exchangelist", envelopeReply({{"resultCode", "0"}, {"exchangeList", nlohmann::json::array()}}));
        server_.setReply("/api/fruit.php", "depositlist", envelopeReply({{"resultCode", "0"}, {"depositList", nlohmann::json::array()}}));
        app_ = AppDelegate::create();
        platform::ui::Application::shared().setDelegate(app_);
        merchant_.configure(home() / "merchant");
        payment().setOpenApplicationUrl(nullptr);
        // The tests answer for the payment app themselves, without its confirmation alert.
        payment().onConfirmation = nullptr;
        root_ = std::make_shared<platform::ui::ViewController>();
        nav_ = std::make_shared<platform::ui::NavigationController>(root_);
        show(nav_);
    }
    ~WalletUiTest() override { platform::ui::Application::shared().setDelegate(nullptr); }

    static platform::services::PaymentClient& payment() { return platform::services::PaymentClient::shared(); }
    static PendingPayment& pending() { return wallet::PendingPurchase::current(); }

    // Pushes the screen and lets its first requests go out and come back.
    void open(std::shared_ptr<platform::ui::ViewController> screen) {
        nav_->pushViewController(std::move(screen), false);
        driver_.settle();
        settleNetwork();
    }
    platform::ui::ViewController* top() const { return nav_->topViewController(); }

    // The next reply of an operation: a successful envelope around `body`, or for nullopt a
    // failed transfer (HTTP 500).
    void replyOrFail(const std::string& script, const std::string& mod, const std::optional<nlohmann::json>& body) {
        if (body) reply(script, mod, *body);
        else server_.replyOnce("/api/" + script + ".php", mod, platform::testing::FixtureReply::withStatus(500, ""));
    }

    // Answers the next request of an operation with `answer` (nullopt: a failed transfer), taps
    // the control showing `text`, lets the request go out and come back, and gives the fields
    // the server saw ("" for each when nothing was sent).
    std::map<std::string, std::string> sendByTapping(const std::string& text, const std::string& script,
                                                     const std::string& mod, const std::optional<nlohmann::json>& answer,
                                                     std::initializer_list<const char*> fields) {
        replyOrFail(script, mod, answer);
        EXPECT_TRUE(driver_.tap(text) || driver_.tapId(text)) << text;
        settleNetwork();
        const auto sent = lastRequest(script, mod);
        std::map<std::string, std::string> seen;
        for (const char* field : fields) seen[field] = sent ? sent->field(field) : std::string();
        return seen;
    }
    using Fields = std::map<std::string, std::string>;
    // The next reply of an operation comes whole without a body: the server cannot have carried
    // it out.
    void replyWithoutBody(const std::string& script, const std::string& mod) {
        server_.replyOnce("/api/" + script + ".php", mod, platform::testing::FixtureReply::json(R"({"standardCode":"0"})"));
    }

    // The confirmation of a three months' gift (1880 fruit, or 188 gold coins) to user 200, paid
    // as `payType` says ("1" fruit, "3" gold coins), pushed.
    std::shared_ptr<TSRExchangeConfirmViewController> openGiftConfirmation(const std::string& payType) {
        auto receiver = std::make_shared<TSRUserElement>();
        receiver->userId = "200";
        auto confirm = std::make_shared<TSRExchangeConfirmViewController>();
        confirm->setUserElement(receiver);
        confirm->setVipState("2");
        confirm->setTessaroNum("1880");
        confirm->setCurrentPayType(payType);
        open(confirm);
        return confirm;
    }
    void basketHolds(const std::string& usable, const std::string& goldCoins = "0") {
        fruitBasketHolds(server_, usable, goldCoins);
    }
    // The wallet as the server gives it to every reading from now on: a withdrawal reads the
    // usable commission before it goes out.
    void commissionHolds(const std::string& useable) {
        server_.setReply("/api/fruit.php", "depositindex",
                         envelopeReply({{"resultCode", "0"}, {"useable", useable}, {"freeze", "0"}, {"extnum", "0"}}));
    }

    // Caches the own profile with this payout account, as the profile request does.
    void cacheOwnProfile(const std::string& alipay, const std::string& realName) {
        nlohmann::json profile = {{"userId", "100"}, {"userAlipay", alipay}, {"alipayRealName", realName}};
        for (const char* key : {"userNickName", "userAvatar", "userRealName", "mobileNumber", "mobileNumberVisibleFlag",
                                "userVIPState", "userVIPExpireDate", "userCity", "userSex", "userEducation",
                                "userSchool", "userSignature", "userIndustry", "userCompany", "userJob",
                                "userFavorites", "userSalary", "loveValue", "totalLikeNumber", "userTotalGrowthValue",
                                "orchardForbiddenFlag", "circleOfFriendsForbiddenFlag",
                                "dontSeeHisCircleOfFriendsFlag", "mutualCount", "followMeCount", "iFollowCount",
                                "relationType"}) {
            profile[key] = "";
        }
        ASSERT_TRUE(TSRUserProfileDao::addUserBaseInfoWithDictionary(profile));
    }
    // "title/text" of the last message bar asked for; the clock moves on until every waiting
    // bar has shown and gone (a bar on screen covers the navigation bar's buttons).
    std::string lastBar() {
        auto& bars = platform::ui::MessageBarManager::shared();
        while (bars.waitingCount() > 0 || bars.visibleBar()) driver_.advance(3.5);
        const auto& shown = bars.shownMessages();
        return shown.empty() ? std::string() : shown.back().title + "/" + shown.back().description;
    }
    std::size_t barCount() const { return platform::ui::MessageBarManager::shared().shownMessages().size(); }
    // "title/message" of the alert on screen, "" for none.
    std::string alertText() const {
        const auto a = driver_.alert();
        return a ? a->title + "/" + a->message : std::string();
    }
    // The number of analytics events of that name so far.
    static std::size_t events(const std::string& name) {
        const auto ids = platform::services::AnalyticsClient::shared().eventIds();
        return static_cast<std::size_t>(std::count(ids.begin(), ids.end(), name));
    }

    TestMerchant merchant_ = TestMerchant::make();
    std::shared_ptr<AppDelegate> app_;
    std::shared_ptr<platform::ui::ViewController> root_;
    std::shared_ptr<platform::ui::NavigationController> nav_;
};
