/*
 * Reads and writes single geometry values of a view. The four frame setters share one helper,
 * while the centre setters go through setCenter and hand back the other coordinate as just read.
 */
#include "core/ViewXD.h"

using platform::ui::View;

namespace {

// Replaces one component of the view's frame, keeping the rest.
template <class Edit>
void editViewXDFrame(View& v, Edit edit) {
    auto f = v.frame();
    edit(f);
    // `f` is a copy, so the edit reaches the view only here, in one setFrame: setX to 30 on (10,
    // 20, 100, 50) gives (30, 20, 100, 50).
    v.setFrame(f);
}

}  // namespace

double ViewXD::x(const View& v) { return v.frame().x(); }
void ViewXD::setX(View& v, double x) {
    editViewXDFrame(v, [x](platform::ui::Rect& f) { f.origin.x = x; });
}
double ViewXD::y(const View& v) { return v.frame().y(); }
void ViewXD::setY(View& v, double y) {
    editViewXDFrame(v, [y](platform::ui::Rect& f) { f.origin.y = y; });
}
double ViewXD::width(const View& v) { return v.frame().width(); }
void ViewXD::setWidth(View& v, double width) {
    editViewXDFrame(v, [width](platform::ui::Rect& f) { f.size.width = width; });
}
double ViewXD::height(const View& v) { return v.frame().height(); }
void ViewXD::setHeight(View& v, double height) {
    editViewXDFrame(v, [height](platform::ui::Rect& f) { f.size.height = height; });
}
double ViewXD::centerX(const View& v) { return v.center().x; }
void ViewXD::setCenterX(View& v, double x) { v.setCenter({x, v.center().y}); }
double ViewXD::centerY(const View& v) { return v.center().y; }
void ViewXD::setCenterY(View& v, double y) { v.setCenter({v.center().x, y}); }
