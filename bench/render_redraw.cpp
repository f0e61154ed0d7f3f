// Full redraw of a phone screen: 320 x 568 points at scale 2 with a navigation bar, a table
// of twelve rows (a picture, a name and a line of text each) and a tab bar.

#include "platform/foundation/Clock.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;
using namespace platform::ui;

class RowsController : public ViewController, public TableViewDataSource {
public:
    void loadView() override {
        auto table = std::make_shared<TableView>(Screen::main().bounds());
        table->setRowHeight(40);
        table->setDataSource(WeakRef<TableViewDataSource>(this));
        setView(table);
    }
    void viewDidLoad() override {
        setTitle("萨罗信");
        for (int i = 0; i < 12; ++i) {
            const double shade = 0.2 + 0.05 * i;
            images_.push_back(Image::drawn({32, 32}, 2, [shade](GraphicsContext& g) {
                g.fillEllipse(Rect(0, 0, 32, 32), Color::rgb(shade, 0.5, 1 - shade));
            }));
        }
    }
    int tableViewNumberOfRowsInSection(TableView&, int) override { return 12; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "row");
        cell->textLabel()->setText("好友 " + std::to_string(ip.row + 1) + " 王小明");
        cell->detailTextLabel()->setText("今天的果园结了三个果子，快来看看吧");
        cell->imageView()->setImage(images_[ip.row]);
        return cell;
    }

private:
    std::vector<std::shared_ptr<Image>> images_;
};

void BM_FullRedraw(benchmark::State& state) {
    VirtualClock clock;
    RunLoop loop(clock);
    MainLoopScope scope(loop);
    ProcessState::resetAll();
    render::installRenderSupport();
    Application::shared().launch();

    auto rows = std::make_shared<RowsController>();
    auto nav = std::make_shared<NavigationController>(rows);
    nav->setTabBarItem(std::make_shared<TabBarItem>("萨罗信", nullptr));
    auto other = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    other->setTabBarItem(std::make_shared<TabBarItem>("我", nullptr));
    auto tabs = std::make_shared<TabBarController>();
    auto window = std::make_shared<Window>(Screen::main().bounds());
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    tabs->setViewControllers({nav, other});
    // The stack's top view goes in place when the stack is set while it shows.
    nav->setViewControllers(nav->viewControllers());
    loop.advance(1.0);

    render::ScreenRenderer renderer;
    renderer.render();  // warms the text layouts and image surfaces, as a running screen has
    for (auto _ : state) {
        const auto& canvas = renderer.render();
        benchmark::DoNotOptimize(canvas.data());
    }
    state.counters["pixels"] = 640 * 1136;
    // To look at what was measured: RENDER_REDRAW_PNG=/tmp/frame.png bench_render_redraw
    if (const char* path = std::getenv("RENDER_REDRAW_PNG")) (void)renderer.writePng(path);
    ProcessState::resetAll();
}

BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
