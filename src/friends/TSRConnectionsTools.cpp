/*
 * Builds the views that connection rows have in common and turns raw record values into what those
 * rows show. A list calls addRowViews once per cell, keeps the returned RowViews and fills its
 * labels and avatar on each layout. The only state is inside RowViews, which remembers the avatar
 * address last asked for; the other functions work from their arguments alone.
 */
#include "friends/TSRConnectionsTools.h"

#include "friends/TSRFriendRowTools.h"

#include "platform/services/RemoteImageLoader.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

using platform::ui::Rect;

namespace {

std::shared_ptr<platform::ui::Label> greyLabel(const Rect& frame, const std::string& text = {}) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setFont(platform::ui::Font::systemFont(13));
    label->setTextColor(TSRConnectionsTools::captionColor());
    label->setText(text);
    return label;
}

}  // namespace

// The frames form a grid: captions start at x 90 and are 30 wide, so the values start at 120, and
// the three lines at 35, 50 and 65 end at 80, level with the bottom of the avatar. Only the first
// caption is returned, so the other two cannot be changed through RowViews.
TSRConnectionsTools::RowViews TSRConnectionsTools::addRowViews(platform::ui::View& content,
                                                               const std::string& firstCaption) {
    const double w = platform::ui::Screen::main().bounds().width();
    RowViews v;
    v.avatar = std::make_shared<platform::ui::Button>(Rect(10, 10, 70, 70));
    v.avatar->layer()->setCornerRadius(5);
    v.avatar->setClipsToBounds(true);
    content.addSubview(v.avatar);
    // The badge is a subview of the avatar, so its frame is relative to it: 40 + 30 reaches the
    // avatar's right edge at 70, and the avatar's clipping also rounds the badge's outer corner.
    v.vip = std::make_shared<platform::ui::ImageView>(Rect(40, 0, 30, 30));
    v.avatar->addSubview(v.vip);
    v.name = std::make_shared<platform::ui::Label>(Rect(90, 10, w - 80, 20));
    v.name->setAccessibilityIdentifier("userNickNameLabel");
    content.addSubview(v.name);
    v.firstCaption = greyLabel(Rect(90, 35, 30, 15), firstCaption);
    content.addSubview(v.firstCaption);
    content.addSubview(greyLabel(Rect(90, 50, 30, 15), "公司:"));
    content.addSubview(greyLabel(Rect(90, 65, 30, 15), "职位:"));
    v.industry = greyLabel(Rect(120, 35, w / 3, 15));
    v.company = greyLabel(Rect(120, 50, w / 3, 15));
    v.job = greyLabel(Rect(120, 65, w / 3, 15));
    v.industry->setAccessibilityIdentifier("industry");
    v.company->setAccessibilityIdentifier("company");
    v.job->setAccessibilityIdentifier("job");
    for (const auto& label : {v.industry, v.company, v.job}) content.addSubview(label);
    return v;
}

// For an address that is already shown or loading this returns at once, so repeated layout does
// not restart the load.
void TSRConnectionsTools::RowViews::showAvatar(const std::optional<std::string>& url) {
    if (avatarShown_ == url) return;
    TSRFriendRowTools::loadAvatar(*avatar, url);
    avatarShown_ = url;
}

void TSRConnectionsTools::RowViews::clearAvatar() {
    // The load is cancelled before the picture is cleared, since a late result would otherwise
    // cover the drawn avatar. Forgetting the address lets showAvatar load the same one again
    // afterwards.
    platform::services::RemoteImageLoader::shared().cancelFor(avatar.get());
    avatarShown_.reset();
    avatar->setBackgroundImage(nullptr);
}

void TSRConnectionsTools::showVipBadge(platform::ui::ImageView& badge, const std::optional<std::string>& vipState) {
    // An absent state is not equal to "0", so it falls through to the lookup, finds no icon and
    // leaves the badge as it was. In a reused row that is the previous person's picture unless the
    // caller clears it.
    if (vipState == "0") badge.setImage(nullptr);
    else if (auto icon = vipCoverIconName(vipState)) badge.setImage(platform::ui::Image::named(*icon));
}

std::optional<std::string> TSRConnectionsTools::vipCoverIconName(const std::optional<std::string>& vipState) {
    static const char* const kIcons[] = {"1_month_vip_cover_small_icon.png", "3_month_vip_cover_small_icon.png",
                                         "6_month_vip_cover_small_icon.png", "12_month_vip_cover_small_icon.png",
                                         "120_month_vip_cover_small_icon.png"};
    // Exactly one character from '1' to '5' is accepted, which keeps the index within the five
    // icons: "5" gives index 4, while "10" and "" give nullopt.
    if (!vipState || vipState->size() != 1 || (*vipState)[0] < '1' || (*vipState)[0] > '5') return std::nullopt;
    return kIcons[(*vipState)[0] - '1'];
}

std::string TSRConnectionsTools::nameWithUserId(const std::optional<std::string>& nickName,
                                                const std::optional<std::string>& userId) {
    return nickName.value_or("") + "  ( " + userId.value_or("") + " )";
}

std::string TSRConnectionsTools::avatarLetter(const std::optional<std::string>& name) {
    if (!name || name->empty()) return "M";
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(*name);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // The fallback start, one code point back from the end, is used when ICU cannot create the
    // iterator. Otherwise the boundary before the last visible character replaces it: "张三" has
    // length 2, preceding(2) is 1, and the text from there is "三".
    int32_t start = text.moveIndex32(text.length(), -1);
    if (U_SUCCESS(status)) {
        characters->setText(text);
        start = characters->preceding(text.length());
    }
    std::string letter;
    text.tempSubString(start).toUTF8String(letter);
    return letter;
}

std::shared_ptr<TSRUserElement> TSRConnectionsTools::userElementFrom(const TSRConnectionsElement& element,
                                                                     Fields fields) {
    auto user = std::make_shared<TSRUserElement>();
    user->userId = element.userId;
    user->userNickName = element.userNickName;
    user->userAvatar = element.userAvatar;
    // With Fields::Identity the three detail fields keep the defaults of a new record.
    if (fields == Fields::Profile) {
        user->userIndustry = element.userIndustry;
        user->userCompany = element.userCompany;
        user->userJob = element.userJob;
    }
    return user;
}

platform::ui::Color TSRConnectionsTools::captionColor() {
    // Components are fractions of 1, so byte values are divided by 255: 169 becomes about 0.663.
    return platform::ui::Color::rgb(169.0 / 255, 0.6741, 171.0 / 255);
}

platform::ui::Color TSRConnectionsTools::lineColor() { return platform::ui::Color::rgb(0.9098, 0.9133, 0.9098); }
