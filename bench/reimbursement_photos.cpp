// The application form's three photos, from camera photos of 3,000 x 4,000 pixels: each photo
// reduced as it is picked (shorter side 640), the three slot photos encoded to the upload's
// JPEG parts when the form is sent, and the whole of both for three photos. The work runs on
// the global queue while the main thread waits on its run loop for the result, as the form
// does.
#include "BenchEnvironment.h"

#include "reimbursement/TSRUploadPhotos.h"

#include "platform/foundation/Dispatch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

platform::media::Bitmap photo(int seed) {
    platform::media::Bitmap b;
    b.width = 3000;
    b.height = 4000;
    b.rgba.resize(static_cast<std::size_t>(b.width) * b.height * 4);
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            auto* p = &b.rgba[(static_cast<std::size_t>(y) * b.width + x) * 4];
            p[0] = static_cast<unsigned char>((x + seed * 40) / 12);
            p[1] = static_cast<unsigned char>((y + seed * 70) / 16);
            p[2] = static_cast<unsigned char>((x ^ y) & 0xff);
            p[3] = 255;
        }
    }
    return b;
}

// Runs `work` on the global queue and waits on the main loop for it; false when it did not
// finish or ran on the main thread.
template <typename Work>
bool offTheMainThread(BenchEnvironment& env, Work work) {
    const auto mainThread = std::this_thread::get_id();
    bool done = false;
    bool offMain = false;
    platform::DispatchQueue::global()->async([&] {
        offMain = std::this_thread::get_id() != mainThread;
        work();
        platform::DispatchQueue::main()->async([&] { done = true; });
    });
    return env.loop.runUntil([&] { return done; }, std::chrono::seconds(30)) && offMain;
}

void BM_PickedCameraPhotoReduced(benchmark::State& state) {
    ScopedBenchEnvironment env;
    const auto original = photo(1);
    for (auto _ : state) {
        std::optional<platform::media::Bitmap> reduced;
        if (!offTheMainThread(env, [&] { reduced = TSRUploadPhotos::imageByScalingToMaxSize(original); }) || !reduced ||
            reduced->height != 853) {
            state.SkipWithError("not reduced off the main thread");
        }
    }
}
BENCHMARK(BM_PickedCameraPhotoReduced)->Unit(benchmark::kMillisecond);

void BM_ThreeSlotPhotosEncodedForTheUpload(benchmark::State& state) {
    ScopedBenchEnvironment env;
    std::vector<platform::media::Bitmap> slots;
    for (int i = 1; i <= 3; ++i) slots.push_back(*TSRUploadPhotos::imageByScalingToMaxSize(photo(i)));
    for (auto _ : state) {
        std::optional<std::vector<std::string>> parts;
        if (!offTheMainThread(env, [&] { parts = TSRUploadPhotos::jpegDataOfPhotos(slots); }) || !parts ||
            parts->size() != 3) {
            state.SkipWithError("not encoded off the main thread");
        }
    }
}
BENCHMARK(BM_ThreeSlotPhotosEncodedForTheUpload)->Unit(benchmark::kMillisecond);

void BM_ThreeCameraPhotosReducedAndEncoded(benchmark::State& state) {
    ScopedBenchEnvironment env;
    const std::vector<platform::media::Bitmap> photos = {photo(1), photo(2), photo(3)};
    for (auto _ : state) {
        std::optional<std::vector<std::string>> parts;
        const bool ok = offTheMainThread(env, [&] {
            std::vector<platform::media::Bitmap> reduced;
            for (const auto& p : photos) {
                if (auto r = TSRUploadPhotos::imageByScalingToMaxSize(p)) reduced.push_back(std::move(*r));
            }
            parts = TSRUploadPhotos::jpegDataOfPhotos(reduced);
        });
        if (!ok || !parts || parts->size() != 3) state.SkipWithError("not encoded off the main thread");
    }
}
BENCHMARK(BM_ThreeCameraPhotosReducedAndEncoded)->Unit(benchmark::kMillisecond);

}  // namespace
