// The profile form's submission and its new avatar: the required rows and the avatar are
// checked, the form is copied into the record and sent; a new avatar comes from the album
// through the cropper and is reduced to 200 x 200.
#include "namecard/TSRPersonInfoViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRSystemInfoTool.h"
#include "namecard/NameCardOrders.h"
#include "namecard/TSRProfileFormRules.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

using platform::ui::Rect;
using platform::ui::Size;

namespace {

// What a save came to, said over whatever shows once the form has gone (and on the form while
// its outcome is checked, or not known).
void tellSaveElsewhere(const UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    switch (order.state()) {
    case State::Answered:
    case State::CarriedOut:
        if (NameCardOrders::took(order)) Prompts::bar("更新成功", platform::ui::MessageBarStyle::Success);
        else Prompts::bar("更新失败，请重试");
        return;
    case State::Failed: Prompts::bar("更新失败，请重试"); return;
    // Not found yet: the order says so itself, and is looked for again.
    case State::NotFound: return;
    case State::Checking: UnsettledOrders::sayBeingChecked(); return;
    case State::NotKnown: Prompts::alert(NameCardOrders::kAvatarNotKnown); return;
    case State::Sending: return;
    }
}

}  // namespace

void TSRPersonInfoViewController::submitInfo() {
    const TSRProfileFormRules::RequiredRows required{text(Address), text(User), text(Industry), text(Company),
                                                     text(Job)};
    if (TSRProfileFormRules::firstMissing(required)) {
        Prompts::bar("带*号的为必填项，请完善！");
        return;
    }
    // A stored avatar counts even while it is still downloading (or failed to download).
    const bool hasAvatar = newAvatar_ || (targetUserElement_ && targetUserElement_->userAvatar &&
                                          !targetUserElement_->userAvatar->empty());
    if (!hasAvatar) {
        Prompts::bar("请上传头像！");
        return;
    }
    infoToModel();
    if (currentMode_ == 0) {
        // Completing a registration: nobody is logged in yet (the login screen follows), so the
        // answer is this form's alone. Saving the same fields again is harmless.
        if (!registrationSave_) {
            registrationSave_ = std::make_shared<TSRMeHttpRequest>();
            registrationSave_->setDelegate(this);
        }
        registrationSave_->updateUserProfileWithUserElement(*targetUserElement_);
    } else if (!NameCardOrders::saveProfile(*targetUserElement_, this, tellSaveElsewhere)) {
        return;
    }
    Prompts::showWindowHud("正在提交");
}

void TSRPersonInfoViewController::infoToModel() {
    if (!targetUserElement_) targetUserElement_ = std::make_shared<TSRUserElement>();
    auto& e = *targetUserElement_;
    // The acting user is the session's, whatever the user-number row shows.
    e.userId = TSRSystemInfoTool::getUserId();
    e.userNickName = text(User);
    e.userRealName = text(Real);
    e.userSex = chosenSexCode().value_or("2");
    e.mobileNumber = text(Mobile);
    e.userCity = text(Address);
    e.userEducation = text(Degree);
    e.userSchool = text(School);
    e.userSalary = text(Salary);
    e.userIndustry = text(Industry);
    e.userFavorites = text(Hobby);
    e.userCompany = text(Company);
    e.userJob = text(Job);
    e.userSignature = text(Signature);
    // Only a newly chosen avatar travels: sending the shown one again would re-encode it at a
    // low quality on every edit.
    e.avatarFile = newAvatar_;
}

void TSRPersonInfoViewController::orderMovedOn(UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    switch (order.state()) {
    case State::Answered: updateUserProfileWithResultBody(order.body()); return;
    case State::CarriedOut: profileSaved(); return;
    case State::Failed: updateUserProfileFailed(); return;
    // Not found yet: the order says so itself, and is looked for again; the form is the person's.
    case State::NotFound: Prompts::hideWindowHud(true); return;
    case State::Checking:
    case State::NotKnown:
        Prompts::hideWindowHud(true);
        tellSaveElsewhere(order);
        return;
    case State::Sending: return;
    }
}

void TSRPersonInfoViewController::updateUserProfileWithResultBody(const nlohmann::json& body) {
    // Only the text "0" is a success: a missing or garbled code is not.
    if (!replySucceeded(body)) {
        updateUserProfileFailed();
        return;
    }
    profileSaved();
}

void TSRPersonInfoViewController::profileSaved() {
    Prompts::hideWindowHud(true);
    platform::services::AnalyticsClient::shared().event("tsr_userManager_update");
    if (currentMode_ == 1) {
        platform::ui::AlertView::create("提示", "更新成功", this, std::string("确定"))->show();
        if (auto d = delegate_.lock()) d->userInfoHasChanged();
    } else if (currentMode_ == 0) {
        platform::NotificationCenter::defaultCenter().postValue("loginStateChange", false);
    }
}

void TSRPersonInfoViewController::updateUserProfileFailed() {
    Prompts::hideWindowHud(true);
    Prompts::bar("更新失败，请重试");
}

void TSRPersonInfoViewController::alertViewDidDismissWithButtonIndex(platform::ui::AlertView&, int) {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

// --- avatar ---

void TSRPersonInfoViewController::tap() {
    picker_ = platform::services::PhotoLibraryPicker::create();
    picker_->setSourceType(platform::services::PickerSourceType::SavedPhotosAlbum);
    picker_->setDelegate(this);
    if (!picker_->present()) picker_.reset();
}

void TSRPersonInfoViewController::imagePickerDidFinishPickingMediaWithInfo(platform::services::PhotoLibraryPicker&,
                                                                           const platform::services::PickedMedia& info) {
    picker_.reset();
    if (!info.originalImage) return;
    auto photo = platform::ui::Image::fromBitmap(*info.originalImage);
    auto scaled = imageByScalingToMaxSize(photo);
    if (!scaled) return;
    const double side = view()->bounds().width();
    auto cropper = std::make_shared<platform::ui::ImageCropperViewController>(
        scaled, Rect(0, 100, side, side), TSRProfileFormRules::kCropZoomLimit);
    cropper->setDelegate(this);
    presentViewController(cropper, true);
}

std::shared_ptr<platform::ui::Image> TSRPersonInfoViewController::imageByScalingToMaxSize(
    const std::shared_ptr<const platform::ui::Image>& image) {
    if (!image) return nullptr;
    const Size size = image->size();
    if (size.width < TSRProfileFormRules::kMaxShortSide) return std::const_pointer_cast<platform::ui::Image>(image);
    return imageByScalingAndCroppingForSourceImage(image, TSRProfileFormRules::sizeForMaxSize(size));
}

std::shared_ptr<platform::ui::Image> TSRPersonInfoViewController::imageByScalingAndCroppingForSourceImage(
    const std::shared_ptr<const platform::ui::Image>& image, Size targetSize) {
    if (!image) return nullptr;
    const Rect drawn = TSRProfileFormRules::fillRect(image->size(), targetSize);
    auto scaled = platform::ui::Image::drawn(
        targetSize, 1, [image, drawn](platform::ui::GraphicsContext& context) { context.drawImage(*image, drawn); });
    if (!scaled) platform::logLine("ui", "could not scale image");
    return scaled;
}

std::shared_ptr<platform::ui::Image> TSRPersonInfoViewController::compressImage(
    const std::shared_ptr<const platform::ui::Image>& image) {
    if (!image) return nullptr;
    const Size side{TSRProfileFormRules::kAvatarSide, TSRProfileFormRules::kAvatarSide};
    return platform::ui::Image::drawn(side, 1, [image, side](platform::ui::GraphicsContext& context) {
        context.drawImage(*image, Rect({0, 0}, side));
    });
}

void TSRPersonInfoViewController::imageCropperDidFinished(platform::ui::ImageCropperViewController&,
                                                          std::shared_ptr<platform::ui::Image> edited) {
    if (auto avatar = compressImage(edited)) {
        newAvatar_ = avatar;
        iconView_->setImage(avatar);
    }
    dismissViewController(true);
}

void TSRPersonInfoViewController::imageCropperDidCancel(platform::ui::ImageCropperViewController&) {
    dismissViewController(true);
}
