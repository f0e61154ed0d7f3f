/*
 * Runs TSRSquareHttpRequest against a scripted server and checks three things: the form each
 * operation sends, the callback its owner gets, and what the reply does to the shared orchard
 * records and the usable fruit count. A test scripts the reply first, then makes a request with a
 * SquareProbe as its owner, calls one operation and waits until the probe has recorded a callback.
 * Where no callback may come, the wait is on the server's request count, on the request's
 * reference count or on the network settling. The first two tests replay one table of operations,
 * while the later ones script single cases.
 */
#include "SquareTest.h"

#include "orchard/service/UsableFruit.h"

#include "core/MemberScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;
using platform::testing::FixtureFields;
using platform::testing::FixtureReply;
using Request = TSRSquareHttpRequest;

// One row of the operation table. The call is kept as a function taking the request, so the same
// row can be replayed on a fresh request object for a plain reply and for each fault.
struct Operation {
    const char* name;
    std::function<void(Request&)> call;
    const char* script;
    const char* mod;
    // The order counts: the test compares the whole sequence of fields with what the server
    // received, so two swapped fields fail even when names and values are right.
    FixtureFields fields;   // after "mod", before "clientType" and "clientVersion"
    const char* resultCallback;
    std::vector<std::string> resultArgs;   // text arguments the result callback gets back
    // Callback names are compared as text with what the probe recorded. The spelling must
    // therefore match exactly, including the rows that end in "Faild" rather than "Failed".
    const char* failureCallback;
};

// Fills just the two members a hire puts in its form: userId goes out as employeeUserId and
// sellingPriceOfSlave as purchaseAmount. So candidate("21", "150") must give employeeUserId=21 and
// purchaseAmount=150.
std::shared_ptr<TSREmployeeElement> candidate(const char* id, const char* worth) {
    auto e = std::make_shared<TSREmployeeElement>();
    e->userId = id;
    e->sellingPriceOfSlave = worth;
    return e;
}

// Every operation that posts a form, with the form it must send and the callbacks it makes.
std::vector<Operation> operations() {
    // Some rows pin down less obvious rules. An empty user id is still sent as an empty field
    // (applylist, storelist), while the two absent options of "handle" add no field. "getindex" is
    // given no user id but must send 100, and its load type "2" is not sent at all, only handed
    // back to the result callback. In "softsoap" and "redeem" the first argument becomes userId
    // and the second employeeUserId.
    return {
        // Orchard.
        {"getorchard", [](Request& r) { r.loadOrchardInfoWithUserId("100", "200"); }, "fruit.php", "getorchard",
         {{"userId", "100"}, {"targetUserId", "200"}}, "loadOrchardInfoWithResultBody", {}, "loadOrchardInfoFailed"},
        {"pick", [](Request& r) { r.pickingFruitWithUserId("100"); }, "fruit.php", "pick", {{"userId", "100"}},
         "pickingFruitWithResultBody", {}, "pickingFruitFailed"},
        {"steal", [](Request& r) { r.stoleFruitWithUserId("100", "300"); }, "fruit.php", "steal",
         {{"userId", "100"}, {"targetUserId", "300"}}, "stoleFruitWithResultBody", {}, "stoleFruitFailed"},
        {"water", [](Request& r) { r.wateringWithUserId("100", "-1", "2"); }, "fruit.php", "water",
         {{"userId", "100"}, {"bottleType", "-1"}, {"bottleQuantity", "2"}}, "wateringWithResultBody", {},
         "wateringFailed"},
        {"helpwater", [](Request& r) { r.helpToWaterWithUserId("100", "小特萨", "300"); }, "fruit.php", "helpwater",
         {{"userId", "100"}, {"userNickName", "小特萨"}, {"targetUserId", "300"}}, "helpToWaterWithResultBody", {},
         "helpToWaterFailed"},
        {"fertilize", [](Request& r) { r.spreadManureWithUserId("100", "2", "3"); }, "fruit.php", "fertilize",
         {{"userId", "100"}, {"manureType", "2"}, {"manureNumber", "3"}}, "spreadManureWithResultBody", {"2", "3"},
         "spreadManureFailed"},
        {"buymanure", [](Request& r) { r.buySupperManureWithUserId("100", "3", "1", "8K2J0QZ5X1A9C3B", "15.0", "9000"); },
         "fruit.php", "buymanure",
         {{"userId", "100"}, {"manureNumber", "3"}, {"paymentMode", "1"}, {"buyer", "8K2J0QZ5X1A9C3B"},
          {"moneyAmount", "15.0"}, {"status", "9000"}},
         "buySupperManureWithResultBody", {}, "buySupperManureFailed"},
        {"fruitplate", [](Request& r) { r.loadFruitBasketInfoWithUserId("100"); }, "fruit.php", "fruitplate",
         {{"userId", "100"}}, "loadFruitBasketInfoWithResultBody", {}, "loadFruitBasketInfoFailed"},
        // Wish bottles.
        {"handle", [](Request& r) { r.hangWishBottleWithUserId("100", "300", "1", "平安喜乐", std::nullopt, std::nullopt); },
         "mall.php", "handle", {{"userId", "100"}, {"targetUserId", "300"}, {"contentType", "1"}, {"wishContent", "平安喜乐"}},
         "hangWishBottleWithResultBody", {}, "hangWishBottleFailed"},
        {"shake", [](Request& r) { r.shakeWishBottleWithUserId("100", "300"); }, "mall.php", "shake",
         {{"userId", "100"}, {"targetUserId", "300"}}, "shakeWishBottleWithResultBodyWithWishBottleElement", {},
         "shakeWishBottleFailed"},
        {"delhandle", [](Request& r) { r.deleteWishBottleWithUserId("100", "12"); }, "mall.php", "delhandle",
         {{"userId", "100"}, {"wishBottleId", "12"}}, "deleteWishBottleWithResultBody", {}, "deleteWishBottleFailed"},
        // Gardens by ripeness: no user id is sent.
        {"getmanurelist", [](Request& r) { r.loadGardenMatureListWithPage("2"); }, "fruit.php", "getmanurelist",
         {{"page", "2"}}, "loadGardenMatureListWithResultBody", {}, "loadGardenMatureListFailed"},
        // Employee market.
        {"getemployee", [](Request& r) { r.loadLongtermEmployeeMarketInfoWithUserId("100"); }, "employ.php",
         "getemployee", {{"userId", "100"}}, "loadLongtermEmployeeMarketInfoWithResultBody", {},
         "loadLongtermEmployeeMarketInfoFailed"},
        {"canhire", [](Request& r) { r.loadUserListToHireWithUserId("100"); }, "employ.php", "canhire",
         {{"userId", "100"}}, "loadUserListToHireWithEmployeeList", {}, "loadUserListToHireFailed"},
        {"employ", [](Request& r) { r.hireWithUserId("100", "小特萨", candidate("21", "150")); }, "employ.php", "employ",
         {{"userId", "100"}, {"userNickName", "小特萨"}, {"employeeUserId", "21"}, {"purchaseAmount", "150"}},
         "hireWithResultBody", {}, "hireFailed"},
        {"fire", [](Request& r) { r.fireWithUserId("100", "小特萨", "11"); }, "employ.php", "fire",
         {{"userId", "100"}, {"userNickName", "小特萨"}, {"employeeUserId", "11"}}, "fireWithResultBody", {},
         "fireFailed"},
        {"pacify", [](Request& r) { r.appeaseWithUserId("100", "小特萨", "11", "4"); }, "employ.php", "pacify",
         {{"userId", "100"}, {"userNickName", "小特萨"}, {"employeeUserId", "11"}, {"actionType", "4"}},
         "appeaseWithResultBody", {"4"}, "appeaseFailed"},
        {"work", [](Request& r) { r.distributeWorkWithUserId("100", "小特萨", "11", "3"); }, "employ.php", "work",
         {{"userId", "100"}, {"userNickName", "小特萨"}, {"employeeUserId", "11"}, {"actionType", "3"}},
         "distributeWorkWithResultBody", {"3"}, "distributeWorkFailed"},
        {"softsoap", [](Request& r) { r.fawnOnBossWithUserId("5", "100", "小特萨", "2"); }, "employ.php", "softsoap",
         {{"userId", "5"}, {"employeeUserId", "100"}, {"employeeUserNickName", "小特萨"}, {"actionType", "2"}},
         "fawnOnBossWithResultBody", {"2"}, "fawnOnBossFailed"},
        {"redeem", [](Request& r) { r.buyFreedomWithUserId("5", "100", "小特萨"); }, "employ.php", "redeem",
         {{"userId", "5"}, {"employeeUserId", "100"}, {"employeeUserNickName", "小特萨"}}, "buyFreedomWithResultBody",
         {}, "buyFreedomFailed"},
        {"guard", [](Request& r) { r.toTakeCareOfOrchardWithUserId("100", "小特萨", "11"); }, "employ.php", "guard",
         {{"userId", "100"}, {"userNickName", "小特萨"}, {"employeeUserId", "11"}}, "toTakeCareOfOrchardWithResultBody",
         {}, "toTakeCareOfOrchardFailed"},
        // Mall and dream list.
        {"getindex", [](Request& r) { r.loadHomePageAdsAndGoodsWithLoadType("2", "1001"); }, "mall.php", "getindex",
         {{"userId", "100"}, {"minGoodsId", "1001"}}, "loadHomePageAdsAndGoodsWithResultBody", {"2"},
         "loadHomePageAdsAndGoodsFailed"},
        {"getdetail", [](Request& r) { r.loadGoodsDetailWithGoodsId("1008"); }, "mall.php", "getdetail",
         {{"goodsId", "1008"}}, "loadGoodsDetailWithResultBody", {}, "loadGoodsDetailFailed"},
        {"buy",
         [](Request& r) {
             // The last argument is the remark. Empty here, it must leave "message" out of the
             // form altogether; the next row passes "abc" and expects message=abc as the last of
             // its fields.
             r.buyGoodsWithUserId("100", "王小明", "1008", "1", "2", "1760", "王小明", "杭州市西湖区湖滨路28号", "310000", "");
         },
         "mall.php", "buy",
         {{"userId", "100"}, {"userNickName", "王小明"}, {"goodsId", "1008"}, {"paymentMode", "1"},
          {"goodsNumber", "2"}, {"totalPrice", "1760"}, {"foodsReceiverName", "王小明"},
          {"shippingAddress", "杭州市西湖区湖滨路28号"}, {"zip", "310000"}},
         "buyGoodsWithResultBody", {}, "buyGoodsFailed"},
        {"buy with a remark",
         [](Request& r) { r.buyGoodsWithUserId("100", "王", "1008", "1", "1", "880", "王", "地址", "310000", "abc"); },
         "mall.php", "buy",
         {{"userId", "100"}, {"userNickName", "王"}, {"goodsId", "1008"}, {"paymentMode", "1"}, {"goodsNumber", "1"},
          {"totalPrice", "880"}, {"foodsReceiverName", "王"}, {"shippingAddress", "地址"}, {"zip", "310000"},
          {"message", "abc"}},
         "buyGoodsWithResultBody", {}, "buyGoodsFailed"},
        {"wish", [](Request& r) { r.makeAWishToGoodsWithUserId("100", "1008"); }, "mall.php", "wish",
         {{"userId", "100"}, {"goodsId", "1008"}}, "makeAWishToGoodsWithResultBody", {}, "makeAWishToGoodsFailed"},
        {"getwish", [](Request& r) { r.loadDreamListWithUserId("100", "100"); }, "mall.php", "getwish",
         {{"userId", "100"}, {"targetUserId", "100"}}, "loadDreamListWithResultBody", {}, "loadDreamListFailed"},
        {"wishdel", [](Request& r) { r.deleteWishWithUserId("100", "70"); }, "mall.php", "wishdel",
         {{"userId", "100"}, {"wishId", "70"}}, "deleteWishWithResultBody", {}, "deleteWishFailed"},
        {"dreamadd", [](Request& r) { r.haveADreamWithUserId("100", "去云南旅行"); }, "mall.php", "dreamadd",
         {{"userId", "100"}, {"dreamContent", "去云南旅行"}}, "haveADreamWithResultBody", {}, "haveADreamFailed"},
        {"updatevisible", [](Request& r) { r.updateDreamListSettingWithUserId("100", "2"); }, "mall.php",
         "updatevisible", {{"userId", "100"}, {"visibleFlag", "2"}}, "updateDreamListSettingWithResultBody", {"2"},
         "updateDreamListSettingFailed"},
        // Reimbursements and merchants.
        {"applylist", [](Request& r) { r.loadMyconsumptionYouPayWithUserId("", "1", "3"); }, "fruit.php", "applylist",
         {{"userId", ""}, {"verify", "1"}, {"page", "3"}}, "loadMyconsumptionYouPayWithResultBody", {},
         "loadMyconsumptionYouPayFaild"},
        {"cancelapply", [](Request& r) { r.cancelTheReimbursementInterfaceWithApplyId("501"); }, "fruit.php",
         "cancelapply", {{"applyId", "501"}}, "cancelTheReimbursementInterfaceWithResultBody", {},
         "cancelTheReimbursementInterfaceFaild"},
        {"applypayment",
         [](Request& r) { r.applyPayWithUserId("100", "小特萨", "蜀香阁", "杭州", "餐饮", "268", "26.8", {}); },
         "fruit.php", "applypayment",
         {{"userId", "100"}, {"userNickName", "小特萨"}, {"name", "蜀香阁"}, {"area", "杭州"}, {"industry", "餐饮"},
          {"price", "268"}, {"applyprice", "26.8"}},
         "applyPayWithResultBody", {}, "applyPayFailed"},
        {"storelist", [](Request& r) { r.loadSurroundingShopsWithUid("", "1", "1"); }, "mall.php", "storelist",
         {{"uid", ""}, {"verify", "1"}, {"page", "1"}}, "loadSurroundingShopsWithResultBody", {},
         "loadSurroundingShopsFaild"},
        {"storeupload",
         [](Request& r) {
             // The area comes before the category in the arguments, but the form carries them the
             // other way round: "3301" must arrive as area_id and "11" as cate_id. Both are plain
             // strings, so the compiler would not notice a swap.
             r.storeUploadWithUserId("100", "小特萨", "3301", "11", "湖畔人家", "湖滨路28号", "0571-1", "杭帮菜", {});
         },
         "mall.php", "storeupload",
         {{"uid", "100"}, {"username", "小特萨"}, {"cate_id", "11"}, {"area_id", "3301"}, {"name", "湖畔人家"},
          {"address", "湖滨路28号"}, {"telephone", "0571-1"}, {"intro", "杭帮菜"}},
         "storeUploadWithResultBody", {}, "storeUploadFailed"},
        {"arealist", [](Request& r) { r.getShopAreaList(); }, "mall.php", "arealist", {},
         "getShopAreaListWithResultBody", {}, "getShopAreaListFailed"},
        {"catelist", [](Request& r) { r.getShopCategoryList(); }, "mall.php", "catelist", {},
         "getShopCategoryListWithResultBody", {}, "getShopCategoryListFailed"},
    };
}

// Adds nothing to SquareTest; it exists so that the tests below are grouped under their own suite
// name while using the inherited server, event loop and helpers.
class TSRSquareHttpRequestTest : public SquareTest {};

// Replays the whole table with a reply that arrives properly but carries a non-zero result code,
// which shows that the code is left for the owner to interpret.
TEST_F(TSRSquareHttpRequestTest, EveryOperationPostsItsFormAndCallsItsResultCallback) {
    // The note is not ASCII and belongs to no operation, so finding it again in the callback shows
    // that unknown keys and UTF-8 text come through.
    const json body = {{"resultCode", "7"}, {"note", "原样交给调用方"}};
    for (const auto& op : operations()) {
        SCOPED_TRACE(op.name);
        // Without this, lastRequest() could return the previous row's request if the current
        // operation sent nothing.
        server_.clearRequests();
        // Scripted before the call, under both the script path and the mod, so that the answer is
        // ready when the request arrives.
        server_.replyOnce(std::string("/api/") + op.script, op.mod, envelopeReply(body));
        auto probe = std::make_shared<SquareProbe>();
        auto request = makeRequest(probe);
        op.call(*request);
        // A failed ASSERT returns from the test body, so the remaining rows are not run. The trace
        // set above names the row that stopped it.
        ASSERT_TRUE(waitFor([&] { return probe->done(); }));

        const auto sent = server_.lastRequest();
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->method, "POST");
        EXPECT_EQ(sent->path, std::string("/api/") + op.script);
        // Builds the full form in sending order. For "pick" that is mod=pick, userId=100,
        // clientType=1 and then clientVersion.
        FixtureFields expected = {{"mod", op.mod}};
        expected.insert(expected.end(), op.fields.begin(), op.fields.end());
        expected.emplace_back("clientType", "1");
        // Asked of the same tool rather than written out, so a new client version does not break
        // the table.
        expected.emplace_back("clientVersion", TSRSystemInfoTool::getClientVersion());
        EXPECT_EQ(sent->fields, expected);

        // A code other than "0" still reaches the result callback (canhire aside), body untouched.
        if (std::string(op.mod) == "canhire") {
            // The result callback of "canhire" takes an employee list instead of the raw body, so
            // code "7" ends in the failure callback. The body checks below do not apply to it,
            // hence the continue.
            EXPECT_EQ(probe->names(), std::vector<std::string>{op.failureCallback});
            continue;
        }
        // Comparing the whole list also catches a second callback for the same reply. It has to be
        // an ASSERT because calls[0] is read next.
        ASSERT_EQ(probe->names(), std::vector<std::string>{op.resultCallback});
        EXPECT_EQ(probe->calls[0].body, body);
        EXPECT_EQ(probe->calls[0].args, op.resultArgs);
    }
}

// Crosses each fault with each row of the table: whatever goes wrong, the owner must hear the
// row's failure callback once and nothing else.
TEST_F(TSRSquareHttpRequestTest, EveryOperationReportsAServerErrorAndAFailedTransfer) {
    struct Fault {
        const char* name;
        FixtureReply reply;
    };
    // The faults strike at different depths. The first two are well-formed JSON, one with a
    // refusing standard code and one with code "0" but no result body. The others are an HTTP
    // error status, a body that is not JSON and a connection that closes without an answer.
    const Fault faults[] = {
        {"standard code 2", standardCode("2")},
        {"no result body", FixtureReply::json(R"({"standardCode":"0","standardMsg":""})")},
        {"http 500", FixtureReply::withStatus(500)},
        {"not json", FixtureReply::text("<html>busy</html>", "text/html")},
        {"connection dropped", FixtureReply::dropConnection()},
    };
    // Declared outside both loops, so it stays in place for all the faulty replies of this test.
    platform::LogCapture log;
    for (const auto& fault : faults) {
        for (const auto& op : operations()) {
            SCOPED_TRACE(std::string(fault.name) + " / " + op.name);
            // The reply is scripted anew for each pair of fault and operation, under that
            // operation's own script and mod.
            server_.replyOnce(std::string("/api/") + op.script, op.mod, fault.reply);
            auto probe = std::make_shared<SquareProbe>();
            auto request = makeRequest(probe);
            op.call(*request);
            ASSERT_TRUE(waitFor([&] { return probe->done(); }));
            // A list of exactly one name: the result callback must not be called as well, not even
            // for the fault whose standard code is "0".
            EXPECT_EQ(probe->names(), std::vector<std::string>{op.failureCallback});
        }
    }
}

TEST_F(TSRSquareHttpRequestTest, CallbacksTheOwnerDoesNotImplementAreNotCalled) {
    // A standing reply for the whole script, whatever the mod, so both operations below get a 503.
    server_.setReply("/api/fruit.php", FixtureReply::withStatus(503));
    auto probe = std::make_shared<SquareProbe>();
    // The owner claims a single method, the result callback of picking. A 503 calls for a failure
    // callback, which this owner lacks for either operation.
    probe->answered = {TSRSquareHttpRequestDelegate::Method::PickingFruitWithResultBody};
    auto request = makeRequest(probe);
    request->pickingFruitWithUserId("100");
    // No callback is expected, so waiting on the probe would just time out; the arrival of the
    // request at the server is what can be observed.
    ASSERT_TRUE(waitForRequests(1));
    request->loadOrchardInfoWithUserId("100", "100");
    ASSERT_TRUE(waitForRequests(2));
    // Both replies are in once the request object is the only thing holding the transfers.
    ASSERT_TRUE(waitFor([&] { return request.use_count() == 1; }));
    // Worth checking only after the wait above: any earlier, an empty list could simply mean that
    // the replies had not been handled yet.
    EXPECT_TRUE(probe->calls.empty());
}

// Separates the two effects of a reply: telling the owner, which stops once the delegate is
// cleared, and updating the shared records, which must still happen.
TEST_F(TSRSquareHttpRequestTest, AnOwnerThatLeftHearsNothingButTheSharedRecordsChange) {
    reply("fruit", "pick", {{"resultCode", "0"}, {"latestMaturityTime", "1767229200"}, {"userTotalGainsFruitNumber", "280"}});
    auto probe = std::make_shared<SquareProbe>();
    // A weak pointer lets the test watch the request's lifetime without prolonging it.
    std::weak_ptr<TSRSquareHttpRequest> weakRequest;
    {
        auto request = makeRequest(probe);
        weakRequest = request;
        request->pickingFruitWithUserId("100");
        // Cleared right after the call, with no wait in between, so the reply finds no owner when
        // it is handled.
        request->setDelegate({});   // the screen went away
    }
    // Nobody holds the request; the transfer does, until its reply has been handled.
    EXPECT_FALSE(weakRequest.expired());
    // With no callback to wait for, the end of the request object is the sign that the reply has
    // been dealt with. The records may be read only after that.
    ASSERT_TRUE(waitFor([&] { return weakRequest.expired(); }));
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_EQ(manager()->myOrchardInfo()->latestMaturityTime, "1767229200");
    EXPECT_EQ(manager()->myOrchardInfo()->userTotalGainsFruitNumber, "280");
}

// The cases share one record and run in order, so each starts from what the one before it left
// behind.
TEST_F(TSRSquareHttpRequestTest, RepliesAreAppliedOnlyForResultCodeZero) {
    auto own = manager()->myOrchardInfo();
    // A known starting value, different from the "9" in the refused replies, so that a wrongly
    // applied reply shows.
    own->userSupperManureNumber = "1";
    struct Case {
        const char* name;
        FixtureReply reply;
        // An empty optional means that the record must hold no count at all, which is not the same
        // as holding an empty string.
        std::optional<std::string> expected;
    };
    // The first three replies must leave the seeded "1" alone, including the one with no result
    // code, since a missing code does not count as "0". The fourth stores "5". The last is
    // accepted but has no count, and it must clear that "5" rather than keep it, which is why it
    // comes after the fourth.
    const Case cases[] = {
        {"code 1", envelopeReply({{"resultCode", "1"}, {"userSupperManureNumber", "9"}}), "1"},
        {"no code", envelopeReply({{"userSupperManureNumber", "9"}}), "1"},
        {"standard code 2", standardCode("2"), "1"},
        {"code 0", envelopeReply({{"resultCode", "0"}, {"userSupperManureNumber", "5"}}), "5"},
        {"code 0 without the count", envelopeReply({{"resultCode", "0"}}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.replyOnce("/api/fruit.php", "buymanure", c.reply);
        auto probe = std::make_shared<SquareProbe>();
        auto request = makeRequest(probe);
        request->buySupperManureWithUserId("100", "1", "1", "T", "5.0", "9000");
        // done() serves both outcomes: the case with standard code "2" ends in the failure
        // callback, the others in the result callback.
        ASSERT_TRUE(waitFor([&] { return probe->done(); }));
        EXPECT_EQ(own->userSupperManureNumber, c.expected);
    }
}

// The count is announced only when three things hold: the reply has result code "0", it carries
// userUsableFruitNumber, and it concerns the logged-in member, here 100. The cases break one
// condition at a time.
TEST_F(TSRSquareHttpRequestTest, TheMembersUsableFruitIsToldByTheRepliesThatCarryTheirCount) {
    std::vector<std::string> told;
    // The callback writes to told by reference. As told is declared first, it is destroyed after
    // the observer.
    auto observer = UsableFruit::observe([&](const std::string& count) { told.push_back(count); });
    const auto buy = [](const char* user) {
        // The user is captured by value because the returned function outlives the call to buy().
        // The pointer itself stays valid, since it points to a string literal.
        return [user](Request& r) { r.buyGoodsWithUserId(user, "王", "9", "1", "1", "880", "王", "杭州", "310000", ""); };
    };
    const auto basket = [](const char* user) { return [user](Request& r) { r.loadFruitBasketInfoWithUserId(user); }; };
    // The asking member stays 100 and just the target varies: target 100 is the member's own
    // orchard, 200 is a visit whose count belongs to someone else.
    const auto orchard = [](const char* target) {
        return [target](Request& r) { r.loadOrchardInfoWithUserId("100", target); };
    };
    const auto hire = [](Request& r) { r.hireWithUserId("100", "小特萨", candidate("300", "120")); };
    struct Case {
        const char* name;
        std::function<void(Request&)> call;
        const char* mod;
        FixtureReply reply;
        std::vector<std::string> told;
    };
    // The same body shape gives opposite results depending on whom it is about: basket("100") with
    // 1780 is told, basket("200") with 66 is not.
    const Case cases[] = {
        {"an exchange accepted", buy("100"), "buy", envelopeReply({{"resultCode", "0"}, {"userUsableFruitNumber", "400"}}),
         {"400"}},
        {"an exchange refused", buy("100"), "buy", envelopeReply({{"resultCode", "2"}, {"userUsableFruitNumber", "400"}}),
         {}},
        {"an exchange without the count", buy("100"), "buy", envelopeReply({{"resultCode", "0"}}), {}},
        {"the own basket", basket("100"), "fruitplate",
         envelopeReply({{"resultCode", "0"}, {"userUsableFruitNumber", "1780"}}), {"1780"}},
        {"another member's basket", basket("200"), "fruitplate",
         envelopeReply({{"resultCode", "0"}, {"userUsableFruitNumber", "66"}}), {}},
        {"a basket the server did not give", basket("100"), "fruitplate", standardCode("2"), {}},
        {"a basket that did not come", basket("100"), "fruitplate", FixtureReply::withStatus(500), {}},
        {"the own orchard", orchard("100"), "getorchard",
         envelopeReply({{"resultCode", "0"}, {"userUsableFruitNumber", "1291"}}), {"1291"}},
        {"a visited orchard", orchard("200"), "getorchard",
         envelopeReply({{"resultCode", "0"}, {"userUsableFruitNumber", "77"}}), {}},
        {"a hire accepted", hire, "employ", envelopeReply({{"resultCode", "0"}, {"userUsableFruitNumber", "1160"}}),
         {"1160"}},
        {"a hire refused", hire, "employ", envelopeReply({{"resultCode", "4"}, {"userUsableFruitNumber", "1160"}}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        const std::string mod = c.mod;
        // The reply must be scripted under the script the operation posts to: "buy" goes to
        // mall.php, "employ" to employ.php, and the basket and orchard loads to fruit.php.
        server_.replyOnce(std::string("/api/") + (mod == "buy" ? "mall.php" : mod == "employ" ? "employ.php" : "fruit.php"),
                          c.mod, c.reply);
        auto probe = std::make_shared<SquareProbe>();
        auto request = makeRequest(probe);
        c.call(*request);
        ASSERT_TRUE(waitFor([&] { return probe->done(); }));
        EXPECT_EQ(told, c.told);
    }

    // Asked for anew with nobody holding the request: the basket's reply still tells the count.
    told.clear();
    // Forgets the requests of the cases above, so the one inspected at the end can only come from
    // the refresh.
    server_.clearRequests();
    reply("fruit", "fruitplate", {{"resultCode", "0"}, {"userUsableFruitNumber", "1305"}});
    UsableFruit::refresh();
    // The refresh makes its own request, with no probe attached, so the observer is the only place
    // where its reply can be seen.
    ASSERT_TRUE(waitFor([&] { return !told.empty(); }));
    EXPECT_EQ(told, std::vector<std::string>{"1305"});
    ASSERT_TRUE(server_.lastRequest());
    // Nobody passed a user id to refresh(); it has to supply the logged-in member's itself.
    EXPECT_EQ(server_.lastRequest()->field("userId"), "100");
}

// Two asks of the count answered the other way round: the reply of the one sent first carries
// the older count and lands last; the count told, and the own orchard's record, stay the newer.
TEST_F(TSRSquareHttpRequestTest, AReplyThatLandsAfterANewerOnesCountTellsNothing) {
    const auto basket = [](Request& r) { r.loadFruitBasketInfoWithUserId("100"); };
    const auto orchard = [](Request& r) { r.loadOrchardInfoWithUserId("100", "100"); };
    const auto body = [](const char* count) { return json{{"resultCode", "0"}, {"userUsableFruitNumber", count}}; };
    // Both pairings are run because the order must hold across different operations, not just
    // between two requests of the same kind.
    const struct {
        const char* name;
        std::function<void(Request&)> first, second;
        const char *firstMod, *secondMod;
    } cases[] = {
        {"the basket, then the orchard", basket, orchard, "fruitplate", "getorchard"},
        {"the orchard, then the basket", orchard, basket, "getorchard", "fruitplate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> told;
        auto observer = UsableFruit::observe([&](const std::string& count) { told.push_back(count); });
        // The first request's answer, with 1280, is kept back at the server, while the second's,
        // with 1321, goes out at once. That turns the landing order round.
        server_.replyOnce("/api/fruit.php", c.firstMod, FixtureReply::heldUntilReleased(envelopeReply(body("1280"))));
        server_.replyOnce("/api/fruit.php", c.secondMod, envelopeReply(body("1321")));
        auto probe = std::make_shared<SquareProbe>();
        // Two request objects share one probe, so the size of its call list counts the replies of
        // both.
        auto first = makeRequest(probe), second = makeRequest(probe);
        c.first(*first);
        // The second request may be sent only once the server is holding the first; otherwise the
        // sending order, on which the expected result rests, would not be certain.
        ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
        c.second(*second);
        ASSERT_TRUE(waitFor([&] { return probe->calls.size() == 1; }));
        server_.releaseHeld();
        // The late reply still reaches its owner. Only its outdated count is ignored, so the
        // callback total goes up to 2 while told stays at one entry.
        ASSERT_TRUE(waitFor([&] { return probe->calls.size() == 2; }));
        EXPECT_EQ(told, std::vector<std::string>{"1321"});
        // When the orchard load is the late one, it brings 1280 for this very record and must not
        // overwrite 1321.
        EXPECT_EQ(manager()->myOrchardInfo()->userUsableFruitNumber, "1321");
    }
}

// One reply is loaded twice, first as a visit and then as the member's own orchard, to show how
// differently the two records take the same data.
TEST_F(TSRSquareHttpRequestTest, LoadingAnOrchardFillsTheOwnOrTheVisitedRecord) {
    // The body has no userId, so the ids expected in the records below can only come from the
    // target given in the request.
    const json orchard = {{"resultCode", "0"}, {"userNickName", "果园老王"}, {"userVIPState", "0"},
                          {"nextLevel", "60"},  {"userUsableFruitNumber", "88"}, {"userRedBottleNumber", "4"}};
    server_.setReply("/api/fruit.php", "getorchard", envelopeReply(orchard));
    auto probe = std::make_shared<SquareProbe>();
    auto request = makeRequest(probe);
    // Taken before loading, so that the test can tell later whether the array was filled in place
    // or replaced by another.
    const auto ownBottles = manager()->myOrchardInfo()->gardenBottleArray;

    request->loadOrchardInfoWithUserId("100", "200");
    ASSERT_TRUE(waitFor([&] { return probe->calls.size() == 1; }));
    const auto& others = *manager()->othersOrchardInfo();
    EXPECT_EQ(others.userId, "200");
    EXPECT_EQ(others.userNickName, "果园老王");
    // The reply does carry nextLevel "60", but for a visited orchard it is not kept.
    EXPECT_EQ(others.nextLevel, std::nullopt);
    // A visited orchard gets a single bottle, of type "-1", although the reply also counts 4 red
    // ones.
    ASSERT_EQ(others.gardenBottleArray->size(), 1u);
    EXPECT_EQ(others.gardenBottleArray->front()->bottleType, "-1");
    // Visiting must not touch the member's own record, which has not been loaded at this point.
    EXPECT_EQ(manager()->myOrchardInfo()->userId, std::nullopt);

    request->loadOrchardInfoWithUserId("100", "100");
    ASSERT_TRUE(waitFor([&] { return probe->calls.size() == 2; }));
    const auto& own = *manager()->myOrchardInfo();
    EXPECT_EQ(own.userId, "100");
    EXPECT_EQ(own.nextLevel, "60");
    // Compares the pointers, not the contents: code that already holds the own bottle array must
    // see the new numbers without fetching it again.
    EXPECT_EQ(own.gardenBottleArray, ownBottles);
    ASSERT_EQ(ownBottles->size(), 9u);
    // The red bottles are the second of the nine entries, so userRedBottleNumber "4" shows up at
    // index 1.
    EXPECT_EQ((*ownBottles)[1]->bottleNumber, "4");
}

// An answer for a member who has logged out meanwhile changes nothing of the next member's: not
// the own orchard, not the visited one, not the usable fruit the screens keep, and reaches no
// screen. The same answer while the member is still logged in does.
TEST_F(TSRSquareHttpRequestTest, AnAnswerForAMemberNoLongerLoggedInChangesNoRecord) {
    // One body with the figures of all the operations, so that each case finds in it whatever it
    // would store.
    const json figures = {{"resultCode", "0"}, {"userId", "100"}, {"userNickName", "小特萨"},
                          {"nextLevel", "60"}, {"userTotalGainsFruitNumber", "900"}, {"userTotalGrowthValue", "56"},
                          {"userSupperManureNumber", "3"}, {"userUsableFruitNumber", "1780"}};
    const struct {
        const char* name;
        std::function<void(Request&)> call;
        const char* mod;
    } cases[] = {
        {"the own orchard", [](Request& r) { r.loadOrchardInfoWithUserId("100", "100"); }, "getorchard"},
        {"a visited orchard", [](Request& r) { r.loadOrchardInfoWithUserId("100", "200"); }, "getorchard"},
        {"a harvest", [](Request& r) { r.pickingFruitWithUserId("100"); }, "pick"},
        {"fertiliser", [](Request& r) { r.spreadManureWithUserId("100", "2", "1"); }, "fertilize"},
        {"super fertiliser bought", [](Request& r) { r.buySupperManureWithUserId("100", "3", "1", "T", "15.0", "9000"); },
         "buymanure"},
        {"the basket", [](Request& r) { r.loadFruitBasketInfoWithUserId("100"); }, "fruitplate"},
    };
    std::vector<std::string> told;
    auto observer = UsableFruit::observe([&](const std::string& count) { told.push_back(count); });
    // What the records hold of the answer: nothing while they are empty.
    const auto recorded = [this] {
        const auto& own = *manager()->myOrchardInfo();
        const auto& others = *manager()->othersOrchardInfo();
        return own.userId.value_or("") + own.userTotalGainsFruitNumber.value_or("") +
               own.userSupperManureNumber.value_or("") + others.userId.value_or("");
    };
    // The second pass is the control: it proves that the same answers do change something, so the
    // empty results of the first pass are not just due to a reply that never has an effect.
    for (const bool stillLoggedIn : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (stillLoggedIn ? ", still logged in" : ", after a logout"));
            // Starts each case with empty records; leftovers from the case before would make
            // recorded() non-empty without any new reply.
            manager()->resetSharedRecords();
            told.clear();
            // Also needed after the logout cases, which leave member 101 logged in.
            MemberScope::loggedIn("100");
            // Held back so that the change of member falls between the sending of the request and
            // the handling of its answer.
            server_.replyOnce("/api/fruit.php", c.mod, FixtureReply::heldUntilReleased(envelopeReply(figures)));
            auto probe = std::make_shared<SquareProbe>();
            auto request = makeRequest(probe);
            c.call(*request);
            ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
            if (!stillLoggedIn) {
                MemberScope::loggedOut();
                // Another member logs in straight away, so the late answer meets a valid login
                // that is just not the one it was asked for.
                MemberScope::loggedIn("101");
            }
            server_.releaseHeld();
            // Waiting for the probe would not work here, as a dropped answer makes no callback.
            // The wait is for the network to settle, which suits both passes.
            ASSERT_TRUE(settleNetwork());
            // Dropped whole after a logout: the screen that asked hears nothing either.
            EXPECT_EQ(probe->done(), stillLoggedIn);
            // The basket is judged by what the observer was told, because recorded() does not look
            // at the usable fruit count.
            if (std::string(c.mod) == "fruitplate") {
                EXPECT_EQ(told, stillLoggedIn ? std::vector<std::string>{"1780"} : std::vector<std::string>{});
            } else {
                EXPECT_EQ(recorded().empty(), !stillLoggedIn) << recorded();
            }
        }
    }
}

// The same watering reply is applied twice, before and after the orchard is loaded, because the
// bottles can be updated only once the load has created them.
TEST_F(TSRSquareHttpRequestTest, WateringUpdatesTotalsAndTheNineBottles) {
    auto probe = std::make_shared<SquareProbe>();
    auto request = makeRequest(probe);
    const json watered = {{"resultCode", "0"}, {"userTotalGainsFruitNumber", "300"}, {"userTotalGrowthValue", "45"},
                          {"userRedBottleNumber", "0"}, {"userRainbowNumber", "2"}};

    // Before the own orchard is loaded: the totals only.
    reply("fruit", "water", watered);
    request->wateringWithUserId("100", "1", "1");
    ASSERT_TRUE(waitFor([&] { return probe->calls.size() == 1; }));
    EXPECT_EQ(manager()->myOrchardInfo()->userTotalGrowthValue, "45");
    // The reply does carry bottle counts, but they must not create entries in an array that is
    // still empty.
    EXPECT_TRUE(manager()->myOrchardInfo()->gardenBottleArray->empty());

    reply("fruit", "getorchard", {{"resultCode", "0"}, {"userVIPState", "2"}, {"userRedBottleNumber", "3"}});
    request->loadOrchardInfoWithUserId("100", "100");
    ASSERT_TRUE(waitFor([&] { return probe->calls.size() == 2; }));
    reply("fruit", "water", watered);
    request->wateringWithUserId("100", "1", "3");
    ASSERT_TRUE(waitFor([&] { return probe->calls.size() == 3; }));
    const auto& bottles = *manager()->myOrchardInfo()->gardenBottleArray;
    // The counts sit at fixed places: red at index 1 goes from 3 to the reply's "0", and rainbow
    // at index 8 becomes "2". The first entry holds "1", though neither scripted reply carries
    // such a count.
    EXPECT_EQ(bottles[0]->bottleNumber, "1");
    EXPECT_EQ(bottles[1]->bottleNumber, "0");
    EXPECT_EQ(bottles[8]->bottleNumber, "2");
}

TEST_F(TSRSquareHttpRequestTest, PickStealAndFertiliseUpdateTheOwnRecord) {
    auto probe = std::make_shared<SquareProbe>();
    auto request = makeRequest(probe);
    // Fetched once and read after each reply, which works only because the record is updated in
    // place.
    auto own = manager()->myOrchardInfo();
    reply("fruit", "steal", {{"resultCode", "0"}, {"userTotalGainsFruitNumber", "310"}});
    request->stoleFruitWithUserId("100", "300");
    ASSERT_TRUE(waitFor([&] { return probe->calls.size() == 1; }));
    EXPECT_EQ(own->userTotalGainsFruitNumber, "310");

    reply("fruit", "fertilize", {{"resultCode", "0"}, {"userTotalGainsFruitNumber", "311"}, {"userTotalGrowthValue", "50"},
                                 {"userSupperManureNumber", "0"}});
    request->spreadManureWithUserId("100", "2", "3");
    ASSERT_TRUE(waitFor([&] { return probe->calls.size() == 2; }));
    EXPECT_EQ(own->userTotalGrowthValue, "50");
    EXPECT_EQ(own->userSupperManureNumber, "0");
    // The manure type and number are not in the reply; they are the arguments of the call, handed
    // back so that the owner knows what the answer is for.
    EXPECT_EQ(probe->calls[1].args, (std::vector<std::string>{"2", "3"}));

    // A refused harvest brings maturity time "2". The seeded "1" must survive, yet the owner still
    // hears the result callback and not the failure one.
    own->latestMaturityTime = "1";
    reply("fruit", "pick", {{"resultCode", "1"}, {"latestMaturityTime", "2"}});
    request->pickingFruitWithUserId("100");
    ASSERT_TRUE(waitFor([&] { return probe->calls.size() == 3; }));
    EXPECT_EQ(own->latestMaturityTime, "1");
    EXPECT_EQ(probe->calls[2].name, "pickingFruitWithResultBody");
}

// Covers two entry points that can be called but have no effect: no request goes out and the owner
// hears nothing.
TEST_F(TSRSquareHttpRequestTest, EmptyEntryPointsSendNothing) {
    auto probe = std::make_shared<SquareProbe>();
    auto request = makeRequest(probe);
    request->loadAllGoodsCategoriesAndRecommendedGoodsAds();
    request->loadGoodsInCategory("3", "100");
    // There is no event to wait for, so the loop runs until it has nothing left to do. A request
    // queued by either call would get its chance to go out before the count is read.
    loop_.runUntilIdle();
    EXPECT_EQ(server_.requestCount(), 0u);
    EXPECT_TRUE(probe->calls.empty());
}

TEST_F(TSRSquareHttpRequestTest, PicturesTravelAsNumberedJpegParts) {
    server_.setReply("/api/mall.php", "storeupload", envelopeReply({{"resultCode", "0"}}));
    server_.setReply("/api/fruit.php", "applypayment", envelopeReply({{"resultCode", "0"}}));
    auto probe = std::make_shared<SquareProbe>();
    auto request = makeRequest(probe);
    // The text after each \xD8 must not begin with a hex digit, because C++ hex escapes take in as
    // many digits as follow. The "o" and "t" end the escape here.
    request->storeUploadWithUserId("100", "小特萨", "3301", "11", "湖畔人家", "湖滨路", "0571", "好吃", {"\xFF\xD8one", "\xFF\xD8two"});
    ASSERT_TRUE(waitFor([&] { return probe->calls.size() == 1; }));
    auto sent = server_.lastRequest();
    ASSERT_TRUE(sent);
    using platform::testing::FixtureFilePart;
    // Parts are numbered from 1 in the order of the list, and the file name repeats the field name
    // with ".jpg" added. The bytes must arrive unchanged, including those that are not valid
    // UTF-8.
    EXPECT_EQ(sent->files, (std::vector<FixtureFilePart>{{"imageContent1", "imageContent1.jpg", "image/jpeg", "\xFF\xD8one"},
                                                         {"imageContent2", "imageContent2.jpg", "image/jpeg", "\xFF\xD8two"}}));
    EXPECT_EQ(sent->field("cate_id"), "11");
    EXPECT_EQ(sent->field("area_id"), "3301");

    request->applyPayWithUserId("100", "小特萨", "蜀香阁", "杭州", "餐饮", "268", "26.8", {});
    ASSERT_TRUE(waitFor([&] { return probe->calls.size() == 2; }));
    // An empty picture list is allowed: the form is still posted, just without file parts.
    EXPECT_TRUE(server_.lastRequest()->files.empty());
}

TEST_F(TSRSquareHttpRequestTest, MerchantTreesComeOnlyWithResultCodeZero) {
    auto probe = std::make_shared<SquareProbe>();
    auto request = makeRequest(probe);
    // An empty areaList in an accepted reply must give a tree that exists and has no entries, as
    // distinct from no tree at all.
    reply("mall", "arealist", {{"resultCode", "0"}, {"areaList", json::array()}});
    request->getShopAreaList();
    ASSERT_TRUE(waitFor([&] { return probe->calls.size() == 1; }));
    ASSERT_TRUE(probe->areaTree);
    EXPECT_TRUE(probe->areaTree->empty());

    // The body does contain a category, but code "1" keeps it from being turned into a tree; the
    // callback still comes. This runs before the accepted reply, while the probe has no category
    // tree yet.
    reply("mall", "catelist", {{"resultCode", "1"}, {"cateList", json::array({{{"cate_id", "1"}}})}});
    request->getShopCategoryList();
    ASSERT_TRUE(waitFor([&] { return probe->calls.size() == 2; }));
    EXPECT_FALSE(probe->categoryTree);

    reply("mall", "catelist", {{"resultCode", "0"}, {"cateList", json::parse(R"([{"cate_id":"1","upid":"0","name":"美食"}])")}});
    request->getShopCategoryList();
    ASSERT_TRUE(waitFor([&] { return probe->calls.size() == 3; }));
    ASSERT_TRUE(probe->categoryTree);
    ASSERT_EQ(probe->categoryTree->size(), 1u);
    EXPECT_EQ(probe->categoryTree->front()->name, "美食");
    // A category without children has an empty subArray rather than a null one, so callers can
    // walk the tree without a null check.
    EXPECT_TRUE(probe->categoryTree->front()->subArray->empty());
}

TEST_F(TSRSquareHttpRequestTest, ReimbursementListsFallBackToTheFailureCallback) {
    using Method = TSRSquareHttpRequestDelegate::Method;
    // Both scripts answer with code "0", so the failure callbacks seen below come from the missing
    // result callbacks and not from a failed request.
    server_.setReply("/api/fruit.php", envelopeReply({{"resultCode", "0"}}));
    server_.setReply("/api/mall.php", envelopeReply({{"resultCode", "0"}}));
    auto probe = std::make_shared<SquareProbe>();
    // The reverse of the answered set used earlier: this names just the callbacks the owner lacks,
    // which leaves the failure callbacks available.
    probe->unanswered = {Method::LoadMyconsumptionYouPayWithResultBody, Method::CancelTheReimbursementInterfaceWithResultBody,
                         Method::LoadSurroundingShopsWithResultBody};
    auto request = makeRequest(probe);
    request->loadMyconsumptionYouPayWithUserId("100", "0", "1");
    ASSERT_TRUE(waitFor([&] { return probe->calls.size() == 1; }));
    request->cancelTheReimbursementInterfaceWithApplyId("501");
    ASSERT_TRUE(waitFor([&] { return probe->calls.size() == 2; }));
    request->loadSurroundingShopsWithUid("", "1", "1");
    ASSERT_TRUE(waitForRequests(3));
    // The third operation gives no callback, so the test waits until the transfer has let go of
    // the request. Only then is it certain that no further name will be added.
    ASSERT_TRUE(waitFor([&] { return request.use_count() == 1; }));
    // The merchant list has no such fallback: an owner without its result callback hears nothing.
    EXPECT_EQ(probe->names(),
              (std::vector<std::string>{"loadMyconsumptionYouPayFaild", "cancelTheReimbursementInterfaceFaild"}));
}

}  // namespace
