/*
 * Checks the detail page of one reimbursement: its header by state, its rows, cancelling the
 * application, and opening the photos. A record is built from a dictionary as the server would
 * send it and handed to the page before the page opens, since the page draws from it. Cancelling
 * goes from the button through a confirming alert to the cancelapply request, and the header
 * changes only when that request succeeds. The replies for it must be scripted before the
 * confirmation is tapped.
 */
#include "PayTest.h"

#include "reimbursement/TSRPayDetailViewController.h"

#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/Window.h"

#include <string>

using nlohmann::json;
using platform::ui::Color;
using platform::ui::IndexPath;

namespace {

// The defaults give a share of 29.90 out of 299. The verify value becomes applyStatus, which
// selects the header; the message is set in every record, so a hidden reason comes from the state
// and not from an empty text.
std::shared_ptr<TSRPayElement> record(const std::string& verify, const std::string& price = "299",
                                      const std::string& approved = "29.90") {
    return TSRPayElement::elementFromDictionary({{"id", "77"},
                                                 {"name", "火锅"},
                                                 {"pic", json::array({"nopic-1", "nopic-2", "nopic-3"})},
                                                 {"area", "浙江省|杭州市"},
                                                 {"industry", "餐饮"},
                                                 {"price", price},
                                                 {"applyprice", approved},
                                                 {"verify", verify},
                                                 {"message", "发票不清晰"},
                                                 {"dateline", "1766995200"}});
}

class PayDetailTest : public PayUiTest {
protected:
    void openWith(std::shared_ptr<TSRPayElement> element) {
        detail_ = std::make_shared<TSRPayDetailViewController>();
        detail_->setCurrentPayElement(std::move(element));
        open(detail_);
    }
    // The texts of the labels of one row, in order.
    std::vector<std::string> rowTexts(int row) {
        // A row without a cell gives an empty list, which then fails the comparison and not the
        // test process. Only labels directly in the content view count; nested ones are not seen.
        std::vector<std::string> out;
        auto* cell = detail_->payInfoTableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0));
        if (!cell) return out;
        for (const auto& v : cell->contentView()->subviews()) {
            if (auto* l = dynamic_cast<platform::ui::Label*>(v.get())) out.push_back(l->text());
        }
        return out;
    }
    platform::ui::Label* labelWithId(const char* id) {
        // Null when nothing has this id or when it is not a label.
        return dynamic_cast<platform::ui::Label*>(driver_.findById(id));
    }

    std::shared_ptr<TSRPayDetailViewController> detail_;
};

TEST_F(PayDetailTest, TheHeaderShowsTheStateAndOffersTheCancelOnlyUnderReview) {
    struct Case {
        const char* verify;
        const char* text;
        Color colour;
        bool cancel;
        bool reason;
    };
    // An empty state reads "审核中" like "0", but in the green of "1" and without the cancel button.
    // Only "0" can be cancelled and only "2" shows a reason.
    const Case cases[] = {{"0", "审核中", Color::rgb255(23, 151, 226), true, false},
                          {"1", "已审核", Color::rgb255(0, 148, 66), false, false},
                          {"2", "已驳回", Color::rgb255(253, 0, 0), false, true},
                          {"3", "已撤销", Color::rgb255(83, 83, 83), false, false},
                          {"", "审核中", Color::rgb255(0, 148, 66), false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verify);
        openWith(record(c.verify));
        EXPECT_EQ(detail_->title(), "详情");
        EXPECT_EQ(detail_->payStatusLabel()->text(), c.text);
        EXPECT_EQ(detail_->payStatusLabel()->textColor(), c.colour);
        EXPECT_EQ(detail_->cancelApplyBtn()->isHidden(), !c.cancel);
        EXPECT_EQ(detail_->payStatusReasonLabel()->isHidden(), !c.reason);
        EXPECT_EQ(detail_->payIdLabel()->text(), "单号:77");
        // The dateline 1766995200 is 08:00 UTC on that day; 16:00 is the same moment at UTC+8.
        EXPECT_EQ(detail_->payApplyTimeLabel()->text(), "2025-12-29 16:00");
        if (c.reason) {
            EXPECT_EQ(detail_->payStatusReasonLabel()->text(), "(发票不清晰)");
            // The reason follows the status text at a distance of 3 points, so it depends on the
            // status label being fitted to its text.
            EXPECT_EQ(detail_->payStatusReasonLabel()->frame().x(), detail_->payStatusLabel()->frame().maxX() + 3);
        }
        nav_->popViewController(false);
        driver_.settle();
    }
}

TEST_F(PayDetailTest, RowsShowTheAreaAsStoredTheFruitCostAndTheShareOfThePrice) {
    openWith(record("1", "299.5", "99.9"));
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"消费区域:", "浙江省|杭州市"}));
    EXPECT_EQ(rowTexts(2), (std::vector<std::string>{"消费行业:", "餐饮"}));
    EXPECT_EQ(rowTexts(3), (std::vector<std::string>{"发票/小票", "实物照片", "店铺照片"}));
    EXPECT_EQ(detail_->evidenceImageViewArr().size(), 3u);
    // A price of 299.5 costs 2990 and not 2995: the part below a whole yuan is dropped before
    // multiplying by ten.
    EXPECT_EQ(labelWithId("fruitCostLabel")->text(), "2990");
    // 99.9 / 299.5 is 33.36 percent, shown without decimals.
    EXPECT_EQ(labelWithId("percentLabel")->text(), "33%");
    // Photos share the width in equal gaps.
    const double gap = (320 - 225) / 4.0;
    // The gap is 95 / 4 = 23.75, so the second photo starts at 2 × 23.75 + 75 = 122.5.
    EXPECT_EQ(detail_->evidenceImageViewArr()[1]->frame(), platform::ui::Rect(gap * 2 + 75, 20, 75, 77.5));
    nav_->popViewController(false);
    openWith(record("1", "0", "10"));
    // A price of zero would make the share a division by zero; the page has to show "0%" for it.
    EXPECT_EQ(labelWithId("percentLabel")->text(), "0%");
}

TEST_F(PayDetailTest, OneConfirmedCancelIsOutAtATimeAndOnlySuccessChangesTheHeader) {
    openWith(record("0"));
    ASSERT_TRUE(driver_.tap(detail_->cancelApplyBtn().get()));
    EXPECT_EQ(alertText(), "系统提示/您将要撤销报销单?");
    ASSERT_TRUE(driver_.tapAlertButton("取消"));
    // Dismissing the question with "取消" must send nothing.
    EXPECT_TRUE(requests("fruit", "cancelapply").empty());

    // A second confirmation while the first is out (the server holds it) sends nothing more; the
    // held request, let go without a reply, is a transport failure.
    server_.replyOnce("/api/fruit.php", "cancelapply", platform::testing::FixtureReply::neverAnswer());
    ASSERT_TRUE(driver_.tap(detail_->cancelApplyBtn().get()));
    ASSERT_TRUE(driver_.tapAlertButton("确认"));
    // The server has to hold the first request before the second confirmation is made; otherwise
    // the test might not have two of them overlapping.
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    // The page's alert is already gone, so a stand-alone one is built to call the handler
    // directly. "取消" is button 0 and "确认" button 1.
    platform::ui::AlertView alert("", "", nullptr, std::string("取消"), {"确认"});
    detail_->alertViewClickedButtonAtIndex(alert, 1);
    server_.releaseHeld();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(requests("fruit", "cancelapply").size(), 1u);
    EXPECT_EQ(lastRequest("fruit", "cancelapply")->field("applyId"), "77");
    EXPECT_EQ(lastBar(), "提示/撤销失败,请检查网络");
    EXPECT_EQ(detail_->payStatusLabel()->text(), "审核中");

    // A refusal gets a shorter message than the transport failure above. That this request goes
    // out at all shows that the earlier failure released the block on a second cancel.
    reply("fruit", "cancelapply", {{"resultCode", "1"}});
    ASSERT_TRUE(driver_.tap(detail_->cancelApplyBtn().get()));
    ASSERT_TRUE(driver_.tapAlertButton("确认"));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(lastBar(), "提示/撤销失败");
    EXPECT_EQ(detail_->payStatusLabel()->text(), "审核中");

    reply("fruit", "cancelapply", {{"resultCode", "0"}});
    ASSERT_TRUE(driver_.tap(detail_->cancelApplyBtn().get()));
    ASSERT_TRUE(driver_.tapAlertButton("确认"));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(lastBar(), "提示/撤销成功");
    EXPECT_EQ(detail_->payStatusLabel()->text(), "已撤销");
    EXPECT_EQ(detail_->payStatusLabel()->textColor(), Color::rgb255(83, 83, 83));
    EXPECT_TRUE(detail_->cancelApplyBtn()->isHidden());
    // The list's record keeps its state.
    EXPECT_EQ(detail_->currentPayElement()->applyStatus, "0");
}

TEST_F(PayDetailTest, ATappedPhotoOpensTheBrowserOnThatPhoto) {
    openWith(record("1"));
    ASSERT_TRUE(driver_.tap(detail_->evidenceImageViewArr()[1].get()));
    driver_.advance(1);
    auto* browser = dynamic_cast<platform::ui::PhotoBrowser*>(driver_.topViewController());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->numberOfPhotos(), 3u);
    // The index counts from zero, so the second photo tapped is 1, and the browser holds all three
    // photos for paging.
    EXPECT_EQ(browser->currentIndex(), 1u);
}

}  // namespace
