/*
 * Lays out a row of equally wide icon buttons with two rounded labels above it, and passes taps to
 * a weakly held delegate by tag. The first layout pass starts the location lookup and builds the
 * labels. The first non-empty update then goes through change() to the geocoder, whose street
 * replaces the loading text in the left label. If a step fails, the loading text stays.
 */
#include "feed/interaction/ComposeToolBar.h"

#include "core/ImageQv.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TextMeasurer.h"

using platform::ui::Rect;

namespace {

const platform::ui::Color kToolbarLabelGrey = platform::ui::Color::rgb255(248, 248, 248);
const platform::ui::Color kToolbarOrange = platform::ui::Color::rgb255(253, 100, 36);

std::shared_ptr<platform::ui::Button> roundLabel(const Rect& frame, const std::string& title) {
    auto b = std::make_shared<platform::ui::Button>(frame);
    // Half the labels' height of 20, which makes their ends full half circles.
    b->layer()->setCornerRadius(10);
    b->setTitle(title);
    b->titleLabel()->setFont(platform::ui::Font::systemFont(12));
    b->setTitleColor(kToolbarOrange);
    b->setBackgroundColor(kToolbarLabelGrey);
    return b;
}

}  // namespace

ComposeToolBar::ComposeToolBar(const Rect& frame) : View(frame) {
    setBackgroundColor(platform::ui::Color::pattern(ImageQv::imageWithName("compose_toolbar_background")));
    // The tag equals the place in buttons_, from which setUpBtn works out the x position, so the
    // order of these calls is also the order on screen.
    addButtonWithIcon("compose_camerabutton_background", "compose_camerabutton_background_highlighted", 0);
    addButtonWithIcon("compose_toolbar_picture", "compose_toolbar_picture_highlighted", 1);
    addButtonWithIcon("compose_mentionbutton_background", "compose_mentionbutton_background_highlighted", 2);
    addButtonWithIcon("compose_trendbutton_background", "compose_trendbutton_background_highlighted", 3);
    addButtonWithIcon("compose_emoticonbutton_background", "compose_emoticonbutton_background_highlighted", 4);
}

void ComposeToolBar::addButtonWithIcon(const std::string& icon, const std::string& highIcon, int tag) {
    auto button = std::make_shared<platform::ui::Button>();
    button->setTag(tag);
    button->addTarget(this, &ComposeToolBar::buttonClick, platform::ui::ControlEvent::TouchUpInside);
    button->setImage(ImageQv::imageWithName(icon));
    button->setImage(ImageQv::imageWithName(highIcon), platform::ui::ControlState::Highlighted);
    addSubview(button);
    buttons_.push_back(button);
}

void ComposeToolBar::buttonClick(platform::ui::Button& button) {
    // If the delegate is already gone the tap is dropped.
    if (auto d = delegate_.lock()) d->composeToolbarDidClickedButton(*this, button.tag());
}

void ComposeToolBar::layoutSubviews() {
    View::layoutSubviews();
    // Layout can run many times; without this flag each pass would add another pair of labels and
    // start another lookup.
    if (!laidOut_) {
        laidOut_ = true;
        // Has to be set before setBtnAll, which measures this text for the label's width.
        address_ = kLoadingAddress;
        setUpLocation();
        setBtnAll();
    }
    setUpBtn();
}

void ComposeToolBar::setUpBtn() {
    // A bar 320 wide gives 64 per button, so the button with tag 3 starts at 192.
    const double w = frame().width() / 5;
    const double h = frame().height();
    for (std::size_t k = 0; k < buttons_.size(); ++k) buttons_[k]->setFrame(Rect(static_cast<double>(k) * w, 0, w, h));
}

void ComposeToolBar::setBtnAll() {
    const auto size = platform::ui::measureText(address_, platform::ui::Font::systemFont(12), {320, 20});
    // Measured once, for the loading text: a longer street is cut to this width.
    btnLeft_ = roundLabel(Rect(10, -30, size.width + 5, 20), address_);
    btnLeft_->setAccessibilityIdentifier("composeLocation");
    addSubview(btnLeft_);
    // At a width of 320 this spans 270 to 310, a margin of 10. With y at -30 and a height of 20,
    // it ends 10 points above the bar.
    btnRight_ = roundLabel(Rect(frame().width() - 50, -30, 40, 20), "公开");
    addSubview(btnRight_);
}

void ComposeToolBar::setUpLocation() {
    platform::UserDefaults::standard().set("AppleLanguages", nlohmann::json::array({"zh-hans"}));
    mapManager_ = platform::services::LocationManager::create();
    mapManager_->setDesiredAccuracy(-1);   // the best there is
    mapManager_->setDistanceFilter(-1);
    // The delegate is in place before the updates start, so the first one has a receiver.
    mapManager_->setDelegate(this);
    geocoder_ = platform::services::LocationGeocoder::create();
    // While the bar is in use only: the place is needed for nothing else.
    mapManager_->requestWhenInUseAuthorization();
    mapManager_->startUpdatingLocation();
}

void ComposeToolBar::locationManagerDidUpdateLocations(platform::services::LocationManager& manager,
                                                       const std::vector<platform::services::Location>& locations) {
    // An empty batch returns before the stop below, so the updates go on until there is a place to
    // use.
    if (locations.empty()) return;
    currLocation_ = locations.back();
    change();
    manager.stopUpdatingLocation();
}

void ComposeToolBar::change() {
    if (!currLocation_) return;
    // The geocoder answers later, when the bar may be gone, so the callback tests this weak
    // reference before it touches a member.
    std::weak_ptr<View> weak = sharedView();
    geocoder_->reverseGeocodeLocation(*currLocation_, [weak, this](auto result) {
        if (!weak.lock()) return;
        // The place itself stays out of the log.
        if (!result || result->empty() || result->front().thoroughfare.empty()) {
            platform::logLine("ui", "compose toolbar: no street found");
            return;
        }
        address_ = result->front().thoroughfare;
        btnLeft_->setTitle(address_);
    });
}

void ComposeToolBar::locationManagerDidFailWithError(platform::services::LocationManager&, const platform::Error& error) {
    // The updates are not stopped here, so a later one can still bring the street.
    platform::logLine("ui", "error -- " + error.message);
}
