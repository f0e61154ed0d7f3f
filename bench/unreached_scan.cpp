// Reading a QR code from one 640 x 480 camera frame with zbar, as the discovery menu's reader
// does on its capture queue (the frame's BGRA buffer turned grey and scanned), and from a
// picture of a frame; and, for comparison, a frame that holds no code.
#include "BenchEnvironment.h"

#include "unreached/TSRTestCameraFrame.h"
#include "unreached/ZBarImageScanner.h"

#include "platform/media/CaptureSession.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr const char* kUrl = "https://www.tessaro.example/home.php?mod=space&uid=100200&do=profile&invite=1";

void BM_DecodeQrFromCameraFrame(benchmark::State& state) {
    const auto frame = TSRTestCameraFrame::qrFrame(kUrl);
    platform::media::PixelBuffer buffer(frame.width, frame.height);
    buffer.fillFrom(frame);
    ZBarImageScanner scanner;
    scanner.setSymbology(ZBarImageScanner::kSymbologyI25, ZBarImageScanner::kConfigEnable, 0);
    for (auto _ : state) {
        auto symbols = scanner.scanSample(platform::media::SampleBuffer{&buffer});
        if (symbols.size() != 1 || symbols[0].data != kUrl) state.SkipWithError("the code was not read");
        benchmark::DoNotOptimize(symbols);
    }
}
BENCHMARK(BM_DecodeQrFromCameraFrame)->Unit(benchmark::kMillisecond);

void BM_DecodeQrFromPicture(benchmark::State& state) {
    const auto frame = TSRTestCameraFrame::qrFrame(kUrl);
    ZBarImageScanner scanner;
    for (auto _ : state) benchmark::DoNotOptimize(scanner.scanImage(frame));
}
BENCHMARK(BM_DecodeQrFromPicture)->Unit(benchmark::kMillisecond);

void BM_ScanFrameWithoutCode(benchmark::State& state) {
    auto frame = TSRTestCameraFrame::qrFrame(kUrl);
    std::fill(frame.rgba.begin(), frame.rgba.end(), std::uint8_t(180));
    platform::media::PixelBuffer buffer(frame.width, frame.height);
    buffer.fillFrom(frame);
    ZBarImageScanner scanner;
    for (auto _ : state) benchmark::DoNotOptimize(scanner.scanSample(platform::media::SampleBuffer{&buffer}));
}
BENCHMARK(BM_ScanFrameWithoutCode)->Unit(benchmark::kMillisecond);

}  // namespace
