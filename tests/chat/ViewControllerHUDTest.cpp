#include "ChatTest.h"

#include "chat/ViewControllerHUD.h"

#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screen.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class ViewControllerHUDTest : public ChatUiTest {
protected:
    ViewControllerHUDTest() {
        screen_ = std::make_shared<platform::ui::ViewController>();
        show(screen_);
    }
    ~ViewControllerHUDTest() override { platform::ui::Screen::main().reset(); }

    // The text hints on the window, bottom first.
    std::vector<platform::ui::ProgressHud*> hints() const {
        std::vector<platform::ui::ProgressHud*> out;
        for (const auto& view : window_->subviews())
            if (auto* hud = dynamic_cast<platform::ui::ProgressHud*>(view.get())) out.push_back(hud);
        return out;
    }

    std::shared_ptr<platform::ui::ViewController> screen_;
};

}  // namespace

// One hint at a time: a newer hint takes the place of the one on screen at once (no hint is
// drawn over another) and goes two seconds after its own start.
TEST_F(ViewControllerHUDTest, HintsSitBelowTheCentreOneAtATimeAndGoAfterTwoSeconds) {
    ViewControllerHUD::showHint(*screen_, "已复制");
    ASSERT_EQ(hints().size(), 1u);
    EXPECT_EQ(hints()[0]->yOffset(), 200);
    advance(1);
    ViewControllerHUD::showHint(*screen_, "网络异常", -50);
    auto shown = hints();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->yOffset(), 150);
    EXPECT_EQ(shown[0]->mode(), platform::ui::ProgressHudMode::Text);
    EXPECT_EQ(shown[0]->margin(), 10);
    // The screen under a hint keeps its touches.
    EXPECT_FALSE(shown[0]->isUserInteractionEnabled());
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{"网络异常"});

    advance(1.0 + platform::ui::ProgressHud::kFadeDuration);
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{"网络异常"});
    advance(1.0);
    EXPECT_TRUE(hints().empty());

    platform::ui::Screen::main().setPixelMode(640, 960);
    ViewControllerHUD::showHint(*screen_, "短屏");
    ASSERT_EQ(hints().size(), 1u);
    EXPECT_EQ(hints()[0]->yOffset(), 150);
}

TEST_F(ViewControllerHUDTest, AScreenKeepsOneBusyIndicatorAndHidingItLeavesHintsAlone) {
    EXPECT_EQ(ViewControllerHUD::HUD(*screen_), nullptr);
    ViewControllerHUD::hideHud(*screen_);
    ViewControllerHUD::showHint(*screen_, "提示");
    ViewControllerHUD::hideHud(*screen_);
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{"提示"});

    auto& view = *screen_->view();
    ViewControllerHUD::showHudInView(*screen_, view, "正在加载");
    auto first = ViewControllerHUD::HUD(*screen_);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->superview(), &view);
    EXPECT_EQ(first->mode(), platform::ui::ProgressHudMode::Indeterminate);
    EXPECT_EQ(first->labelText(), "正在加载");

    // A second indicator replaces the first, which does not stay behind over the view.
    ViewControllerHUD::showHudInView(*screen_, view, "正在连接");
    auto second = ViewControllerHUD::HUD(*screen_);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_TRUE(second->isShowing());

    ViewControllerHUD::hideHud(*screen_);
    advance(platform::ui::ProgressHud::kFadeDuration);
    EXPECT_FALSE(second->isShowing());
    EXPECT_EQ(ViewControllerHUD::HUD(*screen_), second);
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{"提示"});

    // The indicator goes with its screen.
    std::weak_ptr<platform::ui::ProgressHud> kept = second;
    second.reset();
    first.reset();
    show(std::make_shared<platform::ui::ViewController>());
    screen_.reset();
    EXPECT_EQ(ViewControllerHUD::HUD(*window_->rootViewController()), nullptr);
    EXPECT_TRUE(kept.expired());
}
