#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/WeakRef.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

struct MapCoordinate {
    double latitude = 0;    // degrees
    double longitude = 0;   // degrees
};

struct MapRegion {
    MapCoordinate center;
    double latitudeDelta = 0;    // degrees shown from the top edge to the bottom edge
    double longitudeDelta = 0;   // degrees shown from the left edge to the right edge
};

// A pin at a coordinate, with an optional title drawn under it.
class PointAnnotation {
public:
    MapCoordinate coordinate() const { return coordinate_; }
    void setCoordinate(MapCoordinate c) { coordinate_ = c; }
    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }

private:
    MapCoordinate coordinate_;
    std::string title_;
};

enum class MapType { Standard, Satellite, Hybrid };

class MapView;

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    virtual void mapViewDidUpdateUserLocation(MapView&, MapCoordinate) {}
    virtual void mapViewDidFailToLocateUserWithError(MapView&, const Error&) {}
};

// A map of one region. No tiles are drawn: the region shows as a plain light surface with a
// faint grid, the pins at their coordinates (plain equirectangular projection over the view) and
// the place name, when one is set, in the surface's lower left corner. While the user's location
// is shown, whoever follows the device (the window's location source, or a test) reports through
// userLocationUpdated() / userLocationFailed(), which reach the delegate (held weakly); a
// position that cannot be had fails with NotFound, its message the advice to show. Main
// thread.
class MapView : public View {
public:
    explicit MapView(const Rect& frame = {});

    MapType mapType() const { return mapType_; }
    void setMapType(MapType t) { mapType_ = t; setNeedsDisplay(); }
    bool isZoomEnabled() const { return zoomEnabled_; }
    void setZoomEnabled(bool e) { zoomEnabled_ = e; }
    bool showsUserLocation() const { return showsUserLocation_; }
    void setShowsUserLocation(bool s) { showsUserLocation_ = s; }
    void setDelegate(WeakRef<MapViewDelegate> d) { delegate_ = std::move(d); }

    const MapRegion& region() const { return region_; }
    void setRegion(const MapRegion& region, bool animated);
    // The region widened along one axis so that it keeps the view's aspect ratio (a degree of
    // latitude and of longitude take the same points on screen).
    MapRegion regionThatFits(const MapRegion& region) const;
    // Where a coordinate falls in the view, for the current region.
    Point pointForCoordinate(MapCoordinate c) const;

    void addAnnotation(std::shared_ptr<PointAnnotation> annotation);
    void removeAnnotation(const std::shared_ptr<PointAnnotation>& annotation);
    const std::vector<std::shared_ptr<PointAnnotation>>& annotations() const { return annotations_; }

    // The name of the shown place, drawn on the surface (empty: none).
    const std::string& placeName() const { return placeName_; }
    void setPlaceName(std::string name) { placeName_ = std::move(name); setNeedsDisplay(); }

    // Reports from the device's position while the user's location is shown; ignored otherwise.
    void userLocationUpdated(MapCoordinate c);
    void userLocationFailed(const Error& error);

    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    MapType mapType_ = MapType::Standard;
    bool zoomEnabled_ = true;
    bool showsUserLocation_ = false;
    WeakRef<MapViewDelegate> delegate_;
    MapRegion region_;
    std::vector<std::shared_ptr<PointAnnotation>> annotations_;
    std::string placeName_;
};

}  // namespace platform::ui
