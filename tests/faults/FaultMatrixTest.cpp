// Every operation the client sends to the application server, against every way its reply can
// go wrong (the sandbox's fault mode): the request ends with exactly one callback to its owner,
// and when no usable reply came (HTTP 500, a time-out, a dropped connection, a body cut short)
// that callback is the failure callback and the stores (defaults, databases) are as they were.
// The operations are checked against the request classes' sources, so that a new operation
// without a row here fails the test.

#include "tests/core/MeHttpRequestTestSupport.h"
#include "tests/core/RequestTestSupport.h"
#include "tests/feed/MeetProbe.h"
#include "tests/friends/SaroletProbe.h"
#include "tests/orchard/service/SquareProbe.h"

#include "tools/sandbox/SandboxServer.h"

#include "app/AppWiring.h"
#include "core/TSRConnectionsElement.h"
#include "core/TSRMeHttpRequest.h"
#include "core/TSRSqdbConnection.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserChatInfoElement.h"
#include "core/TSRUserElement.h"
#include "feed/meet/TSRMeetHttpRequest.h"
#include "friends/TSRSaroletHttpRequest.h"
#include "orchard/service/TSREmployeeElement.h"
#include "orchard/service/TSRSquareHttpRequest.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

using Fault = sandbox::SandboxServer::Fault;

// The member who sends nearly every request below, and the one the fixture marks as logged in. It
// comes from the sandbox's own constant, so the two cannot drift apart.
constexpr const char* kMe = sandbox::SandboxServer::kDemoUserId;
constexpr const char* kFriend = "100002";

// The callbacks of the member protocol the app tests' probe leaves out.
class MeMatrixProbe : public MeProbe {
public:
    // __func__ yields the bare method name, such as shareTessaroFailed, and that string is what
    // the matrix judges. A transport fault passes only if the recorded name contains "Fail", so a
    // failure callback has to record its own name and not a shared label.
    void shareTessaroWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void shareTessaroFailed() override { record(__func__); }
    void loadRecommendationWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void loadRecommendationFailed() override { record(__func__); }
    void loadMyProfileWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void loadMyProfileFailed() override { record(__func__); }
    void signInFailed() override { record(__func__); }
    void buyVIPServiceWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void buyVIPServiceFailed() override { record(__func__); }
    void rechargeFailed() override { record(__func__); }
    void rebindMobileNumberFailed() override { record(__func__); }
    void loadRecentAccessFriendListWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void loadRecentAccessFriendListFailed() override { record(__func__); }
    void loadAnnouncementFailed() override { record(__func__); }
    void pwdChangeFailed() override { record(__func__); }
    void sendValidateNumByTessaroServerFailed() override { record(__func__); }
    void checkMobileAndVerifyFailed() override { record(__func__); }
    void applyAlipayWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void applyAlipayFailed() override { record(__func__); }
    void loadAgencyListWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void loadAgencyListFailed() override { record(__func__); }
    void loadExchangelistWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void loadExchangelistFailed() override { record(__func__); }
    void loadDepositlistWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void loadDepositlistFailed() override { record(__func__); }
    void loadCommissionMainViewWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void loadCommissionMainViewFailed() override { record(__func__); }
    void exchangeMineTicketWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void exchangeMineTicketFailed() override { record(__func__); }
    void withDrawDepositeWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void withDrawDepositeFailed() override { record(__func__); }
};

// The callbacks of the profile protocol the core tests' probe leaves out.
class ProfileProbe : public ProbeDelegate {
public:
    // Recorded by method name as in MeMatrixProbe, because the matrix tells success from failure
    // by that name alone.
    void requestLikeMeUserListWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void requestLikeMeUserListFailed() override { record(__func__); }
    void requestILikeUserListWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void requestILikeUserListFailed() override { record(__func__); }
    void userRecommendFailed() override { record(__func__); }
    void addOrchardForbiddenUserFailed() override { record(__func__); }
    void deleteOrchardForbiddenUserWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void deleteOrchardForbiddenUserFailed() override { record(__func__); }
    void addBlackListUserWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void addBlackListUserFailed() override { record(__func__); }
};

// One operation: the script and mod it posts, and how to start it on a request whose owner is
// the probe; `heard` gives the probe's calls afterwards.
struct Operation {
    // Together with mod this is the key under which the fault is queued, so it must equal what the
    // request really posts. The check against the sources compares mods only; a wrong script shows
    // up when the queued fault is never met.
    std::string script;
    std::string mod;
    // Two steps in one: calling start sends the request, and the function it returns can be called
    // repeatedly to poll the names heard so far. Keep that returned function until the request is
    // over, since it owns the probe and the request.
    std::function<std::function<std::vector<std::string>()>()> start;
};

// Starts `call` on a new request of class `Request` owned by a new `Probe`; the returned function
// reads what the probe heard. The probe and the request live as long as it does.
template <class Request, class Probe>
Operation operation(std::string script, std::string mod, std::function<void(Request&)> call) {
    // The call is captured by copy, so one Operation can be started again for each fault. Every
    // start makes its own probe and request, so a callback heard under one fault is never counted
    // under the next.
    return {std::move(script), std::move(mod), [call] {
                auto probe = std::make_shared<Probe>();
                auto request = std::make_shared<Request>();
                // The owner is set before the call, so a callback made while the call is still
                // running is heard too.
                request->setDelegate(probe);
                call(*request);
                // Capturing both pointers ties their lives to the reader. names() is asked anew on
                // each call, so callbacks that arrive later are seen.
                return std::function<std::vector<std::string>()>([probe, request] { return probe->names(); });
            }};
}

// The single address book entry that the contactupload row uploads.
TSRConnectionsElement contact() {
    TSRConnectionsElement c;
    c.contactName = "张三";
    c.mobileNumber = "13800000001";
    return c;
}

// The message the conversation row publishes, from the logged-in member to the friend. Each call
// builds a new object, so nothing a request might change in it carries over to the next run.
std::shared_ptr<TSRUserChatInfoElement> giftMessage() {
    auto e = std::make_shared<TSRUserChatInfoElement>();
    e->fromUserId = kMe;
    e->fromUserNickName = "我";
    e->toUserId = kFriend;
    e->messageType = "6";
    e->messageContentType = "1";
    e->messageContent = "5|";
    e->messageMode = "1";
    return e;
}

// Builds the table both tests walk, one row per client method and not per mod. Two methods may
// post the same mod, as signInWithUserId and judgeUserIsSignWithUserId both post signin, and each
// has its row because each has its own callbacks to get right. The same mod may also stand under
// two scripts, as praise does under member and friend.
std::vector<Operation> operations() {
    using Me = TSRMeHttpRequest;
    using Square = TSRSquareHttpRequest;
    using Profile = TSRUserProfileHttpRequest;
    using Meet = TSRMeetHttpRequest;
    using Friends = TSRSaroletHttpRequest;
    // These helpers fix the request class and its matching probe, so a row gives only what varies.
    // This one takes the script as well, because its class posts to member, friend and fruit.
    auto me = [](const char* script, const char* mod, std::function<void(Me&)> call) {
        return operation<Me, MeMatrixProbe>(script, mod, std::move(call));
    };
    // The script stays a parameter here too, since this class posts to fruit, mall and employ.
    auto square = [](const char* script, const char* mod, std::function<void(Square&)> call) {
        return operation<Square, SquareProbe>(script, mod, std::move(call));
    };
    // All rows of this class post to member, so the script is fixed and only the mod is given.
    auto profile = [](const char* mod, std::function<void(Profile&)> call) {
        return operation<Profile, ProfileProbe>("member", mod, std::move(call));
    };
    // meet and feed drive the same request class with the same probe and differ only in the
    // script, member here and friend below. A row put under the wrong one queues its fault for a
    // request that is never sent.
    auto meet = [](const char* mod, std::function<void(Meet&)> call) {
        return operation<Meet, MeetProbe>("member", mod, std::move(call));
    };
    auto feed = [](const char* mod, std::function<void(Meet&)> call) {
        return operation<Meet, MeetProbe>("friend", mod, std::move(call));
    };
    auto friends = [](const char* mod, std::function<void(Friends&)> call) {
        return operation<Friends, SaroletProbe>("member", mod, std::move(call));
    };
    // A factory and not a shared object, so each hire request gets an element of its own.
    auto employee = [] {
        auto e = std::make_shared<TSREmployeeElement>();
        e->userId = kFriend;
        e->sellingPriceOfSlave = "150";
        return e;
    };
    // Only the id and nickname are set; the other fields keep the defaults of TSRUserElement, and
    // updateuinfo is sent with those.
    auto self = [] {
        TSRUserElement e;
        e.userId = kMe;
        e.userNickName = "特萨体验号";
        return e;
    };
    // The strings of a row must be those its method posts, and its arguments must be ones for
    // which the method really sends a request. If either is wrong, the fault stays queued and
    // runWith reports it.
    return {
        me("member", "reg", [](Me& r) { r.registWithUserId("", "13900000000", "pw", "新人", "1234"); }),
        me("member", "login", [](Me& r) { r.loginWithUserAccount(kMe, "123456"); }),
        me("member", "updateuinfo", [self](Me& r) { r.updateUserProfileWithUserElement(self()); }),
        me("member", "updatemobile", [](Me& r) { r.rebindMobileNumberWithUserId(kMe, "15900000000"); }),
        me("member", "editpwd", [](Me& r) { r.pwdChangeWithOldPwd("123456", "654321", kMe, "13800138000", "1234"); }),
        me("member", "checkuid", [](Me& r) { r.sendValidateNumByTessaroServer("13800138000"); }),
        me("member", "checkuidandverify", [](Me& r) { r.checkWithMobile("13800138000", "1234"); }),
        me("member", "version", [](Me& r) { r.versionUpdateWithVersion("1.0.0"); }),
        me("member", "share", [](Me& r) { r.shareTessaroWithUserId(kMe, "2"); }),
        me("member", "commend", [](Me& r) { r.loadRecommendationWithUserId(kMe); }),
        me("friend", "myinfo", [](Me& r) { r.loadMyProfileWithUserId(kMe); }),
        me("friend", "signin", [](Me& r) { r.signInWithUserId(kMe); }),
        me("friend", "signin", [](Me& r) { r.judgeUserIsSignWithUserId(kMe); }),
        me("fruit", "buyvip", [](Me& r) { r.buyVIPServiceWithUserId(kMe, kFriend, "3", "2", "T1", "30", "9000"); }),
        me("fruit", "recharge", [](Me& r) { r.rechargeWithUserId(kMe, "2", "C9", "100", "O1", "10", "9000"); }),
        me("member", "getvisits", [](Me& r) { r.loadRecentAccessFriendListWithUserId(kMe, ""); }),
        me("member", "feedback", [](Me& r) { r.appFeedBackWithUserId(kMe, "很好"); }),
        me("member", "announcement", [](Me& r) { r.loadTessaroAnnounce(); }),
        me("member", "agencylist", [](Me& r) { r.loadAgencyListWithPage("1"); }),
        me("fruit", "exchangelist", [](Me& r) { r.loadExchangelistWithUid(kMe, "1"); }),
        me("fruit", "depositindex", [](Me& r) { r.loadCommissionMainViewWithUid(kMe); }),
        me("fruit", "depositlist", [](Me& r) { r.loadDepositlistWithUid(kMe, "1"); }),
        me("member", "setalipay", [](Me& r) { r.applyAlipayWithUserId(kMe, "a@b.cn", "名"); }),
        me("fruit", "exchange", [](Me& r) { r.exchangeMineTicketWithAmount("50"); }),
        me("fruit", "deposit", [](Me& r) { r.withDrawDepositeWithAmount("60"); }),

        square("fruit", "getorchard", [](Square& r) { r.loadOrchardInfoWithUserId(kMe, kMe); }),
        square("fruit", "pick", [](Square& r) { r.pickingFruitWithUserId(kMe); }),
        square("fruit", "steal", [](Square& r) { r.stoleFruitWithUserId(kMe, kFriend); }),
        square("fruit", "water", [](Square& r) { r.wateringWithUserId(kMe, "-1", "1"); }),
        square("fruit", "helpwater", [](Square& r) { r.helpToWaterWithUserId(kMe, "我", kFriend); }),
        square("fruit", "fertilize", [](Square& r) { r.spreadManureWithUserId(kMe, "1", "1"); }),
        square("fruit", "buymanure", [](Square& r) { r.buySupperManureWithUserId(kMe, "3", "1", "B1", "15.0", "9000"); }),
        square("fruit", "fruitplate", [](Square& r) { r.loadFruitBasketInfoWithUserId(kMe); }),
        square("mall", "handle",
               [](Square& r) { r.hangWishBottleWithUserId(kMe, kFriend, "1", "平安喜乐", std::nullopt, std::nullopt); }),
        square("mall", "shake", [](Square& r) { r.shakeWishBottleWithUserId(kMe, kMe); }),
        square("mall", "delhandle", [](Square& r) { r.deleteWishBottleWithUserId(kMe, "12"); }),
        square("fruit", "getmanurelist", [](Square& r) { r.loadGardenMatureListWithPage("1"); }),
        square("employ", "getemployee", [](Square& r) { r.loadLongtermEmployeeMarketInfoWithUserId(kMe); }),
        square("employ", "canhire", [](Square& r) { r.loadUserListToHireWithUserId(kMe); }),
        square("employ", "employ", [employee](Square& r) { r.hireWithUserId(kMe, "我", employee()); }),
        square("employ", "fire", [](Square& r) { r.fireWithUserId(kMe, "我", kFriend); }),
        square("employ", "pacify", [](Square& r) { r.appeaseWithUserId(kMe, "我", kFriend, "4"); }),
        square("employ", "work", [](Square& r) { r.distributeWorkWithUserId(kMe, "我", kFriend, "3"); }),
        square("employ", "softsoap", [](Square& r) { r.fawnOnBossWithUserId(kFriend, kMe, "我", "2"); }),
        square("employ", "redeem", [](Square& r) { r.buyFreedomWithUserId(kFriend, kMe, "我"); }),
        square("employ", "guard", [](Square& r) { r.toTakeCareOfOrchardWithUserId(kMe, "我", kFriend); }),
        square("mall", "getindex", [](Square& r) { r.loadHomePageAdsAndGoodsWithLoadType("1", ""); }),
        square("mall", "getdetail", [](Square& r) { r.loadGoodsDetailWithGoodsId("1008"); }),
        square("mall", "buy",
               [](Square& r) { r.buyGoodsWithUserId(kMe, "我", "1008", "1", "1", "880", "王", "地址", "310000", ""); }),
        square("mall", "wish", [](Square& r) { r.makeAWishToGoodsWithUserId(kMe, "1008"); }),
        square("mall", "getwish", [](Square& r) { r.loadDreamListWithUserId(kMe, kMe); }),
        square("mall", "wishdel", [](Square& r) { r.deleteWishWithUserId(kMe, "70"); }),
        square("mall", "dreamadd", [](Square& r) { r.haveADreamWithUserId(kMe, "去云南旅行"); }),
        square("mall", "updatevisible", [](Square& r) { r.updateDreamListSettingWithUserId(kMe, "2"); }),
        square("fruit", "applylist", [](Square& r) { r.loadMyconsumptionYouPayWithUserId(kMe, "1", "1"); }),
        square("fruit", "cancelapply", [](Square& r) { r.cancelTheReimbursementInterfaceWithApplyId("501"); }),
        square("fruit", "applypayment",
               [](Square& r) { r.applyPayWithUserId(kMe, "我", "蜀香阁", "杭州", "餐饮", "268", "26.8", {}); }),
        square("mall", "storelist", [](Square& r) { r.loadSurroundingShopsWithUid(kMe, "1", "1"); }),
        square("mall", "storeupload",
               [](Square& r) { r.storeUploadWithUserId(kMe, "我", "3301", "11", "湖畔人家", "湖滨路28号", "0571-1", "杭帮菜", {}); }),
        square("mall", "arealist", [](Square& r) { r.getShopAreaList(); }),
        square("mall", "catelist", [](Square& r) { r.getShopCategoryList(); }),

        profile("getinfo", [](Profile& r) { r.loadUserProfileWithUserId(kMe, kFriend, "0"); }),
        profile("attention", [](Profile& r) {
            // Following takes a user element where its neighbours take a plain id, so one is built
            // with just the id filled in.
            auto target = std::make_shared<TSRUserElement>();
            target->userId = kFriend;
            r.followWithUserId(kMe, target);
        }),
        profile("cancelattention", [](Profile& r) { r.cancelFollowWithUserId(kMe, kFriend); }),
        profile("updatebkname", [](Profile& r) { r.addNoteWithUserId(kMe, kFriend, "老王"); }),
        profile("report", [](Profile& r) { r.userReportWithUserId(kMe, kFriend, "1", ""); }),
        profile("praise", [](Profile& r) { r.likeWithUserId(kMe, kFriend); }),
        profile("praiseme", [](Profile& r) { r.requestLikeMeUserListWithUserId(kMe, ""); }),
        profile("mepraise", [](Profile& r) { r.requestILikeUserListWithUserId(kMe, ""); }),
        profile("forbid", [](Profile& r) { r.addOrchardForbiddenUserWithUserId(kMe, {kFriend}); }),
        profile("cancelforbid", [](Profile& r) { r.deleteOrchardForbiddenUserWithUserId(kMe, {kFriend}); }),
        profile("addblacklist", [](Profile& r) { r.addBlackListUserWithUserId(kMe, kFriend); }),
        profile("usercommend", [](Profile& r) { r.userRecommendWithUserId(kMe, kFriend, "老王", {"100003"}); }),

        meet("meet", [](Meet& r) { r.loadRecommendationWithUserId(kMe, "1"); }),
        meet("contactupload", [](Meet& r) { r.uploadContactsWithUserId(kMe, {contact()}); }),
        meet("getcontact", [](Meet& r) { r.loadConnectionsListWithUserId(kMe, ""); }),
        meet("invitefriends", [](Meet& r) { r.loadLevel1ConnectionsListWithUserId(kMe, "1"); }),
        meet("invitefriends", [](Meet& r) { r.loadLevel8ConnectionsListWithUserId(kMe, "1"); }),

        feed("sendmessage", [](Meet& r) { r.publishCircleOfFriendsMessageWithUserId(kMe, "我", "桃花开了", {}); }),
        feed("praise", [](Meet& r) { r.likeCircleOfFriendsMessageWithUserId(kMe, "9001", kFriend, "我"); }),
        feed("delpraise", [](Meet& r) { r.unlikeCircleOfFriendsMessageWithUserId(kMe, "9001"); }),
        feed("delmessage", [](Meet& r) { r.deleteCircleOfFriendsMessageWithUserId(kMe, "9001"); }),
        feed("delawords", [](Meet& r) { r.deleteAboutMeMessageWithWordsId("31"); }),
        feed("comment", [](Meet& r) {
            r.commentCircleOfFriendsMessageWithUserId(kMe, "我", "9001", kFriend, "0", kFriend, "1", "好看");
        }),
        feed("getallmessage", [](Meet& r) { r.loadAllCircleOfFriendsMessageListWithLoadType("1", ""); }),
        feed("getfriendmessage", [](Meet& r) { r.loadMyInterestedCircleOfFriendsMessageListWithUserId(kMe, "1", ""); }),
        feed("getafriendmessage", [](Meet& r) { r.loadCircleOfFriendsMessageListWithUserId(kFriend, "1", ""); }),
        feed("getafriendwords", [](Meet& r) { r.loadCircleOfFriendsCommentListWithUserId(kMe, "1", ""); }),
        feed("getmessage", [](Meet& r) { r.loadCircleOfFriendsMessageDetailWithMessageId("9001"); }),
        feed("editbackgroundpic", [](Meet& r) { r.updateCircleOfFriendsBackground(std::string("\xff\xd8"), kMe); }),

        friends("searchall", [](Friends& r) { r.userSearch("老王", "nickname"); }),
        friends("getfriend", [](Friends& r) { r.loadFriendListWithUserId(kMe, ""); }),
        friends("conversation", [](Friends& r) { r.publishChatMessage(giftMessage()); }),
    };
}

// The operations the request classes send, read from their sources: the mod of every call of
// send...() or post...() with a script, and of every apiCallForm().
std::set<std::string> operationsInTheSources() {
    // A set, so a mod sent from several places counts once, as it does in the list it is compared
    // with.
    std::set<std::string> mods;
    // Matches a call whose name starts with send or post, whose first argument is a constant
    // starting with k, and whose second is a quoted mod: sendForm(kScript, "login" gives login. A
    // mod passed in a variable is not found. The raw string needs its re delimiter because the
    // pattern itself contains a closing parenthesis followed by a quote.
    const std::regex call(R"re(\b(?:send|post)\w*\(\s*k\w+\s*,\s*"(\w+)")re");
    // Here the mod is the first argument and must follow the parenthesis directly, with no space
    // or line break between.
    const std::regex form(R"re(apiCallForm\("(\w+)")re");
    const char* checkout = std::getenv("TSR_SOURCE_DIR");
    // With the variable unset the result is empty, which cannot equal the filled table, so the
    // comparison fails instead of passing without having read anything.
    if (!checkout) return mods;
    const auto src = std::filesystem::path(checkout) / "src";
    // This form of the iterator throws if the folder does not exist, so a wrong checkout path also
    // ends in a failed test.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const std::string name = entry.path().filename().string();
        // Only .cpp files with HttpRequest in their name are read. A request class kept in a file
        // named otherwise, or a call written in a header, would not be noticed by the check.
        if (entry.path().extension() != ".cpp" || name.find("HttpRequest") == std::string::npos) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // The whole file goes into one string so that a call broken over several lines still
        // matches. It has to be a named variable, because the regex iterators below point into it.
        const std::string s = text.str();
        for (const auto* pattern : {&call, &form}) {
            for (auto it = std::sregex_iterator(s.begin(), s.end(), *pattern); it != std::sregex_iterator(); ++it) {
                // Group 1 is the mod without its quotes. The script is not captured, so praise
                // under two scripts is a single entry.
                mods.insert((*it)[1]);
            }
        }
    }
    return mods;
}

// Decides how strictly a fault is judged. For these four the callback must be the failure one and
// the stores must not change; for the others the matrix asks only for exactly one callback. A
// fault added to the sandbox falls into the looser group until it is listed here.
bool transportFault(Fault f) {
    return f == Fault::ServerError || f == Fault::TimeOut || f == Fault::Dropped || f == Fault::CutShort;
}

// Each test gets its own sandbox and login, but within the matrix test all rows share them. What
// one run changes is still there for the next, which is why the stores are read afresh before each
// transport fault and not once at the start.
class FaultMatrixTest : public platform::testing::MainLoopTest {
protected:
    // The order matters: the sandbox runs and the client is configured for it before the wiring,
    // the login and the databases are set up, and all of it is done before the first operation.
    FaultMatrixTest() {
        sandbox::SandboxServer::Options options;
        options.folder = home() / "sandbox";
        auto started = sandbox::SandboxServer::start(options);
        if (!started) {
            // A constructor cannot use the ASSERT macros, which return from the function. The
            // failure is recorded here and sandbox_ stays null, which the matrix test checks
            // before it uses it.
            ADD_FAILURE() << started.error().message;
            return;
        }
        sandbox_ = std::move(*started);
        sandbox_->configureClient();
        // The seams the application sets at launch (the stores replies are written to).
        AppWiring::connect();
        // The login is recorded in two places, the system info tool and the login_userId default,
        // and both are given the same id.
        TSRSystemInfoTool::setCurrentLoginUserId(kMe);
        platform::UserDefaults::standard().setString("login_userId", kMe);
        // The stores exist before the first operation, as after a login.
        TSRSqdbConnection::setup()->inDatabase([](TSRDatabase&) {});
        // The empty block is enough to open the database. Were it first created during an
        // operation, the new file would appear in stores() and look like something the failed
        // request had written.
        TSRSqdbConnection::userChatInfoDBSetup()->inDatabase([](TSRDatabase&) {});
    }

    // Runs before the base class is torn down, so the sandbox goes while the base class still
    // stands.
    ~FaultMatrixTest() override { sandbox_.reset(); }

    // What the stores hold: the defaults file, and the databases' files as they are on disk (a
    // failed operation writes nothing to them).
    std::string stores() {
        // Changes are written on the next turn of the loop.
        runUntilIdle();
        // The comparison reads the file and not the values in memory, so a change not yet saved
        // would slip through it.
        EXPECT_FALSE(platform::UserDefaults::standard().hasUnsavedChanges());
        // The placeholder keeps a defaults file that cannot be read apart from one that is empty.
        std::string all = platform::files::read(platform::UserDefaults::standard().file()).value_or("(none)");
        for (const auto& entry : std::filesystem::directory_iterator(platform::paths::documents())) {
            // With an error code the calls below return an error value instead of throwing, so an
            // entry that cannot be measured does not end the test.
            std::error_code ec;
            const auto written = std::filesystem::last_write_time(entry.path(), ec).time_since_epoch().count();
            // Each entry adds a line of name, size and last write time, for instance "a.db 8192
            // 1700". The contents are not read; the time reveals a rewrite that leaves the size
            // unchanged, and the name a file added or removed.
            all += "\n" + entry.path().filename().string() + " " + std::to_string(entry.file_size(ec)) + " " +
                   std::to_string(written);
        }
        return all;
    }

    // Runs the operation against the fault; what its owner heard.
    std::vector<std::string> runWith(const Operation& op, Fault fault) {
        // Queued before the start, so that the request finds its fault waiting whenever it reaches
        // the sandbox.
        sandbox_->faultNext(op.script, op.mod, fault);
        // Holding this reader to the end of the function keeps the probe and the request alive
        // while callbacks may still come.
        auto heard = op.start();
        if (fault == Fault::TimeOut) {
            // The clock is moved only once the server holds the request. Moved earlier, it could
            // run on before the request was under way, and the time-out would not be the one under
            // test.
            EXPECT_TRUE(waitFor([&] { return sandbox_->server().heldCount() > 0; }));
            advance(61);
        }
        // Both conditions are needed: a callback may come while a request is still open, and an
        // ended request may not have called back yet. If the wait runs out, the failure is noted
        // and the function goes on, so the cleanup below still happens.
        EXPECT_TRUE(waitFor([&] {
            return !heard().empty() && platform::net::HttpClient::requestsInFlight() == 0;
        })) << "no callback";
        // Zero means the sandbox used the fault up. Otherwise the row's script or mod is not what
        // the request posted, and the run would have tested an ordinary reply.
        EXPECT_EQ(sandbox_->faultsWaiting(), 0u) << "the operation never met its fault";
        // Held requests are let go so that heldCount() does not start above zero in the next
        // time-out run, whose wait would then end too early.
        sandbox_->server().releaseHeld();
        // One more turn of the loop before the names are read, so that a second callback arriving
        // late is counted and breaks the rule of exactly one.
        runUntilIdle();
        return heard();
    }

    // Null when the sandbox could not start.
    std::unique_ptr<sandbox::SandboxServer> sandbox_;
};

TEST_F(FaultMatrixTest, EveryOperationTheClientSendsIsInTheMatrix) {
    std::set<std::string> listed;
    for (const auto& op : operations()) listed.insert(op.mod);
    // Equality works both ways: it catches a mod in the sources that has no row, and a row whose
    // mod no source sends any more.
    EXPECT_EQ(listed, operationsInTheSources());
}

// Runs each row once with each fault the sandbox knows, one request at a time. Adding a row or a
// fault widens the matrix with no change here.
TEST_F(FaultMatrixTest, EveryOperationFailsCleanlyWhateverGoesWrongWithItsReply) {
    // runWith uses the sandbox without checking it, so the test stops here if the constructor
    // could not start one.
    ASSERT_TRUE(sandbox_);
    for (const auto& op : operations()) {
        for (const Fault fault : sandbox::SandboxServer::kFaults) {
            // Names the pair in each failure message, such as "fruit buyvip:" followed by the
            // fault's name, since the same checks run for all pairs.
            SCOPED_TRACE(op.script + " " + op.mod + ": " + sandbox::SandboxServer::faultName(fault));
            // The snapshot is taken only where it will be compared; after the other faults a reply
            // may rightly be stored.
            const std::string before = transportFault(fault) ? stores() : std::string();
            const auto heard = runWith(op, fault);
            // An ASSERT because heard[0] is read below and an empty list has none. It also ends
            // the whole test, so the pairs after the first wrong count are not run.
            ASSERT_EQ(heard.size(), 1u) << ::testing::PrintToString(heard);
            if (!transportFault(fault)) continue;
            // Relies on the callback names: buyVIPServiceFailed passes,
            // buyVIPServiceWithResultBody does not.
            EXPECT_NE(heard[0].find("Fail"), std::string::npos) << heard[0];
            // stores() lets the loop run idle before it reads, so a write the failed operation
            // left pending is on disk by then and shows up as a difference.
            EXPECT_EQ(stores(), before);
        }
    }
}

}  // namespace
