#pragma once

#include "platform/media/CaptureSession.h"
#include "platform/ui/Image.h"

#include <memory>

// A picture of one camera frame (32-bit BGRA). The pixels are copied while the frame's buffer
// is locked, so the picture stays valid after the camera has taken the buffer back for a later
// frame. Any thread.
class TSRVideoOutputSampleBufferFactory {
public:
    // nullptr for a sample without pixels.
    static std::shared_ptr<platform::ui::Image> imageFromSampleBuffer(const platform::media::SampleBuffer& sample);
};
