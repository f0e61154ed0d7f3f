#include "CoreTest.h"

#include "core/TSRBaseViewController2.h"
#include "core/XDAlertView.h"

#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <cstdlib>
#include <filesystem>

namespace {

class SnapshotTest : public CoreUiTest {
protected:
    SnapshotTest() { platform::render::installRenderSupport(); }

    // Where snapshots go: $TESSARO_SNAPSHOT_DIR when set (to look at them), else the test home.
    std::filesystem::path snapshotPath(const std::string& name) const {
        const char* dir = std::getenv("TESSARO_SNAPSHOT_DIR");
        return (dir ? std::filesystem::path(dir) : home()) / name;
    }
};

// The base screen in a navigation controller with the purchase dialog and its stepper on top.
class DemoScreen : public TSRBaseViewController2 {
public:
    void viewDidLoad() override {
        TSRBaseViewController2::viewDidLoad();
        setTitle("购买特萨罗");
        auto hint = std::make_shared<platform::ui::Label>(platform::ui::Rect(20, 20, 280, 30));
        hint->setText("我的特萨罗：120 个");
        view()->addSubview(hint);
    }
};

}  // namespace

TEST_F(SnapshotTest, BaseScreenWithThePurchaseDialog) {
    auto screen = std::make_shared<DemoScreen>();
    auto nav = std::make_shared<platform::ui::NavigationController>(screen);
    show(nav);
    auto alert = XDAlertView::initWithTitle("购买特萨罗", "", "0", "取消", "立即购买");
    alert->show();
    driver_.advance(0.35);
    ASSERT_TRUE(driver_.typeText(alert->qualityTF().get(), "25"));
    driver_.dismissKeyboard();
    driver_.settle();
    EXPECT_EQ(alert->moneyLabel()->text(), "2.5");

    platform::render::ScreenRenderer renderer;
    const auto& canvas = renderer.render();
    ASSERT_TRUE(renderer.writePng(snapshotPath("core_base_screen_purchase_dialog.png")));
    const auto pixels = canvas.bitmap();
    ASSERT_EQ(pixels.width, 640);
    ASSERT_EQ(pixels.height, 1136);
    const auto at = [&](double x, double y) {
        const auto i = (static_cast<std::size_t>(y * 2) * static_cast<std::size_t>(pixels.width) + static_cast<std::size_t>(x * 2)) * 4;
        return std::array<int, 3>{pixels.rgba[i], pixels.rgba[i + 1], pixels.rgba[i + 2]};
    };
    // The card is white where nothing is drawn on it; the backdrop dims the white screen.
    const double cardX = (320 - XDAlertView::alertWidth()) / 2, cardY = (568 - 200) / 2.0;
    EXPECT_EQ(at(cardX + 200, cardY + 140), (std::array<int, 3>{255, 255, 255}));
    const auto dimmed = at(10, 500);
    EXPECT_LT(dimmed[0], 120);
    EXPECT_EQ(dimmed[0], dimmed[2]);
}
