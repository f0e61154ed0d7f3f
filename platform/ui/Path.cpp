/*
 * Builds outlines as a list of move, line, cubic and close elements; rectangles, ellipses, arcs
 * and quadratic curves are all reduced to these. The drawing calls share current_, the pen
 * position, and start_, where close() returns the pen. Angles and corners assume y grows
 * downwards.
 */
#include "platform/ui/Path.h"

#include <cmath>

namespace platform::ui {

namespace {
constexpr double kKappa = 0.5522847498307936;  // 4/3 (sqrt 2 - 1): a quarter circle as a cubic
}

Path Path::rect(const Rect& r) { Path p; p.addRect(r); return p; }
Path Path::roundedRect(const Rect& r, double radius) { Path p; p.addRoundedRect(r, radius); return p; }
Path Path::ellipse(const Rect& r) { Path p; p.addEllipse(r); return p; }

void Path::moveTo(Point p) { elements_.push_back({Kind::Move, p, {}, {}}); current_ = start_ = p; }
void Path::lineTo(Point p) {
    // A path needs a starting point, so a first line becomes a move.
    if (elements_.empty()) { moveTo(p); return; }
    elements_.push_back({Kind::Line, p, {}, {}});
    current_ = p;
}
void Path::curveTo(Point c1, Point c2, Point end) {
    if (elements_.empty()) moveTo(c1);
    elements_.push_back({Kind::Cubic, c1, c2, end});
    current_ = end;
}
void Path::quadTo(Point c, Point end) {
    // Raises the quadratic to an equal cubic by placing each control point two thirds of the way
    // from an end to c. From (0,0) with c (3,3) and end (6,0) this gives (2,2) and (4,2).
    Point c1{current_.x + 2.0 / 3 * (c.x - current_.x), current_.y + 2.0 / 3 * (c.y - current_.y)};
    Point c2{end.x + 2.0 / 3 * (c.x - end.x), end.y + 2.0 / 3 * (c.y - end.y)};
    curveTo(c1, c2, end);
}
void Path::close() {
    if (elements_.empty()) return;
    elements_.push_back({Kind::Close, {}, {}, {}});
    current_ = start_;
}

void Path::addRect(const Rect& r) {
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    close();
}

void Path::addRoundedRect(const Rect& r, double radius) {
    // Limits the radius to half the shorter side, so opposite corners cannot overlap: a 100 by 40
    // rectangle with radius 30 gets 20.
    radius = std::max(0.0, std::min(radius, std::min(r.width(), r.height()) / 2));
    if (radius <= 0) { addRect(r); return; }
    double k = radius * kKappa;
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    moveTo({x0 + radius, y0});
    lineTo({x1 - radius, y0});
    curveTo({x1 - radius + k, y0}, {x1, y0 + radius - k}, {x1, y0 + radius});
    lineTo({x1, y1 - radius});
    curveTo({x1, y1 - radius + k}, {x1 - radius + k, y1}, {x1 - radius, y1});
    lineTo({x0 + radius, y1});
    curveTo({x0 + radius - k, y1}, {x0, y1 - radius + k}, {x0, y1 - radius});
    lineTo({x0, y0 + radius});
    curveTo({x0, y0 + radius - k}, {x0 + radius - k, y0}, {x0 + radius, y0});
    close();
}

void Path::addEllipse(const Rect& r) {
    double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
    double kx = rx * kKappa, ky = ry * kKappa;
    // Starts at the rightmost point and goes through the bottom first, which is clockwise on
    // screen.
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    curveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    curveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    curveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    close();
}

void Path::addArc(Point c, double radius, double a0, double a1, bool clockwise) {
    // Positive angles run clockwise on screen (y down), as the platform's arcs do.
    double sweep = a1 - a0;
    const double twoPi = 2 * M_PI;
    // Brings the sweep to the asked direction and at most one full turn. From 0 to -pi/2,
    // clockwise becomes 3pi/2, while the other way stays -pi/2.
    if (clockwise) { while (sweep < 0) sweep += twoPi; if (sweep > twoPi) sweep = twoPi; }
    else { while (sweep > 0) sweep -= twoPi; if (sweep < -twoPi) sweep = -twoPi; }
    Point start{c.x + radius * std::cos(a0), c.y + radius * std::sin(a0)};
    // On a path already begun, a straight line joins the pen to the arc's start.
    if (elements_.empty()) moveTo(start); else lineTo(start);
    // One cubic covers at most a quarter turn, to stay close to the circle: a sweep of 3 radians
    // takes 2.
    int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (M_PI / 2))));
    double step = sweep / segments;
    double a = a0;
    for (int i = 0; i < segments; ++i) {
        double b = a + step;
        // The length of the control arms along the tangents. It is negative for a negative step,
        // which turns the arms round without a separate case.
        double k = 4.0 / 3 * std::tan((b - a) / 4) * radius;
        Point p0{c.x + radius * std::cos(a), c.y + radius * std::sin(a)};
        Point p3{c.x + radius * std::cos(b), c.y + radius * std::sin(b)};
        Point c1{p0.x - k * std::sin(a), p0.y + k * std::cos(a)};
        Point c2{p3.x + k * std::sin(b), p3.y - k * std::cos(b)};
        curveTo(c1, c2, p3);
        a = b;
    }
}

void Path::append(const Path& other) {
    for (const auto& e : other.elements_) elements_.push_back(e);
    current_ = other.current_;
    start_ = other.start_;
}

Path Path::transformed(const AffineTransform& t) const {
    Path p = *this;
    for (auto& e : p.elements_) {
        e.p1 = t.apply(e.p1);
        e.p2 = t.apply(e.p2);
        e.p3 = t.apply(e.p3);
    }
    p.current_ = t.apply(current_);
    p.start_ = t.apply(start_);
    return p;
}

// Counts control points too, so the box can be larger than the curve: from (0,0) through (0,4) and
// (4,4) to (4,0) the curve reaches y 3, but the box reaches 4. An empty path gives a zero
// rectangle.
Rect Path::bounds() const {
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto add = [&](Point p) {
        if (!any) { x0 = x1 = p.x; y0 = y1 = p.y; any = true; return; }
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    };
    for (const auto& e : elements_) {
        // Close elements carry no real points; counting them would pull the box to the origin.
        if (e.kind == Kind::Close) continue;
        add(e.p1);
        if (e.kind == Kind::Cubic) { add(e.p2); add(e.p3); }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace platform::ui
