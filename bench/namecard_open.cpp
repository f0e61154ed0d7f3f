// Opening a name card from the stored profile: the card pushed on a navigation stack, read from
// the profile store, laid out and drawn to its first frame (Pango text, Cairo drawing,
// headless; its reload request goes to a closed loopback port). And opening the province and
// city picker: the whole list read from its resource and the sheet shown and drawn.
#include "BenchEnvironment.h"

#include "core/TSRUserProfileDao.h"
#include "namecard/TSLocateView.h"
#include "namecard/TSROthersUserNameCardViewController.h"

#include "platform/foundation/Settings.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

namespace {

// Members of the base are built before this constructor body and outlive this destructor's body,
// so the inherited loop can still be run while the window and the process state are taken down.
struct Environment : ScopedBenchEnvironment {
    std::shared_ptr<platform::ui::Window> window;

    Environment() : ScopedBenchEnvironment("100") {
        platform::settings::set("api.baseUrl", "http://127.0.0.1:9/api/");
        platform::render::installRenderSupport();
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        // Stored under user 200, the id the name card benchmark gives its target user. It has both
        // a bkname and a userNickName, and that benchmark's check expects the nickname.
        nlohmann::json profile = {{"resultCode", "0"}, {"userId", "200"}, {"userNickName", "果园老王"},
                                  {"bkname", "老王"}, {"userCity", "山东省|烟台市"}, {"relationType", "1"},
                                  {"userSignature", "苹果熟了，来果园坐坐"}, {"userIndustry", "农业"},
                                  {"userCompany", "老王果园"}, {"userJob", "园长"}, {"userVIPState", "3"},
                                  {"loveValue", "128"}, {"mutualCount", "36"}, {"followMeCount", "52"},
                                  {"iFollowCount", "40"}};
        // These keys go into the dictionary with empty text, so it holds them all and none is
        // missing.
        for (const char* key : {"userAvatar", "userRealName", "mobileNumber", "mobileNumberVisibleFlag",
                                "userVIPExpireDate", "userSex", "userEducation", "userSchool", "userFavorites",
                                "userSalary", "totalLikeNumber", "userTotalGrowthValue", "orchardForbiddenFlag",
                                "circleOfFriendsForbiddenFlag", "dontSeeHisCircleOfFriendsFlag", "userAlipay",
                                "alipayRealName"}) {
            profile[key] = "";
        }
        TSRUserProfileDao::addUserBaseInfoWithDictionary(profile);
    }
    ~Environment() {
        // The screen is detached before the window goes, and the loop is drained last so that work
        // still queued by either runs before the base takes the loop away.
        window->setRootViewController(nullptr);
        window.reset();
        platform::ProcessState::resetAll();
        loop.runUntilIdle();
    }
};

// Timed are the making of the card, its placing in the window and the drawing. The check and the
// teardown run with the timer paused.
void BM_OpenNameCardFromStoredProfile(benchmark::State& state) {
    Environment env;
    platform::render::ScreenRenderer renderer;
    for (auto _ : state) {
        auto card = std::make_shared<TSROthersUserNameCardViewController>();
        auto user = std::make_shared<TSRUserElement>();
        // Only the id is filled in, so the name on the card has to come from the store: nickname
        // 果园老王 and id 200 give the expected label 果园老王(200).
        user->userId = "200";
        card->setTargetUser(user);
        env.window->setRootViewController(std::make_shared<platform::ui::NavigationController>(card));
        env.window->makeKeyAndVisible();
        benchmark::DoNotOptimize(renderer.render());
        state.PauseTiming();
        if (card->userNickNameLabel()->text() != "果园老王(200)") state.SkipWithError("stored profile not shown");
        // Drops the card and runs what it left on the loop, so the next iteration neither pays for
        // that work nor starts with an old card on screen.
        env.window->setRootViewController(nullptr);
        env.loop.runUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenNameCardFromStoredProfile)->Unit(benchmark::kMillisecond);

void BM_OpenProvinceAndCityPicker(benchmark::State& state) {
    Environment env;
    auto root = std::make_shared<platform::ui::ViewController>();
    env.window->setRootViewController(root);
    env.window->makeKeyAndVisible();
    platform::render::ScreenRenderer renderer;
    // One frame is drawn before the loop, so the first timed iteration doesn't carry the cost of
    // the window's first drawing.
    benchmark::DoNotOptimize(renderer.render());
    for (auto _ : state) {
        auto sheet = TSLocateView::initWithTitle("定位城市", nullptr);
        if (!sheet) {
            state.SkipWithError("no list");
            // SkipWithError only marks the run as failed; a range-for loop goes on until it is
            // left, and the lines below would use the null sheet.
            break;
        }
        sheet->setFrame(platform::ui::Rect(0, 0, root->view()->bounds().width(), 260));
        sheet->showInView(root->view().get());
        benchmark::DoNotOptimize(renderer.render());
        state.PauseTiming();
        // Taken off and drained outside the timing, so sheets don't pile up on the root view and
        // each iteration draws just one.
        sheet->removeFromSuperview();
        env.loop.runUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenProvinceAndCityPicker)->Unit(benchmark::kMillisecond);

}  // namespace
