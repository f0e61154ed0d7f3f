/*
 * Checks that a share panel gives one answer for each way of leaving it. The fixture shows a panel
 * with two targets and logs each answer as the target's name, or as "cancel" when the callback
 * gets no index. The checks follow the tap without letting time pass, so the answer and the
 * panel's disappearance must both be immediate.
 */
#include "platform/testing/UiTest.h"
#include "platform/ui/SharePanel.h"

#include <optional>
#include <string>
#include <vector>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

class SharePanelTest : public UiTest {
protected:
    void SetUp() override { show(std::make_shared<ViewController>()); }
    void showPanel() {
        SharePanel::show({{"微信好友", Color::rgb255(26, 173, 25), "微"}, {"QQ空间", Color::rgb255(250, 190, 0), "空"}},
                         [this](std::optional<std::size_t> chosen) {
                             // The panel answers with a position, not a name, so targetsShown_
                             // must list the names in the same order as the targets passed above.
                             answers_.push_back(chosen ? targetsShown_[*chosen] : std::string("cancel"));
                         });
        driver_.settle();
    }
    const std::vector<std::string> targetsShown_{"微信好友", "QQ空间"};
    std::vector<std::string> answers_;
};

// The panel shows its title, targets and cancel; a target, the cancel button and the backdrop
// each answer once, and the panel goes first; a second panel answers the first with a cancel.
TEST_F(SharePanelTest, EachWayOutAnswersOnceAndThePanelGoes) {
    struct Case {
        const char* name;
        std::function<bool(UiTest&)> act;
        const char* answer;
    };
    const Case cases[] = {
        {"a target", [this](UiTest&) { return driver_.tap("QQ空间"); }, "QQ空间"},
        {"the cancel button", [this](UiTest&) { return driver_.tap("取消"); }, "cancel"},
        {"the backdrop", [this](UiTest&) { return driver_.tapAt({160, 100}); }, "cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One fixture serves all the cases, so the previous answer has to go first.
        answers_.clear();
        showPanel();
        ASSERT_NE(SharePanel::visiblePanel(), nullptr);
        EXPECT_TRUE(driver_.isShowing("分享到"));
        EXPECT_TRUE(driver_.isShowing("微信好友"));
        ASSERT_TRUE(c.act(*this));
        EXPECT_EQ(answers_, std::vector<std::string>{c.answer});
        EXPECT_EQ(SharePanel::visiblePanel(), nullptr);
        EXPECT_FALSE(driver_.isShowing("分享到"));
    }
    answers_.clear();
    showPanel();
    // Opened over the first panel, which is answered with a cancel before any tap. The later tap
    // adds just one answer, so the replaced panel isn't answered twice.
    showPanel();
    EXPECT_EQ(answers_, std::vector<std::string>{"cancel"});
    ASSERT_TRUE(driver_.tap("微信好友"));
    EXPECT_EQ(answers_, (std::vector<std::string>{"cancel", "微信好友"}));
}

}  // namespace
