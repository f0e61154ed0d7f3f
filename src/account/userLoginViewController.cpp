/*
 * Logs the most recent user back in with just a password. Loading builds the page around the login
 * button, fills the name label from the stored recent id and prepares the request; login then
 * sends that label's text with the password. A progress display goes up at the press and is taken
 * down by whichever path ends the attempt: a local refusal, a reply or a failure. The address book
 * upload runs separately at load, on a request of its own.
 */
#include "account/userLoginViewController.h"

#include "account/AccountUi.h"
#include "account/LoginViewController.h"
#include "account/RegViewController.h"
#include "account/TSRForgetPassWordViewController.h"
#include "core/BarButtonItemQv.h"
#include "core/ImageQv.h"
#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextMeasurer.h"

using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::Font;
using platform::ui::Rect;

void userLoginViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    const auto screen = AccountUi::screenSize();
    const double W = screen.width, H = screen.height;

    // The anchor of the layout: the password field, avatar and name are each placed from the one
    // before, so the order of creation matters. With H = 568 the button starts at 304 and the
    // field is asked for at 259; from there the avatar starts at 119 and the name at 214.
    auto loginButton = AccountUi::standardButton(Rect(15, H / 2 + 20, W - 30, 40), "登录", Font("Helvetica-Bold", 18));
    loginButton->addTarget(this, &userLoginViewController::login, ControlEvent::TouchUpInside);
    view()->addSubview(loginButton);

    auto regButton = AccountUi::registerButton({W / 2 - 35, H - 80});
    regButton->addTarget(this, &userLoginViewController::reg, ControlEvent::TouchUpInside);
    view()->addSubview(regButton);

    const auto lf = loginButton->frame();
    auto forget = AccountUi::forgetPasswordButton(lf, Font::systemFont(13));
    forget->addTarget(this, &userLoginViewController::forgetPassWordClickEvent, ControlEvent::TouchUpInside);
    view()->addSubview(forget);

    pwdField_ = AccountUi::passwordField(lf.y() - 45, "请填写密码", "pwdField");
    pwdField_->setFont(Font::systemFont(16));
    view()->addSubview(pwdField_);

    auto avatar = std::make_shared<platform::ui::ImageView>(Rect(W / 2 - 40, pwdField_->frame().y() - 140, 80, 80));
    avatar->setImage(TSRSystemInfoTool::getUserAvatarImage());
    avatar->setAccessibilityIdentifier("avatar");
    view()->addSubview(avatar);

    const std::string recent = platform::UserDefaults::standard().string("recent_login_userId").value_or("");
    const Font arial("Arial", 13);
    // Stays zero when no recent id is stored, which gives an empty label of no size; login checks
    // for that empty text.
    platform::ui::Size size{};
    if (!recent.empty()) size = platform::ui::measureText(recent, arial, {W, 20});
    // Centred by its measured width: a name 80 wide on a 320 screen starts at 120.
    userName_ = std::make_shared<platform::ui::Label>(
        Rect(W / 2 - size.width / 2, avatar->frame().maxY() + 15, size.width, size.height));
    userName_->setText(recent);
    userName_->setFont(arial);
    userName_->setAccessibilityIdentifier("userName");
    view()->addSubview(userName_);

    navigationItem().setRightBarButtonItem(BarButtonItemQv::itemWithTitle("切换账号", [this] { changeUser(); }));
    // An item without icons: nothing shows on the left, not even a back button.
    navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(
        std::make_shared<platform::ui::View>(platform::ui::Rect(0, 0, 0, 0))));

    meRequest_ = std::make_shared<TSRMeHttpRequest>();
    meRequest_->setDelegate(this);
    uploadAddressBookIfNeeded();
}

// Sends the contacts at most once per load, and only while the uploaded flag is unset. The flag is
// only read here, so until it is set each new load tries again. On an early return
// meetHttpRequest_ stays null.
void userLoginViewController::uploadAddressBookIfNeeded() {
    auto& defaults = platform::UserDefaults::standard();
    if (defaults.boolean("addressBook_connections_has_uploaded")) return;
    // Other people's numbers leave the phone only for a member who has logged in or
    // registered here, never under a fallback id.
    auto userId = defaults.string("login_userId");
    // A missing id and an empty one are treated alike. The contacts are read only after this
    // check, so without a stored id the address book is not even opened from here.
    if (!userId || userId->empty()) return;
    meetHttpRequest_ = std::make_shared<TSRMeetHttpRequest>();
    meetHttpRequest_->setDelegate(this);
    meetHttpRequest_->uploadContactsWithUserId(*userId, TSRSystemInfoTool::getAllContactsInAddressBook());
}

void userLoginViewController::touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) {
    // A touch that reaches the screen puts the keyboard away; the event still goes on to the base
    // class.
    pwdField_->resignFirstResponder();
    ViewController::touchesBegan(touches, event);
}

void userLoginViewController::changeUser() {
    auto account = std::make_shared<LoginViewController>();
    account->setTitle("账户登录");
    if (auto* nav = navigationController()) nav->pushViewController(account, true);
}

void userLoginViewController::reg() {
    auto registration = std::make_shared<RegViewController>();
    registration->setTitle("新用户注册");
    if (auto* nav = navigationController()) nav->pushViewController(registration, true);
}

void userLoginViewController::forgetPassWordClickEvent() {
    if (auto* nav = navigationController()) nav->pushViewController(std::make_shared<TSRForgetPassWordViewController>(), true);
}

void userLoginViewController::login() {
    // Shown before the checks, so each early return below has to hide it again. After a send it
    // stays up until loginWithResultBody or loginFailed takes it down.
    Prompts::showWindowHud("正在登录...");
    // The name cannot be typed on this page, so an empty one is caught before the password and the
    // person is pointed to the account switch at the top right.
    if (userName_->text().empty()) {
        Prompts::hideWindowHud(false);
        Prompts::bar("未登录过系统，请点击右上方到切换账户界面进行登录");
        return;
    }
    if (pwdField_->text().empty()) {
        Prompts::hideWindowHud(false);
        Prompts::bar("密码不可为空");
        return;
    }
    meRequest_->loginWithUserAccount(userName_->text(), pwdField_->text());
}

// Hides the progress display first, so it never stays up behind an alert. Only code "0" goes on to
// the messaging login; "1" and "2" have their own texts, and any other code gets the same network
// text as loginFailed.
void userLoginViewController::loginWithResultBody(const nlohmann::json& body) {
    Prompts::hideWindowHud(false);
    const auto code = replyCode(body);
    if (code == "0") AccountUi::loginToInstantMessaging();
    else if (code == "1") Prompts::alert("用户名或密码输入错误！");
    else if (code == "2") Prompts::alert("您已被锁定，请联系管理员");
    else Prompts::alert("请在网络良好的环境下登录！");
}

// The counterpart for an attempt that brought no usable reply: it must hide the display too, or
// the page would stay covered after the alert.
void userLoginViewController::loginFailed() {
    Prompts::hideWindowHud(false);
    Prompts::alert("请在网络良好的环境下登录！");
}
