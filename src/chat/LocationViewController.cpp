/*
 * Runs a map screen that either shows one given place or follows the device so that the user can
 * send where they are. Both modes meet in removeToLocation, which stores the coordinate, centres
 * the map and moves the single pin. When picking, a position update first goes through an
 * asynchronous reverse geocoding, and only a named answer reaches removeToLocation and enables the
 * send item. sendLocation then reads the stored coordinate and address, so those two fields must
 * be set before the item is enabled. The map is made in viewDidLoad, which has to run before the
 * methods that move it.
 */
#include "chat/LocationViewController.h"

#include "chat/ViewControllerHUD.h"

#include "platform/foundation/StringTables.h"
#include "platform/services/LocationGeocoder.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::MapCoordinate;
using platform::ui::Rect;

namespace {

const Color kLocationSendTitleColor = Color::rgb(32.0 / 255, 134.0 / 255, 158.0 / 255, 1);

platform::services::Location locationScreenDeviceLocation(MapCoordinate c) {
    platform::services::Location location;
    location.coordinate = {c.latitude, c.longitude};
    return location;
}

}  // namespace

LocationViewController::LocationViewController() = default;

// Clearing isSendLocation_ is what selects the showing mode; the default constructor relies on the
// member's initial true.
LocationViewController::LocationViewController(MapCoordinate location)
    : currentLocationCoordinate_(location), isSendLocation_(false) {}

void LocationViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle(platform::localizedString("location.messageType"));

    auto back = std::make_shared<platform::ui::Button>(Rect(0, 0, 44, 44));
    back->setImage(platform::ui::Image::named("back.png"));
    back->addTarget(this, &LocationViewController::backAction, ControlEvent::TouchUpInside);
    navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));

    mapView_ = std::make_shared<platform::ui::MapView>(view()->bounds());
    mapView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleSize);
    mapView_->setMapType(platform::ui::MapType::Standard);
    mapView_->setZoomEnabled(true);
    // Set before the user's location is switched on below, so that the first position update
    // already has a receiver.
    mapView_->setDelegate(this);
    view()->addSubview(mapView_);

    if (isSendLocation_) {
        mapView_->setShowsUserLocation(true);
        auto send = std::make_shared<platform::ui::Button>(Rect(0, 0, 60, 44));
        send->setTitle(platform::localizedString("send"));
        send->setTitleColor(kLocationSendTitleColor, ControlState::Normal);
        send->setTitleColor(Color::white(), ControlState::Highlighted);
        send->addTarget(this, &LocationViewController::sendLocation, ControlEvent::TouchUpInside);
        sendItem_ = platform::ui::BarButtonItem::withCustomView(send);
        navigationItem().setRightBarButtonItem(sendItem_);
        sendItem_->setEnabled(false);
        startLocation();
    } else {
        // The pin is placed at once and does not wait for the look-up; the name is added later if
        // one is found.
        removeToLocation(currentLocationCoordinate_);
        nameShownPlace(currentLocationCoordinate_);
    }
}

void LocationViewController::startLocation() {
    using platform::services::LocationManager;
    // With location services off no manager is made, so locationManager() stays null.
    if (LocationManager::locationServicesEnabled()) {
        // The map's own display of the user's location drives the updates; the manager only
        // asks for the permission.
        locationManager_ = LocationManager::create();
        locationManager_->setDelegate(this);
        locationManager_->setDistanceFilter(kDistanceFilterMetres);
        locationManager_->setDesiredAccuracy(0);
        locationManager_->requestWhenInUseAuthorization();
    }
    // Disabled again here because startLocation is public and can be called after an earlier
    // position had enabled the item; removeToLocation turns it back on.
    if (sendItem_) sendItem_->setEnabled(false);
    ViewControllerHUD::showHudInView(*this, *view(), platform::localizedString("location.ongoning"));
}

void LocationViewController::mapViewDidUpdateUserLocation(platform::ui::MapView&, MapCoordinate coordinate) {
    // The coordinate is captured by value, so the pin lands on the very position that was named
    // even if the device has moved meanwhile. The address is stored before removeToLocation
    // enables sending, so the delegate gets a name together with its coordinate. Until a name
    // arrives, the progress display stays up and the send item keeps its state.
    nameCoordinate(coordinate, [coordinate](LocationViewController& self, const std::string& name) {
        self.addressString_ = name;
        self.mapView_->setPlaceName(name);
        self.removeToLocation(coordinate);
    });
}

void LocationViewController::nameShownPlace(MapCoordinate coordinate) {
    // Stands in for the names a map's tiles would carry: the known place nearest the pin.
    nameCoordinate(coordinate, [](LocationViewController& self, const std::string& name) {
        self.mapView_->setPlaceName(name);
    });
}

// Looks the coordinate up asynchronously and passes the first placemark's name to `named`. The
// callback takes the screen as an argument instead of capturing it, so callers cannot keep it
// alive or touch it after it has gone.
void LocationViewController::nameCoordinate(MapCoordinate coordinate,
                                            std::function<void(LocationViewController&, const std::string&)> named) {
    // A failed look-up or no place is ignored; the answer reaches the screen only while it lives.
    auto geocoder = platform::services::LocationGeocoder::create();
    platform::WeakRef<LocationViewController> weak(this);
    geocoder->reverseGeocodeLocation(
        locationScreenDeviceLocation(coordinate),
        [weak, named = std::move(named)](platform::Result<std::vector<platform::services::Placemark>> places) {
            // Locked only when the answer comes, so leaving the screen during a look-up is
            // harmless: the lock yields nothing and `named` is not run.
            auto self = weak.lock();
            if (self && places && !places->empty()) named(*self, places->front().name);
        });
}

void LocationViewController::removeToLocation(MapCoordinate coordinate) {
    // Takes down the progress display that startLocation put up; the showing mode comes through
    // here too, without having shown one.
    ViewControllerHUD::hideHud(*this);
    // This stored value, not the pin, is what sendLocation hands over.
    currentLocationCoordinate_ = coordinate;
    const platform::ui::MapRegion region{coordinate, kRegionSpanDegrees, kRegionSpanDegrees};
    mapView_->setRegion(mapView_->regionThatFits(region), true);
    // The showing mode has no send item, hence both checks.
    if (isSendLocation_ && sendItem_) sendItem_->setEnabled(true);
    createAnnotationWithCoords(coordinate);
}

void LocationViewController::createAnnotationWithCoords(MapCoordinate coordinate) {
    // One annotation object is reused for every position. It is taken off the map before its
    // coordinate changes and then added again, so repeated updates move the pin instead of piling
    // up new ones.
    if (annotation_) mapView_->removeAnnotation(annotation_);
    else annotation_ = std::make_shared<platform::ui::PointAnnotation>();
    annotation_->setCoordinate(coordinate);
    mapView_->addAnnotation(annotation_);
}

void LocationViewController::mapViewDidFailToLocateUserWithError(platform::ui::MapView&, const platform::Error& error) {
    ViewControllerHUD::hideHud(*this);
    // Only a NotFound error is put before the user; other failures just end the progress display.
    if (error.code != platform::ErrorCode::NotFound) return;
    platform::ui::AlertView::create("", error.message, nullptr, std::string("确定"))->show();
}

void LocationViewController::sendLocation() {
    // The screen closes even when the delegate has gone; in that case nothing is sent.
    if (auto delegate = delegate_.lock()) {
        delegate->sendLocationLatitudeLongitudeAndAddress(currentLocationCoordinate_.latitude,
                                                          currentLocationCoordinate_.longitude, addressString_);
    }
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void LocationViewController::backAction() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}
