/*
 * Tests the scanning page from its parts upwards: the overlay and its window for each style, the
 * helper that runs the capture session, the conversion of frames to pictures, the barcode reader,
 * and then the page that joins overlay and helper. A device that holds a drawn QR frame is set as
 * the default camera; its samples pass through the session to the helper's handler, where the
 * tests count, copy or decode them. Starting and stopping take effect while the loop or the clock
 * runs, so tests call runUntilIdle or advance before they ask whether the session is running.
 */
#include "UnreachedTest.h"

#include "unreached/ButtonTSRButtonTitlePosition.h"
#include "unreached/TSRCaptureHelper.h"
#include "unreached/TSRCodeViewController.h"
#include "unreached/TSRFoundationCommon.h"
#include "unreached/TSRScanningView.h"
#include "unreached/TSRTestCameraFrame.h"
#include "unreached/TSRVideoOutputSampleBufferFactory.h"
#include "unreached/ZBarImageScanner.h"

#include "platform/foundation/Log.h"
#include "platform/media/CaptureDevice.h"
#include "platform/modules/Module.h"
#include "platform/ui/Animator.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <filesystem>

using platform::media::FrameCaptureDevice;
using platform::media::SampleBuffer;
using platform::ui::Rect;

namespace {

// Drawn into the camera's frame and expected back from the decoder, so both sides of the
// comparison use this one constant.
constexpr const char* kUrl = "https://www.tessaro.example/u/100?invite=1";

class ScannerTest : public UnreachedUiTest {
protected:
    // Replaces the default video device for whatever asks for one afterwards. The fixture keeps
    // its own pointer, so a test can swap the filmed frame or ask how many sessions still run on
    // the camera.
    void installCamera(const std::string& text = kUrl) {
        camera_ = std::make_shared<FrameCaptureDevice>(TSRTestCameraFrame::qrFrame(text));
        platform::media::CaptureDevice::setDefaultVideoDevice(camera_);
    }
    // What a redraw of the overlay draws (and sets on its subviews).
    static platform::ui::RecordingContext redraw(TSRScanningView& overlay) {
        platform::ui::RecordingContext context;
        overlay.drawRect(context, overlay.bounds());
        return context;
    }
    // A helper whose frame handler runs `handler`, showing its camera in a view of its own.
    std::shared_ptr<TSRCaptureHelper> showCamera(std::function<void(const SampleBuffer&)> handler) {
        auto helper = std::make_shared<TSRCaptureHelper>();
        // Set before the capture is shown, so the first frame already finds its handler.
        helper->setDidOutputSampleBufferHandle(std::move(handler));
        preview_ = std::make_shared<platform::ui::View>(Rect(0, 0, 320, 480));
        showView(preview_);
        helper->showCaptureOnView(preview_);
        return helper;
    }
    std::shared_ptr<FrameCaptureDevice> camera_;
    // Held by the fixture so that the view outlives showCamera() and its layer can be compared
    // with the preview layer's superlayer.
    std::shared_ptr<platform::ui::View> preview_;
};

TEST_F(ScannerTest, EachOverlayStyleHasItsWindowTipAndQrOnlyViews) {
    auto overlay = std::make_shared<TSRScanningView>(Rect(0, 64, 320, 504));
    showView(overlay);
    // Style 0 stands first and last, which shows that the QR views come back after three styles
    // that hide them. The tip's y is the window's foot plus a gap that depends on the style: 30 +
    // 210 + 30 = 270 for style 0, 20 + 280 + 20 = 320 for styles 1 and 2, and 100 + 50 + 25 = 175
    // for style 3.
    struct Case {
        int style;
        Rect window;
        double tipY;
        bool qrViews;
        const char* tip;
    } cases[] = {
        {0, Rect(55, 30, 210, 210), 270, true, "将二维码/条码放入框内，即可自动扫描"},
        {1, Rect(20, 20, 280, 280), 320, false, "将书、CD、电影海报放入框内，即可自动扫描"},
        {2, Rect(20, 20, 280, 280), 320, false, "扫一下周围环境，讯在附近街景"},
        {3, Rect(50, 100, 220, 50), 175, false, "将英文单词放入框内"},
        {0, Rect(55, 30, 210, 210), 270, true, "将二维码/条码放入框内，即可自动扫描"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        overlay->transformScanningTypeWithStyle(c.style);
        // The redraw comes before the checks because drawing also places, shows and hides the
        // subviews that they read.
        const auto drawn = redraw(*overlay);
        EXPECT_EQ(overlay->clearRect(), c.window);
        EXPECT_EQ(overlay->QRCodeTipLabel().frame().y(), c.tipY);
        EXPECT_EQ(overlay->QRCodeTipLabel().text(), c.tip);
        EXPECT_EQ(overlay->scanningImageView().isHidden(), !c.qrViews);
        EXPECT_EQ(overlay->myQRCodeButton().isHidden(), !c.qrViews);
        // The window is cleared to the camera picture and outlined half a point outside it.
        const auto& commands = drawn.commands();
        auto clear = std::find_if(commands.begin(), commands.end(), [](const auto& cmd) {
            return cmd.kind == platform::ui::RecordingContext::Kind::Clear;
        });
        ASSERT_NE(clear, commands.end());
        EXPECT_EQ(clear->rect, c.window);
        // The outline has to be the last command, so nothing is drawn over it. For style 0 the
        // window (55, 30, 210, 210) gives an outline of (54.5, 29.5, 211, 211): half a point
        // further out on each side, so one point more in width and height.
        const auto& outline = commands.back();
        EXPECT_EQ(outline.kind, platform::ui::RecordingContext::Kind::Stroke);
        EXPECT_EQ(outline.lineWidth, 0.5);
        EXPECT_EQ(outline.path.bounds(), Rect(c.window.x() - 0.5, c.window.y() - 0.5, c.window.width() + 1,
                                             c.window.height() + 1));
    }
    // The "我的二维码" button stands 30 points under the QR tip, centred.
    EXPECT_EQ(overlay->myQRCodeButton().frame(), Rect(120, 320, 80, 20));
}

TEST_F(ScannerTest, TheScanLineSweepsTheQrWindowForeverEvenWhileHidden) {
    auto overlay = std::make_shared<TSRScanningView>(Rect(0, 0, 320, 504));
    showView(overlay);
    // This is a copy of the list at this moment; sweep points into it, and the list has to be
    // fetched again after the clock has moved.
    const auto flights = platform::ui::Animator::shared().inFlight();
    auto sweep = std::find_if(flights.begin(), flights.end(), [](const auto& r) { return r.name == "scanning"; });
    ASSERT_NE(sweep, flights.end());
    EXPECT_EQ(sweep->duration, TSRScanningView::kScanDuration);
    EXPECT_EQ(sweep->curve, platform::ui::AnimationCurve::Linear);
    // While the animation runs, the frame already holds its end value. The line is 3 points high
    // and the window ends at 30 + 210 = 240, so its last y is 237.
    EXPECT_EQ(overlay->scanningImageView().frame(), Rect(55, 237, 210, 3));   // from y 30 to the window's foot
    overlay->transformScanningTypeWithStyle(2);
    redraw(*overlay);
    advance(60);
    EXPECT_TRUE(overlay->scanningImageView().isHidden());
    const auto later = platform::ui::Animator::shared().inFlight();
    EXPECT_TRUE(std::any_of(later.begin(), later.end(), [](const auto& r) { return r.name == "scanning"; }));
}

TEST_F(ScannerTest, TypeZeroPutsTheTitleUnderTheImageAndOtherTypesChangeNothing) {
    for (int type : {0, 1, 7}) {
        SCOPED_TRACE(type);
        auto button = std::make_shared<platform::ui::Button>(Rect(0, 0, 35, 46));
        button->setImage(platform::ui::Image::withColor(platform::ui::Color::red(), {20, 18}));
        button->setTitle(std::string("扫码"));
        button->titleLabel()->setFont(platform::ui::Font::systemFont(12));
        showView(button);
        // Both sizes are read before the call, because the expected insets are built from the
        // layout as it was without them.
        const auto image = button->imageView()->frame().size;
        const auto title = button->titleLabel()->frame().size;
        ButtonTSRButtonTitlePosition::setTitlePositionWithType(*button, type);
        if (type == 0) {
            // The title goes left by the image's width and down by its height plus 2; the image
            // goes up by the title's height plus 2 and right by its width. If the image view has
            // the image's own 20 by 18, the title's insets are {0, -20, -20, 0}.
            EXPECT_EQ(button->titleEdgeInsets(), (platform::ui::EdgeInsets{0, -image.width, -(image.height + 2), 0}));
            EXPECT_EQ(button->imageEdgeInsets(), (platform::ui::EdgeInsets{-(title.height + 2), 0, 0, -title.width}));
            // The frames follow the new insets after a layout. The check below tolerates an
            // overlap of up to one point.
            button->layoutIfNeeded();
            EXPECT_GT(button->titleLabel()->frame().y(), button->imageView()->frame().maxY() - 1);
        } else {
            EXPECT_EQ(button->titleEdgeInsets(), platform::ui::EdgeInsets{});
            EXPECT_EQ(button->imageEdgeInsets(), platform::ui::EdgeInsets{});
        }
    }
    EXPECT_EQ(TSRFoundationCommon::getAdapterHeight(), 0);
}

TEST_F(ScannerTest, AFramesPictureIsACopyThatOutlivesTheCamerasBuffer) {
    installCamera();
    auto helper = std::make_shared<TSRCaptureHelper>();
    std::shared_ptr<platform::ui::Image> first;
    std::vector<bool> onQueue;
    // The handler is stored in the helper and refers to it, so the capture is by reference. A
    // captured copy of the shared pointer would make the helper own itself, and it would never be
    // released.
    helper->setDidOutputSampleBufferHandle([&](const SampleBuffer& sample) {
        onQueue.push_back(helper->captureSessionQueue()->isCurrent());
        // Converts the first frame alone, so the frames that follow cannot replace the picture
        // under test.
        if (!first) first = TSRVideoOutputSampleBufferFactory::imageFromSampleBuffer(sample);
    });
    auto view = std::make_shared<platform::ui::View>(Rect(0, 0, 320, 480));
    showView(view);
    helper->showCaptureOnView(view);
    advance(0.05);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), (platform::ui::Size{640, 480}));
    // Copies the pixels by value, so a change to the picture's own memory would show up as a
    // difference later.
    const auto before = first->bitmap().rgba;
    // The camera now films black into the same buffer; the picture keeps the QR frame.
    auto black = TSRTestCameraFrame::qrFrame(kUrl);
    std::fill(black.rgba.begin(), black.rgba.end(), std::uint8_t(0));
    camera_->setFrame(black);
    advance(0.3);
    EXPECT_EQ(first->bitmap().rgba, before);
    EXPECT_TRUE(std::all_of(onQueue.begin(), onQueue.end(), [](bool b) { return b; }));
    // At least three deliveries show that frames kept coming after the first, so the picture is
    // compared while the camera is still at work.
    EXPECT_GE(onQueue.size(), 3u);
    // A sample without a picture yields null, not an empty image, so callers have to check the
    // result.
    EXPECT_EQ(TSRVideoOutputSampleBufferFactory::imageFromSampleBuffer(SampleBuffer{}), nullptr);
}

TEST_F(ScannerTest, TheHelperShowsThePreviewOnceTheCameraRunsAndStopsItWhenAskedOrReleased) {
    installCamera();
    // Declared before the helper so that it is destroyed after it; the handler writes to it by
    // reference.
    int frames = 0;
    auto helper = showCamera([&](const SampleBuffer&) { ++frames; });
    auto& view = preview_;
    EXPECT_FALSE(helper->captureVideoPreviewLayer()->superlayer());   // attached after the start
    runUntilIdle();
    // Kept in a local because its state is read again after the helper has been released.
    auto session = helper->captureSession();
    EXPECT_TRUE(session->isRunning());
    EXPECT_EQ(session->sessionPreset(), platform::media::CaptureSessionPreset::IFrame960x540);
    EXPECT_EQ(helper->captureVideoPreviewLayer()->superlayer(), view->layer().get());
    EXPECT_EQ(helper->captureVideoPreviewLayer()->frame(), view->bounds());

    helper->stopCapture();
    runUntilIdle();
    EXPECT_FALSE(session->isRunning());
    // Taken once the loop is idle, so a frame that was already on its way when the stop was asked
    // for is not mistaken for a late one.
    const int stopped = frames;
    advance(1);
    EXPECT_EQ(frames, stopped);
    helper->showCaptureOnView(view);
    runUntilIdle();
    EXPECT_TRUE(session->isRunning());
    // One start for each call of showCaptureOnView. It is the same session object both times:
    // stopping leaves it usable for another start.
    EXPECT_EQ(session->startCount(), 2);

    // Capture is running at this point and stopCapture is not called, so it is the release itself
    // that has to stop the session and free the camera.
    helper.reset();
    runUntilIdle();
    EXPECT_FALSE(session->isRunning());
    EXPECT_EQ(camera_->runningSessionCount(), 0u);
}

TEST_F(ScannerTest, WithoutACameraThePreviewStaysEmptyAndNothingComplains) {
    int frames = 0;
    // showCamera() builds the helper and its view but installs no device, so this session has
    // nothing to film.
    auto helper = showCamera([&](const SampleBuffer&) { ++frames; });
    advance(1);
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(helper->captureSession()->latestFrame().empty());
    // The layer is attached here too; an absent camera shows itself by missing frames and not by a
    // missing layer.
    EXPECT_EQ(helper->captureVideoPreviewLayer()->superlayer(), preview_->layer().get());
}

TEST_F(ScannerTest, AQrCodeFilmedByTheCameraReadsBackThroughTheCaptureHelper) {
    installCamera();
    ZBarImageScanner scanner;
    std::vector<std::string> read;
    std::shared_ptr<platform::ui::Image> picture;
    auto helper = showCamera([&](const SampleBuffer& sample) {
        // Each delivered frame is decoded, so the same text may be read several times within the
        // 0.05 seconds. That is why the test looks at the first entry and not at the count.
        for (const auto& s : scanner.scanSample(sample)) read.push_back(s.data);
        if (!picture) picture = TSRVideoOutputSampleBufferFactory::imageFromSampleBuffer(sample);
    });
    advance(0.05);
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read.front(), kUrl);
    // The picture of the frame holds the same code.
    ASSERT_TRUE(picture);
    // A fresh scanner gets the picture alone, so the result does not depend on what the first one
    // has already seen. One still image gives exactly one symbol.
    const auto again = ZBarImageScanner().scanImage(picture->bitmap());
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].type, ZBarImageScanner::kSymbologyQRCode);
    EXPECT_EQ(again[0].data, kUrl);
}

TEST_F(ScannerTest, WithoutItsLibraryAScannerSaysSoAndFindsNothing) {
    platform::LogCapture log;
    // Has to stand before the scanner, which looks for its library while it is constructed: the
    // message is in the log as soon as the constructor returns.
    platform::modules::Withheld withheld("zbar");
    ZBarImageScanner scanner;
    EXPECT_TRUE(log.contains("the zbar module cannot be loaded"));
    EXPECT_FALSE(scanner.setSymbology(ZBarImageScanner::kSymbologyI25, ZBarImageScanner::kConfigEnable, 0));
    // A well-formed picture of 8 by 8 pixels at four bytes each; the scan answers with an empty
    // list.
    platform::media::Bitmap picture{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255)};
    EXPECT_TRUE(scanner.scanImage(picture).empty());
}

// The scanner page ----------------------------------------------------------------------------

class ScannerPageTest : public ScannerTest {
protected:
    // The camera is installed before the page is pushed, because showing the page starts the
    // capture.
    ScannerPageTest() {
        installCamera();
        page_ = std::make_shared<TSRCodeViewController>();
        push(page_);
    }
    // Listed in the order of the buttons' tags, so an index here is also the style that the button
    // sets: the word button is 3 and gives the window of style 3. The pointers are valid as long
    // as page_ lives.
    std::vector<platform::ui::Button*> buttons() {
        return {&page_->scanQRCodeButton(), &page_->scanBookButton(), &page_->scanStreetButton(), &page_->scanWordButton()};
    }
    std::vector<bool> selected() {
        std::vector<bool> out;
        for (auto* b : buttons()) out.push_back(b->isSelected());
        return out;
    }
    std::shared_ptr<TSRCodeViewController> page_;
};

TEST_F(ScannerPageTest, OpensInQrModeWithTheCameraUnderTheOverlay) {
    EXPECT_EQ(page_->title(), "扫一扫");
    EXPECT_EQ(page_->view()->backgroundColor(), platform::ui::Color::grey(0.5));
    EXPECT_EQ(selected(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(page_->scanningView().scanningStyle(), 0);
    // The buttons are 35 wide with 36 points between them, which makes a step of 71. The last one
    // ends at 249 + 35 = 284 and leaves 36 again up to the page's width of 320.
    const double xs[] = {36, 107, 178, 249};
    const char* titles[] = {"扫码", "封面", "街景", "翻译"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons()[std::size_t(i)]->frame(), Rect(xs[i], 8, 35, 46));
        EXPECT_EQ(buttons()[std::size_t(i)]->tag(), i);
        EXPECT_EQ(buttons()[std::size_t(i)]->currentTitle(), titles[i]);
    }
    // Subviews are stacked from back to front. The overlay has to lie above the preview for its
    // cleared window to show the camera, and the buttons above both to be reachable.
    const auto subviews = page_->view()->subviews();
    ASSERT_EQ(subviews.size(), 3u);
    EXPECT_EQ(subviews[0].get(), &page_->preview());
    EXPECT_EQ(subviews[1].get(), &page_->scanningView());
    EXPECT_EQ(subviews[2].get(), &page_->buttonContainerView());
    EXPECT_EQ(page_->buttonContainerView().frame(), Rect(0, page_->view()->bounds().height() - 62, 320, 62));
    EXPECT_EQ(page_->scanningView().frame().y(), 64);

    advance(0.05);
    EXPECT_TRUE(page_->captureHelper().captureSession()->isRunning());
    EXPECT_FALSE(page_->captureHelper().captureSession()->latestFrame().empty());
}

TEST_F(ScannerPageTest, AModeButtonSelectsItselfAloneAndRestylesTheOverlay) {
    ASSERT_TRUE(driver_.tap(&page_->scanWordButton()));
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, false, true}));
    platform::ui::RecordingContext context;
    page_->scanningView().drawRect(context, page_->scanningView().bounds());
    EXPECT_EQ(page_->scanningView().clearRect(), Rect(50, 100, 220, 50));
    EXPECT_TRUE(page_->scanningView().myQRCodeButton().isHidden());

    ASSERT_TRUE(driver_.tap(&page_->scanQRCodeButton()));
    // The second tap hits a button that is already selected; it has to stay selected and not
    // toggle off.
    ASSERT_TRUE(driver_.tap(&page_->scanQRCodeButton()));
    EXPECT_EQ(selected(), (std::vector<bool>{true, false, false, false}));
    page_->scanningView().drawRect(context, page_->scanningView().bounds());
    EXPECT_EQ(page_->scanningView().scanningStyle(), 0);
    EXPECT_FALSE(page_->scanningView().scanningImageView().isHidden());
}

TEST_F(ScannerPageTest, FramesAndPhotosChangeNothingOnThePage) {
    std::filesystem::create_directories(home() / "Photos");
    platform::settings::set("photos.folder", "Photos");
    // Taken before the clock moves. The comparison at the end therefore covers both the second of
    // camera frames and the picked photo.
    const auto before = driver_.dumpTree();
    advance(1);
    page_->showPhotoLibray();
    auto picker = page_->photoPicker();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isPresented());
    // The picked picture holds a code that can be read, so a page that acted on it would be
    // noticed by a changed tree or an opened URL.
    picker->pickImage(TSRTestCameraFrame::qrFrame(kUrl));
    runUntilIdle();
    EXPECT_FALSE(page_->photoPicker());
    EXPECT_EQ(driver_.dumpTree(), before);
    EXPECT_TRUE(platform::ui::Application::shared().openedURLs().empty());
}

TEST_F(ScannerPageTest, TheCameraRunsOnlyWhileThePageIsShownAndStopsWithThePage) {
    advance(0.05);
    // Held separately because it is asked for its state after page_ has been reset.
    auto session = page_->captureHelper().captureSession();
    ASSERT_TRUE(session->isRunning());
    // Covers the page without removing it. The session stops while the other page is on top and
    // starts again once that page is popped.
    nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    driver_.settle();
    runUntilIdle();
    EXPECT_FALSE(session->isRunning());
    nav_->popViewController(false);
    driver_.settle();
    runUntilIdle();
    EXPECT_TRUE(session->isRunning());

    // The pop takes the page off the navigation stack and the reset drops the fixture's reference.
    // With both gone the page can be destroyed, and no session may be left running on the camera.
    nav_->popViewController(false);
    driver_.settle();
    page_.reset();
    runUntilIdle();
    EXPECT_FALSE(session->isRunning());
    EXPECT_EQ(camera_->runningSessionCount(), 0u);
}

}  // namespace
