/*
 * Builds a page for entering a code and runs a timed lock on its send button. viewDidLoad()
 * creates the controls through createBtn(), and the buttons then lead back, on to registration, or
 * into startTime(). The countdown is shared between two queues: a timer handler on a global queue
 * owns the count, while blocks sent to the main queue make the changes to the button.
 */
#include "unreached/ValidateViewController.h"

#include "account/RegViewController.h"
#include "core/BarButtonItemQv.h"
#include "core/ImageQv.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

#include <fmt/format.h>

#include <atomic>

using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::Rect;

namespace {

const Color kOrange = Color::rgb255(255, 102.9, 0);

}  // namespace

void ValidateViewController::viewDidLoad() {
    platform::ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    createBtn();
    // The page owns its navigation item, so a strong capture in the button's action would let the
    // page keep itself alive. The weak pointer avoids that cycle.
    std::weak_ptr<ValidateViewController> weak =
        std::static_pointer_cast<ValidateViewController>(shared_from_this());
    navigationItem().setLeftBarButtonItem(BarButtonItemQv::itemWithIconSmall(
        "导航栏返回图标", "导航栏返回图标点击时", [weak] {
            if (auto self = weak.lock()) self->cancelBtn();
        }));
}

void ValidateViewController::createBtn() {
    const Rect screen = platform::ui::Screen::main().bounds();
    const double w = screen.width(), h = screen.height();
    auto& root = *view();

    infoLabel_ = std::make_shared<platform::ui::Label>(Rect(15, 90, 50, 20));
    infoLabel_->setText("验证码已发送到");
    infoLabel_->setFont(platform::ui::Font::systemFont(16));
    infoLabel_->setLineBreakMode(platform::ui::LineBreakMode::TruncateTail);
    // The first frame is only a starting value. The text and font must be set before measuring,
    // since the final frame takes its size from them, with the width limited to w - 22.5.
    const auto size = platform::ui::measureText(infoLabel_->text(), infoLabel_->font(), {w - 22.5, 60});
    infoLabel_->setFrame(Rect(15, h / 5.5, size.width, size.height));
    root.addSubview(infoLabel_);

    // Vertical places are fractions of the screen height. With h = 630 the field starts at 180 and
    // ends at 210, the send button covers 230 to 270, and the note starts right at 270.
    textField_ = TSRTextField::initWithFrame(Rect(15, h / 3.5, w - 30, 30), "navigationbar_friendsearch_os7",
                                            "navigationbar_friendsearch_highlighted");
    textField_->setClearButtonMode(platform::ui::TextFieldViewMode::Always);
    textField_->setPlaceholder("请输入接收到的短信验证码");
    textField_->setAccessibilityIdentifier("textField");
    root.addSubview(textField_);

    // This button is placed from the bottom edge instead, and w / 2 - 35 centres its 70 points.
    subButton_ = std::make_shared<platform::ui::Button>(Rect(w / 2 - 35, h - 80, 70, 30));
    subButton_->setTitle(std::string("确定"));
    subButton_->setTitleColor(Color::white());
    subButton_->setTitleColor(kOrange, ControlState::Highlighted);
    subButton_->titleLabel()->setFont(platform::ui::Font::named("Helvetica-Bold", 13));
    subButton_->setBackgroundImage(ImageQv::resizedImageWithName("注册按钮选中"));
    subButton_->setBackgroundImage(ImageQv::resizedImageWithName("注册按钮未选中"), ControlState::Highlighted);
    subButton_->addTarget(this, &ValidateViewController::subBtnClick, platform::ui::ControlEvent::TouchUpInside);
    subButton_->setAccessibilityIdentifier("subButton");
    root.addSubview(subButton_);

    sendButton_ = std::make_shared<platform::ui::Button>(Rect(15, h / 3 + 20, w - 30, 40));
    sendButton_->setTitle(std::string("发送验证码"));
    sendButton_->titleLabel()->setFont(platform::ui::Font::named("Helvetica-Bold", 18));
    sendButton_->setBackgroundImage(ImageQv::resizedImageWithName("按钮未选中"));
    sendButton_->setBackgroundImage(ImageQv::resizedImageWithName("按钮选中选中"), ControlState::Highlighted);
    sendButton_->addTarget(this, &ValidateViewController::startTime, platform::ui::ControlEvent::TouchUpInside);
    sendButton_->setAccessibilityIdentifier("sendButton");
    root.addSubview(sendButton_);

    auto note = std::make_shared<platform::ui::Label>(Rect(15, sendButton_->frame().maxY(), w - 22.5, 60));
    note->setText("为保护您的账户安全，请勿设置过于简单的密码，特萨罗不会在任何地方泄露您的手机号码。");
    note->setFont(platform::ui::Font::named("Arial", 10.5));
    note->setTextColor(Color::lightGray());
    note->setNumberOfLines(0);
    root.addSubview(note);
}

void ValidateViewController::cancelBtn() {
    // Outside a navigation controller there is nothing to pop, and the press has no effect.
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void ValidateViewController::touchesBegan(const platform::ui::Touches&, const platform::ui::Event&) {
    // textField_ is null until createBtn() has run.
    if (textField_) textField_->resignFirstResponder();
}

void ValidateViewController::subBtnClick() {
    // Each press makes a fresh registration page; without a navigation controller it is released
    // again when this method returns.
    auto registration = std::make_shared<RegViewController>();
    registration->setTitle("新用户注册");
    if (auto* nav = navigationController()) nav->pushViewController(registration, true);
}

void ValidateViewController::startTime() {
    // The countdown keeps the page (and the button) until it ends, as a person waiting for the
    // text would expect the button to come back even after a detour.
    auto self = std::static_pointer_cast<ValidateViewController>(shared_from_this());
    // The count lives behind a shared pointer because the handler's captures are const, and every
    // tick has to see the value the last one stored.
    auto counter = std::make_shared<std::atomic<int>>(kCountdownSeconds);
    // The source keeps itself until cancelled; its handler only needs to reach it.
    auto source = std::make_shared<std::weak_ptr<platform::DispatchTimerSource>>();
    *source = platform::DispatchTimerSource::create(
        platform::DispatchQueue::global(), platform::Duration::zero(), std::chrono::seconds(1),
        [self, counter, source] {
            const int left = counter->load();
            if (left <= 0) {
                // Cancelling stops further ticks; the block queued next restores the title,
                // colour, background and touch handling that the ticks changed.
                if (auto s = source->lock()) s->cancel();
                platform::DispatchQueue::main()->async([self] {
                    auto& b = *self->sendButton_;
                    b.setTitle(std::string("重新发送验证码"));
                    b.setTitleColor(Color::white());
                    b.setBackgroundImage(ImageQv::resizedImageWithName("按钮未选中"));
                    b.setUserInteractionEnabled(true);
                });
                return;
            }
            // The text is made here and captured by value, so the main queue shows this tick's
            // number even if it runs late. Two digits keep the length steady: 9 becomes 09.
            const std::string seconds = fmt::format("{:02d}", left % 60);
            platform::DispatchQueue::main()->async([self, seconds] {
                auto& b = *self->sendButton_;
                b.setTitle(fmt::format("重发验证码（{}）", seconds));
                b.setTitleColor(Color::lightGray());
                b.setBackgroundImage(ImageQv::resizedImageWithName("navigationbar_button_background_pushed"));
                b.setUserInteractionEnabled(false);
            });
            counter->store(left - 1);
        });
}
