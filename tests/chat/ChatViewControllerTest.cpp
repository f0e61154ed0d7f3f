#include "ChatScreenTest.h"

#include "chat/DXChatBarMoreView.h"
#include "chat/LocationViewController.h"
#include "chat/TSRChatOptionViewController.h"
#include "core/TSRNavigation.h"
#include "friends/TSRFriendNameCheck.h"
#include "friends/TSRSaroletDao.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioSession.h"
#include "platform/media/Movie.h"
#include "platform/services/ImError.h"
#include "platform/services/ImLocalService.h"
#include "platform/testing/IllFormedUtf8.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NotificationNames.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>

using platform::im::ImMessage;
using platform::im::ImMessageBody;

namespace {

class ChatViewControllerTest : public ChatScreenTest {
protected:
    void becomeActive() {
        platform::NotificationCenter::defaultCenter().post(platform::ui::kApplicationDidBecomeActiveNotification);
        driver_.settle();
    }
    // Long-presses the row's bubble and picks the menu item.
    void menuOnRow(std::size_t row, const std::string& itemKey) {
        auto* cell = cellAt(row);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver_.longPress(cell->bubbleView()));
        ASSERT_TRUE(platform::ui::MenuController::shared().isMenuVisible());
        ASSERT_TRUE(driver_.tap(TSRLocalizedString::localized(itemKey)));
        driver_.settle();
    }
    // Where a person reads a list taller than the screen.
    struct ReadingPlace {
        const char* name;
        bool atEnd;
    };
    static constexpr ReadingPlace kReadingPlaces[] = {{"read at its end", true}, {"read further up", false}};
    // The peer's conversation holds only twenty messages from 09:00, each with a time row of its
    // own: a list taller than the screen.
    void storeTallList() {
        withPeer()->removeAllMessages();
        for (int i = 0; i < 20; ++i) stored(clockText(9 * 3600 + i * 61), "t" + std::to_string(i));
    }
    // The first text on screen and how far above it the list's top is.
    std::string reading() const {
        auto* table = chat_->tableView();
        for (const auto& path : table->indexPathsForVisibleRows()) {
            auto model = modelAt(static_cast<std::size_t>(path.row));
            if (!model || model->type != MessageModel::Text) continue;
            return model->content + "@" + std::to_string(table->rectForRowAtIndexPath(path).y() - table->contentOffset().y);
        }
        return std::string();
    }
    std::vector<std::string> menuTitles() const {
        std::vector<std::string> out;
        for (const auto& item : platform::ui::MenuController::shared().menuItems()) out.push_back(item.title);
        return out;
    }
};

}  // namespace

// --- the list --------------------------------------------------------------------------------

TEST_F(ChatViewControllerTest, TheFirstPageShowsTheNewestTwentyAndEachPullTwentyMore) {
    struct Case {
        const char* name;
        int stored;
        std::vector<std::size_t> shownAfterEachPull;   // the first page, then each pull
    };
    const Case cases[] = {
        {"five stored", 5, {5, 5}},
        {"twenty-five stored", 25, {20, 25}},
        {"forty-five stored", 45, {20, 40, 45}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        withPeer()->removeAllMessages();
        storeSeries(c.stored);
        open();
        EXPECT_EQ(rows().front(), std::string("@08:00"));
        for (std::size_t step = 0; step < c.shownAfterEachPull.size(); ++step) {
            SCOPED_TRACE(step);
            if (step > 0) pullDown();
            const auto shown = c.shownAfterEachPull[step];
            ASSERT_EQ(chat_->messages().size(), shown);
            // The newest ones, oldest first.
            EXPECT_EQ(chat_->messages().front()->firstBody()->text(), "m" + std::to_string(c.stored - static_cast<int>(shown)));
            EXPECT_EQ(chat_->messages().back()->firstBody()->text(), "m" + std::to_string(c.stored - 1));
        }
        nav_->popViewController(false);
        driver_.settle();
    }
}

// A message's time is the service's: the chat shows the conversation's newest messages whatever
// this device's clock says (set back, or amid the times the messages carry), and each pull adds
// the twenty before.
TEST_F(ChatViewControllerTest, TheNewestMessagesShowWhateverTheDevicesClockSays) {
    struct Case {
        const char* name;
        const char* now;
    };
    const Case cases[] = {
        {"an hour back", "2024-05-01 07:00:24"},
        {"a day back", "2024-04-30 08:00:24"},
        {"amid the messages", "2024-05-01 08:00:10"},
        {"after them", "2024-05-01 09:30:00"},
    };
    storeSeries(25);   // 08:00:00 to 08:00:24
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setNow(c.now);
        open();
        ASSERT_EQ(chat_->messages().size(), 20u);
        EXPECT_EQ(chat_->messages().front()->firstBody()->text(), "m5");
        EXPECT_EQ(chat_->messages().back()->firstBody()->text(), "m24");
        EXPECT_EQ(rows().back(), "m24");
        pullDown();
        ASSERT_EQ(chat_->messages().size(), 25u);
        EXPECT_EQ(chat_->messages().front()->firstBody()->text(), "m0");
        nav_->popViewController(false);
        driver_.settle();
    }
}

// The rows a pull adds sit above those shown before, which stay in view, and the added rows'
// pictures are fetched like those of the first page.
TEST_F(ChatViewControllerTest, APullKeepsThePlaceAndFetchesTheAddedRowsAttachments) {
    auto older = peerSends(ImMessageBody::image(picture(120, 90), "image.jpg"), "07:59:00");
    for (int i = 0; i < 20; ++i) stored(clockText(8 * 3600 + 60 + i), "t" + std::to_string(i));
    open();
    ASSERT_EQ(rows().size(), 21u);
    EXPECT_EQ(older->firstBody()->thumbnailDownloadStatus(), platform::im::ImDownloadStatus::Pending);

    // Pulled far enough (the finger gone by the time the page is in).
    chat_->pullDownRefreshViewDidStartRefresh(*chat_->slimeView());
    driver_.settle();
    ASSERT_EQ(rows(), (std::vector<std::string>{"@07:59", "#2", "@08:01", "t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7",
                                                "t8", "t9", "t10", "t11", "t12", "t13", "t14", "t15", "t16", "t17", "t18",
                                                "t19"}));
    auto* table = chat_->tableView();
    EXPECT_DOUBLE_EQ(table->contentOffset().y, table->rectForRowAtIndexPath({0, 1}).y());
    EXPECT_EQ(older->firstBody()->thumbnailDownloadStatus(), platform::im::ImDownloadStatus::Downloaded);
    ASSERT_TRUE(modelAt(1));
    EXPECT_TRUE(modelAt(1)->thumbnailImage);
}

TEST_F(ChatViewControllerTest, ATimeRowStandsBeforeAMessageMoreThanAMinuteFromTheLastOneEitherWay) {
    struct Case {
        const char* name;
        int secondsAfter;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"a minute later", 60, {"@09:00", "a", "b"}},
        {"61 s later", 61, {"@09:00", "a", "@09:01", "b"}},
        {"a minute earlier", -60, {"@09:00", "a", "b"}},
        {"61 s earlier", -61, {"@09:00", "a", "@08:58", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chat_ = std::make_shared<ChatViewController>(kPeer, false);
        chat_->setTargetUser(peerRecord());
        auto a = stored("09:00:00", "a");
        auto b = stored(clockText(9 * 3600 + c.secondsAfter), "b");
        std::vector<std::string> shown;
        for (const auto& row : chat_->formatMessages({a, b})) {
            if (const auto* time = std::get_if<std::string>(&row)) shown.push_back("@" + *time);
            else shown.push_back(std::get<std::shared_ptr<MessageModel>>(row)->content);
        }
        EXPECT_EQ(shown, c.rows);
    }
}

// A page is read against the last time row already shown, so it may start with a message; a
// rebuild (the application becoming active) counts the time rows afresh.
TEST_F(ChatViewControllerTest, APageMayStartWithAMessageRowUntilTheListIsRebuilt) {
    stored("08:00:00", "m0");
    for (int i = 1; i <= 20; ++i) stored(clockText(8 * 3600 + 29 + i), "m" + std::to_string(i));
    open();
    EXPECT_EQ(rows().front(), std::string("@08:00"));
    EXPECT_EQ(rows().at(1), std::string("m1"));
    pullDown();
    EXPECT_EQ(rows().front(), std::string("m0"));
    EXPECT_EQ(rows().size(), 21u);
    becomeActive();
    EXPECT_EQ(rows().front(), std::string("@08:00"));
    EXPECT_EQ(rows().at(1), std::string("m0"));
}

TEST_F(ChatViewControllerTest, OfflineMessagesRebuildTheListWithOneMorePage) {
    storeSeries(30);
    open();
    ASSERT_EQ(chat_->messages().size(), 20u);
    chat_->didFinishedReceiveOfflineMessages({});
    driver_.settle();
    EXPECT_EQ(chat_->messages().size(), 30u);
}

// A message handed over late, after the chat loaded (as the service hands over what it held when
// the client comes back), goes into its place by time with its picture fetched like any other,
// and the chat stays where it was read: at its end when it showed its end, else with the message
// read at its top where it was.
TEST_F(ChatViewControllerTest, AMessageHandedOverLateGoesIntoItsPlaceWholeAndTheChatStaysWhereItWasRead) {
    for (const auto& c : kReadingPlaces) {
        SCOPED_TRACE(c.name);
        storeTallList();
        open();
        auto* table = chat_->tableView();
        if (!c.atEnd) {
            table->scrollToRowAtIndexPath({0, 11}, platform::ui::TableViewScrollPosition::Top, false);
            table->setContentOffset({0, table->contentOffset().y + 12}, false);
            driver_.settle();
        }
        const auto readBefore = reading();
        ASSERT_EQ(table->contentOffset().y >= table->maximumContentOffset().y, c.atEnd);

        bed_.service().dropConnection(kOwn);
        driver_.settle();
        auto picture = ImMessage::create(kOwn, {ImMessageBody::image(ChatScreenTest::picture(120, 90), "image.jpg")});
        peer().chat().asyncSendMessage(picture);
        driver_.settle();
        ASSERT_EQ(rows().size(), 40u);
        driver_.advance(3);   // the client is back, and what the service held comes
        driver_.settle();

        ASSERT_EQ(rows().size(), 42u);
        ASSERT_EQ(lastModel()->type, MessageModel::Image);
        EXPECT_EQ(lastModel()->messageId, picture->messageId());
        EXPECT_TRUE(lastModel()->thumbnailImage);
        if (c.atEnd) EXPECT_DOUBLE_EQ(table->contentOffset().y, table->maximumContentOffset().y);
        else EXPECT_EQ(reading(), readBefore);
        nav_->popViewController(false);
        driver_.settle();
    }
}

// --- appending -------------------------------------------------------------------------------

TEST_F(ChatViewControllerTest, AnOwnTextShowsDeliveringAtOnceAndDeliveredWhenTheServiceAnswers) {
    auto held = std::make_shared<HeldSendService>(bed_.servicePtr());
    platform::im::ImClient::shared().setService(held);
    open();
    chat_->didSendText("");
    driver_.settle();
    EXPECT_TRUE(rows().empty());

    chat_->didSendText("你好[em:1:]");
    driver_.settle();
    ASSERT_EQ(rows(), (std::vector<std::string>{"@09:30", "你好[em:1:]"}));
    ASSERT_EQ(held->heldCount(), 1u);
    EXPECT_EQ(lastModel()->status, MessageModel::Delivering);
    auto* cell = cellAt(lastRow());
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->activityView()->isHidden());
    EXPECT_TRUE(cell->activtiy()->isAnimating());

    held->release();
    driver_.settle();
    EXPECT_EQ(lastModel()->status, MessageModel::Delivered);
    EXPECT_TRUE(cellAt(lastRow())->activityView()->isHidden());
    auto got = peer().chat().conversationForChatter(kOwn, false)->latestMessage();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->firstBody()->text(), "你好[em:1:]");
    EXPECT_EQ(got->ext().value("othersUserNickName", ""), "小桃");
}

// A sent message shows at the time the service took it in the open chat as soon as the service
// answers: its time row, its place among the messages shown, and the time rows after it, as the
// chat opened again shows them. Until the service takes it, it stands at the service's time as the
// client last heard it and the time since, whatever the phone's clock was set to meanwhile (ahead
// or back, by minutes or a day), and after the messages the chat showed when it was sent; a
// message the service refuses keeps that place, in the chat opened again too. A service whose time
// agrees sees no change.
TEST_F(ChatViewControllerTest, TheServicesAnswerPutsASentMessageAtTheServicesTimeInTheOpenChat) {
    using Rows = std::vector<std::string>;
    struct Case {
        const char* name;
        const char* heard;     // the service's time as the client logs in
        const char* phone;     // the phone's clock as the member sends ("yyyy-MM-dd HH:mm:ss"): set since
        const char* waiting;   // the time the message carries until the service takes it; null: just after "b"
        const char* service;   // the service's as it takes the message
        bool pulled;           // a pull while it is on its way
        Rows shown;            // before the answer
        Rows answered;
        bool refused = false;  // the service does not take it: it keeps its place and its row
    };
    // The peer's "a" at 09:00:00 and "b" at 09:20:00.
    const Case cases[] = {
        {"later than it takes it, past the message before", "09:40:00", "2024-05-01 09:40:00", "09:40:00", "09:10:00",
         false, {"@09:00", "a", "@09:20", "b", "@09:40", "x"}, {"@09:00", "a", "@09:10", "x", "@09:20", "b"}},
        {"later than it takes it, within a minute before the message after", "09:40:00", "2024-05-01 09:40:00",
         "09:40:00", "09:19:30", false, {"@09:00", "a", "@09:20", "b", "@09:40", "x"},
         {"@09:00", "a", "@09:19", "x", "b"}},
        {"before the latest message, within a minute after it", "09:10:00", "2024-05-01 09:10:00", nullptr,
         "09:20:30", false, {"@09:00", "a", "@09:20", "b", "x"}, {"@09:00", "a", "@09:20", "b", "x"}},
        {"ten minutes later than it takes it", "09:40:00", "2024-05-01 09:40:00", "09:40:00", "09:30:00", false,
         {"@09:00", "a", "@09:20", "b", "@09:40", "x"}, {"@09:00", "a", "@09:20", "b", "@09:30", "x"}},
        {"before the latest message, kept last by a pull", "09:19:30", "2024-05-01 09:19:30", nullptr, "09:37:00",
         true, {"@09:00", "a", "@09:20", "b", "x"}, {"@09:00", "a", "@09:20", "b", "@09:37", "x"}},
        {"in agreement", "09:45:00", "2024-05-01 09:45:00", "09:45:00", "09:45:00", false,
         {"@09:00", "a", "@09:20", "b", "@09:45", "x"}, {"@09:00", "a", "@09:20", "b", "@09:45", "x"}},
        {"before the latest message, refused", "09:10:00", "2024-05-01 09:10:00", nullptr, "09:50:00", false,
         {"@09:00", "a", "@09:20", "b", "x"}, {"@09:00", "a", "@09:20", "b", "x"}, true},
        {"the phone's clock set ten minutes ahead", "09:45:00", "2024-05-01 09:55:00", "09:45:00", "09:45:00", false,
         {"@09:00", "a", "@09:20", "b", "@09:45", "x"}, {"@09:00", "a", "@09:20", "b", "@09:45", "x"}},
        // (The phone's day is the next: the time rows name the day before.)
        {"the phone's clock set a day ahead, refused", "09:45:00", "2024-05-02 09:45:00", "09:45:00", "09:45:00",
         false, {"@昨天 09:00", "a", "@昨天 09:20", "b", "@昨天 09:45", "x"},
         {"@昨天 09:00", "a", "@昨天 09:20", "b", "@昨天 09:45", "x"}, true},
        {"the phone's clock set an hour back", "09:45:00", "2024-05-01 08:45:00", "09:45:00", "09:45:00", false,
         {"@09:00", "a", "@09:20", "b", "@09:45", "x"}, {"@09:00", "a", "@09:20", "b", "@09:45", "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A service of the case's own: its clock never reads earlier than a time it gave.
        const auto serviceHome = home() / "services" / std::to_string(&c - cases);
        ASSERT_TRUE(platform::files::createDirectories(serviceHome));
        auto service = platform::im::ImLocalService::create(serviceHome);
        ASSERT_TRUE(service->createAccount(kPeer, "secret"));
        // The service's clock reads `time` of the test's day now, whatever the phone's says.
        auto serviceReads = [&](const std::string& time) {
            service->setClockOffset(std::chrono::duration_cast<platform::Duration>(at(kDay + time) - clock_.wallNow()));
        };
        setNow(std::string(kDay) + c.heard);
        serviceReads(c.heard);
        restartShared(service);
        withPeer()->removeAllMessages();
        stored("09:00:00", "a");
        stored("09:20:00", "b");
        auto held = std::make_shared<HeldSendService>(service, HeldSendService::Hold::Sends);
        platform::im::ImClient::shared().setService(held);
        setNow(c.phone);
        serviceReads(c.heard);
        open();
        chat_->didSendText("x");
        driver_.settle();
        if (c.pulled) pullDown();
        ASSERT_EQ(rows(), c.shown);
        const std::int64_t waiting = c.waiting ? stamp(c.waiting) : stamp("09:20:00") + 1;
        ASSERT_EQ(chat_->messages().back()->timestamp(), waiting);
        auto* table = chat_->tableView();
        std::vector<const platform::ui::TableViewCell*> cells;
        for (std::size_t row = 0; row < 4; ++row) cells.push_back(table->cellForRowAtIndexPath({0, static_cast<int>(row)}));
        const double offset = table->contentOffset().y;

        serviceReads(c.service);
        if (c.refused) service->failNextSends(1);
        held->release();
        driver_.settle();
        EXPECT_EQ(rows(), c.answered);
        const auto x = std::find_if(chat_->messages().begin(), chat_->messages().end(),
                                    [](const auto& m) { return m->firstBody()->text() == "x"; });
        ASSERT_NE(x, chat_->messages().end());
        EXPECT_EQ((*x)->deliveryState(), c.refused ? platform::im::ImDeliveryState::Failed : platform::im::ImDeliveryState::Delivered);
        EXPECT_EQ((*x)->timestamp(), c.refused ? waiting : stamp(c.service));
        Rows order;
        for (const auto& m : chat_->messages()) order.push_back(m->firstBody()->text());
        Rows expected;
        for (const auto& row : c.answered)
            if (row.front() != '@') expected.push_back(row);
        EXPECT_EQ(order, expected) << "the messages in the order of the rows";
        if (c.shown == c.answered) {
            EXPECT_DOUBLE_EQ(table->contentOffset().y, offset);
            for (std::size_t row = 0; row < cells.size(); ++row)
                EXPECT_EQ(table->cellForRowAtIndexPath({0, static_cast<int>(row)}), cells[row]) << "row " << row << " drawn again";
        }

        // As the chat opened again shows it.
        const auto answered = rows();
        nav_->popViewController(false);
        driver_.settle();
        open();
        EXPECT_EQ(rows(), answered);
        nav_->popViewController(false);
        driver_.settle();
    }
    restartShared();
}

// A sent message that the service's time puts higher up leaves the chat where it was read: at its
// end when it showed its end, else with the message read at its top where it was.
TEST_F(ChatViewControllerTest, ASentMessageTheServicesTimeMovesUpLeavesTheChatWhereItWasRead) {
    for (const auto& c : kReadingPlaces) {
        SCOPED_TRACE(c.name);
        storeTallList();
        auto held = std::make_shared<HeldSendService>(bed_.servicePtr(), HeldSendService::Hold::Sends);
        platform::im::ImClient::shared().setService(held);
        setNow(std::string(kDay) + "09:40:00");   // the phone's clock, half an hour ahead
        open();
        chat_->didSendText("x");
        driver_.settle();
        auto* table = chat_->tableView();
        if (!c.atEnd) {
            table->scrollToRowAtIndexPath({0, 21}, platform::ui::TableViewScrollPosition::Top, false);
            table->setContentOffset({0, table->contentOffset().y + 12}, false);
            driver_.settle();
        }
        const auto readBefore = reading();
        ASSERT_EQ(table->contentOffset().y >= table->maximumContentOffset().y, c.atEnd);

        setNow(std::string(kDay) + "09:05:30");   // between t5 and t6, within a minute of t5
        held->release();
        driver_.settle();
        ASSERT_EQ(rows().size(), 41u);
        EXPECT_EQ(modelAt(12)->content, "x");
        if (c.atEnd) EXPECT_DOUBLE_EQ(table->contentOffset().y, table->maximumContentOffset().y);
        else EXPECT_EQ(reading(), readBefore);
        nav_->popViewController(false);
        driver_.settle();
        platform::im::ImClient::shared().setService(bed_.servicePtr());
    }
}

// Ill-formed UTF-8 typed or pasted into the input (an encoded surrogate, as some programs write
// U+D800; overlong forms, cut sequences, values past U+10FFFF) is sent, shown and stored with
// one U+FFFD per bad sequence and nothing after it lost, on both sides.
TEST_F(ChatViewControllerTest, IllFormedBytesTypedOrPastedAreSentAndStoredWholeWithReplacements) {
    open();
    auto* input = chat_->chatToolBar()->inputTextView().get();
    std::vector<std::string> sent;
    for (const auto& c : platform::testing::illFormedUtf8Cases()) {
        for (const bool pasted : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (pasted ? ", pasted" : ", typed"));
            const std::string bytes(c.bytes);
            ASSERT_TRUE(pasted ? driver_.paste(input, bytes) : driver_.typeText(input, bytes));
            driver_.pressReturn();
            driver_.settle();
            EXPECT_EQ(lastModel()->content, c.read);
            auto got = peer().chat().conversationForChatter(kOwn, false)->latestMessage();
            ASSERT_TRUE(got);
            EXPECT_EQ(got->firstBody()->text(), c.read);
            sent.emplace_back(c.read);
        }
    }
    std::vector<std::string> stored;
    for (const auto& m : withPeer()->loadNumbersOfMessages(100, INT64_MAX)) stored.push_back(m->firstBody()->text());
    EXPECT_EQ(stored, sent);
}

TEST_F(ChatViewControllerTest, AFailedDeliveryShowsTheResendButtonAndAResendDelivers) {
    auto held = std::make_shared<HeldSendService>(bed_.servicePtr());
    platform::im::ImClient::shared().setService(held);
    bed_.service().failNextSends(1);
    open();
    chat_->didSendText("在吗");
    driver_.settle();
    held->release();
    driver_.settle();
    ASSERT_EQ(lastModel()->status, MessageModel::Failed);
    auto* cell = cellAt(lastRow());
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->retryButton()->isHidden());

    ASSERT_TRUE(driver_.tap(cell->retryButton()));
    driver_.settle();
    EXPECT_EQ(lastModel()->status, MessageModel::Delivering);
    EXPECT_TRUE(cellAt(lastRow())->retryButton()->isHidden());
    held->release();
    driver_.settle();
    EXPECT_EQ(lastModel()->status, MessageModel::Delivered);
    EXPECT_EQ(rows().size(), 2u);
    auto got = peer().chat().conversationForChatter(kOwn, false)->latestMessage();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->firstBody()->text(), "在吗");
}

// The service's own report of an undelivered message marks its row failed; only an error for
// this conversation does.
TEST_F(ChatViewControllerTest, TheServicesReportOfAFailedDeliveryMarksOnlyThatRow) {
    auto sent = stored("09:00:00", "mine", true);
    open();
    struct Case {
        const char* name;
        std::string chatter;
        bool error;
        std::int32_t status;
    };
    const Case cases[] = {
        {"no error", kPeer, false, MessageModel::Delivered},
        {"another conversation", "100400", true, MessageModel::Delivered},
        {"an error here", kPeer, true, MessageModel::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<platform::Error> error;
        if (c.error) error = platform::im::imError(platform::im::kImErrorSendFailed);
        chat_->didReceiveMessageId(sent->messageId(), c.chatter, error);
        driver_.settle();
        EXPECT_EQ(lastModel()->status, c.status);
    }
    EXPECT_EQ(sent->deliveryState(), platform::im::ImDeliveryState::Failed);
}

TEST_F(ChatViewControllerTest, AMessageForAnotherPeerAddsNoRow) {
    ASSERT_TRUE(bed_.login("other", "100400"));
    open();
    fromPeer(ImMessageBody::text("别人"), nullptr, "other");
    driver_.settle();
    EXPECT_TRUE(rows().empty());
    fromPeer(ImMessageBody::text("是我"));
    driver_.settle();
    EXPECT_EQ(rows(), (std::vector<std::string>{"@09:30", "是我"}));
}

TEST_F(ChatViewControllerTest, TheCallRecordIsAddedOnlyToTheChatWithThatPeer) {
    open();
    auto post = [&](const std::string& peer) {
        auto record = ImMessage::create(peer, {ImMessageBody::text("通话时长 00:12")});
        record->setIsRead(true);
        ASSERT_TRUE(chat().insertMessageToDB(record, true));
        platform::NotificationCenter::defaultCenter().post("insertCallMessage", record);
        driver_.settle();
    };
    post("100400");
    EXPECT_TRUE(rows().empty());
    post(kPeer);
    EXPECT_EQ(rows(), (std::vector<std::string>{"@09:30", "通话时长 00:12"}));
}

// The friend's new picture comes in (the answer about the friend) while a message of theirs is on
// its way to the list, before its row is built or after: the message shows once, beside the new
// picture.
TEST_F(ChatViewControllerTest, AMessageArrivingAsTheFriendChangesShowsOnceWithTheNewPicture) {
    TSRUserElement friendRow;
    friendRow.userId = kPeer;
    friendRow.userNickName = "小桃";
    friendRow.userAvatar = "";
    ASSERT_TRUE(TSRSaroletDao::addFriendToFriendList(&friendRow, "1"));
    const struct {
        const char* name;
        bool onALaterTurn;
        const char* picture;
    } cases[] = {{"with the message", false, "http://127.0.0.1/avatars/100300.jpg"},
                 {"a turn after it", true, "http://127.0.0.1/avatars/100300-2.jpg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string picture = c.picture;
        withPeer()->removeAllMessages();
        open();
        ASSERT_TRUE(rows().empty());
        const auto message = stored("09:30:00", "换了新头像");
        ASSERT_TRUE(TSRSaroletDao::updateAvatarForTargetUserId(std::string(kPeer), picture));
        const auto friendChanged = [] {
            platform::NotificationCenter::defaultCenter().postValue(TSRFriendNameCheck::kFriendChangedNotification,
                                                                    std::string(kPeer));
        };
        chat_->didReceiveMessage(message);
        if (c.onALaterTurn) platform::RunLoop::main().post(friendChanged);
        else friendChanged();
        driver_.settle();
        EXPECT_EQ(rows(), (std::vector<std::string>{"@09:30", "换了新头像"}));
        EXPECT_EQ(lastModel()->headImageURL, picture);
        nav_->popViewController(false);
        driver_.settle();
    }
}

// --- the long-press menu ---------------------------------------------------------------------

TEST_F(ChatViewControllerTest, DeletingTakesAlongATimeRowThatWouldHeadNothing) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> messages;   // time, text
        std::size_t row;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"the only message", {{"09:00:00", "a"}}, 1, {}},
        {"followed by one of its group", {{"09:00:00", "a"}, {"09:00:30", "b"}}, 1, {"@09:00", "b"}},
        {"the last of the chat", {{"09:00:00", "a"}, {"09:05:00", "b"}}, 3, {"@09:00", "a"}},
        {"the first of two groups", {{"09:00:00", "a"}, {"09:05:00", "b"}}, 1, {"@09:05", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        withPeer()->removeAllMessages();
        for (const auto& [time, text] : c.messages) stored(time, text);
        open();
        menuOnRow(c.row, "delete");
        EXPECT_EQ(rows(), c.left);
        EXPECT_FALSE(chat_->longPressIndexPath());
        // Gone from the store and from the rows rebuilt when the application becomes active.
        EXPECT_EQ(withPeer()->loadNumbersOfMessages(10, INT64_MAX).size(), c.messages.size() - 1);
        becomeActive();
        EXPECT_EQ(chat_->messages().size(), c.messages.size() - 1);
        EXPECT_EQ(rows().size(), c.left.size());
        nav_->popViewController(false);
        driver_.settle();
    }
}

// After a page that began within a minute of the last time row, row 0 holds a message: copy and
// delete work there too.
TEST_F(ChatViewControllerTest, CopyAndDeleteWorkOnTheFirstRow) {
    stored("08:00:00", "m0");
    for (int i = 1; i <= 20; ++i) stored(clockText(8 * 3600 + 29 + i), "m" + std::to_string(i));
    open();
    pullDown();
    ASSERT_EQ(rows().front(), std::string("m0"));

    menuOnRow(0, "copy");
    EXPECT_EQ(platform::ui::Pasteboard::general().string(), std::optional<std::string>("m0"));
    menuOnRow(0, "delete");
    EXPECT_EQ(rows().front(), std::string("m1"));
    EXPECT_EQ(rows().size(), 20u);
}

TEST_F(ChatViewControllerTest, OnlyATextRowOffersCopyAndATimeRowNoMenuAtAll) {
    stored("09:00:00", "a");
    peerSends(ImMessageBody::location(39.98, 116.31, "中关村"), "09:00:10");
    open();
    ASSERT_EQ(rows(), (std::vector<std::string>{"@09:00", "a", "#4"}));
    const std::vector<std::string> both{TSRLocalizedString::localized("copy"), TSRLocalizedString::localized("delete")};
    ASSERT_TRUE(driver_.longPress(cellAt(1)->bubbleView()));
    EXPECT_EQ(menuTitles(), both);
    ASSERT_TRUE(driver_.longPress(cellAt(2)->bubbleView()));
    EXPECT_EQ(menuTitles(), std::vector<std::string>{TSRLocalizedString::localized("delete")});

    platform::ui::MenuController::shared().reset();
    auto* table = chat_->tableView();
    ASSERT_TRUE(driver_.longPress(table->cellForRowAtIndexPath({0, 0})));
    EXPECT_FALSE(platform::ui::MenuController::shared().isMenuVisible());
    // Starting to type empties a menu left open.
    ASSERT_TRUE(driver_.longPress(cellAt(1)->bubbleView()));
    chat_->inputTextViewWillBeginEditing(*chat_->chatToolBar()->inputTextView());
    EXPECT_TRUE(menuTitles().empty());
}

// --- settings, title, the system account -----------------------------------------------------

TEST_F(ChatViewControllerTest, ClearingFromTheSettingsAsksFirstAndAnEmptyChatOnlyHints) {
    open();
    ASSERT_TRUE(driver_.tapId("chatOptionButton"));
    driver_.advance(1);
    auto* settings = dynamic_cast<TSRChatOptionViewController*>(nav_->topViewController());
    ASSERT_TRUE(settings);
    ASSERT_TRUE(driver_.selectRow("清空聊天记录"));
    EXPECT_TRUE(hinted("message.noMessage"));
    EXPECT_FALSE(driver_.alert());
    ASSERT_TRUE(driver_.tapBack());
    driver_.advance(1);

    stored("09:00:00", "a");
    stored("09:10:00", "b");
    chat_->reloadData();
    chat_->didFinishedReceiveOfflineMessages({});
    driver_.settle();
    ASSERT_EQ(rows().size(), 4u);
    ASSERT_TRUE(driver_.tapId("chatOptionButton"));
    driver_.advance(1);
    for (const char* answer : {"cancel", "ok"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(driver_.selectRow("清空聊天记录"));
        ASSERT_TRUE(driver_.alert());
        EXPECT_EQ(driver_.alert()->message, TSRLocalizedString::localized("sureToDelete"));
        ASSERT_TRUE(driver_.tapAlertButton(TSRLocalizedString::localized(answer)));
        driver_.advance(1);
    }
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(chat_->messages().empty());
    EXPECT_FALSE(withPeer()->latestMessage());
}

TEST_F(ChatViewControllerTest, TheTitleShowsTheNoteForThePeerOnEveryAppearance) {
    TSRUserElement friendRow;
    friendRow.userId = kPeer;
    friendRow.userNickName = "小桃";
    ASSERT_TRUE(TSRSaroletDao::addFriendToFriendList(&friendRow, "1"));
    open();
    EXPECT_EQ(chat_->navigationBarTitleLabel()->text(), "小桃");
    const std::pair<std::string, std::string> notes[] = {{"桃子姐", "桃子姐"}, {"", "小桃"}};
    for (const auto& [note, title] : notes) {
        SCOPED_TRACE(note);
        nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
        driver_.settle();
        ASSERT_TRUE(TSRSaroletDao::updateNoteForTargetUserId(std::string(kPeer), note));
        nav_->popViewController(false);
        driver_.settle();
        EXPECT_EQ(chat_->navigationBarTitleLabel()->text(), title);
    }
    // A name wider than the 54-point label widens it, up to 180 points.
    ASSERT_TRUE(TSRSaroletDao::updateNoteForTargetUserId(std::string(kPeer), "tessaro member"));
    nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    driver_.settle();
    nav_->popViewController(false);
    driver_.settle();
    auto& label = *chat_->navigationBarTitleLabel();
    EXPECT_GT(label.frame().width(), 54);
    EXPECT_GE(label.frame().width(), label.sizeThatFits({0, 0}).width);
}

TEST_F(ChatViewControllerTest, TheSystemAccountsChatIsReadOnly) {
    open();
    ASSERT_TRUE(chat_->chatToolBar());
    EXPECT_EQ(chat_->navigationItem().rightBarButtonItems().size(), 2u);
    EXPECT_LT(chat_->tableView()->frame().height(), chat_->view()->bounds().height());
    nav_->popViewController(false);
    driver_.settle();

    open("admin", "小特萨");
    EXPECT_FALSE(chat_->chatToolBar());
    EXPECT_FALSE(driver_.findById("chatToolBar"));
    EXPECT_TRUE(chat_->navigationItem().rightBarButtonItems().empty());
    EXPECT_EQ(chat_->tableView()->frame(), chat_->view()->bounds());
}

// --- taps ------------------------------------------------------------------------------------

TEST_F(ChatViewControllerTest, AnAvatarOpensTheOwnCardOrThePeersAndTheSystemAccountsNothing) {
    std::vector<std::string> opened;
    auto maker = [&](const char* kind) {
        return [&, kind](std::shared_ptr<TSRUserElement> user) {
            opened.push_back(std::string(kind) + ":" + user->userId.value_or("") + ":" + user->userNickName.value_or(""));
            return std::make_shared<platform::ui::ViewController>();
        };
    };
    TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::NameCard, maker("card"));
    TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::OwnNameCard, maker("own"));
    platform::UserDefaults::standard().setString("login_userNickName", "我自己");
    stored("09:00:00", "theirs");
    stored("09:00:05", "mine", true);
    open();
    for (std::size_t row : {1u, 2u}) {
        auto* cell = cellAt(row);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver_.tap(cell->headImageView()));
        driver_.advance(1);
        nav_->popToViewController(chat_.get(), false);
        driver_.settle();
    }
    EXPECT_EQ(opened, (std::vector<std::string>{std::string("card:") + kPeer + ":小桃", std::string("own:") + kOwn + ":我自己"}));

    auto system = std::make_shared<MessageModel>();
    system->username = "admin";
    chat_->routerEventWithName(std::string(kRouterEventChatHeadImageTapEventName), {{"message", system}});
    chat_->routerEventWithName("kRouterEventChatCellBubbleTapEventName", {{"message", system}});
    driver_.advance(1);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(nav_->topViewController(), chat_.get());
}

// A link in a message opens only when it is a web address, and only once the user agrees.
TEST_F(ChatViewControllerTest, ALinkOpensOnlyAWebAddressAfterAConfirmation) {
    std::vector<std::string> openedUrls;
    platform::ui::Application::shared().setOpenURLHandler([&](const std::string& url) {
        openedUrls.push_back(url);
        return true;
    });
    open();
    const std::string event(kRouterEventTextURLTapEventName);
    for (const char* url : {"", "tel:10086", "javascript:alert(1)", "file:///etc/passwd"}) {
        SCOPED_TRACE(url);
        chat_->routerEventWithName(event, {{"url", std::string(url)}});
        driver_.settle();
        EXPECT_FALSE(driver_.alert());
    }
    chat_->routerEventWithName(event, {{"url", std::string("https://tessaro.test/a")}});
    driver_.settle();
    ASSERT_TRUE(driver_.alert());
    ASSERT_TRUE(driver_.tapAlertButton(TSRLocalizedString::localized("cancel")));
    driver_.advance(1);
    chat_->routerEventWithName(event, {{"url", std::string("https://tessaro.test/a")}});
    driver_.settle();
    ASSERT_TRUE(driver_.tapAlertButton(TSRLocalizedString::localized("ok")));
    driver_.advance(1);
    EXPECT_EQ(openedUrls, std::vector<std::string>{"https://tessaro.test/a"});
}

TEST_F(ChatViewControllerTest, ALocationOpensTheMapThereAndComingBackKeepsThePlace) {
    peerSends(ImMessageBody::location(39.98, 116.31, "中关村"), "09:00:00");
    open();
    tapBubble(1);
    driver_.advance(1);
    auto* map = dynamic_cast<LocationViewController*>(nav_->topViewController());
    ASSERT_TRUE(map);
    EXPECT_DOUBLE_EQ(map->currentLocationCoordinate().latitude, 39.98);
    EXPECT_FALSE(chat_->isScrollToBottom());
    nav_->popViewController(false);
    driver_.settle();
    EXPECT_TRUE(chat_->isScrollToBottom());
}

// Voice rows: a tap plays, a tap on the playing row stops it, a tap on another moves the
// playing mark; the route follows the loudspeaker switch and the proximity sensor.
TEST_F(ChatViewControllerTest, VoiceTapsToggleThePlayingRow) {
    peerSends(ImMessageBody::voice(voiceFile("a.wav", 2), 2), "09:00:00");
    peerSends(ImMessageBody::voice(voiceFile("b.wav", 2), 2), "09:00:10");
    open();
    ASSERT_EQ(rows(), (std::vector<std::string>{"@09:00", "#5", "#5"}));
    auto a = modelAt(1);
    auto b = modelAt(2);
    EXPECT_EQ(a->message->firstBody()->attachmentDownloadStatus(), platform::im::ImDownloadStatus::Downloaded);
    auto& device = platform::im::ImClient::shared().deviceManager();

    tapBubble(1);
    EXPECT_TRUE(a->isPlaying);
    EXPECT_TRUE(a->isPlayed);
    EXPECT_TRUE(chat_->isPlayingAudio());
    EXPECT_TRUE(device.isProximitySensorEnabled());
    tapBubble(2);
    EXPECT_FALSE(a->isPlaying);
    EXPECT_TRUE(b->isPlaying);
    EXPECT_TRUE(chat_->isPlayingAudio());
    tapBubble(2);
    EXPECT_FALSE(b->isPlaying);
    EXPECT_FALSE(chat_->isPlayingAudio());
    driver_.settle();
    EXPECT_FALSE(device.isProximitySensorEnabled());

    // Played to its end: the marks go and the sensor is off.
    tapBubble(1);
    EXPECT_TRUE(a->isPlaying);
    driver_.advance(3);
    EXPECT_FALSE(a->isPlaying);
    EXPECT_FALSE(chat_->isPlayingAudio());
    EXPECT_FALSE(device.isProximitySensorEnabled());
    // The played mark is kept with the message.
    EXPECT_TRUE(a->message->ext().value("isPlayed", false));
}

TEST_F(ChatViewControllerTest, TheLoudspeakerSwitchAndTheProximitySensorChooseTheOutput) {
    using Output = platform::im::ImAudioOutputDevice;
    struct Case {
        const char* name;
        bool loudspeaker;
        Output atStart, near, away;
    };
    const Case cases[] = {
        {"loudspeaker on", true, Output::Speaker, Output::Earpiece, Output::Speaker},
        {"loudspeaker off", false, Output::Earpiece, Output::Earpiece, Output::Earpiece},
    };
    peerSends(ImMessageBody::voice(voiceFile("a.wav", 2), 2), "09:00:00");
    auto& device = platform::im::ImClient::shared().deviceManager();
    auto& session = platform::media::AudioSession::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::UserDefaults::standard().setBool("sarolet_voice_playBack_mode", c.loudspeaker);
        open();
        EXPECT_EQ(device.audioOutputDevice(), c.atStart);
        tapBubble(1);
        session.setProximitySensor(true);
        driver_.settle();
        EXPECT_EQ(device.audioOutputDevice(), c.near);
        session.setProximitySensor(false);
        driver_.settle();
        EXPECT_EQ(device.audioOutputDevice(), c.away);
        EXPECT_TRUE(device.isProximitySensorEnabled());   // still playing
        driver_.advance(3);
        EXPECT_FALSE(device.isProximitySensorEnabled());
        // Moving away while nothing plays switches the sensor off.
        device.enableProximitySensor();
        chat_->proximitySensorChanged(false);
        EXPECT_FALSE(device.isProximitySensorEnabled());
        nav_->popViewController(false);
        driver_.settle();
    }
}

TEST_F(ChatViewControllerTest, AVoiceStillDownloadingHintsAndAFailedOneIsFetchedAgain) {
    bed_.service().setHoldDownloads(true);
    peerSends(ImMessageBody::voice(voiceFile("a.wav", 2), 2), "09:00:00");
    open();
    auto a = modelAt(1);
    ASSERT_EQ(a->message->firstBody()->attachmentDownloadStatus(), platform::im::ImDownloadStatus::Downloading);
    tapBubble(1);
    EXPECT_TRUE(hinted("message.downloadingAudio"));
    EXPECT_FALSE(a->isPlaying);

    bed_.service().setFailDownloads(true);
    bed_.service().releaseHeldDownloads();
    driver_.advance(3);
    ASSERT_EQ(a->message->firstBody()->attachmentDownloadStatus(), platform::im::ImDownloadStatus::Failed);
    bed_.service().setFailDownloads(false);
    bed_.service().setHoldDownloads(false);
    tapBubble(1);
    EXPECT_TRUE(hinted("message.downloadingAudio"));
    EXPECT_FALSE(a->isPlaying);
    driver_.settle();
    EXPECT_EQ(a->message->firstBody()->attachmentDownloadStatus(), platform::im::ImDownloadStatus::Downloaded);
    // The row was built again with the file: the next tap plays.
    tapBubble(1);
    EXPECT_TRUE(modelAt(1)->isPlaying);
}

// A picture whose thumbnail could not be had: the first tap only fetches the thumbnail, the
// next fetches the picture under the busy indicator and hands its file to the browser.
TEST_F(ChatViewControllerTest, APictureTapFetchesTheThumbnailFirstThenShowsThePicture) {
    open();
    bed_.service().setFailDownloads(true);
    peerSends(ImMessageBody::image(picture(160, 120), "image.jpg"), "09:30:00");
    EXPECT_TRUE(hinted("message.thumImageFail"));
    ASSERT_EQ(rows(), (std::vector<std::string>{"@09:30", "#2"}));
    EXPECT_FALSE(modelAt(1)->thumbnailImage);
    bed_.service().setFailDownloads(false);

    tapBubble(1);
    EXPECT_TRUE(modelAt(1)->thumbnailImage);
    auto& reader = MessageReadManager::defaultManager();
    EXPECT_EQ(reader.numberOfPhotosInPhotoBrowser(*reader.photoBrowser()), 0u);

    bed_.service().setHoldDownloads(true);
    tapBubble(1);
    const auto busy = driver_.hudTexts();
    EXPECT_NE(std::find(busy.begin(), busy.end(), TSRLocalizedString::localized("message.downloadingImage")), busy.end());
    bed_.service().releaseHeldDownloads();
    driver_.advance(1);
    ASSERT_EQ(reader.numberOfPhotosInPhotoBrowser(*reader.photoBrowser()), 1u);
    const auto photo = reader.photoBrowserPhotoAtIndex(*reader.photoBrowser(), 0);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->url, "file://" + modelAt(1)->message->firstBody()->localPath());
    EXPECT_FALSE(chat_->isScrollToBottom());
    // The browser covers the chat until it is closed.
    ASSERT_TRUE(driver_.isShowing("完成"));
    ASSERT_TRUE(driver_.tap("完成"));
    driver_.advance(1);
    ASSERT_FALSE(driver_.isShowing("完成"));

    // A failed picture download says so.
    bed_.service().setHoldDownloads(false);
    std::filesystem::remove(modelAt(1)->message->firstBody()->localPath());
    modelAt(1)->message->firstBody()->setAttachmentDownloadStatus(platform::im::ImDownloadStatus::Failed);
    bed_.service().setFailDownloads(true);
    tapBubble(1);
    driver_.settle();
    EXPECT_TRUE(hinted("message.imageFail"));
}

// --- input -----------------------------------------------------------------------------------

TEST_F(ChatViewControllerTest, HoldToTalkSendsAVoiceAndAFailedRecordingSaysWhy) {
    open();
    auto* bar = chat_->chatToolBar();
    auto recordView = bar->recordView();

    // Too short: the recorder's text at the usual place.
    bar->recordButtonTouchDown();
    driver_.settle();
    EXPECT_EQ(recordView->superview(), chat_->view().get());
    driver_.advance(0.2);
    bar->recordButtonTouchUpInside();
    driver_.settle();
    ASSERT_EQ(hints().size(), 1u);
    EXPECT_EQ(hints()[0].text, "Recording time is too short");
    const double usual = hints()[0].yOffset;
    EXPECT_TRUE(rows().empty());
    driver_.advance(3);

    // A refused microphone: nothing starts, and the stop's text shows 40 points higher.
    platform::media::AudioSession::shared().setRecordPermission(platform::media::RecordPermission::Denied);
    bar->recordButtonTouchDown();
    driver_.settle();
    EXPECT_FALSE(recordView->superview());
    bar->recordButtonTouchUpInside();
    driver_.settle();
    ASSERT_EQ(hints().size(), 1u);
    EXPECT_EQ(hints()[0].text, "Recording has not yet begun");
    EXPECT_DOUBLE_EQ(hints()[0].yOffset, usual - 40);
    EXPECT_TRUE(rows().empty());
    driver_.advance(3);

    platform::media::AudioSession::shared().setRecordPermission(platform::media::RecordPermission::Granted);
    bar->recordButtonTouchDown();
    driver_.advance(1.5);
    bar->recordButtonTouchUpInside();
    driver_.settle();
    EXPECT_TRUE(hints().empty());
    ASSERT_EQ(rows(), (std::vector<std::string>{"@09:30", "#5"}));
    EXPECT_TRUE(lastModel()->isSender);
    driver_.advance(1);
    auto got = peer().chat().conversationForChatter(kOwn, false)->latestMessage();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->firstBody()->messageBodyType(), platform::im::ImBodyType::Voice);
}

TEST_F(ChatViewControllerTest, APickedPictureIsSentOnlyAfterTheConfirmation) {
    std::filesystem::create_directories(home() / "Photos");
    platform::settings::set("photos.folder", "Photos");
    open();
    auto* bar = chat_->chatToolBar();
    for (const char* answer : {"cancel", "ok"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(driver_.tap(bar->moreButton()));
        driver_.advance(1);
        auto* panel = dynamic_cast<DXChatBarMoreView*>(bar->moreView().get());
        ASSERT_TRUE(panel);
        ASSERT_TRUE(driver_.tap(panel->photoButton()));
        auto picker = platform::services::PhotoLibraryPicker::presentedPicker();
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->sourceType(), platform::services::PickerSourceType::PhotoLibrary);
        EXPECT_EQ(picker->mediaTypes(), std::vector<std::string>{platform::services::kPickerMediaTypeImage});
        picker->pickImage(picture(200, 150));
        driver_.settle();
        ASSERT_TRUE(driver_.alert());
        EXPECT_EQ(driver_.alert()->message, "确认发送");
        EXPECT_TRUE(chat_->orgImage());
        ASSERT_TRUE(driver_.tapAlertButton(TSRLocalizedString::localized(answer)));
        driver_.advance(1);
    }
    ASSERT_EQ(rows(), (std::vector<std::string>{"@09:30", "#2"}));
    EXPECT_TRUE(lastModel()->isSender);
    auto got = peer().chat().conversationForChatter(kOwn, false)->latestMessage();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->firstBody()->messageBodyType(), platform::im::ImBodyType::Image);
}

TEST_F(ChatViewControllerTest, CancellingTheConfirmationForgetsThePicture) {
    open();
    platform::services::PickedMedia picked;
    picked.mediaType = platform::services::kPickerMediaTypeImage;
    picked.originalImage = picture(80, 60);
    auto picker = platform::services::PhotoLibraryPicker::create();
    chat_->imagePickerDidFinishPickingMediaWithInfo(*picker, picked);
    driver_.settle();
    ASSERT_TRUE(chat_->orgImage());
    ASSERT_TRUE(driver_.tapAlertButton(TSRLocalizedString::localized("cancel")));
    driver_.advance(1);
    EXPECT_FALSE(chat_->orgImage());
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(withPeer()->latestMessage());
}

// The camera is asked for only when the device has one, as the background screen does.
TEST_F(ChatViewControllerTest, TheCameraButtonNeedsACamera) {
    open();
    auto* panel = dynamic_cast<DXChatBarMoreView*>(chat_->chatToolBar()->moreView().get());
    ASSERT_TRUE(panel);
    chat_->moreViewTakePicAction(*panel);
    driver_.settle();
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->message, "Camera is not working");
    EXPECT_FALSE(platform::services::PhotoLibraryPicker::presentedPicker());
    ASSERT_TRUE(driver_.tapAlertButton("ok"));
    driver_.advance(1);

    platform::settings::set("camera.available", true);
    chat_->moreViewTakePicAction(*panel);
    driver_.settle();
    auto picker = platform::services::PhotoLibraryPicker::presentedPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), platform::services::PickerSourceType::Camera);
    EXPECT_FALSE(driver_.alert());
}

TEST_F(ChatViewControllerTest, TheOrchardButtonOpensThePeersOrchard) {
    std::vector<std::string> gardens;
    TSRNavigation::setUserScreenMaker(TSRNavigation::UserScreen::FriendsGarden, [&](std::shared_ptr<TSRUserElement> user) {
        gardens.push_back(user->userId.value_or(""));
        return std::make_shared<platform::ui::ViewController>();
    });
    open();
    ASSERT_TRUE(driver_.tap(chat_->chatToolBar()->moreButton()));
    driver_.advance(1);
    auto* panel = dynamic_cast<DXChatBarMoreView*>(chat_->chatToolBar()->moreView().get());
    ASSERT_TRUE(panel);
    ASSERT_TRUE(driver_.tap(panel->secretGardenButton()));
    driver_.advance(1);
    EXPECT_EQ(gardens, std::vector<std::string>{kPeer});
}

// Only a movie that could be made into an MPEG-4 file is sent; the picked file goes either way.
TEST_F(ChatViewControllerTest, AMovieThatCannotBeConvertedIsNotSent) {
    open();
    const auto movie = home() / "picked.mov";
    std::ofstream(movie) << "movie";
    platform::services::PickedMedia picked;
    picked.mediaType = platform::services::kPickerMediaTypeMovie;
    picked.mediaUrl = movie;
    auto picker = platform::services::PhotoLibraryPicker::create();
    chat_->imagePickerDidFinishPickingMediaWithInfo(*picker, picked);
    driver_.settle();
    EXPECT_FALSE(std::filesystem::exists(movie));
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(withPeer()->latestMessage());
}

// --- the rest of the screen's duties ---------------------------------------------------------

TEST_F(ChatViewControllerTest, TheListEndsWhereTheInputBarBegins) {
    open();
    auto* table = chat_->tableView();
    auto* bar = chat_->chatToolBar();
    const double viewHeight = chat_->view()->bounds().height();
    EXPECT_DOUBLE_EQ(table->frame().height(), viewHeight - DXMessageToolBar::defaultHeight());
    ASSERT_TRUE(driver_.tap(bar->moreButton()));
    driver_.advance(1);
    EXPECT_DOUBLE_EQ(table->frame().height(), viewHeight - bar->frame().height());
    EXPECT_GT(bar->frame().height(), DXMessageToolBar::defaultHeight());
    // A tap on the chat closes the panel again.
    ASSERT_TRUE(driver_.tapAt(driver_.centerOf(table)));
    driver_.advance(1);
    EXPECT_DOUBLE_EQ(table->frame().height(), viewHeight - DXMessageToolBar::defaultHeight());
}

TEST_F(ChatViewControllerTest, ACommandFromThePeerOnlyHints) {
    open();
    peer().chat().asyncSendMessage(ImMessage::create(kOwn, {ImMessageBody::command("refresh")}));
    bed_.settle();
    driver_.settle();
    EXPECT_TRUE(hinted("receiveCmd"));
    EXPECT_TRUE(rows().empty());
}

// Nothing in the client posts these; a one-to-one chat keeps its rows, and leaving a group
// leaves its chat.
TEST_F(ChatViewControllerTest, GroupNotificationsLeaveAOneToOneChatAlone) {
    stored("09:00:00", "a");
    open();
    auto& center = platform::NotificationCenter::defaultCenter();
    center.postValue("RemoveAllMessages", std::string(kPeer));
    driver_.settle();
    EXPECT_EQ(rows().size(), 2u);
    center.post("ExitGroup");
    driver_.advance(1);
    EXPECT_EQ(nav_->topViewController(), root_.get());
}

TEST_F(ChatViewControllerTest, LeavingThroughBackDropsAnEmptyConversationOnly) {
    open("100400", "路人");
    ASSERT_TRUE(chat().conversationForChatter("100400", false));
    const auto listed = [&](const std::string& chatter) {
        for (const auto& c : chat().conversations())
            if (c->chatter() == chatter) return true;
        return false;
    };
    ASSERT_TRUE(listed("100400"));
    chat_->back();
    driver_.advance(1);
    EXPECT_FALSE(listed("100400"));
    EXPECT_EQ(nav_->topViewController(), root_.get());

    stored("09:00:00", "a");
    open();
    chat_->back();
    driver_.advance(1);
    EXPECT_TRUE(listed(kPeer));
}

// A video plays in the platform's movie player over the chat; a picked movie is exported as an
// MPEG-4 file beside it, the source keeping its place.
TEST_F(ChatViewControllerTest, AVideoPlaysInTheMoviePlayerAndAMovieIsExportedAsMpeg4BesideIt) {
    const char* checkout = std::getenv("TSR_SOURCE_DIR");
    const std::filesystem::path clip = std::filesystem::path(checkout ? checkout : ".") / "tests/e2e/scenarios/media/clip.mp4";
    open();
    chat_->playVideoWithVideoPath(clip.string());
    driver_.advance(0.5);   // the player's presentation
    auto* player = dynamic_cast<platform::ui::MoviePlayerViewController*>(chat_->presentedViewController());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->movieSourceType(), platform::ui::MovieSourceType::File);
    EXPECT_EQ(player->playbackState(), platform::ui::MoviePlaybackState::Playing);
    ASSERT_TRUE(driver_.tap("完成"));
    driver_.advance(1);
    EXPECT_EQ(chat_->presentedViewController(), nullptr);

    const auto movie = home() / "picked.mov";
    std::filesystem::copy_file(clip, movie);
    const auto exported = chat_->convert2Mp4(movie);
    ASSERT_TRUE(exported);
    EXPECT_EQ(*exported, home() / "picked.mp4");
    auto reader = platform::media::MovieReader::open(*exported);
    ASSERT_TRUE(reader) << reader.error().message;
    EXPECT_NE((*reader)->info().format.find("mp4"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(movie));
    std::ofstream(home() / "broken.mov") << "not a movie";
    EXPECT_FALSE(chat_->convert2Mp4(home() / "broken.mov"));
}
