/*
 * Drives alerts and action sheets through the UI driver and checks button numbering, the order of
 * delegate calls, and the queue that lets one alert up at a time. A Recorder serves as the
 * screen's view and as the delegate, turning callbacks into strings in one list, so a single
 * comparison covers which calls came, for which alert, and in what order. The last test looks at
 * the layout of a sheet instead of its callbacks.
 */
#include "platform/testing/UiTest.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"

#include <string>
#include <vector>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

class Recorder : public View, public AlertViewDelegate, public ActionSheetDelegate {
public:
    using View::View;
    std::vector<std::string> calls;
    void alertViewClickedButtonAtIndex(AlertView& a, int i) override { calls.push_back(tagged(a, "clicked", i)); }
    void alertViewWillDismissWithButtonIndex(AlertView& a, int i) override { calls.push_back(tagged(a, "will", i)); }
    void alertViewDidDismissWithButtonIndex(AlertView& a, int i) override { calls.push_back(tagged(a, "did", i)); }
    void actionSheetClickedButtonAtIndex(ActionSheet&, int i) override { calls.push_back("sheet " + std::to_string(i)); }

private:
    // For an alert tagged 1000 whose button 1 is tapped this gives "1000 clicked 1". With two
    // alerts in play, the tag tells whose callback it was.
    static std::string tagged(AlertView& a, const char* what, int i) {
        return std::to_string(a.tag()) + " " + what + " " + std::to_string(i);
    }
};

class AlertViewTest : public UiTest {
protected:
    void SetUp() override {
        recorder_ = std::make_shared<Recorder>(Rect{0, 0, 320, 568});
        showView(recorder_);
    }
    // Keeps the recorder alive through the test; alerts and sheets are handed only its raw
    // pointer.
    std::shared_ptr<Recorder> recorder_;
};

TEST_F(AlertViewTest, ButtonIndexesPutCancelFirstAndTheDelegateHearsClickedWillDid) {
    auto a = AlertView::create("提示", "确定要删除吗？", recorder_.get(), "取消", {"确定"});
    a->setTag(1000);
    a->show();
    a.reset();   // the queue keeps it
    auto info = driver_.alert();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, "提示");
    EXPECT_EQ(info->buttons, (std::vector<std::string>{"取消", "确定"}));
    EXPECT_EQ(info->tag, 1000);
    // Cancel takes index 0, so this button, the first of the others, is reported as 1.
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"1000 clicked 1", "1000 will 1", "1000 did 1"}));
    EXPECT_FALSE(driver_.alert());
}

TEST_F(AlertViewTest, AnAlertShownWhileAnotherIsUpWaitsItsTurn) {
    auto first = AlertView::create("你的", "", recorder_.get(), "确定");
    first->setTag(1);
    auto second = AlertView::create("他的", "", recorder_.get(), "确定");
    second->setTag(2);
    first->show();
    second->show();
    EXPECT_EQ(driver_.alert()->title, "你的");
    EXPECT_EQ(driver_.queuedAlertCount(), 1u);
    // The alert window covers the screen: what lies below cannot be tapped.
    EXPECT_FALSE(driver_.tap(recorder_.get()));
    driver_.tapAlertButton("确定");
    EXPECT_EQ(driver_.alert()->title, "他的");
    driver_.tapAlertButton("确定");
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"1 clicked 0", "1 will 0", "1 did 0", "2 clicked 0", "2 will 0",
                                                         "2 did 0"}));
    // The same tap that failed while an alert was up now lands, which shows that the alert window
    // no longer covers the screen once the queue is empty.
    EXPECT_TRUE(driver_.tap(recorder_.get()));
}

TEST_F(AlertViewTest, AlertShownFromAClickWaitsForTheDismissal) {
    auto a = AlertView::create("A", "", nullptr, "OK");
    std::vector<std::string> order;
    a->setOnButton([&](AlertView&, int) {
        auto b = AlertView::create("B", "", nullptr, "OK");
        // The click is reported while A is still up, so show() only queues B and visibleAlert()
        // still names A on the next line. B appears after A is dismissed, although the local
        // pointer to it ends with this handler.
        b->show();
        order.push_back(AlertView::visibleAlert() ? AlertView::visibleAlert()->title() : "none");
    });
    a->show();
    driver_.tapAlertButton("OK");
    EXPECT_EQ(order, (std::vector<std::string>{"A"}));
    EXPECT_EQ(driver_.alert()->title, "B");
}

TEST_F(AlertViewTest, DismissFromCodeSkipsClicked) {
    auto a = AlertView::create("提示", "", recorder_.get(), "确定");
    a->show();
    a->dismissWithClickedButtonIndex(0, true);
    runUntilIdle();
    // The leading 0 is the tag of an alert that was never given one. A "clicked" call belongs to a
    // tap only.
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"0 will 0", "0 did 0"}));
}

TEST_F(AlertViewTest, ActionSheetIndexesRunDestructiveOthersThenCancel) {
    auto sheet = ActionSheet::create("上传图片", recorder_.get(), "取消", std::nullopt, {"拍照", "从相册中选择"});
    sheet->showInView(recorder_.get());
    auto info = driver_.actionSheet();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->buttons, (std::vector<std::string>{"拍照", "从相册中选择", "取消"}));
    // This sheet is never shown, only asked for its indexes: the destructive button takes 0 and
    // cancel follows at 1. The tap below therefore reaches the first sheet, where two other
    // buttons come before cancel and make it 2.
    auto del = ActionSheet::create("操作", recorder_.get(), "取消", "删除");
    EXPECT_EQ(del->destructiveButtonIndex(), 0);
    EXPECT_EQ(del->cancelButtonIndex(), 1);
    ASSERT_TRUE(driver_.tapActionSheetButton("取消"));
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"sheet 2"}));
}

// The title stands on a panel of the sheet, above its buttons, so that the screen beneath never
// shows through behind it; a sheet without a title has no panel.
TEST_F(AlertViewTest, ASheetsTitleStandsOnItsOwnPanelAboveTheButtons) {
    for (const std::string title : {"上传图片", ""}) {
        SCOPED_TRACE(title);
        auto sheet = ActionSheet::create(title, recorder_.get(), "取消", std::nullopt, {"拍照", "从相册中选择"});
        sheet->showInView(recorder_.get());
        // Frames are compared below, so layout is forced now instead of being left to a later
        // pass.
        sheet->layoutIfNeeded();
        const View* label = nullptr;
        for (const auto& v : sheet->subviews())
            if (v->accessibilityIdentifier() == "actionSheetTitle") label = v.get();
        ASSERT_TRUE(label);
        // The panel is recognised by its looks and not by an identifier: a visible, fully opaque
        // subview that is neither the label nor a button. If a sheet gained another such view, the
        // last one found would be taken for the panel.
        const View* panel = nullptr;
        for (const auto& v : sheet->subviews())
            if (v.get() != label && !v->isHidden() && v->backgroundColor().alpha() == 1 && !dynamic_cast<Button*>(v.get()))
                panel = v.get();
        if (title.empty()) {
            EXPECT_FALSE(panel);
        } else {
            ASSERT_TRUE(panel);
            EXPECT_TRUE(panel->frame().contains(label->frame()));
            EXPECT_LE(panel->frame().maxY(), sheet->buttonAt(0)->frame().minY());
        }
        // Dismisses this round's sheet before the next round shows its own.
        ASSERT_TRUE(driver_.tapActionSheetButton("取消"));
    }
}

}  // namespace
