#include "feed/meet/TSRMeetViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "feed/interaction/FeedComposeMenu.h"
#include "feed/interaction/FeedOrders.h"
#include "feed/interaction/LumoAssetsPickerController.h"
#include "feed/meet/CircleOfFriendsNotice.h"
#include "feed/meet/FeedMessages.h"
#include "feed/meet/TSRMeetDao.h"

#include "core/ImageQv.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RoundButtonMenu.h"

// What the feed's rows and the compose button do: like and unlike with the feed notice,
// deleting the user's own status, and the compose menu leading to the compose screen with
// text only, photos from the albums or a photo from the camera.

void TSRMeetViewController::showMessage(const char* text, bool success) const { Prompts::bar(text, success ? platform::ui::MessageBarStyle::Success : platform::ui::MessageBarStyle::Error); }

void TSRMeetViewController::attitudeBtnClick(const std::shared_ptr<TSRCircleOfFriendMessageElement>& status) {
    if (!status) return;
    // The list the status was read from, whichever list shows when the like is answered.
    const std::string mode = status->messageMode ? *status->messageMode : listMode();
    FeedOrders::like({.status = status, .like = status->likeState != "1", .mode = mode}, this);
}

void TSRMeetViewController::deleteBtnClick(TSRStatusCell& cell) {
    if (!cell.messageId()) return;
    // The stored copy goes only once the server is known to have deleted it.
    FeedOrders::deleteStatus(*cell.messageId(), "服务器处理异常", this);
}

// The compose menu.

void TSRMeetViewController::btnClick() {
    if (!composeMenu_) {
        std::weak_ptr<TSRMeetViewController> weak = std::static_pointer_cast<TSRMeetViewController>(sharedController());
        composeMenu_ = std::make_unique<FeedComposeMenu>(weak, this, [weak] {
            if (auto self = weak.lock()) self->openCamera();
        });
    }
    composeMenu_->show();
}

void TSRMeetViewController::openCamera() {
    using platform::services::PhotoLibraryPicker;
    if (!PhotoLibraryPicker::isSourceTypeAvailable(platform::services::PickerSourceType::Camera)) {
        platform::ui::AlertView::create("Error", "你没有摄像头", nullptr, std::string("确定"))->show();
        return;
    }
    auto picker = PhotoLibraryPicker::create();
    picker->setDelegate(this);
    picker->setAllowsEditing(false);
    picker->setSourceType(platform::services::PickerSourceType::Camera);
    picker->present();
}

bool TSRMeetViewController::respondsTo(LumoAssetsPickerControllerDelegate::Method m) const {
    return m == LumoAssetsPickerControllerDelegate::Method::TessaroFinishPickingImage;
}

void TSRMeetViewController::LumoAssetsPickerControllerDidFinishPickingAssets(
    LumoAssetsPickerController&, const std::vector<platform::services::PhotoAsset>&) {
    dismissViewController(false);
}

void TSRMeetViewController::tessaroFinishPickingImage(const std::vector<std::shared_ptr<const platform::ui::Image>>& images) {
    if (composeMenu_) composeMenu_->takePicked(images);
}

void TSRMeetViewController::imagePickerDidFinishPickingMediaWithInfo(platform::services::PhotoLibraryPicker&,
                                                                     const platform::services::PickedMedia& media) {
    if (!media.originalImage || !composeMenu_) return;
    composeMenu_->presentCompose({platform::ui::Image::fromBitmap(*media.originalImage)});
}

void TSRMeetViewController::imagePickerDidCancel(platform::services::PhotoLibraryPicker&) {}
