/*
 * Runs the user search screen inside a navigation controller with a fixture server behind it,
 * typing and tapping as a user would. Most tests go through search(), which queues the reply,
 * types, taps, and takes the search button becoming enabled again as the sign that the reply was
 * handled. The result array, the table's visibility and the shown messages are checked separately,
 * because an empty result hides the table without emptying the array.
 */
#include "FriendsTest.h"

#include "core/TSRNavigation.h"
#include "friends/TSRMyFriendsCell.h"
#include "friends/TSRUserSearchInSystemViewController.h"

#include "platform/ui/NavigationController.h"

using nlohmann::json;
using platform::testing::FixtureReply;
using platform::ui::IndexPath;

namespace {

// The real name and mobile number are in the reply on purpose: a test checks that neither is
// copied into a search result.
json foundUser(const std::string& id, const std::string& nick) {
    return {{"userId", id},      {"userNickName", nick},   {"userAvatar", ""},        {"realname", "真名" + id},
            {"mobile", "138" + id}, {"vipState", "2"},     {"userIndustry", "农业"},  {"userCompany", "果园"},
            {"userJob", "园长"},  {"userSignature", "sig"}};
}

class UserSearchTest : public FriendsUiTest {
protected:
    UserSearchTest() {
        root_ = std::make_shared<platform::ui::ViewController>();
        nav_ = std::make_shared<platform::ui::NavigationController>(root_);
        show(nav_);
        screen_ = std::make_shared<TSRUserSearchInSystemViewController>();
        nav_->pushViewController(screen_, false);
        driver_.settle();
        // Replaces the name card with an empty screen and notes whose card was asked for. A target
        // without an id is noted as "?", so it shows up in the comparison.
        TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::NameCard, [this](std::shared_ptr<TSRUserElement> target) {
            cards_.push_back(target->userId.value_or("?"));
            return std::make_shared<platform::ui::ViewController>();
        });
    }

    // Typing adds to what the field already holds, so a later search in the same test sends the
    // earlier text as well.
    void type(const std::string& text) { ASSERT_TRUE(driver_.typeText(screen_->contactSearchTextField().get(), text)); }

    // Types, searches and waits for the reply to reach the screen.
    void search(const std::string& text, const json& body) {
        reply("member", "searchall", body);
        type(text);
        ASSERT_TRUE(driver_.tap(screen_->searchBtn().get()));
        // The button is disabled from the tap until the reply has been handled, on failure too,
        // which makes it a usable end signal for every kind of reply.
        ASSERT_TRUE(waitFor([&] { return screen_->searchBtn()->isEnabled(); }));
        // Let a drop-down message go, so that it does not cover the navigation bar.
        driver_.advance(4);
    }

    // Joins title and description with a slash, so that one string such as "提示/搜索失败" covers both.
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const auto& m : platform::ui::MessageBarManager::shared().shownMessages()) {
            out.push_back(m.title + "/" + m.description);
        }
        return out;
    }

    // True only when all three buttons show; false means that at least one is hidden, not that all
    // are.
    bool fieldButtonsVisible() {
        return !screen_->searchByUserIdBtn()->isHidden() && !screen_->searchByMobileNumberBtn()->isHidden() &&
               !screen_->searchByUserNickNameBtn()->isHidden();
    }

    std::shared_ptr<platform::ui::ViewController> root_;
    std::shared_ptr<platform::ui::NavigationController> nav_;
    std::shared_ptr<TSRUserSearchInSystemViewController> screen_;
    std::vector<std::string> cards_;
};

TEST_F(UserSearchTest, OpensOnTheUserNumberWithNothingToSearch) {
    EXPECT_EQ(screen_->title(), "搜索");
    EXPECT_EQ(screen_->currentSearchField(), "uid");
    EXPECT_TRUE(screen_->searchByUserIdBtn()->isSelected());
    EXPECT_EQ(screen_->currentSearchModeLabel()->text(), "特萨号搜索");
    EXPECT_TRUE(screen_->searchBtn()->isHidden());
    EXPECT_TRUE(screen_->contactSearchResultTableView()->isHidden());
    // Three buttons of 65 take 195 of the 320 width, and the rest is shared by four equal gaps:
    // 125 / 4 = 31.25. The third button comes after three gaps and two buttons, at 93.75 + 130 =
    // 223.75.
    const double g = (320.0 - 195) / 4;
    EXPECT_EQ(screen_->searchByUserIdBtn()->frame(), platform::ui::Rect(g, 52, 65, 29));
    EXPECT_EQ(screen_->searchByUserNickNameBtn()->frame().x(), 3 * g + 130);

    // Called directly, because the search button is hidden while the field is empty and cannot be
    // tapped.
    screen_->searchAction();
    EXPECT_EQ(messages(), std::vector<std::string>{"提示/请输入条件"});
    EXPECT_TRUE(screen_->contactSearchTextField()->isFirstResponder());
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(UserSearchTest, TheKeywordGoesAsTypedWithTheChosenField) {
    ASSERT_TRUE(driver_.tapId("searchField_mobile"));
    EXPECT_EQ(screen_->currentSearchModeLabel()->text(), "手机号搜索");
    EXPECT_TRUE(screen_->searchByMobileNumberBtn()->isSelected());
    EXPECT_FALSE(screen_->searchByUserIdBtn()->isSelected());
    // Choosing a field only switches the mode; nothing is sent before the search button is tapped.
    EXPECT_EQ(server_.requestCount(), 0u);
    // The keyword is no mobile number and has spaces around it, yet it goes out unchanged, so the
    // mobile field brings no check or trimming with it.
    search(" 13x ", {{"resultCode", "0"}, {"userList", json::array()}});
    auto r = server_.lastRequest();
    EXPECT_EQ(r->mod(), "searchall");
    EXPECT_EQ(r->field("keyword"), " 13x ");
    EXPECT_EQ(r->field("field"), "mobile");
}

TEST_F(UserSearchTest, FoundUsersFillTheListWithFollowAndCardButtons) {
    search("果", {{"resultCode", "0"},
                 {"userList", {foundUser("11", "甲"), foundUser("12", "乙"), foundUser("13", "丙")}}});
    auto& table = *screen_->contactSearchResultTableView();
    EXPECT_FALSE(table.isHidden());
    EXPECT_FALSE(fieldButtonsVisible());
    ASSERT_EQ(screen_->contactSearchResultArray().size(), 3u);
    // The last of three users is followed through the test, since a mix-up of rows would go unseen
    // with a single user.
    const auto& third = screen_->contactSearchResultArray()[2];
    EXPECT_EQ(third->userNickName, "丙");
    EXPECT_EQ(third->userVIPState, "2");
    EXPECT_EQ(third->userSignature, "sig");
    EXPECT_EQ(third->userRealName, std::nullopt);
    EXPECT_EQ(third->mobileNumber, std::nullopt);

    auto* cell = dynamic_cast<TSRMyFriendsCell*>(table.cellForRowAtIndexPath(IndexPath::forRow(2, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "Cell-2");
    // Both tags follow the row but in different ranges: row 2 gives 10002 on the follow button and
    // 2 on the head image.
    EXPECT_EQ(cell->attentionBtn()->tag(), 10002);
    EXPECT_EQ(cell->headImg()->tag(), 2);
    EXPECT_EQ(cell->attentionBtn()->frame().x(), 320 - 75);

    reply("member", "attention", {{"resultCode", "2"}});
    ASSERT_TRUE(driver_.tap(cell->attentionBtn().get()));
    ASSERT_TRUE(waitFor([&] { return messages().size() == 1; }));
    // User 13 sits in row 2, so the tap must have been traced back to the right entry of the
    // result array.
    EXPECT_EQ(lastRequest("member", "attention")->field("targetUserId"), "13");
    EXPECT_EQ(lastRequest("member", "attention")->field("userId"), "100");
    EXPECT_EQ(messages(), std::vector<std::string>{"提示/此用户已经关注"});
    // Learning that the user is already followed does not change the button's title.
    EXPECT_EQ(cell->attentionBtn()->currentTitle(), "关注");

    ASSERT_TRUE(driver_.tap(cell->headImg().get()));
    EXPECT_EQ(cards_, std::vector<std::string>{"13"});
}

TEST_F(UserSearchTest, EachFollowReplyHasItsMessage) {
    search("a", {{"resultCode", "0"}, {"userList", {foundUser("11", "甲")}}});
    // Code "0" gives a success message and "1" an error, while "7" stands for a code without a
    // message of its own and shows nothing.
    struct Case {
        const char* code;
        std::vector<std::string> shown;
        platform::ui::MessageBarStyle style;
    } cases[] = {{"0", {"恭喜/关注成功"}, platform::ui::MessageBarStyle::Success},
                 {"1", {"提示/目标用户不存在"}, platform::ui::MessageBarStyle::Error},
                 {"7", {}, platform::ui::MessageBarStyle::Error}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Drops the messages of the round before, so that the list compared below is this round's
        // alone.
        platform::ui::MessageBarManager::shared().reset();
        reply("member", "attention", {{"resultCode", c.code}});
        // Code "7" shows no message to wait for, so the round waits for the request count to rise
        // by one instead.
        const auto before = server_.requestCount();
        ASSERT_TRUE(driver_.tapId("attentionBtn"));
        ASSERT_TRUE(waitForRequests(before + 1));
        EXPECT_EQ(messages(), c.shown);
        // The style is read only when a message is expected, because back() on an empty list is
        // undefined.
        if (!c.shown.empty()) {
            EXPECT_EQ(platform::ui::MessageBarManager::shared().shownMessages().back().style, c.style);
        }
    }
}

TEST_F(UserSearchTest, RepliesWithoutUsersOrWithErrorsKeepTheList) {
    search("a", {{"resultCode", "0"}, {"userList", {foundUser("11", "甲")}}});
    // An empty userList counts as no match: the table hides and the field buttons return, but the
    // user found before stays in the array.
    search("b", {{"resultCode", "0"}, {"userList", json::array()}});
    EXPECT_TRUE(screen_->contactSearchResultTableView()->isHidden());
    EXPECT_EQ(screen_->contactSearchResultArray().size(), 1u);
    EXPECT_TRUE(fieldButtonsVisible());
    search("c", {{"resultCode", "3"}});
    EXPECT_EQ(screen_->contactSearchResultArray().size(), 1u);

    // search() can only queue a result body, so the bad status is queued here and the tap
    // repeated; the text from before is still in the field.
    server_.replyOnce("/api/member.php", "searchall", FixtureReply::withStatus(500));
    ASSERT_TRUE(driver_.tap(screen_->searchBtn().get()));
    ASSERT_TRUE(waitFor([&] { return screen_->searchBtn()->isEnabled(); }));
    // One message for each search that brought no users, in order: no match, refused, network
    // failure. The first search found a user and added none.
    EXPECT_EQ(messages(), (std::vector<std::string>{"提示/不存在符合条件的用户", "提示/搜索失败", "提示/请检查网络"}));
}

TEST_F(UserSearchTest, EditingHidesTheResultsAndClearingEmptiesThem) {
    search("a", {{"resultCode", "0"}, {"userList", {foundUser("11", "甲")}}});
    type("b");
    EXPECT_TRUE(screen_->contactSearchResultTableView()->isHidden());
    EXPECT_TRUE(fieldButtonsVisible());
    // Editing only hides the results; the array is emptied once the field itself is empty.
    EXPECT_EQ(screen_->contactSearchResultArray().size(), 1u);
    // The field holds "ab", the "a" from the search and the "b" typed after it, so two deletions
    // clear it.
    driver_.deleteBackward(2);
    EXPECT_TRUE(screen_->contactSearchResultArray().empty());
    EXPECT_TRUE(screen_->searchBtn()->isHidden());
}

TEST_F(UserSearchTest, TheSearchButtonWaitsForTheReply) {
    server_.replyOnce("/api/member.php", "searchall", FixtureReply::neverAnswer());
    type("a");
    ASSERT_TRUE(driver_.tap(screen_->searchBtn().get()));
    EXPECT_FALSE(screen_->searchBtn()->isEnabled());
    // The request must have reached the server before it is released; otherwise there would be
    // nothing held to let go.
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    server_.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return screen_->searchBtn()->isEnabled(); }));
    // The release brings no usable answer, so the search ends as a network failure, and the button
    // comes back even so.
    EXPECT_EQ(messages(), std::vector<std::string>{"提示/请检查网络"});
}

TEST_F(UserSearchTest, AReplyMissedWhileCoveredLeavesTheSearchButtonUsable) {
    reply("member", "searchall", {{"resultCode", "0"}, {"userList", {foundUser("11", "甲")}}});
    type("a");
    // The search starts and the screen is covered in one turn, before the reply can land.
    screen_->searchBtn()->sendActionsForControlEvents(platform::ui::ControlEvent::TouchUpInside);
    nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    driver_.settle();
    // Lets the reply arrive while the other screen is still on top, which is the case under test.
    ASSERT_TRUE(settleNetwork());
    // The reply held a user, so the empty array shows that a result arriving while the screen is
    // covered is not taken in.
    EXPECT_TRUE(screen_->contactSearchResultArray().empty());
    nav_->popViewController(false);
    driver_.settle();
    // Without this the user would come back to a disabled button and could not repeat the search
    // whose reply was missed.
    EXPECT_TRUE(screen_->searchBtn()->isEnabled());
}

}  // namespace
