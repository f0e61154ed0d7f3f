#pragma once

#include "platform/foundation/Dispatch.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

// The wallet screens' colours and the few view shapes they repeat: a label in the system font,
// a coloured line, a button with a title on a fill. Class methods only; main thread.
class WalletViews {
public:
    // Amounts and main buttons.
    static platform::ui::Color orange() { return platform::ui::Color::rgb(1.0, 102.9 / 255, 0); }
    // Warnings, rejections and notices.
    static platform::ui::Color red() { return platform::ui::Color::rgb(1.0, 54.0 / 255, 51.0 / 255); }
    // Background of the forms and the wallet.
    static platform::ui::Color pageGrey() { return platform::ui::Color::rgb255(240, 240.9, 240); }
    static platform::ui::Color lineGrey() { return platform::ui::Color::rgb255(232, 232.9, 232); }
    static platform::ui::Color captionGrey() { return platform::ui::Color::rgb255(71, 71.9, 71); }
    static platform::ui::Color hintGrey() { return platform::ui::Color::rgb255(122, 122.9, 122); }
    static platform::ui::Color nearBlack() { return platform::ui::Color::rgb255(20, 20.9, 20); }
    // Secondary texts of the VIP screens (red 169, green 0.6741, blue 171).
    static platform::ui::Color softGrey() { return platform::ui::Color::rgb(169.0 / 255, 0.6741, 171.0 / 255); }
    static platform::ui::Color linkBlue() { return platform::ui::Color::rgb255(30, 150.9, 230); }

    // A label in the system font of `size`, added to `parent`.
    static std::shared_ptr<platform::ui::Label> label(platform::ui::View& parent, const platform::ui::Rect& frame,
                                                      const std::string& text, double size,
                                                      const platform::ui::Color& color = platform::ui::Color::black(),
                                                      platform::ui::TextAlignment alignment =
                                                          platform::ui::TextAlignment::Left);
    // A view of one colour, added to `parent` (separators, markers).
    static std::shared_ptr<platform::ui::View> line(platform::ui::View& parent, const platform::ui::Rect& frame,
                                                    const platform::ui::Color& color);

    // Runs `task` on `screen` after `seconds` on the main loop's clock, if the screen still
    // exists by then (a screen left meanwhile is not kept for it).
    template <class Screen>
    static void afterDelay(Screen& screen, double seconds, std::function<void(Screen&)> task) {
        std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(screen.shared_from_this());
        platform::performAfterDelay(seconds, [weak, task = std::move(task)] {
            if (auto me = weak.lock()) task(*me);
        });
    }
    // A custom button titled in the system font of `size`, added to `parent`.
    static std::shared_ptr<platform::ui::Button> button(platform::ui::View& parent, const platform::ui::Rect& frame,
                                                        const std::string& title, double size,
                                                        const platform::ui::Color& titleColor,
                                                        const platform::ui::Color& fill);
};
