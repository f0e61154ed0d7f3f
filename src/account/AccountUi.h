#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/MessageBar.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class TSRUITextField;

namespace platform::ui {
class BarButtonItem;
}

// What the account screens share: their standard buttons and back item, the screen's size and
// mode, the message of an "editpwd" reply, and the instant-messaging login that ends
// both login screens (their prompts are the client's own, Prompts). Main thread.
namespace AccountUi {

platform::ui::Size screenSize();
// Whether the main screen's current mode measures `width` x `height` pixels.
bool isScreenMode(int width, int height);

// A button on the stretched "按钮未选中" / "按钮选中选中" backgrounds.
std::shared_ptr<platform::ui::Button> standardButton(const platform::ui::Rect& frame, const std::string& title,
                                                     const platform::ui::Font& font);
// The login screens' "注册" button (70 x 30 at `origin`, "注册按钮未选中" / "注册按钮选中").
std::shared_ptr<platform::ui::Button> registerButton(const platform::ui::Point& origin);
// The login screens' grey "忘记密码？" link, 70 x 40, right-aligned under `loginFrame`.
std::shared_ptr<platform::ui::Button> forgetPasswordButton(const platform::ui::Rect& loginFrame,
                                                           const platform::ui::Font& font);
// The small back item ("导航栏返回图标") of the account screens.
std::shared_ptr<platform::ui::BarButtonItem> backItem(std::function<void()> action);

// The "确定" item of the binding screens' navigation bars: a 30 x 25 button, bold 14.
std::shared_ptr<platform::ui::BarButtonItem> confirmItem(std::function<void()> action);
// The orange of the binding screens (red 1.0, green 0.40353, blue 0.0).
platform::ui::Color bindingOrange();

// A secure password field of the password screens (icons "35-35_85" / "35-35_51"), full width.
std::shared_ptr<TSRUITextField> passwordField(double y, const char* placeholder, const char* identifier);
// The message bar text and style of an "editpwd" reply; nullopt for a code that shows nothing.
std::optional<std::pair<const char*, platform::ui::MessageBarStyle>> editpwdMessage(const nlohmann::json& body);
// Shows the message bar of an "editpwd" reply, if any: true when the password was changed.
bool showEditpwdMessage(const nlohmann::json& body);
// Posted on the default centre once the server has bound a new mobile number to the member, its
// value the number as text: the screens that show the bound number follow.
inline constexpr const char* kBoundMobileChangedNotification = "boundMobileChanged";
// `heard` runs with each number bound from now on, until the token goes.
[[nodiscard]] platform::ObserverToken observeBoundMobile(std::function<void(const std::string& mobile)> heard);

// What is said, in an alert, of a password change whose answer was lost: the server offers no
// way to learn whether it took, and the new password may already be the one that logs in.
inline constexpr const char* kPasswordNotKnownText =
    "网络不给力，无法确认密码是否已经修改成功。新密码可能已经生效：请先用新密码登录，不成功再用原密码登录。";

// The second stage of a login: the instant-messaging login with the session that the member
// login has just stored. A session the IM client holds for another account (or one the service
// has ended) is logged off first. On success automatic login goes on, "loginStateChange" is
// posted with YES and the client's local data is imported; otherwise an untitled alert says why.
void loginToInstantMessaging();
// The end of a logout the member asked for, once the instant-messaging client has logged off:
// nothing may log this device in again by itself, the secrets of the session do not outlive it,
// and "loginStateChange" is posted with NO (the login screen).
void finishLogout();
// The text shown when the instant-messaging login fails with `code`.
std::string imLoginErrorText(int code, const std::string& description);

}  // namespace AccountUi
