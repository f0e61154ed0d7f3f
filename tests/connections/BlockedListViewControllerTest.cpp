/*
 * Checks the blocked list screen together with the friend picker it opens. The fixture stores
 * eight friends before it opens the screen, and pick() then goes the whole way a user would: add
 * button, ticks, confirm button, back to the list. What the picker returns becomes the new list,
 * and the counter, the table height and the button position follow from its size.
 */
#include "ConnectionsTest.h"
#include "../friends/FriendsTest.h"

#include "connections/TSRBlockedListTableViewCell.h"
#include "connections/TSRBlockedListViewController.h"
#include "friends/TSRMultipleContactPickingViewController.h"
#include "friends/TSRSaroletDao.h"

#include <string>
#include <vector>

using platform::ui::IndexPath;
using platform::ui::Rect;

namespace {

class BlockedListViewControllerTest : public ConnectionsUiTest {
protected:
    BlockedListViewControllerTest() {
        // Friends of every relation, all offered to the picker.
        for (int i = 0; i < 8; ++i) {
            TSRUserElement e;
            e.userId = std::to_string(700 + i);
            e.userNickName = "友" + std::to_string(i);
            e.userIndustry = "行" + std::to_string(i);
            // The relation runs 1, 2, 3, 1 and so on, so 700 has relation 1, 702 has 3 and 703 has
            // 1 again. The check is an EXPECT because an ASSERT returns from its function, which a
            // constructor does not allow.
            EXPECT_TRUE(TSRSaroletDao::addFriendToFriendList(&e, std::to_string(1 + i % 3)));
        }
        screen_ = std::make_shared<TSRBlockedListViewController>();
        open(screen_);
    }

    TSRMultipleContactPickingViewController* picker() {
        return dynamic_cast<TSRMultipleContactPickingViewController*>(nav_->topViewController());
    }
    // "添加名单", the friends ticked in the picker, "确定".
    void pick(const std::vector<std::string>& ids) {
        ASSERT_TRUE(driver_.tap(screen_->addListButton().get()));
        driver_.advance(0.5);
        auto* p = picker();
        ASSERT_NE(p, nullptr);
        // friendRowOf finds the row from the id, so the tests need not know the order in which the
        // picker lists the friends.
        for (const auto& id : ids) ASSERT_TRUE(driver_.selectRow(p->contactTableView().get(), friendRowOf(*p, id)));
        ASSERT_TRUE(driver_.tapId("confirmButton"));
        driver_.advance(0.5);
        ASSERT_EQ(nav_->topViewController(), screen_.get());
    }
    std::vector<std::string> shownNames() { return driver_.rowTexts(screen_->blockedListTableView().get()); }

    std::shared_ptr<TSRBlockedListViewController> screen_;
};

TEST_F(BlockedListViewControllerTest, OpensEmptyWithTheHintAndTheCounterAtNought) {
    EXPECT_EQ(screen_->title(), "屏蔽名单");
    EXPECT_EQ(screen_->blockedListNumLabel()->text(), "0/5");
    EXPECT_TRUE(driver_.isShowing("您现在没有添加屏蔽名单"));
    // The button is 90 wide and centred on x = 160. Its top is 69 below the table, which ends at
    // 60 + 80 = 140.
    EXPECT_EQ(screen_->addListButton()->frame(), Rect(160 - 45, 209, 90, 33));
    EXPECT_EQ(screen_->blockedListTableView()->frame(), Rect(0, 60, 320, 80));
}

TEST_F(BlockedListViewControllerTest, APickReplacesTheListAndMovesTheTableAndTheButton) {
    ASSERT_TRUE(driver_.tap(screen_->addListButton().get()));
    driver_.advance(0.5);
    ASSERT_NE(picker(), nullptr);
    EXPECT_EQ(picker()->displayTitle(), "添加屏蔽名单");
    EXPECT_EQ(picker()->userList().size(), 8u);
    ASSERT_TRUE(driver_.tapBack());
    driver_.advance(0.5);

    pick({"700", "701", "702"});
    EXPECT_EQ(screen_->blockedListArray(), (std::vector<std::string>{"700", "701", "702"}));
    EXPECT_EQ(screen_->blockedListNumLabel()->text(), "3/5");
    // Three entries add 3 * 80 to the empty table's height of 80, which gives 320. The button
    // keeps its gap of 69: 60 + 320 + 69 = 449.
    EXPECT_EQ(screen_->blockedListTableView()->frame().height(), 320);
    EXPECT_EQ(screen_->addListButton()->frame().y(), 449);
    ASSERT_EQ(shownNames().size(), 3u);
    EXPECT_NE(shownNames()[1].find("友1"), std::string::npos);
    EXPECT_NE(shownNames()[1].find("行业：行1"), std::string::npos);

    pick({"705", "706"});
    // The second pick is not added to the first, which would have given five entries.
    EXPECT_EQ(screen_->blockedListArray(), (std::vector<std::string>{"705", "706"}));
    EXPECT_EQ(screen_->blockedListNumLabel()->text(), "2/5");

    // "取消" on a row changes nothing.
    auto* row = dynamic_cast<TSRBlockedListTableViewCell*>(
        screen_->blockedListTableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(driver_.tap(row->cancelButton().get()));
    EXPECT_EQ(screen_->blockedListArray().size(), 2u);
}

TEST_F(BlockedListViewControllerTest, AnyNumberMayBePickedButFiveOrMoreRefuseTheNextAdd) {
    // The limit of five is not applied to what the picker returns, so six friends are taken and
    // the counter reads "6/5". It is applied when the next add begins: the picker does not open.
    pick({"700", "701", "702", "703", "704", "705"});
    EXPECT_EQ(screen_->blockedListArray().size(), 6u);
    EXPECT_EQ(screen_->blockedListNumLabel()->text(), "6/5");
    // The button has moved below the screen's edge by now; its action refuses all the same.
    screen_->addList();
    driver_.advance(0.5);
    EXPECT_EQ(nav_->topViewController(), screen_.get());

    // A new screen starts with an empty list, so the six picks are not carried over from the old
    // one.
    nav_->popViewController(false);
    screen_ = std::make_shared<TSRBlockedListViewController>();
    open(screen_);
    EXPECT_TRUE(screen_->blockedListArray().empty());
    EXPECT_EQ(screen_->blockedListNumLabel()->text(), "0/5");
}

}  // namespace
