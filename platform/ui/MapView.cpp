/*
 * Projects coordinates linearly onto the view's bounds and paints the grid, pins and labels from
 * stored state. Changing the region or the annotations stores the new value and asks for a redraw;
 * drawRect later reads that state and places each pin through pointForCoordinate. Location reports
 * take a separate path: they go to the delegate and leave the drawing untouched.
 */
#include "platform/ui/MapView.h"

#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Path.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
const Color kMapSurface = Color::rgb255(242, 239, 233);
const Color kMapGrid = Color::rgb255(224, 220, 212);
const Color kMapPin = Color::rgb255(219, 68, 55);
const Color kMapPinShadow = Color::rgb(0, 0, 0, 0.25);
const Color kMapLabel = Color::rgb255(90, 86, 80);
constexpr double kMapGridStep = 40;
}  // namespace

MapView::MapView(const Rect& frame) : View(frame) { setClipsToBounds(true); }

// The region is kept exactly as given, with no aspect correction, so a caller who wants equal
// scales on both axes passes it through regionThatFits first. The animation flag has no effect.
void MapView::setRegion(const MapRegion& region, bool) {
    region_ = region;
    setNeedsDisplay();
}

MapRegion MapView::regionThatFits(const MapRegion& region) const {
    const Size size = bounds().size;
    if (size.width <= 0 || size.height <= 0) return region;
    MapRegion fitted = region;
    const double perPointLat = region.latitudeDelta / size.height;
    const double perPointLon = region.longitudeDelta / size.width;
    // The larger degrees-per-point wins, so neither span shrinks. In a 400 by 200 view, spans of 2
    // by 2 degrees give 0.01 and 0.005; taking 0.01 keeps latitude at 2 and widens longitude to 4.
    const double perPoint = std::max(perPointLat, perPointLon);
    fitted.latitudeDelta = perPoint * size.height;
    fitted.longitudeDelta = perPoint * size.width;
    return fitted;
}

Point MapView::pointForCoordinate(MapCoordinate c) const {
    const Size size = bounds().size;
    // A zero span would divide by zero, so that axis falls back to the view's middle. With a width
    // of 400 and a span of 4, one degree east of the centre lands at 200 + 100 = 300.
    const double x = region_.longitudeDelta > 0
                         ? (c.longitude - region_.center.longitude) / region_.longitudeDelta * size.width : 0;
    // The subtraction is reversed here because y grows downwards while latitude grows northwards.
    const double y = region_.latitudeDelta > 0
                         ? (region_.center.latitude - c.latitude) / region_.latitudeDelta * size.height : 0;
    return {size.width / 2 + x, size.height / 2 + y};
}

void MapView::addAnnotation(std::shared_ptr<PointAnnotation> annotation) {
    // Duplicates are judged by pointer, not by coordinate or title. Nulls must stay out because
    // drawRect dereferences each entry unchecked.
    if (!annotation || std::find(annotations_.begin(), annotations_.end(), annotation) != annotations_.end()) return;
    annotations_.push_back(std::move(annotation));
    setNeedsDisplay();
}

void MapView::removeAnnotation(const std::shared_ptr<PointAnnotation>& annotation) {
    std::erase(annotations_, annotation);
    setNeedsDisplay();
}

void MapView::userLocationUpdated(MapCoordinate c) {
    if (!showsUserLocation_) return;
    if (auto d = delegate_.lock()) d->mapViewDidUpdateUserLocation(*this, c);
}

void MapView::userLocationFailed(const Error& error) {
    if (!showsUserLocation_) return;
    if (auto d = delegate_.lock()) d->mapViewDidFailToLocateUserWithError(*this, error);
}

void MapView::drawRect(GraphicsContext& ctx, const Rect&) {
    const Rect b = bounds();
    ctx.fillRect(b, kMapSurface);
    // Starting at the remainder of half the width puts one line on the centre: a width of 300
    // starts at 30 and reaches 150.
    for (double x = std::fmod(b.width() / 2, kMapGridStep); x < b.width(); x += kMapGridStep) {
        ctx.fillRect(Rect(x, 0, 1, b.height()), kMapGrid);
    }
    for (double y = std::fmod(b.height() / 2, kMapGridStep); y < b.height(); y += kMapGridStep) {
        ctx.fillRect(Rect(0, y, b.width(), 1), kMapGrid);
    }
    const Font labelFont = Font::systemFont(13);
    for (const auto& annotation : annotations_) {
        const Point p = pointForCoordinate(annotation->coordinate());
        // A round head on a short stem whose tip is the coordinate.
        ctx.fillEllipse(Rect(p.x - 6, p.y - 3, 12, 6), kMapPinShadow);
        ctx.fillRect(Rect(p.x - 1, p.y - 16, 2, 16), kMapPin);
        ctx.fillEllipse(Rect(p.x - 8, p.y - 32, 16, 16), kMapPin);
        ctx.fillEllipse(Rect(p.x - 3, p.y - 27, 6, 6), Color::white());
        if (!annotation->title().empty()) {
            ctx.drawText(annotation->title(), Rect(p.x - 100, p.y + 4, 200, 18), labelFont, kMapLabel,
                         TextAlignment::Center);
        }
    }
    if (!placeName_.empty()) {
        ctx.drawText(placeName_, Rect(12, b.height() - 30, b.width() - 24, 20), Font::systemFont(15), kMapLabel);
    }
}

}  // namespace platform::ui
