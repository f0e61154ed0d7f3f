// The mall's home list over a cache of 1,000 goods: the list made at the root of its
// navigation stack, the cached adverts and goods read back from the store and handed to it as
// a delivered first page does, laid out and drawn to its first frame (Pango text, Cairo
// drawing, headless; its own requests go to a closed loopback port). And the list as one that
// grows (ListScreenBench): opened from the me tab, its first page of 1,000 goods delivered.
#include "ListScreenBench.h"

#include "app/TSRNavigationViewController.h"
#include "core/TSRSqdbConnection.h"
#include "mall/MarketTableViewController.h"
#include "orchard/service/TSRSquareDao.h"
#include "orchard/service/TSRSquareDataManager.h"

#include "platform/foundation/Settings.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kGoods = 1000;

std::shared_ptr<TSRGoodsElement> goods(int i) {
    const std::string id = std::to_string(100000 + i);
    return TSRGoodsElement::initWithGoodsElementDic(
        {{"goodsId", id},
         {"goodsTitle", "有机红富士苹果 5斤装 第" + id + "号"},
         {"goodsThumbnail1", "http://127.0.0.1:9/data/attachment/mall/goods_" + id + "_1.jpg"},
         {"goodsMarketPrice", "88.00"},
         {"goodsTessaroPrice", "880"}});
}

struct Environment : ScopedBenchEnvironment {
    std::shared_ptr<platform::ui::Window> window;

    Environment() : ScopedBenchEnvironment("100200") {
        platform::settings::set("api.baseUrl", "http://127.0.0.1:9/api/");
        platform::render::installRenderSupport();
        TSRSqdbConnection::setup();
        TSRSquareDao::GoodsList ads;
        TSRSquareDao::GoodsList list;
        for (int i = 0; i < 3; ++i) ads.push_back(goods(i));
        for (int i = 0; i < kGoods; ++i) list.push_back(goods(i));
        TSRSquareDao::refreshHomePageWithAdList(ads, list, true);
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
    }
    ~Environment() {
        window->setRootViewController(nullptr);
        window.reset();
        TSRSqdbConnection::close();
        platform::ProcessState::resetAll();
        loop.runUntilIdle();
    }
};

void BM_MallListOfCachedGoodsToFirstFrame(benchmark::State& state) {
    Environment env;
    platform::render::ScreenRenderer renderer;
    for (auto _ : state) {
        auto list = std::make_shared<MarketTableViewController>();
        env.window->setRootViewController(std::make_shared<TSRNavigationViewController>(list));
        env.window->makeKeyAndVisible();
        list->loadHomePageAdsAndGoodsWithResult(
            {TSRSquareDao::getAllHomePageAdList(), TSRSquareDao::getAllHomePageGoodsList(), std::string("1280")});
        benchmark::DoNotOptimize(renderer.render());
        state.PauseTiming();
        if (list->goodsArr().size() != static_cast<std::size_t>(kGoods)) state.SkipWithError("cache not shown");
        env.window->setRootViewController(nullptr);
        env.loop.runUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MallListOfCachedGoodsToFirstFrame)->Unit(benchmark::kMillisecond);

// The wish mall pushed and its first page delivered: the reply decoded, the page cached as the
// data manager caches it and the list shown from the cache.
class TheMall : public ListScreenBench {
public:
    TheMall() {
        reply_ = replyBody(grownSandboxReply("mall", "getindex", "goodsList", kListItems, [this](nlohmann::json& goods, int i) {
            const std::string id = std::to_string(100000 + i);
            goods["goodsId"] = id;
            goods["goodsTitle"] = goods["goodsTitle"].get<std::string>() + " 第" + id + "号";
            goods["goodsThumbnail1"] = pictureUrl("goods_" + id);
        }));
    }
    std::string label() const override { return "the mall"; }
    void open() override {
        push(std::make_shared<MarketTableViewController>());
        TSRSquareDataManager::shareInstance()->loadHomePageAdsAndGoodsWithResultBody(reply_, "1");
    }
    platform::ui::ScrollView* list() override { return screen<MarketTableViewController>()->shopMallTableView().get(); }

private:
    nlohmann::json reply_;
};
LIST_SCREEN_BENCHMARKS(TheMall);

}  // namespace
