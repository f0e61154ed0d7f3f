#pragma once

#include "tests/app/AppUiTestSupport.h"

#include "app/TSRNavigationViewController.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileDao.h"
#include "friends/TSRSaroletDao.h"
#include "me/TSRMeViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A screen test of the me tab and its screens: the session user "100200", a loopback server as
// the application server, the in-process IM service, and every screen of another feature that
// the me tab opens recorded (what was asked for, with what) and shown as a plain screen.
class MeUiTest : public AppUiTest {
protected:
    static constexpr const char* kUser = "100200";

    // What the me tab asked TSRNavigation to open.
    struct Opened {
        std::string screen;
        std::shared_ptr<TSRUserElement> user;
        std::optional<std::string> tenYearActivity;
        std::optional<std::string> isAgency;
        std::string attentionTitle;
        std::size_t userCount = 0;
    };

    MeUiTest() {
        TSRSystemInfoTool::setCurrentLoginUserId(kUser);
        recordOtherFeatures();
        // Unless a test says otherwise, the server declines the own profile (nothing changes,
        // no message covers the screen) and finds the member signed in today.
        server_.setReply("/api/member.php", "getinfo", envelopeReply({{"resultCode", "1"}}));
        server_.setReply("/api/friend.php", "signin", envelopeReply({{"resultCode", "1"}}));
    }

    // The me tab as the root of a tab's navigation stack, on screen, its first requests answered
    // (the own profile and the sign-in check).
    std::shared_ptr<TSRMeViewController> showMeTab() {
        me_ = std::make_shared<TSRMeViewController>();
        nav_ = std::make_shared<TSRNavigationViewController>(me_);
        show(nav_);
        EXPECT_TRUE(settleNetwork());
        return me_;
    }
    // `screen` pushed over a plain root on a tab's navigation stack, on screen.
    template <class T>
    std::shared_ptr<T> showPushed(std::shared_ptr<T> screen) {
        nav_ = std::make_shared<TSRNavigationViewController>(std::make_shared<platform::ui::ViewController>());
        show(nav_);
        push(screen);
        return screen;
    }
    // The shared IM client logged in as the session user.
    void loginIm() {
        (void)bed_.service().createAccount(kUser, "pw");
        bool done = false;
        platform::im::ImClient::shared().chatManager().asyncLoginWithUsername(
            kUser, "pw", [&](const nlohmann::json&, const std::optional<platform::Error>&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        ASSERT_TRUE(platform::im::ImClient::shared().chatManager().isLoggedIn());
    }
    void push(std::shared_ptr<platform::ui::ViewController> screen) {
        nav_->pushViewController(std::move(screen), false);
        driver_.settle();
    }
    platform::ui::ViewController* top() const { return nav_->topViewController(); }

    // Stores the own profile with `extra` over a whole empty one.
    static void storeOwnProfile(const nlohmann::json& extra) {
        ASSERT_TRUE(TSRUserProfileDao::addUserBaseInfoWithDictionary(wholeProfile(kUser, extra)));
    }
    static void addFriend(const std::string& id, const std::string& nickName, const std::string& relation) {
        TSRUserElement user;
        user.userId = id;
        user.userNickName = nickName;
        ASSERT_TRUE(TSRSaroletDao::addFriendToFriendList(&user, relation));
    }

    // The message bars asked for so far, each "title/text", after letting the queue run.
    std::vector<std::string> bars() { return messageBarsShown(driver_); }
    std::size_t requestsOf(const std::string& script, const std::string& mod) const {
        std::size_t n = 0;
        for (const auto& r : server_.requestsTo("/api/" + script + ".php")) n += r.mod() == mod;
        return n;
    }

    std::shared_ptr<TSRMeViewController> me_;
    std::shared_ptr<TSRNavigationViewController> nav_;
    std::vector<Opened> opened_;

private:
    static Opened named(std::string screen) {
        Opened o;
        o.screen = std::move(screen);
        return o;
    }
    std::shared_ptr<platform::ui::ViewController> recorded(Opened opened) {
        auto screen = std::make_shared<platform::ui::ViewController>();
        screen->setTitle("opened " + opened.screen);
        opened_.push_back(std::move(opened));
        return screen;
    }

    void recordOtherFeatures() {
        using Screen = TSRNavigation::Screen;
        const std::pair<Screen, const char*> screens[] = {
            {Screen::AddressBookConnections, "address book"}, {Screen::Level1Connections, "level 1"},
            {Screen::Level10Connections, "level 10"},         {Screen::LatelyVisitors, "visitors"},
            {Screen::Agents, "agents"},                       {Screen::MineTicketExchange, "mine tickets"},
            {Screen::Recharge, "recharge"},                   {Screen::Mall, "wish mall"},
        };
        for (const auto& [screen, name] : screens) {
            TSRNavigation::setScreenMaker(screen, [this, name = std::string(name)] { return recorded(named(name)); });
        }
        using UserScreen = TSRNavigation::UserScreen;
        const std::pair<UserScreen, const char*> userScreens[] = {
            {UserScreen::OwnNameCard, "own name card"},
            {UserScreen::FruitBasket, "fruit basket"},
            {UserScreen::PayoutAccount, "payout account"},
        };
        for (const auto& [screen, name] : userScreens) {
            TSRNavigation::setUserScreenMaker(screen, [this, name = std::string(name)](std::shared_ptr<TSRUserElement> u) {
                Opened o = named(name);
                o.user = std::move(u);
                return recorded(std::move(o));
            });
        }
        TSRNavigation::setVipPurchaseMaker([this](std::optional<std::string> tenYear, std::optional<std::string> agency) {
            Opened o = named("vip purchase");
            o.tenYearActivity = std::move(tenYear);
            o.isAgency = std::move(agency);
            return recorded(std::move(o));
        });
        TSRNavigation::setFriendListMaker([this](const std::string& title, const std::string& attentionTitle,
                                                 std::vector<std::shared_ptr<TSRUserElement>> users) {
            Opened o = named("friend list " + title);
            o.attentionTitle = attentionTitle;
            o.userCount = users.size();
            return recorded(std::move(o));
        });
    }
};
