// The walk strip of a friend's garden with 1,000 friends in the friend store, on a phone
// screen (320 x 568 points at scale 2): from the walk item to the first frame drawn (the panel
// built, the friends read from the store, the strip laid out and the screen rendered), and one
// step of scrolling the strip sideways by 10 points (the strip's offset moved and its cells
// laid out, reused as they leave and enter). The pictures are decoded once beforehand, as in a
// running client.

#include "BenchEnvironment.h"

#include "orchard/gardens/TSRFriendsGardenViewController.h"

#include "app/AppWiring.h"
#include "friends/TSRSaroletDao.h"

#include "platform/foundation/Settings.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace platform::ui;

constexpr int kFriends = 1000;

struct GardenScreen {
    std::shared_ptr<Window> window = std::make_shared<Window>(Screen::main().bounds());
    std::shared_ptr<TSRFriendsGardenViewController> garden = std::make_shared<TSRFriendsGardenViewController>();

    GardenScreen() {
        auto visited = std::make_shared<TSRUserElement>();
        visited->userId = "100002";
        visited->userNickName = "果园老王";
        garden->setTargetUserElement(visited);
        auto nav = std::make_shared<NavigationController>(garden);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    void openWalk() {
        garden->sphereDidSelected(2);
        window->layoutIfNeeded();
    }
};

struct Setup {
    ScopedBenchEnvironment env{"100200"};
    Setup() {
        // Nothing answers: the garden's own load is left unanswered while it is measured.
        platform::settings::set("api.baseUrl", "http://127.0.0.1:9/api/");
        AppWiring::connect();
        platform::render::installRenderSupport();
        Application::shared().launch();
        for (int i = 0; i < kFriends; ++i) {
            TSRUserElement e;
            e.userId = std::to_string(200000 + i);
            e.userNickName = "好友" + std::to_string(i);
            e.userVIPState = std::to_string(i % 6);
            (void)TSRSaroletDao::addFriendToFriendList(&e, std::string("1"));
        }
    }
};

void BM_GardenWalkStripFirstFrame(benchmark::State& state) {
    Setup setup;
    platform::render::ScreenRenderer renderer;
    GardenScreen screen;
    screen.openWalk();   // decodes the pictures once
    renderer.render();
    for (auto _ : state) {
        state.PauseTiming();
        if (auto* panel = screen.garden->bgView()) panel->removeFromSuperview();
        screen.window->layoutIfNeeded();
        state.ResumeTiming();
        screen.openWalk();
        const auto& canvas = renderer.render();
        benchmark::DoNotOptimize(canvas.data());
    }
    state.counters["rows"] = screen.garden->friendsWalkTableView()->numberOfRowsInSection(0);
}

void BM_GardenWalkStripScrollStep(benchmark::State& state) {
    Setup setup;
    GardenScreen screen;
    screen.openWalk();
    auto* strip = screen.garden->friendsWalkTableView();
    const double end = strip->contentSize().height - strip->bounds().height();
    double y = 0;
    for (auto _ : state) {
        y += 10;
        if (y > end) y = 0;
        strip->setContentOffset({0, y});
        strip->layoutIfNeeded();
        benchmark::DoNotOptimize(strip->visibleCells().size());
    }
}

BENCHMARK(BM_GardenWalkStripFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GardenWalkStripScrollStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
