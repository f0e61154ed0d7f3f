/*
 * Builds the registration form and runs two requests from it: one has a code sent to the mobile
 * number, the other registers the member. startTime records the number a code was asked for, and
 * reg goes on only while the mobile field still holds that number. reg then locks the register
 * button and shows the progress display; a refused input undoes both at once, otherwise the answer
 * methods take over. Each code request is a new object, while registration uses the one made in
 * viewDidLoad.
 */
#include "account/RegViewController.h"

#include "account/AccountUi.h"
#include "account/TSRCodeCountdown.h"
#include "account/WelcomeViewController.h"
#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRStringTools.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextMeasurer.h"

#include <fmt/format.h>

using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

// The spaces give the title a place to break: the button is 55 wide and wraps by word over as many
// lines as it needs. The countdown receives the same text as its last argument.
constexpr const char* kCodeButtonTitle = "索取      验证码    ";
// Compared with the position where an edit starts, counted from 0: a character typed at position
// 10 is the eleventh and still goes in, one at position 11 does not.
constexpr std::size_t kLengthLimitPosition = 11;

std::shared_ptr<TSRUITextField> field(const Rect& frame, const char* icon, const char* highIcon, const char* placeholder,
                                      const char* identifier) {
    auto f = TSRUITextField::initWithFrame(frame, icon, highIcon);
    f->setClearButtonMode(platform::ui::TextFieldViewMode::Always);
    f->setPlaceholder(placeholder);
    f->setAccessibilityIdentifier(identifier);
    return f;
}

}  // namespace

void RegViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    view()->setAccessibilityIdentifier("regView");
    const auto screen = AccountUi::screenSize();
    const double W = screen.width, H = screen.height;

    // Each later field starts 20 below the bottom of the one before, so moving this first one
    // moves the whole column: with heights of 30 the tops are 110, 160, 210, 260, 310 and 360.
    userNickNameTextField_ = field(Rect(15, 110, W - 30, 30), "Me-tabBar_bg", "Me-tabBar_bgHigthLigth", "请填写昵称",
                                   "userNickNameTextField");
    userNickNameTextField_->setDelegate(this);
    view()->addSubview(userNickNameTextField_);

    phoneNumTextField_ = field(Rect(15, userNickNameTextField_->frame().maxY() + 20, W - 30, 30), "35-35_86",
                               "35-35_52", "请填写手机号码", "phoneNumTextField");
    phoneNumTextField_->setDelegate(this);
    view()->addSubview(phoneNumTextField_);

    // Placed from the bottom of the mobile field, which must exist by now: with that field at 160
    // to 190 the button spans 155 to 185 and so sits on the same row.
    l_timeButton_ = AccountUi::standardButton(Rect(0.75 * W, phoneNumTextField_->frame().maxY() - 35, 55, 30),
                                              kCodeButtonTitle, Font("Helvetica-Bold", 12));
    l_timeButton_->setTitleColor(Color::white(), ControlState::Normal);
    l_timeButton_->titleLabel()->setNumberOfLines(0);
    l_timeButton_->titleLabel()->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    l_timeButton_->titleLabel()->setTextAlignment(platform::ui::TextAlignment::Center);
    l_timeButton_->setAccessibilityIdentifier("l_timeButton");
    l_timeButton_->addTarget(this, &RegViewController::startTime, ControlEvent::TouchUpInside);

    validateNumberTextField_ = field(Rect(15, phoneNumTextField_->frame().maxY() + 20, W - 30, 30), "35-35_104",
                                     "35-35_70", "请输入验证码", "validateNumberTextField");
    view()->addSubview(validateNumberTextField_);

    pwdTextField_ = field(Rect(15, validateNumberTextField_->frame().maxY() + 20, W - 30, 30), "35-35_85", "35-35_51",
                          "请设置密码", "pwdTextField");
    pwdTextField_->setSecureTextEntry(true);
    view()->addSubview(pwdTextField_);

    confirmPwdTextField_ = field(Rect(15, pwdTextField_->frame().maxY() + 20, W - 30, 30), "35-35_85", "35-35_51",
                                 "请确认密码", "confirmPwdTextField");
    confirmPwdTextField_->setSecureTextEntry(true);
    // This field has no delegate, so its editing reaches the view shift only through these events,
    // and only on a 640 by 960 screen; elsewhere the view stays put while it is edited.
    if (AccountUi::isScreenMode(640, 960)) {
        confirmPwdTextField_->addTarget(this, &RegViewController::editingBegan, ControlEvent::EditingDidBegin);
        confirmPwdTextField_->addTarget(this, &RegViewController::editingEnded, ControlEvent::EditingDidEnd);
    }
    view()->addSubview(confirmPwdTextField_);

    inviterUserIdTextField_ = field(Rect(15, confirmPwdTextField_->frame().maxY() + 20, W - 30, 30), "35-35_97",
                                    "35-35_63", "请填写邀请人特萨罗号", "inviterUserIdTextField");
    inviterUserIdTextField_->setDelegate(this);
    inviterUserIdTextField_->addTarget(this, &RegViewController::editingBegan, ControlEvent::EditingDidBegin);
    inviterUserIdTextField_->addTarget(this, &RegViewController::editingEnded, ControlEvent::EditingDidEnd);
    view()->addSubview(inviterUserIdTextField_);
    // The code button overlaps the mobile field's right end, so it goes above the fields.
    view()->addSubview(l_timeButton_);

    const std::string notice = "为保护您的账户安全，请勿设置过于简单的密码，特萨罗不会在任何地方泄露您的手机号码。";
    const Font noticeFont("Arial", 10.5);
    // The text is measured at the available width before the label is made, so that the label gets
    // the height its wrapped lines need, within the limit of 100.
    const auto noticeSize = platform::ui::measureText(notice, noticeFont, {W - 30, 100});
    const double inviterBottom = inviterUserIdTextField_->frame().maxY();
    auto noticeLabel = std::make_shared<platform::ui::Label>(Rect(23, inviterBottom + 5, noticeSize.width, noticeSize.height));
    noticeLabel->setText(notice);
    noticeLabel->setFont(noticeFont);
    noticeLabel->setTextColor(Color::lightGray());
    noticeLabel->setNumberOfLines(0);
    view()->addSubview(noticeLabel);

    auto star = std::make_shared<platform::ui::Label>(Rect(17, inviterBottom + 8, 10, 13));
    star->setText("*");
    star->setTextColor(Color::orange());
    star->setFont(Font("Arial", 18));
    star->setAccessibilityIdentifier("noticeStar");
    view()->addSubview(star);

    regBtn_ = AccountUi::standardButton(Rect(15, H - 86, W - 30, 40), "注册", Font("Helvetica-Bold", 18));
    regBtn_->setAccessibilityIdentifier("regBtn");
    regBtn_->addTarget(this, &RegViewController::reg, ControlEvent::TouchUpInside);
    view()->addSubview(regBtn_);

    navigationItem().setLeftBarButtonItem(AccountUi::backItem([this] { cancelBtn(); }));

    meRequest_ = std::make_shared<TSRMeHttpRequest>();
    // A registration must arrive once: it never goes out again on a new connection.
    meRequest_->sendsOrders();
    meRequest_->setDelegate(this);
}

bool RegViewController::respondsTo(Method m) const {
    switch (m) {
    case Method::SendValidateNumByTessaroServerWithResultBody:
    case Method::SendValidateNumByTessaroServerFailed:
    case Method::RegistWithResultBody:
    case Method::RegistFailed: return true;
    default: return false;
    }
}

void RegViewController::touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) {
    // All six are asked to give up the keyboard, since the screen does not track which one holds
    // it.
    for (auto* f : {userNickNameTextField_.get(), phoneNumTextField_.get(), validateNumberTextField_.get(),
                    pwdTextField_.get(), confirmPwdTextField_.get(), inviterUserIdTextField_.get()}) {
        f->resignFirstResponder();
    }
    ViewController::touchesBegan(touches, event);
}

void RegViewController::cancelBtn() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

// --- fields ---

bool RegViewController::textFieldShouldChangeCharactersInRange(platform::ui::TextField&, platform::ui::Range range,
                                                               const std::string&) {
    // The nickname, mobile and inviter fields ask here because this screen is their delegate; the
    // code and password fields have none and are not limited.
    return range.location < kLengthLimitPosition;
}

double RegViewController::shiftStep() const { return AccountUi::isScreenMode(640, 960) ? 50 : 40; }

// Moves the view relative to where it stands now, and a negative step moves it up: from 0, a step
// of -40 gives -40, and the matching +40 brings it back to 0. The start and end of an edit must
// therefore come in pairs, or the view stays displaced.
void RegViewController::shiftView(double step) {
    auto frame = view()->frame();
    frame.origin.y += step;
    // Two animation blocks are opened here, one inside the other, and both commits at the end are
    // needed to close them.
    platform::ui::View::beginAnimations("");
    platform::ui::View::setAnimationDuration(0.3);
    view()->setFrame(frame);
    platform::ui::View::beginAnimations("ResizeView");
    platform::ui::View::setAnimationDuration(1.0);
    view()->setFrame(frame);
    platform::ui::View::commitAnimations();
    platform::ui::View::commitAnimations();
}

void RegViewController::editingBegan() { shiftView(-shiftStep()); }

void RegViewController::editingEnded() { shiftView(shiftStep()); }

void RegViewController::textFieldDidBeginEditing(platform::ui::TextField&) { editingBegan(); }

void RegViewController::textFieldDidEndEditing(platform::ui::TextField&) { editingEnded(); }

// --- code ---

void RegViewController::startTime() {
    const std::string mobile = phoneNumTextField_->text();
    if (mobile.empty()) {
        Prompts::alert("手机号码不可为空");
        return;
    }
    if (!TSRStringTools::validateMobile(mobile)) {
        Prompts::alert("手机号码不合法");
        return;
    }
    // The request lives until its reply; the screen does not keep it.
    auto request = std::make_shared<TSRMeHttpRequest>();
    request->setDelegate(this);
    // Remembered when the request goes out, not when it succeeds. If the person asks for a code
    // for one number and then edits the field, reg finds the difference and demands a new code.
    phoneNumberForValidate_ = mobile;
    request->sendValidateNumByTessaroServer(mobile);
    // The countdown starts with the request and does not wait for the reply. The seconds are
    // padded to two digits, so 9 shows as 09S.
    TSRCodeCountdown::start(sharedController(), l_timeButton_, [](int n) { return fmt::format("{:02d}S", n); },
                            kCodeButtonTitle);
}

void RegViewController::sendValidateNumByTessaroServerWithResultBody(const nlohmann::json& body) {
    const auto code = replyCode(body);
    if (code == "0") Prompts::bar("发送验证码成功", platform::ui::MessageBarStyle::Success);
    else if (code == "1") Prompts::bar("注册的手机号为空或无效");
    else if (code == "2") Prompts::bar("短信验证码发送失败");
    else Prompts::bar("服务器处理异常");
}

void RegViewController::sendValidateNumByTessaroServerFailed() { Prompts::bar("网络异常"); }

// --- registration ---

void RegViewController::reg() {
    const std::string mobile = phoneNumTextField_->text();
    // Until a code has been asked for, the optional is empty and differs from any text, even that
    // of an empty field, so this also stops a registration without a code request. It comes before
    // the button is locked and has nothing to undo.
    if (mobile != phoneNumberForValidate_) {
        Prompts::bar("需重新获取验证码");
        return;
    }
    Prompts::showWindowHud("正在注册...");
    regBtn_->setUserInteractionEnabled(false);
    // A refusal after the lock must go through this, or the progress display would stay up and the
    // button would stay dead.
    auto refuse = [this](const char* message) {
        Prompts::hideWindowHud(false);
        Prompts::bar(message);
        regBtn_->setUserInteractionEnabled(true);
    };
    if (!TSRStringTools::validateMobile(mobile)) {
        refuse(mobile.empty() ? "手机号不能为空" : "手机号不合法");
        return;
    }
    if (pwdTextField_->text() != confirmPwdTextField_->text()) {
        refuse("密码输入不一致");
        return;
    }
    if (userNickNameTextField_->text().empty()) {
        refuse("昵称不可为空");
        return;
    }
    auto& defaults = platform::UserDefaults::standard();
    // Stored before the request is sent, so the two values are there whatever the answer turns out
    // to be.
    defaults.setString("reg_userNickName_temp", userNickNameTextField_->text());
    defaults.setString("reg_mobile_temp", mobile);
    meRequest_->registWithUserId(inviterUserIdTextField_->text(), mobile, pwdTextField_->text(),
                                 userNickNameTextField_->text(), validateNumberTextField_->text());
}

void RegViewController::registWithResultBody(const nlohmann::json& body) {
    Prompts::hideWindowHud(false);
    const auto newId = platform::json::text(body, "newTessaroId");
    const auto ePwd = platform::json::text(body, "ePwd");
    // A registration counts only with the code "0" and the new id and IM password it carries;
    // anything else stores nothing.
    if (replySucceeded(body) && newId && !newId->empty() && ePwd && !ePwd->empty()) {
        Prompts::bar("Welcome", "欢迎加入特萨罗", platform::ui::MessageBarStyle::Success);
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("login_status", "1");
        TSRSystemInfoTool::setCurrentLoginUserId(*newId);
        (void)TSRSystemInfoTool::setUserEPwd(*ePwd);
        (void)defaults.synchronize();
        // The register button stays locked on this path: the member exists now, and the form left
        // under the welcome page cannot send a second registration.
        auto welcome = std::make_shared<WelcomeViewController>();
        welcome->setTitle("欢迎加入特萨罗");
        if (auto* nav = navigationController()) nav->pushViewController(welcome, true);
        return;
    }
    // The position in the table is the reply code, and nine entries cover 0 to 8. A code of 5 says
    // the number is already registered, while 9, a negative code or none at all falls back to
    // entry 0. So does a code of 0 that came without an id or a password.
    static const char* const kMessages[] = {"服务器处理异常", "不存在发起邀请的人", "密码最少6个字符",
                                            "密码格式不对", "手机号码无效", "手机号已经存在,请重新输入",
                                            "在用户中心注册失败", "在即时通讯系统注册错误", "验证码错误"};
    const auto code = replyCodeNumber(body);
    Prompts::bar(code && *code >= 1 && *code <= 8 ? kMessages[*code] : kMessages[0]);
    regBtn_->setUserInteractionEnabled(true);
}

void RegViewController::registFailed() {
    Prompts::hideWindowHud(false);
    // An answer that never came whole may hide a member the server made: nobody is logged in to
    // ask, so the person hears that it is not known, and how to find out.
    if (meRequest_->lastFailureLeftOutcomeUnknown()) Prompts::alert(kRegistrationNotKnownText);
    else Prompts::bar("服务器处理异常");
    regBtn_->setUserInteractionEnabled(true);
}
