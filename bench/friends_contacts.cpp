// Opening a list of 10,000 friends with its pinyin sections and index: the stored friends of
// one relation read from the friend store, sectioned, and the list screen pushed, laid out and
// drawn to its first frame (Pango text, Cairo drawing, headless); the same for the messages tab
// with "通讯录" chosen (its appearance reads the relation from the store and sections it). Also
// the search over them, and the contacts of 1,000 friends as a list that grows
// (ListScreenBench).
#include "ListScreenBench.h"

#include "core/TSRSqdbConnection.h"
#include "core/TSRSystemInfoTool.h"
#include "friends/TSRFriendIndex.h"
#include "friends/TSRMultipleContactPickingViewController.h"
#include "friends/TSRSaroLetTableViewController.h"
#include "friends/TSRSaroletDao.h"
#include "friends/TSRSaroletDataManager.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/testing/MainLoopTest.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

namespace {

// Merges generated mutual friends into the friend store and times what is built on top of it. Two
// benchmarks rebuild a whole screen in each iteration, from the store read to the rendered frame;
// two more read the list once and time only the index or the search. Environment has to exist
// before any store or screen call, because it brings the login, the run loop, the window and the
// filled store.
constexpr int kFriends = 10000;
const std::string kLogin = "100";

// Names spread over many initials: Chinese surnames, Latin names and a few digits.
std::string nameOf(int i) {
    // The twenty surnames begin with twenty different pinyin letters, which gives the limit of 20
    // in the section checks below; Lucky, Tom and anna share letters with them.
    static const char* const kStarts[] = {"阿", "白", "陈", "丁", "方", "高", "黄", "金", "李", "马", "宁",
                                          "欧", "潘", "钱", "孙", "唐", "王", "谢", "杨", "张", "Lucky",
                                          "Tom", "anna", "7号", "#"};
    // The 25 must match the number of starts, or some go unused or the read runs past the end.
    // With 10,000 friends each start gets 400 names, such as 王16 and 王41.
    return std::string(kStarts[i % 25]) + std::to_string(i);
}

// The base is constructed first and destroyed last, so its loop is still there when the destructor
// below drains it.
struct Environment : ScopedBenchEnvironment {
    std::shared_ptr<platform::ui::Window> window;

    Environment() : ScopedBenchEnvironment(kLogin) {
        platform::render::installRenderSupport();
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        fillStore();
    }
    // The screens go first, then what they posted; the base then resets the process state.
    ~Environment() {
        window->setRootViewController(nullptr);
        window.reset();
        platform::ProcessState::resetAll();
        loop.runUntilIdle();
    }

    // Static, so that TheContacts can fill the store under its own environment with fewer friends.
    // Only the mutual list is sent, and its friends are read back as relation "1". Friend 20, for
    // example, gets id 200020, the note 备注20 and VIP state 2.
    static void fillStore(int friends = kFriends) {
        nlohmann::json mutual = nlohmann::json::array();
        for (int i = 0; i < friends; ++i) {
            const std::string id = std::to_string(200000 + i);
            mutual.push_back({{"userId", id},
                              {"userAvatar", ""},
                              {"userNickName", nameOf(i)},
                              {"userNote", i % 10 == 0 ? "备注" + std::to_string(i) : ""},
                              {"vipState", std::to_string(i % 6)},
                              {"userIndustry", ""},
                              {"userCompany", ""},
                              {"userJob", ""}});
        }
        TSRSaroletDataManager::shareInstance()->mergeFriendListBody(
            {{"resultCode", "0"}, {"currentTime", "1"}, {"mutualConcernList", mutual}}, kLogin);
    }
};

void BM_OpenIndexedListOfTenThousandFriends(benchmark::State& state) {
    Environment env;
    platform::render::ScreenRenderer renderer;
    for (auto _ : state) {
        auto list = TSRSaroletDataManager::shareInstance()->loadFriendListWithRelationType("1", false);
        auto picker = std::make_shared<TSRMultipleContactPickingViewController>();
        picker->setUserList(std::move(list));
        auto nav = std::make_shared<platform::ui::NavigationController>(picker);
        env.window->setRootViewController(nav);
        env.window->makeKeyAndVisible();
        benchmark::DoNotOptimize(renderer.render());
        state.PauseTiming();
        // Without this check an empty or unsectioned list would pass as a very fast result.
        if (picker->allNameFirstCharArray().size() < 20) state.SkipWithError("sections missing");
        // Detaching the screen and draining the loop with the clock stopped lets the next
        // iteration start with an empty window and no leftover tasks.
        env.window->setRootViewController(nullptr);
        env.loop.runUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenIndexedListOfTenThousandFriends)->Unit(benchmark::kMillisecond);

void BM_OpenContactsOfTenThousandFriends(benchmark::State& state) {
    Environment env;
    platform::render::ScreenRenderer renderer;
    for (auto _ : state) {
        auto tab = std::make_shared<TSRSaroLetTableViewController>();
        auto nav = std::make_shared<platform::ui::NavigationController>(tab);
        env.window->setRootViewController(nav);
        env.window->makeKeyAndVisible();
        // The index is set before segmentSelected is called, since the control is all that the
        // handler is given.
        tab->saroletSegmentedControl()->setSelectedSegmentIndex(1);
        tab->segmentSelected(*tab->saroletSegmentedControl());
        benchmark::DoNotOptimize(renderer.render());
        state.PauseTiming();
        if (tab->allNameFirstCharArray().size() < 20) state.SkipWithError("sections missing");
        env.window->setRootViewController(nullptr);
        env.loop.runUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenContactsOfTenThousandFriends)->Unit(benchmark::kMillisecond);

void BM_SectionTenThousandFriends(benchmark::State& state) {
    Environment env;
    // Read once outside the loop, so that only the building of the index is timed.
    const auto list = TSRSaroletDao::getAllFriendsWithRelationType(std::string("1"));
    for (auto _ : state) benchmark::DoNotOptimize(TSRFriendIndex(list));
}
BENCHMARK(BM_SectionTenThousandFriends)->Unit(benchmark::kMillisecond);

void BM_SearchTenThousandFriendsByPinyin(benchmark::State& state) {
    Environment env;
    const auto list = TSRSaroletDao::getAllFriendsWithRelationType(std::string("1"));
    // 400 names start with 王 (i % 25 == 16). None of them has a note, because such an i ends in 1
    // or 6 and notes go to multiples of ten.
    for (auto _ : state) benchmark::DoNotOptimize(TSRFriendIndex::search(list, "wang"));
}
BENCHMARK(BM_SearchTenThousandFriendsByPinyin)->Unit(benchmark::kMillisecond);

// The messages tab with "通讯录" chosen over 1,000 mutual friends.
class TheContacts : public ListScreenBench {
public:
    // The base constructor has run by the time the body starts, so the friends are merged under
    // its login.
    TheContacts() : ListScreenBench(kLogin) { Environment::fillStore(kListItems); }
    std::string label() const override { return "the contacts"; }
    void open() override {
        push(std::make_shared<TSRSaroLetTableViewController>());
        auto* tab = screen<TSRSaroLetTableViewController>();
        tab->saroletSegmentedControl()->setSelectedSegmentIndex(1);
        tab->segmentSelected(*tab->saroletSegmentedControl());
    }
    // The caller gets a bare pointer that does not keep the table alive, so it must not outlast
    // the screen.
    platform::ui::ScrollView* list() override { return screen<TSRSaroLetTableViewController>()->contactTableView().get(); }
};
LIST_SCREEN_BENCHMARKS(TheContacts);

}  // namespace
