/*
 * Reports a configured or simulated position to the delegates of the managers that are updating.
 * Starting enters a manager in a process-wide list and posts its first report;
 * setSimulatedPosition then walks that list to report each move. Both paths end in report(), which
 * checks permission, position and distance filter in that order before it records and sends a fix.
 * Stopping only clears updating_, which both paths test before they report.
 */
#include "platform/services/LocationManager.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace platform::services {

namespace {

// The position set in place of the settings' one, and the managers that report it.
struct Simulation {
    std::optional<Coordinate> position;
    std::vector<std::weak_ptr<LocationManager>> running;
};

Simulation& simulation() {
    static Simulation& kept =
        ProcessState::keep("services.location", new Simulation, [](Simulation& s) { s = Simulation{}; });
    return kept;
}

}  // namespace

double distanceMetres(Coordinate a, Coordinate b) {
    constexpr double kEarthRadius = 6371000.0;
    constexpr double kRad = M_PI / 180.0;
    double dLat = (b.latitude - a.latitude) * kRad;
    double dLon = (b.longitude - a.longitude) * kRad;
    // The haversine formula, which stays accurate for short distances. One degree of latitude
    // along a meridian comes to about 111195 metres.
    double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
               std::cos(a.latitude * kRad) * std::cos(b.latitude * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift the root just above 1 for opposite points, where asin would give NaN.
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

std::shared_ptr<LocationManager> LocationManager::create() {
    return std::shared_ptr<LocationManager>(new LocationManager());
}

LocationManager::~LocationManager() = default;

std::optional<Coordinate> LocationManager::currentPosition() {
    if (auto simulated = simulation().position) return simulated;
    auto lat = settings::number("location.latitude");
    auto lon = settings::number("location.longitude");
    if (!lat || !lon || std::abs(*lat) > 90 || std::abs(*lon) > 180) return std::nullopt;
    return Coordinate{*lat, *lon};
}

bool LocationManager::locationServicesEnabled() { return currentPosition().has_value(); }

LocationAuthorization LocationManager::authorizationStatus() {
    return settings::string("location.authorization", "granted") == "denied" ? LocationAuthorization::Denied
                                                                             : LocationAuthorization::AuthorizedAlways;
}

void LocationManager::setSimulatedPosition(std::optional<Coordinate> position) {
    auto& s = simulation();
    s.position = position;
    std::erase_if(s.running, [](const auto& w) { return w.expired(); });
    // A copy, because a delegate called from report() may start a manager and so grow s.running
    // during the loop.
    auto running = s.running;
    for (auto& weak : running) {
        if (auto manager = weak.lock(); manager && manager->updating_) manager->report();
    }
}

void LocationManager::requestAlwaysAuthorization() { logLine("location", "always authorisation requested"); }
void LocationManager::requestWhenInUseAuthorization() { logLine("location", "when-in-use authorisation requested"); }

void LocationManager::startUpdatingLocation() {
    if (updating_) return;
    updating_ = true;
    simulation().running.push_back(weak_from_this());
    std::weak_ptr<LocationManager> weak = weak_from_this();
    // Holds the manager weakly, so a waiting first report does not keep it alive, and a stop
    // before that turn silences it.
    RunLoop::main().post([weak] {
        if (auto self = weak.lock(); self && self->updating_) self->report();
    });
}

void LocationManager::stopUpdatingLocation() { updating_ = false; }

void LocationManager::report() {
    auto delegate = delegate_.lock();
    if (authorizationStatus() == LocationAuthorization::Denied) {
        // Cleared before the delegate is told, so that a start made from the callback is not
        // undone.
        updating_ = false;
        if (delegate) delegate->locationManagerDidFailWithError(*this, Error(ErrorCode::PermissionDenied, "location access denied"));
        return;
    }
    auto position = currentPosition();
    if (!position) {
        // Unlike a refusal, an unknown position leaves updating_ set, so a position simulated
        // later is still reported.
        if (delegate) delegate->locationManagerDidFailWithError(*this, Error(ErrorCode::Unsupported, "location unknown"));
        return;
    }
    // Measured from the last reported fix, so small moves add up: with a filter of 100, a move of
    // 60 metres is held back, and another 60 the same way is reported at 120.
    if (last_ && distanceFilter_ > 0 && distanceMetres(last_->coordinate, *position) < distanceFilter_) return;
    Location fix;
    fix.coordinate = *position;
    fix.horizontalAccuracy = std::max(desiredAccuracy_, 5.0);
    fix.timestamp = unixSeconds(RunLoop::main().clock().wallNow());
    // Stored before the delegate hears of it, so location() already gives this fix inside the
    // callback.
    last_ = fix;
    if (delegate) delegate->locationManagerDidUpdateLocations(*this, {fix});
}

}  // namespace platform::services
