#pragma once

#include "platform/foundation/Result.h"
#include "platform/services/LocationManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::services {

struct Placemark {
    std::string name;
    std::string thoroughfare;
    std::string locality;
    std::string administrativeArea;
    std::string country;
    Coordinate coordinate;
};

// Reverse geocoding from a small table of places: "location.places" in the settings, a JSON
// array of objects with "latitude", "longitude", "name", "thoroughfare", "locality",
// "administrativeArea" and "country" (or "location.placesFile", a JSON file of that array,
// relative to $TESSARO_HOME when not absolute). A location gets the nearest place within
// "location.placeRadius" metres (1000 when unset); none is a NotFound error. The answer comes
// on a later main-loop turn, unless cancelled; a running look-up keeps its geocoder alive.
// Main thread only.
class LocationGeocoder : public std::enable_shared_from_this<LocationGeocoder> {
public:
    using Completion = std::function<void(Result<std::vector<Placemark>>)>;

    static std::shared_ptr<LocationGeocoder> create();

    void reverseGeocodeLocation(const Location& location, Completion completion);
    void cancelGeocode();
    bool isGeocoding() const { return pending_ != 0; }

private:
    LocationGeocoder() = default;
    Result<std::vector<Placemark>> lookUp(const Location& location) const;

    std::uint64_t pending_ = 0;
    std::uint64_t nextId_ = 1;
};

}  // namespace platform::services
