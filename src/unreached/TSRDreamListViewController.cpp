/*
 * Runs a dream list page on state that replies fill in and table callbacks read. loadView()
 * registers the keyboard observers, builds the table and header, then creates the request and asks
 * for the list. A successful reply stores the visibility flag, fruit count and dream text and
 * reloads the table. The dream row's height follows isEdit_ and userDreams_, so a change to either
 * needs a reload to show. Saving sends the text view's content and, once accepted, loads the list
 * again instead of storing the text locally.
 */
#include "unreached/TSRDreamListViewController.h"

#include "core/Prompts.h"
#include "core/RemoteImageShowing.h"
#include "core/ReplyCode.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "unreached/TSRDreamListCell.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Image.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NotificationNames.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

#include <fmt/format.h>

using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::Rect;

namespace {

const Color kOrange = Color::rgb255(255, 102.9, 0);
const Color kLineGrey = Color::rgb255(232, 232.9, 232);

// A one-point rule across the row. With y = 43 it sits on the last point of a 44-point row.
std::shared_ptr<platform::ui::View> line(double y, double w) {
    auto v = std::make_shared<platform::ui::View>(Rect(0, y, w, 1));
    v->setBackgroundColor(kLineGrey);
    return v;
}

// The first responder among the view's descendants, depth first in subview order.
platform::ui::View* findFirstResponderBeneathView(platform::ui::View& view) {
    // The view passed in is not tested itself. Each child is tested before its own children, and
    // the returned pointer is borrowed from the view tree, so use it at once and don't keep it.
    for (const auto& sub : view.subviews()) {
        if (sub->isFirstResponder()) return sub.get();
        if (auto* found = findFirstResponderBeneathView(*sub)) return found;
    }
    return nullptr;
}

}  // namespace

std::optional<std::string> TSRDreamListViewController::vipBadgeImageName(const std::optional<std::string>& vipState) {
    static const char* const kBadges[] = {"1_month_vip_cover_small_icon.png", "3_month_vip_cover_small_icon.png",
                                          "6_month_vip_cover_small_icon.png", "12_month_vip_cover_small_icon.png",
                                          "120_month_vip_cover_small_icon.png"};
    if (!vipState) return std::nullopt;
    // States are matched as exact text and the table counts from zero: "3" gives kBadges[2], the
    // 6-month picture, while "0", "6" and "03" match nothing.
    for (int i = 1; i <= 5; ++i) {
        if (*vipState == std::to_string(i)) return kBadges[i - 1];
    }
    return std::nullopt;
}

bool TSRDreamListViewController::isOwnPage() const {
    // False when there is no target user. A user without an id is compared as empty text.
    return targetUser_ && targetUser_->userId.value_or("") == TSRSystemInfoTool::getUserId();
}

void TSRDreamListViewController::loadView() {
    TSRBaseViewController2::loadView();
    setTitle("梦想清单");
    // The keyboard handlers use table_ without a null check, so initHeadView() has to follow in
    // this same pass, before a notification can reach them.
    setup();
    initHeadView();
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->setDelaysTouchesBegan(true);
    // The tap puts the keyboard away and lets the touch through, so that a tap on the dream
    // text still starts editing it.
    tap->setCancelsTouchesInView(false);
    tap->addTarget(this, &TSRDreamListViewController::tapAction);
    view()->addGestureRecognizer(tap);
    // Must exist before loadDreamList() and viewWillAppear(), which both use it unchecked. The
    // delegate is set here as well, so it is in place when the first load goes out.
    meRequest_ = std::make_shared<TSRSquareHttpRequest>();
    meRequest_->setDelegate(this);
    loadDreamList(targetUser_ ? targetUser_->userId.value_or("") : "");
}

void TSRDreamListViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
    swipe->setDelegate(this);
    swipe->addTarget(this, &TSRDreamListViewController::backAction);
    view()->addGestureRecognizer(swipe);
    if (auto* nav = navigationController()) nav->navigationBar()->setTranslucent(true);
}

void TSRDreamListViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    // Takes replies again after viewWillDisappear() has cleared the delegate. Nothing is fetched
    // here: the page shows what it last loaded.
    meRequest_->setDelegate(this);
}

void TSRDreamListViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    // With no delegate set, a load or save still under way cannot prompt or pop the navigation
    // stack from a page that has left the screen.
    meRequest_->setDelegate({});
}

void TSRDreamListViewController::loadDreamList(const std::string& targetUserId) {
    // The signed-in user's id goes first and the list owner's second; on one's own page the two
    // are equal.
    meRequest_->loadDreamListWithUserId(TSRSystemInfoTool::getUserId(), targetUserId);
}

void TSRDreamListViewController::backAction() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void TSRDreamListViewController::tapAction() { view()->endEditing(true); }

void TSRDreamListViewController::setup() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Both callbacks capture this without owning it, so their tokens must not outlive the page.
    keyboardShowObserver_ = center.addObserver(platform::ui::kKeyboardWillShowNotification,
                                               [this](const platform::Notification& n) { keyboardWillShow(n); });
    keyboardHideObserver_ = center.addObserver(platform::ui::kKeyboardWillHideNotification,
                                               [this](const platform::Notification& n) { keyboardWillHide(n); });
}

void TSRDreamListViewController::initHeadView() {
    const Rect screen = platform::ui::Screen::main().bounds();
    const double w = screen.width(), h = screen.height();
    table_ = std::make_shared<platform::ui::TableView>(Rect(0, 0, w, h + 150), platform::ui::TableViewStyle::Plain);
    table_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    table_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    table_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    table_->setAccessibilityIdentifier("userDreamListTableView");

    auto header = std::make_shared<platform::ui::View>(Rect(0, 0, w, 145));
    auto background = std::make_shared<platform::ui::ImageView>(Rect(0, 0, w, 145));
    background->setImage(platform::ui::Image::named("sarolet_namecard_headerBg.png"));
    background->setAlpha(0.5);
    header->addSubview(background);

    // The header's 145 points are used up exactly: avatar from 35 to 98, nickname to 123, fruit
    // count to 145. The labels chain on maxY(), so a taller avatar pushes both down and needs a
    // taller header.
    avatar_ = std::make_shared<platform::ui::ImageView>(Rect((w - 63) / 2, 35, 63, 63));
    RemoteImageShowing::showInImageView(*avatar_, targetUser_ ? targetUser_->userAvatar : std::nullopt,
                                        TSRSystemInfoTool::getUserDefaultAvatarImage());
    avatar_->layer()->setCornerRadius(6);
    avatar_->setClipsToBounds(true);
    avatar_->layer()->setBorderColor(Color::white());
    avatar_->layer()->setBorderWidth(2);
    avatar_->setAccessibilityIdentifier("avatar");
    header->addSubview(avatar_);

    // Placed in the avatar's own coordinates: 33 + 30 = 63 puts it flush with the right edge.
    // Being a subview, it is clipped by the avatar's rounded corner. Without a known VIP state the
    // view stays, with no picture.
    vipIcon_ = std::make_shared<platform::ui::ImageView>(Rect(33, 0, 30, 30));
    if (auto badge = vipBadgeImageName(targetUser_ ? targetUser_->userVIPState : std::nullopt)) {
        vipIcon_->setImage(platform::ui::Image::named(*badge));
    }
    vipIcon_->setAccessibilityIdentifier("vipIcon");
    avatar_->addSubview(vipIcon_);

    const auto nickFont = platform::ui::Font::systemFont(15);
    const std::string nick = targetUser_ ? targetUser_->userNickName.value_or("") : "";
    // The text is measured within half the screen's width and a height of 25, and the label takes
    // the width that comes back.
    const double nickWidth = platform::ui::measureText(nick, nickFont, {w / 2, 25}).width;
    nickNameLabel_ = std::make_shared<platform::ui::Label>(Rect((w - 63) / 2, avatar_->frame().maxY(), nickWidth, 25));
    nickNameLabel_->setFont(nickFont);
    nickNameLabel_->setTextColor(Color::black());
    nickNameLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    nickNameLabel_->setText(nick);
    header->addSubview(nickNameLabel_);

    fruitLabel_ = std::make_shared<platform::ui::Label>(Rect((w - 200) / 2, nickNameLabel_->frame().maxY(), 200, 22));
    fruitLabel_->setFont(platform::ui::Font::systemFont(14));
    fruitLabel_->setTextColor(Color::black());
    fruitLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    // Shows the initial "0" until a reply brings the real count; loadDreamListWithResultBody()
    // writes the same format.
    fruitLabel_->setText(fmt::format("特萨:{}个", userUsableFruitNumber_));
    fruitLabel_->setAccessibilityIdentifier("fruitLabel");
    header->addSubview(fruitLabel_);

    table_->setTableHeaderView(header);
    view()->addSubview(table_);
}

// Shared by the row height and the settings row's top line so that they agree. An empty dream text
// counts as none.
bool TSRDreamListViewController::dreamRowIsTall() const { return isEdit_ || (userDreams_ && !userDreams_->empty()); }

int TSRDreamListViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    // Without row 2 its cell is not built, so lineView2_ and setBtn_ stay null on another user's
    // page.
    return isOwnPage() ? 3 : 2;
}

std::optional<double> TSRDreamListViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                   const platform::ui::IndexPath& ip) {
    if (ip.row != 1) return kRowHeight;
    const bool tall = dreamRowIsTall();
    // The line is updated with the height because a reused settings cell is returned unchanged. It
    // is null until that cell is first built.
    if (lineView2_) lineView2_->setHidden(!tall);
    return tall ? kEditingDreamRowHeight : kRowHeight;
}

std::shared_ptr<platform::ui::TableViewCell> TSRDreamListViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    const double w = platform::ui::Screen::main().bounds().width();
    const auto bold = platform::ui::Font::boldSystemFont(16);
    if (indexPath.row == 0) {
        // A reused cell already carries its tap recognizer and bottom line; adding them again
        // would stack duplicates.
        if (auto reused = table.dequeueReusableCellWithIdentifier("cellList")) return reused;
        auto cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Default, "cellList");
        cell->textLabel()->setText("愿望清单");
        cell->textLabel()->setFont(bold);
        cell->textLabel()->setTextColor(kOrange);
        cell->setTintColor(kOrange);
        cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
        auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
        tap->setDelegate(this);
        tap->addTarget(this, &TSRDreamListViewController::pushClick);
        cell->addGestureRecognizer(tap);
        cell->contentView()->addSubview(line(43, w));
        return cell;
    }
    if (indexPath.row == 1) {
        // The members for this row's controls point into this cell, so they are made together with
        // it and stay valid when it is reused. A null from the dequeue or the cast leads to a new
        // cell.
        auto cell = std::dynamic_pointer_cast<TSRDreamListCell>(table.dequeueReusableCellWithIdentifier("cellDream"));
        if (!cell) {
            cell = std::make_shared<TSRDreamListCell>(platform::ui::TableViewCellStyle::Default, "cellDream");
            cell->myDreamLabel()->setFont(bold);
            if (isOwnPage()) {
                auto edit = std::make_shared<platform::ui::ImageView>(Rect(w - 40, 10, 20, 20));
                edit->setImage(platform::ui::Image::named("sarolet_dreamList_edit.png"));
                cell->contentView()->addSubview(edit);
                // A clear button over the whole 44-point heading, added after the picture, takes
                // the touch, so the picture needs no handler.
                editBtn_ = std::make_shared<platform::ui::Button>(Rect(0, 0, w, 44));
                editBtn_->setBackgroundColor(Color::clear());
                editBtn_->addTarget(this, &TSRDreamListViewController::editClick, ControlEvent::TouchDown);
                editBtn_->setAccessibilityIdentifier("editBtn");
                cell->contentView()->addSubview(editBtn_);
                // A new cell has hidden buttons and a locked text view; the flag is reset to
                // match.
                isEdit_ = false;
            }
            cell->contentView()->addSubview(line(43, w));
            // Laid out from the right edge: at a width of 320 this button covers x 190 to 240 and
            // the next one 250 to 300. Both end at y 145, which fits the 150-point row and is
            // clipped away in the 44-point one.
            cancelBtn_ = std::make_shared<platform::ui::Button>(Rect(w - 130, 120, 50, 25));
            cancelBtn_->setBackgroundColor(Color::rgb255(233, 233.9, 233));
            cancelBtn_->setTitle(std::string("取消"));
            cancelBtn_->setTitleColor(Color::rgb255(83, 83, 83));
            cancelBtn_->setHidden(true);
            sureBtn_ = std::make_shared<platform::ui::Button>(Rect(cancelBtn_->frame().maxX() + 10, 120, 50, 25));
            sureBtn_->setTitle(std::string("确定"));
            sureBtn_->setTitleColor(kOrange);
            sureBtn_->layer()->setBorderColor(kOrange);
            sureBtn_->layer()->setBorderWidth(1);
            sureBtn_->setHidden(true);
            for (const auto& b : {cancelBtn_, sureBtn_}) {
                b->layer()->setCornerRadius(3);
                b->titleLabel()->setFont(bold);
                cell->contentView()->addSubview(b);
            }
            cancelBtn_->addTarget(this, &TSRDreamListViewController::cancelAction, ControlEvent::TouchUpInside);
            sureBtn_->addTarget(this, &TSRDreamListViewController::sureAction, ControlEvent::TouchUpInside);
            cancelBtn_->setAccessibilityIdentifier("cancelBtn");
            sureBtn_->setAccessibilityIdentifier("sureBtn");
            // Spans y 44 to 114, between the heading and the buttons at 120. It stays locked until
            // editClick() starts editing.
            dreamTV_ = std::make_shared<platform::ui::TextView>(Rect(10, 44, w - 20, 70));
            dreamTV_->setDelegate(this);
            dreamTV_->setUserInteractionEnabled(false);
            dreamTV_->setAccessibilityIdentifier("dreamTV");
            cell->contentView()->addSubview(dreamTV_);
        }
        // Runs for reused cells too, so any reload puts the last loaded dream back in place of
        // typed text that has not been saved and loaded again.
        if (dreamTV_) dreamTV_->setText(userDreams_.value_or(""));
        cell->setClipsToBounds(true);
        return cell;
    }
    if (auto reused = table.dequeueReusableCellWithIdentifier("cellSet")) return reused;
    auto cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Default, "cellSet");
    // Above a short dream row's bottom edge there is already a line at y 43. In a 150-point row
    // that line lies under the heading, so this one marks the boundary instead.
    lineView2_ = line(0, w);
    lineView2_->setHidden(!dreamRowIsTall());
    cell->contentView()->addSubview(lineView2_);
    cell->textLabel()->setText("梦想清单设置");
    cell->textLabel()->setFont(bold);
    cell->textLabel()->setTextColor(kOrange);
    // setAction() reads this button's frame to place the popover, so a change of height here moves
    // the popover as well.
    setBtn_ = std::make_shared<platform::ui::Button>(Rect(0, 0, w, 44));
    setBtn_->setBackgroundColor(Color::clear());
    setBtn_->addTarget(this, &TSRDreamListViewController::setAction, ControlEvent::TouchUpInside);
    setBtn_->setAccessibilityIdentifier("setBtn");
    auto arrow = std::make_shared<platform::ui::ImageView>(Rect(w - 40, 20, 11, 7));
    arrow->setImage(platform::ui::Image::named("dream_list_set.png"));
    setBtn_->addSubview(arrow);
    cell->contentView()->addSubview(setBtn_);
    cell->contentView()->addSubview(line(43, w));
    return cell;
}

// Actions ---------------------------------------------------------------------------------------

void TSRDreamListViewController::pushClick() {
    // Judged by the code of the last list reply, with no new request. Before the first reply
    // resultCode_ is unset, equals neither text and takes the last branch, as any other code does.
    if (resultCode_ == "0") {
        TSRNavigation::pushUserScreen(*this, TSRNavigation::UserScreen::WishList, targetUser_);
    } else if (resultCode_ == "1") {
        Prompts::bar("您没有权限查看");
    } else {
        Prompts::bar("服务器处理异常");
    }
}

void TSRDreamListViewController::editClick(platform::ui::Button&) {
    // Flipped before the reload below, which reads it through dreamRowIsTall(): entering gives 150
    // points, and leaving gives 44 when no dream text is loaded.
    isEdit_ = !isEdit_;
    if (isEdit_) {
        sureBtn_->setHidden(false);
        cancelBtn_->setHidden(false);
        dreamTV_->setUserInteractionEnabled(!dreamTV_->isUserInteractionEnabled());
    } else {
        sureBtn_->setHidden(true);
        cancelBtn_->setHidden(true);
        dreamTV_->setUserInteractionEnabled(false);
    }
    table_->reloadData();
}

void TSRDreamListViewController::sureAction() {
    sureBtn_->setHidden(true);
    cancelBtn_->setHidden(true);
    dreamTV_->setUserInteractionEnabled(false);
    // userDreams_ is not changed here. When the save succeeds, haveADreamWithResultBody() loads
    // the list again and the new text comes in with that reply.
    meRequest_->haveADreamWithUserId(TSRSystemInfoTool::getUserId(), dreamTV_->text());
    isEdit_ = false;
}

void TSRDreamListViewController::cancelAction() {
    sureBtn_->setHidden(true);
    cancelBtn_->setHidden(true);
    dreamTV_->setUserInteractionEnabled(!dreamTV_->isUserInteractionEnabled());
    isEdit_ = false;
}

void TSRDreamListViewController::setAction(platform::ui::Button& sender) {
    // Copied before the request goes out, so the popover opens with the flag known at the tap,
    // whatever a reply later changes.
    const std::string heldFlag = visibleFlag_.value_or("");
    isEdit_ = false;
    const std::string me = TSRSystemInfoTool::getUserId();
    meRequest_->loadDreamListWithUserId(me, me);
    table_->reloadData();
    const double w = platform::ui::Screen::main().bounds().width();
    // The dream row as it shows now.
    const auto dreamRow = platform::ui::IndexPath::forRow(1, 0);
    // Used when the table has no cell for the dream row at the moment, for instance when it is
    // scrolled away.
    double dreamHeight = kRowHeight;
    if (auto* shown = table_->cellForRowAtIndexPath(dreamRow)) dreamHeight = shown->frame().height();
    // The height of the dream row moves the anchor. The button's maxY() is 44, so a short row
    // gives y = 44 + 250 + 44 = 338 and a tall one 44 + 250 + 150 = 444.
    const platform::ui::Point anchor{w - 35, sender.frame().maxY() + 250 + dreamHeight};
    auto popover = PopoverView::create(anchor, {"item1", "选项2", "选项3"}, {"2.png", "2.png", "2.png"});
    popover->setDelegate(this);
    popover->setFlag(heldFlag);
    popover->tableView().reloadData();
    // Selecting a row does nothing through this callback; visibleFlag_ changes only in
    // updateLatestVisibleFlag() and on a list reply.
    popover->setSelectRowAtIndex([](long) {});
    popover->show();
}

// Keyboard ----------------------------------------------------------------------------------------

void TSRDreamListViewController::keyboardWillShow(const platform::Notification& n) {
    // Saved before the table is shifted, because keyboardWillHide() returns to this offset.
    previousOffset_ = table_->contentOffset();
    const auto info = platform::ui::KeyboardNotificationInfo::from(n.userInfo);
    // Brought into the table's coordinates, the same space as the responder's bottom edge below,
    // so the two can be subtracted.
    const Rect keyboard = table_->convertRectFromView(info.endFrame, nullptr);
    if (auto* responder = findFirstResponderBeneathView(*table_)) {
        const auto bottom = responder->convertPointToView({0, responder->frame().height()}, table_.get());
        // Keeps 30 points between the focused view and the keyboard. With its bottom at 400 and
        // the keyboard's top at 350, delta is 400 - 320 = 80. Zero or less means it is already
        // clear and the table stays put.
        const double delta = bottom.y - (keyboard.minY() - 30);
        if (delta > 0) {
            // The animation captures its own shared pointer and plain values, so it does not
            // depend on the page staying alive.
            auto table = table_;
            const auto offset = table_->contentOffset();
            platform::ui::View::animate(info.animationDuration,
                                        [table, offset, delta] { table->setContentOffset({offset.x, offset.y + delta}); });
        }
    }
    // Done even when nothing was shifted; keyboardWillHide() is what turns scrolling on again.
    table_->setScrollEnabled(false);
}

void TSRDreamListViewController::keyboardWillHide(const platform::Notification& n) {
    const auto info = platform::ui::KeyboardNotificationInfo::from(n.userInfo);
    auto table = table_;
    // Copied so that the animation holds the offset itself and does not reach back into the page.
    const auto previous = previousOffset_;
    platform::ui::View::animate(info.animationDuration, [table, previous] { table->setContentOffset(previous); });
    table_->setScrollEnabled(true);
}

// Replies ---------------------------------------------------------------------------------------

bool TSRDreamListViewController::respondsTo(TSRSquareHttpRequestDelegate::Method m) const {
    using M = TSRSquareHttpRequestDelegate::Method;
    // Names the four request replies handled below; keep it in step when a handler is added or
    // removed.
    return m == M::LoadDreamListWithResultBody || m == M::LoadDreamListFailed || m == M::HaveADreamWithResultBody ||
           m == M::HaveADreamFailed;
}

void TSRDreamListViewController::loadDreamListWithResultBody(const nlohmann::json& body) {
    // Stored for every reply, whatever the code, because pushClick() decides by it later. Codes
    // other than "0" and "1" cause no prompt here.
    resultCode_ = replyCode(body);
    if (resultCode_ == "0") {
        visibleFlag_ = platform::json::text(body, "visibleFlag");
        userUsableFruitNumber_ = platform::json::text(body, "userUsableFruitNumber").value_or("");
        fruitLabel_->setText(fmt::format("特萨:{}个", userUsableFruitNumber_));
        if (const auto* wishes = platform::json::find(body, "wishesList"); wishes && wishes->is_array()) {
            // The dream text is the first entry whose wishType is 3. A missing type counts as 0
            // and is skipped, and without a match userDreams_ keeps its earlier value.
            for (const auto& wish : *wishes) {
                if (platform::json::integer(wish, "wishType").value_or(0) != 3) continue;
                userDreams_ = platform::json::text(wish, "wishContent");
                break;
            }
        }
        // Applies the new text and the row height that depends on it; the fruit label is in the
        // header and was set directly.
        table_->reloadData();
    } else if (resultCode_ == "1") {
        Prompts::bar("您没有权限访问");
        backAction();
    }
}

// Stored values stay as they were, resultCode_ included, so pushClick() goes on using the last
// reply's code.
void TSRDreamListViewController::loadDreamListFailed() { Prompts::bar("获取梦想清单数据失败"); }

void TSRDreamListViewController::haveADreamWithResultBody(const nlohmann::json& body) {
    if (!replySucceeded(body)) return;
    Prompts::bar("梦想编辑成功", platform::ui::MessageBarStyle::Success);
    // Fetches the saved text from the server; the table is reloaded when that reply arrives.
    loadDreamList(targetUser_ ? targetUser_->userId.value_or("") : "");
}

void TSRDreamListViewController::haveADreamFailed() { Prompts::bar("梦想编辑失败"); }
