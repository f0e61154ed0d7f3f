/*
 * Shows the camera until one frame decodes, then hands over that frame's symbols and picture. The
 * frame handler set in viewDidLoad does the decoding and posts the result to the main queue, where
 * deliver stops the camera and calls the delegate. Appearing and disappearing start and stop the
 * capture around it.
 */
#include "unreached/ZBarReaderViewController.h"

#include "unreached/TSRVideoOutputSampleBufferFactory.h"

ZBarReaderViewController::ZBarReaderViewController() = default;

ZBarReaderViewController::~ZBarReaderViewController() {
    // captureHelper() shares the helper, which may outlive the reader; it is null if the view
    // never loaded.
    if (helper_) helper_->setDidOutputSampleBufferHandle(nullptr);
}

void ZBarReaderViewController::viewDidLoad() {
    platform::ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(platform::ui::Color::black());
    preview_ = std::make_shared<platform::ui::View>(view()->bounds());
    preview_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleSize);
    preview_->setAccessibilityIdentifier("readerView");
    view()->addSubview(preview_);
    helper_ = std::make_shared<TSRCaptureHelper>();
    // The scanner and the found flag are shared with the capture queue; the reader itself is
    // reached only back on the main queue, and only while it lives.
    std::weak_ptr<ZBarReaderViewController> weak =
        std::static_pointer_cast<ZBarReaderViewController>(shared_from_this());
    auto scanner = scanner_;
    auto found = found_;
    helper_->setDidOutputSampleBufferHandle([weak, scanner, found](const platform::media::SampleBuffer& sample) {
        if (found->load()) return;
        auto symbols = scanner->scanSample(sample);
        // The load above only saves work; exchange returns the previous value, so of two
        // overlapping frames just one goes on.
        if (symbols.empty() || found->exchange(true)) return;
        ZBarReaderInfo info{std::move(symbols), TSRVideoOutputSampleBufferFactory::imageFromSampleBuffer(sample)};
        platform::DispatchQueue::main()->async([weak, info = std::move(info)]() mutable {
            if (auto self = weak.lock()) self->deliver(std::move(info));
        });
    });
}

void ZBarReaderViewController::viewDidAppear(bool animated) {
    platform::ui::ViewController::viewDidAppear(animated);
    // Once a code is found, showing the reader again leaves the camera off.
    if (!found_->load()) helper_->showCaptureOnView(preview_);
}

void ZBarReaderViewController::viewDidDisappear(bool animated) {
    platform::ui::ViewController::viewDidDisappear(animated);
    if (helper_) helper_->stopCapture();
}

void ZBarReaderViewController::deliver(ZBarReaderInfo info) {
    if (delivered_) return;
    // Set before the delegate is called, so hasResult() is already true inside the callback.
    delivered_ = true;
    helper_->stopCapture();
    if (auto d = readerDelegate_.lock()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
}
