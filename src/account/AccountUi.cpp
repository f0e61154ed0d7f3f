/*
 * Builds the widgets the account screens have in common and drives the instant-messaging half of
 * logging in and out. loginToInstantMessaging() takes the stored member id and password, logs off
 * a session that does not fit, and hands over to logInAs(), whose callback posts
 * "loginStateChange" with true; finishLogout() posts it with false. Nothing is kept here between
 * calls: the login state lives in the chat manager and TSRSystemInfoTool.
 */
#include "account/AccountUi.h"

#include "core/AppStrings.h"
#include "core/BarButtonItemQv.h"
#include "core/ImageQv.h"
#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUITextField.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImError.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <any>

namespace AccountUi {

platform::ui::Size screenSize() { return platform::ui::Screen::main().bounds().size; }

// Both sides must match exactly and in this order, so a 640 x 960 mode does not answer to 960 x
// 640. With no current mode the answer is false.
bool isScreenMode(int width, int height) {
    auto mode = platform::ui::Screen::main().currentModeSize();
    return mode && mode->width == width && mode->height == height;
}

std::shared_ptr<platform::ui::Button> standardButton(const platform::ui::Rect& frame, const std::string& title,
                                                     const platform::ui::Font& font) {
    auto button = std::make_shared<platform::ui::Button>(frame);
    button->setBackgroundImage(ImageQv::resizedImageWithName("按钮未选中"), platform::ui::ControlState::Normal);
    button->setBackgroundImage(ImageQv::resizedImageWithName("按钮选中选中"), platform::ui::ControlState::Highlighted);
    button->setTitle(title);
    button->titleLabel()->setFont(font);
    return button;
}

std::shared_ptr<platform::ui::BarButtonItem> backItem(std::function<void()> action) {
    auto item = BarButtonItemQv::itemWithIconSmall("导航栏返回图标", "导航栏返回图标点击时", std::move(action));
    // Named as the platform's own back button, which it stands in for.
    if (item->customView()) item->customView()->setAccessibilityIdentifier("navigationBackButton");
    return item;
}

std::shared_ptr<platform::ui::BarButtonItem> confirmItem(std::function<void()> action) {
    auto button = std::make_shared<platform::ui::Button>(platform::ui::Rect(0, 0, 30, 25));
    button->layer()->setCornerRadius(1);
    button->titleLabel()->setFont(platform::ui::Font::boldSystemFont(14));
    button->setTitle("确定");
    // An empty action leaves the button without a handler, because calling an empty std::function
    // would throw on the tap.
    if (action) button->addAction([action](platform::ui::Control&) { action(); }, platform::ui::ControlEvent::TouchUpInside);
    return platform::ui::BarButtonItem::withCustomView(button);
}

platform::ui::Color bindingOrange() { return platform::ui::Color::rgb(1.0, 0.40353, 0.0); }

// Only 1005 passes the description on to the user; the other codes get the client's own text. A
// caller with no error to report passes 0 and so gets the general failure text.
std::string imLoginErrorText(int code, const std::string& description) {
    switch (code) {
    case 1005: return description;
    case 1004: return AppStrings::text("error.connectServerTimeout");
    case 1003: return AppStrings::text("error.connectServerFail");
    default: return AppStrings::text("login.fail");
    }
}

std::shared_ptr<platform::ui::Button> registerButton(const platform::ui::Point& origin) {
    using platform::ui::Color;
    using platform::ui::ControlState;
    auto b = std::make_shared<platform::ui::Button>(platform::ui::Rect(origin.x, origin.y, 70, 30));
    b->setBackgroundImage(ImageQv::resizedImageWithName("注册按钮未选中"), ControlState::Normal);
    b->setBackgroundImage(ImageQv::resizedImageWithName("注册按钮选中"), ControlState::Highlighted);
    b->setTitle("注册");
    b->setTitleColor(Color::black(), ControlState::Normal);
    b->setTitleColor(Color::white(), ControlState::Highlighted);
    b->titleLabel()->setFont(platform::ui::Font("Helvetica-Bold", 13));
    return b;
}

std::shared_ptr<platform::ui::Button> forgetPasswordButton(const platform::ui::Rect& loginFrame,
                                                           const platform::ui::Font& font) {
    auto b = std::make_shared<platform::ui::Button>(
        platform::ui::Rect(screenSize().width - 85, loginFrame.y() + loginFrame.height() - 5, 70, 40));
    b->setTitle("忘记密码？");
    b->setTitleColor(platform::ui::Color::gray(), platform::ui::ControlState::Normal);
    b->titleLabel()->setFont(font);
    return b;
}

std::shared_ptr<TSRUITextField> passwordField(double y, const char* placeholder, const char* identifier) {
    // Leaves 15 on each side: 290 wide on a screen of 320.
    auto f = TSRUITextField::initWithFrame(platform::ui::Rect(15, y, screenSize().width - 30, 30), "35-35_85", "35-35_51");
    f->setClearButtonMode(platform::ui::TextFieldViewMode::Always);
    f->setSecureTextEntry(true);
    f->setPlaceholder(placeholder);
    f->setAccessibilityIdentifier(identifier);
    return f;
}

std::optional<std::pair<const char*, platform::ui::MessageBarStyle>> editpwdMessage(const nlohmann::json& body) {
    using Style = platform::ui::MessageBarStyle;
    if (replySucceeded(body)) return std::pair{"密码修改成功", Style::Success};
    // Success has been handled above, so these are refusals. A reply without a readable code
    // becomes -1 and falls to the default, which shows nothing.
    switch (replyCodeNumber(body).value_or(-1)) {
    case 1: return std::pair{"密码最少6个字符", Style::Error};
    case 2: return std::pair{"密码格式不正确", Style::Error};
    case 3: return std::pair{"原密码输入错误", Style::Error};
    case 500: return std::pair{"服务器处理异常", Style::Error};
    default: return std::nullopt;
    }
}

platform::ObserverToken observeBoundMobile(std::function<void(const std::string& mobile)> heard) {
    return platform::NotificationCenter::defaultCenter().addObserver(
        kBoundMobileChangedNotification, [heard = std::move(heard)](const platform::Notification& n) {
            // The pointer form of any_cast gives null for another type instead of throwing, so a
            // post whose value is not a std::string is ignored. A string literal posted as const
            // char* would not be heard.
            if (const auto* mobile = std::any_cast<std::string>(&n.value)) heard(*mobile);
        });
}

bool showEditpwdMessage(const nlohmann::json& body) {
    auto message = editpwdMessage(body);
    // False covers both a refusal that was shown and a reply that showed nothing; a caller that
    // must tell them apart asks editpwdMessage().
    if (!message) return false;
    Prompts::bar(message->first, message->second);
    return message->second == platform::ui::MessageBarStyle::Success;
}

namespace {

// Starts the login and returns at once; the outcome arrives in the callback. Both callers have
// already made sure that the client holds no other account's session.
void logInAs(const std::string& member, const std::string& password) {
    auto& chat = platform::im::ImClient::shared().chatManager();
    chat.asyncLoginWithUsername(
        member, password, [](const nlohmann::json& info, const std::optional<platform::Error>& error) {
            // A reply with neither error nor info counts as a failure too, and reaches the alert
            // below with code 0.
            if (!error && !info.is_null()) {
                auto& chat = platform::im::ImClient::shared().chatManager();
                chat.setIsAutoLoginEnabled(true);
                platform::NotificationCenter::defaultCenter().postValue("loginStateChange", true);
                // Loading from the database is the fallback when the import reports false. Its own
                // result is dropped, as the login already stands and has been announced.
                if (!chat.importDataToNewDatabase()) (void)chat.loadDataFromDatabase();
                return;
            }
            Prompts::showUntitledAlert(imLoginErrorText(error ? error->status : 0, error ? error->message : std::string()));
        });
}

}  // namespace

void loginToInstantMessaging() {
    // Only the password the member login stored: never a built-in one.
    auto password = TSRSystemInfoTool::storedUserEPwd();
    if (!password || password->empty()) {
        Prompts::showUntitledAlert(AppStrings::text("login.fail"));
        return;
    }
    auto& chat = platform::im::ImClient::shared().chatManager();
    const std::string member = TSRSystemInfoTool::getUserId();
    // Logs in directly when the client has no user, or has this same member with a live session.
    // Member "a" over a live "a" goes straight on; "a" over "b", or over an ended "a", takes the
    // log-off below.
    if (chat.username().empty() || (chat.username() == member && !chat.isSessionEnded())) {
        logInAs(member, *password);
        return;
    }
    // The IM client holds another account's session (an automatic login the defaults did not
    // name) or one the service has ended: it is logged off first (the device's push token with
    // it), so that the login is this member's whole. A log-off refused leaves that session as it
    // was, and this member not logged in.
    chat.asyncLogoffWithUnbindDeviceToken(
        true, [member, password = *password](const nlohmann::json&, const std::optional<platform::Error>& error) {
            // Being told that nobody was logged in is as good as a log-off, so that error goes on
            // to the login; any other one stops here.
            if (error && error->status != platform::im::kImErrorNotLoggedIn) {
                Prompts::showUntitledAlert(imLoginErrorText(error->status, error->message));
                return;
            }
            logInAs(member, password);
        });
}

// Call it only after the chat client's log-off has succeeded, since it does not log off itself.
// The notification comes last, so that its observers find automatic login off and the stored
// session already ended.
void finishLogout() {
    platform::im::ImClient::shared().chatManager().setIsAutoLoginEnabled(false);
    TSRSystemInfoTool::endLoginSession();
    platform::NotificationCenter::defaultCenter().postValue("loginStateChange", false);
}

}  // namespace AccountUi
