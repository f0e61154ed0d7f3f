#include "tests/core/MeHttpRequestTestSupport.h"

#include "tools/sandbox/SandboxServer.h"

#include "core/TSRStringTools.h"
#include "core/TSRSystemInfoTool.h"
#include "wallet/FruitPurchase.h"
#include "wallet/PaymentOrder.h"
#include "wallet/PaymentPurchase.h"

#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImConversation.h"
#include "platform/services/ImLocalService.h"
#include "platform/services/ImMessage.h"
#include "platform/services/AddressBook.h"
#include "platform/services/PaymentClient.h"
#include "platform/services/PhotoLibraryPicker.h"
#include "platform/services/RemoteImageLoader.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Log.h"
#include "platform/services/ImError.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/testing/ResourceLimit.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace {

class SandboxServerTest : public CoreTest {
protected:
    SandboxServerTest() { open(); }
    ~SandboxServerTest() override { sandbox_.reset(); }

    void open(bool demoConversations = false, const char* folder = "sandbox") {
        sandbox_.reset();
        auto s = sandbox::SandboxServer::start({home() / folder, {}, true, demoConversations});
        ASSERT_TRUE(s) << s.error().message;
        sandbox_ = std::move(*s);
        sandbox_->configureClient();
    }

    // Runs one operation and returns the body its owner got ("" call name when it failed).
    std::shared_ptr<MeProbe> call(const std::function<void(TSRMeHttpRequest&)>& op) {
        auto owner = std::make_shared<MeProbe>();
        auto request = std::make_shared<TSRMeHttpRequest>();
        request->setDelegate(owner);
        op(*request);
        EXPECT_TRUE(waitFor([&] { return owner->done(); }));
        return owner;
    }

    std::string code(const std::shared_ptr<MeProbe>& o) { return o->lastBody().value("resultCode", "(none)"); }

    // The body of one operation's reply, as the sandbox sends it.
    nlohmann::json bodyOf(const std::string& script, const std::string& mod, platform::net::Form fields = {}) {
        auto client = platform::net::HttpClient::create(sandbox_->url("/api/"));
        fields.insert(fields.begin(), {"mod", mod});
        nlohmann::json body;
        client->postForm(script + ".php", fields, [&](const auto&, const nlohmann::json& reply) { body = reply["resultBody"]; },
                         [&](const platform::Error&) { body = "failed"; });
        EXPECT_TRUE(waitFor([&] { return !body.is_null(); }));
        return body;
    }

    // A picture loaded the way the client's rows load one; null when it cannot be had.
    platform::services::RemoteImageLoader::Image loadPicture(const std::string& url) {
        bool done = false;
        platform::services::RemoteImageLoader::Image picture;
        platform::services::RemoteImageLoader::shared().load(url, [&](auto image, auto) {
            if (image) picture = *image;
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; })) << url;
        return picture;
    }

    std::unique_ptr<sandbox::SandboxServer> sandbox_;
};

// The ids of a list in a reply.
std::vector<std::string> idsOf(const nlohmann::json& list) {
    std::vector<std::string> ids;
    for (const auto& entry : list) ids.push_back(entry.value("userId", ""));
    return ids;
}

}  // namespace

TEST_F(SandboxServerTest, ARegisteredMemberLogsInToTheServerAndTheImService) {
    const std::string mobile = "15912345678";
    EXPECT_EQ(code(call([&](auto& r) { r.sendValidateNumByTessaroServer(mobile); })), "0");
    const auto smsCode = sandbox_->lastCodeTo(mobile);
    ASSERT_TRUE(smsCode);

    auto reg = call([&](auto& r) { r.registWithUserId("", mobile, "secret1", "新人", *smsCode); });
    ASSERT_EQ(code(reg), "0");
    const std::string id = reg->lastBody()["newTessaroId"];
    const std::string ePwd = reg->lastBody()["ePwd"];
    EXPECT_FALSE(id.empty());

    // Each login issues a new IM password (the sandbox keeps only its hash): the one the
    // registration gave no longer logs in.
    auto login = call([&](auto& r) { r.loginWithUserAccount(mobile, "secret1"); });
    ASSERT_EQ(code(login), "0");
    const std::string loginEPwd = login->lastBody()["ePwd"];
    EXPECT_NE(loginEPwd, ePwd);
    EXPECT_EQ(TSRSystemInfoTool::getUserId(), id);
    EXPECT_EQ(TSRSystemInfoTool::getUserEPwd(), loginEPwd);

    runUntilIdle();
    auto imLogin = [&](const std::string& password) {
        std::optional<platform::Error> imError;
        bool done = false;
        platform::im::ImClient::shared().chatManager().asyncLoginWithUsername(
            id, password, [&](const nlohmann::json&, const std::optional<platform::Error>& e) {
                imError = e;
                done = true;
            });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return imError;
    };
    const auto stale = imLogin(ePwd);
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->status, platform::im::kImErrorAuthenticationFailed);
    const auto fresh = imLogin(loginEPwd);
    EXPECT_FALSE(fresh) << fresh->message;

    // Logging out ends the IM password: a copy of it (a backup of the data folder, say) is
    // refused by the IM service, and the next login issues the next one.
    bool off = false;
    platform::im::ImClient::shared().chatManager().asyncLogoffWithUnbindDeviceToken(
        true, [&](const nlohmann::json&, const std::optional<platform::Error>& e) { off = !e; });
    ASSERT_TRUE(waitFor([&] { return off; }));
    const auto copied = imLogin(loginEPwd);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->status, platform::im::kImErrorAuthenticationFailed);
    auto next = call([&](auto& r) { r.loginWithUserAccount(mobile, "secret1"); });
    ASSERT_EQ(code(next), "0");
    runUntilIdle();
    const auto again = imLogin(next->lastBody()["ePwd"]);
    EXPECT_FALSE(again) << again->message;

    EXPECT_EQ(code(call([&](auto& r) { r.loginWithUserAccount(id, "wrong!"); })), "1");
}

TEST_F(SandboxServerTest, ANewDemoMemberFindsItsGreetingsOnceAtItsFirstLogin) {
    open(true, "greeting");
    auto imLogin = [&] {
        bool done = false;
        auto& chat = platform::im::ImClient::shared().chatManager();
        chat.asyncLoginWithUsername(sandbox::SandboxServer::kDemoUserId, *sandbox_->newImPassword("100200"),
                                    [&](const nlohmann::json&, const std::optional<platform::Error>&) { done = true; });
        EXPECT_TRUE(waitFor([&] { return done; }));
        runUntilIdle();
    };
    auto unread = [] {
        std::map<std::string, int> counts;
        for (const auto& c : platform::im::ImClient::shared().chatManager().conversations())
            counts[c->chatter()] = c->unreadMessagesCount();
        return counts;
    };
    const std::map<std::string, int> greeted{{"100002", 2}, {"100003", 1}, {"admin", 1}};
    imLogin();
    EXPECT_EQ(unread(), greeted);
    auto latest = platform::im::ImClient::shared().chatManager().conversationForChatter("100002", false)->latestMessage();
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->ext().value("userNickName", ""), "果园老王");
    EXPECT_EQ(latest->ext().value("userAvatar", ""), sandbox_->avatarUrlOf("100002"));
    EXPECT_FALSE(sandbox_->avatarUrlOf("100002").empty());

    // A sandbox that starts again on its saved state greets nobody a second time.
    platform::im::ImClient::resetShared();
    open(true, "greeting");
    imLogin();
    EXPECT_EQ(unread(), greeted);
}

// The friend list names the members' avatars on the sandbox, and a client loads them from it:
// each a picture of the member's own colour, not the grey of the default avatar.
TEST_F(SandboxServerTest, AClientLoadsTheAvatarsOfTheMembersFromTheSandbox) {
    const auto friends = bodyOf("member", "getfriend", {{"userId", "100200"}, {"oldestTime", "0"}});
    ASSERT_TRUE(friends["mutualConcernList"].is_array());
    const auto& first = friends["mutualConcernList"][0];
    ASSERT_EQ(first.value("userId", ""), "100002");
    const std::string avatar = first.value("userAvatar", "");
    EXPECT_EQ(avatar, sandbox_->url("/uc_server/avatar.php?uid=100002&size=middle"));
    const auto picture = loadPicture(avatar);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 160);
    const auto* corner = &picture->rgba[0];
    EXPECT_GT(corner[0], corner[2] + 80) << "a warm colour of its own";

    // The demo member's profile names its drawn avatar; a member who has none gets the site's
    // "no avatar" picture at the same kind of address.
    const std::string own = bodyOf("member", "getinfo", {{"userId", "100200"}, {"targetUserId", "100200"}}).value("userAvatar", "");
    EXPECT_EQ(own, sandbox_->url("/uc_server/avatar.php?uid=100200&size=middle"));
    EXPECT_TRUE(loadPicture(own));
    EXPECT_TRUE(loadPicture(sandbox_->url("/uc_server/avatar.php?uid=999999&size=middle")));
    EXPECT_TRUE(loadPicture(platform::settings::string("site.noAvatarUrl")));
}

// Every address in every fixture reply is on the sandbox and gives a picture.
TEST_F(SandboxServerTest, EveryPictureAddressInTheRepliesIsServed) {
    std::set<std::string> addresses;
    std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& j) {
        if (j.is_string() && j.get<std::string>().find("://") != std::string::npos) addresses.insert(j.get<std::string>());
        if (j.is_structured())
            for (const auto& v : j) collect(v);
    };
    for (const auto& folder : std::filesystem::directory_iterator(platform::paths::resources() / "sandbox")) {
        // Only the folders named after a script hold operations' replies.
        if (!folder.is_directory() || folder.path().filename() == "pictures") continue;
        for (const auto& file : std::filesystem::directory_iterator(folder.path()))
            collect(bodyOf(folder.path().filename().string(), file.path().stem().string()));
    }
    ASSERT_GE(addresses.size(), 30u);
    for (const auto& address : addresses) {
        SCOPED_TRACE(address);
        EXPECT_TRUE(address.starts_with(sandbox_->url("/")));
        const auto picture = loadPicture(address);
        ASSERT_TRUE(picture);
        EXPECT_GE(picture->width, 100);
    }
}

// A sandbox started again listens where it first did whenever that port is free, so that the
// addresses a client kept still reach it: another server on the port moves it elsewhere for
// that run only (never sharing the port), and a damaged state does not move it at all.
TEST_F(SandboxServerTest, ARestartReturnsToTheFirstPortWheneverItIsFree) {
    const int port = sandbox_->server().port();
    open();
    EXPECT_EQ(sandbox_->server().port(), port);

    const auto copy = home() / "copy";
    std::filesystem::create_directories(copy);
    for (const char* file : {"state.json", "port.json"})
        std::filesystem::copy_file(home() / "sandbox" / file, copy / file);
    auto start = [&] {
        auto s = sandbox::SandboxServer::start({copy, {}, false, false});
        EXPECT_TRUE(s) << s.error().message;
        return s ? std::move(*s) : nullptr;
    };
    platform::LogCapture log;
    EXPECT_NE(start()->server().port(), port);
    EXPECT_TRUE(log.contains("port " + std::to_string(port) + " is taken"));

    sandbox_.reset();
    EXPECT_EQ(start()->server().port(), port);
    ASSERT_TRUE(platform::files::writeAtomically(copy / "state.json", "{\"members\": "));
    EXPECT_EQ(start()->server().port(), port);
}

TEST_F(SandboxServerTest, RegistrationRefusalsFollowTheServerCodes) {
    const std::string mobile = "13912345678";
    call([&](auto& r) { r.sendValidateNumByTessaroServer(mobile); });
    const std::string good = *sandbox_->lastCodeTo(mobile);
    struct Case {
        const char* name;
        std::string inviter, mobile, password, code;
        const char* expected;
    };
    const Case cases[] = {
        {"unknown inviter", "999", mobile, "secret1", good, "1"},
        {"short password", "", mobile, "abc", good, "2"},
        {"invalid number", "", "12345", "secret1", good, "4"},
        {"number taken", "", sandbox::SandboxServer::kDemoMobile, "secret1", good, "5"},
        {"wrong code", "", mobile, "secret1", good == "000000" ? "111111" : "000000", "8"},
        {"known inviter", sandbox::SandboxServer::kDemoUserId, mobile, "secret1", good, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(code(call([&](auto& r) { r.registWithUserId(c.inviter, c.mobile, c.password, "n", c.code); })),
                  c.expected);
    }
    EXPECT_EQ(code(call([&](auto& r) { r.sendValidateNumByTessaroServer("abc"); })), "1");
}

TEST_F(SandboxServerTest, ASavedProfileIsReadBackWithItsAvatar) {
    TSRSystemInfoTool::setCurrentLoginUserId(sandbox::SandboxServer::kDemoUserId);
    TSRUserElement e;
    e.userId = sandbox::SandboxServer::kDemoUserId;
    e.userNickName = "改过的名字";
    e.userCity = "杭州";
    platform::media::Bitmap bitmap;
    bitmap.width = bitmap.height = 2;
    bitmap.rgba.assign(16, 90);
    e.avatarFile = platform::ui::Image::fromBitmap(std::move(bitmap));
    auto saved = call([&](auto& r) { r.updateUserProfileWithUserElement(e); });
    ASSERT_EQ(code(saved), "0");

    open();   // a restart of the sandbox keeps it
    auto client = platform::net::HttpClient::create(sandbox_->url("/api/"));
    nlohmann::json body;
    client->postForm("member.php",
                     {{"mod", "getinfo"}, {"userId", "1"}, {"targetUserId", sandbox::SandboxServer::kDemoUserId}},
                     [&](const auto&, const nlohmann::json& reply) { body = reply["resultBody"]; },
                     [&](const platform::Error&) { body = "failed"; });
    ASSERT_TRUE(waitFor([&] { return !body.is_null(); }));
    EXPECT_EQ(body["userNickName"], "改过的名字");
    EXPECT_EQ(body["userCity"], "杭州");
    EXPECT_EQ(body["mobileNumber"], sandbox::SandboxServer::kDemoMobile);
    const std::string avatar = body["userAvatar"];
    EXPECT_EQ(avatar, sandbox_->url("/avatars/100200.jpg"));
}

TEST_F(SandboxServerTest, PasswordRecoveryAndRebindingChangeTheMember) {
    const std::string demo = sandbox::SandboxServer::kDemoMobile;
    call([&](auto& r) { r.sendValidateNumByTessaroServer(demo); });
    const std::string sms = *sandbox_->lastCodeTo(demo);
    EXPECT_EQ(code(call([&](auto& r) { r.checkWithMobile(demo, "0"); })), "1");
    auto check = call([&](auto& r) { r.checkWithMobile(demo, sms); });
    ASSERT_EQ(code(check), "0");
    EXPECT_EQ(check->lastBody()["uid"], sandbox::SandboxServer::kDemoUserId);
    EXPECT_EQ(code(call([&](auto& r) { r.pwdChangeWithOldPwd("", "newpass", "100200", demo, sms); })), "0");
    EXPECT_EQ(code(call([&](auto& r) { r.loginWithUserAccount("100200", "newpass"); })), "0");
    EXPECT_EQ(code(call([&](auto& r) { r.pwdChangeWithOldPwd("wrong", "another1", "100200", "", ""); })), "3");
    EXPECT_EQ(code(call([&](auto& r) { r.pwdChangeWithOldPwd("newpass", "x", "100200", "", ""); })), "1");

    EXPECT_EQ(code(call([&](auto& r) { r.rebindMobileNumberWithUserId("100200", "1"); })), "1");
    EXPECT_EQ(code(call([&](auto& r) { r.rebindMobileNumberWithUserId("100200", "18800001111"); })), "0");
    EXPECT_EQ(code(call([&](auto& r) { r.rebindMobileNumberWithUserId("100200", "18800001111"); })), "2");
    EXPECT_EQ(code(call([&](auto& r) { r.loginWithUserAccount("18800001111", "newpass"); })), "0");
}

TEST_F(SandboxServerTest, FixturesScriptedRepliesAndFailures) {
    auto announce = call([](auto& r) { r.loadTessaroAnnounce(); });
    ASSERT_EQ(code(announce), "0");
    EXPECT_EQ(announce->lastBody()["announcement"].size(), 3u);

    sandbox_->replyNext("friend", "signin", {{"resultCode", "2"}});
    EXPECT_EQ(code(call([](auto& r) { r.signInWithUserId("1"); })), "2");
    EXPECT_EQ(code(call([](auto& r) { r.signInWithUserId("1"); })), "0");   // back to the fixture

    sandbox_->failNext("member", "feedback");
    EXPECT_EQ(call([](auto& r) { r.appFeedBackWithUserId("1", "x"); })->names(),
              std::vector<std::string>{"appFeedBackFailed"});

    int prompts = 0;
    TSRBaseHttpRequest::platformHooks().showUpgradePrompt = [&](std::shared_ptr<TSRBaseHttpRequest>) { ++prompts; };
    sandbox_->replyNext("member", "feedback", {{"standardCode", "1"}, {"standardMsg", "http://x"}});
    EXPECT_EQ(call([](auto& r) { r.appFeedBackWithUserId("1", "x"); })->names(),
              std::vector<std::string>{"appFeedBackFailed"});
    EXPECT_EQ(prompts, 1);
}

// A search finds the members and the people the sandbox lists by the field searched: the number
// or the mobile number as typed, or a part of the nickname; one that finds nobody lists nobody.
TEST_F(SandboxServerTest, TheUserSearchFindsMembersAndPeopleByTheFieldSearched) {
    struct Case {
        const char* keyword;
        const char* field;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"100200", "uid", {"100200"}},
        {"13800138000", "mobile", {"100200"}},
        {"体验", "username", {"100200"}},
        {"100004", "uid", {"100004"}},
        {"13900000004", "mobile", {"100004"}},
        {"胖", "username", {"100021"}},
        {"小美", "username", {"100015"}},
        {"13800138000", "", {"100200"}},
        {"100004", "username", {}},
        {"阿香", "uid", {}},
        {"abcxyz", "username", {}},
        {"999999", "uid", {}},
        {"", "username", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " by " + c.field);
        const auto body = bodyOf("member", "searchall", {{"keyword", c.keyword}, {"field", c.field}});
        EXPECT_EQ(body.value("resultCode", ""), "0");
        ASSERT_TRUE(body.contains("userList")) << body.dump();
        std::vector<std::string> found;
        for (const auto& user : body["userList"]) found.push_back(user.value("userId", ""));
        EXPECT_EQ(found, c.found);
    }
    const auto me = bodyOf("member", "searchall", {{"keyword", "100200"}, {"field", "uid"}})["userList"][0];
    EXPECT_EQ(me.value("userNickName", ""), sandbox_->member("100200")->profile.at("userNickName"));
    EXPECT_NE(me.value("userAvatar", ""), "");
    const auto person = bodyOf("member", "searchall", {{"keyword", "100004"}, {"field", "uid"}})["userList"][0];
    EXPECT_EQ(person.value("userNickName", ""), "阿香");
    EXPECT_EQ(person.value("vipState", ""), "0");
}

// A client in another process takes the line the stand-alone program prints into its
// environment: it names a settings file, readable by this user alone (the line does not carry
// the web login's secret), from which every setting reads back as what configureClient() gives
// this process's client: the device's address book, granted, lists its people; a purchase is
// signed as the merchant and handed to the payment app; the web login has the sandbox's secret;
// the pictures named are served (the avatar of a user who has none among them).
TEST_F(SandboxServerTest, AClientInAnotherProcessIsConfiguredFromThePrintedSettings) {
    const auto environment = sandbox_->clientEnvironment();
    ASSERT_TRUE(environment) << environment.error().message;
    EXPECT_EQ(environment->find(sandbox_->oauthSecret()), std::string::npos);
    const auto equals = environment->find('=');
    ASSERT_NE(equals, std::string::npos);
    const std::string variable = environment->substr(0, equals), file = environment->substr(equals + 1);
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::status(file).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);

    const auto settings = sandbox_->clientSettings();
    std::set<std::string> keys;
    for (const auto& s : settings) {
        keys.insert(s.key);
        platform::settings::set(s.key, nullptr);
    }
    for (const char* key : {"addressBook.permission", "addressBook.vcardFile", "payment.partner", "payment.sellerId",
                            "payment.privateKeyFile", "weibo.appSecret", "weibo.apiBaseUrl", "photos.folder"}) {
        EXPECT_TRUE(keys.count(key)) << key;
    }
    ASSERT_EQ(setenv(variable.c_str(), file.c_str(), 1), 0);
    for (const auto& s : settings) EXPECT_EQ(platform::settings::value(s.key), s.value) << s.key;
    EXPECT_EQ(platform::settings::string("weibo.appSecret"), sandbox_->oauthSecret());

    auto book = platform::services::AddressBook::create();
    EXPECT_TRUE(book->requestAccessAndWait());
    const auto people = book->people();
    ASSERT_TRUE(people) << people.error().message;
    EXPECT_FALSE(people->empty());

    std::optional<wallet::PaymentOrder> recorded;
    EXPECT_EQ(wallet::startPurchase({"特萨罗购买", "购买了10个特萨罗", "1.00", std::nullopt},
                                    [&](const wallet::PaymentOrder& o) { recorded = o; }, nullptr),
              wallet::PurchaseStart::HandedOver);
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->partner, platform::settings::string("payment.partner"));
    EXPECT_TRUE(waitFor([] { return platform::services::PaymentClient::shared().pendingOrder().has_value(); }));
    auto& payment = platform::services::PaymentClient::shared();
    payment.cancelPending();

    // Its payment app has no way in to this process: it tells the sandbox over HTTP, and fruit
    // bought on the recharge screen is booked before the application hears it was paid.
    payment.onPaidNotification = nullptr;
    const std::string me = sandbox::SandboxServer::kDemoUserId;
    const long long usable = sandbox_->member(me)->fruit.usable;
    const auto quantity = wallet::checkedFruitQuantity("1.0", "10");
    ASSERT_TRUE(quantity);
    const std::string trade = wallet::generateTradeNO();
    std::optional<std::string> returned;
    long long usableAtReturn = 0;
    payment.setOpenApplicationUrl([&](const std::string& url) {
        returned = url;
        usableAtReturn = sandbox_->member(me)->fruit.usable;
    });
    ASSERT_EQ(wallet::startPurchase(wallet::fruitOrder(*quantity, wallet::rechargeNotifyUrl(me, *quantity, trade), trade),
                                    [](const wallet::PaymentOrder&) {}, nullptr),
              wallet::PurchaseStart::HandedOver);
    ASSERT_TRUE(waitFor([&] { return payment.pendingOrder().has_value(); }));
    payment.confirmPending();
    ASSERT_TRUE(waitFor([&] { return returned.has_value(); }));
    EXPECT_NE(returned->find("resultStatus=9000"), std::string::npos) << *returned;
    EXPECT_EQ(usableAtReturn, usable + 10);
    payment.setOpenApplicationUrl(nullptr);

    EXPECT_TRUE(loadPicture(platform::settings::string("site.noAvatarUrl")));
    unsetenv(variable.c_str());
}

// Where the settings name no photo library, the sandbox's device offers a few of its pictures (so
// that a member registering in a window can give the avatar the profile form asks for); a
// library the settings name is kept.
TEST_F(SandboxServerTest, TheDeviceOffersAPhotoLibraryWhereTheSettingsNameNone) {
    platform::settings::set("photos.folder", nullptr);
    sandbox_->configureDevice();
    auto offers = platform::services::PhotoLibraryPicker::create()->offeredAssets();
    ASSERT_TRUE(offers) << offers.error().message;
    std::vector<std::string> offered;
    for (const auto& o : *offers) offered.push_back(o.album + "/" + o.asset.file.filename().string());
    EXPECT_EQ(offered, (std::vector<std::string>{"相机胶卷/city.png", "相机胶卷/flowers.png", "相机胶卷/lake.png",
                                                 "相机胶卷/orchard.png", "相机胶卷/tea.png"}));
    // The library the stand-alone program names for a client in another process is that one.
    EXPECT_EQ(sandbox_->photoLibrary().string(), platform::settings::string("photos.folder"));
    const std::string mine = (home() / "mine").string();
    platform::settings::set("photos.folder", mine);
    sandbox_->configureDevice();
    EXPECT_EQ(platform::settings::string("photos.folder"), mine);
}

TEST_F(SandboxServerTest, TheGatewayKeepsWhatTheClientTexted) {
    auto owner = std::make_shared<MeProbe>();
    auto request = std::make_shared<TSRMeHttpRequest>();
    request->setDelegate(owner);
    const std::string sent = request->sendSmsAuthCodeToMobileNumber("18612345678");
    ASSERT_TRUE(waitFor([&] { return owner->done(); }));
    EXPECT_EQ(owner->smsCode, "2");
    EXPECT_EQ(sandbox_->lastCodeTo("18612345678"), sent);
    EXPECT_EQ(sandbox_->textsTo("18612345678"), std::vector<std::string>{TSRMeHttpRequest::verificationText(sent)});
}

// What the programs print for a person to read: every text sent, the server's verification codes
// as well as the client's gateway texts, in order, each once from where the last print ended.
TEST_F(SandboxServerTest, EveryTextSentIsListedInOrderForThePrograms) {
    EXPECT_EQ(code(call([](auto& r) { r.sendValidateNumByTessaroServer("15912345678"); })), "0");
    auto owner = std::make_shared<MeProbe>();
    auto request = std::make_shared<TSRMeHttpRequest>();
    request->setDelegate(owner);
    const std::string texted = request->sendSmsAuthCodeToMobileNumber("18612345678");
    ASSERT_TRUE(waitFor([&] { return owner->done(); }));

    const auto texts = sandbox_->sentTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].mobile, "15912345678");
    EXPECT_NE(texts[0].content.find(*sandbox_->lastCodeTo("15912345678")), std::string::npos);
    EXPECT_EQ(texts[1].mobile, "18612345678");
    EXPECT_EQ(texts[1].content, TSRMeHttpRequest::verificationText(texted));
    ASSERT_EQ(sandbox_->sentTexts(1).size(), 1u);
    EXPECT_EQ(sandbox_->sentTexts(1)[0].mobile, "18612345678");
    EXPECT_TRUE(sandbox_->sentTexts(2).empty());
}

TEST(SandboxHandlers, APathGoesToItsOwnRouteElseToTheInnermostFolderHoldingIt) {
    sandbox::SandboxHandlers table;
    for (const char* path : {"/im/", "/im/events", "/avatars/", "/avatars/big/", "/download/tessaro"}) {
        table.addRoute(path, [path](const platform::testing::FixtureRequest&) {
            return std::optional(platform::testing::FixtureReply::text(path));
        });
    }
    const std::pair<const char*, const char*> cases[] = {
        {"/im/events", "/im/events"},
        {"/im/login", "/im/"},
        {"/im/", "/im/"},
        {"/avatars/big/1.jpg", "/avatars/big/"},
        {"/avatars/1.jpg", "/avatars/"},
        {"/download/tessaro", "/download/tessaro"},
        {"/download/tessaro/x", nullptr},
        {"/download/other", nullptr},
        {"/im", nullptr},
        {"/", nullptr},
        {"", nullptr},
    };
    for (const auto& [path, served] : cases) {
        SCOPED_TRACE(path);
        const auto* route = table.route(path);
        if (!served) {
            EXPECT_EQ(route, nullptr);
            continue;
        }
        ASSERT_NE(route, nullptr);
        EXPECT_EQ((*route)({})->body, served);
    }
    EXPECT_EQ(table.api("member", "login"), nullptr);
}

TEST_F(SandboxServerTest, TheDailySignInHoldsForTheServersDayAndFeedbackIsKept) {
    const std::string demo = sandbox::SandboxServer::kDemoUserId;
    // 2024-05-01 23:30 in China Standard Time.
    clock_.setWallNow(platform::fromUnixSeconds(1714577400));
    auto check = [&] { return code(call([&](auto& r) { r.judgeUserIsSignWithUserId(demo); })); };
    auto sign = [&] { return code(call([&](auto& r) { r.signInWithUserId(demo); })); };
    EXPECT_EQ(check(), "0");
    EXPECT_EQ(sign(), "0");
    EXPECT_EQ(check(), "1");
    EXPECT_EQ(sign(), "1");
    // Midnight in Beijing starts the next day.
    clock_.setWallNow(platform::fromUnixSeconds(1714577400 + 1800));
    EXPECT_EQ(check(), "0");
    const auto checked = call([&](auto& r) { r.judgeUserIsSignWithUserId(demo); })->lastBody();
    EXPECT_EQ(checked.value("activity", "(none)"), "0");
    EXPECT_EQ(checked.value("isAgency", "(none)"), "0");

    EXPECT_EQ(code(call([&](auto& r) { r.appFeedBackWithUserId(demo, "希望增加夜间模式"); })), "0");
    const auto state = nlohmann::json::parse(*platform::files::read(home() / "sandbox" / "state.json"));
    ASSERT_EQ(state["feedback"].size(), 1u);
    EXPECT_EQ(state["feedback"][0]["feedBackContent"], "希望增加夜间模式");
    EXPECT_EQ(state["feedback"][0]["userId"], demo);
}

// A state file that cannot be read as the sandbox's state is reported with the field at fault and
// kept aside; the sandbox starts afresh instead of failing in the middle of a request.
TEST_F(SandboxServerTest, ADamagedStateIsReportedKeptAsideAndReplaced) {
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> damage;
        const char* reported;
    };
    const Case cases[] = {
        {"not an object", [](nlohmann::json& s) { s = nlohmann::json::array(); }, "it is not a JSON object"},
        {"an empty object", [](nlohmann::json& s) { s = nlohmann::json::object(); }, "members is missing"},
        {"no members", [](nlohmann::json& s) { s.erase("members"); }, "members is missing"},
        {"members misspelt", [](nlohmann::json& s) { s["memebers"] = s["members"]; s.erase("members"); }, "members is missing"},
        {"members a list", [](nlohmann::json& s) { s["members"] = nlohmann::json::array(); }, "members is not an object"},
        {"a figure as text", [](nlohmann::json& s) { s["members"]["100200"]["fruit"]["usable"] = "1280"; },
         "members.100200.fruit.usable is not a whole number"},
        {"a fraction", [](nlohmann::json& s) { s["members"]["100200"]["orchard"]["growth"] = 3.5; },
         "members.100200.orchard.growth is not a whole number"},
        {"bottles short", [](nlohmann::json& s) { s["members"]["100200"]["orchard"]["bottles"] = {1, 2}; },
         "members.100200.orchard.bottles is not a list of the right length"},
        {"a record not an object", [](nlohmann::json& s) { s["members"]["100200"]["wallet"]["deposits"][0] = 600; },
         "members.100200.wallet.deposits.0 is not an object"},
        {"a profile number", [](nlohmann::json& s) { s["members"]["100200"]["profile"]["userNickName"] = 7; },
         "members.100200.profile.userNickName is not a text"},
        {"a member under another id", [](nlohmann::json& s) { s["members"]["100200"]["userId"] = "100201"; },
         "members.100200.userId is not the member's id"},
        {"a feed status with a number", [](nlohmann::json& s) { s["feed"]["statuses"] = nlohmann::json::array({nlohmann::json{{"doid", 1000}}}); },
         "feed.statuses.0 is not an object of texts"},
        {"a flag as text", [](nlohmann::json& s) { s["bottles"] = nlohmann::json::array({nlohmann::json{{"shaken", "no"}}}); }, "bottles.0.shaken is not true or false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = home() / "damaged" / c.name;
        open(false, ("damaged/" + std::string(c.name)).c_str());
        sandbox_.reset();
        auto state = nlohmann::json::parse(*platform::files::read(folder / "state.json"));
        c.damage(state);
        const std::string damaged = state.dump();
        ASSERT_TRUE(platform::files::writeAtomically(folder / "state.json", damaged));

        platform::LogCapture log;
        open(false, ("damaged/" + std::string(c.name)).c_str());
        EXPECT_TRUE(log.contains(c.reported)) << ::testing::PrintToString(log.lines());
        EXPECT_EQ(platform::files::read(folder / "state.json.damaged-1").value_or(""), damaged);
        // A new demo member answers as a new one does.
        const auto basket = bodyOf("fruit", "fruitplate", {{"userId", "100200"}});
        EXPECT_EQ(basket.value("userUsableFruitNumber", ""), "1280");
        EXPECT_EQ(code(call([&](auto& r) { r.loginWithUserAccount("100200", "123456"); })), "0");
    }
    // Damaged again: every damaged copy is kept, the earlier one as it was.
    const auto folder = home() / "damaged" / cases[0].name;
    const std::string first = platform::files::read(folder / "state.json.damaged-1").value_or("");
    ASSERT_TRUE(platform::files::writeAtomically(folder / "state.json", "{\"members\": "));
    open(false, ("damaged/" + std::string(cases[0].name)).c_str());
    EXPECT_EQ(platform::files::read(folder / "state.json.damaged-2").value_or(""), "{\"members\": ");
    EXPECT_EQ(platform::files::read(folder / "state.json.damaged-1").value_or(""), first);
}

// A sandbox that starts afresh (its state.json could not be read whole) beside the IM service it
// kept greets the demo member only with what that service has not delivered yet: after several
// such starts each greeting is held once. A state.json it cannot read at all is said to go
// unsaved once a start, not at every save.
TEST_F(SandboxServerTest, ASandboxStartedAfreshGreetsNobodyTwice) {
    using Path = std::filesystem::path;
    auto rewrite = [](const Path& file, const std::string& text) { ASSERT_TRUE(platform::files::writeAtomically(file, text)); };
    const struct {
        const char* name;
        std::function<void(const Path&)> damage;
        bool unreadable = false;
    } cases[] = {
        {"cut short", [&](const Path& f) { const auto t = *platform::files::read(f); rewrite(f, t.substr(0, t.size() / 2)); }},
        {"empty", [&](const Path& f) { rewrite(f, ""); }},
        {"binary", [&](const Path& f) { rewrite(f, std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11)); }},
        {"an array", [&](const Path& f) { rewrite(f, "[1, 2]"); }},
        {"members missing", [&](const Path& f) { rewrite(f, "{\"nextUserId\": 100300}"); }},
        {"members not an object", [&](const Path& f) { rewrite(f, "{\"members\": [\"100200\"]}"); }},
        {"unreadable", [](const Path&) {}, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = "afresh/" + std::to_string(++n);
        const Path state = home() / folder / "state.json";
        open(true, folder.c_str());
        for (int start = 0; start < 3; ++start) {
            sandbox_.reset();
            c.damage(state);
            platform::LogCapture log;
            {
                std::optional<platform::testing::UnreadableFile> unreadable;
                if (c.unreadable) {
                    unreadable.emplace(state);
                    ASSERT_TRUE(unreadable->ok());
                }
                open(true, folder.c_str());
            }
            // Saved again after the start: the reason is the same, and nothing more is said.
            EXPECT_EQ(bodyOf("fruit", "exchange", {{"uid", "100200"}, {"amount", "1"}}).value("resultCode", ""), "0");
            std::size_t unsaved = 0;
            for (const auto& line : log.lines()) unsaved += line.find("state not saved") != std::string::npos;
            EXPECT_EQ(unsaved, c.unreadable ? 1u : 0u) << ::testing::PrintToString(log.lines());
        }
        std::map<std::string, int> held;
        for (const auto& e : sandbox_->imService()->messagesFor(sandbox::SandboxServer::kDemoUserId)) held[e.from + ":" + e.bodies]++;
        EXPECT_EQ(held.size(), 4u);
        for (const auto& [greeting, times] : held) EXPECT_EQ(times, 1) << greeting;
    }
}

// Every file the sandbox keeps its state in that it cannot read whole, a value of the wrong
// shape included, is kept aside under a number of its own and said so; the IM service keeps the
// accounts it could read (the demo member's, with the message held for it).
TEST_F(SandboxServerTest, EveryStateFileNotReadWholeIsKeptAsideNumbered) {
    using J = nlohmann::json;
    struct Case {
        const char* file;
        std::function<void(J&)> damage;
        const char* said;
    };
    const Case cases[] = {
        {"im/service.json", [](J& s) { s["accounts"]["carol"] = 7; }, "accounts.carol is not an object"},
        {"im/service.json", [](J& s) { s["accounts"]["100002"]["held"] = "none"; }, "accounts.100002.held is not a list"},
        {"state.json", [](J& s) { s["members"]["100200"]["wishes"] = J::object(); }, "members.100200.wishes is not a list"},
        {"port.json", [](J& s) { s["port"] = "8080"; }, "port is not a port number"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.said);
        const std::string name = "files/" + std::to_string(++n);
        open(false, name.c_str());
        platform::im::ImEnvelope held;
        held.messageId = platform::im::ImMessage::newMessageId();
        held.to = sandbox::SandboxServer::kDemoUserId;
        held.bodies = R"([{"type":"txt","msg":"在吗"}])";
        ASSERT_TRUE(sandbox_->imService()->sendAs("100002", held));
        sandbox_.reset();
        const auto file = home() / name / c.file;
        auto state = J::parse(*platform::files::read(file));
        c.damage(state);
        ASSERT_TRUE(platform::files::writeAtomically(file, state.dump()));

        platform::LogCapture log;
        open(false, name.c_str());
        EXPECT_EQ(platform::files::read(file.string() + ".damaged-1").value_or(""), state.dump());
        EXPECT_TRUE(log.contains(c.said)) << ::testing::PrintToString(log.lines());
        EXPECT_TRUE(log.contains("kept as " + file.filename().string() + ".damaged-1"));
        EXPECT_EQ(sandbox_->imService()->heldMessageCount(sandbox::SandboxServer::kDemoUserId), 1u);
        EXPECT_EQ(code(call([&](auto& r) { r.loginWithUserAccount("100200", "123456"); })), "0");
    }
}

// What the sandbox keeps is read back whole by the next sandbox on its folder.
TEST_F(SandboxServerTest, TheStateIsReadBackWholeAfterARestart) {
    EXPECT_EQ(bodyOf("fruit", "exchange", {{"uid", "100200"}, {"amount", "30"}}).value("resultCode", ""), "0");
    EXPECT_EQ(bodyOf("mall", "wish", {{"userId", "100200"}, {"goodsId", "1008"}}).value("resultCode", ""), "0");
    EXPECT_EQ(bodyOf("mall", "handle", {{"userId", "100200"}, {"targetUserId", "100002"}, {"contentType", "1"},
                                        {"wishContent", "早日丰收"}})
                  .value("resultCode", ""),
              "0");
    const auto before = sandbox_->member("100200");
    ASSERT_TRUE(before);
    const std::string saved = *platform::files::read(home() / "sandbox" / "state.json");
    open();
    const auto after = sandbox_->member("100200");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->fruit.usable, before->fruit.usable);
    EXPECT_EQ(after->wallet.tickets, before->wallet.tickets);
    EXPECT_EQ(after->wishes.size(), before->wishes.size());
    EXPECT_EQ(*platform::files::read(home() / "sandbox" / "state.json"), saved);
    EXPECT_FALSE(platform::files::exists(home() / "sandbox" / "state.json.damaged-1"));
}

// Every operation that shows a member's figures shows the same ones, and what changes them
// changes them everywhere: the basket, the orchard, the mall, the dream list, the employees and
// the wallet hold one usable fruit count; the basket and the name card one love count.
TEST_F(SandboxServerTest, EveryOperationShowsTheMembersOneFruitAndLoveCount) {
    const std::string me = sandbox::SandboxServer::kDemoUserId;
    auto usable = [&] {
        const std::map<std::string, std::string> seen = {
            {"basket", bodyOf("fruit", "fruitplate", {{"userId", me}}).value("userUsableFruitNumber", "")},
            {"orchard", bodyOf("fruit", "getorchard", {{"userId", me}, {"targetUserId", me}}).value("userUsableFruitNumber", "")},
            {"mall", bodyOf("mall", "getindex", {{"userId", me}}).value("userUsableFruitNumber", "")},
            {"dream list", bodyOf("mall", "getwish", {{"userId", me}, {"targetUserId", me}}).value("userUsableFruitNumber", "")},
            {"employees", bodyOf("employ", "getemployee", {{"userId", me}}).value("userUsableFruitNumber", "")},
            {"wallet", bodyOf("fruit", "depositindex", {{"uid", me}}).value("extnum", "")},
        };
        std::set<std::string> counts;
        for (const auto& [where, count] : seen) counts.insert(count);
        EXPECT_EQ(counts.size(), 1u) << ::testing::PrintToString(seen);
        return std::stoll(*counts.begin());
    };
    auto love = [&] {
        const auto basket = bodyOf("fruit", "fruitplate", {{"userId", me}}).value("loveValue", "");
        EXPECT_EQ(bodyOf("member", "getinfo", {{"userId", me}, {"targetUserId", me}}).value("loveValue", ""), basket);
        return std::stoll(basket);
    };
    auto total = [&] { return std::stoll(bodyOf("fruit", "fruitplate", {{"userId", me}}).value("userTotalFruitNumber", "")); };

    EXPECT_EQ(usable(), 1280);
    EXPECT_EQ(love(), 27);
    EXPECT_GE(total(), usable());
    EXPECT_EQ(bodyOf("employ", "getemployee", {{"userId", me}}).value("userNickName", ""), sandbox::SandboxServer::kDemoNickName);

    // The harvest: twelve fruit, one of them to the love account.
    EXPECT_EQ(bodyOf("fruit", "pick", {{"userId", me}}).value("gainFruitNumber", ""), "12");
    EXPECT_EQ(usable(), 1291);
    EXPECT_EQ(love(), 28);
    EXPECT_GE(total(), usable());
    // A goods wish just made is listed, and an exchange of a wished goods spends its price.
    EXPECT_EQ(bodyOf("mall", "wish", {{"userId", me}, {"goodsId", "1008"}}).value("resultCode", ""), "0");
    const auto wishes = bodyOf("mall", "getwish", {{"userId", me}, {"targetUserId", me}})["wishesList"];
    ASSERT_FALSE(wishes.empty());
    EXPECT_EQ(wishes[0].value("goodsId", ""), "1008");
    EXPECT_EQ(wishes[0].value("tessaroNumber", ""), "880");
    EXPECT_EQ(bodyOf("mall", "buy", {{"userId", me}, {"goodsId", "1008"}, {"goodsNumber", "1"}}).value("resultCode", ""), "0");
    EXPECT_EQ(usable(), 411);
    // A hire, a gift to an employee and fawning on the boss.
    EXPECT_EQ(bodyOf("employ", "employ", {{"userId", me}, {"employeeUserId", "100004"}, {"purchaseAmount", "130"}})
                  .value("userUsableFruitNumber", ""),
              "281");
    EXPECT_EQ(bodyOf("employ", "pacify", {{"userId", me}, {"employeeUserId", "100015"}, {"actionType", "1"}})
                  .value("userUsableFruitNumber", ""),
              "271");
    EXPECT_EQ(bodyOf("employ", "softsoap", {{"userId", "100002"}, {"employeeUserId", me}, {"actionType", "2"}})
                  .value("userUsableFruitNumber", ""),
              "279");
    EXPECT_EQ(usable(), 279);
    EXPECT_GE(total(), usable());
}

// A fruit gift moves the fruit: the giver pays the count, a tenth of it goes to the giver's love
// account and a fifth in tax, the rest to the receiver; the server's refusals come first.
TEST_F(SandboxServerTest, AFruitGiftMovesTheFruitFromTheGiverToTheReceiver) {
    const std::string me = sandbox::SandboxServer::kDemoUserId;
    auto receiver = sandbox_->addMember("13800138001", "123456", "阿香");
    ASSERT_TRUE(receiver);
    auto gift = [&](const std::string& from, const std::string& content) {
        return bodyOf("member", "conversation",
                      {{"fromUserId", from}, {"toUserId", from == me ? *receiver : me}, {"messageType", "6"},
                       {"messageContentType", "1"}, {"messageContent", content}});
    };
    auto basket = [&](const std::string& id) { return bodyOf("fruit", "fruitplate", {{"userId", id}}); };
    struct Case {
        const char* content;
        const char* code;
    };
    const Case refusals[] = {{"0|", "2"}, {"|谢谢", "2"}, {"501|", "3"}, {"1300|", "3"}};
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(gift(me, c.content).value("resultCode", ""), c.code);
    }
    // Only members give fruit.
    EXPECT_EQ(gift(*receiver, "12|").value("resultCode", ""), "1");

    const auto sent = gift(me, "12|谢谢你的照顾");
    EXPECT_EQ(sent.value("resultCode", ""), "0");
    EXPECT_EQ(sent.value("lovevalue", ""), "1");
    EXPECT_EQ(sent.value("tax", ""), "2");
    EXPECT_FALSE(sent.value("chatId", "").empty());
    EXPECT_EQ(basket(me).value("userUsableFruitNumber", ""), "1268");
    EXPECT_EQ(basket(me).value("loveValue", ""), "28");
    EXPECT_EQ(basket(*receiver).value("userUsableFruitNumber", ""), "1289");
    EXPECT_EQ(basket(*receiver).value("userTotalFruitNumber", ""), "1412");
    // Other records are the fixture's.
    EXPECT_EQ(bodyOf("member", "conversation", {{"fromUserId", me}, {"toUserId", *receiver}, {"messageType", "1"}})
                  .value("chatId", ""),
              "90001");
}

// A person of the fixtures is one person wherever a reply names them: the same nickname, avatar,
// level and work in every list as on their name card.
TEST_F(SandboxServerTest, EveryListNamesAPersonAsTheirNameCardDoes) {
    const std::string me = sandbox::SandboxServer::kDemoUserId;
    const std::vector<nlohmann::json> replies = {
        bodyOf("member", "getfriend", {{"userId", me}}),
        bodyOf("member", "searchall", {{"userId", me}, {"keyword", "无人叫这个名字"}}),
        bodyOf("member", "meet", {{"userId", me}, {"page", "1"}}),
        bodyOf("member", "meet", {{"userId", me}, {"page", "2"}}),
        bodyOf("member", "invitefriends", {{"userId", me}, {"level", "one"}, {"page", "1"}}),
        bodyOf("member", "invitefriends", {{"userId", me}, {"level", "many"}, {"page", "1"}}),
        bodyOf("member", "getvisits", {{"userId", me}}),
        bodyOf("member", "agencylist", {{"userId", me}, {"page", "1"}}),
        bodyOf("employ", "getemployee", {{"userId", me}}),
        bodyOf("employ", "canhire", {{"userId", me}}),
    };
    std::map<std::string, nlohmann::json> cards;
    std::size_t entries = 0;
    std::function<void(const nlohmann::json&)> check = [&](const nlohmann::json& value) {
        if (value.is_structured())
            for (const auto& inner : value) check(inner);
        if (!value.is_object() || !value.contains("userId") || !value.contains("userNickName")) return;
        const std::string id = value["userId"];
        if (!cards.count(id)) cards[id] = bodyOf("member", "getinfo", {{"userId", me}, {"targetUserId", id}});
        SCOPED_TRACE(id);
        ++entries;
        EXPECT_EQ(value["userNickName"], cards[id].value("userNickName", ""));
        if (value.contains("userAvatar")) {
            EXPECT_EQ(value["userAvatar"], cards[id].value("userAvatar", ""));
        }
        for (const char* level : {"vipState", "userVIPState"}) {
            if (value.contains(level)) {
                EXPECT_EQ(value[level], cards[id].value("userVIPState", ""));
            }
        }
        for (const char* work : {"userIndustry", "userCompany", "userJob"}) {
            if (value.contains(work)) {
                EXPECT_EQ(value[work], cards[id].value(work, "")) << work;
            }
        }
    };
    for (const auto& reply : replies) check(reply);
    EXPECT_GE(entries, 40u);
    // Those the other lists showed as grey silhouettes have their drawn avatars in the network.
    EXPECT_EQ(cards["100032"].value("userNickName", ""), "人气王小刘");
    EXPECT_FALSE(cards["100032"].value("userAvatar", "").empty());
}

// Every user a list carries has a picture the sandbox serves, and only the viewer wears the
// viewer's: each person of the fixtures (visitors, the network, the agents, ...) their drawn one,
// a member who has given none the site's picture for none, though their own profile names none
// (so that their profile form asks for one).
TEST_F(SandboxServerTest, EveryUserAListCarriesHasAPictureOfTheirOwnThatTheSandboxServes) {
    const std::string me = sandbox::SandboxServer::kDemoUserId;
    const std::string mobile = "13912340000";
    const auto newcomer = sandbox_->addMember(mobile, "secret1", "新来的");
    ASSERT_TRUE(newcomer) << newcomer.error().message;
    ASSERT_EQ(bodyOf("member", "attention", {{"userId", *newcomer}, {"targetUserId", me}}).value("resultCode", ""), "0");
    const nlohmann::json book = {{{"contactName", "新来的"}, {"mobileNumber", mobile}},
                                 {{"contactName", "海风"}, {"mobileNumber", "13900000031"}}};
    ASSERT_EQ(bodyOf("member", "contactupload", {{"userId", me}, {"contacts", book.dump()}}).value("resultCode", ""), "0");
    const auto comment = bodyOf("friend", "comment",
                                {{"userId", *newcomer}, {"userNickName", "新来的"}, {"messageId", "1000"}, {"textContent", "好"}});
    ASSERT_EQ(comment.value("resultCode", ""), "0");
    const auto firstVisitors = bodyOf("member", "getvisits", {{"userId", me}});
    ASSERT_FALSE(firstVisitors["recentVisitorList"].empty());
    const std::vector<nlohmann::json> replies = {
        bodyOf("member", "getfriend", {{"userId", me}}),
        bodyOf("member", "searchall", {{"userId", me}, {"keyword", "新来的"}}),
        bodyOf("member", "meet", {{"userId", me}, {"page", "1"}}),
        bodyOf("member", "meet", {{"userId", me}, {"page", "2"}}),
        bodyOf("member", "invitefriends", {{"userId", me}, {"level", "one"}, {"page", "1"}}),
        bodyOf("member", "invitefriends", {{"userId", me}, {"level", "many"}, {"page", "1"}}),
        firstVisitors,
        bodyOf("member", "getvisits",
               {{"userId", me}, {"oldestTime", firstVisitors["recentVisitorList"].back().value("visitTime", "")}}),
        bodyOf("member", "agencylist", {{"userId", me}, {"page", "1"}}),
        bodyOf("member", "agencylist", {{"userId", me}, {"page", "2"}}),
        bodyOf("member", "getcontact", {{"userId", me}}),
        bodyOf("employ", "getemployee", {{"userId", me}}),
        bodyOf("employ", "canhire", {{"userId", me}}),
        comment,
    };
    const std::string own = sandbox_->avatarUrlOf(me);
    ASSERT_FALSE(own.empty());
    std::map<std::string, bool> served;
    std::set<std::string> users;
    std::size_t entries = 0, newcomerEntries = 0;
    std::function<void(const nlohmann::json&)> check = [&](const nlohmann::json& value) {
        if (value.is_structured())
            for (const auto& inner : value) check(inner);
        if (!value.is_object() || !value.contains("userAvatar")) return;
        const std::string id = value.contains("userId") ? value.value("userId", "") : value.value("uid", "");
        if (id == "0") return;   // nobody: an employee's boss when there is none
        SCOPED_TRACE(id);
        ++entries;
        users.insert(id);
        const std::string avatar = value.value("userAvatar", "");
        if (id == *newcomer) {
            ++newcomerEntries;
            EXPECT_EQ(avatar, sandbox_->noAvatarUrl());
        } else if (id != me) {
            EXPECT_NE(avatar, own);
            EXPECT_EQ(avatar, sandbox_->avatarUrlOf(id)) << "a person of the fixtures has their drawn picture";
        }
        if (!served.count(avatar)) served[avatar] = !avatar.empty() && static_cast<bool>(loadPicture(avatar));
        EXPECT_TRUE(served[avatar]) << avatar;
    };
    for (const auto& reply : replies) check(reply);
    EXPECT_GE(users.size(), 35u);
    EXPECT_GE(newcomerEntries, 5u) << "the fans, the search, the recommended, the address book, the comment";
    EXPECT_GE(entries, 60u);
    // Seen by others with the site's picture, the newcomer's own profile names none.
    EXPECT_EQ(bodyOf("member", "getinfo", {{"userId", *newcomer}, {"targetUserId", *newcomer}}).value("userAvatar", "?"), "");
    EXPECT_EQ(bodyOf("member", "getinfo", {{"userId", me}, {"targetUserId", *newcomer}}).value("userAvatar", ""),
              sandbox_->noAvatarUrl());
}

// A folder of the earlier sandbox, whose members kept the avatar's flag among their profile's
// texts and whose feed kept its counters apart, is read on: its members log in with their
// avatars, and new statuses take ids after the stored ones.
TEST_F(SandboxServerTest, AStateOfTheEarlierSandboxIsReadOn) {
    const auto folder = home() / "earlier";
    ASSERT_TRUE(platform::files::createDirectories(folder));
    const nlohmann::json earlier = {
        {"nextId", 100202},
        {"members",
         {{"100201",
           {{"userId", "100201"},
            {"mobile", "13900001111"},
            {"passwordMd5", platform::digest::md5Hex("secret1")},
            {"ePwd", "e1"},
            {"profile", {{"userNickName", "老用户"}, {"hasAvatar", true}}}}},
          // The demo member unfollowed one it followed and followed another, hired one and fired one.
          {"100200",
           {{"userId", "100200"},
            {"mobile", "13800138000"},
            {"passwordMd5", platform::digest::md5Hex("123456")},
            {"ePwd", "e0"},
            {"relations", {{"100005", "0"}, {"100032", "2"}}},
            {"employees", {"100004"}},
            {"fired", {"100011"}}}}}},
        {"orchards", {{"100201", {{"usable", 5}}}}},
        {"feed",
         {{"next", {{"status", 1005}, {"comment", 3}, {"words", 2}, {"picture", 1}}},
          {"statuses", nlohmann::json::array({nlohmann::json{{"doid", "1004"}, {"uid", "100201"}, {"message", "旧的"}}})},
          {"words", nlohmann::json::array()},
          {"seeded", true}}},
    };
    ASSERT_TRUE(platform::files::writeAtomically(folder / "state.json", earlier.dump()));
    open(false, "earlier");
    const auto member = sandbox_->member("100201");
    ASSERT_TRUE(member);
    EXPECT_TRUE(member->hasAvatar);
    EXPECT_EQ(member->profile.count("hasAvatar"), 0u);
    EXPECT_EQ(code(call([&](auto& r) { r.loginWithUserAccount("13900001111", "secret1"); })), "0");
    EXPECT_EQ(bodyOf("friend", "sendmessage", {{"userId", "100201"}, {"textContent1", "新的"}}).value("resultCode", ""), "0");
    const auto mine = bodyOf("friend", "getafriendmessage", {{"userId", "100201"}})["messageList"];
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0].value("doid", ""), "1005");
    // The demo member's relations and employees are those it had.
    const auto friends = bodyOf("member", "getfriend", {{"userId", "100200"}});
    EXPECT_EQ(idsOf(friends["followList"]), (std::vector<std::string>{"100023", "100024", "100032"}));
    const auto market = bodyOf("employ", "getemployee", {{"userId", "100200"}});
    EXPECT_EQ(idsOf(market["employeeList"]), (std::vector<std::string>{"100015", "100021", "100004"}));
    EXPECT_EQ(market["bossInfo"].value("userId", ""), "100002");
    EXPECT_FALSE(platform::files::exists(folder / "state.json.damaged-1"));
    // The password's MD5, which logged in as it stood, and the IM password are there no more.
    const std::string kept = platform::files::read(folder / "state.json").value_or("");
    EXPECT_EQ(kept.find(platform::digest::md5Hex("secret1")), std::string::npos);
    EXPECT_EQ(kept.find("\"e1\""), std::string::npos);
}

// Who follows whom is one record: a new member has no relations; a follow makes the follower a
// fan of the one followed, whose lists, counts and synchronisation since a watermark all say so;
// each count on a card is the length of that user's own list.
TEST_F(SandboxServerTest, EveryRelationListAndCountComesFromWhoFollowsWhom) {
    const std::string demo = sandbox::SandboxServer::kDemoUserId;
    const auto added = sandbox_->addMember("15912345678", "secret1", "新朋友");
    ASSERT_TRUE(added);
    const std::string newcomer = *added;
    auto friends = [&](const std::string& id, const std::string& since = {}) {
        return bodyOf("member", "getfriend", {{"userId", id}, {"oldestTime", since}});
    };
    auto card = [&](const std::string& viewer, const std::string& target) {
        return bodyOf("member", "getinfo", {{"userId", viewer}, {"targetUserId", target}});
    };
    auto counts = [&](const std::string& id) {
        const auto c = card(id, id);
        return c.value("mutualCount", "") + "/" + c.value("followMeCount", "") + "/" + c.value("iFollowCount", "");
    };
    auto listed = [&](const std::string& id) {
        const auto f = friends(id);
        return std::to_string(f["mutualConcernList"].size()) + "/" + std::to_string(f["fansList"].size()) + "/" +
               std::to_string(f["followList"].size());
    };

    EXPECT_EQ(counts(newcomer), "0/0/0");
    EXPECT_EQ(listed(newcomer), "0/0/0");
    EXPECT_EQ(counts(demo), "7/4/3");
    EXPECT_EQ(listed(demo), "7/4/3");
    EXPECT_EQ(idsOf(friends(demo)["fansList"]), (std::vector<std::string>{"100011", "100022", "100033", "100034"}));
    // A person's counts are their relations too, and agree with the demo member's.
    EXPECT_EQ(card(demo, "100002").value("relationType", ""), "1");
    EXPECT_EQ(card(demo, "100011").value("relationType", ""), "3");
    EXPECT_EQ(card(demo, "100005").value("relationType", ""), "2");
    EXPECT_EQ(counts("100002"), "6/1/1");

    const std::string watermark = friends(demo).value("currentTime", "");
    EXPECT_EQ(bodyOf("member", "attention", {{"userId", newcomer}, {"targetUserId", demo}}).value("resultCode", ""), "0");
    EXPECT_EQ(bodyOf("member", "attention", {{"userId", newcomer}, {"targetUserId", demo}}).value("resultCode", ""), "2");
    EXPECT_EQ(counts(newcomer), "0/0/1");
    EXPECT_EQ(counts(demo), "7/5/3");
    EXPECT_EQ(listed(demo), "7/5/3");
    EXPECT_EQ(card(demo, newcomer).value("relationType", ""), "3");
    EXPECT_EQ(card(newcomer, demo).value("relationType", ""), "2");
    const auto since = friends(demo, watermark);
    EXPECT_EQ(idsOf(since["operationMeList"]), std::vector<std::string>{newcomer});
    EXPECT_EQ(since["operationMeList"][0].value("operation", ""), "0");
    EXPECT_EQ(since["operationMeList"][0].value("userNickName", ""), "新朋友");
    EXPECT_TRUE(since["myOperationList"].empty());
    // A first synchronisation has whole lists and no operations.
    EXPECT_TRUE(friends(demo)["operationMeList"].empty());

    // Followed back, the two are friends; unfollowed, a fan again.
    EXPECT_EQ(bodyOf("member", "attention", {{"userId", demo}, {"targetUserId", newcomer}}).value("resultCode", ""), "0");
    EXPECT_EQ(counts(newcomer), "1/0/0");
    EXPECT_EQ(counts(demo), "8/4/3");
    EXPECT_EQ(bodyOf("member", "cancelattention", {{"userId", demo}, {"targetUserId", newcomer}}).value("resultCode", ""), "0");
    EXPECT_EQ(bodyOf("member", "cancelattention", {{"userId", demo}, {"targetUserId", newcomer}}).value("resultCode", ""), "2");
    EXPECT_EQ(counts(demo), "7/5/3");
    const auto mine = friends(demo, watermark)["myOperationList"];
    ASSERT_EQ(idsOf(mine), (std::vector<std::string>{newcomer, newcomer}));
    EXPECT_EQ(mine[0].value("operation", ""), "0");
    EXPECT_EQ(mine[1].value("operation", ""), "1");
    // Nobody follows somebody the sandbox does not know.
    EXPECT_EQ(bodyOf("member", "attention", {{"userId", demo}, {"targetUserId", "999999"}}).value("resultCode", ""), "1");

    // The relations are kept.
    open();
    EXPECT_EQ(counts(demo), "7/5/3");
}

// "遇见" recommends the members and people the viewer does not follow: one followed leaves the
// viewer's list (not the other's), one unfollowed comes back, and none the viewer follows is ever
// on it.
TEST_F(SandboxServerTest, TheMeetListRecommendsOnlyThoseTheViewerDoesNotFollow) {
    const std::string demo = sandbox::SandboxServer::kDemoUserId;
    const auto added = sandbox_->addMember("15912345678", "secret1", "新朋友");
    ASSERT_TRUE(added);
    const std::string newcomer = *added;
    auto recommended = [&](const std::string& viewer) {
        std::vector<std::string> ids;
        for (int page = 1; page < 50; ++page) {
            const auto members = bodyOf("member", "meet", {{"userId", viewer}, {"page", std::to_string(page)}})["meetMembers"];
            if (members.empty()) break;
            for (const auto& id : idsOf(members)) ids.push_back(id);
        }
        return ids;
    };
    auto followed = [&](const std::string& viewer) {
        const auto lists = bodyOf("member", "getfriend", {{"userId", viewer}});
        auto ids = idsOf(lists["mutualConcernList"]);
        for (const auto& id : idsOf(lists["followList"])) ids.push_back(id);
        return ids;
    };
    auto lists = [](const std::vector<std::string>& ids, const std::string& id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    auto check = [&](const std::string& viewer) {
        const auto shown = recommended(viewer);
        EXPECT_FALSE(lists(shown, viewer));
        for (const auto& id : followed(viewer)) EXPECT_FALSE(lists(shown, id)) << viewer << " follows " << id;
        return shown;
    };
    // The demo member's friends, of the fixtures, are left out from the start.
    ASSERT_FALSE(followed(demo).empty());
    EXPECT_TRUE(lists(check(demo), newcomer));
    EXPECT_TRUE(lists(check(demo), "100032"));
    EXPECT_TRUE(lists(check(newcomer), demo));

    struct Step {
        const char* mod;
        std::string viewer, target;
    };
    const Step steps[] = {
        {"attention", demo, newcomer},
        {"attention", demo, "100032"},
        {"attention", newcomer, demo},
        {"cancelattention", demo, newcomer},
    };
    for (const auto& [mod, viewer, target] : steps) {
        SCOPED_TRACE(std::string(mod) + " " + viewer + " " + target);
        EXPECT_EQ(bodyOf("member", mod, {{"userId", viewer}, {"targetUserId", target}}).value("resultCode", ""), "0");
        EXPECT_EQ(lists(check(viewer), target), std::string(mod) == "cancelattention");
        // A member followed still has the viewer recommended, unless they follow back.
        if (target != "100032") {
            EXPECT_EQ(lists(check(target), viewer), !lists(followed(target), viewer));
        }
    }
}

// The employee market is the member's: work and gifts raise worths that the next load shows,
// what each employee does holds until it ends, the guard shows as the orchard's gardener, the
// boss is fawned on once a day and freedom costs the worth held; a new member has neither
// employees nor boss.
TEST_F(SandboxServerTest, TheEmployeeMarketKeepsWorthsWorkAndGuard) {
    const std::string me = sandbox::SandboxServer::kDemoUserId;
    auto market = [&] { return bodyOf("employ", "getemployee", {{"userId", me}}); };
    auto order = [&](const char* mod, const std::string& employee, const char* way = "1") {
        return bodyOf("employ", mod, {{"userId", me}, {"employeeUserId", employee}, {"actionType", way}}).value("resultCode", "");
    };
    auto states = [&] {
        std::vector<std::string> out;
        const auto employees = market()["employeeList"];
        for (const auto& e : employees) out.push_back(e.value("userId", "") + ":" + e.value("employeeState", ""));
        return out;
    };
    auto worthOf = [&](const std::string& id) {
        const auto employees = market()["employeeList"];
        for (const auto& e : employees)
            if (e.value("userId", "") == id) return e.value("sellingPriceOfSlave", "");
        return std::string("(none)");
    };
    auto gardener = [&] {
        return bodyOf("fruit", "getorchard", {{"userId", me}, {"targetUserId", me}}).value("currentGardenerUserId", "");
    };

    EXPECT_EQ(market().value("sellingPriceOfSlave", ""), "320");
    EXPECT_EQ(states(), (std::vector<std::string>{"100011:2", "100015:1", "100021:0"}));
    EXPECT_EQ(market()["bossInfo"].value("userId", ""), "100002");
    EXPECT_EQ(market()["bossInfo"].value("sellingPriceOfSlave", ""), "860");
    EXPECT_EQ(worthOf("100021"), "95");
    EXPECT_EQ(gardener(), "100011");

    // Work: refused for one at work or guarding, else raises both worths.
    EXPECT_EQ(order("work", "100015"), "2");
    EXPECT_EQ(order("work", "100011"), "2");
    EXPECT_EQ(order("work", "100004"), "1");
    EXPECT_EQ(order("work", "100021"), "0");
    EXPECT_EQ(market().value("sellingPriceOfSlave", ""), "325");
    EXPECT_EQ(worthOf("100021"), "98");
    // The guard: refused for one at work or guarding already; a new gardener sends the last one home.
    EXPECT_EQ(order("guard", "100021"), "3");
    EXPECT_EQ(order("guard", "100011"), "2");
    EXPECT_EQ(order("fire", "100021"), "3");
    // A gift raises the employee's worth by the gift's.
    EXPECT_EQ(order("pacify", "100021", "2"), "0");
    EXPECT_EQ(worthOf("100021"), "102");
    // Four hours later the work is done; a day later the guard too.
    clock_.setWallNow(clock_.wallNow() + std::chrono::hours(4));
    EXPECT_EQ(states(), (std::vector<std::string>{"100011:2", "100015:0", "100021:0"}));
    EXPECT_EQ(order("guard", "100015"), "0");
    EXPECT_EQ(states(), (std::vector<std::string>{"100011:0", "100015:2", "100021:0"}));
    EXPECT_EQ(gardener(), "100015");
    clock_.setWallNow(clock_.wallNow() + std::chrono::hours(24));
    EXPECT_EQ(gardener(), "0");

    // Fawning: once a day, for fruit and worth.
    auto fawn = [&](const std::string& boss) {
        return bodyOf("employ", "softsoap", {{"userId", boss}, {"employeeUserId", me}, {"actionType", "3"}}).value("resultCode", "");
    };
    EXPECT_EQ(fawn("100003"), "1");
    EXPECT_EQ(fawn("100002"), "0");
    EXPECT_EQ(market()["bossInfo"].value("bossFawnState", ""), "1");
    EXPECT_EQ(fawn("100002"), "2");
    EXPECT_EQ(market().value("sellingPriceOfSlave", ""), "329");
    // Freedom costs the worth held, which the boss gets.
    const long long usable = sandbox_->member(me)->fruit.usable;
    const auto freed = bodyOf("employ", "redeem", {{"userId", "100002"}, {"employeeUserId", me}});
    EXPECT_EQ(freed.value("resultCode", ""), "0");
    EXPECT_EQ(freed.value("sellingPriceOfSlave", ""), "329");
    EXPECT_EQ(sandbox_->member(me)->fruit.usable, usable - 329);
    EXPECT_EQ(market()["bossInfo"].value("userId", ""), "0");

    // A member hired works for the hirer; a new member starts with nobody.
    const auto added = sandbox_->addMember("15912345678", "secret1", "新朋友");
    ASSERT_TRUE(added);
    const auto theirs = bodyOf("employ", "getemployee", {{"userId", *added}});
    EXPECT_TRUE(theirs["employeeList"].empty());
    EXPECT_EQ(theirs["bossInfo"].value("userId", ""), "0");
    EXPECT_EQ(bodyOf("employ", "employ", {{"userId", me}, {"employeeUserId", *added}, {"purchaseAmount", "320"}}).value("resultCode", ""),
              "0");
    EXPECT_EQ(bodyOf("employ", "getemployee", {{"userId", *added}})["bossInfo"].value("userId", ""), me);
    EXPECT_EQ(bodyOf("employ", "employ", {{"userId", *added}, {"employeeUserId", me}, {"purchaseAmount", "329"}}).value("resultCode", ""),
              "5");

    // What the market holds is kept.
    open();
    EXPECT_EQ(market().value("sellingPriceOfSlave", ""), "329");
    EXPECT_EQ(worthOf("100021"), "102");
}

// Every person the sandbox lists has an account on its IM service, so what is sent to them goes.
TEST_F(SandboxServerTest, EveryPersonTheSandboxListsCanBeWrittenTo) {
    runUntilIdle();
    const auto people = nlohmann::json::parse(*platform::files::read(platform::paths::resources() / "sandbox" / "people.json"));
    for (const auto& [id, person] : people.items()) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(sandbox_->imService()->hasAccount(id));
    }
    EXPECT_TRUE(sandbox_->imService()->hasAccount(sandbox::SandboxServer::kDemoUserId));
}

// A registration never takes the number of a person the sandbox lists: that person's name card
// and the IM account that holds what is sent to them stay theirs.
TEST_F(SandboxServerTest, ANewMemberTakesNoNumberOfAPersonTheSandboxLists) {
    const auto folder = home() / "numbers";
    ASSERT_TRUE(platform::files::createDirectories(folder));
    ASSERT_TRUE(platform::files::writeAtomically(folder / "state.json", nlohmann::json{{"nextId", 100900}}.dump()));
    open(false, "numbers");
    const auto people = nlohmann::json::parse(*platform::files::read(platform::paths::resources() / "sandbox" / "people.json"));
    ASSERT_TRUE(people.contains("100900"));
    const auto added = sandbox_->addMember("15912345678", "secret1", "新人");
    ASSERT_TRUE(added);
    EXPECT_FALSE(people.contains(*added)) << *added;
    EXPECT_EQ(bodyOf("member", "getinfo", {{"userId", *added}, {"targetUserId", "100900"}}).value("userNickName", ""),
              people["100900"].value("userNickName", ""));
}

// One like or comment, one about-me entry: the demo statuses' own, the acts made on the sandbox
// before the list first opened and those after it, in a new sandbox and in the states an earlier
// sandbox wrote (before the list's first opening, after it, with every act made before it entered
// twice); the list keeps them across a restart. An entry reads "who kind [text] when", the time
// as the status's or the act's own.
TEST_F(SandboxServerTest, EveryLikeAndCommentHasOneAboutMeEntry) {
    using nlohmann::json;
    const std::string me = sandbox::SandboxServer::kDemoUserId;
    const std::string dateline = "1745950000";
    // An earlier sandbox's feed: the member's status with the likes of 100002 (a demo like) and
    // 100015 (made on the sandbox at 1745960000), the comments of 100003 (a demo comment) and
    // 100015 (at 1745960100), and the entries `words` (who, kind, text, time).
    auto earlier = [&](bool wordsSeeded, const std::vector<std::array<std::string, 4>>& words) {
        json entries = json::array();
        for (const auto& [who, kind, text, when] : words) {
            entries.push_back({{"id", std::to_string(entries.size() + 1)}, {"owner", me}, {"doid", "1000"},
                               {"userNickName", who}, {"message", text}, {"operationType", kind},
                               {"operationTime", when}, {"operationUserId", who}});
        }
        const json status = {{"doid", "1000"}, {"uid", me}, {"username", "特萨体验号"}, {"dateline", dateline},
                             {"message", "你好"},
                             {"likeUserList", json::array({json{{"uid", "100002"}, {"username", "果园老王"}},
                                                           json{{"uid", "100015"}, {"username", "小美"}}})},
                             {"commentList", json::array({json{{"id", "1"}, {"uid", "100003"}, {"message", "欢迎欢迎！"},
                                                               {"dateline", dateline}, {"son", json::array()}},
                                                          json{{"id", "2"}, {"uid", "100015"}, {"message", "真好"},
                                                               {"dateline", "1745960100"}, {"son", json::array()}}})}};
        return json{{"members", json::object()},
                    {"feed",
                     {{"nextStatus", 1001}, {"nextComment", 3}, {"nextWords", 20}, {"seeded", true},
                      {"wordsSeeded", wordsSeeded}, {"statuses", json::array({status})}, {"words", entries}}}};
    };
    const std::array<std::string, 4> demoLike{"100002", "0", "", dateline}, demoComment{"100003", "1", "欢迎欢迎！", dateline},
        ownLike{"100015", "0", "", "1745960000"}, ownComment{"100015", "1", "真好", "1745960100"};
    const std::vector<std::string> all = {"100015 1 真好 own", "100015 0  own", "100003 1 欢迎欢迎！ status",
                                          "100002 0  status"};
    struct Case {
        const char* name;
        json state;   // null: a new sandbox, where 100015 likes and comments before the first opening
        std::vector<std::string> expected;   // newest first
    };
    const Case cases[] = {
        {"a new sandbox", nullptr,
         {"100015 1 真好 own", "100015 0  own", "100003 1 欢迎欢迎！ status", "100004 0  status", "100002 0  status"}},
        {"an earlier state, the list never opened", earlier(false, {ownLike, ownComment}),
         {"100003 1 欢迎欢迎！ status", "100002 0  status", "100015 1 真好 own", "100015 0  own"}},
        {"an earlier state, every act made before the opening entered twice",
         earlier(true, {ownLike, ownComment, demoLike, {"100015", "0", "", dateline}, demoComment,
                        {"100015", "1", "真好", dateline}}),
         {"100003 1 欢迎欢迎！ status", "100002 0  status", "100015 1 真好 own", "100015 0  own"}},
        {"an earlier state, the acts made after the opening", earlier(true, {demoLike, demoComment, ownLike, ownComment}),
         all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = std::string("feed-") + std::to_string(&c - cases);
        if (!c.state.is_null()) {
            ASSERT_TRUE(platform::files::createDirectories(home() / folder));
            ASSERT_TRUE(platform::files::writeAtomically(home() / folder / "state.json", c.state.dump()));
        }
        open(false, folder.c_str());
        const auto mine = bodyOf("friend", "getafriendmessage", {{"userId", me}})["messageList"];
        ASSERT_FALSE(mine.empty());
        const std::string doid = mine.back().value("doid", "");
        const std::string statusTime = mine.back().value("dateline", "");
        if (c.state.is_null()) {
            for (const auto& [mod, text] : {std::pair{"praise", ""}, std::pair{"comment", "真好"}}) {
                EXPECT_EQ(bodyOf("friend", mod,
                                 {{"userId", "100015"}, {"userNickName", "小美"}, {"messageId", doid}, {"textContent", text}})
                              .value("resultCode", ""),
                          "0");
            }
        }
        auto aboutMe = [&] {
            std::vector<std::string> shown;
            const auto words = bodyOf("friend", "getafriendwords", {{"userId", me}})["wordsList"];
            for (const auto& w : words) {
                shown.push_back(w.value("operationUserId", "") + " " + w.value("operationType", "") + " " +
                                w.value("message", "") + " " + (w.value("operationTime", "") == statusTime ? "status" : "own"));
            }
            return shown;
        };
        EXPECT_EQ(aboutMe(), c.expected);
        EXPECT_EQ(aboutMe(), c.expected);
        open(false, folder.c_str());
        EXPECT_EQ(aboutMe(), c.expected);
        const auto kept = nlohmann::json::parse(*platform::files::read(home() / folder / "state.json"))["feed"]["words"];
        EXPECT_EQ(std::count_if(kept.begin(), kept.end(), [&](const json& w) { return w.value("owner", "") == me; }),
                  static_cast<std::ptrdiff_t>(c.expected.size()));
    }
}

// One like, one about-me entry: a like withdrawn takes its entry with it, and a like made again
// has one entry again; the friend's comment and the other likes stay; the list keeps that across
// a restart. A state an earlier sandbox wrote, with a withdrawn like's entry and two of a like
// made again, shows the like once, at the time it was made again.
TEST_F(SandboxServerTest, AWithdrawnLikeTakesItsAboutMeEntryWithIt) {
    using nlohmann::json;
    const std::string me = sandbox::SandboxServer::kDemoUserId;
    const auto mine = bodyOf("friend", "getafriendmessage", {{"userId", me}})["messageList"];
    ASSERT_FALSE(mine.empty());
    const std::string doid = mine.back().value("doid", "");
    auto act = [&](const char* mod, const char* text = "") {
        return bodyOf("friend", mod, {{"userId", "100015"}, {"userNickName", "小美"}, {"messageId", doid}, {"textContent", text}})
            .value("resultCode", "");
    };
    auto entriesOf = [&](const std::string& who) {
        std::vector<std::string> shown;
        const auto words = bodyOf("friend", "getafriendwords", {{"userId", me}})["wordsList"];
        for (const auto& w : words) {
            if (w.value("operationUserId", "") == who) shown.push_back(w.value("operationType", "") + w.value("message", ""));
        }
        return shown;
    };
    const auto others = bodyOf("friend", "getafriendwords", {{"userId", me}})["wordsList"].size();
    EXPECT_EQ(act("comment", "真好"), "0");
    struct Step {
        const char* mod;
        std::vector<std::string> entries;   // 小美's, newest first
    };
    for (const auto& [mod, entries] : {Step{"praise", {"0", "1真好"}}, Step{"delpraise", {"1真好"}},
                                       Step{"praise", {"0", "1真好"}}, Step{"delpraise", {"1真好"}},
                                       Step{"praise", {"0", "1真好"}}}) {
        SCOPED_TRACE(mod);
        EXPECT_EQ(act(mod), "0");
        EXPECT_EQ(entriesOf("100015"), entries);
    }
    EXPECT_EQ(bodyOf("friend", "getafriendwords", {{"userId", me}})["wordsList"].size(), others + 2);
    open();
    EXPECT_EQ(entriesOf("100015"), (std::vector<std::string>{"0", "1真好"}));

    // An earlier sandbox's state: 100015's like withdrawn and made again, 100009's withdrawn.
    const std::string folder = "earlier-likes";
    const json status = {{"doid", "1000"}, {"uid", me}, {"username", "特萨体验号"}, {"dateline", "1745950000"},
                         {"message", "你好"}, {"commentList", json::array()},
                         {"likeUserList", json::array({json{{"uid", "100015"}, {"username", "小美"}}})}};
    json words = json::array();
    for (const auto& [who, when] : {std::pair{"100015", "1745960000"}, std::pair{"100009", "1745960100"},
                                    std::pair{"100015", "1745960200"}}) {
        words.push_back({{"id", std::to_string(words.size() + 1)}, {"owner", me}, {"doid", "1000"}, {"message", ""},
                         {"operationType", "0"}, {"operationTime", when}, {"operationUserId", who}});
    }
    const json state = {{"members", json::object()},
                        {"feed", {{"nextStatus", 1001}, {"nextWords", 4}, {"seeded", true}, {"wordsSeeded", true},
                                  {"oneEntryEach", true}, {"statuses", json::array({status})}, {"words", words}}}};
    ASSERT_TRUE(platform::files::createDirectories(home() / folder));
    ASSERT_TRUE(platform::files::writeAtomically(home() / folder / "state.json", state.dump()));
    open(false, folder.c_str());
    const auto list = bodyOf("friend", "getafriendwords", {{"userId", me}})["wordsList"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].value("operationUserId", ""), "100015");
    EXPECT_EQ(list[0].value("operationTime", ""), "1745960200");
}
