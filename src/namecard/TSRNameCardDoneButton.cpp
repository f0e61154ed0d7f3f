/*
 * Builds a custom button and a thin separator and replaces the screen's right bar items with the
 * pair.
 */
#include "namecard/TSRNameCardDoneButton.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationItem.h"

namespace TSRNameCardDoneButton {

// The action is stored in the button, which the screen's navigation item holds. An action that
// captured a shared pointer to its own screen would therefore keep that screen alive; a plain
// `this` does not.
void install(platform::ui::ViewController& screen, const std::string& title, std::function<void()> action) {
    using platform::ui::ControlState;
    auto done = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    done->setFrame(platform::ui::Rect(0, 0, 45, 24));
    done->setBackgroundColor(platform::ui::Color::clear());
    // Checked because resizable() is called on the image. The 5-point edges keep their size while
    // the middle stretches to fill 45 by 24.
    if (auto normal = platform::ui::Image::named("btn_orange_bg_normal.png")) {
        done->setBackgroundImage(normal->resizable({5, 5, 5, 5}, platform::ui::Image::ResizingMode::Stretch), ControlState::Normal);
    }
    done->setBackgroundImage(platform::ui::Image::named("btn_orange_bg_selected.png"), ControlState::Selected);
    done->setTitle(title, ControlState::Normal);
    done->titleLabel()->setFont(platform::ui::Font::named("GeezaPro", 15));
    done->setAccessibilityIdentifier("doneButton");
    done->addAction([action = std::move(action)](platform::ui::Control&) { action(); },
                    platform::ui::ControlEvent::TouchUpInside);
    // A button used only for its picture: it gets no action.
    auto separator = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    separator->setFrame(platform::ui::Rect(0, 0, 1, 21));
    separator->setBackgroundImage(platform::ui::Image::named("sarolet_nameCard_navBar_separator"), ControlState::Normal);
    // The order counts: the done button comes first and takes the outer place, the separator
    // second, on its inner side.
    screen.navigationItem().setRightBarButtonItems({platform::ui::BarButtonItem::withCustomView(done),
                                                    platform::ui::BarButtonItem::withCustomView(separator)});
}

}  // namespace TSRNameCardDoneButton
