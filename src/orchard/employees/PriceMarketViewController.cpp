/*
 * Runs the screen on which a user buys other users as employees. Each appearance asks the server
 * for the market, and a successful answer tears down the views of the last build and makes new
 * ones: a sliding strip of cards on top, a grid of avatars and two buttons below. The answer's
 * body is not read here; both areas draw on employeeMarketInfo_, which setupTopView takes from the
 * shared data manager, so it has to run before setupBottomView. A buy press on a card asks for
 * confirmation and then places a HireOrder with this controller as watcher, while a grid tap hands
 * the employee to a TSRPopViewController.
 */
#include "orchard/employees/PriceMarketViewController.h"

#include "orchard/employees/BuyMyFriendViewController.h"
#include "orchard/employees/EmployeeRules.h"
#include "orchard/employees/HireOrder.h"
#include "orchard/home/OrchardViews.h"
#include "orchard/service/TSRSquareDataManager.h"

#include "core/RemoteImageShowing.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "core/XDAlertView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

double marketW() { return platform::ui::Screen::main().bounds().width(); }
double marketH() { return platform::ui::Screen::main().bounds().height(); }
Font geezaBold(double size) { return Font::named("GeezaPro-bold", size); }

}  // namespace

// Gives this object as a shared pointer of its own type, from which the callbacks below take weak
// pointers. A strong capture would keep the screen alive for as long as the dialog or timer holds
// its block.
std::shared_ptr<PriceMarketViewController> PriceMarketViewController::self() {
    return std::static_pointer_cast<PriceMarketViewController>(sharedController());
}

bool PriceMarketViewController::smallScreen() const {
    // Compares the screen mode rather than the bounds, and exactly: 640 by 960 counts as small,
    // and a missing mode or any other size takes the large layout.
    const auto mode = platform::ui::Screen::main().currentModeSize();
    return mode && mode->width == 640 && mode->height == 960;
}

void PriceMarketViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    httpManager_ = std::make_shared<TSRSquareHttpRequest>();
    // The delegate is set before the request goes out, so that this controller is in place for the
    // answer, which fills toHireList_. This list is requested once per loaded view, whereas the
    // market is requested again on each appearance.
    httpManager_->setDelegate(this);
    httpManager_->loadUserListToHireWithUserId(TSRSystemInfoTool::getUserId());
}

void PriceMarketViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Puts back the delegate that viewWillDisappear took away; without it the market answer
    // requested on the next line would not come here after a return to this screen.
    httpManager_->setDelegate(this);
    loadData();
    platform::services::AnalyticsClient::shared().beginPage(kPageName);
}

void PriceMarketViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    httpManager_->setDelegate(nullptr);
    platform::services::AnalyticsClient::shared().endPage(kPageName);
}

void PriceMarketViewController::loadData() {
    // The HUD goes up before the request. It comes down 1.5 seconds after a successful answer, or
    // gives way to the failure message.
    hud_.showLoadingHUDInView(*view(), "载入中...");
    httpManager_->loadLongtermEmployeeMarketInfoWithUserId(TSRSystemInfoTool::getUserId());
}

void PriceMarketViewController::setupTopView() {
    const double W = marketW(), H = marketH();
    const bool small = smallScreen();
    // The share of the height given to the top area is worked out again in setupBottomView, and
    // the two must stay equal for the grid to start where this area ends. With H 720 on a large
    // screen both give 400.
    auto top = std::make_shared<platform::ui::View>(Rect(0, 0, W + 2, small ? 0.65 * H : H / 1.8));
    top->setBackgroundColor(Color::pattern(platform::ui::Image::named("square_topview_bg")));
    top->setAccessibilityIdentifier("marketTopView");
    view()->addSubview(top);
    built_.push_back(top);

    // Fetched anew on each build, so the cards and the grid show the latest model. If there is
    // none, the strip is built without cards.
    employeeMarketInfo_ = TSRSquareDataManager::shareInstance()->employeeMarketInfo();
    std::vector<std::shared_ptr<platform::ui::View>> cards;
    if (employeeMarketInfo_) {
        const auto& offered = *employeeMarketInfo_->randomUserList;
        for (std::size_t i = 0; i < offered.size(); ++i) {
            employeeElement_ = offered[i];
            cards.push_back(imageViewWithData(offered[i]->userNickName.value_or(""),
                                              offered[i]->sellingPriceOfSlave.value_or(""), offered[i]->userAvatar,
                                              static_cast<int>(i)));
        }
    }
    // A tapped or snapped card only comes to the middle.
    sliderView_ = TSRCategorySliderView::acrossScreen(small ? H / 1.5 : H / 1.9, cards, [](platform::ui::View&, int) {});
    sliderView_->setAccessibilityIdentifier("sliderView");
    // Both moves change one coordinate and keep the other, so on a small screen the strip ends at
    // x -100, y 20. A large screen only slides down 20 points, over one second: with H 720 the
    // strip is about 379 high and ends near 399, just inside the 400 of the top area.
    if (small) {
        sliderView_->moveY(20, 0);
        sliderView_->moveX(-100, 0);
    } else {
        sliderView_->moveY(20, 1.0);
    }
    top->addSubview(sliderView_);
}

// Builds one card from top to bottom, placing each row by the frame of the one before, so a
// changed size moves all that follows. With W 400 on a large screen the card is 160 wide, the
// avatar a square of 120 from y 60 to 180, the name row starts at 185, the worth row at 206 and
// the hire row at 234. Name and price arrive as text, already empty where the server gave none.
std::shared_ptr<platform::ui::ImageView> PriceMarketViewController::imageViewWithData(
    const std::string& name, const std::string& price, const std::optional<std::string>& icon, int tag) {
    const double W = marketW(), H = marketH();
    const bool small = smallScreen();
    auto card = OrchardViews::image({0, 0, W / 2.5, small ? H / 2.3 : H / 2.5}, "square_pricemarket_selectbg");
    const double cw = card->frame().width();
    auto avatar = std::make_shared<platform::ui::ImageView>(Rect(20, small ? 40.0 : 60.0, cw - 40, cw - 40));
    RemoteImageShowing::showInImageView(*avatar, icon, TSRSystemInfoTool::getUserDefaultAvatarImage());
    avatar->layer()->setBorderWidth(1);
    avatar->layer()->setBorderColor(Color::rgb255(74, 131, 137));
    avatar->setBackgroundColor(Color::red());
    card->addSubview(avatar);
    const double x = avatar->frame().x(), below = avatar->frame().maxY() + 5;
    // Adds the label to the card and returns it, because the captions' frames position the values
    // beside them and the rows below.
    auto label = [&](const Rect& frame, const std::string& text, const Color& colour) {
        auto l = OrchardViews::label(frame, text, geezaBold(14), colour);
        card->addSubview(l);
        return l;
    };
    auto nameCaption = label({x, below, 45, 16}, "名称:", Color::grey(0.5));
    label({nameCaption->frame().maxX() - 5, below, 76, 16}, name, Color::grey(0.5));
    auto worthCaption = label({x, nameCaption->frame().maxY() + 5, 45, 16}, "身价:", Color::grey(0.5));
    label({worthCaption->frame().maxX() - 5, worthCaption->frame().y(), 45, 16}, price, Color::grey(0.5));
    auto hire = label({x, worthCaption->frame().maxY() + 12, 35, 16}, "雇佣:", EmployeeRules::marketOrange());
    // Sits 5 points higher than its caption, since it is 25 high against the caption's 16, which
    // roughly centres the two on one line. Its width follows the card: 160 / 2.5 - 5 = 59.
    auto buy = std::make_shared<platform::ui::Button>(Rect(hire->frame().maxX() + 5, hire->frame().y() - 5, cw / 2.5 - 5, 25));
    buy->setTitle(std::string("购买"));
    buy->setTitleColor(Color::white());
    buy->titleLabel()->setFont(geezaBold(16));
    buy->setTitleEdgeInsets({2, 0, 0, 0});
    buy->setBackgroundImage(platform::ui::Image::named("square_buybtn_bg"));
    // The tag belongs on the button and not on the card, because the slider writes its own index
    // into the tag of the item views it takes in.
    buy->setTag(tag);
    buy->setAccessibilityIdentifier("buyBtn" + std::to_string(tag));
    buy->addTarget(this, &PriceMarketViewController::buyBtnClick, platform::ui::ControlEvent::TouchUpInside);
    card->addSubview(buy);
    return card;
}

void PriceMarketViewController::setupBottomView() {
    const double W = marketW(), H = marketH();
    const bool small = smallScreen();
    const double top = small ? 0.65 * H : H / 1.8;
    // Leaves a strip under the grid for the two buttons. With H 720 on a large screen the grid
    // runs from 400 to 648, the buttons start at 658 and, 50 high, end at 708.
    const double height = small ? H - 0.65 * H - H / 8.5 : H - H / 1.8 - H / 10;
    grid_ = std::make_shared<platform::ui::CollectionView>(Rect(0, top, W, height),
                                                           std::make_shared<platform::ui::CollectionViewFlowLayout>());
    grid_->setBackgroundColor(Color::white());
    grid_->setDataSource(this);
    grid_->setDelegate(this);
    grid_->setContentInset({50, 0, 0, 0});
    // The title and its line lie in the top inset, above the first row, in view at the start.
    grid_->setContentOffset({0, -50});
    grid_->setAccessibilityIdentifier("famousGrid");
    grid_->registerClass<platform::ui::CollectionViewCell>("Cell");
    // Negative y puts the title in the inset of 50: it spans -35 to -7 and the line lies at -7.
    // Both are subviews of the grid, so they scroll away with its rows.
    auto title = OrchardViews::label({10, -35, W - 20, 28}, "热门职员推荐", Font::boldSystemFont(18), Color::grey(0.5));
    grid_->addSubview(title);
    grid_->addSubview(OrchardViews::image({10, title->frame().maxY(), W - 20, 0.5}, "square_line_bg"));
    view()->addSubview(grid_);
    built_.push_back(grid_);

    // Makes one bottom button and records it in built_ like the other views of this build; a view
    // left out of that list would stay on screen beneath the next build.
    auto button = [&](double x, const char* text, void (PriceMarketViewController::*action)()) {
        auto b = std::make_shared<platform::ui::Button>(Rect(x, grid_->frame().maxY() + 10, W / 2 - 20, H / 12 - 10));
        b->setTitle(std::string(text));
        b->titleLabel()->setFont(Font::boldSystemFont(20));
        b->setBackgroundColor(EmployeeRules::marketOrange());
        b->layer()->setCornerRadius(5);
        b->addTarget(this, action, platform::ui::ControlEvent::TouchUpInside);
        view()->addSubview(b);
        built_.push_back(b);
        return b;
    };
    auto mine = button(10, "我的职员", &PriceMarketViewController::myEmployeeClick);
    // Mirrors the first button: with W 360 the first covers 10 to 170 and this one 190 to 350,
    // leaving 10 points on either side.
    button(mine->frame().maxX() + 20, "雇用好友", &PriceMarketViewController::goEmployeeClick);
}

// Finds the user behind the pressed button and asks before hiring.
void PriceMarketViewController::buyBtnClick(platform::ui::Button& sender) {
    if (!employeeMarketInfo_) return;
    const auto& offered = *employeeMarketInfo_->randomUserList;
    // A negative tag becomes a huge unsigned number, so the one comparison below turns away both
    // ends of the range.
    const auto index = static_cast<std::size_t>(sender.tag());
    if (index >= offered.size()) return;
    employeeElement_ = offered[index];
    auto dialog = XDAlertView::initWithTitle("", "您确定要购买“" + employeeElement_->userNickName.value_or("") + "”做职员",
                                             std::string("取消"), "确定", "购买职员", employeeElement_->userAvatar);
    dialog->show();
    // The dialog may still be open when the screen is gone; the weak pointer then fails to lock
    // and no hire is placed.
    std::weak_ptr<PriceMarketViewController> weak = self();
    dialog->setRightBlock([weak] {
        auto me = weak.lock();
        if (!me) return;
        platform::services::AnalyticsClient::shared().event("tsr_longtermEmployeeMarketInfo_hire");
        HireOrder::place(me->employeeElement_, me.get(), EmployeeRules::kServerFault);
    });
}

// Hands over the list as it stands: it is empty until the request made in viewDidLoad has been
// answered.
void PriceMarketViewController::goEmployeeClick() { BuyMyFriendViewController::openFrom(*this, toHireList_); }

void PriceMarketViewController::myEmployeeClick() {
    TSRNavigation::pushScreen(*this, TSRNavigation::Screen::MyEmployees, std::string("我的职员"));
}

// Lists the callbacks this controller takes; a callback added to the class also needs its case
// here, or it is reported as not handled.
bool PriceMarketViewController::respondsTo(TSRSquareHttpRequestDelegate::Method method) const {
    using Method = TSRSquareHttpRequestDelegate::Method;
    switch (method) {
    case Method::LoadUserListToHireWithEmployeeList:
    case Method::LoadLongtermEmployeeMarketInfoWithResultBody:
    case Method::LoadLongtermEmployeeMarketInfoFailed:
    case Method::HireWithResultBody:
    case Method::HireFailed: return true;
    default: return false;
    }
}

void PriceMarketViewController::loadUserListToHireWithEmployeeList(const TSREmployeeList& employeeList) {
    toHireList_ = employeeList;
}

void PriceMarketViewController::loadLongtermEmployeeMarketInfoWithResultBody(const nlohmann::json&) {
    // The old views go first, and built_ is emptied so that it holds just the coming build.
    // Without this each appearance would stack another strip, grid and pair of buttons on the
    // last.
    for (const auto& v : built_) v->removeFromSuperview();
    built_.clear();
    setupTopView();
    setupBottomView();
    std::weak_ptr<PriceMarketViewController> weak = self();
    // The loading HUD stays for another 1.5 seconds over the new views. The timer holds the
    // controller weakly, so it does nothing if the screen has been destroyed by then.
    platform::performAfterDelay(1.5, [weak] {
        if (auto me = weak.lock()) me->hud_.removeHUD();
    });
}

// A market that could not be loaded says so instead of leaving its loading HUD for good.
void PriceMarketViewController::loadLongtermEmployeeMarketInfoFailed() {
    // The views of an earlier successful build stay in place, as built_ is touched only when an
    // answer succeeds.
    hud_.showOperationResultHUDInView(*view(), "加载失败", false, 1.5, sharedController());
}

void PriceMarketViewController::hireWithResultBody(const nlohmann::json& body) {
    // The title comes from the rules shared with the hire popup, so the same answer reads alike in
    // both places.
    platform::ui::AlertView::create(EmployeeRules::hireResultTitle(body), "", nullptr, "确定")->show();
}

void PriceMarketViewController::hireFailed() {
    platform::ui::AlertView::create(EmployeeRules::kServerFault, "", nullptr, "确定")->show();
}

// The answer depends on the screen's visibility alone, not on which order is asked about.
bool PriceMarketViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

void PriceMarketViewController::orderMovedOn(UnsettledOrder& order) { HireOrder::tell(order, EmployeeRules::kServerFault); }

int PriceMarketViewController::collectionViewNumberOfItemsInSection(platform::ui::CollectionView&, int) {
    // With no market model the grid has no items, which is why the cell and selection methods
    // below can read the model without a null test.
    return employeeMarketInfo_ ? static_cast<int>(employeeMarketInfo_->famousUserList->size()) : 0;
}

std::shared_ptr<platform::ui::CollectionViewCell> PriceMarketViewController::collectionViewCellForItemAtIndexPath(
    platform::ui::CollectionView& view, const platform::ui::IndexPath& indexPath) {
    auto cell = view.dequeueReusableCellWithReuseIdentifierForIndexPath("Cell", indexPath);
    // The avatar fills the cell (its size is the item size, which it may not have been given yet).
    auto avatar = std::make_shared<platform::ui::ImageView>(Rect(0, 0, marketW() / 5, marketW() / 5));
    const auto& famous = *employeeMarketInfo_->famousUserList;
    const auto row = static_cast<std::size_t>(indexPath.item());
    // A row beyond the list, possible if the model's list has shrunk since the grid counted it,
    // gets no address and is given the default avatar as its picture.
    RemoteImageShowing::showInImageView(*avatar, row < famous.size() ? famous[row]->userAvatar : std::nullopt,
                                        TSRSystemInfoTool::getUserDefaultAvatarImage());
    // A dequeued cell may be a reused one that still carries the avatar of another row; without
    // this the pictures would pile up in it.
    for (const auto& old : cell->contentView()->subviews()) old->removeFromSuperview();
    cell->contentView()->addSubview(avatar);
    return cell;
}

void PriceMarketViewController::collectionViewDidSelectItemAtIndexPath(platform::ui::CollectionView&,
                                                                       const platform::ui::IndexPath& indexPath) {
    const auto& famous = *employeeMarketInfo_->famousUserList;
    const auto row = static_cast<std::size_t>(indexPath.item());
    if (row >= famous.size()) return;
    // A new popup is made for each tap, and its employee is set before it is presented because its
    // viewDidLoad draws the employee's details just once.
    popC_ = std::make_shared<TSRPopViewController>();
    popC_->setEmployeeElement(famous[row]);
    TSRPopViewController::presentFrom(*this, popC_);
}

std::optional<platform::ui::Size> PriceMarketViewController::collectionViewLayoutSizeForItemAtIndexPath(
    platform::ui::CollectionView&, platform::ui::CollectionViewFlowLayout&, const platform::ui::IndexPath&) {
    // Must match the size of the avatar made for the cell. With the section's side insets of 10,
    // at most four fit in a row: for W 360 an item is 72, and five would need 360 of the 340
    // available.
    return platform::ui::Size{marketW() / 5, marketW() / 5};
}

std::optional<platform::ui::EdgeInsets> PriceMarketViewController::collectionViewLayoutInsetForSectionAtIndex(
    platform::ui::CollectionView&, platform::ui::CollectionViewFlowLayout&, int) {
    return platform::ui::EdgeInsets{10, 10, 10, 10};
}
