/*
 * Drives a table of order kinds through two readings and a judgement. For a row, the fixture
 * serves a scripted reply to the kind's own read, once for the state before the order (if the kind
 * reads first) and once for the state after. The kind's judge then compares the two readings with
 * the order's details and gives a verdict, plus whatever it learnt. The row also checks the
 * request that the later read sent. No order is placed here: the replies alone stand for what
 * happened between the readings.
 */
#include "tests/core/CoreTest.h"

#include "core/RecordedOrder.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRSystemInfoTool.h"
#include "friends/TSRSingleContactPickingViewController.h"
#include "mall/TSRShopLoginViewController.h"
#include "orchard/employees/HireOrder.h"
#include "orchard/home/OrchardOrders.h"
#include "reimbursement/TSRPayApplyViewController.h"
#include "reimbursement/TSRUpLoadMallViewController.h"
#include "wallet/TSRBankCardViewController.h"
#include "wallet/TSRExchangeConfirmViewController.h"
#include "wallet/TSRRechargeViewController.h"
#include "wallet/TSRWithdrawDepositeApplyViewController.h"
#include "wallet/TSRWithdrawMineDepositView.h"

#include "platform/testing/ApiServerTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using Verdict = UnsettledOrder::Verdict;

// Every order judged by a record, as its kind reads that record on the loopback server and judges
// a reading after a lost answer against the one taken before: what it reads (the operation, and
// whose records), and what each reading tells.
class RecordedOrderKindsTest : public platform::testing::ApiServerTest<CoreTest> {
protected:
    // The same member id that read() passes to the kinds, and the one the rows expect in the user
    // fields.
    RecordedOrderKindsTest() { TSRSystemInfoTool::setCurrentLoginUserId("100"); }

    // What the kind makes of that reply to its read; nullopt: no reading.
    std::optional<RecordedOrder::Reading> read(const RecordedOrder::Kind& kind, const json& details, const char* script,
                                               const char* mod, const json& body) {
        // The reply must be in place before the kind sends its request.
        reply(script, mod, body);
        std::optional<RecordedOrder::Reading> got;
        // Kept apart from `got`, because an empty reading is a valid answer: `got` alone could not
        // tell "answered with nothing" from "not answered yet".
        bool done = false;
        kind.read("100", details, [&](std::optional<RecordedOrder::Reading> reading) {
            got = std::move(reading);
            done = true;
        });
        // EXPECT, not ASSERT: the fatal form returns void and would not compile in a function with
        // a result.
        EXPECT_TRUE(waitFor([&] { return done; }));
        return got;
    }
};

TEST_F(RecordedOrderKindsTest, EachOrderIsJudgedByItsOwnRecord) {
    // A basket is judged by its drop. With price 590, 1280 to 690 is exactly the price, so
    // CarriedOut; 1280 to 1280 is no drop, so NotCarriedOut. 1280 to 1190 is a drop of 90, which
    // fits neither (1280 - 590 + 500 would give it), so NotKnown. "1,230" is not a plain whole
    // number and yields no reading at all.
    const auto basket = [](const char* usable) { return json{{"resultCode", "0"}, {"userUsableFruitNumber", usable}}; };
    // An empty vector becomes an empty JSON array, not null, so "no records yet" is still a valid
    // first reading; the first withdrawal row starts from it.
    const auto records = [](const char* list, std::vector<json> entries) {
        return json{{"resultCode", "0"}, {list, entries}};
    };
    // Taken by value so that the result code can be added to the row's own fields. In the VIP rows
    // the expiry moves from 1707776000 to 1715552000, which is 7776000 seconds or 90 days later;
    // an unchanged expiry means NotCarriedOut.
    const auto profile = [](json fields) {
        fields["resultCode"] = "0";
        return fields;
    };
    // For a harvest or a steal the loss is also the amount learnt: 12 to 0 gives a gain of 12, and
    // 12 to 9 gives 3 stolen.
    const auto tree = [](const char* mature) { return json{{"resultCode", "0"}, {"totalMatureFruitNumber", mature}}; };
    // Only a record absent from the first reading counts. Going from {5} to {7, 5} adds the 7, so
    // an order for 7 is CarriedOut, while an order for 5 is NotCarriedOut although a 5 stands in
    // the list.
    const json ticket7 = {{"amount", "7"}, {"dateline", "1700000100"}}, ticket5 = {{"amount", "5"}, {"dateline", "1699990000"}};
    // The second withdrawal row serves this record again with status 1 in place of 0. Amount and
    // dateline are the same, so it must not pass for a new withdrawal.
    const json paid600 = {{"amount", "600"}, {"dateline", "1700000100"}, {"status", "0"}};
    // Both share a name, so price and id matter: id 6 is new at price 100. Id 5 coming back with
    // another verify value is still the old application.
    const json applied = {{"id", "6"}, {"name", "火锅"}, {"price", "100"}, {"verify", "0"}},
               earlier = {{"id", "5"}, {"name", "火锅"}, {"price", "200"}, {"verify", "1"}};
    // The two merchants have the same name and differ by owner, so a match on the name alone would
    // already be met before the upload.
    const json mine = {{"owner", "31"}, {"name", "老街面馆"}}, older = {{"owner", "12"}, {"name", "老街面馆"}};
    // The candidate is looked up by userId: 100004 in the list means hired, whereas a list holding
    // just 100005 means not.
    const json hired = {{"userId", "100004"}, {"employeeState", "0"}}, staff = {{"userId", "100005"}, {"employeeState", "1"}};

    struct Case {
        const char* name;
        RecordedOrder::Kind kind;
        json details;
        const char* script;   // what it reads
        const char* mod;
        // An empty list leaves the request's fields unchecked for that row; its script and mod are
        // still checked.
        std::vector<std::pair<const char*, const char*>> fields;   // whose records it asks for
        // `before` is null in the rows whose kind takes no first reading.
        json before, after;
        std::optional<Verdict> verdict;   // nullopt: the reading after is no reading
        // Null where judge reports nothing beyond the verdict.
        json learnt;
    };
    // The card rows differ from the rest: their read is itself a recharge request carrying the
    // card id, so a success means that the check redeemed the card. Result 2 stays NotKnown, since
    // the lost first request may have used the card or someone may have used it earlier, while
    // result 1 is Refused.
    const std::vector<Case> cases = {
        {"an exchange, the basket less by its price", TSRShopLoginViewController::exchangeKind(),
         {{"price", 590}, {"mobile", "13800138000"}}, "fruit", "fruitplate", {{"userId", "100"}}, basket("1280"),
         basket("690"), Verdict::CarriedOut, nullptr},
        {"an exchange, the basket unchanged", TSRShopLoginViewController::exchangeKind(),
         {{"price", 590}, {"mobile", "13800138000"}}, "fruit", "fruitplate", {}, basket("1280"), basket("1280"),
         Verdict::NotCarriedOut, nullptr},
        {"an exchange, and a gift came meanwhile", TSRShopLoginViewController::exchangeKind(),
         {{"price", 590}, {"mobile", "13800138000"}}, "fruit", "fruitplate", {}, basket("1280"), basket("1190"),
         Verdict::NotKnown, nullptr},
        {"an exchange, a count not given whole", TSRShopLoginViewController::exchangeKind(),
         {{"price", 590}, {"mobile", "13800138000"}}, "fruit", "fruitplate", {}, basket("1280"), basket("1,230"),
         std::nullopt, nullptr},
        {"a fruit gift", TSRSingleContactPickingViewController::giftKind(), {{"price", 12}}, "fruit", "fruitplate",
         {}, basket("1280"), basket("1268"), Verdict::CarriedOut, nullptr},
        {"a VIP gift, the receiver's term moved on", TSRExchangeConfirmViewController::giftKind(),
         {{"target", "200"}}, "member", "getinfo", {{"userId", "100"}, {"targetUserId", "200"}},
         profile({{"userVIPState", "2"}, {"userVIPExpireDate", "1707776000"}}),
         profile({{"userVIPState", "2"}, {"userVIPExpireDate", "1715552000"}}), Verdict::CarriedOut, nullptr},
        {"a VIP gift, the receiver's term as it was", TSRExchangeConfirmViewController::giftKind(),
         {{"target", "200"}}, "member", "getinfo", {}, profile({{"userVIPState", "0"}, {"userVIPExpireDate", "0"}}),
         profile({{"userVIPState", "0"}, {"userVIPExpireDate", "0"}}), Verdict::NotCarriedOut, nullptr},
        {"mine tickets, a new record of the amount", TSRWithdrawMineDepositView::exchangeKind(), {{"amount", "7"}},
         "fruit", "exchangelist", {{"uid", "100"}, {"page", "1"}}, records("exchangeList", {ticket5}),
         records("exchangeList", {ticket7, ticket5}), Verdict::CarriedOut, nullptr},
        {"mine tickets, a new record of another amount", TSRWithdrawMineDepositView::exchangeKind(),
         {{"amount", "5"}}, "fruit", "exchangelist", {}, records("exchangeList", {ticket5}),
         records("exchangeList", {ticket7, ticket5}), Verdict::NotCarriedOut, nullptr},
        {"a withdrawal, a new one of the amount", TSRWithdrawDepositeApplyViewController::withdrawalKind(),
         {{"amount", "600"}}, "fruit", "depositlist", {{"uid", "100"}, {"page", "1"}}, records("depositList", {}),
         records("depositList", {paid600}), Verdict::CarriedOut, nullptr},
        {"a withdrawal, an earlier one paid out meanwhile", TSRWithdrawDepositeApplyViewController::withdrawalKind(),
         {{"amount", "600"}}, "fruit", "depositlist", {}, records("depositList", {paid600}),
         records("depositList", {json{{"amount", "600"}, {"dateline", "1700000100"}, {"status", "1"}}}),
         Verdict::NotCarriedOut, nullptr},
        {"a payout account held", TSRBankCardViewController::saveKind(),
         {{"account", "pay@example.com"}, {"name", "王小明"}}, "member", "getinfo",
         {{"userId", "100"}, {"targetUserId", "100"}}, nullptr,
         profile({{"userAlipay", "pay@example.com"}, {"alipayRealName", "王小明"}}), Verdict::CarriedOut, nullptr},
        {"an application, a new one of the name and price", TSRPayApplyViewController::applicationKind(),
         {{"name", "火锅"}, {"price", "100"}}, "fruit", "applylist",
         {{"userId", "100"}, {"verify", ""}, {"page", "1"}}, records("applyList", {earlier}),
         records("applyList", {applied, earlier}), Verdict::CarriedOut, nullptr},
        {"an application reviewed meanwhile, none new", TSRPayApplyViewController::applicationKind(),
         {{"name", "火锅"}, {"price", "200"}}, "fruit", "applylist", {}, records("applyList", {earlier}),
         records("applyList", {json{{"id", "5"}, {"name", "火锅"}, {"price", "200"}, {"verify", "2"}}}),
         Verdict::NotCarriedOut, nullptr},
        {"a merchant, a new one of the name", TSRUpLoadMallViewController::uploadKind(), {{"name", "老街面馆"}},
         "mall", "storelist", {{"uid", "100"}, {"verify", ""}}, records("storeList", {older}),
         records("storeList", {mine, older}), Verdict::CarriedOut, nullptr},
        {"a hire, the candidate among the employees", HireOrder::hireKind(), {{"candidate", "100004"}}, "employ",
         "getemployee", {{"userId", "100"}}, records("employeeList", {staff}), records("employeeList", {staff, hired}),
         Verdict::CarriedOut, nullptr},
        {"a hire, the candidate not among them", HireOrder::hireKind(), {{"candidate", "100004"}}, "employ",
         "getemployee", {}, records("employeeList", {staff}), records("employeeList", {staff}), Verdict::NotCarriedOut,
         nullptr},
        {"a card redeemed by the check", TSRRechargeViewController::cardKind(), {{"card", "888800001"}}, "fruit",
         "recharge", {{"userId", "100"}, {"rechargeType", "1"}, {"cardId", "888800001"}}, nullptr,
         json{{"resultCode", "0"}}, Verdict::CarriedOut, {{"resultCode", "0"}}},
        {"a card used, by the first or before it", TSRRechargeViewController::cardKind(), {{"card", "888800001"}},
         "fruit", "recharge", {}, nullptr, json{{"resultCode", "2"}}, Verdict::NotKnown, {{"resultCode", "2"}}},
        {"a card that does not exist", TSRRechargeViewController::cardKind(), {{"card", "1"}}, "fruit", "recharge", {},
         nullptr, json{{"resultCode", "1"}}, Verdict::Refused, {{"resultCode", "1"}}},
        {"a harvest, told by what the tree lost", OrchardOrders::pickKind(), json::object(), "fruit", "getorchard",
         {{"userId", "100"}, {"targetUserId", "100"}}, tree("12"), tree("0"), Verdict::CarriedOut,
         {{"resultCode", "0"}, {"gainFruitNumber", "12"}}},
        {"a steal, told by what the friend's tree lost", OrchardOrders::stealKind(), {{"target", "200"}}, "fruit",
         "getorchard", {{"userId", "100"}, {"targetUserId", "200"}}, tree("12"), tree("9"), Verdict::CarriedOut,
         {{"resultCode", "0"}, {"stoleFruitNumber", "3"}}},
    };
    // A failed ASSERT in this loop ends the whole test, so the rows after it do not run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // What was read before the order went out (nothing for a kind that reads nothing first).
        RecordedOrder::Reading before;
        // Without a first reading, `before` goes to judge as default-constructed.
        if (c.kind.readsFirst) {
            auto first = read(c.kind, c.details, c.script, c.mod, c.before);
            ASSERT_TRUE(first);
            before = *first;
            // `whole` is optional, so it is tested for presence before the call.
            if (c.kind.whole) {
                EXPECT_TRUE(c.kind.whole(before, c.details)) << "kept whole across a restart";
            }
        }
        auto after = read(c.kind, c.details, c.script, c.mod, c.after);
        // Looked up after the second read, so the fields compared belong to the later request.
        const auto asked = lastRequest(c.script, c.mod);
        ASSERT_TRUE(asked);
        for (const auto& [field, value] : c.fields) EXPECT_EQ(asked->field(field), value) << field;
        ASSERT_EQ(after.has_value(), c.verdict.has_value());
        // A row that expects no reading stops here, as there is nothing to dereference or judge.
        if (!after) continue;
        json learnt;
        // judge fills `learnt`, so the comparison of it has to follow this call. It starts as
        // null, which is what rows that learn nothing expect.
        EXPECT_EQ(c.kind.judge(before, *after, c.details, learnt), c.verdict);
        EXPECT_EQ(learnt, c.learnt);
    }
}

}  // namespace
