#pragma once

#include "core/TSRUserElement.h"

#include "platform/ui/Color.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace platform::ui

// What the friend rows of the messages tab and the pickers share: the avatar loaded from its
// address over the default avatar, the shown name ("萨友" for an empty nickname, the note in
// its place when there is one), the VIP badge by VIP state and the thin line under a row.
// Class methods only; main thread.
class TSRFriendRowTools {
public:
    // Shows the default avatar, then the image at `url` once loaded (an http(s) or file
    // address; anything else keeps the default).
    static void loadAvatar(platform::ui::ImageView& view, const std::optional<std::string>& url);
    // The same for an avatar shown as a button's background image.
    static void loadAvatar(platform::ui::Button& button, const std::optional<std::string>& url);
    // Name label as the friend rows fill it (system font 17).
    static void fillName(platform::ui::Label& label, const TSRUserElement& user);
    // "1_month_vip_icon.png" .. "120_month_vip_icon.png" for "1".."5", else nullopt.
    static std::optional<std::string> vipIconName(const std::optional<std::string>& vipState);
    // The 1-point line across the content view at `y`, in the rows' light grey.
    static void addBottomLine(platform::ui::View& contentView, double y);
    static platform::ui::Color lineColor();
    static platform::ui::Color nameColor();
};
