#pragma once

#include "platform/media/CaptureSession.h"
#include "platform/media/ImageCodec.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::modules {
struct ZbarLibrary;
}

// One decoded symbol: its symbology (zbar's numbers: 64 QR code, 25 Interleaved 2 of 5, ...)
// and its data as text.
struct ZBarSymbol {
    int type = 0;
    std::string data;
};
using ZBarSymbolSet = std::vector<ZBarSymbol>;

// Finds bar codes and QR codes in pictures with zbar. Each symbology can be switched on or
// off (setSymbology with zbar's symbology, configuration and value numbers: (25, 0, 0)
// switches Interleaved 2 of 5 off). Pictures are read as grey levels. zbar is loaded with the
// first scanner; where it cannot be, the scanner says so in the log once and finds nothing. One
// scanner serves one thread at a time.
class ZBarImageScanner {
public:
    static constexpr int kConfigEnable = 0;
    static constexpr int kSymbologyI25 = 25;
    static constexpr int kSymbologyQRCode = 64;

    ZBarImageScanner();
    ~ZBarImageScanner();
    ZBarImageScanner(const ZBarImageScanner&) = delete;
    ZBarImageScanner& operator=(const ZBarImageScanner&) = delete;

    // false when zbar refuses the setting.
    bool setSymbology(int symbology, int config, int value);

    // The symbols in an RGBA picture, or in a camera frame (BGRA, locked while it is read).
    ZBarSymbolSet scanImage(const platform::media::Bitmap& rgba);
    ZBarSymbolSet scanSample(const platform::media::SampleBuffer& sample);

private:
    ZBarSymbolSet scanGrey(std::vector<unsigned char> grey, int width, int height);
    const platform::modules::ZbarLibrary* zbar_ = nullptr;
    void* scanner_ = nullptr;
};
