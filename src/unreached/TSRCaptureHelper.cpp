/*
 * Builds one camera session lazily and runs it from a serial queue, while the preview layer is
 * handled on the main queue. The mutex guards the frame handler and the building of the session,
 * since both are reached from more than one thread. Showing goes from the queue to the main queue,
 * stopping stays on the queue, and frames pass from the output through the helper to the current
 * handler.
 */
#include "unreached/TSRCaptureHelper.h"

#include "platform/media/CaptureDevice.h"
#include "platform/ui/Screen.h"

TSRCaptureHelper::TSRCaptureHelper()
    : captureSessionQueue_(platform::DispatchQueue::serial(kQueueLabel)),
      screenScale_(platform::ui::Screen::main().scale()) {}

TSRCaptureHelper::~TSRCaptureHelper() {
    captureSessionQueue_.reset();
    captureVideoPreviewLayer_.reset();
    if (captureSession_ && captureOutput_ && !captureSession_->canAddOutput(captureOutput_)) {
        captureSession_->removeOutput(captureOutput_);
    }
    captureOutput_.reset();
    // Covers a helper that is released without stopCapture() having been called.
    if (captureSession_) captureSession_->stopRunning();
    captureSession_.reset();
}

void TSRCaptureHelper::setDidOutputSampleBufferHandle(FrameHandler handler) {
    std::lock_guard l(m_);
    didOutputSampleBuffer_ = std::move(handler);
}

std::shared_ptr<platform::media::CaptureSession> TSRCaptureHelper::captureSession() {
    std::lock_guard l(m_);
    if (captureSession_) return captureSession_;
    auto session = platform::media::CaptureSession::create();
    // No camera, or no access to it: there is no input, and nothing says so.
    captureInput_ = platform::media::CaptureDeviceInput::create(platform::media::CaptureDevice::defaultVideoDevice());
    if (session->canAddInput(captureInput_)) session->addInput(captureInput_);
    captureOutput_ = platform::media::CaptureVideoDataOutput::create();
    captureOutput_->setAlwaysDiscardsLateVideoFrames(true);
    // The helper owns the output and the output owns this handler, so a strong capture would form
    // a cycle and the helper would never be destroyed.
    std::weak_ptr<TSRCaptureHelper> weak = weak_from_this();
    captureOutput_->setSampleBufferHandler(
        [weak](const platform::media::SampleBuffer& sample) {
            if (auto self = weak.lock()) self->captureOutputDidOutputSampleBuffer(sample);
        },
        captureSessionQueue_);
    session->addOutput(captureOutput_);
    using Preset = platform::media::CaptureSessionPreset;
    // The larger preset needs both a screen scale above 1 and the session's consent: at scale 1
    // the choice is Medium even if 960x540 is possible.
    if (screenScale_ > 1 && session->canSetSessionPreset(Preset::IFrame960x540)) {
        session->setSessionPreset(Preset::IFrame960x540);
    } else {
        session->setSessionPreset(Preset::Medium);
    }
    // Stored last and under the lock, so stopCapture() finds either no session or a fully
    // configured one.
    captureSession_ = std::move(session);
    return captureSession_;
}

std::shared_ptr<platform::ui::CaptureVideoPreviewLayer> TSRCaptureHelper::captureVideoPreviewLayer() {
    if (!captureVideoPreviewLayer_) {
        captureVideoPreviewLayer_ = std::make_shared<platform::ui::CaptureVideoPreviewLayer>(captureSession());
        captureVideoPreviewLayer_->setVideoGravity(platform::ui::ContentMode::ScaleAspectFill);
    }
    return captureVideoPreviewLayer_;
}

void TSRCaptureHelper::showCaptureOnView(const std::shared_ptr<platform::ui::View>& view) {
    std::weak_ptr<platform::ui::View> weakView = view;
    auto queue = captureSessionQueue_;
    // The strong self keeps the helper alive until both steps have run. The view is held weakly,
    // so a page closed meanwhile is not kept and simply gets no preview.
    queue->async([self = shared_from_this(), weakView] {
        self->captureSession()->startRunning();
        platform::DispatchQueue::main()->async([self, weakView] {
            auto target = weakView.lock();
            if (!target) return;
            auto layer = self->captureVideoPreviewLayer();
            layer->setFrame(target->bounds());
            // Showing again in the same view only refreshes the frame; the layer is added only if
            // it sits elsewhere or nowhere.
            if (layer->superlayer() != target->layer().get()) target->layer()->addSublayer(layer);
        });
    });
}

void TSRCaptureHelper::stopCapture() {
    // The queue is serial, so a stop requested after a show runs after that start.
    captureSessionQueue_->async([self = shared_from_this()] {
        std::shared_ptr<platform::media::CaptureSession> session;
        {
            std::lock_guard l(self->m_);
            // Reads the field instead of calling captureSession(), which would build a session
            // just to stop it.
            session = self->captureSession_;
        }
        if (session) session->stopRunning();
    });
}

void TSRCaptureHelper::captureOutputDidOutputSampleBuffer(const platform::media::SampleBuffer& sample) {
    FrameHandler handler;
    {
        std::lock_guard l(m_);
        // Copied so that the call happens outside the lock: the mutex is not recursive, and a
        // handler that replaces itself or asks for the session would otherwise deadlock.
        handler = didOutputSampleBuffer_;
    }
    if (handler) handler(sample);
}
