/*
 * Has a code sent to the bound number, lets the person type it in and, if it matches, opens the
 * next step of the binding. sendCode runs once when the view loads and again at each tap of the
 * button, and the string it gets back replaces the previous one in validateNumberStr_, which
 * subBtnClick compares with the typed text. mobilePhone_ must be set before the view loads; the
 * observer can replace it later.
 */
#include "account/TSRChangeBindNumViewController.h"

#include "account/AccountUi.h"
#include "account/TSRCodeCountdown.h"
#include "account/TSRValidateViewController.h"
#include "core/Prompts.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextMeasurer.h"

#include <fmt/format.h>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

void TSRChangeBindNumViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("手机验证");
    view()->setBackgroundColor(Color::white());
    const auto screen = AccountUi::screenSize();
    const double W = screen.width, H = screen.height;

    const Font font16 = Font::systemFont(16);
    const std::string sentTo = "验证码已发送到";
    // The caption is measured first because the number label starts at its right edge and takes
    // over its height.
    const auto captionSize = platform::ui::measureText(sentTo, font16, {W - 22.5, 60});
    auto caption = std::make_shared<platform::ui::Label>(Rect(15, H / 5.5, captionSize.width, captionSize.height));
    caption->setText(sentTo);
    caption->setFont(font16);
    caption->setLineBreakMode(platform::ui::LineBreakMode::TruncateTail);
    view()->addSubview(caption);

    numberLabel_ = std::make_shared<platform::ui::Label>(Rect(caption->frame().maxX(), H / 5.5, 200, captionSize.height));
    numberLabel_->setText(" (+86) " + mobilePhone_.value_or(""));
    numberLabel_->setFont(font16);
    numberLabel_->setTextColor(Color::orange());
    numberLabel_->setLineBreakMode(platform::ui::LineBreakMode::TruncateTail);
    view()->addSubview(numberLabel_);
    // A binding that settles while the screen is in the stack (its answer came late): the number
    // bound is the one to prove.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    boundObserver_ = AccountUi::observeBoundMobile([weak](const std::string& mobile) {
        auto self = std::dynamic_pointer_cast<TSRChangeBindNumViewController>(weak.lock());
        if (!self) return;
        // The number and its label change together, so the next sendCode goes to the number on
        // display.
        self->mobilePhone_ = mobile;
        self->numberLabel_->setText(" (+86) " + mobile);
    });

    validateNumTextField_ = TSRUITextField::initWithFrame(Rect(15, H / 3.5, W - 30, 30), "35-35_104", "35-35_70");
    validateNumTextField_->setClearButtonMode(platform::ui::TextFieldViewMode::Always);
    validateNumTextField_->setPlaceholder("请输入接收到的短信验证码");
    validateNumTextField_->setAccessibilityIdentifier("validateNumTextField");
    view()->addSubview(validateNumTextField_);

    // Field and button are placed by fractions of the screen height: at 568 the field spans about
    // 162 to 192 and the button starts at about 209.
    l_timeButton_ = AccountUi::standardButton(Rect(15, H / 3 + 20, W - 30, 40), "发送验证码", Font("Helvetica-Bold", 18));
    l_timeButton_->setAccessibilityIdentifier("l_timeButton");
    l_timeButton_->addTarget(this, &TSRChangeBindNumViewController::startTime, platform::ui::ControlEvent::TouchUpInside);
    view()->addSubview(l_timeButton_);

    auto note = std::make_shared<platform::ui::Label>(Rect(15, l_timeButton_->frame().maxY(), W - 22.5, 60));
    note->setText("请输入接收到的短信验证码，若未收到或输入错误，请等待60s后点击重新发送。");
    note->setFont(Font("Arial", 10.5));
    note->setTextColor(Color::lightGray());
    note->setNumberOfLines(0);
    view()->addSubview(note);

    navigationItem().setRightBarButtonItem(AccountUi::confirmItem([this] { subBtnClick(); }));

    httpManager_ = std::make_shared<TSRMeHttpRequest>();
    httpManager_->setDelegate(this);
    // Comes last because sendCode needs httpManager_. It is called directly and not through
    // startTime, so this first code starts no countdown.
    sendCode();
}

void TSRChangeBindNumViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    httpManager_->setDelegate(this);
}

void TSRChangeBindNumViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // A reply that arrives while the screen is covered finds no delegate. viewWillAppear sets it
    // again and relies on viewDidLoad having made httpManager_.
    httpManager_->setDelegate({});
}

void TSRChangeBindNumViewController::touchesBegan(const platform::ui::Touches& touches,
                                                  const platform::ui::Event& event) {
    validateNumTextField_->resignFirstResponder();
    ViewController::touchesBegan(touches, event);
}

void TSRChangeBindNumViewController::sendCode() {
    // Without a number nothing is sent and validateNumberStr_ keeps its value, which is empty at
    // first and makes subBtnClick refuse.
    if (!mobilePhone_ || mobilePhone_->empty()) return;
    validateNumberStr_ = httpManager_->sendSmsAuthCodeToMobileNumber(*mobilePhone_);
}

void TSRChangeBindNumViewController::startTime() {
    sendCode();
    // The title is built anew from the remaining seconds, padded to two digits, so 7 shows as 07.
    TSRCodeCountdown::start(sharedController(), l_timeButton_,
                            [](int n) { return fmt::format("重发验证码（{:02d}）", n); }, "重新发送验证码");
}

void TSRChangeBindNumViewController::subBtnClick() {
    // The empty test matters before a code has been sent: the field and the stored string would
    // then both be empty, and the comparison alone would let the person through.
    if (validateNumberStr_.empty() || validateNumTextField_->text() != validateNumberStr_) {
        Prompts::bar("验证码输入错误");
        return;
    }
    auto step2 = std::make_shared<TSRValidateViewController>();
    step2->setTitle("绑定手机号");
    if (auto* nav = navigationController()) nav->pushViewController(step2, true);
}
