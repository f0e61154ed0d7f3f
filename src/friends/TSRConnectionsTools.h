#pragma once

#include "core/TSRConnectionsElement.h"
#include "core/TSRUserElement.h"

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageBar.h"

#include <memory>
#include <optional>
#include <string>

// What the rows of the connection and friend lists share: their common views (the avatar
// button with the VIP badge in its corner, the name line, three captioned detail lines), the
// small VIP badge by VIP state, the name line with the user id, the letter a non-member's
// avatar shows, their greys, and the user record a row hands to a name card. Class methods
// only; main thread.
class TSRConnectionsTools {
public:
    struct RowViews {
        std::shared_ptr<platform::ui::Button> avatar;  // 10, 10, 70, 70, rounded by 5
        std::shared_ptr<platform::ui::ImageView> vip;  // 40, 0, 30, 30 inside the avatar
        std::shared_ptr<platform::ui::Label> name;     // 90, 10, W - 80, 20
        std::shared_ptr<platform::ui::Label> firstCaption;
        std::shared_ptr<platform::ui::Label> industry;  // the values after "行业:", "公司:", "职位:"
        std::shared_ptr<platform::ui::Label> company;
        std::shared_ptr<platform::ui::Label> job;

        // The picture at the address on the avatar (the default avatar until it comes). Layout
        // runs often; the picture is asked for again only when it is another one.
        void showAvatar(const std::optional<std::string>& url);
        // Drops the picture (and a load in flight) for a drawn avatar.
        void clearAvatar();

    private:
        // The address whose picture the avatar shows or loads, once one was asked for.
        std::optional<std::optional<std::string>> avatarShown_;
    };
    // Adds a row's views to its content view; the first caption reads `firstCaption`.
    static RowViews addRowViews(platform::ui::View& content, const std::string& firstCaption);
    // No picture for "0", the state's badge for "1".."5"; any other state leaves the picture.
    static void showVipBadge(platform::ui::ImageView& badge, const std::optional<std::string>& vipState);

    // "1_month_vip_cover_small_icon.png" .. "120_month_vip_cover_small_icon.png" for "1".."5",
    // nullopt otherwise (what "0" and an unknown state show is each list's own rule).
    static std::optional<std::string> vipCoverIconName(const std::optional<std::string>& vipState);
    // "nick  ( id )": two blanks before the parenthesis, one inside each.
    static std::string nameWithUserId(const std::optional<std::string>& nickName,
                                      const std::optional<std::string>& userId);
    // The last character (as a reader sees one: "三" of "张三", a whole emoji of several code
    // points) of `name`, or "M" when it is empty or absent.
    static std::string avatarLetter(const std::optional<std::string>& name);
    // A new user record with the row's userId, userNickName and userAvatar; with `profile`
    // also its industry, company and job.
    enum class Fields { Identity, Profile };
    static std::shared_ptr<TSRUserElement> userElementFrom(const TSRConnectionsElement& element, Fields fields);

    // The caption and detail grey of the rows, and the light grey of their lines.
    static platform::ui::Color captionColor();
    static platform::ui::Color lineColor();
};
