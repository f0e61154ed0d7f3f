#pragma once

#include "chat/LocationViewDelegate.h"

#include "platform/foundation/WeakRef.h"
#include "platform/services/LocationManager.h"
#include "platform/ui/MapView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::ui {
class BarButtonItem;
}

// The chat's map screen. Showing mode (made with a coordinate): the map centred on that point,
// 0.01 degrees each way, with one pin there and the place's name when one is known. Picking
// mode (made without one): the map follows the device, each located position is named by
// reverse geocoding and moves the pin; the send item stays disabled until the first named
// position and hands the last coordinate and its name to the delegate (held weakly), then
// leaves. Main thread.
class LocationViewController : public platform::ui::ViewController,
                               public platform::ui::MapViewDelegate,
                               public platform::services::LocationManagerDelegate {
public:
    static constexpr double kRegionSpanDegrees = 0.01;
    static constexpr double kDistanceFilterMetres = 5;

    // Picking mode.
    LocationViewController();
    // Showing mode.
    explicit LocationViewController(platform::ui::MapCoordinate location);

    bool isSendLocation() const { return isSendLocation_; }
    platform::ui::MapCoordinate currentLocationCoordinate() const { return currentLocationCoordinate_; }
    const std::string& addressString() const { return addressString_; }
    void setAddressString(std::string address) { addressString_ = std::move(address); }
    void setDelegate(platform::WeakRef<LocationViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<platform::ui::MapView>& mapView() const { return mapView_; }
    const std::shared_ptr<platform::ui::PointAnnotation>& annotation() const { return annotation_; }
    const std::shared_ptr<platform::services::LocationManager>& locationManager() const { return locationManager_; }
    // The send item of the picking mode; nullptr in the showing mode.
    const std::shared_ptr<platform::ui::BarButtonItem>& sendItem() const { return sendItem_; }

    void viewDidLoad() override;
    void startLocation();
    void removeToLocation(platform::ui::MapCoordinate coordinate);
    void createAnnotationWithCoords(platform::ui::MapCoordinate coordinate);
    void sendLocation();
    void backAction();

    void mapViewDidUpdateUserLocation(platform::ui::MapView&, platform::ui::MapCoordinate coordinate) override;
    void mapViewDidFailToLocateUserWithError(platform::ui::MapView&, const platform::Error& error) override;

private:
    void nameShownPlace(platform::ui::MapCoordinate coordinate);
    void nameCoordinate(platform::ui::MapCoordinate coordinate,
                        std::function<void(LocationViewController&, const std::string&)> named);

    std::shared_ptr<platform::ui::MapView> mapView_;
    std::shared_ptr<platform::ui::PointAnnotation> annotation_;
    std::shared_ptr<platform::services::LocationManager> locationManager_;
    std::shared_ptr<platform::ui::BarButtonItem> sendItem_;
    platform::ui::MapCoordinate currentLocationCoordinate_;
    bool isSendLocation_ = true;
    std::string addressString_;
    platform::WeakRef<LocationViewDelegate> delegate_;
};
