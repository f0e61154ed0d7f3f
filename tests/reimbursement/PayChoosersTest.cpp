/*
 * Checks the four choosers of area, industry, shop area and shop category on a real window. A test
 * gives a chooser its preset or data source, shows it through showChooser, moves or taps its
 * controls, and confirms. Confirming reports to the shared Reports delegate and closes the
 * chooser, so expectations read the selected rows first and the report after. Since Reports
 * gathers everything within one test, loops look at the last text or clear the list between cases.
 */
#include "../core/CoreTest.h"

#include "reimbursement/TSRPayAreaSelectView.h"
#include "reimbursement/TSRPayIndustrySelectView.h"
#include "reimbursement/TSRShopAreaSelectView.h"
#include "reimbursement/TSRShopCategorySelectView.h"

#include "namecard/TSRPickerList.h"

#include "platform/ui/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Hears every chooser and writes down what it reports.
struct Reports final : TSRPayAreaSelectViewDelegate,
                       TSRPayIndustrySelectViewDelegate,
                       TSRShopAreaSelectViewDelegate,
                       TSRShopCategorySelectViewDelegate {
    void finishPickingAreaWithArea(const std::string& area) override { texts.push_back(area); }
    void finishPickingIndustryWithIndustry(const std::string& industry) override { texts.push_back(industry); }
    void finishPickingShopAreaWithL1Area(const std::shared_ptr<TSRShopsAreaElement>& l1,
                                         const std::shared_ptr<TSRShopsAreaElement>& l2) override {
        // The nodes are kept as pointers and not as ids, so that a test can tell whether the very
        // preset objects came back.
        areaPairs.emplace_back(l1, l2);
    }
    void finishPickingShopCategoryWithL1Category(const std::shared_ptr<TSRShopsCategoryElement>& l1,
                                                 const std::shared_ptr<TSRShopsCategoryElement>& l2) override {
        // Both ids go into one text: "-" stands for a missing node and "?" for a node without an
        // id. Node 2 with child 21 gives "2/21".
        texts.push_back((l1 ? l1->cate_id.value_or("?") : "-") + "/" + (l2 ? l2->cate_id.value_or("?") : "-"));
    }
    std::vector<std::string> texts;
    std::vector<std::pair<std::shared_ptr<TSRShopsAreaElement>, std::shared_ptr<TSRShopsAreaElement>>> areaPairs;
};

// A first-level node has a subArray even when it has no children, while a leaf leaves it unset.
// With first false the children passed in are ignored.
std::shared_ptr<TSRShopsAreaElement> area(const char* id, std::vector<std::shared_ptr<TSRShopsAreaElement>> children,
                                          bool first = true) {
    auto node = std::make_shared<TSRShopsAreaElement>();
    node->area_id = id;
    node->name = std::string("地区") + id;
    if (first) node->subArray = std::move(children);
    return node;
}

// The area tree 1 (11, 12), 2 (no children), 3 (31), made afresh each time as a new reply would.
std::vector<std::shared_ptr<TSRShopsAreaElement>> areaTree() {
    return {area("1", {area("11", {}, false), area("12", {}, false)}), area("2", {}),
            area("3", {area("31", {}, false)})};
}

// An empty view controller is shown first so that there is a window for the choosers to open on.
class PayChoosersTest : public CoreUiTest {
protected:
    PayChoosersTest() { show(std::make_shared<platform::ui::ViewController>()); }

    // The delegate is set before showing, so a report cannot be missed, and settling lets the
    // opening finish before rows are read or buttons tapped.
    template <class Chooser>
    void showChooser(const std::shared_ptr<Chooser>& chooser) {
        chooser->setDelegate(reports_);
        chooser->show();
        driver_.settle();
    }
    static std::pair<int, int> rows(platform::ui::PickerView& picker) {
        return {picker.selectedRowInComponent(0), picker.selectedRowInComponent(1)};
    }
    // A closed chooser may still be held by the test, so being on a window, and not being alive,
    // is what counts as open.
    bool onScreen(const platform::ui::View& chooser) const { return chooser.window() != nullptr; }

    // Google Test builds a new fixture for each test, so the reports start empty every time.
    std::shared_ptr<Reports> reports_ = std::make_shared<Reports>();
};

// The rows for "浙江省|杭州市" are looked up in the plist the picker's data comes from, so the test does
// not break when records are added or reordered there.
TEST_F(PayChoosersTest, TheAreaPickerOpensOnThePresetAndReportsItsText) {
    const auto provinces = TSRPickerList::load("ProvincesAndCities.plist");
    // -1 marks a name not found; the two assertions after the loop stop the test before such a row
    // could be used as an expectation.
    int zhejiang = -1, hangzhou = -1;
    for (int i = 0; i < TSRPickerList::count(provinces); ++i) {
        if (TSRPickerList::text(TSRPickerList::entry(provinces, i), "State") != "浙江省") continue;
        zhejiang = i;
        const auto& cities = TSRPickerList::entry(provinces, i)["Cities"];
        for (int c = 0; c < TSRPickerList::count(cities); ++c) {
            if (TSRPickerList::text(TSRPickerList::entry(cities, c), "city") == "杭州市") hangzhou = c;
        }
    }
    ASSERT_GE(zhejiang, 0);
    ASSERT_GE(hangzhou, 0);
    const int count = TSRPickerList::count(provinces);
    struct Case {
        const char* preset;
        std::pair<int, int> rows;
        const char* reported;
    };
    // The first two records are groups whose entries are reported by city name alone, as "上海" or
    // "澳门"; the provinces report "State|city". For an unknown province the wheels stand on middle
    // rows, count / 2 on the left, yet confirming without moving them gives back the preset text
    // and not what the rows show.
    const Case cases[] = {
        {"", {0, 0}, "北京"},
        {"上海", {0, 1}, "上海"},
        {"重庆", {0, 3}, "重庆"},
        {"澳门", {1, 1}, "澳门"},
        {"浙江省|杭州市", {zhejiang, hangzhou}, "浙江省|杭州市"},
        {"浙江省", {0, 0}, "北京"},     // a province alone names no place
        {"上海市", {0, 0}, "北京"},     // nor a municipality's full name
        // An unknown province keeps the first group's cities, on their middle row.
        {"火星省|杭州市", {count / 2, 2}, "火星省|杭州市"},
        {"火星省|重庆", {count / 2, 3}, "火星省|重庆"},   // a city the first group lists
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        auto picker = std::make_shared<TSRPayAreaSelectView>();
        picker->setCurrentArea(std::string(c.preset));
        showChooser(picker);
        ASSERT_TRUE(onScreen(*picker));
        EXPECT_EQ(rows(*picker->picker()), c.rows);
        ASSERT_TRUE(driver_.tap(picker->confirmButton().get()));
        EXPECT_FALSE(onScreen(*picker));
        ASSERT_FALSE(reports_->texts.empty());
        // Texts pile up over the cases, so only the last one belongs to this picker.
        EXPECT_EQ(reports_->texts.back(), c.reported);
    }
}

TEST_F(PayChoosersTest, AnotherProvinceStartsOnItsFirstCityAndOnlyConfirmReports) {
    auto picker = std::make_shared<TSRPayAreaSelectView>();
    picker->setCurrentArea(std::string("上海"));
    showChooser(picker);
    // The third record is the first province after the two groups.
    ASSERT_TRUE(driver_.pickRow(picker->picker().get(), 2, 0));
    // The preset "上海" had the right wheel on row 1. Changing the province must bring it back to 0,
    // or the old row would carry over into another city list.
    EXPECT_EQ(picker->picker()->selectedRowInComponent(1), 0);
    const auto province = TSRPickerList::entry(TSRPickerList::load("ProvincesAndCities.plist"), 2);
    // The expected text is put together from the plist's third record in the picker's own form,
    // "State|city".
    const std::string expected = TSRPickerList::text(province, "State").value_or("") + "|" +
                                 TSRPickerList::text(TSRPickerList::entry(province["Cities"], 0), "city").value_or("");
    ASSERT_TRUE(driver_.tap(picker->confirmButton().get()));
    EXPECT_EQ(reports_->texts, std::vector<std::string>{expected});

    // A tap on the panel outside its controls leaves the picker; one above it closes it.
    auto other = std::make_shared<TSRPayAreaSelectView>();
    showChooser(other);
    // The first point lies in the panel's top edge, 5 points down; the next tap is given in the
    // chooser's own coordinates, on the area above the panel.
    ASSERT_TRUE(driver_.tapIn(other->fieldBg().get(), {160, 5}));
    EXPECT_TRUE(onScreen(*other));
    ASSERT_TRUE(driver_.tapIn(other.get(), {160, 100}));
    EXPECT_FALSE(onScreen(*other));
    auto cancelled = std::make_shared<TSRPayAreaSelectView>();
    showChooser(cancelled);
    ASSERT_TRUE(driver_.tap(cancelled->cancelButton().get()));
    EXPECT_FALSE(onScreen(*cancelled));
    // Without a delegate "确定" only closes.
    auto alone = std::make_shared<TSRPayAreaSelectView>();
    alone->show();
    driver_.settle();
    ASSERT_TRUE(driver_.tap(alone->confirmButton().get()));
    EXPECT_FALSE(onScreen(*alone));
    // Of the four pickers only the first was confirmed with a delegate set, so the count is still
    // one: closing by a tap outside, by cancel, or without a delegate reports nothing.
    EXPECT_EQ(reports_->texts.size(), 1u);
}

TEST_F(PayChoosersTest, TheIndustryChooserHighlightsThePresetAndPicksOnTouchDown) {
    const platform::ui::Color blue = platform::ui::Color::rgb255(30, 153, 230);
    struct Case {
        const char* preset;
        int highlighted;   // -1: none
        const char* reported;
    };
    // An empty preset counts as the first industry. One that is not in the grid, such as "杂货",
    // highlights nothing but is still reported as it was given.
    const Case cases[] = {{"", 0, "餐饮"}, {"住宿", 2, "住宿"}, {"其他", 8, "其他"}, {"杂货", -1, "杂货"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        auto chooser = std::make_shared<TSRPayIndustrySelectView>();
        chooser->setCurrentIndustry(std::string(c.preset));
        showChooser(chooser);
        const auto& buttons = chooser->industryBtnArray();
        ASSERT_EQ(buttons.size(), 9u);
        // Comparing the two conditions checks both sides at once: the expected button is blue and
        // the others are not. With -1 no button may be blue.
        for (int i = 0; i < 9; ++i) EXPECT_EQ(buttons[i]->titleColor(0) == blue, i == c.highlighted) << i;
        ASSERT_TRUE(driver_.tap(chooser->confirmButton().get()));
        EXPECT_EQ(reports_->texts.back(), c.reported);
    }
    // A finger that touches "交通" and slides off has chosen it; the chooser stays open.
    auto chooser = std::make_shared<TSRPayIndustrySelectView>();
    showChooser(chooser);
    // The finger is lifted outside the button, so a choice made on release inside would not
    // happen; the highlight moving to index 5 proves that touching down chooses.
    ASSERT_TRUE(driver_.touchUpOutside(chooser->industryBtnArray()[5].get()));
    EXPECT_TRUE(onScreen(*chooser));
    EXPECT_EQ(chooser->industryBtnArray()[5]->titleColor(0), blue);
    // The default highlight on the first button has to go, as a single choice is shown.
    EXPECT_NE(chooser->industryBtnArray()[0]->titleColor(0), blue);
    ASSERT_TRUE(driver_.tap(chooser->confirmButton().get()));
    EXPECT_EQ(reports_->texts.back(), "交通");
    // The grid: three 75-point columns with equal gaps, rows at 46, 91.5 and 137.
    const double gap = (320 - 225) / 4.0;
    // Indexes run row by row. The gap is 95 / 4 = 23.75, so index 4 (row 1, column 1) starts at 2
    // × 23.75 + 75 = 122.5, and index 8 (row 2, column 2) at 3 × 23.75 + 150 = 221.25.
    EXPECT_EQ(chooser->industryBtnArray()[4]->frame(), platform::ui::Rect(gap * 2 + 75, 91.5, 75, 29));
    EXPECT_EQ(chooser->industryBtnArray()[8]->frame(), platform::ui::Rect(gap * 3 + 150, 137, 75, 29));
}

TEST_F(PayChoosersTest, TreePickersFindThePresetPairByIdInEveryTree) {
    struct Case {
        const char* name;
        const char* l1;
        const char* l2;   // nullptr: no second-level node
        std::pair<int, int> rows;
        int rightRows;
    };
    // A node that is not found puts its wheel on the middle row. "9" among three nodes lands on 3
    // / 2 = 1, which is node 2, without children, hence no right rows. "31" is no child of "1",
    // whose two children give 2 / 2 = 1.
    const Case cases[] = {
        {"nothing preset", nullptr, nullptr, {0, 0}, 2},
        {"first level without children", "2", nullptr, {1, 0}, 0},
        {"a pair of an earlier tree", "3", "31", {2, 0}, 1},
        {"a first level no longer listed", "9", nullptr, {1, 0}, 0},
        {"a second level of another parent", "1", "31", {0, 1}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the size check proves one report per confirmation.
        reports_->areaPairs.clear();
        auto picker = std::make_shared<TSRShopAreaSelectView>();
        picker->setAreaDataSource(areaTree());
        // The preset nodes are objects of another tree with the same ids.
        const auto earlier = areaTree();
        std::shared_ptr<TSRShopsAreaElement> l1, l2;
        if (c.l1) l1 = area(c.l1, {});
        if (c.l2) l2 = area(c.l2, {}, false);
        picker->setCurrentL1AreaElement(l1);
        picker->setCurrentL2AreaElement(l2);
        showChooser(picker);
        EXPECT_EQ(picker->picker()->numberOfRowsInComponent(1), c.rightRows);
        // With an empty right column there is no second row to compare, so only the first wheel is
        // checked.
        if (c.rightRows > 0) EXPECT_EQ(rows(*picker->picker()), c.rows);
        else EXPECT_EQ(picker->picker()->selectedRowInComponent(0), c.rows.first);
        ASSERT_TRUE(driver_.tap(picker->confirmButton().get()));
        ASSERT_EQ(reports_->areaPairs.size(), 1u);
        const auto& [r1, r2] = reports_->areaPairs.front();
        if (c.l1) {
            // A preset pair comes back as it was given, the very nodes.
            EXPECT_EQ(r1, l1);
            EXPECT_EQ(r2, l2);
        } else {
            // With nothing preset, confirming reports the nodes on the opening rows, the first
            // node and its first child.
            EXPECT_EQ(r1->area_id, "1");
            EXPECT_EQ(r2->area_id, "11");
        }
    }
}

// Both nodes get an empty subArray and only "2" is given a child, so moving to row 1 must reload
// the right column from no rows to one. The child counts as chosen without touching the second
// wheel, which gives "2/21".
TEST_F(PayChoosersTest, AnotherFirstLevelNodeBringsItsFirstChildOrNone) {
    auto picker = std::make_shared<TSRShopCategorySelectView>();
    std::vector<std::shared_ptr<TSRShopsCategoryElement>> tree;
    for (const char* id : {"1", "2"}) {
        auto node = std::make_shared<TSRShopsCategoryElement>();
        node->cate_id = id;
        node->name = std::string("分类") + id;
        node->subArray.emplace();
        tree.push_back(node);
    }
    auto child = std::make_shared<TSRShopsCategoryElement>();
    child->cate_id = "21";
    child->name = "分类21";
    tree[1]->subArray->push_back(child);
    picker->setCategoryDataSource(tree);
    showChooser(picker);
    EXPECT_EQ(picker->picker()->numberOfRowsInComponent(1), 0);
    ASSERT_TRUE(driver_.pickRow(picker->picker().get(), 1, 0));
    EXPECT_EQ(picker->picker()->numberOfRowsInComponent(1), 1);
    ASSERT_TRUE(driver_.tap(picker->confirmButton().get()));
    EXPECT_EQ(reports_->texts, std::vector<std::string>{"2/21"});
}

// The window holds a chooser through its backdrop: once the backdrop is off the window, nothing
// keeps either of them (a chooser left open while its window went used to live on).
TEST_F(PayChoosersTest, AChooserLivesOnlyAsLongAsItsBackdropIsOnTheWindow) {
    auto picker = std::make_shared<TSRPayIndustrySelectView>();
    showChooser(picker);
    // Weak pointers watch both objects without keeping them alive. After the reset below, whatever
    // still holds the chooser comes from the window's side and not from the test.
    std::weak_ptr<TSRPayIndustrySelectView> chooser = picker;
    std::weak_ptr<platform::ui::ImageView> backdrop = picker->dimView();
    picker.reset();
    ASSERT_FALSE(chooser.expired());
    // The locked pointer keeps the backdrop alive through its own removal and is gone at the end
    // of the statement, so the two checks that follow see no owner left by the test.
    backdrop.lock()->removeFromSuperview();
    EXPECT_TRUE(chooser.expired());
    EXPECT_TRUE(backdrop.expired());
}

}  // namespace
