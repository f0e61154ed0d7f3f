#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/WeakRef.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform::services {

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
};

// The great-circle distance between two coordinates, in metres.
double distanceMetres(Coordinate a, Coordinate b);

struct Location {
    Coordinate coordinate;
    double horizontalAccuracy = 10;   // metres
    double timestamp = 0;             // Unix seconds
};

enum class LocationAuthorization { NotDetermined, Restricted, Denied, AuthorizedAlways, AuthorizedWhenInUse };

class LocationManager;

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void locationManagerDidUpdateLocations(LocationManager&, const std::vector<Location>&) {}
    virtual void locationManagerDidFailWithError(LocationManager&, const Error&) {}
};

// The device's position. Here the position is configured: "location.latitude" and
// "location.longitude" in the settings (or setSimulatedPosition()); without one, location
// services count as off and updates fail. "location.authorization" ("granted" or "denied";
// granted when unset) answers the permission request. While updating, the delegate hears the
// current fix on the next main-loop turn and again whenever the simulated position moves by at
// least the distance filter. The delegate is held weakly. Main thread only.
class LocationManager : public std::enable_shared_from_this<LocationManager> {
public:
    static std::shared_ptr<LocationManager> create();
    ~LocationManager();

    static bool locationServicesEnabled();
    static LocationAuthorization authorizationStatus();
    // Moves the device (tests, the desktop). nullopt: back to the configured position.
    static void setSimulatedPosition(std::optional<Coordinate> position);

    void setDelegate(WeakRef<LocationManagerDelegate> delegate) { delegate_ = std::move(delegate); }
    void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
    // Metres; 0 or less: every move is reported.
    void setDistanceFilter(double metres) { distanceFilter_ = metres; }
    void requestAlwaysAuthorization();
    void requestWhenInUseAuthorization();
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return updating_; }
    // The last fix reported to this manager.
    std::optional<Location> location() const { return last_; }

private:
    LocationManager() = default;
    void report();
    static std::optional<Coordinate> currentPosition();

    WeakRef<LocationManagerDelegate> delegate_;
    double desiredAccuracy_ = 10;
    double distanceFilter_ = 0;
    bool updating_ = false;
    std::optional<Location> last_;
};

}  // namespace platform::services
