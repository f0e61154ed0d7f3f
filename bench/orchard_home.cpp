// The orchard tab on a phone screen (320 x 568 points at scale 2): from a cached orchard reply
// to the first frame drawn (the screen made, laid out, filled from the reply and rendered), and
// a full redraw with both round-button menus open. The pictures are decoded once beforehand,
// as in a running client.

#include "BenchEnvironment.h"

#include "orchard/home/ParkViewController.h"
#include "orchard/service/TSRSquareDataManager.h"

#include "app/AppWiring.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace platform::ui;

nlohmann::json cachedReply() {
    nlohmann::json body = {{"resultCode", "0"},         {"userVIPState", "0"},           {"latestMaturityTime", "1767225600"},
                           {"userTotalGrowthValue", "36"}, {"treeGrowthType", "4"},       {"commonManureGrowth", "2"},
                           {"spreadManureGrowth", "10"}, {"totalMatureFruitNumber", "12"}, {"nextLevel", "60"},
                           {"userUsableFruitNumber", "1280"}, {"currentGardenerUserId", "100002"},
                           {"userSupperManureNumber", "2"}};
    for (const char* colour : {"Red", "Orange", "Yellow", "Green", "Cyan", "Blue", "Violet"}) {
        body[std::string("user") + colour + "BottleNumber"] = "2";
    }
    return body;
}

struct OrchardScreen {
    std::shared_ptr<Window> window = std::make_shared<Window>(Screen::main().bounds());
    std::shared_ptr<ParkViewController> park = std::make_shared<ParkViewController>();

    OrchardScreen() {
        auto nav = std::make_shared<NavigationController>(park);
        auto tabs = std::make_shared<TabBarController>();
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        tabs->setViewControllers({nav});
        nav->setViewControllers(nav->viewControllers());
        window->layoutIfNeeded();
        park->loadOrchardInfoWithResultBody(cachedReply());
    }
};

struct Setup {
    ScopedBenchEnvironment env{"100200"};
    Setup() {
        // Nothing answers: the screen's own load is left unanswered while it is measured.
        platform::settings::set("api.baseUrl", "http://127.0.0.1:9/api/");
        platform::UserDefaults::standard().setBool("firstStart", true);
        AppWiring::connect();
        platform::render::installRenderSupport();
        Application::shared().launch();
        TSRSquareDataManager::shareInstance()->myOrchardInfo()->fillOwnOrchard(cachedReply(), "100200");
    }
};

void BM_OrchardFromCachedReplyToFirstFrame(benchmark::State& state) {
    Setup setup;
    platform::render::ScreenRenderer renderer;
    {
        OrchardScreen warm;   // decodes the pictures once
        renderer.render();
    }
    for (auto _ : state) {
        OrchardScreen screen;
        const auto& canvas = renderer.render();
        benchmark::DoNotOptimize(canvas.data());
        state.PauseTiming();
        // To look at what was measured: ORCHARD_FIRST_FRAME_PNG=/tmp/frame.png bench_orchard_home
        if (const char* path = std::getenv("ORCHARD_FIRST_FRAME_PNG")) (void)renderer.writePng(path);
        screen.window->setRootViewController(nullptr);
        state.ResumeTiming();
    }
}

void BM_OrchardRedrawWithBothMenusOpen(benchmark::State& state) {
    Setup setup;
    OrchardScreen screen;
    screen.park->florbMenuRight()->expandSubmenu();
    screen.park->florbMenu()->expandSubmenu();
    for (const auto& item : screen.park->florbMenuRight()->items()) item->setHidden(false);
    for (const auto& item : screen.park->florbMenu()->items()) item->setHidden(false);
    platform::render::ScreenRenderer renderer;
    renderer.render();
    for (auto _ : state) {
        const auto& canvas = renderer.render();
        benchmark::DoNotOptimize(canvas.data());
    }
    // To look at what was measured: ORCHARD_REDRAW_PNG=/tmp/frame.png bench_orchard_home
    if (const char* path = std::getenv("ORCHARD_REDRAW_PNG")) (void)renderer.writePng(path);
}

BENCHMARK(BM_OrchardFromCachedReplyToFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OrchardRedrawWithBothMenusOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
