#pragma once

namespace platform::im {

// Events of ImDeviceManager, delivered on the main run loop. Held weakly; every method has an
// empty default.
class ImDeviceManagerDelegate {
public:
    virtual ~ImDeviceManagerDelegate() = default;

    // The proximity sensor (while enabled) found something near (true) or not any more.
    virtual void proximitySensorChanged(bool isCloseToUser) {}
    // A recording was cut short by the audio session (a call, a lost device).
    virtual void didInterruptionRecordAudio() {}
};

}  // namespace platform::im
