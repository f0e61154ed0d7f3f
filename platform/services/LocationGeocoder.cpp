/*
 * Finds the configured place nearest to a location and hands it over as a placemark. A request
 * reads the settings and searches the table at once, then posts the finished result to the main
 * loop, so changes to the table after the call do not affect it. One number, pending_, says which
 * request may still answer: a newer request or a cancel changes it, and the older completion is
 * then dropped without being called.
 */
#include "platform/services/LocationGeocoder.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform::services {

namespace {

std::string text(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Result<nlohmann::json> placesTable() {
    auto inline_ = settings::value("location.places");
    if (inline_.is_array()) return inline_;
    std::filesystem::path file = settings::string("location.placesFile");
    if (file.empty()) return nlohmann::json::array();
    if (file.is_relative()) file = paths::home() / file;
    auto content = files::read(file);
    if (!content) return Error(ErrorCode::IoError, "places table unreadable: " + content.error().message);
    // Parsing with exceptions off turns malformed text into a discarded value, which is not an
    // array, so the check below catches both cases.
    auto json = nlohmann::json::parse(*content, nullptr, false);
    if (!json.is_array()) return Error(ErrorCode::InvalidArgument, "places table is not a JSON array");
    return json;
}

}  // namespace

std::shared_ptr<LocationGeocoder> LocationGeocoder::create() {
    return std::shared_ptr<LocationGeocoder>(new LocationGeocoder());
}

Result<std::vector<Placemark>> LocationGeocoder::lookUp(const Location& location) const {
    auto table = placesTable();
    if (!table) return table.error();
    double radius = 1000;
    if (auto r = settings::value("location.placeRadius"); r.is_number() && r.get<double>() > 0) {
        radius = r.get<double>();
    } else if (r.is_string()) {
        char* end = nullptr;
        double d = std::strtod(r.get_ref<const std::string&>().c_str(), &end);
        // The whole string must be a positive finite number: "250" sets 250 metres, while "250m"
        // stops at the m and leaves 1000.
        if (end && *end == '\0' && d > 0 && std::isfinite(d)) radius = d;
    }
    const nlohmann::json* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const auto& place : *table) {
        if (!place.is_object() || !place.contains("latitude") || !place.contains("longitude") ||
            !place["latitude"].is_number() || !place["longitude"].is_number()) {
            continue;
        }
        Coordinate c{place["latitude"].get<double>(), place["longitude"].get<double>()};
        double d = distanceMetres(location.coordinate, c);
        // The radius itself still counts as near. The strict comparison with bestDistance lets the
        // earlier entry win a tie.
        if (d <= radius && d < bestDistance) {
            best = &place;
            bestDistance = d;
        }
    }
    if (!best) return Error(ErrorCode::NotFound, "no place known near this location");
    Placemark mark;
    mark.name = text(*best, "name");
    mark.thoroughfare = text(*best, "thoroughfare");
    mark.locality = text(*best, "locality");
    mark.administrativeArea = text(*best, "administrativeArea");
    mark.country = text(*best, "country");
    mark.coordinate = {(*best)["latitude"].get<double>(), (*best)["longitude"].get<double>()};
    return std::vector<Placemark>{mark};
}

void LocationGeocoder::reverseGeocodeLocation(const Location& location, Completion completion) {
    std::uint64_t id = nextId_++;
    // With requests 1 and 2 made in one turn, pending_ is 2 when the first post runs, so only the
    // second completes. Ids start at 1 because 0 means idle.
    pending_ = id;
    auto result = lookUp(location);
    // A running look-up keeps its geocoder, so a caller need not hold it.
    RunLoop::main().post([self = shared_from_this(), id, result = std::move(result), completion = std::move(completion)]() mutable {
        if (self->pending_ != id) return;
        // Cleared before the completion runs, so that it can start another look-up without losing
        // that one's id.
        self->pending_ = 0;
        if (completion) completion(std::move(result));
    });
}

void LocationGeocoder::cancelGeocode() { pending_ = 0; }

}  // namespace platform::services
