/*
 * Drives the mention picker on a shown screen and checks how it groups friends into lettered
 * sections, how a tick is stored in OrderInstance and mirrored by the row, and how going back
 * empties that store. The picks live in a shared list outside the picker, so OrderInstanceTest
 * resets it before and after its own checks. The remaining tests lay out the compose cells and the
 * toolbar by themselves, with small probe delegates that record what they are told.
 */
#include "FeedTest.h"

#include "feed/interaction/ComposeListTableViewController.h"
#include "feed/interaction/ComposeToolBar.h"
#include "feed/interaction/OrderInstance.h"
#include "feed/interaction/PhotoCell.h"
#include "feed/interaction/ResuableView.h"
#include "feed/interaction/TSRFriendInfoCell.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

#include <string>
#include <vector>

using platform::ui::Rect;

namespace {

std::shared_ptr<TSRUserElement> user(const std::string& id, std::optional<std::string> nick) {
    auto u = std::make_shared<TSRUserElement>();
    u->userId = id;
    u->userNickName = std::move(nick);
    u->userAvatar = "pics://test/" + id;
    return u;
}

class MentionPickerTest : public FeedUiTest {
protected:
    void SetUp() override {
        host_ = std::make_shared<platform::ui::ViewController>();
        show(host_);
        picker_ = std::make_shared<ComposeListTableViewController>();
        // The host is already shown when it presents the picker, and the clock moves on before the
        // test body looks at the table.
        host_->presentViewController(picker_, false);
        driver_.advance(1);
    }
    // Null when the table gives no cell for that path or a cell of another class.
    TSRFriendInfoCell* row(int section, int r) {
        return dynamic_cast<TSRFriendInfoCell*>(picker_->tableView()->cellForRowAtIndexPath({section, r}));
    }
    // Calls the delegate method directly instead of tapping the screen, then advances the clock so
    // that the row's animation is over before the caller reads its alpha and position.
    void tick(int section, int r) {
        picker_->tableViewDidSelectRowAtIndexPath(*picker_->tableView(), {section, r});
        driver_.advance(1);
    }
    std::vector<std::string> sectionNames(const std::string& initial) const {
        std::vector<std::string> names;
        // A missing nickname is written as "(none)" to keep it apart from an empty one in the
        // expected lists.
        for (const auto& u : picker_->usersOfSection(initial)) names.push_back(u->userNickName.value_or("(none)"));
        return names;
    }

    std::shared_ptr<platform::ui::ViewController> host_;
    std::shared_ptr<ComposeListTableViewController> picker_;
};

TEST_F(MentionPickerTest, UsersAreGroupedByTheInitialOfTheirNickname) {
    // 张三 falls under Z by the first letter of its romanised reading, zoe by its upper-cased letter
    // and 9号 under its own digit, while the empty and the missing nickname share "#".
    picker_->setRecentChatUserList({user("1", "张三"), user("2", "zoe"), user("3", "Amy"), user("4", "9号"),
                                    user("5", ""), user("6", std::nullopt)});
    // Sections come in character order, "#" and digits before letters, which makes "A" section 2
    // and "Z" section 3 in the checks below.
    EXPECT_EQ(picker_->sectionInitials(), (std::vector<std::string>{"#", "9", "A", "Z"}));
    EXPECT_EQ(sectionNames("Z"), (std::vector<std::string>{"张三", "zoe"}));
    EXPECT_EQ(sectionNames("#"), (std::vector<std::string>{"", "(none)"}));
    auto& table = *picker_->tableView();
    EXPECT_EQ(picker_->tableViewTitleForHeaderInSection(table, 3), "Z");
    const auto index = picker_->sectionIndexTitlesForTableView(table);
    ASSERT_EQ(index.size(), 26u);
    EXPECT_EQ(index.front(), "A");
    // An index letter leads to its own section, or the last one before it.
    EXPECT_EQ(picker_->tableViewSectionForSectionIndexTitleAtIndex(table, "A", 0), 2);
    // There is no section M. Of "#", "9", "A" and "Z", the last one not beyond M is "A", so the
    // answer is 2 and not the letter's own position, 12.
    EXPECT_EQ(picker_->tableViewSectionForSectionIndexTitleAtIndex(table, "M", 12), 2);
    EXPECT_EQ(picker_->tableViewSectionForSectionIndexTitleAtIndex(table, "Z", 25), 3);
    EXPECT_EQ(picker_->tableViewHeightForRowAtIndexPath(table, {0, 0}), 60);
}

TEST_F(MentionPickerTest, AnEmptyListHasNoSectionsButTheWholeIndex) {
    picker_->setRecentChatUserList({});
    EXPECT_EQ(picker_->numberOfSectionsInTableView(*picker_->tableView()), 0);
    EXPECT_EQ(picker_->sectionIndexTitlesForTableView(*picker_->tableView()).size(), 26u);
}

TEST_F(MentionPickerTest, ATickTogglesThePickAndTheRowFollowsAndBackDropsEveryPick) {
    picker_->setRecentChatUserList({user("11", "Amy"), user("12", "Bob")});
    tick(0, 0);
    // The id is a string in the record but a number in the lookup: "11" is found as 11.
    EXPECT_TRUE(OrderInstance::hasOredr(11));
    ASSERT_TRUE(row(0, 0));
    EXPECT_DOUBLE_EQ(row(0, 0)->buyImageView()->alpha(), 1);
    // A picked row has its middle view moved 40 points to the right beside the opaque tick image;
    // unpicking brings both values back to 0.
    EXPECT_DOUBLE_EQ(row(0, 0)->middleView()->frame().x(), 40);
    tick(0, 0);
    EXPECT_FALSE(OrderInstance::hasOredr(11));
    EXPECT_DOUBLE_EQ(row(0, 0)->buyImageView()->alpha(), 0);
    EXPECT_DOUBLE_EQ(row(0, 0)->middleView()->frame().x(), 0);

    tick(1, 0);
    // Reloading fills the rows afresh, which tells a tick read from the list from one left over by
    // the animation.
    picker_->tableView()->reloadData();
    driver_.settle();
    EXPECT_DOUBLE_EQ(row(1, 0)->buyImageView()->alpha(), 1);   // the row reads the pick list
    ASSERT_TRUE(driver_.tapId("mentionBack"));
    driver_.advance(1);
    EXPECT_FALSE(host_->presentedViewController());
    // sharedInstance() creates the list if there is none, so this holds whether going back emptied
    // the list or dropped it.
    EXPECT_TRUE(OrderInstance::sharedInstance()->orderArr.empty());
}

TEST(OrderInstanceTest, PicksAreKeptOncePerUserIdAndOnlyOnceTheListExists) {
    OrderInstance::reset();
    auto amy = user("7", "Amy");
    OrderInstance::addOrder(amy);   // before the list exists: nothing
    EXPECT_FALSE(OrderInstance::hasOredr(7));
    // Called for its side effect: this access creates the list, and from here on addOrder() has
    // somewhere to store a pick.
    OrderInstance::sharedInstance();
    OrderInstance::addOrder(amy);
    OrderInstance::addOrder(user("7", "Amy again"));
    EXPECT_EQ(OrderInstance::sharedInstance()->orderArr.size(), 1u);
    EXPECT_TRUE(OrderInstance::hasOredr(7));
    // Adding compares user ids, but deleting looks for the stored object itself, so a new record
    // with id "7" removes nothing while amy does.
    OrderInstance::deleOrder(user("7", "another record"));   // not that very record
    EXPECT_TRUE(OrderInstance::hasOredr(7));
    OrderInstance::deleOrder(amy);
    EXPECT_FALSE(OrderInstance::hasOredr(7));
    OrderInstance::reset();
}

using ComposeCellsTest = FeedUiTest;

TEST_F(ComposeCellsTest, AReusedMentionRowShowsItsLastFillWhateverAnimationRanBefore) {
    auto cell = std::make_shared<TSRFriendInfoCell>(platform::ui::TableViewCellStyle::Default, "HomeCell");
    cell->setFrame(Rect(0, 0, 320, 60));
    cell->setInfoTitle("Amy", "pics://test/amy", true);
    // Starts the move towards the unpicked look, alpha 0 and x 0. The refill that follows has to
    // win over it, even after the clock has run on.
    cell->notbuyAnimation();
    cell->setInfoTitle("Bob", "pics://test/bob", true);   // reused for a picked user mid-animation
    driver_.advance(1);
    EXPECT_EQ(cell->titleLabel()->text(), "Bob");
    EXPECT_DOUBLE_EQ(cell->buyImageView()->alpha(), 1);
    EXPECT_DOUBLE_EQ(cell->middleView()->frame().x(), 40);
    EXPECT_EQ(cell->contentView()->backgroundColor().space(), platform::ui::Color::Space::Pattern);
    // The background view is 70 points high in a row of 60.
    EXPECT_EQ(cell->viewBG()->frame(), Rect(0, 0, 320, 70));
}

class FooterProbe : public ResuableViewDelegate {
public:
    void clickAddPhotoBtnAction() override { ++taps; }
    int taps = 0;
};

TEST_F(ComposeCellsTest, GridCellsInsetThePhotoAndTheFooterAsksForPhotos) {
    PhotoCell cell(Rect(0, 0, 90, 90));
    cell.layoutIfNeeded();
    // An inset of 3 points on each side: 90 - 2 * 3 = 84.
    EXPECT_EQ(cell.showImageView()->frame(), Rect(3, 3, 84, 84));

    ResuableView footer(Rect(0, 0, 90, 90));
    footer.layoutIfNeeded();
    EXPECT_EQ(footer.addPhotoBtn()->frame(), Rect(3, 12, 93, 66));
    footer.buttonAction(*footer.addPhotoBtn());   // no delegate: nothing
    auto probe = std::make_shared<FooterProbe>();
    footer.setDelegate(probe);
    footer.buttonAction(*footer.addPhotoBtn());
    EXPECT_EQ(probe->taps, 1);
}

class ToolbarProbe : public ComposeToolBarDelegate {
public:
    void composeToolbarDidClickedButton(ComposeToolBar&, int tag) override { tags.push_back(tag); }
    std::vector<int> tags;
};

TEST_F(ComposeCellsTest, TheToolbarLooksUpTheStreetOnceWhileInUseAndNeverLogsIt) {
    platform::settings::set("location.latitude", 31.2);
    platform::settings::set("location.longitude", 121.5);
    // The one known place has the same coordinates as the position set above. Its name and its
    // street differ, so the label shows which of the two the bar uses.
    platform::settings::set("location.places", nlohmann::json::array({{{"latitude", 31.2},
                                                                       {"longitude", 121.5},
                                                                       {"name", "果园小区"},
                                                                       {"thoroughfare", "果园路"},
                                                                       {"locality", "上海"},
                                                                       {"administrativeArea", "上海"},
                                                                       {"country", "中国"}}}));
    // Capturing starts before the bar exists, so that messages from its location request are
    // included.
    platform::LogCapture log;
    auto bar = std::make_shared<ComposeToolBar>(Rect(0, 0, 320, 44));
    auto probe = std::make_shared<ToolbarProbe>();
    bar->setDelegate(probe);
    auto holder = std::make_shared<platform::ui::ViewController>();
    show(holder);
    holder->view()->addSubview(bar);
    bar->layoutIfNeeded();
    ASSERT_TRUE(bar->btnLeft());
    EXPECT_EQ(bar->btnLeft()->currentTitle(), ComposeToolBar::kLoadingAddress);
    EXPECT_EQ(bar->btnRight()->currentTitle(), "公开");
    driver_.advance(1);
    EXPECT_EQ(bar->btnLeft()->currentTitle(), "果园路");
    EXPECT_TRUE(log.contains("when-in-use"));
    EXPECT_FALSE(log.contains("always"));
    // These two characters begin both the place's name and its street, so either one in the log
    // would fail the check.
    EXPECT_FALSE(log.contains("果园"));

    // Laid out again: the buttons follow the width, the labels stay as they are.
    const auto* left = bar->btnLeft();
    bar->setFrame(Rect(0, 0, 300, 44));
    bar->layoutIfNeeded();
    // The same pointer as before: a second layout moves the existing buttons instead of building
    // new ones.
    EXPECT_EQ(bar->btnLeft(), left);
    ASSERT_EQ(bar->buttons().size(), 5u);
    for (int k = 0; k < 5; ++k) {
        // Five buttons share the width of 300, 60 each, so the last one runs from 240 to 300.
        EXPECT_EQ(bar->buttons()[static_cast<std::size_t>(k)]->frame(), Rect(k * 60.0, 0, 60, 44));
        ASSERT_TRUE(driver_.tap(bar->buttons()[static_cast<std::size_t>(k)].get()));
    }
    EXPECT_EQ(probe->tags, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
