// The meet tab's feed over a store of 1,000 statuses with pictures: the tab's first frame (the
// stored list read, every row's frame laid out, the table laid out and drawn with Pango and
// Cairo, headless), laying out the 1,000 row frames alone, one scrolling step of the shown feed
// (rows coming on screen configured from reused cells), and merging a page of 50 statuses with
// comments and replies into the store as a reply of the server is merged.
#include "BenchEnvironment.h"

#include "feed/meet/TSRMeetDao.h"
#include "feed/meet/TSRMeetDataManager.h"
#include "feed/meet/TSRMeetViewController.h"
#include "feed/meet/TSRStatusFrame.h"

#include "platform/foundation/Settings.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

constexpr int kStored = 1000;
constexpr int kPage = 50;
const std::string kLogin = "100";

// A status as the feed replies give it: up to nine pictures (at an address nothing fetches), a
// text of one to three lines, `comments` first-level comments with two replies each.
nlohmann::json statusDic(int id, int pictures, int comments) {
    const std::string doid = std::to_string(id);
    std::string text = "今天果园里的苹果熟了，欢迎大家来摘 #" + doid;
    for (int i = 0; i < id % 3; ++i) text += " 阳光正好，果子又大又甜，一起来吧！";
    nlohmann::json dic{{"doid", doid}, {"uid", std::to_string(200 + id % 40)}, {"username", "果农" + std::to_string(id % 40)},
                       {"userAvatar", ""}, {"dateline", std::to_string(1709265600 - id * 60)}, {"message", text},
                       {"vipState", std::to_string(id % 6)}, {"messageContentPic", nlohmann::json::array()},
                       {"commentList", nlohmann::json::array()}, {"likeUserList", nlohmann::json::array()},
                       {"mentionedUserList", nlohmann::json::array()}};
    for (int p = 0; p < pictures; ++p) {
        dic["messageContentPic"].push_back("pics://bench/" + doid + "_" + std::to_string(p) + "_thumbnail.jpg");
    }
    for (int c = 0; c < comments; ++c) {
        const std::string cid = doid + "0" + std::to_string(c);
        nlohmann::json comment{{"id", cid}, {"upid", "0"}, {"doid", doid}, {"uid", "7"}, {"username", "路人"},
                               {"userAvatar", ""}, {"message", "真不错"}, {"grade", "1"},
                               {"dateline", "1709265600"}, {"son", nlohmann::json::array()}};
        for (int r = 0; r < 2; ++r) {
            comment["son"].push_back({{"id", cid + "9" + std::to_string(r)}, {"upid", cid}, {"doid", doid},
                                      {"uid", "8"}, {"username", "果农"}, {"userAvatar", ""}, {"message", "谢谢"},
                                      {"grade", "2"}, {"dateline", "1709265600"}});
        }
        dic["commentList"].push_back(comment);
    }
    dic["likeUserList"].push_back({{"uid", "9"}, {"username", "路人"}});
    return dic;
}

struct Environment : ScopedBenchEnvironment {
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<TSRMeetViewController> meet;

    Environment() : ScopedBenchEnvironment(kLogin) {
        platform::render::installRenderSupport();
        // The tab's own requests go nowhere (a closed local port).
        platform::settings::set("api.baseUrl", "http://127.0.0.1:9/api/");
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        nlohmann::json page = nlohmann::json::array();
        for (int i = 1; i <= kStored; ++i) page.push_back(statusDic(i, i % 10, i % 4));
        TSRMeetDao::storePage({}, page, "4");
    }
    ~Environment() {
        takeDown();
        window.reset();
        platform::ProcessState::resetAll();
        loop.runUntilIdle();
    }

    // The meet tab as the tab bar shows it, to its first drawn frame.
    void showFirstFrame(platform::render::ScreenRenderer& renderer) {
        meet = std::make_shared<TSRMeetViewController>();
        window->setRootViewController(std::make_shared<platform::ui::NavigationController>(meet));
        window->makeKeyAndVisible();
        benchmark::DoNotOptimize(renderer.render());
    }
    std::size_t rowsShown() const { return meet ? meet->friendCirTableView()->visibleCells().size() : 0; }
    void takeDown() {
        meet.reset();
        if (window) window->setRootViewController(nullptr);
        loop.runUntilIdle();
    }
};

void BM_FeedOfThousandFirstFrame(benchmark::State& state) {
    Environment env;
    platform::render::ScreenRenderer renderer;
    for (auto _ : state) {
        env.showFirstFrame(renderer);
        state.PauseTiming();
        if (env.meet->statusFrames().size() != kStored) state.SkipWithError("stored statuses missing");
        if (env.rowsShown() < 1) state.SkipWithError("no rows drawn");
        env.takeDown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FeedOfThousandFirstFrame)->Unit(benchmark::kMillisecond);

void BM_FeedLayOutThousandStatusFrames(benchmark::State& state) {
    Environment env;
    const auto stored = TSRMeetDao::getAllCircleOfFriendsMessageList();
    if (stored.size() != kStored) state.SkipWithError("stored statuses missing");
    double height = 0;
    for (auto _ : state) {
        for (const auto& status : stored) {
            TSRStatusFrame frame;
            frame.setMessageElement(status);
            height += frame.cellHeight();
        }
    }
    benchmark::DoNotOptimize(height);
}
BENCHMARK(BM_FeedLayOutThousandStatusFrames)->Unit(benchmark::kMillisecond);

void BM_FeedScrollStep(benchmark::State& state) {
    Environment env;
    platform::render::ScreenRenderer renderer;
    env.showFirstFrame(renderer);
    auto* table = env.meet->friendCirTableView();
    const double maxY = table->maximumContentOffset().y;
    double y = 0;
    for (auto _ : state) {
        y += 37;
        if (y > maxY) y = 0;
        table->setContentOffset({0, y});
        table->layoutIfNeeded();
    }
    state.counters["rows_alive"] = static_cast<double>(table->visibleCells().size());
}
BENCHMARK(BM_FeedScrollStep)->Unit(benchmark::kMicrosecond);

void BM_FeedMergePageOfFifty(benchmark::State& state) {
    ScopedBenchEnvironment env(kLogin);
    auto manager = TSRMeetDataManager::create();
    nlohmann::json page = nlohmann::json::array();
    for (int i = 1; i <= kPage; ++i) page.push_back(statusDic(5000 + i, i % 10, 3));
    const nlohmann::json body{{"resultCode", "0"}, {"messageList", page}};
    for (auto _ : state) {
        // An older page of everyone's feed: added to what the list holds, each status once.
        manager->loadAllCircleOfFriendsMessageListWithResultBody(body, "2");
    }
    if (TSRMeetDao::getAllCircleOfFriendsMessage().size() != kPage) state.SkipWithError("page not stored once");
}
BENCHMARK(BM_FeedMergePageOfFifty)->Unit(benchmark::kMillisecond);

}  // namespace
