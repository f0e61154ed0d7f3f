#include "core/ViewXD.h"

using platform::ui::View;

double ViewXD::x(const View& v) { return v.frame().x(); }
void ViewXD::setX(View& v, double x) {
    auto f = v.frame();
    f.origin.x = x;
    v.setFrame(f);
}
double ViewXD::y(const View& v) { return v.frame().y(); }
void ViewXD::setY(View& v, double y) {
    auto f = v.frame();
    f.origin.y = y;
    v.setFrame(f);
}
double ViewXD::width(const View& v) { return v.frame().width(); }
void ViewXD::setWidth(View& v, double width) {
    auto f = v.frame();
    f.size.width = width;
    v.setFrame(f);
}
double ViewXD::height(const View& v) { return v.frame().height(); }
void ViewXD::setHeight(View& v, double height) {
    auto f = v.frame();
    f.size.height = height;
    v.setFrame(f);
}
double ViewXD::centerX(const View& v) { return v.center().x; }
void ViewXD::setCenterX(View& v, double x) { v.setCenter({x, v.center().y}); }
double ViewXD::centerY(const View& v) { return v.center().y; }
void ViewXD::setCenterY(View& v, double y) { v.setCenter({v.center().x, y}); }
