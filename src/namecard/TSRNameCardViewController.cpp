/*
 * Builds and refreshes what the name cards share: the header pieces, the table of base information
 * and the profile request behind both. viewDidLoad fills targetUser_ from the profile store, lets
 * the subclass lay out its header through initHeaderView, and only then creates the table, whose
 * top is the lower edge of the bar that the header adds. Each appearance sends a new request. A
 * successful reply makes getUserInfo read the store again, after which refreshUserInfoDisplay
 * copies the user into the views that already exist. Subclasses supply the header's layout, the
 * orchard action and the last row of another user.
 */
#include "namecard/TSRNameCardViewController.h"

#include "core/Prompts.h"
#include "core/RemoteImageShowing.h"
#include "core/ReplyCode.h"
#include "core/TSRAvatarBrowser.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileDao.h"
#include "namecard/TSRPersonInfoViewController.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMeasurer.h"

#include <cstdlib>

using platform::ui::Color;
using platform::ui::Rect;

namespace {

// Counted from the arrival of an answer and not from the start of the request, so the loading HUD
// outlasts the load by this delay.
constexpr double kHudDelay = 1.5;
constexpr double kCardAvatarBottom = 167;
// Row n tags its value label with this number plus n, so the five text rows take 2004 to 2008. A
// reused cell is searched by that tag, so building and reuse must compute it the same way, and
// other tagged views in the table must stay out of the range.
constexpr int kFirstValueTag = 2004;

// One text row of the table. The member pointer names the field to show, so the value is read from
// the current targetUser_ at each cell request and still fits after getUserInfo has replaced the
// user object.
struct BaseRow {
    const char* identifier;
    const char* label;
    TSRUserElement::Text TSRUserElement::*value;
};
// The order here is the order on screen. Each row has a reuse identifier of its own, so a reused
// cell already carries the right caption and only its value has to be set. A new entry also needs
// changes to the clamp to 4, to the last row's index 5 and to the row count of 6.
constexpr BaseRow kBaseRows[] = {
    {"cellCity", "地区:", &TSRUserElement::userCity},
    {"CellSignature", "个性签名:", &TSRUserElement::userSignature},
    {"CellIndustry", "行业:", &TSRUserElement::userIndustry},
    {"CellCompany", "公司:", &TSRUserElement::userCompany},
    {"CellJob", "职位:", &TSRUserElement::userJob},
};

const Color kGrey = Color::rgb255(83, 83, 83);

platform::ui::Font geezaPro() { return platform::ui::Font::named("GeezaPro", 15); }

double cardScreenWidth() { return platform::ui::Screen::main().bounds().width(); }

}  // namespace

Color TSRNameCardViewController::orange() { return Color::rgb(1.0, 102.9 / 255, 0); }

Color TSRNameCardViewController::lineColor() { return Color::rgb(232.0 / 255, 232.9 / 255, 232.0 / 255); }

// Missing parts become empty text: nickname "Ann" with id "12" gives "Ann(12)", and a user with
// neither gives "()".
std::string TSRNameCardViewController::nameLine(const TSRUserElement& user) {
    return user.userNickName.value_or("") + "(" + user.userId.value_or("") + ")";
}

// atoi reads a missing or non-numeric state as 0, so such a user has no badge, while a number
// outside 0 to 5, such as "7", gives nullopt. Callers must keep the two results apart: empty text
// removes the picture, nullopt leaves it alone.
std::optional<std::string> TSRNameCardViewController::vipBadge(const std::optional<std::string>& vipState) {
    switch (std::atoi(vipState.value_or("").c_str())) {
    case 0: return std::string();
    case 1: return std::string("1_month_vip_icon.png");
    case 2: return std::string("3_month_vip_icon.png");
    case 3: return std::string("6_month_vip_icon.png");
    case 4: return std::string("12_month_vip_icon.png");
    case 5: return std::string("120_month_vip_icon.png");
    default: return std::nullopt;
    }
}

// The pointer is checked because setTargetUser accepts null and only viewDidLoad replaces it. A
// missing id is compared as empty text.
bool TSRNameCardViewController::showsOwnUser() const {
    return targetUser_ && targetUser_->userId.value_or("") == TSRSystemInfoTool::getUserId();
}

bool TSRNameCardViewController::respondsTo(Method m) const {
    return m == Method::LoadUserProfileWithResultBody || m == Method::LoadUserProfileFailed;
}

// The order of the steps matters. The user object must exist before anything reads it, the
// navigation bar comes before getUserInfo because storedProfileRead may write to the title, and
// the store is read before the header so that the header is built from the stored values.
void TSRNameCardViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    // The code below and the later callbacks dereference targetUser_ without a check, so a null
    // handed in by the caller is replaced here.
    if (!targetUser_) targetUser_ = std::make_shared<TSRUserElement>();
    userProfileHttpRequest_ = std::make_shared<TSRUserProfileHttpRequest>();
    userProfileHttpRequest_->setDelegate(this);
    userProfileLoadFirstTimeFlag_ = true;
    initNavigationBar();
    getUserInfo();
    initHeaderView();

    // Before initHeaderView has run, tableTop() is 0 and the table would cover the header. The
    // height is what is left of the view: if the view is 568 high and the bar ends at 330.5, the
    // table gets 237.5.
    userBaseInfoTableView_ = std::make_shared<platform::ui::TableView>(
        Rect(0, tableTop(), cardScreenWidth(), view()->bounds().height() - tableTop()));
    auto& table = *userBaseInfoTableView_;
    // Built to the screen's foot, the table keeps to its view's foot once the view is placed
    // below the bar, or its last row (关注 / 私信) could never be scrolled into the window.
    table.setAutoresizingMask(platform::ui::Autoresizing::FlexibleHeight);
    table.setRowHeight(39);
    table.setSectionHeaderHeight(22);
    table.setSectionFooterHeight(22);
    table.setSeparatorColor(lineColor());
    table.setSeparatorInset({});
    table.setBackgroundColor(Color::clear());
    table.setAccessibilityIdentifier("userBaseInfoTableView");
    table.setDataSource(this);
    table.setDelegate(this);
    view()->addSubview(userBaseInfoTableView_);
    // An empty footer keeps the table from drawing separators for blank rows below the last one.
    table.setTableFooterView(std::make_shared<platform::ui::View>());

    TSRSystemInfoTool::deleteUserAvatarInCacheWithUserAvatarUrl(targetUser_->userAvatar);
    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
    swipe->addAction([this](platform::ui::GestureRecognizer&) { backAction(); });
    view()->addGestureRecognizer(swipe);
}

// Because each appearance loads again, coming back from a pushed screen also brings in what
// changed meanwhile. The delegate has to be set first: viewWillDisappear cleared it, and without
// it the answer would reach nobody.
void TSRNameCardViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    userProfileHttpRequest_->setDelegate(this);
    loadProfile();
    // Both answer handlers take this down again through scheduleHudRemoval, whether the load went
    // well or not.
    showLoadingHUDInView(*view(), "加载中");
    auto& analytics = platform::services::AnalyticsClient::shared();
    analytics.beginPage(pageName());
    analytics.event("tsr_sarolet_nameCard_main");
}

// Undoes viewWillAppear: with the delegate cleared, an answer that arrives while the card is away
// does not touch its views. beginPage and endPage form a pair, so pageName() must give the same
// name at both calls.
void TSRNameCardViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    userProfileHttpRequest_->setDelegate(nullptr);
    platform::services::AnalyticsClient::shared().endPage(pageName());
}

// Asks on behalf of the logged-in user for the user of this card; an unset target id goes out as
// empty text. It shows no HUD itself, so subclasses can call it after a change to refresh the card
// quietly. The request object exists only from viewDidLoad on.
void TSRNameCardViewController::loadProfile() {
    userProfileHttpRequest_->loadUserProfileWithUserId(TSRSystemInfoTool::getUserId(), targetUser_->userId.value_or(""),
                                                       "0");
}

// Editing ends first so that no keyboard stays up during the transition. Without a navigation
// controller there is nothing to pop and the card stays.
void TSRNameCardViewController::backAction() {
    view()->endEditing(true);
    if (auto* nav = navigationController()) nav->popViewController(true);
}

// Replaces the whole user object instead of copying fields, so a pointer taken from targetUser_
// earlier may refer to a different object afterwards. When the store has no entry, the card keeps
// the user it was given and storedProfileRead is not called.
void TSRNameCardViewController::getUserInfo() {
    auto stored = TSRUserProfileDao::getUserBaseInfoWithUserId(targetUser_->userId);
    if (!stored) return;
    targetUser_ = stored;
    storedProfileRead();
}

// The delayed block holds only a weak reference, so a pending removal neither keeps a closed card
// alive nor calls into a destroyed one. weak_from_this gives the Responder base type, hence the
// cast back before removeHUD.
void TSRNameCardViewController::scheduleHudRemoval() {
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    (void)platform::performAfterDelay(kHudDelay, [weak] {
        if (auto me = std::dynamic_pointer_cast<TSRNameCardViewController>(weak.lock())) me->removeHUD();
    });
}

// Of the body, only the result is looked at here. The fields are taken from the store, so the new
// profile must already be there when this runs. After one good load, a refused reply passes
// without a message and the card goes on showing what it has.
void TSRNameCardViewController::loadUserProfileWithResultBody(const nlohmann::json& body) {
    scheduleHudRemoval();
    if (!replySucceeded(body)) {
        if (userProfileLoadFirstTimeFlag_) {
            Prompts::bar("加载失败", platform::ui::MessageBarStyle::Error);
        }
        return;
    }
    userProfileLoadFirstTimeFlag_ = false;
    // Has to come before the refresh, which draws from targetUser_.
    getUserInfo();
    refreshUserInfoDisplay();
}

// Here the flag is cleared after the failure too, so once this has run, later failures are silent
// and the data already shown stays in place.
void TSRNameCardViewController::loadUserProfileFailed() {
    scheduleHudRemoval();
    if (userProfileLoadFirstTimeFlag_) {
        Prompts::bar("加载失败", platform::ui::MessageBarStyle::Error);
    }
    userProfileLoadFirstTimeFlag_ = false;
}

// --- header ---

void TSRNameCardViewController::addHeaderBackground() {
    auto background = std::make_shared<platform::ui::ImageView>(Rect(0, 0, cardScreenWidth(), 145));
    background->setImage(platform::ui::Image::named("sarolet_namecard_headerBg.png"));
    view()->addSubview(background);
}

void TSRNameCardViewController::addAvatar() {
    userAvatarImageView_ = std::make_shared<platform::ui::ImageView>(Rect(9, 104, 63, 63));
    userAvatarImageView_->layer()->setCornerRadius(6);
    // The corner radius cuts the picture only if the view clips its content.
    userAvatarImageView_->setClipsToBounds(true);
    userAvatarImageView_->layer()->setBorderColor(Color::white());
    userAvatarImageView_->layer()->setBorderWidth(1);
    // Image views do not take touches by default; without this the tap recognizer added below
    // would not fire.
    userAvatarImageView_->setUserInteractionEnabled(true);
    userAvatarImageView_->setAccessibilityIdentifier("userAvatarImageView");
    // The cached copy has to go before the picture is asked for in the next statement, or the old
    // avatar could be shown from the cache.
    TSRSystemInfoTool::deleteUserAvatarInCacheWithUserAvatarUrl(targetUser_->userAvatar);
    RemoteImageShowing::showInImageView(*userAvatarImageView_, targetUser_->userAvatar,
                                        TSRSystemInfoTool::getUserDefaultAvatarImage());
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addAction([this](platform::ui::GestureRecognizer&) { userAvatarImageViewTapAction(); });
    userAvatarImageView_->addGestureRecognizer(tap);
    view()->addSubview(userAvatarImageView_);
}

void TSRNameCardViewController::addNameLineAndBadge() {
    // The size starts at zero because updateUserNickNameFrame measures the text. That call must
    // therefore come after setText.
    userNickNameLabel_ = std::make_shared<platform::ui::Label>(Rect(75, 150, 0, 0));
    userNickNameLabel_->setText(nameLine(*targetUser_));
    userNickNameLabel_->setFont(platform::ui::Font::systemFont(15));
    userNickNameLabel_->setTextColor(kGrey);
    userNickNameLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    userNickNameLabel_->setBackgroundColor(Color::clear());
    userNickNameLabel_->setAccessibilityIdentifier("userNickNameLabel");
    updateUserNickNameFrame();
    view()->addSubview(userNickNameLabel_);

    // The badge ends 19 points before the right edge: on a screen 320 wide it spans 261 to 301.
    userVIPFlagImageView_ = std::make_shared<platform::ui::ImageView>(Rect(cardScreenWidth() - 59, 150, 40, 16));
    userVIPFlagImageView_->setAccessibilityIdentifier("userVIPFlagImageView");
    setVIPBadge(true);
    view()->addSubview(userVIPFlagImageView_);
}

// Building clears the picture first, so an unknown state starts out with no badge. A refresh does
// not, so an unknown state keeps the badge already shown: after state "2", a reload with "9"
// leaves the picture, and one with "0" removes it.
void TSRNameCardViewController::setVIPBadge(bool building) {
    if (building) userVIPFlagImageView_->setImage(nullptr);
    auto badge = vipBadge(targetUser_->userVIPState);
    if (!badge) return;
    userVIPFlagImageView_->setImage(badge->empty() ? nullptr : platform::ui::Image::named(*badge));
}

// Must run after each change of the text, since the label's size is taken from it. The font
// measured here has to match the one set on the label. On a screen 320 wide the text may take up
// to 215 by 18 points, which is 320 less 105.
void TSRNameCardViewController::updateUserNickNameFrame() {
    const auto size = platform::ui::measureText(userNickNameLabel_->text(), platform::ui::Font::systemFont(15),
                                                {cardScreenWidth() - 105, 18}, platform::ui::LineBreakMode::WordWrap, 0);
    userNickNameLabel_->setFrame(Rect(75, 150, size.width, size.height));
}

// Builds both buttons from one table of looks, at frames chosen by the subclass. ownVariant
// changes the second button's title and icon and adds the love value, but not its action:
// goToOrchardAction is virtual, so each card decides what the tap does. addAvatar must have run
// before, because the avatar is raised at the end.
void TSRNameCardViewController::addButtonsAndBar(const Rect& feed, const Rect& orchard, double barTop, bool ownVariant) {
    const struct {
        Rect frame;
        const char* title;
        const char* icon;
        const char* identifier;
        void (TSRNameCardViewController::*action)();
    } buttons[] = {
        {feed, "萨动", "sarolet_namecard_enter_sarofeed", "toDreamListButton", &TSRNameCardViewController::toDreamListAction},
        {orchard, ownVariant ? "爱心指数：" : "进入果园",
         ownVariant ? "sarolet_nameCard_loveImage.png" : "sarolet_nameCard_orchardImage.png", "goToOrchardOrLoveValueBtn",
         &TSRNameCardViewController::goToOrchardAction},
    };
    for (const auto& look : buttons) {
        auto button = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
        button->setFrame(look.frame);
        button->setBackgroundColor(Color::clear());
        button->setTitle(look.title, platform::ui::ControlState::Normal);
        button->setTitleColor(orange(), platform::ui::ControlState::Normal);
        button->titleLabel()->setFont(platform::ui::Font::systemFont(13));
        button->layer()->setCornerRadius(3);
        button->layer()->setBorderColor(orange());
        button->layer()->setBorderWidth(0.5);
        button->setAccessibilityIdentifier(look.identifier);
        button->addAction([this, action = look.action](platform::ui::Control&) { (this->*action)(); }, platform::ui::ControlEvent::TouchUpInside);
        // The feed button has the shorter title, so its icon sits further in, at 32 instead of 12,
        // closer to the text.
        auto icon = std::make_shared<platform::ui::ImageView>(Rect(look.action == buttons[0].action ? 32 : 12, 9, 17, 17));
        icon->setImage(platform::ui::Image::named(look.icon));
        button->addSubview(icon);
        view()->addSubview(button);
        if (look.action == buttons[1].action) goToOrchardOrLoveValueBtn_ = button;
    }
    if (ownVariant) {
        // Created only in the own variant, so code that uses this label must check it for null. It
        // lies over the right end of the button, behind the title's colon: on a button 128 wide it
        // starts at 91.
        loveNumberLabelInLoveIndexBtn_ =
            std::make_shared<platform::ui::Label>(Rect(orchard.width() - 37, 12, 40, 12));
        loveNumberLabelInLoveIndexBtn_->setText(targetUser_->loveValue.value_or(""));
        loveNumberLabelInLoveIndexBtn_->setFont(platform::ui::Font::systemFont(13));
        loveNumberLabelInLoveIndexBtn_->setTextColor(orange());
        loveNumberLabelInLoveIndexBtn_->setAccessibilityIdentifier("loveNumberLabelInLoveIndexBtn");
        goToOrchardOrLoveValueBtn_->addSubview(loveNumberLabelInLoveIndexBtn_);
    }
    baseInfoSegmentedBtn_ = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    baseInfoSegmentedBtn_->setFrame(Rect(0, barTop, cardScreenWidth(), 26));
    baseInfoSegmentedBtn_->setBackgroundColor(Color::rgb(233.0 / 255, 233.9 / 255, 233.0 / 255));
    baseInfoSegmentedBtn_->setTitle("资料", platform::ui::ControlState::Normal);
    baseInfoSegmentedBtn_->setTitleColor(Color::black(), platform::ui::ControlState::Normal);
    baseInfoSegmentedBtn_->titleLabel()->setFont(platform::ui::Font::systemFont(13));
    view()->addSubview(baseInfoSegmentedBtn_);
    // Views added later lie on top, so the avatar is brought forward again after the buttons and
    // the bar.
    view()->bringSubviewToFront(userAvatarImageView_.get());
}

// Gives 0 as long as the bar has not been built, so it is useful only after initHeaderView.
double TSRNameCardViewController::tableTop() const {
    return baseInfoSegmentedBtn_ ? baseInfoSegmentedBtn_->frame().maxY() : 0;
}

// Writes into views that already exist, so header and table must have been built. The reload at
// the end lets the rows read the new user and also asks again for the kind and height of the last
// row, which depend on whether this is the own user.
void TSRNameCardViewController::refreshUserInfoDisplay() {
    setTitle(targetUser_->userNickName.value_or(""));
    // By default a refresh may use the cached avatar. A subclass that wants it fetched anew
    // returns true, and the deletion then has to come before the picture is shown.
    if (dropsCachedAvatarOnRefresh()) TSRSystemInfoTool::deleteUserAvatarInCacheWithUserAvatarUrl(targetUser_->userAvatar);
    RemoteImageShowing::showInImageView(*userAvatarImageView_, targetUser_->userAvatar,
                                        TSRSystemInfoTool::getUserDefaultAvatarImage());
    userNickNameLabel_->setText(nameLine(*targetUser_));
    updateUserNickNameFrame();
    setVIPBadge(false);
    refreshHeader();
    userBaseInfoTableView_->reloadData();
}

void TSRNameCardViewController::toDreamListAction() {
    TSRNavigation::pushTimeline(*this, targetUser_, userAvatarImageView_->displayedImage());
}

void TSRNameCardViewController::userAvatarImageViewTapAction() {
    auto image = userAvatarImageView_->image();
    if (!image) return;
    TSRAvatarBrowser::showImage(*userAvatarImageView_);
}

// --- table ---

std::optional<double> TSRNameCardViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                  const platform::ui::IndexPath& path) {
    // Another user's last row is taller because it holds buttons: they start at 7 and are 37 high,
    // so they end at 44 within the 57. The condition must match the one in the cell method, or a
    // row would get the other kind's height. An index outside the six rows gets no height.
    if (path.row < 0 || path.row > 5) return 0.0;
    if (path.row == 5 && !showsOwnUser()) return 57.0;
    return 39.0;
}

std::shared_ptr<platform::ui::View> TSRNameCardViewController::tableViewViewForHeaderInSection(platform::ui::TableView&,
                                                                                              int) {
    // As high as the 0.5 that tableViewHeightForHeaderInSection returns, which takes the place of
    // the 22 set on the table, so the section header is just a thin line.
    auto line = std::make_shared<platform::ui::View>(Rect(0, 0, cardScreenWidth(), 0.5));
    line->setBackgroundColor(lineColor().withAlpha(0.8));
    return line;
}

void TSRNameCardViewController::tableViewWillDisplayCellForRowAtIndexPath(platform::ui::TableView&,
                                                                          platform::ui::TableViewCell& cell,
                                                                          const platform::ui::IndexPath&) {
    // The table's inset is zero as well; clearing it on the cell lets the cell's own separator
    // start at the edge too.
    cell.setSeparatorInset({});
}

std::shared_ptr<platform::ui::TableViewCell> TSRNameCardViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
    if (path.row == 5) {
        if (!showsOwnUser()) return otherUserLastRow(table);
        const char* identifier = "CellEditOrFollowUnFollow";
        // Can be returned as it is, because nothing in this row depends on the user's data.
        if (auto reused = table.dequeueReusableCellWithIdentifier(identifier)) return reused;
        auto cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Value1, identifier);
        cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
        cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
        cell->textLabel()->setText("编辑更多");
        cell->textLabel()->setTextColor(kGrey);
        cell->textLabel()->setFont(geezaPro());
        return cell;
    }
    // The clamp keeps an odd index inside the array: -1 reads the first entry and 7 the last.
    const auto& row = kBaseRows[std::clamp(path.row, 0, 4)];
    const int tag = kFirstValueTag + std::clamp(path.row, 0, 4);
    // shared_ptr has no operator for member pointers, so the raw pointer is used. A field that is
    // not set shows as empty text.
    const std::string value = (targetUser_.get()->*row.value).value_or("");
    // Only the value can be out of date in a reused cell, since the identifier belongs to this one
    // row. The label is found by its tag, and the cast makes sure that the view found is a label
    // before it is written to.
    if (auto reused = table.dequeueReusableCellWithIdentifier(row.identifier)) {
        if (auto* label = dynamic_cast<platform::ui::Label*>(reused->viewWithTag(tag))) label->setText(value);
        return reused;
    }
    auto cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Value1, row.identifier);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    cell->setAccessibilityIdentifier(row.identifier);
    cell->textLabel()->setText(row.label);
    cell->textLabel()->setFont(geezaPro());
    cell->textLabel()->setTextColor(kGrey);
    // The caption of row 1, "个性签名:", is longer than the others, so its value starts at 85 instead
    // of 55.
    auto label = std::make_shared<platform::ui::Label>(Rect(path.row == 1 ? 85 : 55, 11, 256, 16));
    label->setFont(geezaPro());
    label->setTextColor(Color::black());
    label->setBackgroundColor(Color::clear());
    label->setTag(tag);
    label->setText(value);
    cell->contentView()->addSubview(label);
    return cell;
}

void TSRNameCardViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                                 const platform::ui::IndexPath& path) {
    // The text rows do not react to a tap, and another user's last row leaves taps to its two
    // buttons.
    if (path.row == 5 && showsOwnUser()) openProfileForm();
}

// The form receives the card's own user pointer. Without a navigation controller nothing is shown
// and the form is released when the method ends.
void TSRNameCardViewController::openProfileForm() {
    auto form = std::make_shared<TSRPersonInfoViewController>();
    form->setCurrentMode(1);
    form->setTargetUserElement(targetUser_);
    if (auto* nav = navigationController()) nav->pushViewController(form, true);
}
