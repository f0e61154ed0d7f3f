/*
 * Edits a user's nickname and mobile number and sends the whole record to the server. The form is
 * filled in viewDidLoad from the target element and the user defaults, so the target has to be set
 * before the view loads. save merges the fields into a copy of the target, and the reply handler
 * acts on the current mode.
 */
#include "app/placeholders/TSRPersonInfoViewController.h"

#include "core/BarButtonItemQv.h"
#include "core/TSRBaseHttpRequest.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

using platform::ui::Rect;

void TSRPersonInfoViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(platform::ui::Color::white());
    const double w = platform::ui::Screen::main().bounds().width();
    auto& defaults = platform::UserDefaults::standard();

    idField_ = TSRUITextField::initWithFrame(Rect(15, 90, w - 30, 30), "35-35_97", "35-35_63");
    idField_->setText(targetUserElement_ && targetUserElement_->userId ? *targetUserElement_->userId : "");
    // The id is only shown: save takes it from the target element, never from this field.
    idField_->setEnabled(false);
    idField_->setAccessibilityIdentifier("fruitNumberField");
    view()->addSubview(idField_);

    nickNameField_ = TSRUITextField::initWithFrame(Rect(15, 140, w - 30, 30), "Me-tabBar_bg", "Me-tabBar_bgHigthLigth");
    nickNameField_->setPlaceholder("请填写昵称");
    // The prefill comes from the stored registration value, not from the target element, and is
    // empty when nothing was stored.
    nickNameField_->setText(defaults.string("reg_userNickName_temp").value_or(""));
    nickNameField_->setAccessibilityIdentifier("nickNameField");
    view()->addSubview(nickNameField_);

    mobileField_ = TSRUITextField::initWithFrame(Rect(15, 190, w - 30, 30), "35-35_86", "35-35_52");
    mobileField_->setPlaceholder("请填写手机号码");
    mobileField_->setText(defaults.string("reg_mobile_temp").value_or(""));
    mobileField_->setAccessibilityIdentifier("mobileField");
    view()->addSubview(mobileField_);

    navigationItem().setRightBarButtonItem(BarButtonItemQv::itemWithTitle("保存", [this] { save(); }));
    request_ = std::make_shared<TSRMeHttpRequest>();
    request_->setDelegate(this);
}

void TSRPersonInfoViewController::save() {
    // Working on a copy keeps the shared element unchanged if the save fails, and carries over the
    // values that have no field here. Without a target the record starts out empty.
    TSRUserElement record = targetUserElement_ ? *targetUserElement_ : TSRUserElement{};
    record.userNickName = nickNameField_->text();
    record.mobileNumber = mobileField_->text();
    request_->updateUserProfileWithUserElement(record);
}

void TSRPersonInfoViewController::updateUserProfileWithResultBody(const nlohmann::json& body) {
    if (!replySucceeded(body)) {
        platform::ui::MessageBarManager::shared().showMessage("提示", "服务器处理异常", platform::ui::MessageBarStyle::Error);
        return;
    }
    // The mode is read when the reply arrives, not when save was tapped. Values other than 0 and 1
    // finish without any sign to the user.
    if (currentMode_ == 0) {
        platform::NotificationCenter::defaultCenter().postValue("loginStateChange", false);
    } else if (currentMode_ == 1) {
        platform::ui::AlertView::create("提示", "更新成功", nullptr, "确定")->show();
    }
}

// The request itself failed, as opposed to a reply reporting an error, hence the different
// message; the typed values stay in the form.
void TSRPersonInfoViewController::updateUserProfileFailed() {
    platform::ui::MessageBarManager::shared().showMessage("提示", "网络异常", platform::ui::MessageBarStyle::Error);
}
