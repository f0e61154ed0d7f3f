/*
 * Groups the recent chat users by initial and shows them in a table below a hand-built bar and a
 * search field. loadListData fetches the users and loadabc turns them into index_, from which the
 * section, row, title and cell methods answer. A tap adds the user to the shared OrderInstance
 * list or takes them out, and the cells read their ticks back from there, so the screen holds no
 * pick state of its own. Once index_ changes the table must be reloaded, since its section and row
 * numbers point into it.
 */
#include "feed/interaction/ComposeListTableViewController.h"

#include "feed/interaction/OrderInstance.h"
#include "feed/interaction/TSRFriendInfoCell.h"

#include "core/ImageQv.h"

#include "friends/TSRSaroletDataManager.h"

#include "platform/foundation/Text.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Utf16.h"

#include <algorithm>
#include <cctype>

using platform::ui::Rect;

void ComposeListTableViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(platform::ui::Color::white());
    // Comes before the table is made, so index_ is already filled when the table first asks for
    // its sections.
    loadListData();
    const Rect screen = platform::ui::Screen::main().bounds();
    // The table starts at 114 because the bar takes 0 to 64 and the search header the 50 points
    // below it. On a screen 568 high that leaves 454 for the rows. These heights are separate
    // literals, so a change to one has to be carried to the others.
    tableView_ = std::make_shared<TouchTableView>(Rect(0, 114, screen.width(), screen.height() - 114));
    tableView_->setAccessibilityIdentifier("mentionList");
    tableView_->setDelegate(this);
    tableView_->setDataSource(this);
    tableView_->setTouchDelegate(this);
    view()->addSubview(tableView_);
    setNaviBar();
    loadHeaderView();
}

void ComposeListTableViewController::loadListData() {
    recentChatUserList_ = TSRSaroletDataManager::shareInstance()->getRecentChatUserList();
    loadabc();
}

void ComposeListTableViewController::setRecentChatUserList(UserList users) {
    recentChatUserList_ = std::move(users);
    loadabc();
    // Before viewDidLoad there is no table to reload, and a list set that early is replaced by
    // loadListData.
    if (tableView_) tableView_->reloadData();
}

void ComposeListTableViewController::loadabc() {
    dataSouceArray_ = recentChatUserList_;
    // Sections by the friend lists' own keys; an empty nickname stays empty, under "#".
    index_ = TSRFriendIndex(dataSouceArray_, TSRFriendIndex::EmptyNames::Kept);
}

// The result is a reference. For an unknown initial it refers to a static empty list, which
// outlives the call; otherwise it points into index_ and must not be kept across a loadabc.
const ComposeListTableViewController::UserList& ComposeListTableViewController::usersOfSection(const std::string& initial) const {
    static const UserList none;
    const auto& sections = index_.sections();
    auto it = sections.find(initial);
    return it == sections.end() ? none : it->second;
}

void ComposeListTableViewController::setNaviBar() {
    const double w = platform::ui::Screen::main().bounds().width();
    navigationBar_ = std::make_shared<platform::ui::NavigationBar>(Rect(0, 0, w, 64));
    auto item = std::make_shared<platform::ui::NavigationItem>();
    auto title = std::make_shared<platform::ui::Label>(Rect(0, 0, 54, 30));
    title->setTextColor(platform::ui::Color::white());
    title->setFont(platform::ui::Font::boldSystemFont(18));
    title->setText("联系人");
    item->setTitleView(title);
    auto back = std::make_shared<platform::ui::Button>(Rect(0, 0, 15, 25));
    back->setAccessibilityIdentifier("mentionBack");
    back->setBackgroundImage(ImageQv::imageWithName("导航栏返回图标"));
    back->setBackgroundImage(ImageQv::imageWithName("导航栏返回图标点击时"), platform::ui::ControlState::Highlighted);
    back->titleLabel()->setFont(platform::ui::Font::named("Arial", 17));
    back->addTarget(this, &ComposeListTableViewController::cancelBtn, platform::ui::ControlEvent::TouchUpInside);
    item->setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));
    navigationBar_->pushNavigationItem(item, true);
    view()->addSubview(navigationBar_);
}

void ComposeListTableViewController::loadHeaderView() {
    const double w = platform::ui::Screen::main().bounds().width();
    // Fills the gap between bar and table. The field sits 10 in from the top and the sides, so on
    // a screen 320 wide it is 300 wide.
    auto header = std::make_shared<platform::ui::View>(Rect(0, 64, w, 50));
    header->setBackgroundColor(platform::ui::Color::white());
    contactSearchTextField_ =
        TSRUITextField::initWithFrame(Rect(10, 10, w - 20, 28), std::string("Sarolet-search_bg"), std::string("Sarolet-search_bgHigh"));
    contactSearchTextField_->setPlaceholder("搜索");
    contactSearchTextField_->setFont(platform::ui::Font::named("GeezaPro", 15));
    header->addSubview(contactSearchTextField_);
    view()->addSubview(header);
}

void ComposeListTableViewController::cancelBtn() {
    // The picks are cleared in the completion, so a row drawn while the screen is still closing
    // finds its tick. The lambda captures nothing and does not need the picker to be alive.
    dismissViewController(true, [] {
        if (auto shared = OrderInstance::sharedInstance()) shared->orderArr.clear();
    });
}

int ComposeListTableViewController::numberOfSectionsInTableView(platform::ui::TableView&) {
    return static_cast<int>(index_.keys().size());
}

int ComposeListTableViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) {
    // The sign is tested first: a negative section cast to size_t would turn into a huge number.
    if (section < 0 || static_cast<std::size_t>(section) >= index_.keys().size()) return 0;
    return static_cast<int>(usersOfSection(index_.keys()[static_cast<std::size_t>(section)]).size());
}

std::shared_ptr<platform::ui::TableViewCell> ComposeListTableViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& ip) {
    // There is no range test here, unlike in the row count, so section and row must come from the
    // counts given for the present index_.
    const auto& user = *usersOfSection(index_.keys()[static_cast<std::size_t>(ip.section)])[static_cast<std::size_t>(ip.row)];
    auto cell = std::dynamic_pointer_cast<TSRFriendInfoCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<TSRFriendInfoCell>(platform::ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    // Looked up afresh on each call, because a reused cell may still carry the tick of the row it
    // showed before.
    const bool picked = OrderInstance::hasOredr(platform::text::integerValue(user.userId.value_or("")));
    cell->setInfoTitle(user.userNickName.value_or(""), user.userAvatar.value_or(""), picked);
    return cell;
}

std::optional<std::string> ComposeListTableViewController::tableViewTitleForHeaderInSection(platform::ui::TableView&,
                                                                                           int section) {
    if (section < 0 || static_cast<std::size_t>(section) >= index_.keys().size()) return std::nullopt;
    return index_.keys()[static_cast<std::size_t>(section)];
}

std::vector<std::string> ComposeListTableViewController::sectionIndexTitlesForTableView(platform::ui::TableView&) {
    // The strip is not built from the sections present, so a letter in it may have no section of
    // its own.
    return TSRFriendIndex::letterIndexTitles();
}

int ComposeListTableViewController::tableViewSectionForSectionIndexTitleAtIndex(platform::ui::TableView&,
                                                                                const std::string& title, int) {
    // The letter's own section, else the last one before it.
    int section = 0;
    // With the keys A, C and F, the title "D" passes A and C but not F and gives section 1. A
    // title below the first key leaves section 0. This relies on the keys being in ascending
    // order.
    for (std::size_t i = 0; i < index_.keys().size(); ++i)
        if (index_.keys()[i] <= title) section = static_cast<int>(i);
    return section;
}

void ComposeListTableViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                                                      const platform::ui::IndexPath& ip) {
    contactSearchTextField_->resignFirstResponder();
    const auto& user = usersOfSection(index_.keys()[static_cast<std::size_t>(ip.section)])[static_cast<std::size_t>(ip.row)];
    // Null when the row has no cell on screen. The pick still changes then and just the animation
    // is left out.
    auto* cell = dynamic_cast<TSRFriendInfoCell*>(table.cellForRowAtIndexPath(ip));
    OrderInstance::sharedInstance();
    // The same test draws the tick in the cell, so the tap and the drawn state agree on who is
    // picked.
    if (OrderInstance::hasOredr(platform::text::integerValue(user->userId.value_or("")))) {
        OrderInstance::deleOrder(user);
        if (cell) cell->notbuyAnimation();
    } else {
        OrderInstance::addOrder(user);
        if (cell) cell->buyAnimation();
    }
}
