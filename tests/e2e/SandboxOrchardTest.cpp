/*
 * Runs the client's orchard, mall and employee operations end to end against a sandbox server that
 * each test's fixture starts under home() and points the client at. An operation goes through
 * call(), which sends one request, waits for its answer and returns a probe, from which code()
 * reads the result code. The client also keeps the orchard in the shared TSRSquareDataManager,
 * which the watering test reads directly. The tests count on the demo member's starting figures,
 * such as 1280 usable fruit, and on the order of their calls, since each call works on what the
 * earlier ones left on the server.
 */
#include "tests/core/CoreTest.h"
#include "tests/orchard/OrchardTestData.h"
#include "tests/orchard/service/SquareProbe.h"

#include "tools/sandbox/SandboxServer.h"

#include "orchard/home/TSRChatVoiceRecordViewController.h"
#include "orchard/service/TSRSquareDataManager.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/VoiceConverter.h"
#include "wallet/PaymentOrderSigner.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/media/AudioWav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The sandbox's orchards as the client reaches them: what each orchard operation answers and
// keeps, and a voice wish bottle recorded, hung on a friend's tree and shaken down by them.
class SandboxOrchardTest : public CoreTest {
protected:
    // The server is started first, because configureClient() belongs to the running sandbox and
    // gives the client its settings; no request can go out before that. The demo member is made
    // the current user by hand, without a login request.
    SandboxOrchardTest() {
        // The last flag leaves the demo conversations out, which the orchard operations do not
        // need.
        auto s = sandbox::SandboxServer::start({home() / "sandbox", {}, true, false});
        EXPECT_TRUE(s) << s.error().message;
        sandbox_ = std::move(*s);
        sandbox_->configureClient();
        TSRSystemInfoTool::setCurrentLoginUserId(sandbox::SandboxServer::kDemoUserId);
    }
    // Runs before CoreTest's destructor, so the server is gone while the base fixture it was
    // started under still stands.
    ~SandboxOrchardTest() override { sandbox_.reset(); }

    // Runs one operation; the probe holds what its owner heard.
    std::shared_ptr<SquareProbe> call(const std::function<void(TSRSquareHttpRequest&)>& op) {
        // The local pointers hold the probe and the request until the wait ends, so an op only has
        // to start its operation and need not keep the request alive.
        auto probe = std::make_shared<SquareProbe>();
        auto request = std::make_shared<TSRSquareHttpRequest>();
        request->setDelegate(probe);
        op(*request);
        // A wait that runs out marks the test as failed but does not leave the function: the
        // caller still gets the probe, whatever it has heard.
        EXPECT_TRUE(waitFor([&] { return probe->done(); }));
        return probe;
    }
    // A reply without a result code gives "(none)", which equals none of the codes the tests
    // compare with, so it shows up as a mismatch.
    static std::string code(const std::shared_ptr<SquareProbe>& p) { return p->lastBody().value("resultCode", "(none)"); }

    std::unique_ptr<sandbox::SandboxServer> sandbox_;
    const std::string me_ = sandbox::SandboxServer::kDemoUserId;
};

// The running page tells a person trying the sandbox what tree every member has, a member who
// has just registered included: the level its badge shows, its growth out of what the next level
// needs, and the ripe fruit on it, as the orchard tab shows them.
TEST_F(SandboxOrchardTest, TheRunningPageSaysWhatTreeEveryMemberHas) {
    const char* checkout = std::getenv("TSR_SOURCE_DIR");
    // Stops the test here, as a path cannot be built from a null pointer.
    ASSERT_NE(checkout, nullptr) << "TSR_SOURCE_DIR names the checkout";
    const auto page = platform::files::read(std::filesystem::path(checkout) / "docs/running.md");
    ASSERT_TRUE(page);
    // The page's lines are wrapped: it is read as one line.
    std::string text = *page;
    // Each line break becomes one space, so a phrase broken between two words still matches. A
    // continuation line that is indented would leave several spaces and not match.
    std::replace(text.begin(), text.end(), '\n', ' ');
    const auto newcomer = sandbox_->addMember("13912345000", "secret1", "新来的");
    ASSERT_TRUE(newcomer) << newcomer.error().message;
    // Both members are held against the same page text, so the test passes only while a new
    // member's tree has the same figures as the demo member's.
    for (const std::string& member : {me_, *newcomer}) {
        SCOPED_TRACE(member);
        const json tree = call([&](auto& r) { r.loadOrchardInfoWithUserId(member, member); })->lastBody();
        // A field missing from the reply becomes "?", which then makes the search in the page fail
        // instead of passing unnoticed.
        const std::string level = tree.value("treeGrowthType", "?"), growth = tree.value("userTotalGrowthValue", "?"),
                          next = tree.value("nextLevel", "?");
        // Two separate phrases are looked for, so the page may word what stands between them
        // freely. With level 2 and 12 ripe fruit they begin "a tree of level 2 (its badge "Lv.2""
        // and read ") with 12 ripe fruit (tap the tree".
        for (const std::string& said :
             {"a tree of level " + level + " (its badge \"Lv." + level + "\", " + growth + "/" + next + ": " + growth +
                  " growth of the " + next + " its next level needs;",
              ") with " + tree.value("totalMatureFruitNumber", "?") + " ripe fruit (tap the tree"}) {
            EXPECT_NE(text.find(said), std::string::npos) << "docs/running.md says of every member's orchard: " << said;
        }
    }
}

// Follows one tree through picking, watering and ripening. Picking answers "0" when it gains
// fruit, "1" while the fruit is still unripe and "2" when there is none to pick. Watering answers
// "2" for more bottles than are held and "1" for a bottle still cooling down.
TEST_F(SandboxOrchardTest, WateringGrowsFruitThatRipensAMinuteLaterAndIsPickedOnce) {
    auto load = call([&](auto& r) { r.loadOrchardInfoWithUserId(me_, me_); });
    // Bound to the shared manager's orchard, which the load above must have filled first.
    const auto& own = TSRSquareDataManager::shareInstance()->myOrchardInfo();
    ASSERT_EQ(own->gardenBottleArray->size(), 9u);
    for (const auto& bottle : *own->gardenBottleArray) {
        EXPECT_TRUE(bottle->bottleNumber && bottle->bottleSingleOutput) << bottle->bottleName.value_or("?");
    }
    EXPECT_TRUE(own->nextLevel && own->latestMaturityTime && own->userSupperManureNumber);
    EXPECT_EQ(own->treeGrowthType, "2");
    EXPECT_EQ(own->totalMatureFruitNumber, "12");
    EXPECT_EQ(own->userSupperManureNumber, "2");

    // Takes the twelve ripe fruit: a tenth, rounded down, goes to love (1) and the other 11 to the
    // basket. The second pick then finds nothing.
    EXPECT_EQ(code(call([&](auto& r) { r.pickingFruitWithUserId(me_); })), "0");
    EXPECT_EQ(code(call([&](auto& r) { r.pickingFruitWithUserId(me_); })), "2");
    // Three red bottles are held: four are refused, two grow sixty fruit.
    EXPECT_EQ(code(call([&](auto& r) { r.wateringWithUserId(me_, "1", "4"); })), "2");
    auto watered = call([&](auto& r) { r.wateringWithUserId(me_, "1", "2"); });
    EXPECT_EQ(code(watered), "0");
    // No load has run since the watering, so its reply alone has brought the shared orchard up to
    // date: 3 held - 2 used = 1.
    EXPECT_EQ((*own->gardenBottleArray)[1]->bottleNumber, "1");
    EXPECT_EQ(code(call([&](auto& r) { r.pickingFruitWithUserId(me_); })), "1");
    advance(60);
    auto picked = call([&](auto& r) { r.pickingFruitWithUserId(me_); });
    EXPECT_EQ(picked->lastBody()["gainFruitNumber"], "60");
    // A tenth of the 60 fruit, which leaves 54 for the basket.
    EXPECT_EQ(picked->lastBody()["lovevalue"], "6");
    // The white bottle cools down for half an hour.
    EXPECT_EQ(code(call([&](auto& r) { r.wateringWithUserId(me_, "-1", "1"); })), "0");
    EXPECT_EQ(code(call([&](auto& r) { r.wateringWithUserId(me_, "-1", "1"); })), "1");
    advance(30 * 60);
    EXPECT_EQ(code(call([&](auto& r) { r.wateringWithUserId(me_, "-1", "1"); })), "0");
    // The fruit of the two white bottles has not been picked, so only the two harvests count in
    // the sums below.
    auto basket = call([&](auto& r) { r.loadFruitBasketInfoWithUserId(me_); });
    EXPECT_EQ(basket->lastBody()["userUsableFruitNumber"], "1345");   // 1280 + 11 + 54
    EXPECT_EQ(basket->lastBody()["loveValue"], "34");                 // 27 + 1 + 6
}

// The demo member holds two of manure "2", so three are refused with "1" and two use them up.
// Manure "1" is accepted once and its repeat refused with "2". The purchases that follow therefore
// start from a stock of zero.
TEST_F(SandboxOrchardTest, FertilisingAndABoughtPackBookedOncePerOrder) {
    EXPECT_EQ(code(call([&](auto& r) { r.spreadManureWithUserId(me_, "2", "3"); })), "1");
    auto applied = call([&](auto& r) { r.spreadManureWithUserId(me_, "2", "2"); });
    EXPECT_EQ(code(applied), "0");
    EXPECT_EQ(applied->lastBody()["userTotalGrowthValue"], "56");
    EXPECT_EQ(code(call([&](auto& r) { r.spreadManureWithUserId(me_, "1", "1"); })), "0");
    EXPECT_EQ(code(call([&](auto& r) { r.spreadManureWithUserId(me_, "1", "1"); })), "2");

    // Sends one paid order; the trade number is what tells a repeated booking from a new one.
    auto book = [&](const std::string& packs, const std::string& amount, const std::string& trade) {
        return call([&](auto& r) { r.buySupperManureWithUserId(me_, packs, "1", trade, amount, "9000"); });
    };
    EXPECT_EQ(code(book("3", "10.0", "T1")), "1");   // not what three packs cost
    // Three packs at 5.0 each make 15.0, and the stock goes from 0 to 3. The refused attempt above
    // did not use up T1; the repeat below finds it booked and leaves the stock at 3, while T2 adds
    // one more.
    EXPECT_EQ(book("3", "15.0", "T1")->lastBody()["userSupperManureNumber"], "3");
    EXPECT_EQ(book("3", "15.0", "T1")->lastBody()["userSupperManureNumber"], "3");
    EXPECT_EQ(book("1", "5.0", "T2")->lastBody()["userSupperManureNumber"], "4");
}

// The signer is given the key file's content as it stands, so the key has to be on a single line.
// The settings read here are those configureClient() gave in the constructor.
TEST_F(SandboxOrchardTest, TheSandboxMerchantSignsOrders) {
    const auto keyFile = platform::settings::string("payment.privateKeyFile");
    ASSERT_FALSE(keyFile.empty());
    const std::string key = readAll(keyFile);
    EXPECT_EQ(key.find('\n'), std::string::npos);
    EXPECT_TRUE(wallet::PaymentOrderSigner(key).signString("partner=\"1\""));
    EXPECT_EQ(platform::settings::string("payment.partner").size(), 16u);
    EXPECT_FALSE(platform::settings::string("payment.sellerId").empty());
}

TEST_F(SandboxOrchardTest, AVoiceBottleRecordedAndHungOnAFriendsTreeIsShakenDownByThem) {
    auto friendId = sandbox_->addMember("13800138001", "123456", "阿香");
    ASSERT_TRUE(friendId);

    // Recorded from the microphone (here a file of speech), converted to AMR, hung.
    platform::settings::set("audio.inputWav", recordedWishVoicePath().string());
    auto recorder = std::make_shared<TSRChatVoiceRecordViewController>();
    recorder->beginRecordByFileName(TSRVoiceRecorderBaseViewController::getCurrentTimeString());
    // Lets 1.2 seconds pass between start and end; the length checked at the far end comes from
    // this.
    advance(1.2);
    recorder->endRecord();
    // Lets the loop finish its pending work before the WAV is read for the conversion and the
    // upload.
    loop_.runUntilIdle();
    const std::string amrPath = TSRVoiceRecorderBaseViewController::getPathByFileName(recorder->recordFileName(), "amr");
    ASSERT_TRUE(VoiceConverter::wavToAmr(recorder->recordFilePath(), amrPath));
    auto hung = call([&](auto& r) {
        // Both forms of the recording are sent, the WAV and the AMR made from it. The text is
        // empty because a bottle of type "3" carries a voice.
        r.hangWishBottleWithUserId(me_, *friendId, "3", "", readAll(recorder->recordFilePath()), readAll(amrPath));
    });
    ASSERT_EQ(code(hung), "0");
    const std::string bottleId = hung->lastBody()["wishBottleId"];

    // The friend shakes it off their own tree: the voice comes down and is theirs to play.
    TSRSystemInfoTool::setCurrentLoginUserId(*friendId);
    auto shaken = call([&](auto& r) { r.shakeWishBottleWithUserId(*friendId, *friendId); });
    // Exactly one callback is expected, the one that carries a bottle; a failure or a second
    // callback would change this list.
    ASSERT_EQ(shaken->names(), (std::vector<std::string>{"shakeWishBottleWithResultBodyWithWishBottleElement"}));
    ASSERT_TRUE(shaken->bottle);
    EXPECT_EQ(shaken->bottle->wishBottleId, bottleId);
    EXPECT_EQ(shaken->bottle->userNickName, sandbox::SandboxServer::kDemoNickName);
    EXPECT_EQ(shaken->bottle->contentType, "3");
    const auto seconds = platform::media::wavFileDuration(shaken->bottle->wishContentFileName.value_or(""));
    ASSERT_TRUE(seconds);
    // The voice must come back with its length kept, anywhere from 1.15 to 1.25 seconds.
    EXPECT_NEAR(*seconds, 1.2, 0.05);

    // Then the orchard's own bottles in turn, text and voice.
    auto next = call([&](auto& r) { r.shakeWishBottleWithUserId(*friendId, *friendId); });
    // The friend's own bottle came down first and is not served again: the next shake gives a text
    // ("1") and the one after it a voice ("3").
    EXPECT_EQ(next->bottle->contentType, "1");
    auto voice = call([&](auto& r) { r.shakeWishBottleWithUserId(*friendId, *friendId); });
    ASSERT_TRUE(voice->bottle);
    EXPECT_EQ(voice->bottle->contentType, "3");
    EXPECT_TRUE(platform::media::wavFileDuration(voice->bottle->wishContentFileName.value_or("")));
}

// The gardens by ripeness are those the walk visits: the members' and their friends', each with
// the name, level and ripe fruit its garden shows.
TEST_F(SandboxOrchardTest, TheGardensByRipenessListTheFriendsGardensAsTheWalkServesThem) {
    std::map<std::string, json> listed;
    std::string now;
    // Reads pages until the number the server itself gives in totalpage; a reply without that
    // field counts as a single page. The result code is checked on each page, so a refused page
    // ends the test instead of the loop running on.
    for (int page = 1;; ++page) {
        auto reply = call([&](auto& r) { r.loadGardenMatureListWithPage(std::to_string(page)); });
        const json body = reply->lastBody();
        ASSERT_EQ(body.value("resultCode", ""), "0");
        // Overwritten by each page, so the ripening times below are compared with the time of the
        // last page read.
        now = body.value("currenttime", "");
        for (const auto& entry : body["manureList"]) listed[entry.value("userId", "")] = entry;
        if (page >= std::stoi(body.value("totalpage", "1"))) break;
    }
    EXPECT_TRUE(listed.count(me_));
    // 果园老王, 桃花岛主 and 阿香 follow the demo member.
    for (const char* friendId : {"100002", "100003", "100004"}) {
        SCOPED_TRACE(friendId);
        ASSERT_TRUE(listed.count(friendId));
        // The first id is the viewer, the second the owner of the garden: the demo member is
        // visiting.
        auto garden = call([&](auto& r) { r.loadOrchardInfoWithUserId(me_, friendId); });
        const json shown = garden->lastBody();
        EXPECT_EQ(listed[friendId].value("userNickName", ""), shown.value("userNickName", "?"));
        // The list and the garden carry the same level under different keys. The differing
        // defaults, "" and "?", keep two missing values from passing as equal.
        EXPECT_EQ(listed[friendId].value("vipState", ""), shown.value("userVIPState", "?"));
        // Ripe fruit on the tree: ripened before the server's time, which the list shows as ripe.
        ASSERT_NE(shown.value("totalMatureFruitNumber", "0"), "0");
        EXPECT_LT(std::stoll(listed[friendId].value("userRipeFruitTime", "")), std::stoll(now));
    }
}

// The mall's exchanges spend the basket's fruit.
TEST_F(SandboxOrchardTest, AnExchangeSpendsTheServersPriceFromTheBasketAndIsRefusedWhenShort) {
    auto usableFruit = [&] {
        // Asks the server anew each time, so the figure is what the server holds and not one the
        // client worked out.
        return call([&](auto& r) { r.loadFruitBasketInfoWithUserId(me_); })->lastBody().value("userUsableFruitNumber", "");
    };
    auto buy = [&](const std::string& goodsId, const std::string& number) {
        return code(call([&](auto& r) {
            r.buyGoodsWithUserId(me_, "张三", goodsId, "1", number, "1", "张三", "杭州市文三路100号", "310000", "");
        }));
    };
    EXPECT_EQ(usableFruit(), "1280");
    // The price is the server's (880 a piece), whatever total the client sends.
    EXPECT_EQ(buy("1008", "1"), "0");
    // 1280 - 880 = 400. That is too little for goods 1007, refused with "2", while unknown goods
    // and a count of zero get "1".
    EXPECT_EQ(usableFruit(), "400");
    EXPECT_EQ(buy("1007", "1"), "2");
    EXPECT_EQ(buy("9999", "1"), "1");
    EXPECT_EQ(buy("1008", "0"), "1");
    // None of the three refused exchanges has taken fruit.
    EXPECT_EQ(usableFruit(), "400");
}

// A reimbursement application takes ten fruit a yuan of the basket until it is cancelled.
TEST_F(SandboxOrchardTest, AnApplicationIsListedUnderReviewAndOnlyItsFirstCancelGivesTheFruitBack) {
    auto usableFruit = [&] {
        return call([&](auto& r) { r.loadFruitBasketInfoWithUserId(me_); })->lastBody().value("userUsableFruitNumber", "");
    };
    auto applicationNames = [&](const std::string& verify) {
        // The verify value picks the applications by state: "0" lists those under review, "3" the
        // cancelled ones.
        auto list = call([&](auto& r) { r.loadMyconsumptionYouPayWithUserId(me_, verify, "1"); })->lastBody();
        std::vector<std::string> names;
        for (const auto& a : list["applyList"]) names.push_back(a.value("name", ""));
        return names;
    };
    const std::vector<std::string> photos = {"a", "b", "c"};
    auto apply = [&](const std::string& price, std::vector<std::string> pictures) {
        return code(call([&](auto& r) {
            r.applyPayWithUserId(me_, "特萨体验号", "西湖醋鱼", "浙江省|杭州市", "餐饮", price, "20.00", pictures);
        }));
    };
    // Each refusal breaks one condition alone: 99 yuan with enough photos, then two photos at an
    // accepted price, then 200 yuan, which needs 2000 fruit when 1280 are held.
    EXPECT_EQ(apply("99", photos), "2");
    EXPECT_EQ(apply("100", {"a", "b"}), "1");
    EXPECT_EQ(apply("200", photos), "3");
    EXPECT_EQ(apply("100", photos), "0");
    // 100 yuan take 1000 fruit, so 1280 - 1000 = 280; the three refusals before it took nothing.
    EXPECT_EQ(usableFruit(), "280");
    EXPECT_EQ(applicationNames("0"), std::vector<std::string>{"西湖醋鱼"});

    // Relies on the one accepted application having the id 601 in a newly started sandbox.
    auto cancel = [&] { return code(call([&](auto& r) { r.cancelTheReimbursementInterfaceWithApplyId("601"); })); };
    EXPECT_EQ(cancel(), "0");
    EXPECT_EQ(cancel(), "1");
    // The fruit has come back once: a second refund would show 2280.
    EXPECT_EQ(usableFruit(), "1280");
    EXPECT_EQ(applicationNames("0"), std::vector<std::string>{});
    EXPECT_EQ(applicationNames("3"), std::vector<std::string>{"西湖醋鱼"});
}

}  // namespace

namespace {

// The demo member starts with the employees 100011, 100015 and 100021. Hiring 100004 adds it at
// the end and firing 100011 takes out the first, which gives the order expected below.
TEST_F(SandboxOrchardTest, AHiredFriendJoinsTheEmployeesAndAFiredOneLeaves) {
    auto friendToHire = std::make_shared<TSREmployeeElement>();
    friendToHire->userId = "100004";
    // The price goes with the element handed to the hire, not as an argument of its own.
    friendToHire->sellingPriceOfSlave = "130";
    EXPECT_EQ(code(call([&](TSRSquareHttpRequest& r) { r.hireWithUserId(me_, "me", friendToHire); })), "0");
    EXPECT_EQ(code(call([&](TSRSquareHttpRequest& r) { r.fireWithUserId(me_, "me", "100011"); })), "0");
    const auto market = call([&](TSRSquareHttpRequest& r) { r.loadLongtermEmployeeMarketInfoWithUserId(me_); });
    const json employees = market->lastBody()["employeeList"];
    std::vector<std::string> ids;
    for (const auto& e : employees) ids.push_back(e.value("userId", ""));
    EXPECT_EQ(ids, (std::vector<std::string>{"100015", "100021", "100004"}));
    // The hire sent no nickname for the friend, so the name in the list is the server's.
    EXPECT_EQ(employees.back().value("userNickName", ""), "阿香");
}

}  // namespace
