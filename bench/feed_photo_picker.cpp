// The compose screen's photo picker opened on a photo library of photos of 8,000 x 8,000 pixels
// (JPEG; ten, and two as in the report that asked for this): its first frame, the thumbnails all
// shown (the counter "filled_ms", from the opening), and a second opening, which must show every
// thumbnail in its first frame. The counter "peak_mb" is the most memory the opening and its
// thumbnails took above what the client held before it (the peak of the resident set, reset
// before each opening).
//
// The file builds against the layout before thumbnails were decoded apart too (scripts/bench.sh
// measures that layout beside this one): there the pictures are decoded whole while the first
// frame is drawn, so the first frame is also the filled one.
#include "BenchEnvironment.h"

#include "feed/interaction/LumoAssetsPickerController.h"
#include "feed/interaction/LumoAssetsViews.h"

#include "platform/foundation/Settings.h"
#include "platform/media/ImageCodec.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

constexpr int kSide = 8000;

// A camera photo's worth of structure (gradients and a fine pattern, so the JPEG is not trivially
// small), written once per process (and removed at its end) and copied under ten names.
struct TemporaryFile {
    std::filesystem::path path;
    ~TemporaryFile() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};
const std::filesystem::path& photoFile() {
    static const TemporaryFile file{[] {
        platform::media::Bitmap b;
        b.width = kSide;
        b.height = kSide;
        b.rgba.resize(static_cast<std::size_t>(kSide) * kSide * 4);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                auto* p = &b.rgba[(static_cast<std::size_t>(y) * kSide + x) * 4];
                p[0] = static_cast<unsigned char>(x / 32);
                p[1] = static_cast<unsigned char>(y / 32);
                p[2] = static_cast<unsigned char>(((x / 4) ^ (y / 4)) & 0x3f);
                p[3] = 255;
            }
        }
        auto jpeg = platform::media::encodeJpeg(b, 0.9);
        auto path = std::filesystem::temp_directory_path() / ("tessaro-bench-photo-" + std::to_string(::getpid()) + ".jpg");
        std::ofstream(path, std::ios::binary) << (jpeg ? *jpeg : std::string());
        return path;
    }()};
    return file.path;
}

// Kilobytes of the resident set: now, or its peak since the last resetPeak().
long residentKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
    return 0;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct PickerBench : BenchEnvironment {
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::ViewController> host;
    std::shared_ptr<LumoAssetsPickerController> picker;
    platform::render::ScreenRenderer renderer;
    int photos;
    int libraries = 0;

    explicit PickerBench(int count) : photos(count) {
        platform::render::installRenderSupport();
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        host = std::make_shared<platform::ui::ViewController>();
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        renderer.render();
        newLibrary();
    }
    // The photos in a folder of their own, never shown before (nothing of them is kept from
    // an earlier opening), as the photo library.
    void newLibrary() {
        const auto folder = home.path() / ("Photos" + std::to_string(++libraries));
        std::filesystem::create_directories(folder);
        for (int i = 0; i < photos; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.JPG", i + 1);
            std::filesystem::copy_file(photoFile(), folder / name);
        }
        platform::settings::set("photos.folder", folder.string());
    }
    ~PickerBench() {
        close();
        window->setRootViewController(nullptr);
        loop.runUntilIdle();
        platform::ProcessState::resetAll();
    }

    // The picker presented as the compose menu's album presents it, to its first frame.
    void open() {
        picker = std::make_shared<LumoAssetsPickerController>();
        picker->setMaximumNumberOfSelectionPhoto(9);
        host->presentViewController(picker, false);
        loop.runUntilIdle();
        benchmark::DoNotOptimize(&renderer.render());
    }
    void close() {
        if (!picker) return;
        host->dismissViewController(false);
        picker.reset();
        loop.runUntilIdle();
    }
    int thumbnailsShown() const {
        int shown = 0;
        for (const auto& cell : picker->collectionView()->visibleCells())
            if (auto* c = dynamic_cast<LumoAssetsViewCell*>(cell); c && c->thumbnail()->image()) ++shown;
        return shown;
    }
    // Until every photo's thumbnail is on screen (decoded on the loader's threads); false after 2 minutes.
    bool fill() {
        const bool filled = loop.runUntil([&] { return thumbnailsShown() == photos; }, std::chrono::minutes(2));
        benchmark::DoNotOptimize(&renderer.render());
        return filled;
    }
};

void BM_PhotoPickerFirstFrame(benchmark::State& state) {
    PickerBench bench(static_cast<int>(state.range(0)));
    double filledMs = 0, peakMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.close();
        bench.newLibrary();
        const long before = residentKb("VmRSS:");
        resetPeak();
        state.ResumeTiming();

        const auto opened = std::chrono::steady_clock::now();
        bench.open();

        state.PauseTiming();
        if (!bench.fill()) {
            state.SkipWithError("the thumbnails did not all come");
            break;
        }
        filledMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opened).count();
        peakMb = std::max(peakMb, (residentKb("VmHWM:") - before) / 1024.0);
        state.ResumeTiming();
    }
    state.counters["filled_ms"] = benchmark::Counter(filledMs, benchmark::Counter::kAvgIterations);
    state.counters["peak_mb"] = peakMb;
}

void BM_PhotoPickerSecondOpening(benchmark::State& state) {
    PickerBench bench(static_cast<int>(state.range(0)));
    bench.open();
    if (!bench.fill()) {
        state.SkipWithError("the thumbnails did not all come");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        bench.close();
        state.ResumeTiming();
        bench.open();
        if (bench.thumbnailsShown() != bench.photos) {
            state.SkipWithError("a second opening did not show every thumbnail in its first frame");
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_PhotoPickerFirstFrame)->Arg(10)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PhotoPickerSecondOpening)->Arg(10)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
