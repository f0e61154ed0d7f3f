/*
 * Lays out the scanner page from lazily made parts and ties the camera to the page's appearing and
 * disappearing. viewDidLoad() stacks preview, overlay and mode bar, and building the bar creates
 * the four buttons, each placed from its left neighbour. A tap on a button goes through one shared
 * handler, which moves the selection and passes the button's tag to the overlay as the scanning
 * style.
 */
#include "unreached/TSRCodeViewController.h"

#include "core/TSRLocalizedString.h"
#include "unreached/ButtonTSRButtonTitlePosition.h"
#include "unreached/TSRFoundationCommon.h"

#include "platform/ui/BarButtonItem.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {

constexpr double kBarHeight = 62;
constexpr double kButtonWidth = 35;
constexpr double kButtonStep = 71;   // a button's width and the 36-point gap

}  // namespace

TSRCodeViewController::~TSRCodeViewController() {
    // The helper goes first: its end stops the camera.
    captureHelper_.reset();
    scanningView_.reset();
}

platform::ui::View& TSRCodeViewController::preview() {
    if (!preview_) {
        preview_ = std::make_shared<platform::ui::View>(view()->bounds());
        preview_->setAccessibilityIdentifier("preview");
    }
    return *preview_;
}

TSRScanningView& TSRCodeViewController::scanningView() {
    if (!scanningView_) {
        const Rect b = view()->bounds();
        // The overlay leaves the top 64 points free: on a page 667 points high it is 603 points
        // high.
        scanningView_ = std::make_shared<TSRScanningView>(Rect(0, 64, b.width(), b.height() - 64));
        scanningView_->setAccessibilityIdentifier("scanningView");
        // Placed below an opaque bar, the page is shorter than it was built: the overlay ends
        // at the page's foot, and the mode bar stays there.
        scanningView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleHeight);
    }
    return *scanningView_;
}

platform::ui::View& TSRCodeViewController::buttonContainerView() {
    if (!buttonContainerView_) {
        // On a page 667 points high the bar starts at 605 when the adapter height is 0, and at 571
        // when it is 34.
        const Rect b = view()->bounds();
        // Stored before the buttons are made: their height comes from the bar's.
        buttonContainerView_ = std::make_shared<platform::ui::View>(
            Rect(0, b.height() - kBarHeight - TSRFoundationCommon::getAdapterHeight(), b.width(), kBarHeight));
        buttonContainerView_->setBackgroundColor(Color::grey(0, 0.7));
        buttonContainerView_->setAccessibilityIdentifier("buttonContainerView");
        // The flexible top margin keeps the bar's distance to the page's foot when the page
        // changes height.
        buttonContainerView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleTopMargin);
        buttonContainerView_->addSubview(scanQRCodeButton().sharedView());
        buttonContainerView_->addSubview(scanBookButton().sharedView());
        buttonContainerView_->addSubview(scanStreetButton().sharedView());
        buttonContainerView_->addSubview(scanWordButton().sharedView());
    }
    return *buttonContainerView_;
}

std::shared_ptr<platform::ui::Button> TSRCodeViewController::createButton() {
    auto b = std::make_shared<platform::ui::Button>();
    b->setTitleColor(Color::white());
    b->titleLabel()->setFont(platform::ui::Font::systemFont(12));
    // The buttons share this handler, which tells them apart by the sender.
    b->addTarget(this, &TSRCodeViewController::scanButtonClicked, platform::ui::ControlEvent::TouchUpInside);
    return b;
}

std::shared_ptr<platform::ui::Button> TSRCodeViewController::makeModeButton(int tag, const char* image,
                                                                            const char* title,
                                                                            const platform::ui::Button* before) {
    auto b = createButton();
    if (before) {
        // The step is measured from the neighbour's left edge, so a new button needs only its
        // predecessor; its top and height are copied too.
        const Rect f = before->frame();
        b->setFrame(Rect(f.x() + kButtonStep, f.y(), kButtonWidth, f.height()));
    } else {
        // The row spans three steps and one button, 3 * 71 + 35 = 248 points, so starting 124 left
        // of the middle centres it. On a page 375 wide the buttons start at 63.5, 134.5, 205.5 and
        // 276.5. Another button or a different step needs a new offset. The height is 62 - 16 =
        // 46, which leaves 8 points above and below.
        b->setFrame(Rect(view()->bounds().width() / 2 - 124, 8, kButtonWidth, buttonContainerView().frame().height() - 16));
    }
    // The tag is the mode's number, 0 to 3 from left to right, and reaches the overlay unchanged,
    // so it must match the styles the overlay expects.
    b->setTag(tag);
    b->setImage(platform::ui::Image::named(image));
    // Each mode needs two images, for example "ScanBook" and "ScanBook_HL" for the selected state.
    b->setImage(platform::ui::Image::named(std::string(image) + "_HL"), platform::ui::ControlState::Selected);
    b->setTitle(std::string(title));
    ButtonTSRButtonTitlePosition::setTitlePositionWithType(*b, 0);
    b->setAccessibilityIdentifier(image);
    return b;
}

platform::ui::Button& TSRCodeViewController::scanQRCodeButton() {
    if (!scanQRCodeButton_) {
        scanQRCodeButton_ = makeModeButton(0, "ScanQRCode", "扫码", nullptr);
        // No tap has happened when the page opens, so the starting selection is set here and not
        // by scanButtonClicked().
        scanQRCodeButton_->setSelected(true);
    }
    return *scanQRCodeButton_;
}

platform::ui::Button& TSRCodeViewController::scanBookButton() {
    // Evaluating the last argument creates the left neighbour first if needed, so its frame is
    // ready to measure from. The next two buttons continue the chain.
    if (!scanBookButton_) scanBookButton_ = makeModeButton(1, "ScanBook", "封面", &scanQRCodeButton());
    return *scanBookButton_;
}

platform::ui::Button& TSRCodeViewController::scanStreetButton() {
    if (!scanStreetButton_) scanStreetButton_ = makeModeButton(2, "ScanStreet", "街景", &scanBookButton());
    return *scanStreetButton_;
}

platform::ui::Button& TSRCodeViewController::scanWordButton() {
    if (!scanWordButton_) scanWordButton_ = makeModeButton(3, "ScanWord", "翻译", &scanStreetButton());
    return *scanWordButton_;
}

TSRCaptureHelper& TSRCodeViewController::captureHelper() {
    if (!captureHelper_) {
        captureHelper_ = std::make_shared<TSRCaptureHelper>();
        // The page reads nothing from the camera.
        captureHelper_->setDidOutputSampleBufferHandle([](const platform::media::SampleBuffer&) {});
    }
    return *captureHelper_;
}

void TSRCodeViewController::viewDidLoad() {
    TSRBaseViewController::viewDidLoad();
    setTitle(TSRLocalizedString::localized("Scanning", kStringTable));
    navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withTitle(
        "相册", platform::ui::BarButtonItemStyle::Bordered, this, &TSRCodeViewController::showPhotoLibray));
    view()->setBackgroundColor(Color::grey(0.5));
    // Later subviews lie on top. The overlay reaches down to the page's foot, so the bar is added
    // after it to keep its buttons in front.
    view()->addSubview(preview().sharedView());
    view()->addSubview(scanningView().sharedView());
    view()->addSubview(buttonContainerView().sharedView());
}

void TSRCodeViewController::viewDidAppear(bool animated) {
    TSRBaseViewController::viewDidAppear(animated);
    // Runs at every appearance, which restarts the camera after the page was covered. preview_ has
    // been filled by viewDidLoad() by then.
    captureHelper().showCaptureOnView(preview_);
}

void TSRCodeViewController::viewDidDisappear(bool animated) {
    TSRBaseViewController::viewDidDisappear(animated);
    // No camera behind a covered or closed page.
    if (captureHelper_) captureHelper_->stopCapture();
}

void TSRCodeViewController::scanButtonClicked(platform::ui::Button& sender) {
    // Comparing addresses leaves exactly one button selected, and tapping the selected one again
    // keeps it selected.
    for (auto* b : {&scanQRCodeButton(), &scanBookButton(), &scanStreetButton(), &scanWordButton()}) {
        b->setSelected(b == &sender);
    }
    scanningView().transformScanningTypeWithStyle(sender.tag());
}

void TSRCodeViewController::showPhotoLibray() {
    // Held in a member because the picker has to live on after this method returns; a second call
    // replaces the earlier one.
    picker_ = platform::services::PhotoLibraryPicker::create();
    picker_->setSourceType(platform::services::PickerSourceType::PhotoLibrary);
    picker_->setDelegate(this);
    picker_->present();
}

void TSRCodeViewController::imagePickerDidFinishPickingMediaWithInfo(platform::services::PhotoLibraryPicker&,
                                                                     const platform::services::PickedMedia&) {
    // The chosen photo is not used: the picker just closes.
    picker_.reset();
}
