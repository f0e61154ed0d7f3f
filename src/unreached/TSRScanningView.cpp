/*
 * Derives the whole overlay from one style number: styleFor() gives the window, tip and gap,
 * applyStyle() carries them into clearRect_ and the subviews, and drawRect() cuts the window out
 * of the dimmed background. The subviews are made on first access and placed from one another, the
 * tip below clearRect_ and the button below the tip, so clearRect_ must be set before they are
 * asked for. The scan line moves by its own repeating animation, which a redraw does not restart.
 */
#include "unreached/TSRScanningView.h"

#include "platform/ui/Image.h"

#include <limits>

using platform::ui::Color;
using platform::ui::Rect;

namespace {

// Redraws set these again and again: touching a view only on a change keeps a redraw from
// asking for the next one.
void setHiddenIfChanged(platform::ui::View& view, bool hidden) {
    if (view.isHidden() != hidden) view.setHidden(hidden);
}

}  // namespace

TSRScanningView::TSRScanningView(const Rect& frame) : platform::ui::View(frame) {
    setBackgroundColor(Color::grey(0, 0.5));
    // Its drawing has a hole: what lies beneath shows through.
    setOpaque(false);
    const double w = frame.width();
    // Must match the window styleFor() gives for style 0, or the first redraw would shift the tip.
    // A frame 320 wide gives a square of 210, from 30 down to 240.
    clearRect_ = Rect(55, 30, w - 110, w - 110);
    scanningImageView();
    QRCodeTipLabel();
    myQRCodeButton();
    addSubview(scanningImageView_);
    addSubview(QRCodeTipLabel_);
    addSubview(myQRCodeButton_);
    scanning();
}

platform::ui::ImageView& TSRScanningView::scanningImageView() {
    if (!scanningImageView_) {
        // Starts on the top edge of the QR window, as wide as the window; scanning() reads its
        // sweep from this frame.
        scanningImageView_ = std::make_shared<platform::ui::ImageView>(Rect(55, 30, bounds().width() - 110, 3));
        scanningImageView_->setBackgroundColor(Color::rgb(0, 1, 0));
        scanningImageView_->setAccessibilityIdentifier("scanningImageView");
    }
    return *scanningImageView_;
}

platform::ui::Label& TSRScanningView::QRCodeTipLabel() {
    if (!QRCodeTipLabel_) {
        const double w = bounds().width();
        QRCodeTipLabel_ = std::make_shared<platform::ui::Label>(Rect(10, clearRect_.maxY() + 30, w - 20, 20));
        QRCodeTipLabel_->setText("将二维码/条码放入框内，即可自动扫描");
        QRCodeTipLabel_->setNumberOfLines(0);
        QRCodeTipLabel_->setTextColor(Color::white());
        QRCodeTipLabel_->setBackgroundColor(Color::clear());
        QRCodeTipLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
        QRCodeTipLabel_->setFont(platform::ui::Font::systemFont(12));
        QRCodeTipLabel_->setAccessibilityIdentifier("QRCodeTipLabel");
    }
    return *QRCodeTipLabel_;
}

platform::ui::Button& TSRScanningView::myQRCodeButton() {
    if (!myQRCodeButton_) {
        const double w = bounds().width();
        // Asking for the tip through its accessor makes it first if needed. At width 320 the tip
        // spans 270 to 290, so the button starts at 320. Later style changes do not move the
        // button, as it shows only in the QR style, whose tip returns to this place.
        myQRCodeButton_ = std::make_shared<platform::ui::Button>(Rect(0, QRCodeTipLabel().frame().maxY() + 30, 80, 20));
        myQRCodeButton_->setCenter({w / 2, myQRCodeButton_->center().y});
        myQRCodeButton_->setTitle(std::string("我的二维码"));
        myQRCodeButton_->setTitleColor(Color::rgb(0.275, 0.491, 1.0));
        myQRCodeButton_->setBackgroundColor(Color::clear());
        myQRCodeButton_->titleLabel()->setFont(platform::ui::Font::systemFont(14));
        myQRCodeButton_->setAccessibilityIdentifier("myQRCodeButton");
    }
    return *myQRCodeButton_;
}

TSRScanningView::Style TSRScanningView::styleFor(int style, double w) {
    switch (style) {
    case 1: return {Rect(20, 20, w - 40, w - 40), "将书、CD、电影海报放入框内，即可自动扫描", 20, false};
    case 2: return {Rect(20, 20, w - 40, w - 40), "扫一下周围环境，讯在附近街景", 20, false};
    // At width 320 this is a strip 220 wide and 50 high, ending at 150, with the tip at 175.
    case 3: return {Rect(50, 100, w - 100, 50), "将英文单词放入框内", 25, false};
    default: return {Rect(55, 30, w - 110, w - 110), "将二维码/条码放入框内，即可自动扫描", 30, true};
    }
}

void TSRScanningView::scanning() {
    auto& line = scanningImageView();
    line.setHidden(false);
    const Rect from = line.frame();
    const double w = bounds().width();
    platform::ui::View::beginAnimations("scanning");
    platform::ui::View::setAnimationDuration(kScanDuration);
    platform::ui::View::setAnimationDelay(0);
    platform::ui::View::setAnimationCurve(platform::ui::AnimationCurve::Linear);
    platform::ui::View::setAnimationRepeatCount(std::numeric_limits<float>::max());
    // The side margins give the window's side, since the QR window is square: at width 320 the
    // line starts at x 55 and y 30, the side is 210, and the line ends at 237 so that its 3 points
    // stop on the lower edge at 240.
    line.setFrame(Rect(from.x(), from.y() + (w - 2 * from.x()) - from.height(), from.width(), from.height()));
    platform::ui::View::commitAnimations();
}

void TSRScanningView::transformScanningTypeWithStyle(int style) {
    // Kept as given: an unknown number is laid out as the QR style, yet scanningStyle() still
    // returns that number.
    scanningStyle_ = style;
    // The subviews follow at once; the redraw makes the window.
    applyStyle();
    platform::ui::View::animate(0.3, [this] { setNeedsDisplay(); }, [](bool) {});
}

// Runs on a style change and again in each redraw, so it must give the same result when repeated.
// It reads the width afresh, which lets the window follow a resized overlay at the next redraw,
// while the tip keeps the x, width and height it was made with.
void TSRScanningView::applyStyle() {
    auto& line = scanningImageView();
    auto& button = myQRCodeButton();
    auto& tip = QRCodeTipLabel();
    const Style style = styleFor(scanningStyle_, bounds().width());
    setHiddenIfChanged(line, !style.qrViews);
    setHiddenIfChanged(button, !style.qrViews);
    if (tip.text() != style.tip) tip.setText(style.tip);
    clearRect_ = style.window;
    const Rect tipFrame(tip.frame().x(), clearRect_.maxY() + style.gap, tip.frame().width(), tip.frame().height());
    if (tip.frame() != tipFrame) tip.setFrame(tipFrame);
}

void TSRScanningView::drawRect(platform::ui::GraphicsContext& context, const Rect& rect) {
    // The order matters: the fill would cover a window cleared earlier, applyStyle() must set
    // clearRect_ before it is used, and clearing after the corners would wipe them out.
    context.fillRect(rect, backgroundColor());
    applyStyle();

    // The camera picture shows through the window undimmed.
    context.clearRect(clearRect_);
    const Rect& r = clearRect_;
    // Takes the window's corner point and shifts the image inward by its own size where needed, so
    // all four marks lie inside the window. An image 16 wide at a right edge of 265 is drawn from
    // 249. A missing image leaves just its corner unmarked.
    auto corner = [&](const char* name, double x, double y, bool right, bool bottom) {
        auto image = platform::ui::Image::named(name);
        if (!image) return;
        const auto size = image->size();
        context.drawImage(*image, Rect(right ? x - size.width : x, bottom ? y - size.height : y, size.width, size.height));
    };
    corner("ScanQR1", r.minX(), r.minY(), false, false);
    corner("ScanQR2", r.maxX(), r.minY(), true, false);
    corner("ScanQR3", r.minX(), r.maxY(), false, true);
    corner("ScanQR4", r.maxX(), r.maxY(), true, true);
    platform::ui::Path outline;
    // Half a point outside the window on each side, so the thin stroke frames the clear area
    // without covering it.
    outline.moveTo({r.minX() - 0.5, r.minY() - 0.5});
    outline.lineTo({r.maxX() + 0.5, r.minY() - 0.5});
    outline.lineTo({r.maxX() + 0.5, r.maxY() + 0.5});
    outline.lineTo({r.minX() - 0.5, r.maxY() + 0.5});
    outline.close();
    context.stroke(outline, Color::white(), 0.5);
}
