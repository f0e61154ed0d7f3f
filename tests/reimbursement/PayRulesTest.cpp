/*
 * Checks the reimbursement rules that work without a server: building a record from JSON, the
 * wording, colour and button for each state, refund rates and amounts, the checks before
 * submission, and the scaling of photos. Most tests walk a table of cases and put the case into
 * the failure trace, so a new rule usually means a new row. Absent text and empty text are kept
 * apart throughout, because both can occur in a record. Only the last fixture needs a user
 * interface environment, since the size of a photo slot depends on the screen.
 */
#include "../core/CoreTest.h"

#include "reimbursement/TSRPayApplyRules.h"
#include "reimbursement/TSRPayElement.h"
#include "reimbursement/TSRPayStatus.h"
#include "reimbursement/TSRUploadPhotos.h"

#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using nlohmann::json;
using platform::ui::Color;
using RowButton = TSRPayStatus::RowButton;

namespace {

// Lets a table hold nullptr for an absent value, which stays distinct from "" for an empty one.
std::optional<std::string> text(const char* s) { return s ? std::optional<std::string>(s) : std::nullopt; }

TEST(TSRPayElement, TakesEveryKeyAsSentAndLeavesMissingOnesAbsent) {
    // Mixes numbers and texts on purpose: the id 501 and the amount 26.8 are numbers here and must
    // come out as "501" and "26.8". Note the two prices: "price" fills applyPrice, and
    // "applyprice" fills applyApprovedPrice.
    const json item = {{"id", 501},           {"name", "蜀香阁火锅"}, {"pic", json::array({"a", 7, "c"})},
                       {"area", "浙江省|杭州市"}, {"industry", "餐饮"},   {"price", "268.00"},
                       {"applyprice", 26.8},  {"verify", "1"},      {"dateline", "1766995200"}};
    const auto e = TSRPayElement::elementFromDictionary(item);
    EXPECT_EQ(e->payId, "501");
    EXPECT_EQ(e->name, "蜀香阁火锅");
    EXPECT_EQ(e->area, "浙江省|杭州市");
    EXPECT_EQ(e->applyPrice, "268.00");
    EXPECT_EQ(e->applyApprovedPrice, "26.8");
    EXPECT_EQ(e->applyStatus, "1");
    EXPECT_EQ(e->payApplyTime, "1766995200");
    // The item has no key for the reason, so the field is absent and not an empty text.
    EXPECT_EQ(e->reasonOfApplyStatus, std::nullopt);
    // The number 7 among the pictures is turned into text and not dropped, so the order and the
    // count are kept.
    EXPECT_EQ(e->picUrlArray, (std::vector<std::string>{"a", "7", "c"}));
    // A single photo sent as a text is a list of one; no photos, an empty list.
    EXPECT_EQ(TSRPayElement::elementFromDictionary({{"pic", "x.jpg"}})->picUrlArray, std::vector<std::string>{"x.jpg"});
    EXPECT_TRUE(TSRPayElement::elementFromDictionary({{"pic", json::array()}})->picUrlArray.empty());
    // A body that is not an object still gives a record, one without pictures.
    EXPECT_TRUE(TSRPayElement::elementFromDictionary(json::array())->picUrlArray.empty());
}

// The filter matters only for state "1": the whole network's approved rows offer Check, the
// member's own offer Share. Any state other than "0", "1" or "2" in the table, absent and empty
// ones included, looks like "3" and has no button.
TEST(TSRPayStatus, RowsShowTheStateAndOneButtonByStateAndFilter) {
    struct Case {
        const char* status;
        bool wholeNetwork;
        const char* text;
        Color colour;
        RowButton button;
    };
    const Color blue = Color::rgb255(23, 151, 226), green = Color::rgb255(0, 148, 66), red = Color::rgb255(253, 0, 0),
                grey = Color::rgb255(83, 83, 83);
    const Case cases[] = {
        {"0", true, "审核中", blue, RowButton::Undo},      {"0", false, "审核中", blue, RowButton::Undo},
        {"1", true, "已审核", green, RowButton::Check},    {"1", false, "已审核", green, RowButton::Share},
        {"2", false, "已驳回", red, RowButton::Check},     {"3", false, "已撤销", grey, RowButton::None},
        {"9", true, "已撤销", grey, RowButton::None},      {"", false, "已撤销", grey, RowButton::None},
        {nullptr, false, "已撤销", grey, RowButton::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.status ? c.status : "absent") + (c.wholeNetwork ? " whole" : " own"));
        const auto look = TSRPayStatus::rowLook(text(c.status), c.wholeNetwork);
        EXPECT_EQ(look.state.text, c.text);
        EXPECT_EQ(look.state.colour, c.colour);
        EXPECT_EQ(look.button, c.button);
    }
}

// The detail differs from the row for states it does not know: "4" and "" take the text of "0" but
// the green of "1", where a row would show them as withdrawn in grey.
TEST(TSRPayStatus, TheDetailReadsAnUnknownStateAsUnderReviewInGreen) {
    struct Case {
        const char* status;
        const char* text;
        Color colour;
    };
    const Case cases[] = {{"0", "审核中", Color::rgb255(23, 151, 226)}, {"1", "已审核", Color::rgb255(0, 148, 66)},
                          {"2", "已驳回", Color::rgb255(253, 0, 0)},    {"3", "已撤销", Color::rgb255(83, 83, 83)},
                          {"4", "审核中", Color::rgb255(0, 148, 66)},   {"", "审核中", Color::rgb255(0, 148, 66)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const auto look = TSRPayStatus::detailLook(text(c.status));
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(look.colour, c.colour);
    }
}

TEST(TSRPayStatus, FiguresOfTheDetailCountWholeYuanAndTruncateTheShare) {
    struct Case {
        const char* approved;
        const char* price;
        int percent;
    };
    // The share is cut off, not rounded: 99.9 of 200 is 49.95 and gives 49. The pair 0.57 and 1
    // must still give 57, although 0.57 * 100 falls just below 57 in binary floating point. The
    // quotient of 1e30 and 0.000001 is far beyond an int and gives 0.
    const Case cases[] = {{"29.90", "299", 10}, {"99.9", "200", 49}, {"0.57", "1", 57}, {"95", "100", 95},
                          // A price that is zero, empty or no number has no share to show.
                          {"10", "0", 0}, {"10", "", 0}, {"10", "abc", 0}, {"", "100", 0}, {"1e30", "0.000001", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.approved) + " of " + c.price);
        EXPECT_EQ(TSRPayStatus::refundPercent(text(c.approved), text(c.price)), c.percent);
    }
    // The cost is ten for each whole yuan. 299.5 is cut to 299 first, so it costs 2990 and not
    // 2995.
    EXPECT_EQ(TSRPayStatus::fruitCostOfPrice(text("299")), 2990);
    EXPECT_EQ(TSRPayStatus::fruitCostOfPrice(text("299.5")), 2990);
    EXPECT_EQ(TSRPayStatus::fruitCostOfPrice(std::nullopt), 0);
    EXPECT_EQ(TSRPayStatus::areaForRow(text("浙江省|杭州市")), "浙江省 杭州市");
    EXPECT_EQ(TSRPayStatus::areaForRow(text("上海市")), "上海市");
    // The placeholders must not be full web addresses.
    for (const auto& placeholder : TSRPayStatus::placeholderPictures()) EXPECT_EQ(placeholder.find("://"), std::string::npos);
}

TEST(TSRPayApplyRules, RatesFollowTheLevelAndTheMembership) {
    struct Case {
        const char* level;
        const char* vip;
        // Without a value the caller keeps the rate it already has, which is not the same as a
        // rate of 0.
        std::optional<float> rate;
        bool prompt;
    };
    // The level gives a tenth per step, so level 4 has 0.4. From level 5 on the memberships tried
    // here add another 0.1: level 5 with membership 2 gives 0.6, while level 4 with the same
    // membership stays at 0.4. Level 0 gives 0 and asks for the prompt.
    const Case cases[] = {
        {"0", "0", 0.0f, true},  {"0", "4", 0.0f, true},  {"1", "0", 0.1f, false}, {"4", "2", 0.4f, false},
        {"5", "0", 0.5f, false}, {"5", "2", 0.6f, false}, {"6", "1", 0.7f, false}, {"7", "0", 0.7f, false},
        {"8", "3", 0.9f, false}, {"8", "0", 0.8f, false},
        // Membership 5 gives 0.95 at every level, level 0 included, without the prompt.
        {"0", "5", 0.95f, false}, {"9", "5", 0.95f, false},
        // A level outside 0 to 8 leaves the rate as it was.
        {"9", "0", std::nullopt, false}, {"-1", "1", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("level ") + c.level + " vip " + c.vip);
        const auto rate = TSRPayApplyRules::refundRate(text(c.level), text(c.vip));
        EXPECT_EQ(rate.perCent, c.rate);
        EXPECT_EQ(rate.levelZero, c.prompt);
    }
}

TEST(TSRPayApplyRules, TheLiveFiguresFollowThePriceAsAnInteger) {
    struct Case {
        const char* price;
        float rate;
        const char* refund;
        const char* cost;
        platform::ui::Range amount;
    };
    // The price is read as a whole number, so "05" is 5: a refund of 5 * 0.5 = 2.50 and a cost of
    // 5 * 10 = 50. The range marks the amount inside the sentence; five characters stand before
    // it, and its length is the number of digits. The refund of 949999.06 comes from float
    // precision, as the exact product would end in .05. An empty price gives "0", without
    // decimals.
    const Case cases[] = {{"100", 0.3f, "30.00", "报销需扣除1000个特萨罗", {5, 4}},
                          {"", 0.3f, "0", "报销需扣除0个特萨罗", {5, 1}},
                          {"05", 0.5f, "2.50", "报销需扣除50个特萨罗", {5, 2}},
                          {"999999", 0.95f, "949999.06", "报销需扣除9999990个特萨罗", {5, 7}},
                          {"120", 0.0f, "0.00", "报销需扣除1200个特萨罗", {5, 4}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        const auto f = TSRPayApplyRules::priceFigures(c.price, c.rate);
        EXPECT_EQ(f.refund, c.refund);
        EXPECT_EQ(f.cost, c.cost);
        EXPECT_EQ(f.costAmount, c.amount);
    }
}

TEST(TSRPayApplyRules, SubmissionChecksRunInOrder) {
    // A form that passes every check, with a balance of exactly the 1000 that a price of 100
    // costs. Each case below spoils a copy of it.
    TSRPayApplyRules::Application ok;
    ok.photosComplete = true;
    ok.area = "上海市";
    ok.industry = "餐饮";
    ok.name = "火锅";
    ok.price = "100";
    ok.usableFruit = "1000";
    ok.payoutAccount = "a@b";
    EXPECT_EQ(TSRPayApplyRules::firstFailedCheck(ok), std::nullopt);
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers and the table
        // needs no std::function.
        void (*change)(TSRPayApplyRules::Application&);
        const char* message;
    };
    // Cases with two faults fix the order: empty fields are reported before a short balance, and a
    // price below 100 before a missing account. An unknown balance counts as too small, and an
    // unknown account as missing.
    const Case cases[] = {
        {"photo missing", [](auto& a) { a.photosComplete = false; }, "所有内容不可为空"},
        {"no industry, also too poor", [](auto& a) { a.industry.clear(); a.usableFruit = "0"; }, "所有内容不可为空"},
        {"one fruit short", [](auto& a) { a.usableFruit = "999"; }, "您的特萨罗余额不足"},
        {"balance unknown", [](auto& a) { a.usableFruit.reset(); }, "您的特萨罗余额不足"},
        {"price 99, also no account", [](auto& a) { a.price = "99"; a.payoutAccount = ""; }, "买单金额最少为100"},
        {"no payout account", [](auto& a) { a.payoutAccount = ""; }, "支付宝账号不可为空,请到“我”功能模块中添加"},
        {"payout account unknown", [](auto& a) { a.payoutAccount.reset(); }, "支付宝账号不可为空,请到“我”功能模块中添加"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps one case's faults out of the next.
        auto a = ok;
        c.change(a);
        EXPECT_EQ(TSRPayApplyRules::firstFailedCheck(a), std::optional<std::string>(c.message));
    }
}

TEST(TSRPayApplyRules, LimitsCountTheTextAsItWouldBe) {
    using TSRPayApplyRules::fitsLimit;
    // The length judged is the old text less the replaced range plus the new text: 5 - 0 + 1 = 6
    // just fits, and the next line's 6 - 0 + 1 = 7 does not.
    EXPECT_TRUE(fitsLimit("12345", {5, 0}, "6", 6));
    EXPECT_FALSE(fitsLimit("123456", {6, 0}, "7", 6));
    EXPECT_TRUE(fitsLimit("123456", {0, 1}, "9", 6));   // replacing keeps the length
    // Characters are counted, not UTF-8 bytes: 3 + 3 = 6 fits although each of these characters
    // takes three bytes.
    EXPECT_TRUE(fitsLimit("上海市", {3, 0}, "浙江省", 6));
    EXPECT_FALSE(fitsLimit("上海市", {3, 0}, "浙江省杭", 6));
    EXPECT_FALSE(fitsLimit("", {0, 0}, "1234567", 6));   // a long paste is refused whole
}

TEST(TSRUploadPhotos, PhotosAreReducedToAShorterSideOf640) {
    struct Case {
        double w, h, tw, th;
    };
    // 1280 x 960 is multiplied by 640 / 960, which gives 853.333 x 640. A picture of 600 x 900
    // stays as it is, while 700 x 500 is brought up to 896 x 640, so the result can be larger than
    // the source.
    const Case cases[] = {{600, 900, 600, 900},       {1280, 960, 853.333, 640}, {960, 1280, 640, 853.333},
                          {700, 500, 896, 640},       {1000, 300, 2133.333, 640}, {640, 640, 640, 640},
                          {3000, 4000, 640, 853.333}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const auto size = TSRUploadPhotos::targetSizeForScaling({c.w, c.h});
        EXPECT_NEAR(size.width, c.tw, 0.001);
        EXPECT_NEAR(size.height, c.th, 0.001);
    }
    platform::media::Bitmap wide{1280, 960, std::vector<std::uint8_t>(1280 * 960 * 4, 200)};
    const auto reduced = TSRUploadPhotos::imageByScalingToMaxSize(wide);
    ASSERT_TRUE(reduced);
    // A bitmap has whole pixels, so the width of 853.333 becomes 853.
    EXPECT_EQ(reduced->width, 853);
    EXPECT_EQ(reduced->height, 640);
    // An empty bitmap gives no result, so callers have to test for one before use.
    EXPECT_FALSE(TSRUploadPhotos::imageByScalingToMaxSize(platform::media::Bitmap{}));
    // Scaled by the larger factor and centred: a square cut from a landscape keeps its middle.
    platform::media::Bitmap halves{4, 2, {}};
    // Builds two rows of four pixels with white in columns 1 and 2 and black at both ends. For a 2
    // x 2 target the factors are 0.5 across and 1 down; the larger one, 1, leaves the size alone,
    // and one column is cut from each side.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const std::uint8_t v = x < 1 || x > 2 ? 0 : 255;
            halves.rgba.insert(halves.rgba.end(), {v, v, v, 255});
        }
    const auto square = TSRUploadPhotos::imageByScalingAndCroppingForSourceImage(halves, {2, 2});
    ASSERT_TRUE(square);
    EXPECT_EQ(square->width, 2);
    EXPECT_EQ(square->rgba[0], 255);   // the dark edges were cut off
}

// Takes the user interface fixture because the slot size is read from the main screen's mode.
class UploadPhotosScreenTest : public CoreUiTest {};

TEST_F(UploadPhotosScreenTest, SlotsAreLargerOnlyOnTheSixInchMode) {
    // The mode is set before each call and slotSide follows it at once. Only 750 x 1334 gives 100;
    // the smaller mode and a screen without a mode both give 80.
    platform::ui::Screen::main().setPixelMode(750, 1334);
    EXPECT_EQ(TSRUploadPhotos::slotSide(), 100);
    platform::ui::Screen::main().setPixelMode(640, 1136);
    EXPECT_EQ(TSRUploadPhotos::slotSide(), 80);
    platform::ui::Screen::main().setNoMode();
    EXPECT_EQ(TSRUploadPhotos::slotSide(), 80);
}

}  // namespace
