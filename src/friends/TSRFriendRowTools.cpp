#include "friends/TSRFriendRowTools.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/services/RemoteImageLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

bool isLoadableAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 || url.rfind("file://", 0) == 0;
}

}  // namespace

void TSRFriendRowTools::loadAvatar(platform::ui::ImageView& view, const std::optional<std::string>& url) {
    auto& loader = platform::services::RemoteImageLoader::shared();
    view.setImage(TSRSystemInfoTool::getUserDefaultAvatarImage());
    if (!url || !isLoadableAddress(*url)) {
        loader.cancelFor(&view);
        return;
    }
    std::weak_ptr<platform::ui::Responder> weak = view.weak_from_this();
    loader.setImage(&view, *url, nullptr, [weak](platform::services::RemoteImageLoader::Image image) {
        auto target = std::dynamic_pointer_cast<platform::ui::ImageView>(weak.lock());
        if (target && image) target->setImage(platform::ui::Image::fromBitmap(*image));
    });
}

void TSRFriendRowTools::loadAvatar(platform::ui::Button& button, const std::optional<std::string>& url) {
    auto& loader = platform::services::RemoteImageLoader::shared();
    button.setBackgroundImage(TSRSystemInfoTool::getUserDefaultAvatarImage());
    if (!url || !isLoadableAddress(*url)) {
        loader.cancelFor(&button);
        return;
    }
    std::weak_ptr<platform::ui::Responder> weak = button.weak_from_this();
    loader.setImage(&button, *url, nullptr, [weak](platform::services::RemoteImageLoader::Image image) {
        auto target = std::dynamic_pointer_cast<platform::ui::Button>(weak.lock());
        if (target && image) target->setBackgroundImage(platform::ui::Image::fromBitmap(*image));
    });
}

void TSRFriendRowTools::fillName(platform::ui::Label& label, const TSRUserElement& user) {
    const bool hasNick = user.userNickName && !user.userNickName->empty();
    label.setText(hasNick ? *user.userNickName : "萨友");
    label.setFont(platform::ui::Font::systemFont(17));
    if (user.userNote && !user.userNote->empty()) label.setText(*user.userNote);
}

std::optional<std::string> TSRFriendRowTools::vipIconName(const std::optional<std::string>& vipState) {
    if (vipState == "1") return "1_month_vip_icon.png";
    if (vipState == "2") return "3_month_vip_icon.png";
    if (vipState == "3") return "6_month_vip_icon.png";
    if (vipState == "4") return "12_month_vip_icon.png";
    if (vipState == "5") return "120_month_vip_icon.png";
    return std::nullopt;
}

void TSRFriendRowTools::addBottomLine(platform::ui::View& contentView, double y) {
    auto line = std::make_shared<platform::ui::View>(platform::ui::Rect(0, y, contentView.bounds().width(), 1));
    line->setBackgroundColor(lineColor());
    line->setAutoresizingMask(platform::ui::Autoresizing::FlexibleWidth);
    contentView.addSubview(line);
}

platform::ui::Color TSRFriendRowTools::lineColor() { return platform::ui::Color::rgb(232.0 / 255, 0.9133, 232.0 / 255); }

platform::ui::Color TSRFriendRowTools::nameColor() { return platform::ui::Color::rgb255(83, 83, 83); }
