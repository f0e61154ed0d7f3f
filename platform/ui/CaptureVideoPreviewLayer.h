#pragma once

#include "platform/ui/Layer.h"

#include <memory>

namespace platform::media {
class CaptureSession;
}

namespace platform::ui {

// The live camera picture of a capture session: draws the session's latest frame under its
// video gravity (aspect fill by default), and nothing before the first frame. Each new frame
// marks the display dirty on the main loop, so a window redraws it. Main thread.
class CaptureVideoPreviewLayer : public Layer {
public:
    explicit CaptureVideoPreviewLayer(std::shared_ptr<media::CaptureSession> session);
    ~CaptureVideoPreviewLayer() override;

    const std::shared_ptr<media::CaptureSession>& session() const { return session_; }
    ContentMode videoGravity() const { return gravity_; }
    void setVideoGravity(ContentMode gravity) { gravity_ = gravity; }

    void drawInContext(GraphicsContext& ctx) const override;

private:
    std::shared_ptr<media::CaptureSession> session_;
    ContentMode gravity_ = ContentMode::ScaleAspectFill;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::ui
