/*
 * Exercises two table kits: a settings table that turns groups of items into cells with a card
 * image and an accessory, and a searchable table whose sections are filtered into a second results
 * table. Each fixture fills the data first and then pushes the screen, so the table is built from
 * complete data. The tests read cells back, tap and type through the driver, or call the table
 * methods directly. Small subclasses supply the cells that the search and table bases leave to
 * their users.
 */
#include "UnreachedTest.h"

#include "unreached/TSRBaseSearchTableViewController.h"
#include "unreached/TSRSettingCell.h"
#include "unreached/TSRSettingViewController.h"

#include "platform/ui/Image.h"
#include "platform/ui/IndexedCollation.h"
#include "platform/ui/SearchBar.h"

using platform::ui::IndexPath;

namespace {

// The settings kit -----------------------------------------------------------------------------

class Settings : public TSRSettingViewController {
public:
    using TSRSettingViewController::TSRSettingViewController;
};

// Builds groups of one, two and three rows, the smallest set in which a card can be alone, top,
// middle or bottom. The items also cover a switch, an arrow, badges and rows without an accessory.
// log_ keeps the order in which the arrow's callbacks run.
class SettingKitTest : public UnreachedUiTest {
protected:
    SettingKitTest() {
        // Plain is passed so that the Grouped style found later can only come from the screen
        // itself, not from the caller.
        screen_ = std::make_shared<Settings>(platform::ui::TableViewStyle::Plain);
        auto single = screen_->addGroup();
        single->header = "不显示";
        single->items = {TSRSettingItem::itemWithIcon("Sarolet-search_bg", "单独")};
        auto pair = screen_->addGroup();
        auto toggle = TSRSettingItem::itemWithTitle<TSRSettingSwitchItem>("开关");
        // The second argument makes the screen to open. It logs when it is called, which lets a
        // test see that nothing is made before the tap.
        auto arrow = TSRSettingArrowItem::itemWithTitle("箭头", [this] {
            log_.push_back("made");
            return std::make_shared<platform::ui::ViewController>();
        });
        arrow->operation = [this] { log_.push_back("operation"); };
        pair->items = {toggle, arrow};
        auto three = screen_->addGroup();
        // An arrow item with no screen maker but with a badge: the badge takes the place of the
        // arrow, and a tap opens nothing.
        auto badged = TSRSettingArrowItem::itemWithTitle("徽标", nullptr);
        badged->badgeValue = "3";
        auto zero = TSRSettingItem::itemWithTitle("零");
        zero->badgeValue = "0";
        three->items = {badged, zero, TSRSettingItem::itemWithTitle<TSRSettingLabelItem>("标签")};
        push(screen_);
    }
    TSRSettingCell& cell(int section, int row) {
        auto* c = screen_->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, section));
        EXPECT_TRUE(c);
        return *dynamic_cast<TSRSettingCell*>(c);
    }
    // Gives "-" for a missing view or image, so a failed comparison prints a readable value and no
    // null is dereferenced.
    static std::string imageName(platform::ui::ImageView* v) {
        return v && v->image() ? v->image()->name() : std::string("-");
    }
    std::shared_ptr<Settings> screen_;
    std::vector<std::string> log_;
};

TEST_F(SettingKitTest, TheTableIsAlwaysAGroupedCardTable) {
    auto* table = screen_->tableView();
    EXPECT_EQ(table->style(), platform::ui::TableViewStyle::Grouped);
    EXPECT_EQ(table->separatorStyle(), platform::ui::TableViewCellSeparatorStyle::None);
    EXPECT_EQ(table->backgroundColor(), platform::ui::Color::rgb255(226, 226, 226));
    EXPECT_EQ(table->sectionHeaderHeight(), 10);
    EXPECT_EQ(table->numberOfSections(), 3);
    // The cell is wider than the 320 points of the screen by 1.5 on both sides: it runs from -1.5
    // to 321.5.
    EXPECT_EQ(cell(0, 0).frame().x(), -1.5);
    EXPECT_EQ(cell(0, 0).frame().width(), 323);
    EXPECT_EQ(cell(0, 0).textLabel()->font(), platform::ui::Font::named("GeezaPro", 16));
}

TEST_F(SettingKitTest, EachRowGetsTheCardOfItsPlaceAndOneAccessory) {
    // The card follows from the row's place in its group: a sole row has the full card, the first
    // of several the top, the last the bottom, and one between them the middle. In the group of
    // three, rows 0, 1 and 2 therefore get top, middle and bottom. The accessory follows from the
    // item, and a badge value wins over the item's own kind.
    struct Case {
        int section, row;
        const char* card;
        const char* accessory;
    } cases[] = {
        {0, 0, "common_card_background", "none"},
        {1, 0, "common_card_top_background", "switch"},
        {1, 1, "common_card_bottom_background", "arrow"},
        {2, 0, "common_card_top_background", "badge"},
        {2, 1, "common_card_middle_background", "badge"},
        {2, 2, "common_card_bottom_background", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.section) + "/" + std::to_string(c.row));
        auto& row = cell(c.section, c.row);
        EXPECT_EQ(imageName(row.bgView()), c.card);
        // The selected image's name is the normal one plus "_highlighted", so a new card image
        // needs a partner with that name.
        EXPECT_EQ(imageName(row.selectedBgView()), std::string(c.card) + "_highlighted");
        const auto* accessory = row.accessoryView().get();
        // The kind is read from the view's dynamic type. A row without an accessory gives a null
        // pointer, for which the casts fail, and "none" stays.
        std::string kind = "none";
        if (dynamic_cast<const IWBadgeButton*>(accessory)) kind = "badge";
        else if (dynamic_cast<const platform::ui::Switch*>(accessory)) kind = "switch";
        else if (dynamic_cast<const platform::ui::ImageView*>(accessory)) kind = "arrow";
        EXPECT_EQ(kind, c.accessory);
    }
    // A badge of "0" stays hidden, and the row shows nothing else.
    EXPECT_TRUE(cell(2, 1).badgeButton().isHidden());
    EXPECT_FALSE(cell(2, 0).badgeButton().isHidden());
    EXPECT_EQ(imageName(cell(0, 0).imageView()), "Sarolet-search_bg");
}

TEST_F(SettingKitTest, ATapRunsTheOperationThenOpensTheArrowsScreen) {
    ASSERT_TRUE(driver_.selectRow(screen_->tableView(), IndexPath::forRow(1, 1)));
    // The operation has to run before the screen is made, so that it can prepare what the new
    // screen will use.
    EXPECT_EQ(log_, (std::vector<std::string>{"operation", "made"}));
    driver_.advance(0.4);
    // The maker returned a screen without a title, so this one was taken from the item.
    EXPECT_EQ(nav_->topViewController()->title(), "箭头");
    EXPECT_FALSE(screen_->tableView()->indexPathForSelectedRow());
    nav_->popViewController(false);
    driver_.settle();

    // An arrow without a screen, and a plain row, open nothing.
    ASSERT_TRUE(driver_.selectRow(screen_->tableView(), IndexPath::forRow(0, 2)));
    ASSERT_TRUE(driver_.selectRow(screen_->tableView(), IndexPath::forRow(0, 0)));
    // Waits as long as the successful push above did; a screen opened by mistake would be on top
    // by now.
    driver_.advance(0.4);
    EXPECT_EQ(nav_->topViewController(), screen_.get());
}

TEST_F(SettingKitTest, AReusedCellKeepsItsSwitchPositionAndItsPreviousIcon) {
    auto table = std::make_shared<platform::ui::TableView>();
    auto cellA = TSRSettingCell::cellWithTableView(*table);
    EXPECT_EQ(cellA->recordedTableView(), table.get());
    auto toggle = TSRSettingItem::itemWithIcon<TSRSettingSwitchItem>("Sarolet-search_bg", "开关");
    cellA->setItem(toggle);
    cellA->switchView().setOn(true);
    // This item has no icon, and setItem() then leaves the image that the cell already shows. The
    // switch position belongs to the cell, not to the item, so it stays on as well. Code that
    // reuses a cell must not count on setItem() to clear either of them.
    cellA->setItem(TSRSettingItem::itemWithTitle<TSRSettingSwitchItem>("又一个"));
    EXPECT_TRUE(cellA->switchView().isOn());
    EXPECT_EQ(imageName(cellA->imageView()), "Sarolet-search_bg");
    EXPECT_EQ(cellA->textLabel()->text(), "又一个");
}

// The searchable table bases ----------------------------------------------------------------

class Contacts : public TSRBaseSearchTableViewController {
public:
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                const IndexPath& ip) override {
        auto cell = std::make_shared<platform::ui::TableViewCell>();
        // One controller serves both tables, and their index paths mean different things: the
        // results table is a flat list indexed by row alone, the main table needs section and row.
        // The table must be identified before the index is used, or at() may throw or give the
        // wrong person.
        const Row& row = enableForSearchTableView(table) ? filteredDataSource().at(std::size_t(ip.row))
                                                         : sectionRows(std::size_t(ip.section)).at(std::size_t(ip.row));
        cell->textLabel()->setText(row->contactName().value_or("?"));
        return cell;
    }
};

// The smallest concrete table screen. Its cells are blank because the test using it counts
// sections and rows and does not look at contents.
class Rows : public TSRBaseTableViewController {
public:
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView&,
                                                                                const IndexPath&) override {
        return std::make_shared<platform::ui::TableViewCell>();
    }
};

TSRBaseSearchTableViewController::Row row(const char* name) {
    return TSRContactNameRow::fromDictionary({{"contactName", name}});
}

class SearchTableTest : public UnreachedUiTest {
protected:
    SearchTableTest() {
        screen_ = std::make_shared<Contacts>();
        // Sections in the collation's order: "A" empty, "B", "C" empty, "D", then "L".
        auto& data = screen_->dataSource();
        data.push_back(TSRBaseSearchTableViewController::Section{});
        data.push_back(TSRBaseSearchTableViewController::Section{row("Bob")});
        data.push_back(TSRBaseSearchTableViewController::Section{});
        data.push_back(TSRBaseSearchTableViewController::Section{row("Dan"), row("Dí")});
        // Seven empty sections, 4 to 10, stand for "E" to "K" and put the next one at index 11,
        // the place of "L" among the titles.
        for (int i = 4; i < 11; ++i) data.push_back(TSRBaseSearchTableViewController::Section{});
        // The rows are chosen around the search text "li": "L" is shorter than it, "Ali" contains
        // it but does not begin with it, and the last two have no string under contactName.
        data.push_back(TSRBaseSearchTableViewController::Section{
            row("Li Lei"), row("LIU"), row("Lí"), row("L"), row("Ali"),
            TSRContactNameRow::fromDictionary({{"name", "no contact name"}}),
            TSRContactNameRow::fromDictionary({{"contactName", 5}})});
        screen_->setSectionIndexTitles(platform::ui::IndexedCollation::current().sectionIndexTitles());
        push(screen_);
    }
    std::vector<std::string> filtered() {
        std::vector<std::string> out;
        for (const auto& r : screen_->filteredDataSource()) out.push_back(r->contactName().value_or("?"));
        return out;
    }
    std::shared_ptr<Contacts> screen_;
};

TEST_F(SearchTableTest, SectionsFollowTheCollationAndEmptyOnesHaveNoTitle) {
    auto& table = screen_->tableView();
    EXPECT_EQ(table.numberOfSections(), 12);
    EXPECT_EQ(screen_->tableViewTitleForHeaderInSection(table, 3), "D");
    EXPECT_EQ(screen_->tableViewTitleForHeaderInSection(table, 2), std::nullopt);
    EXPECT_EQ(screen_->tableViewTitleForHeaderInSection(table, 11), "L");
    EXPECT_EQ(screen_->tableViewHeightForHeaderInSection(table, 5), 150);
    // The index lists all 27 titles of the collation although the data has 12 sections; it is not
    // cut to the data.
    EXPECT_EQ(screen_->sectionIndexTitlesForTableView(table).size(), 27u);
    // A title's position is used as the section number, so the sections must stay in the
    // collation's order, empty ones included.
    EXPECT_EQ(screen_->tableViewSectionForSectionIndexTitleAtIndex(table, "D", 3), 3);
    EXPECT_EQ(table.tableHeaderView().get(), &screen_->aSearchBar());
    EXPECT_EQ(screen_->aSearchBar().frame().size, (platform::ui::Size{320, 44}));
}

TEST_F(SearchTableTest, TheFilterKeepsNamesBeginningWithTheTextWhateverTheirCaseAndAccents) {
    // Case and accents are ignored on both sides, so "LÍ" finds the same rows as "li". Hits keep
    // the order of sections and rows. The empty text keeps 8 of the 10 rows: the two without a
    // readable contact name are dropped even then.
    struct Case {
        const char* text;
        std::vector<std::string> hits;
    } cases[] = {
        {"li", {"Li Lei", "LIU", "Lí"}},
        {"LÍ", {"Li Lei", "LIU", "Lí"}},
        {"d", {"Dan", "Dí"}},
        {"di", {"Dí"}},
        {"", {"Bob", "Dan", "Dí", "Li Lei", "LIU", "Lí", "L", "Ali"}},
        {"zz", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        screen_->filterContentForSearchText(c.text, std::nullopt);
        EXPECT_EQ(filtered(), c.hits);
    }
}

TEST_F(SearchTableTest, TypingFiltersIntoTheResultsTableWhichHasOneUntitledSection) {
    // Goes the whole way from the search field through the filter to the results table, where the
    // test before called the filter directly.
    ASSERT_TRUE(driver_.typeText(screen_->aSearchBar().searchField(), "li"));
    auto* results = screen_->searchController()->searchResultsTableView();
    ASSERT_TRUE(results);
    EXPECT_TRUE(screen_->enableForSearchTableView(*results));
    EXPECT_FALSE(screen_->enableForSearchTableView(screen_->tableView()));
    EXPECT_EQ(screen_->numberOfSectionsInTableView(*results), 1);
    EXPECT_EQ(screen_->tableViewTitleForHeaderInSection(*results, 0), std::nullopt);
    EXPECT_EQ(driver_.rowTexts(results), (std::vector<std::string>{"Li Lei", "LIU", "Lí"}));
    EXPECT_EQ(screen_->getSearchBarText(), "li");
}

TEST_F(SearchTableTest, TheVoiceButtonComesBackAtEveryAppearanceAndOnlyOpensTheSearch) {
    auto* field = screen_->aSearchBar().searchField();
    auto* first = field->rightView().get();
    ASSERT_TRUE(first);
    EXPECT_EQ(field->rightViewMode(), platform::ui::TextFieldViewMode::Always);
    // Covering the screen and uncovering it again makes it appear a second time, which must put a
    // new button into the field.
    nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    nav_->popViewController(false);
    driver_.settle();
    ASSERT_TRUE(field->rightView());
    EXPECT_NE(field->rightView().get(), first);
    // The search has to be inactive here, so that its active state afterwards is known to come
    // from the tap.
    EXPECT_FALSE(screen_->searchController()->isActive());
    ASSERT_TRUE(driver_.tapId("voiceButton"));
    EXPECT_TRUE(screen_->searchController()->isActive());
    EXPECT_TRUE(screen_->filteredDataSource().empty());
}

TEST_F(SearchTableTest, AnEmptyDataSourceShowsNoSectionInTheSearchBaseAndOneInTheTableBase) {
    screen_->dataSource().clear();
    EXPECT_EQ(screen_->numberOfSectionsInTableView(screen_->tableView()), 0);
    auto rows = std::make_shared<Rows>();
    push(rows);
    EXPECT_EQ(rows->tableView().numberOfSections(), 1);
    EXPECT_EQ(rows->tableView().numberOfRowsInSection(0), 0);
    // The list takes values of mixed types, here an integer and a string; the base needs just
    // their number.
    rows->dataSource().push_back(1);
    rows->dataSource().push_back(std::string("two"));
    // The rows were added after the table was shown, so it has to load again before it is counted.
    rows->tableView().reloadData();
    EXPECT_EQ(rows->tableView().numberOfRowsInSection(0), 2);
}

}  // namespace
