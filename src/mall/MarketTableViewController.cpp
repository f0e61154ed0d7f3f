/*
 * Shows the mall's goods in a table under a carousel of adverts, with floating buttons over the
 * list. Pages come from the shared TSRSquareDataManager through its delegate, which this screen
 * takes when it appears and gives up when it disappears. A delivered page replaces adArr_ and
 * goodsArr_; the first one with adverts also builds the carousel and its timer. A tap on an advert
 * or a row goes through pushDetail, which passes on the latest fruit count. Delayed work and the
 * timer hold the screen weakly, so they do not keep it alive.
 */
#include "mall/MarketTableViewController.h"

#include "core/Prompts.h"
#include "core/RemoteImageShowing.h"
#include "core/ReplyCode.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileDao.h"
#include "mall/TSRBuyViewController.h"
#include "mall/TSRShoppingMallTableViewCell.h"
#include "orchard/service/UsableFruit.h"

#include "platform/foundation/Dispatch.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <cmath>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

double mallWidth() { return platform::ui::Screen::main().bounds().width(); }
// Banners have a 9:5 shape: a width of 360 gives a height of 200. buildHeader and createCarousel
// both rely on this value, so the carousel fits exactly above the heading.
double carouselHeight() { return mallWidth() * 5 / 9; }

}  // namespace

// A repeating timer would otherwise go on until its next tick found the screen gone.
MarketTableViewController::~MarketTableViewController() { stopCarousel(); }

void MarketTableViewController::viewDidLoad() {
    showLoadingHUDInView(*view(), "正在努力加载");
    // The tint stays on the shared bar after the list is left.
    if (auto* nav = navigationController()) nav->navigationBar()->setTintColor(Color::rgb255(253, 100, 36));
    TSRBaseViewController2::viewDidLoad();
    setTitle("愿望商城");
    squareDataManager_ = TSRSquareDataManager::shareInstance();
    // Set before the request below, so the answer has a receiver.
    squareDataManager_->setDelegate(static_cast<TSRSquareDataManagerDelegate*>(this));
    userProfileHttpRequest_ = std::make_shared<TSRUserProfileHttpRequest>();
    userProfileHttpRequest_->setDelegate(static_cast<TSRUserProfileHttpRequestDelegate*>(this));
    const std::string userId = TSRSystemInfoTool::getUserId();
    userProfileHttpRequest_->loadUserProfileWithUserId(userId, userId, "1");
    // What the cache holds now is not shown: the list fills with the first page delivered.
    squareDataManager_->requestHomePageAdsAndGoodsWithLoadType("1");
    // A count the server tells after the page (an exchange, fruit bought and booked) replaces the
    // page's, also while a goods detail covers the list.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    usableFruitObserver_ = UsableFruit::observe([weak](const std::string& count) {
        if (auto self = std::static_pointer_cast<MarketTableViewController>(weak.lock())) {
            self->userUsableFruitNumber_ = count;
        }
    });

    const Rect screen = platform::ui::Screen::main().bounds();
    shopMallTableView_ = std::make_shared<platform::ui::TableView>(Rect(0, 0, screen.width(), screen.height() - 64));
    shopMallTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    shopMallTableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    shopMallTableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    shopMallTableView_->setAccessibilityIdentifier("shopMallTableView");
    // Goes to the very back, because the loading HUD is already in the view and would otherwise be
    // covered by the table.
    view()->insertSubview(shopMallTableView_, 0);
    // Needs the table, since it sets the table's header view. The floating buttons are added after
    // the table and so lie above it.
    buildHeader();
    buildFloatingButtons();
    footer_ = platform::ui::RefreshFooter::attach(*shopMallTableView_, [this] { footerRereshing(); });
}

void MarketTableViewController::buildHeader() {
    const double W = mallWidth();
    const double top = carouselHeight();
    // Leaves the upper part blank for the carousel, which comes only with the first adverts, and
    // keeps 30 points below it for the heading. At a width of 360 the header is 230 high and the
    // heading starts at 200.
    headerView_ = std::make_shared<platform::ui::View>(Rect(0, 0, W, top + 30));
    headerView_->setBackgroundColor(Color::white());
    auto marker = std::make_shared<platform::ui::View>(Rect(7, top + 4, 2, 22));
    marker->setBackgroundColor(Color::black());
    headerView_->addSubview(marker);
    auto heading = std::make_shared<platform::ui::Label>(Rect(15, top, W / 4, 30));
    heading->setText("最新推荐");
    heading->setFont(Font::boldSystemFont(15));
    headerView_->addSubview(heading);
    shopMallTableView_->setTableHeaderView(headerView_);
}

void MarketTableViewController::buildFloatingButtons() {
    const Rect screen = platform::ui::Screen::main().bounds();
    struct Floating {
        // Distance from the foot of the screen up to the button's top edge. The steps of 43 leave
        // 3 points between the 40-point buttons: on a screen 568 high the tops are at 408, 365 and
        // 322.
        double fromBottom;
        const char* image;
        // The member function run on a tap, so one loop can wire up all the buttons.
        void (MarketTableViewController::*action)();
        const char* id;
    };
    static const Floating kButtons[] = {
        {160, "square_shoppingmall_backtopbg", &MarketTableViewController::backTop, "backTopButton"},
        {203, "square_shoppingmall_jumptowishbg", &MarketTableViewController::enterWish, "wishButton"},
        {246, "square_shoppingmall_jumptofruitbasketbg", &MarketTableViewController::enterBasket, "basketButton"},
    };
    for (const auto& f : kButtons) {
        auto b = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
        b->setFrame(Rect(screen.width() - 50, screen.height() - f.fromBottom, 40, 40));
        b->setBackgroundImage(platform::ui::Image::named(f.image));
        b->layer()->setShadowColor(Color::black());
        b->layer()->setShadowOffset({10, 10});
        b->layer()->setShadowRadius(2);
        b->layer()->setShadowOpacity(0.9);
        b->setAccessibilityIdentifier(f.id);
        b->addTarget(this, f.action, platform::ui::ControlEvent::TouchUpInside);
        view()->addSubview(b);
    }
}

void MarketTableViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->navigationBar()->setTranslucent(false);
    // The manager is shared and has a single delegate, which another screen may have taken in the
    // meantime.
    squareDataManager_->setDelegate(static_cast<TSRSquareDataManagerDelegate*>(this));
    userProfileHttpRequest_->setDelegate(static_cast<TSRUserProfileHttpRequestDelegate*>(this));
    auto& analytics = platform::services::AnalyticsClient::shared();
    analytics.beginPage(kPageName);
    analytics.event("tsr_shoppingMall_main");
    // Draws the rows from goodsArr_ again, without asking the server.
    shopMallTableView_->reloadData();
}

void MarketTableViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    platform::services::AnalyticsClient::shared().endPage(kPageName);
    // Clears the delegate only if it is still this screen. A screen that has already put itself
    // there would otherwise lose its replies. The cast gives the address of the same base part
    // that was registered.
    if (squareDataManager_->delegate().get() == static_cast<TSRSquareDataManagerDelegate*>(this)) {
        squareDataManager_->setDelegate(nullptr);
    }
    // This request belongs to the screen alone, so no such check is needed.
    userProfileHttpRequest_->setDelegate(nullptr);
}

void MarketTableViewController::didMoveToParentViewController(platform::ui::ViewController* parent) {
    TSRBaseViewController2::didMoveToParentViewController(parent);
    // Off its navigation stack the list is gone for the user: its carousel stops with it.
    if (!parent) stopCarousel();
}

// Pages ------------------------------------------------------------------------------------------

void MarketTableViewController::loadHomePageAdsAndGoodsWithResult(const TSRHomePageAdsAndGoods& result) {
    // Both lists are replaced, not added to, so the delivered result must hold everything the list
    // is to show, also after a request from the footer.
    adArr_ = result.adList;
    goodsArr_ = result.goodsList;
    // A result without a count keeps the one already known.
    if (result.userUsableFruitNumber) userUsableFruitNumber_ = result.userUsableFruitNumber;
    shopMallTableView_->reloadData();
    // Built once, from the first result that has adverts. Later results change adArr_ but leave
    // the banners alone; an empty first list just postpones the carousel to a later result.
    if (!isCreateAd_ && !adArr_.empty()) {
        createCarousel();
        isCreateAd_ = true;
    }
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    // The HUD stays 1.2 seconds beyond the delivery. The screen may be gone by then, hence the
    // weak pointer.
    platform::performAfterDelay(1.2, [weak] {
        if (auto self = std::static_pointer_cast<MarketTableViewController>(weak.lock())) self->removeHUD();
    });
}

void MarketTableViewController::loadHomePageAdsAndGoodsFailed() {
    Prompts::bar("网络异常!", platform::ui::MessageBarStyle::Error);
    // Nothing more is coming for this page: the loading HUD goes too.
    removeHUD();
}

// Takes the loading HUD away at once and leaves the lists, and so the rows, as they were.
void MarketTableViewController::loadHomePageAdsAndGoodsAnsweredWithoutGoods() { removeHUD(); }

// Asks for more goods with load type "2", where the opening request uses "1". The footer stops
// after two seconds whether or not the answer has come; a later answer still shows, because its
// handler reloads the table itself.
void MarketTableViewController::footerRereshing() {
    squareDataManager_->requestHomePageAdsAndGoodsWithLoadType("2");
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    platform::performAfterDelay(2.0, [weak] {
        auto self = std::static_pointer_cast<MarketTableViewController>(weak.lock());
        if (!self) return;
        self->shopMallTableView_->reloadData();
        self->footer_->endRefreshing();
    });
}

// The own profile --------------------------------------------------------------------------------

bool MarketTableViewController::respondsTo(TSRUserProfileHttpRequestDelegate::Method method) const {
    using M = TSRUserProfileHttpRequestDelegate::Method;
    return method == M::LoadUserProfileWithResultBody || method == M::LoadUserProfileFailed;
}

void MarketTableViewController::loadUserProfileWithResultBody(const nlohmann::json& body) {
    // An unsuccessful reply is passed over silently, and user_ keeps its value.
    if (!replySucceeded(body)) return;
    // The reply's own fields are not read here: the user comes from the local store, looked up by
    // the current user id. If nothing is stored, user_ is left alone and userToPassOn can still
    // fall back on the session's user.
    if (auto stored = TSRUserProfileDao::getUserBaseInfoWithUserId(TSRSystemInfoTool::getUserId())) user_ = stored;
}

void MarketTableViewController::loadUserProfileFailed() {
    // The failure message waits three seconds and is dropped if the screen has gone by then.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    platform::performAfterDelay(3.0, [weak] {
        if (auto self = std::static_pointer_cast<MarketTableViewController>(weak.lock())) self->loadDataFaild();
    });
}

void MarketTableViewController::loadDataFaild() { showOperationResultHUDInView(*view(), "加载失败", false, 1.5); }

// The carousel -----------------------------------------------------------------------------------

void MarketTableViewController::createCarousel() {
    const double W = mallWidth();
    const double H = carouselHeight();
    // Fills exactly the space that buildHeader left above the heading.
    scrollView_ = std::make_shared<platform::ui::ScrollView>(Rect(0, 0, W, H));
    scrollView_->setPagingEnabled(true);
    scrollView_->setBounces(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    // The same object is the table's delegate too, so scrollViewDidScroll has to tell the two
    // scroll views apart.
    scrollView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    scrollView_->setAccessibilityIdentifier("carousel");
    for (std::size_t i = 0; i < adArr_.size(); ++i) {
        auto banner = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
        // Places the banners side by side, one screen width each: at a width of 360 the third
        // starts at 720. The tag holds the index that enterDetailView uses to look up the advert.
        banner->setFrame(Rect(static_cast<double>(i) * W, 0, W, H));
        banner->setTag(static_cast<int>(i));
        banner->setAccessibilityIdentifier("advertButton");
        banner->addTarget(this, &MarketTableViewController::enterDetailView, platform::ui::ControlEvent::TouchUpInside);
        auto picture = std::make_shared<platform::ui::ImageView>(Rect(0, 0, W, H));
        RemoteImageShowing::showInImageView(*picture, adArr_[i]->goodsThumbnail1, nullptr);
        banner->addSubview(picture);
        scrollView_->addSubview(banner);
    }
    // Makes the row of banners scrollable to its end: three adverts at a width of 360 give 1080.
    scrollView_->setContentSize({W * static_cast<double>(adArr_.size()), H});
    scrollView_->setContentOffset({0, 0});
    headerView_->addSubview(scrollView_);

    auto pages = std::make_shared<platform::ui::PageControl>(Rect(W / 2 - 50, H - 20, 100, 20));
    pages->setNumberOfPages(static_cast<int>(adArr_.size()));
    pages->setCurrentPage(0);
    pages->setPageIndicatorTintColor(Color::black());
    pages->setCurrentPageIndicatorTintColor(Color::orange());
    // Added after the scroll view, so the page dots lie on top of the banners.
    headerView_->addSubview(pages);
    // The header keeps the page control alive; this reference must be locked before each use.
    pageControl_ = pages;

    // The timer holds the screen weakly, and stops when the screen leaves its stack.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    // Repeats until invalidated. Each tick moves one page on, and a tick that finds the screen
    // gone ends the timer itself.
    carouselTimer_ = platform::Timer::scheduled(kCarouselInterval, true, [weak](platform::Timer& timer) {
        auto self = std::static_pointer_cast<MarketTableViewController>(weak.lock());
        if (!self) {
            timer.invalidate();
            return;
        }
        self->runPage();
    });
}

void MarketTableViewController::stopCarousel() {
    // There is no timer until adverts have arrived, so leaving before that must not touch it.
    if (carouselTimer_) carouselTimer_->invalidate();
}

void MarketTableViewController::runPage() { runScroll(); }

void MarketTableViewController::runScroll() {
    auto pages = pageControl_.lock();
    // Without a carousel or pages there is nowhere to move to.
    if (!scrollView_ || !pages || pages->numberOfPages() == 0) return;
    const double W = scrollView_->frame().width();
    // Wraps from the last page to the first: with three pages the order is 0, 1, 2, 0.
    const int next = pages->currentPage() + 1 >= pages->numberOfPages() ? 0 : pages->currentPage() + 1;
    // Moves to the page's left edge, so page 2 at a width of 360 means an offset of 720.
    scrollView_->setContentOffset({W * next, 0}, true);
    pages->setCurrentPage(next);
}

void MarketTableViewController::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
    // The goods table reports its scrolling here too; its offsets must not move the page dots.
    if (&scrollView != scrollView_.get()) return;
    auto offset = scrollView.contentOffset();
    // Stops the carousel from being pulled past its first banner: an offset of -30 is set back to
    // 0. There is no such limit at the far end.
    if (offset.x <= 0) {
        offset.x = 0;
        scrollView.setContentOffset(offset);
    }
    if (auto pages = pageControl_.lock()) {
        // Picks the nearest page, changing over at the halfway point: at a width of 360 an offset
        // of 500 gives page 1, and 540 gives page 2.
        pages->setCurrentPage(static_cast<int>(std::lround(offset.x / scrollView.frame().width())));
    }
}

void MarketTableViewController::enterDetailView(platform::ui::Button& sender) {
    // The carousel keeps the adverts it was built with; a later page may list fewer.
    const int index = sender.tag();
    if (index < 0 || index >= static_cast<int>(adArr_.size())) return;
    // Adverts open without the push animation, while rows open with it.
    pushDetail(adArr_[static_cast<std::size_t>(index)], false);
}

// Rows and buttons -------------------------------------------------------------------------------

int MarketTableViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    return static_cast<int>(goodsArr_.size());
}

std::optional<double> MarketTableViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                  const platform::ui::IndexPath&) {
    // Grows with the screen: a width of 360 gives rows of 190 points.
    return mallWidth() / 2 + 10;
}

std::shared_ptr<platform::ui::TableViewCell> MarketTableViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    // All rows share one identifier, so a cell may come back from any other row and has to be
    // given its goods each time.
    auto cell = std::dynamic_pointer_cast<TSRShoppingMallTableViewCell>(table.dequeueReusableCellWithIdentifier("cell"));
    if (!cell) cell = std::make_shared<TSRShoppingMallTableViewCell>(platform::ui::TableViewCellStyle::Default, "cell");
    // A row outside the current goods gets a cell without new goods instead of reading beyond the
    // array.
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(goodsArr_.size())) {
        cell->setGoods(goodsArr_[static_cast<std::size_t>(indexPath.row)]);
    }
    return cell;
}

void MarketTableViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                                 const platform::ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(goodsArr_.size())) return;
    pushDetail(goodsArr_[static_cast<std::size_t>(indexPath.row)], true);
}

// Opens the detail for both adverts and rows. The goods and the count are set before the push, so
// they are in place when the screen comes up. Without a navigation controller nothing opens.
void MarketTableViewController::pushDetail(const std::shared_ptr<TSRGoodsElement>& goods, bool animated) {
    auto detail = std::make_shared<TSRBuyViewController>();
    detail->setTargetGoodsElement(goods);
    // The latest known count: from the last result that had one, or from a newer notice by the
    // observer.
    detail->setTargetUserUsableFruitNumber(userUsableFruitNumber_);
    if (auto* nav = navigationController()) nav->pushViewController(std::move(detail), animated);
}

void MarketTableViewController::backTop() { shopMallTableView_->setContentOffset({0, 0}, true); }

std::shared_ptr<TSRUserElement> MarketTableViewController::userToPassOn() const {
    if (user_) return user_;
    // Before the own profile has come the wish list and the basket still need a user to load.
    auto session = std::make_shared<TSRUserElement>();
    session->userId = TSRSystemInfoTool::getUserId();
    session->userNickName = TSRSystemInfoTool::getUserNickName();
    return session;
}

void MarketTableViewController::enterWish() {
    TSRNavigation::pushUserScreen(*this, TSRNavigation::UserScreen::WishList, userToPassOn());
}

void MarketTableViewController::enterBasket() {
    TSRNavigation::pushUserScreen(*this, TSRNavigation::UserScreen::FruitBasket, userToPassOn());
}
