#pragma once

#include "platform/ui/Geometry.h"

#include <vector>

namespace platform::ui {

// A vector path (the platform's Bezier path): move, line, cubic curve and close elements in
// user space. Rectangles, rounded rectangles, ellipses and arcs become those elements. Value
// type; any thread.
class Path {
public:
    enum class Kind { Move, Line, Cubic, Close };
    struct Element {
        Kind kind;
        Point p1, p2, p3;   // Move/Line: p1; Cubic: control p1, p2, end p3
    };

    static Path rect(const Rect& r);
    static Path roundedRect(const Rect& r, double radius);
    static Path ellipse(const Rect& r);

    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point c1, Point c2, Point end);
    void quadTo(Point c, Point end);
    // Angles in radians from the positive x axis, clockwise on screen when `clockwise`.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void close();
    void addRect(const Rect& r);
    void addRoundedRect(const Rect& r, double radius);
    void addEllipse(const Rect& r);
    void append(const Path& other);

    const std::vector<Element>& elements() const { return elements_; }
    bool empty() const { return elements_.empty(); }
    Path transformed(const AffineTransform& t) const;
    Rect bounds() const;   // of all points, control points included

private:
    std::vector<Element> elements_;
    Point current_;
    Point start_;
};

}  // namespace platform::ui
