#pragma once

#include "platform/ui/View.h"

// Single frame components of a view (x, y, width, height) and of its centre; a setter
// replaces its one component and keeps the rest. Main thread.
namespace ViewXD {
double x(const platform::ui::View& v);
void setX(platform::ui::View& v, double x);
double y(const platform::ui::View& v);
void setY(platform::ui::View& v, double y);
double width(const platform::ui::View& v);
void setWidth(platform::ui::View& v, double width);
double height(const platform::ui::View& v);
void setHeight(platform::ui::View& v, double height);
double centerX(const platform::ui::View& v);
void setCenterX(platform::ui::View& v, double x);
double centerY(const platform::ui::View& v);
void setCenterY(platform::ui::View& v, double y);
}  // namespace ViewXD
