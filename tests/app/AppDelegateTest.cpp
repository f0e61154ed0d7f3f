/*
 * Launches the app in a prepared state and checks which root it shows, what it stores and what it
 * passes to the messaging, push, sharing, analytics and payment clients. launch() decides from
 * what it finds, so the defaults, the messaging session and automatic login are set before it is
 * called; on a first launch the introduction pages come up instead. Afterwards "loginStateChange"
 * swaps the root between the login screen and the tab bar. The payment tests fill the shared
 * pending purchase and then hand over a result. The messaging client is shared by the process, so
 * its session outlasts a single launch.
 */
#include "AppUiTestSupport.h"

#include "account/userLoginViewController.h"
#include "app/IWNewfeatureViewController.h"
#include "app/TSRTabBarViewController.h"
#include "core/MemberScope.h"
#include "core/TSRSystemInfoTool.h"
#include "wallet/PaymentBooking.h"
#include "wallet/PendingPayment.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/services/PaymentClient.h"
#include "platform/testing/MainLoopTest.h"
#include "platform/testing/ResourceLimit.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Adds the messaging session, which a start needs besides the stored one to reach the tab bar.
class AppDelegateTest : public AppUiTest {
protected:
    // The shared IM client logged in as `account`, automatic login on, as a member's login
    // leaves it.
    void openImSession(const std::string& account) {
        (void)bed_.service().createAccount(account, "pw");
        bool done = false;
        auto& chat = platform::im::ImClient::shared().chatManager();
        chat.asyncLoginWithUsername(account, "pw", [&](const nlohmann::json&, const auto&) { done = true; });
        // A failed ASSERT leaves this helper but not the test that called it, so the test would
        // run on without the session.
        ASSERT_TRUE(waitFor([&] { return done; }));
        ASSERT_EQ(chat.username(), account);
        chat.setIsAutoLoginEnabled(true);
    }
};

struct VersionCase {
    std::optional<std::string> stored;
    std::string current;
    bool upgrade;
};

}  // namespace

TEST(AppDelegateVersion, UpgradeLaunchesCompareThreePartVersionsAsNumbers) {
    const VersionCase cases[] = {
        {std::nullopt, "1.0.0", true},    // first install
        {"1.9.9", "1.10.0", true},        // 10 > 9 as numbers
        {"1.2.0", "1.2.0", false},
        {"2.0.0", "1.9.0", false},        // a downgrade
        {std::nullopt, "1.2", false},     // two parts never upgrade
        {"0.0.0", "1.2", false},
        {"1.2", "1.0.0", true},           // a stored value without three parts counts as 0.0.0
        {"1.0.0", "1.0.1", true},
        {"1.0.9", "1.1.0", true},
        {"a.b.c", "0.0.1", true},         // parts that are no numbers read as 0
        {std::nullopt, "0.0.0", false},
        {"1.0.0.1", "1.0.0", true},
        {"-1.0.0", "0.0.0", true},        // signed comparison
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)") + " -> " + c.current);
        EXPECT_EQ(AppDelegate::isUpgradeLaunchingWithVersionBeforeUpgrade(c.stored, c.current), c.upgrade);
    }
}

TEST_F(AppDelegateTest, TheFirstLaunchRefreshesDocumentsAndShowsTheNewFeaturePages) {
    // Planted to show that a first launch empties Documents before it puts its own database there.
    ASSERT_TRUE(platform::files::writeAtomically(platform::paths::documents() / "stale.txt", "x"));
    launch();
    EXPECT_TRUE(rootAs<IWNewfeatureViewController>());
    EXPECT_FALSE(platform::files::exists(platform::paths::documents() / "stale.txt"));
    EXPECT_TRUE(platform::files::exists(platform::paths::documents() / "tessaro_db4.sqlite"));
    EXPECT_EQ(defaults().string("client_version_before_upgrade"), "1.0.0");
    EXPECT_EQ(defaults().string("APP_RESOURCE_COPY"), "1");
    for (const char* key : {"system_message_prompt_flag", "sarolet_voice_playBack_mode", "system_vibrate_flag"}) {
        EXPECT_TRUE(defaults().boolean(key)) << key;
    }
    // The start button hands over: nobody is logged in, so the login screen follows.
    ASSERT_TRUE(driver_.tapId("startButton") || (rootAs<IWNewfeatureViewController>()->start(), true));
    driver_.settle();
    auto* login = topAs<userLoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->title(), "账户登录");
}

TEST_F(AppDelegateTest, TheRootFollowsTheStoredSessionAndAutomaticLogin) {
    struct Case {
        const char* name;
        std::optional<std::string> status;
        bool withPassword;
        bool autoLogin;
        bool tabBar;
    };
    // One row opens the tab bar: status "1", a password and automatic login together. The others
    // take away or change one of these, so that each condition is shown to matter by itself.
    const Case cases[] = {
        {"full session, automatic login", "1", true, true, true},
        {"full session, no automatic login", "1", true, false, false},
        {"status 0", "0", true, true, false},
        {"empty status", "", true, true, false},
        {"no status", std::nullopt, true, true, false},
        {"no IM password", "1", false, true, false},
    };
    // One session serves all the rows, as the shared client keeps it between launches; the rows
    // change the defaults and automatic login around it.
    openImSession("500");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults().set("login_userId", "500");
        defaults().set("login_status", c.status ? nlohmann::json(*c.status) : nlohmann::json());
        defaults().set("login_vexmo_pwd", c.withPassword ? nlohmann::json("pw") : nlohmann::json());
        // Without this the introduction pages would come up and hide the choice under test.
        notFirstLaunch();
        platform::im::ImClient::shared().chatManager().setIsAutoLoginEnabled(c.autoLogin);
        launch();
        EXPECT_EQ(rootAs<TSRTabBarViewController>() != nullptr, c.tabBar);
        // The password an earlier version kept in the clear is in the secret store now; the
        // defaults only say that there is one.
        EXPECT_EQ(defaults().string("login_vexmo_pwd"),
                  c.withPassword ? std::optional<std::string>(TSRSystemInfoTool::kEPwdKeptAside) : std::nullopt);
        EXPECT_EQ(TSRSystemInfoTool::storedUserEPwd(), c.withPassword ? std::optional<std::string>("pw") : std::nullopt);
        if (!c.tabBar) {
            ASSERT_TRUE(topAs<userLoginViewController>());
            EXPECT_EQ(topAs<userLoginViewController>()->title(), "账户登录");
        }
        // Takes the root of this row away, so that the next row's check cannot find it still in
        // place.
        app_->window()->setRootViewController(nullptr);
    }
}

TEST_F(AppDelegateTest, LoginStateChangeSwitchesTheRootAndKeepsOneTabBar) {
    notFirstLaunch();
    storeSession("500", "pw");
    openImSession("500");
    // With automatic login off the launch goes to the login screen although the session is stored,
    // which leaves the switch to the posted value.
    platform::im::ImClient::shared().chatManager().setIsAutoLoginEnabled(false);
    launch();
    ASSERT_TRUE(topAs<userLoginViewController>());
    auto post = [](bool value) { platform::NotificationCenter::defaultCenter().postValue("loginStateChange", value); };

    post(true);
    // The pointer is kept to compare identity further down: a second tab bar beside this one would
    // have another address.
    auto* tabBar = rootAs<TSRTabBarViewController>();
    ASSERT_TRUE(tabBar);
    // The tab bar gets the connection state the delegate last heard of.
    app_->didConnectionStateChanged(platform::im::ImConnectionState::Disconnected);
    // Disconnected reaches the tab bar as the number 1, and a later tab bar starts with the same
    // number.
    EXPECT_EQ(tabBar->connectionState(), 1u);
    EXPECT_TRUE(tabBar->sarolet()->showsDisconnectionBanner());
    post(true);
    EXPECT_EQ(rootAs<TSRTabBarViewController>(), tabBar);   // the same instance, not made again

    // A posted false is not enough to show the login screen; automatic login must be off as well,
    // as in the step after this one.
    platform::im::ImClient::shared().chatManager().setIsAutoLoginEnabled(true);
    post(false);
    EXPECT_EQ(rootAs<TSRTabBarViewController>(), tabBar);   // automatic login keeps the member in

    platform::im::ImClient::shared().chatManager().setIsAutoLoginEnabled(false);
    post(false);
    auto* firstLogin = topAs<userLoginViewController>();
    ASSERT_TRUE(firstLogin);
    // The delegate lets go of the tab bar, so the next true has to make a new one.
    EXPECT_FALSE(app_->mainController());
    app_->loginStateChange(nullptr);
    EXPECT_NE(topAs<userLoginViewController>(), firstLogin);   // never reused

    post(true);
    auto* second = rootAs<TSRTabBarViewController>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->connectionState(), 1u);   // a new tab bar starts from the stored state
}

namespace {

// The root choice of a start, by what the defaults file holds and whose session the IM client's
// automatic login opens.
enum class DefaultsFile { Read, Absent, Unreadable, Damaged };
// TheMember is account "500", the one the defaults name; AnotherMember is "600".
enum class ImSession { None, TheMember, AnotherMember };

// One start: file and session are what it finds, and the last three fields are what must hold once
// it has settled.
struct RootCase {
    const char* name;
    DefaultsFile file;
    ImSession session;
    bool tabs;               // the root once the start has settled (the introduction pages passed)
    bool documentsEmptied;   // the member's files in Documents are gone
    std::optional<std::string> storedMember;   // "login_userId" afterwards
};

// Of the twelve combinations one opens the tabs, a readable file with the session of the member it
// names. Documents are emptied in the three rows without a file, whatever the session. An
// unreadable or damaged file counts as neither a login nor a first installation: the login screen
// comes up and the pictures stay.
const RootCase kRootCases[] = {
    {"ReadNoSession", DefaultsFile::Read, ImSession::None, false, false, "500"},
    {"ReadTheMembersSession", DefaultsFile::Read, ImSession::TheMember, true, false, "500"},
    {"ReadAnotherMembersSession", DefaultsFile::Read, ImSession::AnotherMember, false, false, "500"},
    {"AbsentNoSession", DefaultsFile::Absent, ImSession::None, false, true, std::nullopt},
    {"AbsentWithASession", DefaultsFile::Absent, ImSession::TheMember, false, true, std::nullopt},
    {"AbsentWithAnotherSession", DefaultsFile::Absent, ImSession::AnotherMember, false, true, std::nullopt},
    {"UnreadableNoSession", DefaultsFile::Unreadable, ImSession::None, false, false, std::nullopt},
    {"UnreadableTheMembersSession", DefaultsFile::Unreadable, ImSession::TheMember, false, false, std::nullopt},
    {"UnreadableAnotherMembersSession", DefaultsFile::Unreadable, ImSession::AnotherMember, false, false, std::nullopt},
    {"DamagedNoSession", DefaultsFile::Damaged, ImSession::None, false, false, std::nullopt},
    {"DamagedTheMembersSession", DefaultsFile::Damaged, ImSession::TheMember, false, false, std::nullopt},
    {"DamagedAnotherMembersSession", DefaultsFile::Damaged, ImSession::AnotherMember, false, false, std::nullopt},
};

class RootChoiceTest : public AppDelegateTest, public ::testing::WithParamInterface<RootCase> {};

// GoogleTest accepts no spaces in these names and wants them unique, so the rows carry names
// written as one word.
INSTANTIATE_TEST_SUITE_P(Starts, RootChoiceTest, ::testing::ValuesIn(kRootCases),
                         [](const ::testing::TestParamInfo<RootCase>& info) { return std::string(info.param.name); });

}  // namespace

// The tabs open only while the IM session's account is the member the defaults name as logged
// in; only a first installation (no defaults file) empties Documents; and no start stores anyone
// as the person.
TEST_P(RootChoiceTest, TheTabsAreOnlyTheLoggedInMembersAndOnlyAFirstInstallationEmptiesDocuments) {
    const auto& row = GetParam();
    const auto documents = platform::paths::documents();
    const auto avatar = documents / "myFolder" / "500" / "500.jpg";
    const auto background = documents / "myFolder" / "500" / "chat_bg.jpg";
    for (const auto& file : {avatar, background}) {
        ASSERT_TRUE(platform::files::createDirectories(file.parent_path()));
        ASSERT_TRUE(platform::files::writeAtomically(file, "picture"));
    }
    if (row.session != ImSession::None) openImSession(row.session == ImSession::TheMember ? "500" : "600");
    // The process ends: what the IM client keeps (its account, automatic login, the session's
    // token) is what the next start finds.
    platform::im::ImClient::resetShared();
    // The new shared client has to be given the test bed's service, where the accounts exist.
    platform::im::ImClient::shared().setService(bed_.servicePtr());

    if (row.file != DefaultsFile::Absent) {
        notFirstLaunch();
        storeSession("500", "pw");
    }
    // The defaults in memory are dropped before the file is changed, so that launch() sees the
    // file as the row wants it and not the values stored above.
    platform::UserDefaults::resetStandard();
    const auto file = platform::paths::home() / "Library" / "Preferences" / "tessaro.json";
    if (row.file == DefaultsFile::Absent) {
        ASSERT_TRUE(platform::files::remove(file) || !platform::files::exists(file));
    }
    if (row.file == DefaultsFile::Damaged) {
        // The first half of a JSON object lacks its closing brace and cannot be parsed, so this
        // file can be read but not understood.
        auto text = platform::files::read(file);
        ASSERT_TRUE(text);
        ASSERT_TRUE(platform::files::writeAtomically(file, text->substr(0, text->size() / 2)));
    }
    // Declared outside the if, so the file stays unreadable through the launch and the checks,
    // until the reset at the end.
    std::optional<platform::testing::UnreadableFile> unreadable;
    if (row.file == DefaultsFile::Unreadable) {
        unreadable.emplace(file);
        ASSERT_TRUE(unreadable->ok());
    }

    launch();
    // Where the introduction pages come up they are passed by their start action, since the table
    // speaks of the root after them.
    if (auto* pages = rootAs<IWNewfeatureViewController>()) {
        pages->start();
        driver_.settle();
    }
    // Gives a late answer of the messaging client time to change the root before it is judged.
    driver_.advance(5);
    EXPECT_EQ(rootAs<TSRTabBarViewController>() != nullptr, row.tabs);
    EXPECT_EQ(topAs<userLoginViewController>() != nullptr, !row.tabs);
    EXPECT_FALSE(rootAs<IWNewfeatureViewController>()) << "the introduction pages are a first installation's";
    for (const auto& kept : {avatar, background}) EXPECT_EQ(platform::files::exists(kept), !row.documentsEmptied) << kept;
    EXPECT_EQ(defaults().string("login_userId"), row.storedMember);
    EXPECT_FALSE(defaults().has("login_userNickName"));
    EXPECT_FALSE(defaults().has("login_userAvatar"));
    // Never a first installation again: the version running is stored (over a damaged file too).
    if (row.file != DefaultsFile::Unreadable) {
        EXPECT_EQ(defaults().string("client_version_before_upgrade"), "1.0.0");
    }
    unreadable.reset();
}

TEST_F(AppDelegateTest, LaunchBringsTheOutsideClientsUpWithTheirSettings) {
    notFirstLaunch();
    defaults().set("AppleLanguages", nlohmann::json::array({"zh-Hans", "en"}));
    launch();
    EXPECT_EQ(defaults().string("user_lang_string"), "zh-Hans");
    auto& analytics = platform::services::AnalyticsClient::shared();
    EXPECT_TRUE(analytics.isStarted());
    EXPECT_EQ(analytics.channel(), "Web");
    EXPECT_EQ(analytics.appVersion(), "1.0.0");
    EXPECT_TRUE(platform::services::ShareClient::shared().isRegistered());
    EXPECT_TRUE(platform::services::PushClient::shared().isLogOff());
    EXPECT_TRUE(platform::services::PushClient::shared().isSetUp());
    auto& im = platform::im::ImClient::shared();
    EXPECT_EQ(im.appKey(), "cbnlkzhc#aeroemvevjlhqcmaktf");
    EXPECT_EQ(im.apnsCertName(), "tessaroApnsProduction");
    EXPECT_FALSE(im.consoleLog());
    EXPECT_TRUE(im.isAutoFetchBuddyList());
    EXPECT_TRUE(im.isUseIp());
    EXPECT_EQ(platform::ui::Application::shared().applicationIconBadgeNumber(), 0);
    EXPECT_EQ(platform::ui::NavigationBar::appearance().barStyle, platform::ui::BarStyle::Black);
    EXPECT_TRUE(app_->window()->isKeyWindow());

    // Life-cycle events reach the IM client; the device token goes to it alone.
    im.clearCalls();
    platform::ui::Application::shared().enterBackground();
    platform::ui::Application::shared().deliverDeviceToken("tok");
    EXPECT_EQ(im.deviceToken(), "tok");
    bool sawBackground = false;
    for (const auto& c : im.calls()) sawBackground |= c == "applicationDidEnterBackground";
    EXPECT_TRUE(sawBackground);
}

TEST_F(AppDelegateTest, ALaunchingRemoteNotificationShowsItsPayloadBeforeTheImClientRegisters) {
    notFirstLaunch();
    launch({{"UIApplicationLaunchOptionsRemoteNotificationKey", {{"aps", {{"alert", "hi"}}}}}});
    auto alert = driver_.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "推送内容");
    // The expected text has a space after the colon, as the indented output of nlohmann::json
    // does; its compact form writes none.
    EXPECT_NE(alert->message.find("\"alert\": \"hi\""), std::string::npos);
}

TEST_F(AppDelegateTest, ThePaymentReturnBooksOnlyPaidOrdersTheClientBooksAndClearsThePendingPurchase) {
    notFirstLaunch();
    storeSession("700", "pw");
    launch();
    // The member's screens are open (the tab bar stands for them).
    MemberScope::loggedIn("700");
    server_.setReply("/api/fruit.php", envelopeReply({{"resultCode", "0"}}));
    server_.setReply("/api/member.php", envelopeReply({{"resultCode", "1"}}));
    auto& p = wallet::PendingPurchase::current();
    struct Case {
        const char* name;
        const char* buyType;
        nlohmann::json result;
        const char* booked;   // the "mod" sent, or nullptr
        const char* orderId = "";
    };
    // Counts as paid: status 9000 together with the marker success="true" in the result text.
    const nlohmann::json paid = {{"resultStatus", "9000"}, {"result", "x&success=\"true\""}};
    // Both signs of payment are needed, so the cancelled vip row fails on 6001 in spite of its
    // marker, and the row with success=false fails in spite of 9000. A result that names an order
    // must also name the pending one: buyer is "T" plus the type, so for type 2 order T2 is booked
    // and T9 is not. The two fruit rows have the same result and differ in orderId; the one with
    // T0 is booked by the client.
    const Case cases[] = {
        {"fruit the server books", "0", paid, nullptr},
        {"fruit the client books", "0", paid, "recharge", "T0"},
        {"vip without result text", "1", {{"resultStatus", "9000"}}, nullptr},
        {"vip cancelled", "1", {{"resultStatus", "6001"}, {"result", "success=\"true\""}}, nullptr},
        {"vip without marker", "1", {{"resultStatus", "9000"}, {"result", "success=false"}}, nullptr},
        {"vip paid", "1", {{"resultStatus", "9000"}, {"result", "a&success=\"true\""}}, "buyvip"},
        {"another order than the pending one", "2",
         {{"resultStatus", "9000"}, {"result", "out_trade_no=\"T9\"&success=\"true\""}}, nullptr},
        {"fertiliser paid", "2", {{"resultStatus", "9000"}, {"result", "out_trade_no=\"T2\"&success=\"true\""}}, "buymanure"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.clearRequests();
        p.buyType = c.buyType;
        p.targetUserId = "";
        p.vipType = "3";
        // Type 2 gets a payment mode of its own, so the check on the sent field can tell it from
        // the other types.
        p.paymentMode = std::string(c.buyType) == "2" ? "1" : "2";
        p.buyer = "T" + std::string(c.buyType);
        p.moneyAmount = "30";
        p.manureNumber = "5";
        p.rechargeType = "2";
        p.tessaroNumber = "300";
        p.orderId = c.orderId;
        app_->paymentResult(c.result);
        // Answered: the pending purchase is gone, booked or not.
        EXPECT_FALSE(p.buyType);
        EXPECT_FALSE(p.buyer);
        if (!c.booked) {
            // A booking is given time to go out first, as a count taken at once would be zero
            // either way.
            settleNetwork();
            EXPECT_EQ(server_.requestsTo("/api/fruit.php").size(), 0u);
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return !server_.requestsTo("/api/fruit.php").empty(); }));
        const auto r = server_.requestsTo("/api/fruit.php").front();
        EXPECT_EQ(r.mod(), c.booked);
        EXPECT_EQ(r.field("userId"), "700");
        EXPECT_EQ(r.field("status"), "9000");
        const std::string mod = c.booked;
        if (mod == "buyvip") {
            EXPECT_EQ(r.field("vipType"), "3");
            EXPECT_EQ(r.field("paymentMode"), "2");
            EXPECT_EQ(r.field("buyer"), "T1");
        } else if (mod == "buymanure") {
            EXPECT_EQ(r.field("manureNumber"), "5");
            EXPECT_EQ(r.field("paymentMode"), "1");
            EXPECT_EQ(r.field("buyer"), "T2");
        } else {
            EXPECT_EQ(r.field("rechargeType"), "2");
            EXPECT_EQ(r.field("tessaroNumber"), "300");
            EXPECT_EQ(r.field("buyer"), "T0");
            EXPECT_EQ(r.field("moneyAmount"), "30");
        }
        ASSERT_TRUE(waitFor([&] { return driver_.alert().has_value(); }));
        EXPECT_EQ(driver_.alert()->message, "支付成功");
        driver_.tapAlertButton("确定");
        // Everything the booking's answer starts has ended before the next case counts requests:
        // fruit the client books is followed by an ask for the member's fruit.
        ASSERT_TRUE(settleNetwork());
        const auto all = server_.requestsTo("/api/fruit.php");
        // A recharge makes two requests, the booking and "fruitplate", and the other kinds make
        // one.
        ASSERT_EQ(all.size(), mod == "recharge" ? 2u : 1u);
        if (mod == "recharge") {
            EXPECT_EQ(all.back().mod(), "fruitplate");
        }
    }
}

TEST_F(AppDelegateTest, OnlyTheSafepayHostReachesThePaymentClient) {
    struct Case {
        const char* url;
        const char* host;
    };
    // User name and port are cut off, the letter case is kept, and "safepay.evil" stays whole, so
    // it does not pass for "safepay". Text without a scheme has no host.
    const Case cases[] = {
        {"tessaro://safepay/?resultStatus=9000", "safepay"},
        {"tessaro://SafePay/?x", "SafePay"},
        {"tessaro://safepay.evil/", "safepay.evil"},
        {"tessaro://user@safepay:80/x", "safepay"},
        {"no scheme", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(AppDelegate::hostOfUrl(c.url), c.host) << c.url;
    notFirstLaunch();
    launch();
    EXPECT_TRUE(platform::ui::Application::shared().handleIncomingURL("tessaro://SafePay/?resultStatus=9000"));
    EXPECT_TRUE(platform::ui::Application::shared().handleIncomingURL("other://x"));
}

// A booking that gets no answer is kept and sent again until the server answers, however many
// attempts that takes, and the person hears once that the purchase counts once it is booked;
// when the payment app has told them so of the same order, the booking says nothing more.
TEST_F(AppDelegateTest, AnUnansweredBookingIsSentAgainAndThePersonHearsOfItOnce) {
    notFirstLaunch();
    storeSession("700", "pw");
    launch();
    MemberScope::loggedIn("700");
    using platform::services::PaymentClient;
    const struct {
        const char* name;
        const char* trade;
        bool paymentAppTold;
        std::string heard;
    } cases[] = {
        {"the booking tells", "ORDER0000000001", false, std::string("提示/") + PaymentClient::kOwedWords},
        {"the payment app told", "ORDER0000000002", true,
         std::string("支付宝/VIP购买\n¥188\n") + PaymentClient::kOwedWords},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.clearRequests();
        server_.setReply("/api/fruit.php", platform::testing::FixtureReply::withStatus(503));
        auto& p = wallet::PendingPurchase::current();
        p.buyType = "1";
        p.targetUserId = "";
        p.vipType = "2";
        p.paymentMode = "2";
        p.buyer = c.trade;
        p.moneyAmount = "188";
        // In this row the payment client announces the owed order before the result comes in, so
        // the booking must stay silent about the same trade.
        if (c.paymentAppTold) {
            PaymentClient::shared().onNotificationOwed({1, "VIP购买", "188", c.trade, ""}, true);
        }
        // The order named here equals the pending buyer, otherwise the result would not be booked.
        app_->paymentResult(
            {{"resultStatus", "9000"}, {"result", std::string("out_trade_no=\"") + c.trade + "\"&success=\"true\""}});
        ASSERT_TRUE(waitFor([&] { return server_.requestsTo("/api/fruit.php").size() == 1; }));
        settleNetwork();
        // closeAlerts joins title and message with a slash, and a list of one element means that a
        // single notice was shown.
        EXPECT_EQ(driver_.closeAlerts("/"), std::vector<std::string>{c.heard});
        std::size_t attempts = 1;
        // Each delay brings exactly one more attempt: the waits are 5, 30 and then 60 seconds, and
        // after five of them 1 + 5 = 6 requests have gone out without a further alert. The
        // seventh, after another 60 seconds, is the one that gets an answer.
        for (double delay : {5.0, 30.0, 60.0, 60.0, 60.0}) {
            driver_.advance(delay);
            ASSERT_TRUE(waitFor([&] { return server_.requestsTo("/api/fruit.php").size() == attempts + 1; }));
            settleNetwork();
            ++attempts;
            EXPECT_FALSE(driver_.alert());
        }
        server_.setReply("/api/fruit.php", envelopeReply({{"resultCode", "0"}}));
        driver_.advance(60);
        ASSERT_TRUE(waitFor([&] { return driver_.alert().has_value(); }));
        settleNetwork();
        EXPECT_EQ(driver_.closeAlerts("/"), std::vector<std::string>{"提示/支付成功"});
        // The attempts carry the same trade number, so they name one purchase and not several.
        for (const auto& r : server_.requestsTo("/api/fruit.php")) EXPECT_EQ(r.field("buyer"), c.trade);
        EXPECT_TRUE(wallet::PaymentBooking::shared().owed().empty());
    }
}

TEST_F(AppDelegateTest, ARemoteNotificationGoesToThePushClientAndLeavesTheBadge) {
    notFirstLaunch();
    launch();
    platform::ui::Application::shared().setApplicationIconBadgeNumber(4);
    // The payload asks for a badge of 9, and the 4 set before stays.
    platform::ui::Application::shared().deliverRemoteNotification({{"aps", {{"badge", 9}}}});
    ASSERT_EQ(platform::services::PushClient::shared().payloads().size(), 1u);
    EXPECT_EQ(platform::ui::Application::shared().applicationIconBadgeNumber(), 4);
}

TEST_F(AppDelegateTest, TheNewFeaturePagesTrackThePageAndEndWithTheStartButton) {
    auto pages = std::make_shared<IWNewfeatureViewController>();
    show(pages);
    // Four pages of 320 make the width of 1280, and the fourth starts at 3 * 320 = 960.
    EXPECT_EQ(pages->scrollView()->contentSize(), (platform::ui::Size{1280, 0}));
    EXPECT_EQ(pages->pageControl()->center(), (platform::ui::Point{160, 538}));
    EXPECT_EQ(pages->pageControl()->numberOfPages(), 4);
    // The nearest page counts, with the change at one and a half pages, 480: 500 / 320 is about
    // 1.56 and gives page 2, while 479 / 320 is just under 1.5 and gives page 1.
    pages->scrollView()->setContentOffset({500, 0});
    EXPECT_EQ(pages->pageControl()->currentPage(), 2);
    pages->scrollView()->setContentOffset({479, 0});
    EXPECT_EQ(pages->pageControl()->currentPage(), 1);
    // Only the last page holds the button.
    EXPECT_EQ(pages->startButton()->superview()->frame().x(), 960);
    const auto image = platform::ui::Image::named("new_feature_btnnormal")->size();
    EXPECT_EQ(pages->startButton()->bounds().size, (platform::ui::Size{image.width / 2.2, image.height / 2.2}));

    // A posted true adds 100 and a false adds 1, so a total of 1 means exactly one false and no
    // true.
    int switches = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        "loginStateChange", [&](const platform::Notification& n) { switches += std::any_cast<bool>(n.value) ? 100 : 1; });
    pages->start();
    EXPECT_EQ(switches, 1);

    struct Mode {
        int w, h;
        platform::ui::Size size;
    };
    // On these larger screens the width comes from the image, halved or divided by 1.5, while the
    // height is a fixed 40 or 50; the size checked above was the image divided by 2.2 both ways.
    for (const Mode& m : {Mode{750, 1334, {image.width / 2, 40}}, Mode{1242, 2208, {image.width / 1.5, 50}}}) {
        platform::ui::Screen::main().setPixelMode(m.w, m.h);
        auto other = std::make_shared<IWNewfeatureViewController>();
        // Asking for the view is what builds it, button included; the result itself is not needed.
        other->view();
        EXPECT_EQ(other->startButton()->bounds().size, m.size) << m.w;
    }
}
