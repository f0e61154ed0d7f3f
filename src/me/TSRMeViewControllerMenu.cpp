/*
 * Builds the grouped menu table of the me screen and opens what each row leads to. Fixed row
 * tables, one for each of three sections, drive the work: the row-count, cell and tap methods all
 * read them, the last two through rowAt, so what a row shows and what it opens come from one
 * entry. MenuCell draws an entry, with a stored count added to the title where the entry names a
 * key. A tap turns the entry's Destination into a pushed screen, or into the share action for the
 * invite row.
 */
#include "me/TSRMeViewController.h"

#include "core/TSRNavigation.h"
#include "me/TSRAnnounceViewController.h"
#include "me/TSREncodeViewController.h"
#include "me/TSRMeActivityViewController.h"
#include "me/TSRSetTableViewController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {

// Names where a tap leads, independent of a row's position, so rows can be reordered in the tables
// without touching the tap handler. MenuCell also tests it to pick out the ten-year row and the
// payout row, so a change of destination there changes the looks too.
enum class Destination {
    AddressBook, Level1, Level10, TenYearActivity, MineTickets, WishMall, PayoutAccount,
    Announcements, QrCard, Visitors, FruitBasket, Invite, Recharge, Settings,
};

// One menu entry. The strings are plain pointers to literals, which live as long as the program,
// so the tables own nothing and need no cleanup.
struct MenuRow {
    const char* icon;
    const char* title;
    const char* countKey;   // a connection row's stored count, else nullptr
    double fontSize;        // 17: the label's own default
    // False for the last rows of sections 0 and 1, because the footer under them has a border in
    // the same colour as the line. Section 2 has no footer, so its last row keeps its own line.
    bool bottomLine;
    Destination destination;
};

const MenuRow kSection0[] = {
    {"me_addressbook", "通讯录联系人", "addressBook_connections_total_num", 17, true, Destination::AddressBook},
    {"me_yidu", "一度人脉", "level1_connections_total_num", 17, true, Destination::Level1},
    {"me_shidu", "多维度人脉", "level8_connections_total_num", 16, false, Destination::Level10},
};
const MenuRow kSection1[] = {
    {"me_icon_activity", "十年VIP免费抢", nullptr, 16, true, Destination::TenYearActivity},
    {"my_icon_withdraw", "矿券兑换", nullptr, 16, true, Destination::MineTickets},
    {"my_icon_shop_0526", "愿望商城", nullptr, 16, true, Destination::WishMall},
    {"me_icon_card", "支付宝账户", nullptr, 16, false, Destination::PayoutAccount},
};
const MenuRow kSection2[] = {
    {"me_announce", "公告", nullptr, 16, true, Destination::Announcements},
    {"me_code@2x.png", "我的二维码", nullptr, 17, true, Destination::QrCard},
    {"me_lastily_visitor", "最近来访", nullptr, 17, true, Destination::Visitors},
    {"me_guolan@2x.png", "我的萨罗篮", nullptr, 17, true, Destination::FruitBasket},
    {"me_invite", "邀请好友", nullptr, 16, true, Destination::Invite},
    {"me_recharge", "充值", nullptr, 16, true, Destination::Recharge},
    {"me_setter", "设置", nullptr, 16, true, Destination::Settings},
};

struct Section {
    const MenuRow* rows;
    int count;
};
// The counts are written by hand and must match the array lengths: a larger one would let rowAt
// hand out a pointer past the end, a smaller one would hide the last rows. Adding a row means
// raising the count here as well.
constexpr Section kSections[] = {{kSection0, 3}, {kSection1, 4}, {kSection2, 7}};

// Finds the entry for a path, or nullptr when the section or row is out of range; both callers
// test for that. For example, section 1 row 3 gives the payout account entry, while section 1 row
// 4 gives nullptr because that section's count is 4. A further section also needs the bounds here,
// in the row-count method and in the two footer methods changed.
const MenuRow* rowAt(const platform::ui::IndexPath& path) {
    if (path.section < 0 || path.section > 2) return nullptr;
    const auto& section = kSections[path.section];
    return path.row >= 0 && path.row < section.count ? &section.rows[path.row] : nullptr;
}

Color menuLineColor() { return Color::rgb(232.0 / 255, 232.9 / 255, 232.0 / 255); }

// A menu row: icon, title and bottom line in the content view, and the ten-year row's flame.
// A reused cell takes the looks of the row it shows next.
class MenuCell final : public platform::ui::TableViewCell {
public:
    // Creates the four subviews once and gives them what is the same for every row; show() fills
    // in the rest. The line covers y 43 to 44, and on a 375-point-wide screen the flame covers x
    // 325 to 342, leaving 33 points at the right edge beside the disclosure indicator.
    explicit MenuCell(const std::string& reuseIdentifier)
        : TableViewCell(platform::ui::TableViewCellStyle::Default, reuseIdentifier) {
        const double w = platform::ui::Screen::main().bounds().width();
        icon_ = std::make_shared<platform::ui::ImageView>(Rect(10, 10, 20, 20));
        title_ = std::make_shared<platform::ui::Label>(Rect(35, 10, 150, 20));
        line_ = std::make_shared<platform::ui::View>(Rect(0, 43, w, 1));
        line_->setBackgroundColor(menuLineColor());
        fire_ = std::make_shared<platform::ui::ImageView>(Rect(w - 50, 10, 17, 23));
        fire_->setImage(platform::ui::Image::named("me_icon_activity_fire"));
        // The element type is spelled out because the pointers have different types, from which a
        // bare braced list could not be deduced.
        for (const auto& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{icon_, title_, line_, fire_}) {
            contentView()->addSubview(v);
        }
        setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
    }

    // Sets every property that differs between rows, in both directions, since the cell may have
    // shown another row before. A new property that depends on the row must be set here for all
    // rows, or a reused cell would carry it over to the wrong one.
    void show(const MenuRow& row, const std::string& title) {
        const bool activity = row.destination == Destination::TenYearActivity;
        // The ten-year row sits 2.5 points lower than the others, icon and title alike, and its
        // icon is 18 high instead of 20.
        icon_->setFrame(activity ? Rect(10, 12.5, 20, 18) : Rect(10, 10, 20, 20));
        icon_->setImage(platform::ui::Image::named(row.icon));
        title_->setFrame(activity ? Rect(35, 12.5, 150, 20) : Rect(35, 10, 150, 20));
        title_->setText(title);
        title_->setFont(platform::ui::Font::systemFont(row.fontSize));
        line_->setHidden(!row.bottomLine);
        fire_->setHidden(!activity);
        setSelectionStyle(row.destination == Destination::PayoutAccount ? platform::ui::TableViewCellSelectionStyle::Default
                                                                        : platform::ui::TableViewCellSelectionStyle::None);
    }

private:
    std::shared_ptr<platform::ui::ImageView> icon_;
    std::shared_ptr<platform::ui::Label> title_;
    std::shared_ptr<platform::ui::View> line_;
    std::shared_ptr<platform::ui::ImageView> fire_;
};

}  // namespace

// Appends the count stored under countKey in brackets, and leaves the base title alone for zero or
// a negative number: a stored 12 turns "一度人脉" into "一度人脉(12)", a stored 0 leaves it as it is. The
// value is read at each call, so a changed count appears when the row's cell is next requested.
std::string TSRMeViewController::connectionRowTitle(const std::string& base, const std::string& countKey) {
    const long long count = platform::UserDefaults::standard().integer(countKey);
    return count >= 1 ? base + "(" + std::to_string(count) + ")" : base;
}

int TSRMeViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) {
    return section >= 0 && section < 3 ? kSections[section].count : 0;
}

std::shared_ptr<platform::ui::TableViewCell> TSRMeViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
    // The cast yields null both when no cell is waiting for reuse and when the waiting one is not
    // a MenuCell; either way a new cell is made under the same identifier.
    auto reused = std::dynamic_pointer_cast<MenuCell>(table.dequeueReusableCellWithIdentifier("cell"));
    auto cell = reused ? reused : std::make_shared<MenuCell>("cell");
    // A path outside the tables still returns a cell, but show() is not run on it.
    if (const MenuRow* row = rowAt(path)) {
        cell->show(*row, row->countKey ? connectionRowTitle(row->title, row->countKey) : std::string(row->title));
    }
    return cell;
}

// The gap of 25 must agree with the footer view's height below; section 2 gets neither gap nor
// view.
std::optional<double> TSRMeViewController::tableViewHeightForFooterInSection(platform::ui::TableView&, int section) {
    return section < 2 ? 25.0 : 0.0;
}

std::shared_ptr<platform::ui::View> TSRMeViewController::tableViewViewForFooterInSection(platform::ui::TableView&,
                                                                                        int section) {
    if (section >= 2) return nullptr;
    auto footer = std::make_shared<platform::ui::View>(Rect(0, 0, platform::ui::Screen::main().bounds().width(), 25));
    footer->setBackgroundColor(Color::white());
    footer->layer()->setBorderWidth(1);
    footer->layer()->setBorderColor(menuLineColor());
    return footer;
}

// Looks the entry up again by path, so the tap follows the same table the cell was drawn from.
// Screens that concern one person get user_, either as an argument or through a setter before the
// push.
void TSRMeViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath& path) {
    const MenuRow* row = rowAt(path);
    if (!row) return;
    using Screen = TSRNavigation::Screen;
    using UserScreen = TSRNavigation::UserScreen;
    // The switch has no default and names each Destination, which lets a compiler warn when a new
    // value is added without a case.
    switch (row->destination) {
    case Destination::AddressBook: TSRNavigation::pushScreen(*this, Screen::AddressBookConnections); return;
    case Destination::Level1: TSRNavigation::pushScreen(*this, Screen::Level1Connections); return;
    case Destination::Level10: TSRNavigation::pushScreen(*this, Screen::Level10Connections); return;
    case Destination::TenYearActivity:
        platform::logLine("ui", "十年VIP活动");
        pushNewViewController(std::make_shared<TSRMeActivityViewController>());
        return;
    case Destination::MineTickets: TSRNavigation::pushScreen(*this, Screen::MineTicketExchange); return;
    case Destination::WishMall: TSRNavigation::pushScreen(*this, Screen::Mall); return;
    case Destination::PayoutAccount: TSRNavigation::pushUserScreen(*this, UserScreen::PayoutAccount, user_); return;
    case Destination::Announcements: pushNewViewController(std::make_shared<TSRAnnounceViewController>()); return;
    case Destination::QrCard: {
        auto card = std::make_shared<TSREncodeViewController>();
        card->setUserElement(user_);
        pushNewViewController(card);
        return;
    }
    case Destination::Visitors: TSRNavigation::pushScreen(*this, Screen::LatelyVisitors); return;
    case Destination::FruitBasket: TSRNavigation::pushUserScreen(*this, UserScreen::FruitBasket, user_); return;
    case Destination::Invite: shareAction(); return;
    case Destination::Recharge: TSRNavigation::pushScreen(*this, Screen::Recharge); return;
    case Destination::Settings: pushNewViewController(std::make_shared<TSRSetTableViewController>()); return;
    }
}
