#include "FeedTest.h"

#include "../core/OrderAnswerLostChecks.h"

#include "feed/interaction/AboutMeTableViewController.h"
#include "feed/interaction/TSRAppointStatusViewController.h"
#include "feed/meet/TSRMeetDao.h"
#include "feed/meet/TSRMeetViewController.h"

#include "core/TSRNavigation.h"

#include "platform/foundation/Settings.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// The feed's writes whose answer is lost: a like and an unlike on the feed, a status deleted from
// its row and from its detail, and an about-me entry deleted. Each screen is pushed over a plain
// root; the person leaves by covering it.
// The feed's screens under a navigation stack, as the checks of a lost answer take them.
class FeedUnderNavigation : public FeedUiTest {
protected:
    std::shared_ptr<platform::ui::NavigationController> nav_;
};

class FeedWritesAnswerLostTest : public OrderAnswerLostChecks<FeedUnderNavigation> {
protected:
    void SetUp() override {
        // A like's notice goes out through the shared messaging client.
        ASSERT_TRUE(logInToMessaging(bed_));
        platform::settings::set("camera.available", false);
        TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::NameCard, [](std::shared_ptr<TSRUserElement>) {
            return std::make_shared<platform::ui::ViewController>();
        });
        nav_ = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        show(nav_);
    }

    // The feed showing `status` (by "7", or the member's own; liked by the member when its likers
    // name them).
    void openFeed(const json& status) {
        reply("member", "meet", {{"resultCode", "0"}, {"memberList", json::array()}});
        reply("friend", "getallmessage", {{"resultCode", "0"}, {"messageList", {status}}});
        feed_ = std::make_shared<TSRMeetViewController>();
        nav_->pushViewController(feed_, false);
        ASSERT_TRUE(settleNetwork());
        driver_.advance(1);
    }
    std::shared_ptr<TSRCircleOfFriendMessageElement> row(std::size_t i) const {
        return feed_->statusFrames().at(i)->messageElement();
    }
    bool feedShows(const std::string& id) const {
        const auto& frames = feed_->statusFrames();
        return std::any_of(frames.begin(), frames.end(), [&](const auto& f) { return f->messageElement()->messageId == id; });
    }
    // The person goes on to another screen over the one that gave the order.
    void cover() {
        nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
        driver_.settle();
    }
    // The status as its detail reply gives it, liked by the member or not; gone ("1").
    static json detail(const json& status, bool liked) {
        json body = status;
        body["messageContent"] = body["message"];
        body["resultCode"] = "0";
        if (liked) body["likeUserList"] = json::array({{{"uid", "100"}, {"username", "n100"}}});
        return body;
    }
    static json gone() { return {{"resultCode", "1"}}; }

    platform::testing::ImTestBed bed_{home() / "im"};
    std::shared_ptr<TSRMeetViewController> feed_;
};

TEST_F(FeedWritesAnswerLostTest, ALostLikeOrUnlikeIsCheckedInTheStatusLikesAndTheRowFollows) {
    const json status = statusDic("9", "7");
    const json liked = statusDic("9", "7", "hello", 0, {}, {"100"});
    // The row shows what the server holds, once the feed shows again.
    auto likedNow = [this](bool liked) {
        return [this, liked](bool carried) {
            if (nav_->topViewController() != feed_.get()) {
                nav_->popViewController(false);
                driver_.settle();
            }
            EXPECT_EQ(row(0)->likeState == "1", carried == liked);
        };
    };
    const LostAnswerOrder orders[] = {
        // A like carried out says nothing: the row shows it.
        {"a like", [&] { openFeed(status); }, [this] { ASSERT_TRUE(driver_.tapId("attitudeBtn")); },
         [this] { cover(); }, "friend", "praise", "friend", "getmessage", detail(status, false), detail(status, true), "",
         "提示/服务器处理异常", "feed.like:9", likedNow(true), nullptr, false},
        // An unlike that did not go through says nothing either: the row still shows the like.
        {"an unlike", [&] { openFeed(liked); }, [this] { ASSERT_TRUE(driver_.tapId("attitudeBtn")); },
         [this] { cover(); }, "friend", "delpraise", "friend", "getmessage", detail(status, true), detail(status, false),
         "", "", "feed.like:9", likedNow(false), nullptr, false},
    };
    for (const auto& order : orders) expectLostAnswersSettled(order);
}

TEST_F(FeedWritesAnswerLostTest, ALostDeletionIsCheckedOnTheServerAndTheStatusLeavesTheListsOnlyOnceItIsGone) {
    const json own = statusDic("8", "100");
    std::shared_ptr<TSRAppointStatusViewController> shown;
    const LostAnswerOrder orders[] = {
        {"a status deleted from its row", [&] { openFeed(own); },
         [this] { ASSERT_TRUE(driver_.tapId("statusDelete")); }, [this] { cover(); }, "friend", "delmessage", "friend",
         "getmessage", detail(own, false), gone(), "提示/删除成功", "提示/服务器处理异常", "feed.delete:8",
         [this](bool carried) {
             EXPECT_EQ(feedShows("8"), !carried);
             const auto stored = TSRMeetDao::getAllCircleOfFriendsMessage();
             EXPECT_EQ(std::count(stored.begin(), stored.end(), "8") == 1, !carried);
         },
         nullptr, false},
        {"a status deleted from its detail",
         [&] {
             openFeed(own);
             reply("friend", "getmessage", detail(own, false));
             shown = std::make_shared<TSRAppointStatusViewController>();
             shown->setMessageElement(row(0));
             shown->setMessageMode(std::string("4"));
             nav_->pushViewController(shown, false);
             ASSERT_TRUE(settleNetwork());
         },
         [this] {
             ASSERT_TRUE(driver_.tapId("detailDelete"));
             ASSERT_TRUE(driver_.tapAlertButton("确定"));
         },
         [this] { nav_->popViewController(false); }, "friend", "delmessage", "friend", "getmessage", detail(own, false),
         gone(), "提示/删除成功", "提示/网络异常", "feed.delete:8",
         // The feed under the detail drops the status once it is gone.
         [&](bool carried) {
             EXPECT_EQ(feedShows("8"), !carried);
             if (carried) {
                 EXPECT_NE(nav_->topViewController(), shown.get());
             }
         },
         nullptr, false},
    };
    for (const auto& order : orders) expectLostAnswersSettled(order);
}

TEST_F(FeedWritesAnswerLostTest, ALostAboutMeDeletionIsCheckedInTheListAndItsRowNeverComesBack) {
    auto entry = [](const std::string& id) {
        return json{{"id", id},        {"doid", "1" + id}, {"userAvatar", ""},     {"userNickName", "n" + id},
                    {"message", "hi"}, {"operationType", "1"}, {"operationTime", "1709265600"}, {"coverPic", ""},
                    {"domessage", "status"}, {"operationUserId", "7"}};
    };
    auto page = [](std::vector<json> entries) { return json{{"resultCode", "0"}, {"wordsList", entries}}; };
    std::shared_ptr<AboutMeTableViewController> list;
    auto rows = [&] {
        std::vector<std::string> ids;
        for (const auto& f : list->allElement()) ids.push_back(f->commentElement()->id.value_or(""));
        return ids;
    };
    expectLostAnswersSettled({"an about-me entry deleted",
                              [&] {
                                  reply("friend", "getafriendwords", page({entry("3"), entry("2"), entry("1")}));
                                  list = std::make_shared<AboutMeTableViewController>();
                                  nav_->pushViewController(list, false);
                                  ASSERT_TRUE(settleNetwork());
                              },
                              [&] {
                                  list->tableViewCommitEditingStyleForRowAtIndexPath(
                                      *list->tableView(), platform::ui::TableViewCellEditingStyle::Delete, {0, 1});
                              },
                              [this] { cover(); }, "friend", "delawords", "friend", "getafriendwords",
                              page({entry("3"), entry("2"), entry("1")}), page({entry("3"), entry("1")}), "",
                              "提示/服务器处理异常", "feed.aboutme:2",
                              [&](bool) { EXPECT_EQ(rows(), (std::vector<std::string>{"3", "1"})) << "never put back"; },
                              nullptr, false, false});
}

}  // namespace
