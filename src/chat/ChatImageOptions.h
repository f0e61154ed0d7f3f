#pragma once

#include "platform/services/ImImageOptions.h"

// How the chat has the messaging client encode a picture it sends: the JPEG quality, 0.0-1.0.
// The send helper uses 0.6. Any thread may read it once it is handed to a message.
class ChatImageOptions : public platform::im::ImImageOptions {
public:
    double compressionQuality() const override { return compressionQuality_; }
    void setCompressionQuality(float quality) { compressionQuality_ = quality; }

private:
    float compressionQuality_ = 0;
};
