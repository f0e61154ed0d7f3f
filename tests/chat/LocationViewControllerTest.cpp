/*
 * Runs the location screen in its two modes, showing a given point and picking the device's
 * position, inside a navigation controller with a blank root. The fixture stores two named places
 * before any screen exists; tests then push a screen with open(), feed it positions or errors as
 * the map would report them, and let the driver settle before looking. Results are read from the
 * map, the send item, the busy indicator, the alert and a listener that records what was sent. The
 * last test renders the screen and samples its pixels.
 */
#include "ChatSnapshot.h"
#include "ChatTest.h"

#include "chat/LocationViewController.h"
#include "chat/ViewControllerHUD.h"

#include "platform/foundation/Settings.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"

#include <array>

using platform::ui::MapCoordinate;

namespace {

struct LocationPickListener : LocationViewDelegate {
    struct Sent {
        double latitude, longitude;
        std::string address;
    };
    std::vector<Sent> sent;
    void sendLocationLatitudeLongitudeAndAddress(double latitude, double longitude, const std::string& address) override {
        sent.push_back({latitude, longitude, address});
    }
};

class LocationViewControllerTest : public ChatSnapshot<ChatUiTest> {
protected:
    // The names the tests expect come from this table. The positions used later lie 0.0001 degrees
    // off a stored place, such as 39.9088 against 39.9087, so a name is found for a near position
    // and not just for an equal one.
    LocationViewControllerTest() {
        platform::settings::set("location.places", nlohmann::json::array({
            {{"latitude", 31.2304}, {"longitude", 121.4737}, {"name", "人民广场"}},
            {{"latitude", 39.9087}, {"longitude", 116.3975}, {"name", "天安门"}},
        }));
        // The blank root gives the location screen something to return to, so leaving it shows as
        // a change of the top controller.
        nav_ = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        show(nav_);
    }

    void open(std::shared_ptr<LocationViewController> screen) {
        screen_ = std::move(screen);
        nav_->pushViewController(screen_, false);
        driver_.settle();
    }
    // False covers both a screen with no indicator and one whose indicator is hidden.
    bool hudShowing() const {
        auto hud = ViewControllerHUD::HUD(*screen_);
        return hud && hud->isShowing();
    }
    // A located position of the device, as the map reports it, and its naming.
    void located(MapCoordinate c) {
        // Goes in through the map's own callback, so the path from the map to the screen is tested
        // too. Settling lets the naming of the position finish before the test reads its result.
        screen_->mapView()->userLocationUpdated(c);
        driver_.settle();
    }

    std::shared_ptr<platform::ui::NavigationController> nav_;
    std::shared_ptr<LocationViewController> screen_;
};

}  // namespace

// Showing mode: centred on the point with one pin, the region fitted to the view around a
// 0.01-degree span, no busy indicator and no send item; the place's name when one is known.
TEST_F(LocationViewControllerTest, ShowingModeCentresOnePinOnThePoint) {
    struct Case {
        const char* name;
        MapCoordinate point;
        const char* placeName;
    };
    const Case cases[] = {
        {"a named place", {31.2305, 121.4736}, "人民广场"},
        {"null island", {0, 0}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(std::make_shared<LocationViewController>(c.point));
        EXPECT_FALSE(screen_->isSendLocation());
        EXPECT_EQ(screen_->title(), "位置");
        const auto& map = *screen_->mapView();
        ASSERT_EQ(map.annotations().size(), 1u);
        EXPECT_EQ(map.annotations()[0]->coordinate().latitude, c.point.latitude);
        EXPECT_EQ(map.annotations()[0]->coordinate().longitude, c.point.longitude);
        EXPECT_EQ(map.region().center.latitude, c.point.latitude);
        EXPECT_EQ(map.region().center.longitude, c.point.longitude);
        // The longitude span stays 0.01 and the latitude span follows the shape of the view. A map
        // 320 wide and 480 high, for example, would have an aspect of 1.5 and a latitude span of
        // 0.015.
        const double aspect = map.bounds().height() / map.bounds().width();
        EXPECT_NEAR(map.region().longitudeDelta, 0.01, 1e-12);
        EXPECT_NEAR(map.region().latitudeDelta, 0.01 * aspect, 1e-12);
        EXPECT_EQ(map.pointForCoordinate(c.point).x, map.bounds().width() / 2);
        EXPECT_FALSE(hudShowing());
        EXPECT_FALSE(screen_->sendItem());
        EXPECT_FALSE(screen_->locationManager());
        EXPECT_EQ(map.placeName(), c.placeName);
        // Both cases share one navigation stack, so the screen is popped for the next case to
        // start from the blank root.
        nav_->popViewController(false);
        driver_.settle();
    }
}

// Picking mode: disabled send item and busy indicator until the first named position; later
// positions move the one pin; send hands the last position and name to the delegate and leaves.
TEST_F(LocationViewControllerTest, PickingModeSendsTheLastNamedPositionToItsDelegate) {
    // The test has to hold the listener itself, because the screen does not keep its delegate
    // alive; the next test relies on that.
    auto listener = std::make_shared<LocationPickListener>();
    auto screen = std::make_shared<LocationViewController>();
    screen->setDelegate(listener);
    open(screen);
    ASSERT_TRUE(screen_->sendItem());
    EXPECT_FALSE(screen_->sendItem()->isEnabled());
    EXPECT_TRUE(hudShowing());
    EXPECT_EQ(driver_.hudTexts(), (std::vector<std::string>{"正在定位…"}));

    located({10, 10});   // nowhere known: ignored
    EXPECT_FALSE(screen_->sendItem()->isEnabled());
    EXPECT_TRUE(screen_->mapView()->annotations().empty());

    located({31.2304, 121.4737});
    // A second position straight after the first shows that the pin moves: the count stays at 1
    // while coordinate and name change to the later ones.
    located({39.9088, 116.3976});
    EXPECT_TRUE(screen_->sendItem()->isEnabled());
    EXPECT_FALSE(hudShowing());
    ASSERT_EQ(screen_->mapView()->annotations().size(), 1u);
    EXPECT_EQ(screen_->mapView()->annotations()[0]->coordinate().latitude, 39.9088);
    EXPECT_EQ(screen_->addressString(), "天安门");

    screen_->sendLocation();
    // Leaving the screen takes time, so the clock moves on before the top controller is read.
    driver_.advance(1);
    ASSERT_EQ(listener->sent.size(), 1u);
    // What is sent is the position the device reported, 39.9088, and not the 39.9087 of the stored
    // place that gave the name.
    EXPECT_EQ(listener->sent[0].latitude, 39.9088);
    EXPECT_EQ(listener->sent[0].longitude, 116.3976);
    EXPECT_EQ(listener->sent[0].address, "天安门");
    EXPECT_NE(nav_->topViewController(), screen_.get());
}

TEST_F(LocationViewControllerTest, SendWithoutADelegateOnlyLeaves) {
    auto listener = std::make_shared<LocationPickListener>();
    auto screen = std::make_shared<LocationViewController>();
    screen->setDelegate(listener);
    listener.reset();   // the delegate has gone
    open(screen);
    located({31.2304, 121.4737});
    screen_->sendLocation();
    driver_.advance(1);
    EXPECT_NE(nav_->topViewController(), screen_.get());
}

TEST_F(LocationViewControllerTest, AnUnknownLocationAlertsWithTheAdvice) {
    open(std::make_shared<LocationViewController>());
    // A refused permission ends the busy indicator without an alert. Of the two errors tried here,
    // NotFound is the one that alerts, with the error's own message as the advice, and the screen
    // stays open.
    screen_->mapView()->userLocationFailed(platform::Error(platform::ErrorCode::PermissionDenied, "denied"));
    driver_.settle();
    EXPECT_FALSE(driver_.alert());
    EXPECT_FALSE(hudShowing());
    screen_->mapView()->userLocationFailed(platform::Error(platform::ErrorCode::NotFound, "请到开阔处再试"));
    driver_.settle();
    auto alert = driver_.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "");
    EXPECT_EQ(alert->message, "请到开阔处再试");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"确定"}));
    EXPECT_EQ(nav_->topViewController(), screen_.get());
}

TEST_F(LocationViewControllerTest, TheMapSurfaceDrawsWithThePin) {
    open(std::make_shared<LocationViewController>(MapCoordinate{31.2305, 121.4736}));
    platform::render::ScreenRenderer renderer;
    const auto& canvas = renderer.render();
    ASSERT_TRUE(renderer.writePng(snapshotPath("chat_location_screen.png")));
    const auto pixels = canvas.bitmap();
    const auto& map = *screen_->mapView();
    // The map's corner in window coordinates. The rendered picture covers the whole window, so
    // positions within the map need this offset before a pixel is looked up.
    const auto origin = map.convertPointToView({0, 0}, nullptr);
    const auto pin = map.pointForCoordinate({31.2305, 121.4736});
    // The pin's red head above the point, the surface's light colour away from it.
    EXPECT_EQ(pixelAt(pixels, origin.x + pin.x - 5, origin.y + pin.y - 24), (std::array<int, 3>{219, 68, 55}));
    EXPECT_EQ(pixelAt(pixels, origin.x + 21, origin.y + 101), (std::array<int, 3>{242, 239, 233}));
}
