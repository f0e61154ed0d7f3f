/*
 * Styles the cell's built-in text label once, at construction, so that binding a row needs nothing
 * more than setting the time text on that label.
 */
#include "chat/VXChatTimeCell.h"

VXChatTimeCell::VXChatTimeCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    setBackgroundColor(platform::ui::Color::clear());
    setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    auto* label = textLabel();
    label->setBackgroundColor(platform::ui::Color::clear());
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    label->setFont(platform::ui::Font::systemFont(14));
    label->setTextColor(platform::ui::Color::gray());
}
