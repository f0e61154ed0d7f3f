#pragma once

namespace platform::im {

// How the client encodes a picture it sends: the JPEG quality, 0.0-1.0 as the platform's JPEG
// representation takes it. Callers adopt it with their own options class; a picture sent
// without options is encoded at kDefaultQuality. Any thread may read it.
class ImImageOptions {
public:
    static constexpr double kDefaultQuality = 0.6;

    virtual ~ImImageOptions() = default;
    virtual double compressionQuality() const { return kDefaultQuality; }
};

}  // namespace platform::im
