/*
 * Works out what friend rows and sectioned friend lists show, keeping no state of its own. A table
 * screen passes an index path to userAt() and gives the person found to fillRow(), which sets
 * avatar, name and badge together. Row lookup, section titles and index touches read the same
 * TSRFriendIndex, so their section numbers agree as long as the caller passes the index its table
 * was loaded from. Only the delayed hiding of the index letter outlives a call.
 */
#include "friends/TSRFriendRowTools.h"

#include "core/RemoteImageShowing.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/services/RemoteImageLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

void TSRFriendRowTools::loadAvatar(platform::ui::ImageView& view, const std::optional<std::string>& url) {
    RemoteImageShowing::showInImageView(view, url, TSRSystemInfoTool::getUserDefaultAvatarImage());
}

void TSRFriendRowTools::loadAvatar(platform::ui::Button& button, const std::optional<std::string>& url) {
    RemoteImageShowing::show(button, url, TSRSystemInfoTool::getUserDefaultAvatarImage(),
                             [](platform::ui::View& view, std::shared_ptr<const platform::ui::Image> image) {
                                 // The callback receives the base View type; the cast holds only
                                 // because the view being filled is the Button passed in above.
                                 static_cast<platform::ui::Button&>(view).setBackgroundImage(std::move(image));
                             });
}

void TSRFriendRowTools::fillName(platform::ui::Label& label, const TSRUserElement& user) {
    const bool hasNick = user.userNickName && !user.userNickName->empty();
    label.setText(hasNick ? *user.userNickName : "萨友");
    label.setFont(platform::ui::Font::systemFont(17));
    // Set last so that the note wins over the nickname: nickname "Li" with note "Boss" reads
    // "Boss", and an empty note leaves "Li". The text is set on every call, so a reused label
    // never keeps the previous person's name.
    if (user.userNote && !user.userNote->empty()) label.setText(*user.userNote);
}

// The state is a code, not a number of months: "3" gives the 6-month badge. A missing state equals
// none of the literals and so ends at nullopt, as "0" or "6" does.
std::optional<std::string> TSRFriendRowTools::vipIconName(const std::optional<std::string>& vipState) {
    if (vipState == "1") return "1_month_vip_icon.png";
    if (vipState == "2") return "3_month_vip_icon.png";
    if (vipState == "3") return "6_month_vip_icon.png";
    if (vipState == "4") return "12_month_vip_icon.png";
    if (vipState == "5") return "120_month_vip_icon.png";
    return std::nullopt;
}

// Each call adds another line view, so call it once when a cell is made, not each time it is
// filled.
void TSRFriendRowTools::addBottomLine(platform::ui::View& contentView, double y) {
    auto line = std::make_shared<platform::ui::View>(platform::ui::Rect(0, y, contentView.bounds().width(), 1));
    line->setBackgroundColor(lineColor());
    line->setAutoresizingMask(platform::ui::Autoresizing::FlexibleWidth);
    contentView.addSubview(line);
}

platform::ui::Color TSRFriendRowTools::lineColor() { return platform::ui::Color::rgb(232.0 / 255, 0.9133, 232.0 / 255); }

platform::ui::Color TSRFriendRowTools::nameColor() { return platform::ui::Color::rgb255(83, 83, 83); }

std::shared_ptr<TSRUserElement> TSRFriendRowTools::userAt(const TSRFriendIndex& index,
                                                          const TSRFriendIndex::UserList& results, bool sectioned,
                                                          const platform::ui::IndexPath& indexPath) {
    // Both branches are references, so no list is copied; `rows` is valid only while `index` and
    // `results` are.
    const auto& rows = sectioned ? index.usersInSection(static_cast<std::size_t>(indexPath.section)) : results;
    // The size is compared as an int so that a negative row fails the test instead of turning into
    // a huge unsigned value. With 3 rows, 0 to 2 give a person; -1 and 3 give null.
    return indexPath.row >= 0 && indexPath.row < static_cast<int>(rows.size())
               ? rows[static_cast<std::size_t>(indexPath.row)]
               : nullptr;
}

std::optional<std::string> TSRFriendRowTools::sectionTitle(const TSRFriendIndex& index, int section) {
    if (section < 0 || section >= static_cast<int>(index.keys().size())) return std::nullopt;
    return index.keys()[static_cast<std::size_t>(section)];
}

std::shared_ptr<platform::ui::View> TSRFriendRowTools::sectionHeaderView(double width, const std::string& title) {
    auto header = std::make_shared<platform::ui::View>(platform::ui::Rect(0, 0, width, 20));
    header->setBackgroundColor(platform::ui::Color::white());
    auto label = std::make_shared<platform::ui::Label>(platform::ui::Rect(10, 3.5, 30, 20));
    label->setText(title);
    label->setTextColor(platform::ui::Color::black());
    label->setFont(platform::ui::Font::named("GeezaPro", 15));
    header->addSubview(label);
    return header;
}

std::shared_ptr<platform::ui::Label> TSRFriendRowTools::makeIndexCharacterLabel(const platform::ui::Rect& bounds) {
    // Only the vertical position follows `bounds`: a height of 480 puts the square at y 240 to
    // 290. The left edge stays at 135 for any width.
    auto label = std::make_shared<platform::ui::Label>(platform::ui::Rect(135, bounds.height() / 2, 50, 50));
    label->setHidden(true);
    label->setBackgroundColor(platform::ui::Color::lightGray());
    label->setTextColor(platform::ui::Color::white());
    label->setFont(platform::ui::Font::boldSystemFont(40));
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    label->layer()->setCornerRadius(5);
    label->setClipsToBounds(true);
    label->setAccessibilityIdentifier("indexCharacterLabel");
    return label;
}

int TSRFriendRowTools::sectionForIndexTitle(const TSRFriendIndex& index, platform::ui::TableView& table,
                                            const std::string& title,
                                            const std::shared_ptr<platform::ui::Label>& letter) {
    letter->setText(title);
    letter->setHidden(false);
    // The timer holds the label weakly, so a screen closed within the second is not kept alive by
    // it and the late call does nothing.
    std::weak_ptr<platform::ui::Label> weak = letter;
    platform::performAfterDelay(1.0, [weak] {
        if (auto shown = weak.lock()) shown->setHidden(true);
    });
    if (auto section = index.sectionOfKey(title)) return *section;
    const auto visible = table.indexPathsForVisibleRows();
    // A letter without a section answers the section of the topmost visible row, so the list stays
    // about where it is; with no visible rows it answers 0.
    return visible.empty() ? 0 : visible.front().section;
}

void TSRFriendRowTools::fillRow(platform::ui::ImageView& avatar, platform::ui::Label& name,
                                platform::ui::ImageView& vipFlag, const TSRUserElement& user) {
    loadAvatar(avatar, user.userAvatar);
    fillName(name, user);
    const auto vip = vipIconName(user.userVIPState);
    // Set even without a badge: the null image clears the one a reused cell had from its previous
    // person.
    vipFlag.setImage(vip ? platform::ui::Image::named(*vip) : nullptr);
}
