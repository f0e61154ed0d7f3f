// The me tab and its QR card. Opening the me tab from the stored profile: the tab made the way
// the tab bar makes it, at the root of its navigation stack, its header read from the profile
// store and its counters from the friend store, laid out and drawn to its first frame (Pango
// text, Cairo drawing, headless; its profile and sign-in requests go to a closed loopback
// port). Making and drawing the QR card's code: the invite address encoded by libqrencode and
// drawn on its 168-pixel bitmap. Reading the code back with zbar.
#include "BenchEnvironment.h"

#include "app/TSRNavigationViewController.h"
#include "core/TSRUserProfileDao.h"
#include "friends/TSRSaroletDao.h"
#include "me/TSREncodeViewController.h"
#include "me/TSRMeViewController.h"
#include "me/TSRQRCodeImage.h"
#include "tests/core/WholeProfile.h"
#include "tests/me/QrDecoding.h"

#include "platform/foundation/Settings.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

namespace {

struct Environment : ScopedBenchEnvironment {
    std::shared_ptr<platform::ui::Window> window;

    Environment() : ScopedBenchEnvironment("100200") {
        platform::settings::set("api.baseUrl", "http://127.0.0.1:9/api/");
        platform::render::installRenderSupport();
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        const auto profile = wholeProfile("100200", {{"userNickName", "特萨体验号"},
                                                     {"userSignature", "种下一棵树"},
                                                     {"userVIPState", "5"},
                                                     {"userVIPExpireDate", "2214144000"}});
        TSRUserProfileDao::addUserBaseInfoWithDictionary(profile);
        // Forty related users, as an active member has.
        for (int i = 0; i < 40; ++i) {
            TSRUserElement user;
            user.userId = std::to_string(200000 + i);
            user.userNickName = "好友" + std::to_string(i);
            TSRSaroletDao::addFriendToFriendList(&user, std::to_string(1 + i % 3));
        }
    }
    ~Environment() {
        window->setRootViewController(nullptr);
        window.reset();
        platform::ProcessState::resetAll();
        loop.runUntilIdle();
    }
};

void BM_MeTabFromStoredProfileToFirstFrame(benchmark::State& state) {
    Environment env;
    platform::render::ScreenRenderer renderer;
    for (auto _ : state) {
        auto me = std::make_shared<TSRMeViewController>();
        me->setTitle("我");
        env.window->setRootViewController(std::make_shared<TSRNavigationViewController>(me));
        env.window->makeKeyAndVisible();
        benchmark::DoNotOptimize(renderer.render());
        state.PauseTiming();
        if (me->titleLabel()->text() != "特萨体验号" || me->counter(0)->meTitleLabel()->text() != "14") {
            state.SkipWithError("stored profile or counters not shown");
        }
        env.window->setRootViewController(nullptr);
        env.loop.runUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MeTabFromStoredProfileToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_QrCardCodeMadeAndDrawn(benchmark::State& state) {
    Environment env;
    const std::string invite = TSRSystemInfoTool::getUserInviteUrl();
    for (auto _ : state) {
        auto code = TSRQRCodeImage::draw(invite, static_cast<int>(TSREncodeViewController::kCodeSide));
        benchmark::DoNotOptimize(code);
        if (!code) state.SkipWithError("no code");
    }
}
BENCHMARK(BM_QrCardCodeMadeAndDrawn)->Unit(benchmark::kMicrosecond);

void BM_QrCardCodeReadBackWithZbar(benchmark::State& state) {
    Environment env;
    const std::string invite = TSRSystemInfoTool::getUserInviteUrl();
    const auto code = TSRQRCodeImage::draw(invite, static_cast<int>(TSREncodeViewController::kCodeSide));
    if (!code) {
        state.SkipWithError("no code");
        return;
    }
    for (auto _ : state) {
        auto texts = decodeQrCodes(*code);
        if (texts.size() != 1 || texts[0] != invite) state.SkipWithError("not read back");
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(BM_QrCardCodeReadBackWithZbar)->Unit(benchmark::kMillisecond);

void BM_QrCardToFirstFrame(benchmark::State& state) {
    Environment env;
    platform::render::ScreenRenderer renderer;
    auto user = TSRUserProfileDao::getUserBaseInfoWithUserId("100200");
    for (auto _ : state) {
        auto card = std::make_shared<TSREncodeViewController>();
        card->setUserElement(user);
        env.window->setRootViewController(std::make_shared<TSRNavigationViewController>(card));
        env.window->makeKeyAndVisible();
        benchmark::DoNotOptimize(renderer.render());
        state.PauseTiming();
        if (!card->imageView()->image()) state.SkipWithError("no code");
        env.window->setRootViewController(nullptr);
        env.loop.runUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QrCardToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
