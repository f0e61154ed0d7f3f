/*
 * Exercises a MapView built directly from a frame, never put on screen: fitting a region to the
 * view's shape, turning a coordinate into a point, keeping annotations, and passing location
 * reports on. The tests play the location source themselves by calling userLocationUpdated and
 * userLocationFailed, and a recording delegate shows which reports got through.
 */
#include "platform/testing/UiTest.h"
#include "platform/ui/MapView.h"

#include <memory>
#include <vector>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

class MapViewTest : public UiTest {};

struct MapUserLocationRecorder : MapViewDelegate {
    std::vector<MapCoordinate> updates;
    int failures = 0;
    void mapViewDidUpdateUserLocation(MapView&, MapCoordinate c) override { updates.push_back(c); }
    void mapViewDidFailToLocateUserWithError(MapView&, const platform::Error&) override { ++failures; }
};

}  // namespace

// A fitted region keeps the view's aspect: the span that needs more degrees per point wins.
TEST_F(MapViewTest, AFittedRegionKeepsTheViewsAspect) {
    MapView map(Rect(0, 0, 200, 400));
    struct Case {
        double latitudeDelta, longitudeDelta, fittedLatitude, fittedLongitude;
    };
    // For the first row, 0.01 degrees over 400 points of height is 0.000025 a point, but over 200
    // points of width 0.00005. The larger scale times 400 gives the fitted latitude span, 0.02.
    const Case cases[] = {
        {0.01, 0.01, 0.02, 0.01},    // wider than tall in degrees per point: latitude grows
        {0.04, 0.01, 0.04, 0.02},    // taller: longitude grows
        {0.02, 0.01, 0.02, 0.01},    // already fitting
    };
    for (const auto& c : cases) {
        const MapRegion fitted = map.regionThatFits({{30, 120}, c.latitudeDelta, c.longitudeDelta});
        EXPECT_NEAR(fitted.latitudeDelta, c.fittedLatitude, 1e-12);
        EXPECT_NEAR(fitted.longitudeDelta, c.fittedLongitude, 1e-12);
        EXPECT_EQ(fitted.center.latitude, 30);
    }
    map.setRegion({{30, 120}, 0.02, 0.01}, false);
    // Half of each span from the center, 0.01 north and 0.005 east, is the view's top right
    // corner, as y grows downwards.
    const Point northEast = map.pointForCoordinate({30.01, 120.005});
    EXPECT_NEAR(northEast.x, 200, 1e-9);
    EXPECT_NEAR(northEast.y, 0, 1e-9);
}

TEST_F(MapViewTest, AnAnnotationIsHeldOnceAndTheUserLocationReachesTheDelegateOnlyWhileShown) {
    auto map = std::make_shared<MapView>(Rect(0, 0, 100, 100));
    auto pin = std::make_shared<PointAnnotation>();
    map->addAnnotation(pin);
    map->addAnnotation(pin);
    EXPECT_EQ(map->annotations().size(), 1u);
    map->removeAnnotation(pin);
    EXPECT_TRUE(map->annotations().empty());

    auto recorder = std::make_shared<MapUserLocationRecorder>();
    map->setDelegate(recorder);
    map->userLocationUpdated({1, 2});
    map->userLocationFailed(platform::Error(platform::ErrorCode::NotFound, "x"));
    EXPECT_TRUE(recorder->updates.empty());
    map->setShowsUserLocation(true);
    map->userLocationUpdated({1, 2});
    map->userLocationFailed(platform::Error(platform::ErrorCode::NotFound, "x"));
    // Exactly one update also shows that the report made before showing was turned on is dropped,
    // not kept and delivered later.
    ASSERT_EQ(recorder->updates.size(), 1u);
    EXPECT_EQ(recorder->updates[0].longitude, 2);
    EXPECT_EQ(recorder->failures, 1);
}
