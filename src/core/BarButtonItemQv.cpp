/*
 * Wraps a plain button as the custom view of a bar item. Both icon variants go through iconItem
 * and differ in the scale factor alone, while the title variant builds its button with a fixed
 * frame.
 */
#include "core/BarButtonItemQv.h"

#include "core/ImageQv.h"

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

using platform::ui::BarButtonItem;
using platform::ui::Button;
using platform::ui::ControlEvent;
using platform::ui::Rect;

namespace {

std::shared_ptr<BarButtonItem> iconItem(const std::string& icon, const std::string& highIcon,
                                        BarButtonItemQv::Action action, double factor) {
    auto button = std::make_shared<Button>();
    auto normal = ImageQv::imageWithName(icon);
    button->setBackgroundImage(normal);
    button->setBackgroundImage(ImageQv::imageWithName(highIcon), platform::ui::ControlState::Highlighted);
    // The normal image alone sets the button's size; the highlighted one is drawn in the same
    // frame. Without a normal image a default Size is used, so the item is still made.
    const auto size = normal ? normal->size() : platform::ui::Size{};
    button->setFrame(Rect(0, 0, size.width * factor, size.height * factor));
    // An empty std::function throws when called, so no handler is added for one. The handler holds
    // a copy of the action, and what that captures lives as long as the handler does.
    if (action) button->addAction([action](platform::ui::Control&) { action(); }, ControlEvent::TouchUpInside);
    return BarButtonItem::withCustomView(button);
}

}  // namespace

std::shared_ptr<BarButtonItem> BarButtonItemQv::itemWithIcon(const std::string& icon, const std::string& highIcon,
                                                             Action action) {
    return iconItem(icon, highIcon, std::move(action), 1.0);
}

std::shared_ptr<BarButtonItem> BarButtonItemQv::itemWithIconSmall(const std::string& icon, const std::string& highIcon,
                                                                  Action action) {
    // Half size: a 60 x 44 icon gives a 30 x 22 button.
    return iconItem(icon, highIcon, std::move(action), 0.5);
}

std::shared_ptr<BarButtonItem> BarButtonItemQv::itemWithTitle(const std::string& title, Action action) {
    // The frame doesn't follow the title, so a long one gets no more than 56 points.
    auto button = std::make_shared<Button>(Rect(0, 0, 56, 30));
    button->setTitle(title);
    button->setTitleColor(platform::ui::Color::white());
    button->titleLabel()->setFont(platform::ui::Font::systemFont(14));
    if (action) button->addAction([action](platform::ui::Control&) { action(); }, ControlEvent::TouchUpInside);
    return BarButtonItem::withCustomView(button);
}
