/*
 * Looks up users by one of three search fields and lets the user follow them or open their name
 * cards. A field button sets currentSearchField_, the search button sends the keyword with that
 * field, and the reply becomes contactSearchResultArray_, which feeds the rows. The table covers
 * the area of the field buttons, so typing hides it and shows the buttons, while found users do
 * the reverse. Follow and avatar buttons find their user through a row number in their tag. The
 * appearance callbacks use the requests made in viewDidLoad, so that must run first.
 */
#include "friends/TSRUserSearchInSystemViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"
#include "friends/FollowOrder.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "friends/TSRMyFriendsCell.h"

#include "platform/foundation/Json.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

#include <cstdio>

using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::Rect;

namespace {

// Added to the row number in a follow button's tag, so row 3 gives 10003 and attentionAction
// subtracts it again. Avatar buttons carry the bare row number, which keeps the two kinds of tag
// apart for rows below 10000.
constexpr int kFollowTagBase = 10000;
const Color kOrange = Color::rgb(1.0, 0.4035, 0);

// One way to search, tying the value sent with the request to the texts the user sees for it.
struct SearchField {
    // Compared with currentSearchField_, passed to userSearch, and used as the ending of the
    // button's accessibility identifier.
    const char* code;
    const char* button;
    // Shown in the strip above the results, so the user can still see which field was searched
    // once the buttons are hidden.
    const char* header;
};
// The order must match the button arrays in viewDidLoad and refreshSearchFieldDisplay, which pair
// entry i with button i. Both loops run to 3, so a new entry needs a button member and changes in
// both places.
constexpr SearchField kFields[] = {
    {"uid", "特萨号", "特萨号搜索"},
    {"mobile", "手机", "手机号搜索"},
    {"username", "昵称", "昵称搜索"},
};

}  // namespace

// Builds a fresh element for each entry, without merging duplicates: a user listed twice in the
// reply gets two rows.
TSRUserSearchInSystemViewController::UserList TSRUserSearchInSystemViewController::usersFromSearchBody(
    const nlohmann::json& body) {
    UserList users;
    auto it = body.find("userList");
    // A missing list, or one that is not an array, counts as no result, so the caller reports that
    // no user matches.
    if (it == body.end() || !it->is_array()) return users;
    for (const auto& d : *it) {
        auto e = std::make_shared<TSRUserElement>();
        e->userId = platform::json::text(d, "userId");
        e->userNickName = platform::json::text(d, "userNickName");
        e->userAvatar = platform::json::text(d, "userAvatar");
        // Real names and mobile numbers of other users are not kept: nothing shows them.
        e->userRealName.reset();
        e->mobileNumber.reset();
        // The reply's key is "vipState", unlike the field's name; the other keys read here match
        // their fields.
        e->userVIPState = platform::json::text(d, "vipState");
        e->userIndustry = platform::json::text(d, "userIndustry");
        e->userCompany = platform::json::text(d, "userCompany");
        e->userJob = platform::json::text(d, "userJob");
        e->userSignature = platform::json::text(d, "userSignature");
        users.push_back(std::move(e));
    }
    return users;
}

void TSRUserSearchInSystemViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("搜索");
    auto& root = *view();
    const double w = platform::ui::Screen::main().bounds().width();

    // Without this setting, a recognised tap would cancel the touch for the control beneath it.
    // With it, a tap on a button both closes the keyboard and presses the button.
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->setCancelsTouchesInView(false);
    tap->addTarget(this, &TSRUserSearchInSystemViewController::hideKeyboard);
    root.addGestureRecognizer(tap);

    contactSearchTextField_ =
        TSRUITextField::initWithFrame(Rect(10, 7, w - 20, 28), "Sarolet-search_bg", "Sarolet-search_bgHigh");
    contactSearchTextField_->setPlaceholder("特萨罗号/手机号/昵称");
    contactSearchTextField_->setFont(platform::ui::Font::named("GeezaPro", 15));
    contactSearchTextField_->setClearButtonMode(platform::ui::TextFieldViewMode::Always);
    contactSearchTextField_->addTarget(this, &TSRUserSearchInSystemViewController::textChangeAction,
                                       ControlEvent::EditingChanged);
    contactSearchTextField_->setAccessibilityIdentifier("contactSearchTextField");
    root.addSubview(contactSearchTextField_);
    const double fieldBottom = contactSearchTextField_->frame().maxY();

    // Shares the width left by three 65-point buttons among four equal gaps. On a 320-point screen
    // that is 125 / 4 = 31.25, so the buttons start at 31.25, 127.5 and 223.75, and the last one
    // ends 31.25 from the edge.
    const double gap = (w - 195) / 4;
    // Points at the members themselves, so the loop can fill them in the order of kFields.
    std::shared_ptr<platform::ui::Button>* buttons[] = {&searchByUserIdBtn_, &searchByMobileNumberBtn_,
                                                        &searchByUserNickNameBtn_};
    for (int i = 0; i < 3; ++i) {
        auto b = std::make_shared<platform::ui::Button>(Rect((i + 1) * gap + i * 65, fieldBottom + 17, 65, 29));
        b->setBackgroundImage(platform::ui::Image::named("searchType_normal"), ControlState::Normal);
        b->setBackgroundImage(platform::ui::Image::named("searchType_selected"), ControlState::Selected);
        b->setTitle(std::string(kFields[i].button));
        b->setTitleColor(Color::rgb(0.3255, 0.3255, 0.3255));
        b->titleLabel()->setFont(platform::ui::Font::systemFont(16));
        const std::string code = kFields[i].code;
        // The code is captured by value, because the local string is gone by the time the button
        // is tapped.
        b->addAction([this, code](platform::ui::Control&) { chooseSearchField(code); }, ControlEvent::TouchUpInside);
        b->setAccessibilityIdentifier(std::string("searchField_") + code);
        root.addSubview(b);
        *buttons[i] = std::move(b);
    }

    const Rect bounds = root.bounds();
    // Starts 11 points below the field, while the field buttons start 17 below it, so the two
    // overlap. That is why the table begins hidden and the buttons must be hidden before results
    // are shown.
    contactSearchResultTableView_ = std::make_shared<platform::ui::TableView>(
        Rect(0, fieldBottom + 11, bounds.width(), bounds.height() - fieldBottom - 11));
    contactSearchResultTableView_->setHidden(true);
    // Down to the view's foot wherever the view is placed, so the last results can be reached.
    contactSearchResultTableView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleHeight);
    contactSearchResultTableView_->setBackgroundColor(Color::clear());
    contactSearchResultTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    // Has to agree with the 90 returned by tableViewHeightForRowAtIndexPath and with the separator
    // line that each cell draws at 89.
    contactSearchResultTableView_->setRowHeight(90);
    contactSearchResultTableView_->setContentInset({});
    contactSearchResultTableView_->setSeparatorInset({});
    contactSearchResultTableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    contactSearchResultTableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    contactSearchResultTableView_->setAccessibilityIdentifier("contactSearchResultTableView");
    root.addSubview(contactSearchResultTableView_);

    auto header = std::make_shared<platform::ui::View>(Rect(0, 0, w, 25));
    header->setBackgroundColor(Color::rgb(0.9686, 0.9722, 0.9686));
    currentSearchModeLabel_ = std::make_shared<platform::ui::Label>(Rect(10, 5, 100, 15));
    currentSearchModeLabel_->setFont(platform::ui::Font::systemFont(12));
    currentSearchModeLabel_->setTextColor(kOrange);
    currentSearchModeLabel_->setTextAlignment(platform::ui::TextAlignment::Left);
    currentSearchModeLabel_->setBackgroundColor(Color::clear());
    header->addSubview(currentSearchModeLabel_);
    contactSearchResultTableView_->setTableHeaderView(header);

    searchBtn_ = std::make_shared<platform::ui::Button>(Rect(0, 0, 49, 26));
    searchBtn_->setBackgroundImage(platform::ui::Image::named("search_btn_bg_normal"), ControlState::Normal);
    searchBtn_->setTitle(std::string("搜索"));
    searchBtn_->setTitleColor(Color::white());
    searchBtn_->titleLabel()->setFont(platform::ui::Font::systemFont(14));
    searchBtn_->addTarget(this, &TSRUserSearchInSystemViewController::searchAction, ControlEvent::TouchUpInside);
    // The field starts empty; textChangeAction reveals the button with the first character.
    searchBtn_->setHidden(true);
    searchBtn_->setAccessibilityIdentifier("searchBtn");
    navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(searchBtn_));

    // Marks the initial field as chosen. It uses the three buttons and the mode label, so it can
    // run only after all of them exist.
    refreshSearchFieldDisplay();

    saroletHttpRequest_ = std::make_shared<TSRSaroletHttpRequest>();
    userProfileRequest_ = std::make_shared<TSRUserProfileHttpRequest>();
}

// Takes the delegates back after viewWillDisappear has released them; both requests must already
// exist.
void TSRUserSearchInSystemViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    saroletHttpRequest_->setDelegate(this);
    userProfileRequest_->setDelegate(this);
    // A search whose reply came while the screen was covered reached nobody; the button must
    // not stay disabled for good.
    if (searchBtn_) searchBtn_->setEnabled(true);
}

// With the delegates cleared, a search reply arriving from now on no longer changes the rows or
// shows a message over another screen.
void TSRUserSearchInSystemViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    saroletHttpRequest_->setDelegate({});
    userProfileRequest_->setDelegate({});
}

void TSRUserSearchInSystemViewController::hideKeyboard() { view()->endEditing(true); }

// Compares the chosen code with each entry, selecting the matching button and deselecting the
// others. A code outside kFields would leave no button selected and the label's earlier text in
// place.
void TSRUserSearchInSystemViewController::refreshSearchFieldDisplay() {
    std::shared_ptr<platform::ui::Button> buttons[] = {searchByUserIdBtn_, searchByMobileNumberBtn_,
                                                       searchByUserNickNameBtn_};
    for (int i = 0; i < 3; ++i) {
        const bool chosen = currentSearchField_ == kFields[i].code;
        buttons[i]->setSelected(chosen);
        if (chosen) currentSearchModeLabel_->setText(kFields[i].header);
    }
}

void TSRUserSearchInSystemViewController::chooseSearchField(const std::string& field) {
    currentSearchField_ = field;
    refreshSearchFieldDisplay();
}

// Any edit hides the results, since they belong to the earlier keyword, and brings the field
// buttons back so another field can be chosen. The old rows are dropped only when the text becomes
// empty; otherwise they stay in the array, unseen, until a new result replaces them.
void TSRUserSearchInSystemViewController::textChangeAction() {
    const bool hasText = !contactSearchTextField_->text().empty();
    searchBtn_->setHidden(!hasText);
    if (!hasText) {
        contactSearchResultArray_.clear();
        contactSearchResultTableView_->reloadData();
    }
    contactSearchResultTableView_->setHidden(true);
    for (const auto& b : {searchByUserIdBtn_, searchByMobileNumberBtn_, searchByUserNickNameBtn_}) b->setHidden(false);
}

// Sends the text exactly as typed, without trimming it. An empty keyword sends nothing and puts
// the cursor back in the field.
void TSRUserSearchInSystemViewController::searchAction() {
    const std::string keyword = contactSearchTextField_->text();
    if (keyword.empty()) {
        Prompts::bar("请输入条件");
        contactSearchTextField_->becomeFirstResponder();
        return;
    }
    hideKeyboard();
    saroletHttpRequest_->userSearch(keyword, currentSearchField_);
    // Holds off a second search while one is pending. Both reply handlers enable the button again,
    // and so does viewWillAppear.
    searchBtn_->setEnabled(false);
}

// Rows -------------------------------------------------------------------------------------------

int TSRUserSearchInSystemViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    return static_cast<int>(contactSearchResultArray_.size());
}

std::shared_ptr<platform::ui::TableViewCell> TSRUserSearchInSystemViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    const int r = indexPath.row;
    // Uses at(), which throws for a row beyond the array, so the array and the table's row count
    // must change together, with a reload after each change.
    const auto& user = contactSearchResultArray_.at(static_cast<std::size_t>(r));
    char identifier[32];
    // Every row number has its own identifier, so a cell is reused only for the row it was made
    // for. The tags and targets set below therefore stay right, and reuse needs only a new user. A
    // shared identifier would require setting the tags again on each reuse.
    std::snprintf(identifier, sizeof identifier, "Cell-%d", r);
    if (auto reused = std::dynamic_pointer_cast<TSRMyFriendsCell>(table.dequeueReusableCellWithIdentifier(identifier))) {
        reused->setUser(user);
        return reused;
    }
    auto cell = std::make_shared<TSRMyFriendsCell>(platform::ui::TableViewCellStyle::Default, identifier);
    cell->setUser(user);

    const double w = platform::ui::Screen::main().bounds().width();
    auto follow = std::make_shared<platform::ui::Button>();
    follow->setTitle(std::string("关注"));
    follow->setTitleColor(Color::white());
    follow->titleLabel()->setFont(platform::ui::Font::systemFont(14));
    follow->setBackgroundColor(kOrange);
    follow->layer()->setCornerRadius(3);
    follow->setTag(kFollowTagBase + r);
    // The button is as wide as its title measured in the nickname label's font, not in the
    // 14-point font set on the button above.
    const double titleWidth = platform::ui::measureText("关注", cell->userNickNameLabel()->font(), {100, 25}).width;
    follow->setFrame(Rect(w - 75, 30, titleWidth, 25));
    follow->addTarget(this, &TSRUserSearchInSystemViewController::attentionAction, ControlEvent::TouchUpInside);
    follow->setAccessibilityIdentifier("attentionBtn");
    cell->setAttentionBtn(follow);
    cell->contentView()->addSubview(follow);

    // The bare row number, read back by headImageAction.
    cell->headImg()->setTag(r);
    cell->headImg()->addTarget(this, &TSRUserSearchInSystemViewController::headImageAction,
                               ControlEvent::TouchUpInside);

    // Stands in for the table's own separators, which are switched off: one point high at 89, it
    // fills the last point of the 90-point row.
    auto line = std::make_shared<platform::ui::View>(Rect(0, 89, w, 1));
    line->setBackgroundColor(Color::rgb(0.9098, 0.9133, 0.9098));
    cell->contentView()->addSubview(line);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    return cell;
}

void TSRUserSearchInSystemViewController::attentionAction(platform::ui::Button& sender) {
    hideKeyboard();
    // Undoes the tag's offset: 10003 gives row 3. The range check covers a button whose row is no
    // longer in the current results.
    const int row = sender.tag() - kFollowTagBase;
    if (row < 0 || row >= static_cast<int>(contactSearchResultArray_.size())) return;
    // Handed over as an order with this screen as its watcher; the outcome comes back through
    // orderMovedOn rather than from this call.
    FollowOrder::press({.kind = FollowOrder::Kind::Follow,
                        .target = contactSearchResultArray_[static_cast<std::size_t>(row)],
                        .watcher = this,
                        .settled = {}});
}

void TSRUserSearchInSystemViewController::headImageAction(platform::ui::Button& sender) {
    const int row = sender.tag();
    if (row < 0 || row >= static_cast<int>(contactSearchResultArray_.size())) return;
    TSRNavigation::pushNameCard(*this, contactSearchResultArray_[static_cast<std::size_t>(row)]);
}

// Replies ---------------------------------------------------------------------------------------

bool TSRUserSearchInSystemViewController::respondsTo(TSRSaroletHttpRequestDelegate::Method m) const {
    using M = TSRSaroletHttpRequestDelegate::Method;
    return m == M::UserSearchWithResultBody || m == M::UserSearchWithFailed;
}

// Handles three outcomes: users found, none found, and a refusal by the server. Only the first
// replaces the stored rows, and all three enable the search button again at the end.
void TSRUserSearchInSystemViewController::userSearchWithResultBody(const nlohmann::json& body) {
    if (replySucceeded(body)) {
        auto users = usersFromSearchBody(body);
        if (users.empty()) {
            contactSearchResultTableView_->setHidden(true);
            Prompts::bar("不存在符合条件的用户");
        } else {
            contactSearchResultTableView_->setHidden(false);
            for (const auto& b : {searchByUserIdBtn_, searchByMobileNumberBtn_, searchByUserNickNameBtn_}) {
                b->setHidden(true);
            }
            // The array must be replaced before reloadData, because the table takes its row count
            // and cells from it.
            contactSearchResultArray_ = std::move(users);
            contactSearchResultTableView_->reloadData();
        }
    } else {
        Prompts::bar("搜索失败");
    }
    searchBtn_->setEnabled(true);
}

// The stored results and the table's visibility stay as they were; the search can be tried again
// at once.
void TSRUserSearchInSystemViewController::userSearchWithFailed() {
    searchBtn_->setEnabled(true);
    Prompts::bar("请检查网络");
}

bool TSRUserSearchInSystemViewController::respondsTo(TSRUserProfileHttpRequestDelegate::Method m) const {
    using M = TSRUserProfileHttpRequestDelegate::Method;
    return m == M::FollowWithResultBody || m == M::FollowFailed;
}

// Also called by orderMovedOn with an order's answer. Code "0" reports success, "1" an unknown
// user and "2" one already followed; any other code shows nothing.
void TSRUserSearchInSystemViewController::followWithResultBody(const nlohmann::json& body, const std::string&) {
    const auto code = replyCode(body);
    if (code == "0") Prompts::bar("恭喜", "关注成功", platform::ui::MessageBarStyle::Success);
    else if (code == "1") Prompts::bar("目标用户不存在");
    else if (code == "2") Prompts::bar("此用户已经关注");
}

void TSRUserSearchInSystemViewController::followFailed() {}

// The order itself is not looked at: whether this screen is visible decides alike for every order.
bool TSRUserSearchInSystemViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

void TSRUserSearchInSystemViewController::orderMovedOn(UnsettledOrder& order) {
    // Copied out of the order first, so the callback below keeps its own string and no reference
    // to the order.
    const std::string userId = FollowOrder::targetUserId(order);
    FollowOrder::moveOn(order, {.answered = [this, userId](const nlohmann::json& body) { followWithResultBody(body, userId); },
                                .carriedOut = [] { Prompts::bar("恭喜", "关注成功", platform::ui::MessageBarStyle::Success); },
                                // A follow that cannot have gone through says nothing here (one not found yet is said in
                                // its own words).
                                .failed = {}});
}
