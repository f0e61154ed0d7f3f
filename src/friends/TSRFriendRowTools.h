#pragma once

#include "core/TSRUserElement.h"
#include "friends/TSRFriendIndex.h"

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TableView.h"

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
// its place when there is one), the VIP badge by VIP state and the thin line under a row; and
// what their sectioned lists share: the person of a row, the section headers and the large
// letter shown while the index is touched. Class methods only; main thread.
class TSRFriendRowTools {
public:
    // Shows the default avatar, then the image at `url` once loaded (an http(s) or file
    // address; anything else keeps the default).
    static void loadAvatar(platform::ui::ImageView& view, const std::optional<std::string>& url);
    // The same for an avatar shown as a button's background image.
    static void loadAvatar(platform::ui::Button& button, const std::optional<std::string>& url);
    // Name label as the friend rows fill it (system font 17).
    static void fillName(platform::ui::Label& label, const TSRUserElement& user);
    // A friend row's avatar, name and VIP badge for `user`.
    static void fillRow(platform::ui::ImageView& avatar, platform::ui::Label& name, platform::ui::ImageView& vipFlag,
                        const TSRUserElement& user);
    // "1_month_vip_icon.png" .. "120_month_vip_icon.png" for "1".."5", else nullopt.
    static std::optional<std::string> vipIconName(const std::optional<std::string>& vipState);
    // The 1-point line across the content view at `y`, in the rows' light grey.
    static void addBottomLine(platform::ui::View& contentView, double y);
    static platform::ui::Color lineColor();
    static platform::ui::Color nameColor();

    // The person of a row: of the index's section in a sectioned list, else of the flat search
    // results; null past the end.
    static std::shared_ptr<TSRUserElement> userAt(const TSRFriendIndex& index, const TSRFriendIndex::UserList& results,
                                                  bool sectioned, const platform::ui::IndexPath& indexPath);
    // The key of a section, nullopt out of range.
    static std::optional<std::string> sectionTitle(const TSRFriendIndex& index, int section);
    // The white header of a section, `width` wide, with its key in black.
    static std::shared_ptr<platform::ui::View> sectionHeaderView(double width, const std::string& title);
    // The grey square in the middle of `bounds` (hidden) that shows a touched index letter.
    static std::shared_ptr<platform::ui::Label> makeIndexCharacterLabel(const platform::ui::Rect& bounds);
    // An index letter was touched: shows it for a second (earlier touches keep their timers, so
    // it hides a second after the first of a run) and answers the section to scroll to: the
    // letter's own, else the first visible row's.
    static int sectionForIndexTitle(const TSRFriendIndex& index, platform::ui::TableView& table,
                                    const std::string& title, const std::shared_ptr<platform::ui::Label>& letter);
};
