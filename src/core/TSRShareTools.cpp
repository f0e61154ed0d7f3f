/*
 * Builds the invitation and hands it to the share sheet. showInviteShare() composes the title from
 * the stored profile, inviteContent() fills in the rest, and showShareSheet() passes it on with a
 * callback that reports the outcome later, after the call may already have returned.
 */
#include "core/TSRShareTools.h"

#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileDao.h"

#include "platform/foundation/Log.h"
#include "platform/media/ImageCodec.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"

namespace TSRShareTools {

namespace {

constexpr const char* kInviteText = "指尖上的愿望，特萨罗等待您的加入！";

}  // namespace

platform::services::ShareContent inviteContent(std::string title) {
    platform::services::ShareContent content;
    content.content = kInviteText;
    content.defaultContent = kInviteText;
    // The picture is optional: without an avatar, or when JPEG encoding yields nothing, imageData
    // is left as it was and the invitation still goes out with its text and address.
    if (auto image = TSRSystemInfoTool::getUserAvatarImage()) {
        if (auto jpeg = platform::media::encodeJpeg(image->bitmap(), 1.0)) content.imageData = std::move(*jpeg);
    }
    content.title = std::move(title);
    content.url = TSRSystemInfoTool::getUserInviteUrl();
    content.description = kInviteText;
    content.mediaType = 2;
    return content;
}

void showShareSheet(platform::services::ShareContent content) {
    platform::services::ShareClient::shared().showShareSheet(
        std::move(content), {}, true,
        [](platform::services::SharePlatform, platform::services::ShareState state,
           const platform::services::ShareError& error) {
            using platform::services::ShareState;
            // States other than success and failure fall through without a log line or an alert.
            if (state == ShareState::Success) {
                platform::logLine("share", "分享成功");
                platform::ui::AlertView::create("特萨罗", "分享成功", nullptr, std::string("OK"))->show();
            } else if (state == ShareState::Fail) {
                platform::logLine("share", "分享失败,错误码:" + std::to_string(error.code) + ",错误描述" +
                                               error.description);
                platform::ui::AlertView::create("Sorry", "分享失败，应用没安装 ，或请看日志错误描述", nullptr,
                                                std::string("确定"))
                    ->show();
            }
        });
}

void showInviteShare() {
    auto profile = TSRUserProfileDao::getUserBaseInfoWithUserId(TSRSystemInfoTool::getUserId());
    // A missing profile and a profile without a nickname both give an empty string, so the title's
    // second line then begins directly with "邀请您赚钱啦！".
    const std::string nickName = profile ? profile->userNickName.value_or("") : std::string();
    showShareSheet(inviteContent("我为特萨罗代言 \n" + nickName + "邀请您赚钱啦！"));
}

}  // namespace TSRShareTools
