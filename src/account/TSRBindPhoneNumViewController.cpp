/*
 * Shows the member's bound mobile number and leads on to changing it. The number arrives in two
 * ways that write the same member and label: the reply to the profile request that viewDidLoad
 * sends, and an observer told when a new number is bound. The request's delegate is set and
 * cleared as the screen comes and goes, while the observer also works when another screen lies on
 * top. changeAction passes the number on to the next screen.
 */
#include "account/TSRBindPhoneNumViewController.h"

#include "account/AccountUi.h"
#include "account/TSRChangeBindNumViewController.h"
#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

void TSRBindPhoneNumViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("绑定手机");
    view()->setBackgroundColor(Color::white());
    const double W = AccountUi::screenSize().width;

    auto picture = std::make_shared<platform::ui::ImageView>(Rect((W - 57) / 2, 150, 57, 108));
    picture->setImage(platform::ui::Image::named("me_set_mobile.png"));
    view()->addSubview(picture);

    auto caption = std::make_shared<platform::ui::Label>(Rect(50, 280, 120, 15));
    caption->setText("绑定的手机号为:");
    caption->setFont(Font::systemFont(14));
    view()->addSubview(caption);

    bindNum_ = std::make_shared<platform::ui::Label>(Rect(170, 280, 180, 15));
    bindNum_->setFont(Font::systemFont(14));
    bindNum_->setAccessibilityIdentifier("bindNum");
    view()->addSubview(bindNum_);

    auto hint = std::make_shared<platform::ui::Label>(Rect((W - 280) / 2, 305, 280, 15));
    hint->setText("绑定手机号可以帮助你找寻好友，并提升特萨罗的安全性!");
    hint->setFont(Font::systemFont(11));
    hint->setTextColor(Color::gray());
    view()->addSubview(hint);

    auto change = std::make_shared<platform::ui::Button>(Rect(20, 330, W - 40, 40));
    change->setBackgroundColor(AccountUi::bindingOrange());
    change->setTitle("更换手机号");
    // With TouchDown, changeAction runs as soon as the finger lands, not when it lifts.
    change->addTarget(this, &TSRBindPhoneNumViewController::changeAction, platform::ui::ControlEvent::TouchDown);
    view()->addSubview(change);

    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
    swipe->addTarget(this, &TSRBindPhoneNumViewController::backAction);
    view()->addGestureRecognizer(swipe);

    // A binding that settles while the screen is in the stack (its answer came late) shows here.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    // The callback holds only a weak reference, so it does not keep the screen alive and does
    // nothing once the screen is gone. The cast is needed because the weak pointer has the base
    // type. bindNum_ is used without a test, so the label has to be created before this point.
    boundObserver_ = AccountUi::observeBoundMobile([weak](const std::string& mobile) {
        auto self = std::dynamic_pointer_cast<TSRBindPhoneNumViewController>(weak.lock());
        if (!self) return;
        self->mobilePhone_ = mobile;
        self->bindNum_->setText(mobile);
    });
    userProfileHttpRequest_ = std::make_shared<TSRUserProfileHttpRequest>();
    userProfileHttpRequest_->setDelegate(this);
    const std::string userId = TSRSystemInfoTool::getUserId();
    // Sent once, when the view loads; coming back from the next screen only sets the delegate
    // again.
    userProfileHttpRequest_->loadUserProfileWithUserId(userId, userId, "1");
}

void TSRBindPhoneNumViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    userProfileHttpRequest_->setDelegate(this);
}

void TSRBindPhoneNumViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    userProfileHttpRequest_->setDelegate({});
}

void TSRBindPhoneNumViewController::loadUserProfileWithResultBody(const nlohmann::json& body) {
    // A refused reply leaves the number and the label as they are. A successful one without a
    // mobileNumber empties both, and changeAction then refuses to go on.
    if (!replySucceeded(body)) return;
    mobilePhone_ = platform::json::text(body, "mobileNumber");
    bindNum_->setText(mobilePhone_.value_or(""));
}

void TSRBindPhoneNumViewController::loadUserProfileFailed() {
    Prompts::alert("信息加载失败");
}

void TSRBindPhoneNumViewController::changeAction() {
    // Without the bound number there is nothing to send a code to.
    if (!mobilePhone_ || mobilePhone_->empty()) {
        Prompts::bar("信息加载失败");
        return;
    }
    auto step1 = std::make_shared<TSRChangeBindNumViewController>();
    // Must be set before the push: the next screen reads the number in its viewDidLoad, for its
    // label and for the code it sends at once.
    step1->setMobilePhone(mobilePhone_);
    if (auto* nav = navigationController()) nav->pushViewController(step1, true);
}

void TSRBindPhoneNumViewController::backAction() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}
