// The meet tab's feed over a store of 1,000 statuses with pictures: the list's first frame and
// scrolling step (ListScreenBench: the stored list read, the rows on screen laid out and drawn
// with Pango and Cairo, headless), reading the stored list, laying out all 1,000 row frames, and
// merging a page of 50 statuses with comments and replies into the store as a reply of the server
// is merged.
#include "ListScreenBench.h"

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

constexpr int kStored = kListItems;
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

nlohmann::json storedPage() {
    nlohmann::json page = nlohmann::json::array();
    for (int i = 1; i <= kStored; ++i) page.push_back(statusDic(i, i % 10, i % 4));
    return page;
}

// The meet tab over the stored statuses, its requests held unanswered.
class TheFeed : public ListScreenBench {
public:
    TheFeed() : ListScreenBench(kLogin) { TSRMeetDao::storePage({}, storedPage(), "4"); }
    std::string label() const override { return "the feed"; }
    void open() override { push(std::make_shared<TSRMeetViewController>()); }
    platform::ui::ScrollView* list() override { return screen<TSRMeetViewController>()->friendCirTableView(); }
};
LIST_SCREEN_BENCHMARKS(TheFeed);

void BM_FeedLayOutThousandStatusFrames(benchmark::State& state) {
    ScopedBenchEnvironment env(kLogin);
    platform::render::installRenderSupport();
    TSRMeetDao::storePage({}, storedPage(), "4");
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

// What the tab reads from the store when it opens: the 1,000 statuses with their parts.
void BM_FeedReadStoredList(benchmark::State& state) {
    ScopedBenchEnvironment env(kLogin);
    TSRMeetDao::storePage({}, storedPage(), "4");
    for (auto _ : state) {
        const auto stored = TSRMeetDao::getAllCircleOfFriendsMessageList();
        if (stored.size() != kStored) state.SkipWithError("stored statuses missing");
    }
}
BENCHMARK(BM_FeedReadStoredList)->Unit(benchmark::kMillisecond);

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
