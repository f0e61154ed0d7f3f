/*
 * Shows one user's wishes as rows and a paper plane placed by how much fruit covers them. A list
 * reply fills the wish array and the fruit count, and the table, gauges, plane and count label are
 * then drawn from those two. The target user has to be set before the view loads, since the delete
 * hint and the add button are decided there once. Loads start on appearance, on a reported change
 * of fruit and after a deletion that was taken, and replies are cut off when the screen
 * disappears.
 */
#include "orchard/wishes/TSRDreamsViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "mall/TSRBuyViewController.h"
#include "mall/TSRShopLoginViewController.h"
#include "orchard/service/UsableFruit.h"
#include "orchard/service/WishListOrders.h"

#include "core/RemoteImageShowing.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUIImageTools.h"
#include "me/TSRMeetBtn.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <cmath>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

double dreamsW() { return platform::ui::Screen::main().bounds().width(); }
double dreamsH() { return platform::ui::Screen::main().bounds().height(); }
Color captionOrange() { return Color::rgb(1.0, 102.9 / 255, 0.0); }

}  // namespace

// Places everything from the row height R, which is fixed here, so a cell fits only rows of the
// height it was made with. With R = 90 the thumbnail and title start at y 10, the title ends at
// 40, the market price line starts at 45 and the exchange line at 65.
TSRSwipeDreamListCell::TSRSwipeDreamListCell(const std::string& reuseIdentifier, double R)
    : SwipeTableCell(platform::ui::TableViewCellStyle::Default, reuseIdentifier) {
    auto* content = contentView();
    const double W = dreamsW();
    headImage_ = std::make_shared<platform::ui::ImageView>(Rect(2, (R - 70) / 2, 70, 70));
    titleLabel_ = std::make_shared<platform::ui::Label>(Rect(77, (R - 70) / 2, 180, 30));
    titleLabel_->setFont(Font::systemFont(12));
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    const Color market = Color::rgb(201.0 / 255, 80.9 / 255, 1.0 / 255);
    // Adds the label to the content view at once and hands it back, so that the next frame can be
    // measured from the one before it.
    auto label = [&](const Rect& frame, const std::string& text, const Color& colour) {
        auto l = std::make_shared<platform::ui::Label>(frame);
        l->setFont(Font::systemFont(13));
        l->setTextColor(colour);
        l->setText(text);
        content->addSubview(l);
        return l;
    };
    content->addSubview(headImage_);
    content->addSubview(titleLabel_);
    const double below = titleLabel_->frame().maxY() + 5;
    auto caption = label({77, below, 45, 15}, "市场价:", market);
    priceLabel_ = label({caption->frame().maxX() + 5, below, caption->frame().maxY() + 5, 15}, "", market);
    iconImage_ = std::make_shared<platform::ui::ImageView>(Rect(77, caption->frame().maxY() + 5, 17, 15));
    iconImage_->setImage(platform::ui::Image::named("tessaroIcon.png"));
    content->addSubview(iconImage_);
    auto exchange = label({iconImage_->frame().maxX() + 5, caption->frame().maxY() + 5, 85, 15}, "特萨罗兑换价:",
                          captionOrange());
    changePriceLabel_ = label({exchange->frame().maxX(), caption->frame().maxY() + 5, 70, 15}, "", captionOrange());
    // The x position counts within a row W - 60 wide. With W = 320 the gauge runs from 210 to 253
    // in a row of 260, which leaves 7 points at its right.
    changeView_ = std::make_shared<LKAddScoreView>(Rect(W - 110, titleLabel_->frame().maxY() - 12, 43, 37));
    content->addSubview(changeView_);
    // Added last so that the frame picture lies over the row's other views; its width is the
    // table's.
    auto overlay = std::make_shared<platform::ui::ImageView>(Rect(0, 0, W - 60, R));
    overlay->setImage(platform::ui::Image::named("8_03.png"));
    overlay->setAccessibilityIdentifier("rowFrame");
    content->addSubview(overlay);
}

// Runs after setDreamList() asks for a layout. A missing text is written as empty instead of being
// skipped, which clears what an earlier wish left in a reused cell. Until a wish is set the labels
// stay as they were built.
void TSRSwipeDreamListCell::layoutSubviews() {
    SwipeTableCell::layoutSubviews();
    if (!dreamList_) return;
    RemoteImageShowing::showInImageView(*headImage_, dreamList_->goodsThumbnail1, nullptr);
    titleLabel_->setText(dreamList_->goodsTitle.value_or(""));
    priceLabel_->setText("￥" + dreamList_->goodsMarketPrice.value_or(""));
    changePriceLabel_->setText(dreamList_->goodsTessaroPrice.value_or("") + "个");
}

// The height below the top 64 points is split into five rows and half a row of margin. A screen
// 568 high gives 504 / 5.5, about 91.6 a row.
double TSRDreamsViewController::rowUnit() { return (dreamsH() - 64) / 5.5; }

// Without a target user the list counts as someone else's, so adding, deleting and exchanging are
// not offered.
bool TSRDreamsViewController::isOwnList() const {
    return targerUser_ && targerUser_->userId.value_or("") == TSRSystemInfoTool::getUserId();
}

// Only a view as high as the whole screen keeps 64 points free at its top. rowUnit() takes off the
// same 64, so the rows fit alike in a full view and in one that is 64 shorter.
double TSRDreamsViewController::topInset() { return view()->frame().height() == dreamsH() ? 64 : 0; }

void TSRDreamsViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    meRequest_ = std::make_shared<TSRSquareHttpRequest>();
    meRequest_->setDelegate(this);
    setTitle("愿望清单");
    // The member's own list, shown, follows a change of the usable fruit; any list is loaded
    // anew when it shows again.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    // The callback holds the screen weakly, so a count told after the screen is gone finds nothing
    // to update and does not keep it alive.
    usableFruitObserver_ = UsableFruit::observe([weak](const std::string& count) {
        auto me = std::dynamic_pointer_cast<TSRDreamsViewController>(weak.lock());
        // A count equal to the one shown asks for no new load. Before the first reply there is no
        // count, so whatever is told then differs and loads the list.
        if (!me || !me->isVisible() || me->userUsableTessaroNumber_ == count) return;
        const std::string member = TSRSystemInfoTool::getUserId();
        if (me->targerUser_ && me->targerUser_->userId == member) me->meRequest_->loadDreamListWithUserId(member, member);
    });
    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
    swipe->addTarget(this, &TSRDreamsViewController::backAction);
    view()->addGestureRecognizer(swipe);
    view()->setBackgroundColor(Color::white());

    const double W = dreamsW(), V = view()->frame().height(), R = rowUnit(), T = topInset();
    planeImageView_ = std::make_shared<platform::ui::ImageView>(Rect(7, V - 75, 41, 60));
    planeImageView_->setImage(platform::ui::Image::named("dreamList_plane"));
    planeImageView_->setAccessibilityIdentifier("planeImageView");
    view()->addSubview(planeImageView_);
    if (isOwnList()) {
        auto hint = std::make_shared<platform::ui::Label>(Rect(70, V - 25, 80, 20));
        hint->setText("向左滑删除愿望");
        hint->setFont(Font::systemFont(11));
        hint->setTextColor(Color::rgb(0.663, 0.674, 0.671));
        hint->setAccessibilityIdentifier("deleteHint");
        view()->addSubview(hint);
        auto add = std::make_shared<platform::ui::Button>(Rect(5, 0, 40, 20));
        add->setTitle(std::string("添加"));
        add->setTitleColor(Color::white());
        add->setAccessibilityIdentifier("addDream");
        add->addTarget(this, &TSRDreamsViewController::addDream, platform::ui::ControlEvent::TouchUpInside);
        navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(add));
    }
    countLabel_ = std::make_shared<platform::ui::Label>(Rect(5, V - 25, 46, 21));
    countLabel_->setBackgroundColor(Color::pattern(
        TSRUIImageTools::reSizeImage(platform::ui::Image::named("dream_list_count_label"), platform::ui::Size{46, 21})));
    countLabel_->setFont(Font::systemFont(11));
    countLabel_->setTextColor(Color::white());
    countLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    countLabel_->setAccessibilityIdentifier("countLabel");
    view()->addSubview(countLabel_);

    // Exactly five rows fit: the view is 5.5 R high below T, and R / 4 is left free above and
    // below the table.
    myDreamListTableView_ = std::make_shared<platform::ui::TableView>(Rect(60, T + R / 4, W - 60, V - T - R / 2));
    myDreamListTableView_->setDataSource(this);
    myDreamListTableView_->setDelegate(this);
    myDreamListTableView_->setBackgroundColor(Color::clear());
    myDreamListTableView_->setSeparatorColor(Color::clear());
    myDreamListTableView_->setShowsVerticalScrollIndicator(false);
    myDreamListTableView_->setShowsHorizontalScrollIndicator(false);
    myDreamListTableView_->setAccessibilityIdentifier("myDreamListTableView");
    // Turned upside down: the first row is at the bottom and later ones stack upward.
    myDreamListTableView_->setTransform(platform::ui::AffineTransform::rotation(-M_PI));
    view()->addSubview(myDreamListTableView_);
}

void TSRDreamsViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->navigationBar()->setTranslucent(true);
    // Needed on each appearance because viewWillDisappear() clears it, and set before the load so
    // that the reply has a receiver.
    meRequest_->setDelegate(this);
    // A list needs both ids; without a target user there is nothing to ask for.
    if (targerUser_ && targerUser_->userId)
        meRequest_->loadDreamListWithUserId(TSRSystemInfoTool::getUserId(), *targerUser_->userId);
    platform::services::AnalyticsClient::shared().beginPage(kPageName);
}

void TSRDreamsViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    platform::services::AnalyticsClient::shared().endPage(kPageName);
    // A reply that comes in while the screen is away no longer reaches it; the next appearance
    // loads the list anyway.
    meRequest_->setDelegate(nullptr);
}

void TSRDreamsViewController::backAction() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

// Names the replies handled here; a handler added for another reply has to be listed as well.
bool TSRDreamsViewController::respondsTo(TSRSquareHttpRequestDelegate::Method method) const {
    using Method = TSRSquareHttpRequestDelegate::Method;
    return method == Method::LoadDreamListWithResultBody || method == Method::LoadDreamListFailed;
}

// Replaces the whole list. A reply that did not succeed leaves the old rows, count and plane
// untouched, while a successful one without a wishesList array empties the table.
void TSRDreamsViewController::loadDreamListWithResultBody(const nlohmann::json& body) {
    if (!replySucceeded(body)) return;
    userUsableTessaroNumber_ = platform::json::text(body, "userUsableFruitNumber");
    dreamsArr_.clear();
    const auto list = body.find("wishesList");
    if (list != body.end() && list->is_array()) {
        for (const auto& entry : *list) {
            // Wishes of other types get no row, nor do they count toward the limit in addDream().
            if (platform::text::intValue(platform::json::text(entry, "wishType").value_or("")) != 1) continue;
            auto item = std::make_shared<TSRGoodsElement>();
            item->goodsTitle = platform::json::text(entry, "wishContent");
            item->goodsTessaroPrice = platform::json::text(entry, "tessaroNumber");
            item->goodsMarketPrice = platform::json::text(entry, "wishMarketPrice");
            item->goodsThumbnail1 = platform::json::text(entry, "wishThumbnail");
            item->userId = platform::json::text(entry, "userId");
            item->wishId = platform::json::text(entry, "wishId");
            item->goodsId = platform::json::text(entry, "goodsId");
            dreamsArr_.push_back(std::move(item));
        }
    }
    // Has to follow the refill, since the cells and the plane read both the array and the fruit
    // count.
    myDreamListTableView_->reloadData();
    resetPlane();
    countLabel_->setText(userUsableTessaroNumber_.value_or(""));
}

void TSRDreamsViewController::loadDreamListFailed() { Prompts::bar("梦想清单加载失败"); }

// Fruit 30 against a price of 120 gives 0.25, and 150 against 120 gives 1.25, cut to 1. The cut
// yields exactly 1, which changeAction() compares against. Some fruit against a price of 0 divides
// to infinity and so ends at 1 too.
float TSRDreamsViewController::progress(const std::string& usable, const std::string& price) {
    const float p = platform::text::floatValue(usable) / platform::text::floatValue(price);
    return p > 1.0f ? 1.0f : p;
}

// The last covered row wins, even when a row below it is not covered. With H = 568, T = 64, fruit
// 250 and prices 100, 300, 200, row 0 gives about 468.2, row 1 is passed over and row 2 gives
// about 284.9, which is returned. If no price is covered, the plane stays at currentY. An empty
// list puts it 20 points below the place for row 0.
double TSRDreamsViewController::planeY(const std::vector<std::string>& prices, const std::string& usable,
                                       double currentY, double R, double T) {
    if (prices.empty()) return 5 * R + T - 34;
    const int fruit = platform::text::intValue(usable);
    double y = currentY;
    const double H = dreamsH();
    for (std::size_t i = 0; i < prices.size() && i < kWishLimit; ++i) {
        if (platform::text::intValue(prices[i]) > fruit) continue;
        // The index is made an int before the subtraction to keep it signed, and the loop's limit
        // of five keeps the factor between 5 and 1. Each further row moves the plane up by one row
        // height.
        const float rungs = static_cast<float>(H - 64) * static_cast<float>(5 - static_cast<int>(i));
        y = static_cast<float>(static_cast<double>(rungs) / 5.5 + T - 54);
    }
    return y;
}

// Missing prices go in as empty texts instead of being left out, so that each index still matches
// its row. Only the y of the frame changes.
void TSRDreamsViewController::resetPlane() {
    std::vector<std::string> prices;
    for (const auto& item : dreamsArr_) prices.push_back(item->goodsTessaroPrice.value_or(""));
    Rect frame = planeImageView_->frame();
    frame.origin.y = planeY(prices, userUsableTessaroNumber_.value_or(""), frame.y(), rowUnit(), topInset());
    // The animation block holds its own reference, so it does not depend on the screen still being
    // there.
    auto plane = planeImageView_;
    platform::ui::View::animate(2.0, [plane, frame] { plane->setFrame(frame); });
}

int TSRDreamsViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    return static_cast<int>(dreamsArr_.size());
}

std::optional<double> TSRDreamsViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                              const platform::ui::IndexPath&) {
    return rowUnit();
}

// Makes up a row from the wish and the current fruit count. The gauge starts from 0 each time, so
// a row that comes back into view fills again.
std::shared_ptr<platform::ui::TableViewCell> TSRDreamsViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<TSRSwipeDreamListCell>(tableView.dequeueReusableCellWithIdentifier("cell"));
    // The swipe delegate is set once, at creation, and stays with the cell through its reuse.
    if (!cell) {
        cell = std::make_shared<TSRSwipeDreamListCell>("cell", rowUnit());
        cell->setSwipeDelegate(this);
    }
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row beyond the array gets a bare or reused cell instead of an access past the end.
    if (row >= dreamsArr_.size()) return cell;
    const auto& item = dreamsArr_[row];
    cell->setDreamList(item);
    if (countLabel_->text().empty()) countLabel_->setText(userUsableTessaroNumber_.value_or(""));
    const float p = progress(userUsableTessaroNumber_.value_or(""), item->goodsTessaroPrice.value_or(""));
    auto* gauge = cell->changeView();
    gauge->setUserInteractionEnabled(true);
    gauge->showMessage("兑换", "+10分", 0, p);
    // A reused cell's gauge still carries the button of its earlier row, whose tag and share
    // belong to another wish.
    for (const auto& old : gauge->subviews())
        if (dynamic_cast<TSRMeetBtn*>(old.get())) old->removeFromSuperview();
    auto exchange = TSRMeetBtn::initWithFrame(Rect{}, "", "", 0, 0, gauge->frame().width(), gauge->frame().height());
    exchange->setBackgroundColor(Color::clear());
    // The tag takes the row and the flag the covered share; changeAction() has nothing else to
    // tell which wish was tapped and whether it may be exchanged.
    exchange->setTag(static_cast<int>(row));
    exchange->setFlag(p);
    exchange->setAccessibilityIdentifier("changeBtn" + std::to_string(row));
    exchange->addTarget(this, &TSRDreamsViewController::changeAction, platform::ui::ControlEvent::TouchUpInside);
    // On another user's list the button is there but takes no taps.
    exchange->setUserInteractionEnabled(isOwnList());
    gauge->addSubview(exchange);
    // Undoes the table's half turn: -π and +π add up to 0, so the row's content stands upright
    // while the order still runs upward.
    cell->setTransform(platform::ui::AffineTransform::rotation(M_PI));
    return cell;
}

// Hands over the same goods object that the row shows, not a copy. Without a navigation controller
// there is nowhere to push, so the tap does nothing.
void TSRDreamsViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                               const platform::ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= dreamsArr_.size() || !navigationController()) return;
    auto detail = std::make_shared<TSRBuyViewController>();
    detail->setTargetGoodsElement(dreamsArr_[row]);
    // The detail weighs the exchange against the fruit the list shows.
    detail->setTargetUserUsableFruitNumber(userUsableTessaroNumber_);
    navigationController()->pushViewController(detail, true);
}

std::vector<std::shared_ptr<platform::ui::Button>> TSRDreamsViewController::swipeTableCellButtons(
    platform::ui::SwipeTableCell&, platform::ui::SwipeDirection direction) {
    // The other way a right swipe goes back, as anywhere on the screen.
    if (!isOwnList() || direction != platform::ui::SwipeDirection::RightToLeft) return {};
    auto remove = std::make_shared<platform::ui::Button>(Rect(0, 0, 70, 0));
    remove->setImage(platform::ui::Image::named("萨罗信ios_03"));
    remove->setBackgroundColor(captionOrange());
    remove->setAccessibilityIdentifier("dreamDeleteButton");
    remove->setAccessibilityLabel("删除");
    return {remove};
}

// Takes the row out before the server has answered; orderMovedOn() deals with the outcome. Taps
// that do not fit, such as one on a cell the table no longer places, change nothing and also
// return true.
bool TSRDreamsViewController::swipeTableCellTappedButton(platform::ui::SwipeTableCell& cell, int index,
                                                         platform::ui::SwipeDirection direction) {
    if (index != 0 || direction != platform::ui::SwipeDirection::RightToLeft || !isOwnList()) return true;
    const auto indexPath = myDreamListTableView_->indexPathForCell(&cell);
    if (!indexPath) return true;
    const auto row = static_cast<std::size_t>(indexPath->row);
    if (row >= dreamsArr_.size()) return true;
    // Holds the wish by a reference of its own, so it outlives the erase below.
    const auto item = dreamsArr_[row];
    WishListOrders::remove(item->userId.value_or(""), item->wishId.value_or(""), this);
    // The array shrinks before the table drops the row, because the table takes its row count from
    // the array and the two must agree.
    dreamsArr_.erase(dreamsArr_.begin() + static_cast<std::ptrdiff_t>(row));
    myDreamListTableView_->deleteRowsAtIndexPaths({*indexPath}, platform::ui::TableViewRowAnimation::Left);
    platform::services::AnalyticsClient::shared().event("tsr_dreamList_delete");
    return true;
}

// The outcome is announced in either case, but only an order that was taken loads the list again.
// Otherwise the row is not put back here and the plane stays where it is.
void TSRDreamsViewController::orderMovedOn(UnsettledOrder& order) {
    WishListOrders::sayRemoved(order);
    if (!WishListOrders::took(order)) return;
    // The member's id serves as both viewer and owner, since only the own list offers deletion.
    meRequest_->loadDreamListWithUserId(TSRSystemInfoTool::getUserId(), TSRSystemInfoTool::getUserId());
    // Works from the array as it stands; the reply to the load places the plane once more.
    resetPlane();
}

// Opens the registration for the goods of the tapped row, or says that an exchange is not possible
// yet.
void TSRDreamsViewController::changeAction(platform::ui::Button& sender) {
    auto* exchange = dynamic_cast<TSRMeetBtn*>(&sender);
    // A negative tag turns into a huge unsigned number and so fails the range check below.
    const auto row = static_cast<std::size_t>(sender.tag());
    // Comparing with exactly 1 is sound because progress() cuts to that value. A share of 0.99 is
    // refused.
    if (!exchange || exchange->flag() != 1.0f || row >= dreamsArr_.size()) {
        Prompts::bar("暂时不能兑换");
        return;
    }
    auto registration = std::make_shared<TSRShopLoginViewController>();
    registration->setGoodsDetailElement(dreamsArr_[row]);
    registration->setGoodsQuality("1");
    if (auto* nav = navigationController()) nav->pushViewController(registration, true);
}

// Counts the wishes held here, so a row just deleted frees its place at once: with four left the
// mall opens, with five the alert shows.
void TSRDreamsViewController::addDream() {
    if (dreamsArr_.size() >= kWishLimit) {
        Prompts::alert("梦想清单已达上限");
        return;
    }
    TSRNavigation::pushScreen(*this, TSRNavigation::Screen::Mall);
}
