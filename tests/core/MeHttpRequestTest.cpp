/*
 * Tests TSRMeHttpRequest against a local fixture server: which fields each operation posts and in
 * what order, what a reply leaves behind in the defaults, the secret store and the avatar file,
 * and which callback ends the operation. MeProbe stands in for the owner and records the callbacks
 * it receives. A test usually queues a reply, starts an operation, waits for the probe or the
 * network, and then inspects the request and the stored state. The last tests cover the text
 * message gateway, which has its own address, fields and XML replies.
 */
#include "MeHttpRequestTestSupport.h"

#include "core/TSRFileManagerTools.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/media/ImageCodec.h"
#include "platform/ui/Image.h"

#include <set>

using platform::testing::FixtureFields;
using platform::testing::FixtureReply;

namespace {

class MeHttpRequestTest : public AppRequestTest {
protected:
    // Sends one operation and waits until the server has it.
    platform::testing::FixtureRequest sent(const std::function<void(TSRMeHttpRequest&)>& op) {
        // Earlier requests are dropped so that lastRequest() can only be the one this operation
        // sends. The result is dereferenced on return, so `op` has to send something.
        server_.clearRequests();
        auto probe = std::make_shared<MeProbe>();
        auto request = makeRequest(probe);
        op(*request);
        EXPECT_TRUE(settleNetwork());
        return *server_.lastRequest();
    }

    // Runs one login with fixed credentials against the given reply body and returns once a
    // callback has arrived. The session can be checked right after it, and the probe tells which
    // callback it was.
    std::shared_ptr<MeProbe> login(const nlohmann::json& body) {
        reply("member", "login", body);
        auto probe = std::make_shared<MeProbe>();
        makeRequest(probe)->loginWithUserAccount("13800000000", "secret");
        EXPECT_TRUE(waitFor([&] { return probe->done(); }));
        return probe;
    }
};

// One operation and the form it must post; `path` and `mod` together name the script and the
// action on the server.
struct FormCase {
    const char* name;
    std::function<void(TSRMeHttpRequest&)> op;
    const char* path;
    FixtureFields fields;   // after "mod", before "clientType" and "clientVersion"
    const char* mod;
};

}  // namespace

TEST_F(MeHttpRequestTest, EveryOperationPostsItsFieldsInOrderToItsScript) {
    // The session user is 777 while the calls below pass ids such as 5, so the exchange and
    // deposit cases show that the id comes from the session and not from an argument.
    TSRSystemInfoTool::setCurrentLoginUserId("777");
    // One plain success per script is enough for the whole table, because what is checked is the
    // request and not the handling of its reply.
    server_.setReply("/api/member.php", envelopeReply({{"resultCode", "0"}}));
    server_.setReply("/api/friend.php", envelopeReply({{"resultCode", "0"}}));
    server_.setReply("/api/fruit.php", envelopeReply({{"resultCode", "0"}}));
    // Some operations choose their fields by an argument. The three recharge cases pass the same
    // values apart from the type: type 1 sends the card, type 2 the amount, order, status and
    // money, and type 3 nothing beyond the user and the type. The login case expects a digest
    // where the call was given "secret".
    const FormCase cases[] = {
        {"reg", [](auto& r) { r.registWithUserId("9", "13800000000", "pw 1", "昵称", "1234"); }, "/api/member.php",
         {{"userId", "9"}, {"mobileNumber", "13800000000"}, {"userPassword", "pw 1"}, {"userNickName", "昵称"},
          {"verifycode", "1234"}}, "reg"},
        {"login digests the password", [](auto& r) { r.loginWithUserAccount("u1", "secret"); }, "/api/member.php",
         {{"userAccount", "u1"}, {"password", "5eb65d433a752f20d1da4eb86c784c8a"}}, "login"},
        {"updatemobile", [](auto& r) { r.rebindMobileNumberWithUserId("5", "15900000000"); }, "/api/member.php",
         {{"userId", "5"}, {"mobileNumber", "15900000000"}}, "updatemobile"},
        {"editpwd", [](auto& r) { r.pwdChangeWithOldPwd("old", "new", "5", "m", "c"); }, "/api/member.php",
         {{"userId", "5"}, {"oldPwd", "old"}, {"newPwd", "new"}, {"mobile", "m"}, {"verifycode", "c"}}, "editpwd"},
        {"checkuid", [](auto& r) { r.sendValidateNumByTessaroServer("138"); }, "/api/member.php",
         {{"mobile", "138"}}, "checkuid"},
        {"checkuidandverify", [](auto& r) { r.checkWithMobile("138", "22"); }, "/api/member.php",
         {{"mobile", "138"}, {"verifycode", "22"}}, "checkuidandverify"},
        {"version", [](auto& r) { r.versionUpdateWithVersion("1.0.0"); }, "/api/member.php",
         {{"platformType", "1"}, {"version", "1.0.0"}}, "version"},
        {"share", [](auto& r) { r.shareTessaroWithUserId("5", "2"); }, "/api/member.php",
         {{"userId", "5"}, {"sharePlatform", "2"}}, "share"},
        {"commend", [](auto& r) { r.loadRecommendationWithUserId("5"); }, "/api/member.php", {{"userId", "5"}}, "commend"},
        {"myinfo", [](auto& r) { r.loadMyProfileWithUserId("5"); }, "/api/friend.php", {{"userId", "5"}}, "myinfo"},
        {"signin sign", [](auto& r) { r.signInWithUserId("5"); }, "/api/friend.php",
         {{"userId", "5"}, {"operation", "sign"}}, "signin"},
        {"signin check", [](auto& r) { r.judgeUserIsSignWithUserId("5"); }, "/api/friend.php",
         {{"userId", "5"}, {"operation", "check"}}, "signin"},
        {"buyvip sends the target after the amount",
         [](auto& r) { r.buyVIPServiceWithUserId("5", "6", "3", "2", "T1", "30", "9000"); }, "/api/fruit.php",
         {{"userId", "5"}, {"vipType", "3"}, {"paymentMode", "2"}, {"buyer", "T1"}, {"moneyAmount", "30"},
          {"targetUserId", "6"}, {"status", "9000"}}, "buyvip"},
        {"recharge by card", [](auto& r) { r.rechargeWithUserId("5", "1", "C9", "100", "O1", "10", "9000"); },
         "/api/fruit.php", {{"userId", "5"}, {"rechargeType", "1"}, {"cardId", "C9"}}, "recharge"},
        {"recharge paid", [](auto& r) { r.rechargeWithUserId("5", "2", "C9", "100", "O1", "10", "9000"); },
         "/api/fruit.php",
         {{"userId", "5"}, {"rechargeType", "2"}, {"tessaroNumber", "100"}, {"buyer", "O1"}, {"status", "9000"},
          {"moneyAmount", "10"}}, "recharge"},
        {"recharge of another type", [](auto& r) { r.rechargeWithUserId("5", "3", "C9", "100", "O1", "10", "9000"); },
         "/api/fruit.php", {{"userId", "5"}, {"rechargeType", "3"}}, "recharge"},
        {"getvisits", [](auto& r) { r.loadRecentAccessFriendListWithUserId("5", "1400"); }, "/api/member.php",
         {{"userId", "5"}, {"oldestTime", "1400"}}, "getvisits"},
        {"feedback", [](auto& r) { r.appFeedBackWithUserId("5", "很好"); }, "/api/member.php",
         {{"userId", "5"}, {"feedBackContent", "很好"}}, "feedback"},
        {"announcement", [](auto& r) { r.loadTessaroAnnounce(); }, "/api/member.php", {}, "announcement"},
        {"agencylist", [](auto& r) { r.loadAgencyListWithPage("1"); }, "/api/member.php", {{"page", "1"}}, "agencylist"},
        {"exchangelist", [](auto& r) { r.loadExchangelistWithUid("5", "2"); }, "/api/fruit.php",
         {{"uid", "5"}, {"page", "2"}}, "exchangelist"},
        {"depositindex", [](auto& r) { r.loadCommissionMainViewWithUid("5"); }, "/api/fruit.php", {{"uid", "5"}},
         "depositindex"},
        {"depositlist", [](auto& r) { r.loadDepositlistWithUid("5", "3"); }, "/api/fruit.php",
         {{"uid", "5"}, {"page", "3"}}, "depositlist"},
        {"setalipay", [](auto& r) { r.applyAlipayWithUserId("5", "a@b", "名"); }, "/api/member.php",
         {{"userId", "5"}, {"alipay", "a@b"}, {"alipayRealName", "名"}}, "setalipay"},
        {"exchange sends the session user", [](auto& r) { r.exchangeMineTicketWithAmount("50"); }, "/api/fruit.php",
         {{"uid", "777"}, {"amount", "50"}}, "exchange"},
        {"deposit sends the session user", [](auto& r) { r.withDrawDepositeWithAmount("60"); }, "/api/fruit.php",
         {{"uid", "777"}, {"amount", "60"}}, "deposit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = sent(c.op);
        EXPECT_EQ(request.path, c.path);
        // Builds the whole form in posting order. For "commend" that is mod=commend, userId=5,
        // clientType=1, clientVersion=1.0.0. Comparing the full list makes a missing, additional
        // or misplaced field fail, not just a wrong value.
        FixtureFields expected{{"mod", c.mod}};
        expected.insert(expected.end(), c.fields.begin(), c.fields.end());
        expected.emplace_back("clientType", "1");
        expected.emplace_back("clientVersion", "1.0.0");
        EXPECT_EQ(request.fields, expected);
    }
}

TEST_F(MeHttpRequestTest, ASuccessfulLoginStoresTheSessionBeforeCallingBack) {
    // Reads the login status from inside the callback, the one moment that shows whether the
    // session was stored first. It then passes the body on to MeProbe, without which done() would
    // not turn true.
    struct Owner : MeProbe {
        std::optional<std::string> statusSeen;
        void loginWithResultBody(const nlohmann::json& b) override {
            statusSeen = platform::UserDefaults::standard().string("login_status");
            MeProbe::loginWithResultBody(b);
        }
    };
    reply("member", "login", {{"resultCode", "0"}, {"userId", "321"}, {"ePwd", "impw"}});
    auto owner = std::make_shared<Owner>();
    makeRequest(owner)->loginWithUserAccount("321", "secret");
    ASSERT_TRUE(waitFor([&] { return owner->done(); }));
    // Storing after the callback would leave this empty, even though the checks below would still
    // pass.
    EXPECT_EQ(owner->statusSeen, "1");
    EXPECT_EQ(defaults().string("login_userId"), "321");
    EXPECT_EQ(defaults().string("recent_login_userId"), "321");
    // The IM password is in the secret store; the defaults only say that there is one.
    EXPECT_EQ(TSRSystemInfoTool::getUserEPwd(), "impw");
    // The defaults hold a fixed marker in place of the password, so code that needs the password
    // must go through getUserEPwd() and not read this key.
    EXPECT_EQ(defaults().string("login_vexmo_pwd"), TSRSystemInfoTool::kEPwdKeptAside);
    // Written to disk, as a restart right after the login must find the session.
    platform::UserDefaults::resetStandard();
    EXPECT_EQ(defaults().string("login_userId"), "321");
}

TEST_F(MeHttpRequestTest, ARefusedLoginStoresNothingButStillCallsBack) {
    // The refused reply carries a user id and a password on purpose: there is something to store,
    // and the result code alone must prevent it.
    auto probe = login({{"resultCode", "1"}, {"userId", "9"}, {"ePwd", "x"}});
    EXPECT_EQ(probe->names(), std::vector<std::string>{"loginWithResultBody"});
    EXPECT_EQ(probe->lastBody()["resultCode"], "1");
    EXPECT_FALSE(defaults().has("login_status"));
    EXPECT_FALSE(defaults().has("login_userId"));
    EXPECT_FALSE(defaults().has("login_vexmo_pwd"));
}

TEST_F(MeHttpRequestTest, ALoginReplyWithoutItsValuesKeepsTheStoredOnes) {
    // The old password is put directly under the defaults key rather than in the secret store, and
    // getUserEPwd() still finds it there.
    defaults().setString("login_userId", "old");
    defaults().setString("login_vexmo_pwd", "oldpw");
    // The user id is absent and the password is empty. Both count as "no value", so the stored
    // ones stay, while the login status is still set to 1.
    login({{"resultCode", "0"}, {"ePwd", ""}});
    EXPECT_EQ(defaults().string("login_status"), "1");
    EXPECT_EQ(defaults().string("login_userId"), "old");
    EXPECT_EQ(TSRSystemInfoTool::getUserEPwd(), "oldpw");
}

TEST_F(MeHttpRequestTest, AnOwnerThatHasGoneGetsNothingButTheSessionIsStored) {
    reply("member", "login", {{"resultCode", "0"}, {"userId", "55"}, {"ePwd", "p"}});
    {
        // The probe lives in this block alone, so it is gone before the main loop can deliver the
        // reply. The test keeps no handle to the request either.
        auto probe = std::make_shared<MeProbe>();
        makeRequest(probe)->loginWithUserAccount("55", "pw");
    }
    // With no probe left to ask, the wait is for the stored id itself.
    ASSERT_TRUE(waitFor([&] { return defaults().has("login_userId"); }));
    EXPECT_EQ(defaults().string("login_userId"), "55");
}

TEST_F(MeHttpRequestTest, FailuresReachOnlyAnOwnerThatImplementsThem) {
    // Three ways to fail: a JSON envelope whose standardCode marks an error, an HTTP error status,
    // and a body that is not JSON. The owner cannot tell them apart, as each ends in the same
    // callback without a body.
    const FixtureReply failures[] = {
        FixtureReply::json(R"({"standardCode":"2","standardMsg":"x"})"),
        FixtureReply::withStatus(500),
        FixtureReply::text("<html>", "text/html"),
    };
    for (const auto& reply : failures) {
        server_.replyOnce("/api/friend.php", "signin", reply);
        auto probe = std::make_shared<MeProbe>();
        makeRequest(probe)->judgeUserIsSignWithUserId("1");
        ASSERT_TRUE(waitFor([&] { return probe->done(); }));
        EXPECT_EQ(probe->names(), std::vector<std::string>{"judgeUserIsSignFailed"});
    }
    server_.replyOnce("/api/friend.php", "signin", FixtureReply::withStatus(500));
    auto bodyOnly = std::make_shared<MeProbe>();
    // Narrows the probe to the success callback, so that it counts as an owner that does not
    // implement the failure one.
    bodyOnly->answered = {MeProbe::Method::JudgeUserIsSignWithResultBody};
    auto request = makeRequest(bodyOnly);
    request->judgeUserIsSignWithUserId("1");
    // No callback is expected, so done() would never turn true; the test waits for the network to
    // settle instead and then finds the list empty.
    ASSERT_TRUE(settleNetwork());
    EXPECT_TRUE(bodyOnly->calls.empty());
}

TEST_F(MeHttpRequestTest, TheUpgradeEnvelopeEndsInTheFailureCallbackAfterThePrompt) {
    int prompts = 0;
    // The hook takes the place of the real prompt and counts its calls. Exactly one prompt is
    // expected for one reply.
    TSRBaseHttpRequest::platformHooks().showUpgradePrompt = [&](std::shared_ptr<TSRBaseHttpRequest>) { ++prompts; };
    // A standardCode of "1" asks for an upgrade, unlike the "2" of the failures above, which
    // reaches the owner without a prompt. To the owner it is still a failure, so it can end its
    // waiting state.
    server_.replyOnce("/api/member.php", "version", FixtureReply::json(R"({"standardCode":"1","standardMsg":"u"})"));
    auto probe = std::make_shared<MeProbe>();
    makeRequest(probe)->versionUpdateWithVersion("1.0.0");
    ASSERT_TRUE(waitFor([&] { return probe->done(); }));
    EXPECT_EQ(probe->names(), std::vector<std::string>{"versionUpdateFailed"});
    EXPECT_EQ(prompts, 1);
}

TEST_F(MeHttpRequestTest, TwoOperationsOnOneObjectEachEndInTheirOwnCallback) {
    reply("member", "version", {{"resultCode", "1"}});
    reply("friend", "signin", {{"resultCode", "0"}});
    auto probe = std::make_shared<MeProbe>();
    auto request = makeRequest(probe);
    request->versionUpdateWithVersion("1.0.0");
    request->judgeUserIsSignWithUserId("1");
    // Both operations are under way on the same object, so a second send must neither cancel the
    // first nor take over its callback.
    ASSERT_TRUE(waitFor([&] { return probe->calls.size() == 2; }));
    const auto names = probe->names();
    // The replies may arrive in either order; a multiset compares which callbacks came and how
    // often, without fixing their sequence.
    EXPECT_EQ((std::multiset<std::string>(names.begin(), names.end())),
              (std::multiset<std::string>{"versionUpdateWithResultBody", "judgeUserIsSignWithResultBody"}));
}

TEST_F(MeHttpRequestTest, TheProfileUpdateSendsSetFieldsAndTheAvatarAndKeepsThemOnSuccess) {
    TSRSystemInfoTool::setCurrentLoginUserId("42");
    // The element shows both kinds of missing value: userCity is nullopt and userSex is an empty
    // string. The first leaves the field out of the form, the second sends it empty, so a caller
    // has to choose between them with care.
    TSRUserElement e;
    e.userId = "42";
    e.userNickName = "新名";
    e.userCity = std::nullopt;
    e.userSex = "";
    platform::media::Bitmap bitmap;
    bitmap.width = 4;
    bitmap.height = 4;
    // Four by four pixels with four bytes each make 64 bytes, the size an RGBA bitmap of these
    // dimensions needs.
    bitmap.rgba.assign(4 * 4 * 4, 200);
    e.avatarFile = platform::ui::Image::fromBitmap(std::move(bitmap));

    reply("member", "updateuinfo", {{"resultCode", "0"}});
    auto probe = std::make_shared<MeProbe>();
    makeRequest(probe)->updateUserProfileWithUserElement(e);
    ASSERT_TRUE(waitFor([&] { return probe->done(); }));

    const auto request = *server_.lastRequest();
    EXPECT_EQ(request.field("userSex"), "");
    EXPECT_TRUE(request.hasField("userSex"));
    EXPECT_FALSE(request.hasField("userCity"));
    EXPECT_EQ(request.fields.front(), (std::pair<std::string, std::string>{"mod", "updateuinfo"}));
    ASSERT_EQ(request.files.size(), 1u);
    EXPECT_EQ(request.files[0].name, "avatarFile");
    EXPECT_EQ(request.files[0].fileName, "avatarFile.jpg");
    EXPECT_EQ(request.files[0].contentType, "image/jpeg");
    // JPEG does not keep pixels exactly, so the test asks whether the upload decodes as an image
    // rather than comparing it with the bitmap.
    EXPECT_TRUE(platform::media::decodeImage(request.files[0].data));

    EXPECT_EQ(defaults().string("login_userNickName"), "新名");
    auto path = TSRFileManagerTools::pathForCurrentLoginUserAvatar();
    ASSERT_TRUE(path);
    // The kept file holds the very bytes that were uploaded, so the picture is not encoded a
    // second time for the local copy.
    EXPECT_EQ(platform::files::read(*path).value_or(""), request.files[0].data);
}

TEST_F(MeHttpRequestTest, AProfileUpdateWithoutAvatarOrRefusedKeepsTheOldFile) {
    TSRSystemInfoTool::setCurrentLoginUserId("42");
    // The path belongs to the current login user, so the id has to be set before it is asked for.
    auto path = TSRFileManagerTools::pathForCurrentLoginUserAvatar();
    ASSERT_TRUE(path);
    // The content need not be an image; it is a marker that shows whether the file was written
    // again.
    ASSERT_TRUE(platform::files::writeAtomically(*path, "old"));
    TSRUserElement e;
    e.userId = "42";
    e.userNickName = "n";

    reply("member", "updateuinfo", {{"resultCode", "0"}});
    auto probe = std::make_shared<MeProbe>();
    makeRequest(probe)->updateUserProfileWithUserElement(e);
    ASSERT_TRUE(waitFor([&] { return probe->done(); }));
    // Without an avatar the form has no file part, and a successful reply must then leave the
    // stored picture alone.
    EXPECT_TRUE(server_.lastRequest()->files.empty());
    EXPECT_EQ(platform::files::read(*path).value_or(""), "old");

    e.userNickName = "refused";
    reply("member", "updateuinfo", {{"resultCode", "3"}});
    auto second = std::make_shared<MeProbe>();
    makeRequest(second)->updateUserProfileWithUserElement(e);
    ASSERT_TRUE(waitFor([&] { return second->done(); }));
    // "n" comes from the first, accepted update. The second one was refused with code 3, so its
    // name must not reach the defaults although the owner was called.
    EXPECT_EQ(defaults().string("login_userNickName"), "n");
}

TEST_F(MeHttpRequestTest, AProfileRecordWithoutUserIdSendsNothing) {
    TSRUserElement e;
    e.userId = std::nullopt;
    auto probe = std::make_shared<MeProbe>();
    makeRequest(probe)->updateUserProfileWithUserElement(e);
    // Moving the clock on gives a delayed send or a late failure the chance to show. Neither is
    // expected: without a user id the call ends silently, and an owner that waits for a callback
    // will not get one.
    advance(120);
    EXPECT_EQ(server_.requestCount(), 0u);
    EXPECT_TRUE(probe->calls.empty());
}

TEST_F(MeHttpRequestTest, VerificationCodesAreFourDigitsWithoutZeroAndNotRepeatedWithinASecond) {
    std::set<std::string> seen;
    // Indexed by digit from 0 to 9, which is why there are ten places although 0 must not occur.
    std::array<int, 10> counts{};
    for (int i = 0; i < 2000; ++i) {
        const auto code = TSRMeHttpRequest::makeVerificationCode();
        ASSERT_EQ(code.size(), 4u);
        for (char c : code) {
            // An assertion and not an expectation, because the character is used as an index on
            // the next line.
            ASSERT_TRUE(c >= '1' && c <= '9') << code;
            ++counts[c - '0'];
        }
        seen.insert(code);
    }
    EXPECT_EQ(counts[0], 0);
    // 2000 codes of 4 digits give 8000 digits, spread over 9 values. The limit of 600 lies far
    // enough below the average that chance will not fail the test, while a digit that is clearly
    // neglected will.
    for (int d = 1; d <= 9; ++d) EXPECT_GT(counts[d], 600) << d;   // about 889 each
    // The clock does not move here: codes made in the same second still differ.
    EXPECT_GT(seen.size(), 1500u);
}

TEST_F(MeHttpRequestTest, GatewayRepliesAreReadByChildName) {
    struct Case {
        const char* name;
        std::string xml;
        std::optional<std::string> code;
        std::optional<std::string> msg;
    };
    // An element that is there but empty reads as "", while a missing one reads as nullopt. Text
    // that cannot be parsed as XML gives nullopt for both values. In the entity case the code
    // element exists but its reference stays unexpanded, so the result is "" and no content of the
    // named file.
    const Case cases[] = {
        {"code and msg", "<?xml version=\"1.0\" encoding=\"utf-8\"?><SubmitResult><code>2</code><msg>提交成功</msg>"
                         "<smsid>9</smsid></SubmitResult>", "2", "提交成功"},
        {"no msg", "<r><code>4085</code></r>", "4085", std::nullopt},
        {"last one counts", "<r><code>1</code><code>7</code><msg>a</msg><msg>b</msg></r>", "7", "b"},
        {"empty values", "<r><code/><msg></msg></r>", "", ""},
        {"not xml", "code=2", std::nullopt, std::nullopt},
        {"not utf-8", "<r><code>\xff\xfe</code></r>", std::nullopt, std::nullopt},
        {"external entity is not expanded",
         "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><r><code>&x;</code></r>", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = TSRMeHttpRequest::parseGatewayReply(c.xml);
        EXPECT_EQ(reply.code, c.code);
        EXPECT_EQ(reply.msg, c.msg);
    }
}

TEST_F(MeHttpRequestTest, AVerificationCodeIsTextedReturnedAtOnceAndNeverLogged) {
    server_.setReply("/gw/webservice/sms.php",
                     FixtureReply::text("<r><code>2</code></r>", "text/xml"));
    // Started before the call, so that lines written while the request is built are searched as
    // well.
    platform::LogCapture log;
    auto probe = std::make_shared<MeProbe>();
    // The code is handed back while the gateway's answer is still to come; that answer reaches the
    // owner later, through the callback.
    const std::string code = makeRequest(probe)->sendSmsAuthCodeToMobileNumber("13800000000");
    ASSERT_EQ(code.size(), 4u);
    ASSERT_TRUE(waitFor([&] { return probe->done(); }));

    const auto request = *server_.lastRequest();
    EXPECT_EQ(request.query, "method=Submit");
    // The gateway gets just these four fields, without the mod and client fields of the other
    // scripts. Building the expected text from the returned code proves that the person is sent
    // the same code the caller will compare with.
    EXPECT_EQ(request.fields, (FixtureFields{{"account", "acct"},
                                             {"password", "gwpass"},
                                             {"mobile", "13800000000"},
                                             {"content", TSRMeHttpRequest::verificationText(code)}}));
    EXPECT_EQ(probe->names(), std::vector<std::string>{"sendSmsAuthCodeWithResultCode"});
    EXPECT_EQ(probe->smsCode, "2");
    // The reply has no msg element, and this callback passes that on as nullopt. The one for free
    // texts turns it into an empty string.
    EXPECT_EQ(probe->smsMsg, std::nullopt);
    // Both the code and the gateway's password are looked for in every captured line, so a log
    // statement that prints the form or the text would fail here.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find(code), std::string::npos) << line;
        EXPECT_EQ(line.find("gwpass"), std::string::npos) << line;
    }
}

TEST_F(MeHttpRequestTest, AFreeTextReturnsEmptyAndReportsMissingValuesAsEmpty) {
    server_.setReply("/gw/webservice/sms.php", FixtureReply::text("<r><code>0</code></r>", "text/html"));
    auto probe = std::make_shared<MeProbe>();
    // A free text has no code to return, so the result is empty even when the message goes out;
    // success is known from the callback alone.
    EXPECT_EQ(makeRequest(probe)->sendSmsToMobileNumber("13800000000", "恭喜"), "");
    ASSERT_TRUE(waitFor([&] { return probe->done(); }));
    EXPECT_EQ(probe->names(), std::vector<std::string>{"sendSmsToMobileNumberWithResultCode"});
    EXPECT_EQ(probe->smsCode, "0");
    EXPECT_EQ(probe->smsMsg, "");
    EXPECT_EQ(server_.lastRequest()->field("content"), "恭喜");
}

TEST_F(MeHttpRequestTest, AGatewayThatFailsOrIsNotConfiguredEndsInTheFailureCallback) {
    server_.setReply("/gw/webservice/sms.php", FixtureReply::withStatus(503));
    auto probe = std::make_shared<MeProbe>();
    // A code comes back although the gateway answers 503. Its presence therefore says nothing
    // about whether the text was sent, and the caller has to wait for the callback.
    EXPECT_EQ(makeRequest(probe)->sendSmsAuthCodeToMobileNumber("13800000000").size(), 4u);
    ASSERT_TRUE(waitFor([&] { return probe->done(); }));
    EXPECT_EQ(probe->names(), std::vector<std::string>{"sendSmsAuthCodeFailed"});

    // From here on no request can be made, so the failure is known at once. It is still delivered
    // from the main loop, which lets the caller finish its own steps after the call before the
    // owner hears of it.
    platform::settings::set("sms.baseUrl", "");
    auto second = std::make_shared<MeProbe>();
    makeRequest(second)->sendSmsToMobileNumber("13800000000", "x");
    EXPECT_TRUE(second->calls.empty());   // never inside the call
    runUntilIdle();
    EXPECT_EQ(second->names(), std::vector<std::string>{"sendSmsToMobileNumberFailed"});
}

TEST_F(MeHttpRequestTest, TheShortInviteUrlIsAskedForAndNotKept) {
    TSRSystemInfoTool::setCurrentLoginUserId("8");
    server_.setReply("/short/create.php", FixtureReply::json(R"({"tinyurl":"https://t/x"})"));
    std::make_shared<TSRMeHttpRequest>()->getUserShortInviteUrl();
    // Ends as soon as the server has the request, which may be before the client has handled the
    // reply.
    ASSERT_TRUE(waitFor([&] { return server_.requestCount() == 1; }));
    EXPECT_EQ(server_.lastRequest()->field("url"), TSRSystemInfoTool::getUserInviteUrl());
    // Lets the reply be handled first; without it the key could be missing merely because nothing
    // had been processed yet.
    runUntilIdle();
    EXPECT_FALSE(defaults().has(TSRSystemInfoTool::shortInviteUrlKey()));
}
