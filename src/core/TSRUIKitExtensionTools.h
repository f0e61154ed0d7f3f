#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <functional>
#include <memory>
#include <string>

// Text measures of text views and labels, the two standard bar buttons and the "no result"
// prompt label that list screens show over an empty list. Class methods only; main thread.
class TSRUIKitExtensionTools {
public:
    // Measured within the content width - 16, then 16 added to both sides.
    static platform::ui::Size sizeForTextView(const platform::ui::TextView& textView);
    static platform::ui::Rect rectForTextView(const platform::ui::TextView& textView);
    // Measured within the label's width with its font and line-break mode.
    static platform::ui::Size sizeForUILabel(const platform::ui::Label& label);
    static platform::ui::Rect rectForUILabel(const platform::ui::Label& label);
    static std::shared_ptr<platform::ui::Button> createNoBorderStandardBarButtonWithFrame(
        const platform::ui::Rect& frame, const std::string& title, std::function<void()> action);
    // Tag 400002, a white 1-point border with corners of 2.
    static std::shared_ptr<platform::ui::Button> createStandardBarButtonWithFrame(const platform::ui::Rect& frame,
                                                                                  const std::string& title,
                                                                                  std::function<void()> action);
    // A label with the text, font and colour, added to `parent`.
    static std::shared_ptr<platform::ui::Label> addLabel(platform::ui::View& parent, const platform::ui::Rect& frame,
                                                         const std::string& text, const platform::ui::Font& font,
                                                         const platform::ui::Color& colour);
    // A navigation bar's title label set to `text`: at least 54 points wide, and as wide as the
    // text up to 180 (a longer name is cut with an ellipsis).
    static void setNavigationTitle(platform::ui::Label& label, const std::string& text);
    // "没有相关内容", hidden until the caller shows it.
    static std::shared_ptr<platform::ui::Label> createNoResultPromptLabel();
};
