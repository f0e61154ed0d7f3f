#include "MeTest.h"

#include "me/TSRAdviceViewController.h"

using nlohmann::json;
using platform::ui::Rect;

namespace {

class AdviceViewControllerTest : public MeUiTest {
protected:
    std::shared_ptr<TSRAdviceViewController> showForm() { return showPushed(std::make_shared<TSRAdviceViewController>()); }
};

}  // namespace

TEST_F(AdviceViewControllerTest, TheFormSendsTheTextAsItStandsAndFollowsTheReply) {
    struct Case {
        const char* name;
        const char* text;
        platform::testing::FixtureReply reply;
        bool closes;
        std::vector<std::string> bars;
    };
    const Case cases[] = {
        {"thanked", "希望增加夜间模式", envelopeReply({{"resultCode", "0"}}), true, {"恭喜/意见提交成功"}},
        {"empty text, number code", "", envelopeReply({{"resultCode", 0}}), true, {"恭喜/意见提交成功"}},
        {"another code", "再试试", envelopeReply({{"resultCode", "1"}}), false, {}},
        // A reply without a code has not said the feedback arrived.
        {"no code", "再试试", envelopeReply(json::object()), false, {"提示/意见提交失败"}},
        {"no body", "再试试", refusalReply(), false, {"提示/意见提交失败"}},
        // The server may have it, and offers no way to ask: the form says so, never that it failed.
        {"answer lost", "再试试", platform::testing::FixtureReply::withStatus(502), false,
         {std::string("提示/") + TSRAdviceViewController::kNotKnownText}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = showForm();
        platform::ui::MessageBarManager::shared().reset();
        if (*c.text) {
            ASSERT_TRUE(driver_.typeText("adviceTV", c.text));
        }
        server_.replyOnce("/api/member.php", "feedback", c.reply);
        ASSERT_TRUE(driver_.tapId("submitButton"));
        ASSERT_TRUE(settleNetwork());
        driver_.advance(0.5);
        const auto sent = lastRequest("member", "feedback");
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->field("userId"), kUser);
        EXPECT_EQ(sent->field("feedBackContent"), c.text);
        EXPECT_EQ(top() != form.get(), c.closes);
        EXPECT_EQ(form->adviceTV()->text(), c.text);
        EXPECT_EQ(bars(), c.bars);
    }
}

// A touch while a feedback is out sends nothing more, and says nothing while no answer has been
// lost; one after its answer sends again. What a
// feedback whose answer was lost came to is told once over the screen the member went back to.
TEST_F(AdviceViewControllerTest, ATouchWhileOneIsOutSendsNothingAndALostOneIsToldAfterLeaving) {
    auto form = showForm();
    EXPECT_EQ(form->title(), "提交");
    EXPECT_EQ(form->adviceTV()->frame(), Rect(15, 30, 290, 150));
    EXPECT_EQ(form->submitButton()->frame(), Rect(15, 200, 290, 40));
    EXPECT_EQ(form->adviceTV()->font(), platform::ui::Font::systemFont(17));

    // A tap outside the text view puts the keyboard away.
    ASSERT_TRUE(driver_.typeText("adviceTV", "两次"));
    EXPECT_TRUE(form->adviceTV()->isFirstResponder());
    ASSERT_TRUE(driver_.tapIn(form->view().get(), {160, 260}));
    EXPECT_FALSE(form->adviceTV()->isFirstResponder());

    platform::ui::MessageBarManager::shared().reset();
    server_.replyOnce("/api/member.php", "feedback",
                      platform::testing::FixtureReply::heldUntilReleased(envelopeReply({{"resultCode", "1"}})));
    reply("member", "feedback", {{"resultCode", "1"}});
    ASSERT_TRUE(driver_.tapId("submitButton"));
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    ASSERT_TRUE(driver_.tapId("submitButton"));
    server_.releaseHeld();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(requestsOf("member", "feedback"), 1u);
    // The first was merely out, its answer not lost: nothing was being checked, and the touch
    // says nothing (the answer "1" says nothing either).
    EXPECT_TRUE(bars().empty());
    ASSERT_TRUE(driver_.tapId("submitButton"));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(requestsOf("member", "feedback"), 2u);

    // The member leaves before the request ends (here: times out).
    platform::ui::MessageBarManager::shared().reset();
    server_.replyOnce("/api/member.php", "feedback", platform::testing::FixtureReply::neverAnswer());
    ASSERT_TRUE(driver_.tapId("submitButton"));
    nav_->popViewController(false);
    driver_.settle();
    ASSERT_TRUE(waitFor([&] { return requestsOf("member", "feedback") == 3; }));
    driver_.advance(120);
    server_.releaseHeld();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(requestsOf("member", "feedback"), 3u);
    EXPECT_EQ(bars(), std::vector<std::string>{std::string("提示/") + TSRAdviceViewController::kNotKnownText});
}
