/*
 * Drives the location manager and the geocoder from positions and places held in settings, with no
 * real positioning. The fixture writes a configured position and two known places before a test
 * body starts; managers then report to a listener that collects fixes and errors. The first fix,
 * failures and geocoding answers come on a later turn of the main loop, while simulated moves
 * reach a running manager at once.
 */
#include "platform/services/LocationManager.h"

#include "platform/foundation/Settings.h"
#include "platform/services/LocationGeocoder.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

namespace platform::services {
namespace {

// Adds up fixes over all calls, so the tests check running totals and not just the latest update.
struct Listener : LocationManagerDelegate {
    std::vector<Location> fixes;
    std::vector<Error> errors;
    void locationManagerDidUpdateLocations(LocationManager&, const std::vector<Location>& l) override {
        fixes.insert(fixes.end(), l.begin(), l.end());
    }
    void locationManagerDidFailWithError(LocationManager&, const Error& e) override { errors.push_back(e); }
};

class LocationManagerTest : public testing::MainLoopTest {
protected:
    LocationManagerTest() { configure(); }

    // Called again for each failure case, to undo what the case before changed. It does not set
    // location.authorization, so the case that denies it stands last in its table.
    static void configure() {
        settings::set("location.latitude", 31.2304);
        // One coordinate is a number and the other is text, so both forms have to be accepted.
        settings::set("location.longitude", "121.4737");   // text, as the environment gives it
        // The first place lies about 70 m from the configured position; the second is in another
        // city and has no locality.
        settings::set("location.places", nlohmann::json::array({
                                             {{"latitude", 31.2310}, {"longitude", 121.4740}, {"name", "人民广场"},
                                              {"thoroughfare", "南京东路"}, {"locality", "上海"}},
                                             {{"latitude", 39.9087}, {"longitude", 116.3975}, {"name", "天安门"},
                                              {"thoroughfare", "长安街"}},
                                         }));
    }

    std::shared_ptr<Listener> listener_ = std::make_shared<Listener>();
};

TEST_F(LocationManagerTest, UpdatesComeFromTheConfiguredPositionAndItsMoves) {
    auto manager = LocationManager::create();
    manager->setDelegate(listener_);
    manager->setDistanceFilter(100);
    manager->requestAlwaysAuthorization();
    manager->startUpdatingLocation();
    EXPECT_TRUE(listener_->fixes.empty());
    runUntilIdle();
    ASSERT_EQ(listener_->fixes.size(), 1u);
    EXPECT_DOUBLE_EQ(listener_->fixes[0].coordinate.latitude, 31.2304);
    EXPECT_DOUBLE_EQ(listener_->fixes[0].coordinate.longitude, 121.4737);

    // Distance is measured from the last reported fix against the filter of 100 m. The counts
    // below are read without running the loop.
    LocationManager::setSimulatedPosition(Coordinate{31.2305, 121.4737});   // about 11 m: filtered
    LocationManager::setSimulatedPosition(Coordinate{31.2404, 121.4737});   // about 1.1 km
    EXPECT_EQ(listener_->fixes.size(), 2u);
    manager->stopUpdatingLocation();
    // A move this large would pass the filter, so only the stop can keep it from being reported.
    LocationManager::setSimulatedPosition(Coordinate{39.9, 116.4});
    EXPECT_EQ(listener_->fixes.size(), 2u);
}

TEST_F(LocationManagerTest, WithoutAPositionOrPermissionUpdatesFail) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        ErrorCode expected;
    };
    // An unset latitude and one beyond 90 degrees both count as having no position, and give
    // Unsupported; a refused permission has its own code.
    const Case cases[] = {
        {"no position", [] { settings::set("location.latitude", nullptr); }, ErrorCode::Unsupported},
        {"position out of range", [] { settings::set("location.latitude", 123.0); }, ErrorCode::Unsupported},
        {"denied", [] { settings::set("location.authorization", "denied"); }, ErrorCode::PermissionDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        configure();
        c.setUp();
        auto listener = std::make_shared<Listener>();
        auto manager = LocationManager::create();
        manager->setDelegate(listener);
        manager->startUpdatingLocation();
        runUntilIdle();
        EXPECT_TRUE(listener->fixes.empty());
        ASSERT_EQ(listener->errors.size(), 1u);
        EXPECT_EQ(listener->errors[0].code, c.expected);
    }
}

TEST_F(LocationManagerTest, ReverseGeocodingNamesTheNearestKnownPlace) {
    // Two layers: the optional tells whether the callback has run, the Result inside it whether a
    // place was found.
    std::optional<Result<std::vector<Placemark>>> answer;
    auto geocoder = LocationGeocoder::create();
    Location here;
    here.coordinate = {31.2304, 121.4737};
    geocoder->reverseGeocodeLocation(here, [&](Result<std::vector<Placemark>> r) { answer = std::move(r); });
    geocoder.reset();   // a running look-up keeps its geocoder
    EXPECT_FALSE(answer);
    runUntilIdle();
    ASSERT_TRUE(answer && *answer);
    ASSERT_EQ((*answer)->size(), 1u);
    EXPECT_EQ((**answer)[0].name, "人民广场");
    EXPECT_EQ((**answer)[0].thoroughfare, "南京东路");

    Location sea;
    // Far from both known places, so the answer must be NotFound and not simply whichever place is
    // nearest.
    sea.coordinate = {0, 0};
    answer.reset();
    LocationGeocoder::create()->reverseGeocodeLocation(sea, [&](Result<std::vector<Placemark>> r) { answer = std::move(r); });
    runUntilIdle();
    ASSERT_TRUE(answer);
    ASSERT_FALSE(*answer);
    EXPECT_EQ(answer->error().code, ErrorCode::NotFound);

    bool called = false;
    auto cancelled = LocationGeocoder::create();
    cancelled->reverseGeocodeLocation(here, [&](auto) { called = true; });
    // Cancelling drops the callback altogether; it is not called with an error either.
    cancelled->cancelGeocode();
    runUntilIdle();
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace platform::services
