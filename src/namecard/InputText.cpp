/*
 * Builds one form row as a text field that carries its own underline, and hands it back for the
 * caller to place in a view.
 */
#include "namecard/InputText.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

std::shared_ptr<platform::ui::TextField> InputText::setupWithtextY(double y, double centerX,
                                                                   const std::optional<std::string>& point,
                                                                   double width) const {
    auto field = std::make_shared<platform::ui::TextField>(platform::ui::Rect(centerX, y, width, 40));
    // Positioned in the field's own coordinates, so it moves with the field and lies 4.5 points
    // above its lower edge.
    auto line = std::make_shared<platform::ui::View>(platform::ui::Rect(0, 35, width, 0.5));
    line->setAlpha(0.5);
    line->setBackgroundColor(platform::ui::Color::rgb(232.0 / 255, 0.9133, 232.0 / 255));
    field->addSubview(line);
    // Without a value the field keeps its default placeholder.
    if (point) field->setPlaceholder(*point);
    field->setFont(platform::ui::Font::systemFont(16));
    field->setContentVerticalAlignment(platform::ui::ContentVerticalAlignment::Center);
    field->setClearButtonMode(platform::ui::TextFieldViewMode::Always);
    return field;
}
