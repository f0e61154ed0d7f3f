/*
 * Checks the rules behind the profile form and the name cards as plain static calls, with tables
 * of inputs and expected results and no screen or server. The property list reader is then tried
 * on inline text, good and bad, and at the end the real region and industry lists are loaded
 * through it. The parts depend on each other: the region rule knows two group names by their exact
 * text, and the last test makes sure that the region list uses just those names.
 */
#include "core/PropertyList.h"
#include "namecard/TSRNameCardReportViewController.h"
#include "namecard/TSRNameCardViewController.h"
#include "namecard/TSRPickerList.h"
#include "namecard/TSRProfileFormRules.h"

#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <set>

using platform::ui::Rect;
using platform::ui::Size;

// "直辖市" and "特别行政区" are groups of cities in the list, not provinces, so their city stands alone.
// Every other state is joined to its city with a bar. The names are compared whole, not by their
// ending.
TEST(ProfileFormRules, RegionTextIsTheCityAloneForMunicipalitiesAndSpecialRegions) {
    struct Case {
        const char* state;
        const char* city;
        const char* text;
    };
    const Case cases[] = {
        {"直辖市", "北京", "北京"},
        {"特别行政区", "香港", "香港"},
        {"广东省", "深圳市", "广东省|深圳市"},
        {"新疆维吾尔自治区", "乌鲁木齐市", "新疆维吾尔自治区|乌鲁木齐市"},
        // A province merely ending in the same characters is still a province.
        {"某直辖市", "甲", "某直辖市|甲"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        TSLocation place;
        place.state = c.state;
        place.city = c.city;
        EXPECT_EQ(TSRProfileFormRules::regionText(place), c.text);
    }
}

// firstMissing gives no value for a complete form and otherwise the name of one row, and
// submitEnabled has to agree with it in each case.
TEST(ProfileFormRules, RequiredRowsAreCheckedRegionFirstThenNicknameIndustryCompanyJob) {
    const TSRProfileFormRules::RequiredRows full{"广东省|深圳市", "阿明", "建筑业", "特萨罗", "园丁"};
    EXPECT_FALSE(TSRProfileFormRules::firstMissing(full));
    EXPECT_TRUE(TSRProfileFormRules::submitEnabled(full));
    struct Case {
        // A pointer to member lets the table name the row to blank, so one loop covers the five
        // rows.
        std::string TSRProfileFormRules::RequiredRows::*row;
        const char* missing;
    };
    const Case cases[] = {
        {&TSRProfileFormRules::RequiredRows::region, "region"},
        {&TSRProfileFormRules::RequiredRows::nickName, "nickName"},
        {&TSRProfileFormRules::RequiredRows::industry, "industry"},
        {&TSRProfileFormRules::RequiredRows::company, "company"},
        {&TSRProfileFormRules::RequiredRows::job, "job"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        // Starts from the full set each time and empties a single row, so the result can only come
        // from that row.
        auto rows = full;
        rows.*(c.row) = "";
        EXPECT_EQ(TSRProfileFormRules::firstMissing(rows), c.missing);
        EXPECT_FALSE(TSRProfileFormRules::submitEnabled(rows));
    }
    // With everything empty the region is named, not the nickname.
    EXPECT_EQ(TSRProfileFormRules::firstMissing({}), "region");
}

// A photo 600 wide is left alone even at 2000 high. Otherwise the shorter side becomes 640 and the
// other follows: 1000x500 is scaled by 1.28 to 1280x640, so a small photo grows, and 800x1200 is
// scaled by 0.8 to 640x960. At 640x640 nothing changes.
TEST(ProfileFormRules, PhotosGetSixHundredFortyPointsOnTheShorterSideOnlyWhenWideEnough) {
    struct Case {
        Size photo, scaled;
    };
    const Case cases[] = {
        {{600, 2000}, {600, 2000}},
        {{1280, 960}, {1280.0 * 640 / 960, 640}},
        {{1000, 500}, {1280, 640}},
        {{800, 1200}, {640, 960}},
        {{640, 640}, {640, 640}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.photo.width << "x" << c.photo.height);
        const Size s = TSRProfileFormRules::sizeForMaxSize(c.photo);
        EXPECT_NEAR(s.width, c.scaled.width, 1e-9);
        EXPECT_NEAR(s.height, c.scaled.height, 1e-9);
    }
}

// The larger of the two scales is used, so the target is covered completely and the excess lies
// outside it, half on each side. A negative origin is that half.
TEST(ProfileFormRules, FillRectCentresTheOverflow) {
    // Same proportions: drawn whole.
    EXPECT_EQ(TSRProfileFormRules::fillRect({1280, 960}, {853.5, 640}).origin.x, 0);
    // A wide image into a square is cut at both sides alike.
    const Rect wide = TSRProfileFormRules::fillRect({400, 200}, {200, 200});
    // Scales are 200/400 and 200/200, so 1 is used. The width exceeds the target by 200, which
    // puts x at -100.
    EXPECT_EQ(wide, Rect(-100, 0, 400, 200));
    // Scales are 200/100 and 200/300, so 2 is used and the image becomes 200x600. The height
    // exceeds the target by 400, which puts y at -200.
    const Rect tall = TSRProfileFormRules::fillRect({100, 300}, {200, 200});
    EXPECT_EQ(tall, Rect(0, -200, 200, 600));
}

TEST(NameCardRules, VipBadgesByStateAndTheNameLine) {
    struct Case {
        const char* state;
        // Three outcomes are kept apart: a picture name, an empty name for state 0, and no value
        // for a number outside 0 to 5.
        std::optional<std::string> badge;
    };
    const Case cases[] = {
        {"0", ""}, {"", ""}, {"abc", ""}, {"1", "1_month_vip_icon.png"}, {"3", "6_month_vip_icon.png"},
        {"5", "120_month_vip_icon.png"}, {"6", std::nullopt}, {"-1", std::nullopt}, {"4x", "12_month_vip_icon.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // The state is read as its leading number: "4x" counts as 4, while "abc" and the empty
        // text count as 0.
        EXPECT_EQ(TSRNameCardViewController::vipBadge(std::string(c.state)), c.badge);
    }
    TSRUserElement user;
    user.userId = "100002";
    user.userNickName = "";
    // The number in brackets is always there. An empty nickname just leaves nothing in front of
    // it.
    EXPECT_EQ(TSRNameCardViewController::nameLine(user), "(100002)");
    user.userNickName = "老王";
    EXPECT_EQ(TSRNameCardViewController::nameLine(user), "老王(100002)");
}

// The five flags belong to fixed rows, so the order of the text follows the rows. The bar stands
// only between reasons, and with nothing ticked the text is empty.
TEST(NameCardRules, ReportTextJoinsTheTickedReasonsInRowOrder) {
    EXPECT_EQ(TSRNameCardReportViewController::reportText({false, true, false, false, true}), "欺诈骗钱|政治");
    EXPECT_EQ(TSRNameCardReportViewController::reportText({false, false, false, true, false}), "广告骚扰");
    EXPECT_EQ(TSRNameCardReportViewController::reportText({true, true, true, true, true}),
              "色情|欺诈骗钱|侮辱诋毁|广告骚扰|政治");
    EXPECT_EQ(TSRNameCardReportViewController::reportText({}), "");
}

// Each element becomes the matching JSON kind: text, floating-point number, integer, boolean, and
// an empty array that is still an array and not null.
TEST(PropertyList, ReadsDictionariesArraysAndScalars) {
    auto list = PropertyList::parse(R"(<?xml version="1.0"?><plist version="1.0"><array>
        <dict><key>State</key><string>甲</string><key>lat</key><real>22.5</real><key>n</key><integer>7</integer>
        <key>ok</key><true/><key>Cities</key><array/></dict></array></plist>)");
    ASSERT_TRUE(list) << list.error().message;
    const auto& entry = (*list)[0];
    EXPECT_EQ(entry["State"], "甲");
    EXPECT_EQ(entry["lat"], 22.5);
    EXPECT_EQ(entry["n"], 7);
    EXPECT_EQ(entry["ok"], true);
    EXPECT_TRUE(entry["Cities"].is_array());
    // A number written as text is accepted too, so a list may hold its coordinates as either reals
    // or strings.
    EXPECT_DOUBLE_EQ(TSRPickerList::number(nlohmann::json{{"lat", "31.2"}}, "lat"), 31.2);

    // Each of these must fail as a whole, not give a partial result: no text at all, a plist
    // without a value, a key without its value, an integer that is no number, and another root
    // element.
    for (const char* bad : {"", "<plist/>", "<plist><dict><key>a</key></dict></plist>", "<plist><integer>x</integer></plist>",
                            "<html></html>"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(PropertyList::parse(bad));
    }
}

class PickerResourcesTest : public platform::testing::MainLoopTest {};

TEST_F(PickerResourcesTest, TheRegionListHoldsEveryProvinceWithItsCities) {
    auto provinces = TSRPickerList::load("ProvincesAndCities.plist");
    // The municipalities, 27 provinces and autonomous regions, Taiwan, the special regions.
    ASSERT_EQ(TSRPickerList::count(provinces), 30);
    std::set<std::string> states;
    for (const auto& p : provinces) {
        states.insert(p.value("State", ""));
        // A state without cities would leave the second wheel with no row to choose.
        ASSERT_GT(TSRPickerList::count(p["Cities"]), 0) << p.value("State", "");
    }
    EXPECT_TRUE(states.count("直辖市"));
    EXPECT_TRUE(states.count("特别行政区"));
    EXPECT_TRUE(states.count("西藏自治区"));
    EXPECT_TRUE(states.count("台湾省"));
    // The two groups lead, their cities by short name, so that a city of either is its name alone.
    const auto citiesOf = [&](std::size_t index) {
        std::vector<std::string> names;
        for (const auto& c : provinces[index]["Cities"]) names.push_back(c["city"]);
        return std::make_pair(provinces[index].value("State", ""), names);
    };
    // Names and order are both compared. "北京" has to come first, because that is what an untouched
    // region wheel confirms in the form's tests.
    EXPECT_EQ(citiesOf(0), std::make_pair(std::string("直辖市"), std::vector<std::string>{"北京", "上海", "天津", "重庆"}));
    EXPECT_EQ(citiesOf(1), std::make_pair(std::string("特别行政区"), std::vector<std::string>{"香港", "澳门"}));
    EXPECT_GT(TSRPickerList::count(TSRPickerList::load("industry.plist")), 0);
}
