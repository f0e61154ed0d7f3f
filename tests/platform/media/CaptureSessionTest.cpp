/*
 * Follows a frame from a camera through a capture session to an output, which converts it to BGRA
 * in a pixel buffer and hands it to a handler on a serial queue. The session also keeps the latest
 * frame in RGBA, handler or not. Frames come either from the camera's own 0.1 s timer, driven by
 * advance(), or from deliver() calls made by the test. The tests fix what happens at the edges: a
 * busy handler, no handler, a stopped session and buffers that are used again.
 */
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/CaptureSession.h"
#include "platform/testing/MainLoopTest.h"

#include <vector>

using namespace platform;
using namespace platform::media;

namespace {

Bitmap solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, int width = 4, int height = 2) {
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    for (int i = 0; i < width * height; ++i) bitmap.rgba.insert(bitmap.rgba.end(), {r, g, b, 255});
    return bitmap;
}

// The handler in build() captures the fixture and writes to seen_, so the loop must be run before
// seen_ is read.
class CaptureSessionTest : public platform::testing::MainLoopTest {
protected:
    // A session on a camera filming `frame`, its output handing frames to `seen` on a serial
    // queue as (the first BGRA pixel, the buffer's generation).
    struct Seen {
        std::vector<std::uint8_t> firstPixel;
        // Whether the handler ran on queue_, as asked of the queue inside the handler.
        bool onQueue = false;
    };
    // Makes a new camera, session and output on each call, so a test may call it more than once.
    // An empty bitmap gives the camera nothing to film by itself; the test then supplies each
    // frame with deliver().
    void build(Bitmap frame, bool withHandler = true) {
        camera_ = std::make_shared<FrameCaptureDevice>(std::move(frame), 0.1);
        session_ = CaptureSession::create();
        auto input = CaptureDeviceInput::create(camera_);
        ASSERT_TRUE(session_->canAddInput(input));
        session_->addInput(input);
        // The same input cannot be added twice.
        EXPECT_FALSE(session_->canAddInput(input));
        output_ = CaptureVideoDataOutput::create();
        if (withHandler) {
            output_->setSampleBufferHandler(
                [this](const SampleBuffer& sample) {
                    auto* buffer = sample.imageBuffer;
                    EXPECT_EQ(buffer->baseAddress(), nullptr);   // unlocked
                    // The pixels can be reached only between lock and unlock, so the four bytes
                    // are copied into seen_ before the unlock.
                    buffer->lockBaseAddress();
                    const std::uint8_t* p = buffer->baseAddress();
                    seen_.push_back({{p[0], p[1], p[2], p[3]}, queue_->isCurrent()});
                    buffer->unlockBaseAddress();
                },
                queue_);
        }
        session_->addOutput(output_);
    }

    std::shared_ptr<DispatchQueue> queue_ = DispatchQueue::serial("test.capture");
    std::shared_ptr<FrameCaptureDevice> camera_;
    std::shared_ptr<CaptureSession> session_;
    std::shared_ptr<CaptureVideoDataOutput> output_;
    std::vector<Seen> seen_;
};

TEST_F(CaptureSessionTest, ARunningSessionHandsBgraFramesToTheHandlerOnItsQueue) {
    build(solid(10, 20, 30));
    advance(1);
    EXPECT_TRUE(seen_.empty());   // not started: the camera films for nobody
    session_->startRunning();
    // Frames fall at 0, 0.1 and 0.2 s, which makes three by 0.25 s.
    advance(0.25);                // the first frame at once, then every 0.1 s
    ASSERT_EQ(seen_.size(), 3u);
    // The camera films red 10, green 20, blue 30; the handler gets blue first, while latestFrame()
    // below still has red first.
    EXPECT_EQ(seen_[0].firstPixel, (std::vector<std::uint8_t>{30, 20, 10, 255}));
    EXPECT_TRUE(seen_[0].onQueue);
    EXPECT_EQ(session_->latestFrame().rgba[0], 10);

    session_->stopRunning();
    advance(1);
    EXPECT_EQ(seen_.size(), 3u);
    // Stopping must also detach the session from the camera, not merely silence the output.
    EXPECT_EQ(camera_->runningSessionCount(), 0u);
}

// With discarding on, one of the three frames reaches the handler and two count as dropped. With
// it off all three wait their turn and none is dropped.
TEST_F(CaptureSessionTest, LateFramesAreDroppedWhileTheHandlerIsBusyUnlessAskedToQueue) {
    for (bool discard : {true, false}) {
        SCOPED_TRACE(discard);
        seen_.clear();
        build(Bitmap{});
        output_->setAlwaysDiscardsLateVideoFrames(discard);
        session_->startRunning();
        // Three frames in one turn: the queue runs the handler only on a later turn.
        camera_->deliver(solid(1, 0, 0));
        camera_->deliver(solid(2, 0, 0));
        camera_->deliver(solid(3, 0, 0));
        runUntilIdle();
        EXPECT_EQ(seen_.size(), discard ? 1u : 3u);
        EXPECT_EQ(output_->droppedCount(), discard ? 2u : 0u);
        if (!discard) {
            // Index 2 is red in BGRA, the channel that numbers the frames. Had the waiting frames
            // shared a buffer, a later one could have overwritten those before it.
            EXPECT_EQ(seen_[2].firstPixel[2], 3);   // in order, each in its own buffer
        }
    }
}

TEST_F(CaptureSessionTest, AFramesBufferIsReusedOnceItsHandlerReturns) {
    build(Bitmap{});
    const PixelBuffer* kept = nullptr;
    std::uint64_t generation = 0;
    // Replaces the handler set by build(). It keeps only the buffer's address, for comparison, and
    // reads no pixels after it returns.
    output_->setSampleBufferHandler(
        [&](const SampleBuffer& sample) {
            kept = sample.imageBuffer;
            generation = sample.imageBuffer->generation();
        },
        queue_);
    session_->startRunning();
    camera_->deliver(solid(1, 0, 0));
    // The first handler call must finish before the second frame is delivered, or the buffer would
    // still be in use.
    runUntilIdle();
    const PixelBuffer* first = kept;
    camera_->deliver(solid(2, 0, 0));
    runUntilIdle();
    // The same memory holds the next frame: whoever keeps pixels must copy them.
    EXPECT_EQ(kept, first);
    // The address stays the same, so the generation is what tells one frame from the next: 1 for
    // the first, 2 for the second.
    EXPECT_EQ(generation, 2u);
}

// Five tenths of a second bring several frames, yet none counts as delivered, because no handler
// was set.
TEST_F(CaptureSessionTest, FramesWithoutAHandlerAreDropped) {
    build(solid(1, 2, 3), false);
    session_->startRunning();
    advance(0.5);
    EXPECT_EQ(output_->deliveredCount(), 0u);
    EXPECT_FALSE(session_->latestFrame().empty());   // the preview still shows them
}

TEST_F(CaptureSessionTest, TheDefaultCameraIsWhatWasInstalledAndAResetTakesItAway) {
    EXPECT_EQ(CaptureDevice::defaultVideoDevice(), nullptr);
    // A null camera gives a null input, so the result of defaultVideoDevice() can be passed on
    // before it is checked.
    EXPECT_EQ(CaptureDeviceInput::create(nullptr), nullptr);
    auto camera = std::make_shared<FrameCaptureDevice>();
    CaptureDevice::setDefaultVideoDevice(camera);
    EXPECT_EQ(CaptureDevice::defaultVideoDevice(), camera);
    // The installed camera is process-wide state; the reset clears it so that it cannot leak into
    // whatever runs next.
    ProcessState::resetAll();
    EXPECT_EQ(CaptureDevice::defaultVideoDevice(), nullptr);
}

TEST_F(CaptureSessionTest, AFileCameraFilmsThePictureInTheFile) {
    auto missing = FrameCaptureDevice::fromFile(home() / "none.png");
    EXPECT_FALSE(missing);
    auto png = encodePng(solid(200, 100, 50, 8, 6));
    ASSERT_TRUE(png);
    ASSERT_TRUE(files::writeAtomically(home() / "frame.png", *png));
    auto camera = FrameCaptureDevice::fromFile(home() / "frame.png");
    ASSERT_TRUE(camera);
    auto session = CaptureSession::create();
    session->addInput(CaptureDeviceInput::create(*camera));
    session->startRunning();
    // Less than one 0.1 s interval is enough, because the first frame comes as soon as the session
    // starts.
    advance(0.05);
    const auto frame = session->latestFrame();
    EXPECT_EQ(frame.width, 8);
    EXPECT_EQ(frame.rgba[0], 200);
}

}  // namespace
