#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

// The overlay laid over the camera picture of the scanner page: everything dimmed but a clear
// window with marked corners and a thin white outline, a tip under the window and, in the QR
// style, a green scan line sweeping the window and a "我的二维码" button. Four styles: 0 QR
// or bar code, 1 a cover, 2 street view, 3 an English word; each has its window, tip and gap
// between window and tip. A style change places the tip and shows or hides the QR-only views
// at once; the window follows at the next redraw. Main thread.
class TSRScanningView : public platform::ui::View {
public:
    static constexpr double kScanDuration = 1.2;

    explicit TSRScanningView(const platform::ui::Rect& frame);

    int scanningStyle() const { return scanningStyle_; }
    const platform::ui::Rect& clearRect() const { return clearRect_; }
    platform::ui::ImageView& scanningImageView();
    platform::ui::Label& QRCodeTipLabel();
    platform::ui::Button& myQRCodeButton();

    // The window, tip and gap of a style in an overlay `width` wide (style 0 for any other).
    struct Style {
        platform::ui::Rect window;
        const char* tip;
        double gap;
        bool qrViews;
    };
    static Style styleFor(int style, double width);

    // Shows the scan line and starts its sweep down the QR window, again and again.
    void scanning();
    void transformScanningTypeWithStyle(int style);
    void drawRect(platform::ui::GraphicsContext& context, const platform::ui::Rect& rect) override;

private:
    // Puts the tip and the QR-only views where the current style wants them.
    void applyStyle();

    int scanningStyle_ = 0;
    platform::ui::Rect clearRect_;
    std::shared_ptr<platform::ui::ImageView> scanningImageView_;
    std::shared_ptr<platform::ui::Label> QRCodeTipLabel_;
    std::shared_ptr<platform::ui::Button> myQRCodeButton_;
};
