#pragma once

#include "BenchEnvironment.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/net/HttpClient.h"
#include "platform/testing/ApiSupport.h"
#include "platform/testing/FixtureServer.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The shape every list that can grow is measured in: its screen opened with kListItems items to
// its first frame, and one scrolling step that brings only rows never shown before.
//
// A list's case derives from ListScreenBench (a fresh home with a logged-in user, a window with a
// navigation stack on an empty screen, Pango text and the Cairo renderer, headless, and every
// request the screens send held unanswered by a loopback server) and gives:
// - open(): the screen pushed and its items handed to it as the person's road gives them (read
//   from the store, or a reply delivered as its request delivers it: the reply's text is
//   decoded on the transfer thread, so the main thread gets it decoded, as here);
// - list(): the table or collection that holds them;
// - label(): what the table of figures calls it;
// - prepare(), untimed before each open() (nothing by default); scrollsUp() for a list read
//   from its end (a chat).
// The first frame is open() and the frame drawn. The scrolling step moves the list by its
// visible height, so every row it shows is new, and lays it out (the rows' heights asked, their
// cells configured and placed); the frame's drawing, the same for any list, is not in it. When
// the list's end comes, the screen is opened afresh, untimed.
constexpr int kListItems = 1000;

class ListScreenBench : public ScopedBenchEnvironment {
public:
    explicit ListScreenBench(const std::string& login = "100200") : ScopedBenchEnvironment(login) {
        server.setFallback([](const platform::testing::FixtureRequest&) {
            return platform::testing::FixtureReply::neverAnswer();
        });
        ready = static_cast<bool>(server.start());
        platform::settings::set("api.baseUrl", server.url("/api/"));
        platform::render::installRenderSupport();
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        nav = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        renderer.render();
    }
    virtual ~ListScreenBench() {
        window->setRootViewController(nullptr);
        nav.reset();
        window.reset();
        server.stop();
        loop.runUntilIdle();
    }

    virtual std::string label() const = 0;
    virtual void prepare() {}
    virtual void open() = 0;
    virtual platform::ui::ScrollView* list() = 0;
    virtual bool scrollsUp() const { return false; }

    // The screen shown, as the case made it.
    template <class Screen>
    Screen* screen() const {
        return dynamic_cast<Screen*>(shown.get());
    }
    // The screen pushed onto the stack, as a tap opens it.
    void push(std::shared_ptr<platform::ui::ViewController> screen) {
        shown = screen;
        nav->pushViewController(std::move(screen), false);
        loop.runUntilIdle();
    }
    // The screen gone and the requests it sent ended (their failures heard by nobody).
    virtual void close() {
        nav->popToRootViewController(false);
        shown.reset();
        loop.runUntilIdle();
        // The held requests dropped, again as more reach the server, until none is left.
        (void)loop.runUntil(
            [this] {
                server.releaseHeld();
                return platform::net::HttpClient::requestsInFlight() == 0;
            },
            std::chrono::seconds(10));
        loop.runUntilIdle();
    }

    // A reply's body as its request hands it on: the envelope's text decoded, "resultBody".
    static nlohmann::json replyBody(const std::string& envelope) {
        auto reply = nlohmann::json::parse(envelope, nullptr, false);
        return reply.is_object() && reply.contains("resultBody") ? reply["resultBody"] : nlohmann::json::object();
    }
    // The sandbox's fixture reply to (script, mod) (resources/sandbox/<script>/<mod>.json) as
    // text, its list `key` grown to `count` entries: the fixture's own over and over, the i-th
    // made distinct by `vary`.
    static std::string grownSandboxReply(const std::string& script, const std::string& mod, const std::string& key,
                                         int count, const std::function<void(nlohmann::json&, int)>& vary) {
        auto text = platform::files::read(platform::paths::resources() / "sandbox" / script / (mod + ".json"));
        auto reply = nlohmann::json::parse(text ? *text : std::string(), nullptr, false);
        if (!reply.is_object() || !reply.contains("resultBody")) return {};
        auto& body = reply["resultBody"];
        const auto fixture = body.value(key, nlohmann::json::array());
        if (fixture.empty()) return {};
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < count; ++i) {
            auto entry = fixture[static_cast<std::size_t>(i) % fixture.size()];
            vary(entry, i);
            list.push_back(std::move(entry));
        }
        body[key] = std::move(list);
        return reply.dump();
    }
    // An address on the held server, for pictures nothing answers while measured.
    std::string pictureUrl(const std::string& name) const { return server.url("/pictures/" + name + ".jpg"); }

    // Rows of a table or items of a collection, all sections.
    int items() {
        int n = 0;
        if (auto* table = dynamic_cast<platform::ui::TableView*>(list())) {
            for (int s = 0; s < table->numberOfSections(); ++s) n += table->numberOfRowsInSection(s);
        } else if (auto* grid = dynamic_cast<platform::ui::CollectionView*>(list())) {
            for (int s = 0; s < grid->numberOfSections(); ++s) n += grid->numberOfItemsInSection(s);
        }
        return n;
    }
    // Rows or items with a cell now.
    std::size_t cellsShown() {
        if (auto* table = dynamic_cast<platform::ui::TableView*>(list())) return table->visibleCells().size();
        if (auto* grid = dynamic_cast<platform::ui::CollectionView*>(list())) return grid->visibleCells().size();
        return 0;
    }

    platform::testing::FixtureServer server;
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::NavigationController> nav;
    std::shared_ptr<platform::ui::ViewController> shown;
    platform::render::ScreenRenderer renderer;
    bool ready = false;
};

inline bool listScreenReady(benchmark::State& state, ListScreenBench& bench) {
    if (bench.ready) return true;
    state.SkipWithError("no loopback server");
    return false;
}

inline void runListFirstFrame(benchmark::State& state, ListScreenBench& bench) {
    if (!listScreenReady(state, bench)) return;
    state.SetLabel(bench.label());
    int items = 0;
    std::size_t cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.prepare();
        state.ResumeTiming();
        bench.open();
        benchmark::DoNotOptimize(bench.renderer.render().data());
        state.PauseTiming();
        items = bench.items();
        cells = std::max(cells, bench.cellsShown());
        bench.close();
        if (items < kListItems || cells == 0) {
            state.SkipWithError("the items are not shown");
            break;
        }
        state.ResumeTiming();
    }
    // Both shapes report the same counters: a table of figures has one set of columns.
    state.counters["items"] = items;
    state.counters["cells_max"] = static_cast<double>(cells);
}

inline void runListScrollStep(benchmark::State& state, ListScreenBench& bench) {
    if (!listScreenReady(state, bench)) return;
    state.SetLabel(bench.label());
    const bool up = bench.scrollsUp();
    platform::ui::ScrollView* list = nullptr;
    auto reopen = [&] {
        if (list) bench.close();
        bench.prepare();
        bench.open();
        list = bench.list();
        if (up) list->setContentOffset({list->contentOffset().x, list->maximumContentOffset().y});
        bench.renderer.render();
    };
    // The offset one page on, nullopt past the list's end.
    auto next = [&]() -> std::optional<double> {
        const double y = list->contentOffset().y + (up ? -1 : 1) * list->bounds().height();
        if (up ? y < list->minimumContentOffset().y : y > list->maximumContentOffset().y) return std::nullopt;
        return y;
    };
    reopen();
    std::size_t cells = 0;
    for (auto _ : state) {
        auto y = next();
        if (!y) {
            state.PauseTiming();
            reopen();
            y = next();
            state.ResumeTiming();
        }
        if (!y) {
            state.SkipWithError("the list is shorter than two pages");
            break;
        }
        list->setContentOffset({list->contentOffset().x, *y});
        list->layoutIfNeeded();
        state.PauseTiming();
        cells = std::max(cells, bench.cellsShown());
        state.ResumeTiming();
    }
    state.counters["items"] = bench.items();
    state.counters["cells_max"] = static_cast<double>(cells);
    bench.close();
}

template <class Case>
void BM_ListFirstFrame(benchmark::State& state) {
    Case bench;
    runListFirstFrame(state, bench);
}

template <class Case>
void BM_ListScrollStep(benchmark::State& state) {
    Case bench;
    runListScrollStep(state, bench);
}

#define LIST_SCREEN_BENCHMARKS(Case)                                                  \
    BENCHMARK_TEMPLATE(BM_ListFirstFrame, Case)->Unit(benchmark::kMillisecond);       \
    BENCHMARK_TEMPLATE(BM_ListScrollStep, Case)->Unit(benchmark::kMicrosecond)
