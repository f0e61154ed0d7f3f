/*
 * Paints the newest frame of a capture session into the layer's bounds, and stays registered as
 * that session's preview observer from construction until destruction.
 */
#include "platform/ui/CaptureVideoPreviewLayer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/media/CaptureSession.h"
#include "platform/ui/Image.h"

namespace platform::ui {

CaptureVideoPreviewLayer::CaptureVideoPreviewLayer(std::shared_ptr<media::CaptureSession> session)
    : session_(std::move(session)) {
    if (!session_) return;
    std::weak_ptr<bool> alive = alive_;
    session_->setPreviewObserver([alive] {
        auto* loop = RunLoop::mainIfAny();
        if (!loop) return;
        loop->post([alive] {
            if (!alive.expired()) markDisplayDirty();
        });
    });
}

CaptureVideoPreviewLayer::~CaptureVideoPreviewLayer() {
    // The session is shared and may outlive the layer, so its observer is taken off here.
    if (session_) session_->setPreviewObserver(nullptr);
}

void CaptureVideoPreviewLayer::drawInContext(GraphicsContext& ctx) const {
    if (!session_) return;
    auto frame = session_->latestFrame();
    if (frame.empty()) return;
    auto image = Image::fromBitmap(std::move(frame));
    ctx.save();
    // Aspect fill can reach beyond the bounds; the clip trims it, and restoring the context keeps
    // later drawing unclipped.
    ctx.clipToRect(bounds());
    ctx.drawImage(*image, bounds(), gravity_);
    ctx.restore();
}

}  // namespace platform::ui
