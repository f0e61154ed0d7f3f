// The friends list of 10,000 friends to its first frame: the stored friends of the relation read
// as the me tab reads them at the tap, the list pushed, laid out and drawn (Pango text, Cairo
// drawing, headless); and the same with the rows already read. The me tab's friends, fans and
// following lists of 1,000 each as lists that grow (ListScreenBench).
#include "ListScreenBench.h"

#include "connections/TSRMyFriendsTableViewController.h"
#include "friends/TSRSaroletDao.h"
#include "friends/TSRSaroletDataManager.h"

#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

// Also the count the second benchmark expects to read back, so entries lost in the merge or the
// read stop the run instead of making it look faster.
constexpr int kFriends = 10000;
// The environment is opened with this login and the friends are merged under it. The reads pass
// only a relation, so the two uses must stay the same.
const std::string kLogin = "100";

// Filled once in the constructor, which runs before the timing loop, so making and storing the
// friends isn't measured. Each iteration then calls showFirstFrame() and takeDown() as a pair.
struct Environment : ScopedBenchEnvironment {
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<TSRMyFriendsTableViewController> list;

    Environment() : ScopedBenchEnvironment(kLogin) {
        platform::render::installRenderSupport();
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        nlohmann::json mutual = nlohmann::json::array();
        for (int i = 0; i < kFriends; ++i) {
            // Ids run from 200000 to 209999, all distinct. Every tenth friend has a note: i = 20
            // gets "备注20", i = 21 an empty one, so 1,000 of the 10,000 rows carry a note.
            mutual.push_back({{"userId", std::to_string(200000 + i)},
                              {"userAvatar", ""},
                              {"userNickName", "好友" + std::to_string(i)},
                              {"userNote", i % 10 == 0 ? "备注" + std::to_string(i) : ""},
                              {"vipState", std::to_string(i % 6)},
                              {"userIndustry", "行业" + std::to_string(i % 20)},
                              {"userCompany", "公司" + std::to_string(i % 300)},
                              {"userJob", "职位" + std::to_string(i % 12)}});
        }
        // What is stored here as mutualConcernList is what the benchmarks read back as relation
        // "1".
        TSRSaroletDataManager::shareInstance()->mergeFriendListBody(
            {{"resultCode", "0"}, {"currentTime", "1"}, {"mutualConcernList", mutual}}, kLogin);
    }
    ~Environment() {
        // The screens leave the window before the window itself goes. The process state is reset
        // after both, and the loop runs last to finish work still queued.
        window->setRootViewController(nullptr);
        window.reset();
        platform::ProcessState::resetAll();
        loop.runUntilIdle();
    }

    // Pushes the list as the me tab does and draws its first frame.
    void showFirstFrame(TSRMyFriendsTableViewController::UserList users, platform::render::ScreenRenderer& renderer) {
        // A new controller each time, so no iteration starts from rows laid out by the one before.
        // The member keeps it reachable for rowsShown() after the frame.
        list = std::make_shared<TSRMyFriendsTableViewController>();
        list->setTitle("好友");
        list->setAttentionTitle("取消关注");
        // Titles and rows are set before the list enters the window, so the first frame already
        // has them.
        list->setUserArr(std::move(users));
        window->setRootViewController(std::make_shared<platform::ui::NavigationController>(list));
        window->makeKeyAndVisible();
        benchmark::DoNotOptimize(renderer.render());
    }
    // The rows drawn in the frame.
    std::size_t rowsShown() const { return list ? list->tableView()->visibleCells().size() : 0; }
    // Drops this reference first, then the window's hold on the navigation controller, and finally
    // runs what the loop still has queued, so that work doesn't fall into the next timed frame.
    void takeDown() {
        list.reset();
        window->setRootViewController(nullptr);
        loop.runUntilIdle();
    }
};

void BM_FriendsListOfTenThousandFirstFrame(benchmark::State& state) {
    // Declared before the renderer, so render support is installed when the renderer is made, and
    // the renderer is destroyed before the environment.
    Environment env;
    platform::render::ScreenRenderer renderer;
    for (auto _ : state) {
        // The store is read while the arguments are evaluated, inside the timed part. This is the
        // difference from the benchmark below.
        env.showFirstFrame(TSRSaroletDao::getAllFriendsWithRelationType(std::string("1")), renderer);
        state.PauseTiming();
        // A frame with fewer than five rows counts as a failure, so an empty list can't pass as a
        // fast one. The check and the teardown run with the clock stopped.
        if (env.rowsShown() < 5) state.SkipWithError("no rows drawn");
        env.takeDown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FriendsListOfTenThousandFirstFrame)->Unit(benchmark::kMillisecond);

void BM_FriendsListOfTenThousandFirstFrameRowsRead(benchmark::State& state) {
    Environment env;
    platform::render::ScreenRenderer renderer;
    const auto users = TSRSaroletDao::getAllFriendsWithRelationType(std::string("1"));
    if (users.size() != kFriends) state.SkipWithError("friends missing");
    for (auto _ : state) {
        // The rows are passed by value, so each iteration still pays for one copy of the list,
        // though not for the store read.
        env.showFirstFrame(users, renderer);
        state.PauseTiming();
        if (env.rowsShown() < 5) state.SkipWithError("no rows drawn");
        env.takeDown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FriendsListOfTenThousandFirstFrameRowsRead)->Unit(benchmark::kMillisecond);

// A stored friend of the relation's list.
nlohmann::json friendEntry(int i) {
    return {{"userId", std::to_string(300000 + i)},
            {"userAvatar", ""},
            {"userNickName", "萨友" + std::to_string(i)},
            {"userNote", i % 10 == 0 ? "备注" + std::to_string(i) : ""},
            {"vipState", std::to_string(i % 6)},
            {"userIndustry", "行业" + std::to_string(i % 20)},
            {"userCompany", "公司" + std::to_string(i % 300)},
            {"userJob", "职位" + std::to_string(i % 12)}};
}

// One of the me tab's three lists over a store with 1,000 users of each relation: the relation
// read at the tap and the list pushed as the application's wiring makes it.
class MeTabFriendList : public ListScreenBench {
public:
    // The base class sets up the environment for the login before this body merges anything into
    // the store.
    MeTabFriendList(std::string relation, std::string title, std::string attentionTitle)
        : ListScreenBench(kLogin), relation_(std::move(relation)), title_(std::move(title)),
          attentionTitle_(std::move(attentionTitle)) {
        nlohmann::json lists{{"resultCode", "0"}, {"currentTime", "1"}};
        // The position in this array sets the id range. With 1,000 items a list, entry 5 of
        // followList is 1 * 1000 + 5 = 1005, user 301005. The ranges don't overlap, so no user is
        // in two relations.
        const char* keys[] = {"mutualConcernList", "followList", "fansList"};
        for (int l = 0; l < 3; ++l) {
            nlohmann::json users = nlohmann::json::array();
            for (int i = 0; i < kListItems; ++i) users.push_back(friendEntry(l * kListItems + i));
            lists[keys[l]] = std::move(users);
        }
        // All three lists go in as one body, so each subclass reads its relation from a store with
        // the same contents.
        TSRSaroletDataManager::shareInstance()->mergeFriendListBody(lists, kLogin);
    }
    void open() override {
        auto list = std::make_shared<TSRMyFriendsTableViewController>();
        list->setTitle(title_);
        list->setAttentionTitle(attentionTitle_);
        list->setUserArr(TSRSaroletDao::getAllFriendsWithRelationType(relation_));
        push(std::move(list));
    }
    // Looks the table up on the pushed screen, so open() has to come first.
    platform::ui::ScrollView* list() override { return screen<TSRMyFriendsTableViewController>()->tableView(); }

private:
    std::string relation_, title_, attentionTitle_;
};

class TheFriends : public MeTabFriendList {
public:
    TheFriends() : MeTabFriendList("1", "好友", "取消关注") {}
    std::string label() const override { return "the friends"; }
};
LIST_SCREEN_BENCHMARKS(TheFriends);

class TheFans : public MeTabFriendList {
public:
    // The fans get the follow title "关注他", while the other two lists get "取消关注".
    TheFans() : MeTabFriendList("3", "粉丝", "关注他") {}
    std::string label() const override { return "the fans"; }
};
LIST_SCREEN_BENCHMARKS(TheFans);

class TheFollowing : public MeTabFriendList {
public:
    TheFollowing() : MeTabFriendList("2", "关注", "取消关注") {}
    std::string label() const override { return "the following"; }
};
LIST_SCREEN_BENCHMARKS(TheFollowing);

}  // namespace
