/*
 * Runs a screen of two pages under one segmented control: a feed table, and a list of recommended
 * users below a picture carousel. viewDidLoad sets up the feed page and asks for the first
 * recommended users, while the meet page stays an empty container until setupImageScrollView fills
 * it. A repeating timer advances the page control, and turnPage scrolls the carousel to match.
 * Changes noted while the screen was away wait in flags that viewWillAppear acts on and clears.
 * The screen becomes the shared data manager's delegate on appearing and gives that up on leaving.
 */
#include "feed/meet/TSRMeetViewController.h"

#include "feed/interaction/FeedOrders.h"
#include "feed/meet/FeedMessages.h"
#include "feed/meet/TSRMeetDataManager.h"

#include "core/ImageQv.h"
#include "core/RemoteImageShowing.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUITextField.h"
#include "core/TSRVelhudTools.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <cmath>

// The screen as a whole: its construction, the two pages and the switch between them, the
// carousel, the search entry, the back-to-top button and what happens when it shows and hides.

using platform::ui::Rect;

namespace {

const platform::ui::Color kOrange = platform::ui::Color::rgb255(253, 100, 36);
// Shared by beginPage and endPage, which must name the same page to form a pair.
constexpr const char* kAnalyticsPage = "tsr_sarolet_main";

double meetScreenWidth() { return platform::ui::Screen::main().bounds().width(); }
double meetScreenHeight() { return platform::ui::Screen::main().bounds().height(); }
// The carousel's height.
double carouselHeight() { return 0.4 * meetScreenHeight() - 64; }

}  // namespace

TSRMeetViewController::TSRMeetViewController() = default;

TSRMeetViewController::~TSRMeetViewController() {
    // A repeating timer would otherwise go on firing after the screen is gone, though its weak
    // pointer would then find nothing.
    if (carouselTimer_) carouselTimer_->invalidate();
}

// The order matters: httpManager_ and its delegate come before loadData, the pages from setupSeg
// before setupTableView puts the table into feedPage_, and the table before the refresh header and
// footer are attached to it.
void TSRMeetViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    backFromContentOfTheInterfaceFlag_ = false;
    const std::string me = TSRSystemInfoTool::getUserId();
    // The own profile, for the session keys the reply refreshes; nobody listens to it.
    userProfileHttpRequest_ = std::make_shared<TSRUserProfileHttpRequest>();
    userProfileHttpRequest_->loadUserProfileWithUserId(me, me, "1");
    httpManager_ = std::make_shared<TSRMeetHttpRequest>();
    httpManager_->setDelegate(this);
    messageArray_.clear();
    if (auto* nav = navigationController()) {
        nav->navigationBar()->setBarStyle(platform::ui::BarStyle::BlackTranslucent);
        nav->navigationBar()->setBarTintColor(kOrange);
    }
    view()->setBackgroundColor(platform::ui::Color::white());
    // The outcome comes later through a callback, so the request can start before the pages exist.
    loadData();
    setupSeg();
    setupTableView();
    setupFriendCir();
    loadFriendCirDataWithRefreshDataFlag(true, kAllCircle);

    feedHeader_ = platform::ui::RefreshFooter::attachHeader(*friendCirTableView_, [this] { loadNewData(); });
    feedFooter_ = platform::ui::RefreshFooter::attach(*friendCirTableView_, [this] { loadMoreCirData(); });
    friendCirTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    // Names the list that the like observer below and viewWillAppear read again.
    cirState_ = kAllCircle;
    // A status found gone anywhere (a detail opened from another list included) leaves the feed.
    statusGoneObserver_ = FeedMessages::dropGoneStatuses(messageArray_, [this] { showRows(); });
    // A like or unlike that took reads the list shown again from the store: now while the feed
    // shows, else when it shows again (another list may hold the data manager meanwhile).
    likeSettledObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        FeedOrders::kLikeSettledNotification, [this](const platform::Notification&) {
            if (isVisible()) loadFriendCirDataWithRefreshDataFlag(false, cirState_);
            else likesChangedAway_ = true;
        });

    // Added to the screen's own view after both pages, so that it lies above them instead of
    // scrolling with the table.
    backTopButton_ = std::make_shared<platform::ui::Button>(Rect(meetScreenWidth() - 50, meetScreenHeight() - 160, 40, 40));
    backTopButton_->setAccessibilityIdentifier("backTop");
    backTopButton_->layer()->setShadowOffset({10, 10});
    backTopButton_->layer()->setShadowRadius(2);
    backTopButton_->layer()->setShadowOpacity(0.9);
    backTopButton_->layer()->setShadowColor(platform::ui::Color::black());
    backTopButton_->setBackgroundImage(ImageQv::imageWithName("square_shoppingmall_backtopbg"));
    backTopButton_->addTarget(this, &TSRMeetViewController::backTop, platform::ui::ControlEvent::TouchUpInside);
    view()->addSubview(backTopButton_);
}

// Asks for page "1" of the recommended users under a loading HUD. Raising firstPageInFlight_ keeps
// the viewWillAppear that follows viewDidLoad from sending the same request a second time.
void TSRMeetViewController::loadData() {
    showLoadingHUDInView(*view(), "载入中...");
    firstPageInFlight_ = true;
    httpManager_->loadRecommendationWithUserId(TSRSystemInfoTool::getUserId(), "1");
}

void TSRMeetViewController::setupSeg() {
    feedPage_ = std::make_shared<platform::ui::View>(view()->bounds());
    feedPage_->setBackgroundColor(platform::ui::Color::white());
    feedPage_->setAccessibilityIdentifier("feedPage");
    view()->addSubview(feedPage_);
    meetPage_ = std::make_shared<platform::ui::View>(view()->bounds());
    meetPage_->setBackgroundColor(platform::ui::Color::white());
    meetPage_->setAccessibilityIdentifier("meetPage");
    // Matches the segment selected at the start, index 0, which is the feed.
    meetPage_->setHidden(true);
    view()->addSubview(meetPage_);

    segmentedControl_ = std::make_shared<platform::ui::SegmentedControl>(std::vector<std::string>{"萨动", "遇见"});
    segmentedControl_->setAccessibilityIdentifier("meetSegments");
    segmentedControl_->setSelectedSegmentIndex(0);
    segmentedControl_->addTarget(this, &TSRMeetViewController::segmentSelected, platform::ui::ControlEvent::ValueChanged);
    const auto font = platform::ui::Font::boldSystemFont(18);
    segmentedControl_->setTitleTextAttributes(font, platform::ui::Color::white(), platform::ui::ControlState::Normal);
    segmentedControl_->setTitleTextAttributes(font, kOrange, platform::ui::ControlState::Selected);
    segmentedControl_->setTintColor(platform::ui::Color::white());
    segmentedControl_->setBackgroundColor(kOrange);
    segmentedControl_->layer()->setBorderColor(platform::ui::Color::white());
    segmentedControl_->layer()->setBorderWidth(1);
    segmentedControl_->sizeToFit();
    // Must follow sizeToFit, as the radius is half the fitted height: a control 30 high gets 15
    // and so fully round ends.
    segmentedControl_->layer()->setCornerRadius(segmentedControl_->frame().height() / 2);
    segmentedControl_->setClipsToBounds(true);
    navigationItem().setTitleView(segmentedControl_);
    // Kept in the order of the segment titles, because segmentSelected uses the segment index
    // directly as the index into this list.
    exampleViews_ = {feedPage_, meetPage_};
}

// Needs feedPage_ from setupSeg. The table is 110 shorter than the view, so a view 700 high gets a
// table of 590.
void TSRMeetViewController::setupTableView() {
    const Rect b = view()->bounds();
    friendCirTableView_ = std::make_shared<platform::ui::TableView>(Rect(0, 0, b.width(), b.height() - 110));
    friendCirTableView_->setAccessibilityIdentifier("FriendCirTableView");
    // A status's text is measured only when its row comes on screen.
    friendCirTableView_->setEstimatedRowHeight(kEstimatedStatusRowHeight);
    friendCirTableView_->setDelegate(this);
    friendCirTableView_->setDataSource(this);
    feedPage_->addSubview(friendCirTableView_);
}

// Shows the page of the chosen segment and hides the other. Choosing index 1 unhides meetPage_ and
// hides feedPage_; an index outside the list, or a page already showing, changes nothing.
void TSRMeetViewController::segmentSelected() {
    const int index = segmentedControl_->selectedSegmentIndex();
    if (index < 0 || index >= static_cast<int>(exampleViews_.size())) return;
    const auto& page = exampleViews_[static_cast<std::size_t>(index)];
    if (!page->isHidden()) return;
    for (const auto& other : exampleViews_) other->setHidden(other != page);
}

// One carousel slot, as wide as the screen. The 64 taken off its height is the room for the search
// row (30), a gap (4) and the title bar (30) in the header: on a screen 800 high the header has
// 320 and the carousel 256.
Rect TSRMeetViewController::carouselRect(double x, double y) const {
    return Rect(x, y, meetScreenWidth(), carouselHeight());
}

// Builds the meet page's content once. imageList_ must be filled beforehand, since the page
// control's count, the pictures and the wrap-around copies are all taken from it here and a later
// call returns at once. meetPageBuilt_ also tells viewWillAppear that the first page need not be
// asked for again.
void TSRMeetViewController::setupImageScrollView() {
    if (meetPageBuilt_) return;
    meetPageBuilt_ = true;
    const double w = meetScreenWidth();
    const double p = carouselHeight();
    // The timer holds the screen weakly: the tab bar may let the screen go.
    std::weak_ptr<TSRMeetViewController> weak =
        std::static_pointer_cast<TSRMeetViewController>(sharedController());
    carouselTimer_ = platform::Timer::scheduled(5.0, true, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->runTimePage();
    });

    auto header = std::make_shared<platform::ui::View>(Rect(0, 0, w, 0.4 * meetScreenHeight()));
    header->setBackgroundColor(platform::ui::Color::white());

    scrollView_ = std::make_shared<platform::ui::ScrollView>(carouselRect(0, 0));
    scrollView_->setAccessibilityIdentifier("carousel");
    scrollView_->setBounces(true);
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    // The carousel cannot be dragged; it moves through turnPage, called by the timer or by the
    // page control.
    scrollView_->setUserInteractionEnabled(false);
    scrollView_->setDelegate(this);
    header->addSubview(scrollView_);

    // Starts 20 above the carousel's lower edge and is 18 high: on a screen 800 high it spans 236
    // to 254, inside the carousel's 256.
    pageControl_ = std::make_shared<platform::ui::PageControl>(Rect(w / 2 - 50, 0.4 * meetScreenHeight() - 84, 100, 18));
    pageControl_->setCurrentPageIndicatorTintColor(platform::ui::Color::red());
    pageControl_->setPageIndicatorTintColor(platform::ui::Color::black());
    pageControl_->setNumberOfPages(static_cast<int>(imageList_.size()));
    pageControl_->setCurrentPage(0);
    pageControl_->addTarget(this, &TSRMeetViewController::turnPage, platform::ui::ControlEvent::ValueChanged);

    auto searchField = TSRUITextField::initWithFrame(Rect(10, p, w - 20, 30), "35-35_87", "35-35_53");
    searchField->setClearButtonMode(platform::ui::TextFieldViewMode::Always);
    searchField->setPlaceholder("搜索好友");
    header->addSubview(searchField);
    // The button covers the field: a tap opens the user search, and the field never edits.
    auto searchButton = std::make_shared<platform::ui::Button>(Rect(0, p, w, 30));
    searchButton->setAccessibilityIdentifier("searchEntry");
    searchButton->addTarget(this, &TSRMeetViewController::goToSearchVCAction, platform::ui::ControlEvent::TouchUpInside);
    header->addSubview(searchButton);

    auto titleBar = std::make_shared<platform::ui::View>(Rect(0, p + 34, w, 30));
    titleBar->setBackgroundColor(platform::ui::Color::rgb255(242, 242, 242, 0.9));
    auto title = std::make_shared<platform::ui::Label>(Rect(10, 5, 100, 20));
    title->setText("红人推荐");
    title->setTextColor(platform::ui::Color::rgb(1, 0.4, 0, 0.9));
    title->setFont(platform::ui::Font::boldSystemFont(14));
    titleBar->addSubview(title);
    header->addSubview(titleBar);

    recommendView_ = std::make_shared<platform::ui::TableView>(Rect(0, 0, w, meetScreenHeight() - 112));
    recommendView_->setAccessibilityIdentifier("recommendView");
    recommendView_->setDelegate(this);
    recommendView_->setDataSource(this);
    recommendView_->setBackgroundColor(platform::ui::Color::rgb255(242, 242, 242, 0.9));
    recommendView_->setTableHeaderView(header);
    recommendFooter_ = platform::ui::RefreshFooter::attach(*recommendView_, [this] { footerRereshing(); });
    meetPage_->addSubview(recommendView_);
    // A child of the table rather than of the header, added after the header so that it lies above
    // the pictures. The header starts at the table's origin, so the same coordinates fit, and the
    // dots scroll away together with the carousel.
    recommendView_->addSubview(pageControl_);

    const std::size_t n = imageList_.size();
    // Picture i goes into slot i + 1, because slot 0 is kept for a copy: three pictures on a
    // screen 300 wide sit at x 300, 600 and 900.
    for (std::size_t i = 0; i < n; ++i) {
        auto picture = std::make_shared<platform::ui::ImageView>(carouselRect(w * static_cast<double>(i + 1), 0));
        picture->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        RemoteImageShowing::showInImageView(*picture, imageList_[i], nullptr);
        scrollView_->addSubview(picture);
    }
    // Must come before n - 1 is formed, which would wrap around to a huge unsigned index for an
    // empty list. The table, search entry and footer are already in place by now.
    if (n == 0) return;
    // A copy of the last picture before the first and of the first after the last, so the
    // carousel can wrap around.
    for (auto [index, x] : {std::pair{n - 1, 0.0}, std::pair{std::size_t{0}, w * static_cast<double>(n + 1)}}) {
        // With three pictures 300 wide, the copy of picture 2 lands at x 0 and the copy of picture
        // 0 at 1200.
        auto copy = std::make_shared<platform::ui::ImageView>(carouselRect(x, 0));
        copy->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
        copy->setClipsToBounds(true);
        RemoteImageShowing::showInImageView(*copy, imageList_[index], nullptr);
        scrollView_->addSubview(copy);
    }
    // Two slots more than there are pictures, for the copies: 1500 wide for three pictures of 300.
    // The carousel then starts without animation at slot 1, the first real picture.
    scrollView_->setContentSize({w * static_cast<double>(n + 2), p});
    scrollView_->setContentOffset({0, 0});
    scrollView_->scrollRectToVisible(carouselRect(w, 0), false);
}

// Steps the page control and lets turnPage do the scrolling. Three pictures give 0, 1, 2, 0, so
// the last step runs back from slot 3 to slot 1 and not on into the copy.
void TSRMeetViewController::runTimePage() {
    if (!pageControl_) return;
    int page = pageControl_->currentPage() + 1;
    // The size is cast before the subtraction, so an empty list compares with -1 and the page
    // falls back to 0.
    if (page > static_cast<int>(imageList_.size()) - 1) page = 0;
    pageControl_->setCurrentPage(page);
    turnPage();
}

// Scrolls to the page control's current page, which lies one slot further on because of the
// leading copy: page 0 is at x = one screen width. The timer's step and a tap on the dots both end
// here.
void TSRMeetViewController::turnPage() {
    if (!scrollView_ || imageList_.empty()) return;
    const int page = pageControl_->currentPage();
    scrollView_->scrollRectToVisible(carouselRect(meetScreenWidth() * (page + 1), -64), true);
}

// Swaps a copy for the real picture it shows. The jump is not animated, so the picture appears to
// stay where it is while the offset moves to the other end.
void TSRMeetViewController::scrollViewDidEndDecelerating(platform::ui::ScrollView&) {
    // Only the carousel is checked, whichever scroll view stopped.
    if (!scrollView_ || imageList_.empty()) return;
    const double w = scrollView_->frame().width();
    const double x = scrollView_->contentOffset().x;
    const auto n = static_cast<double>(imageList_.size());
    // Gives the slot number at rest. With w 300 and n 3, x 0 gives floor(-100 / 300) + 1 = 0, the
    // leading copy, and the carousel jumps to 900; x 1200 gives floor(1100 / 300) + 1 = 4, the
    // trailing copy, and it jumps to 300. At x 300 the result is 1 and nothing moves.
    const int index = static_cast<int>(std::floor((x - w / n) / w)) + 1;
    if (index == 0) scrollView_->scrollRectToVisible(carouselRect(meetScreenWidth() * n, 0), false);
    else if (index == static_cast<int>(n) + 1) scrollView_->scrollRectToVisible(carouselRect(meetScreenWidth(), 0), false);
}

void TSRMeetViewController::goToSearchVCAction() {
    TSRNavigation::pushUserScreen(*this, TSRNavigation::UserScreen::UserSearch, nullptr);
}

void TSRMeetViewController::backTop() { friendCirTableView_->setContentOffset({0, 0}, true); }

// Only notes the result; the reload waits for the next viewWillAppear. The last call before that
// counts, so a false takes back an earlier true.
void TSRMeetViewController::backFromContentOfTheInterface(bool deleted) { backFromContentOfTheInterfaceFlag_ = deleted; }

void TSRMeetViewController::removeHUD() {
    if (!HUD_) return;
    HUD_->removeFromSuperview();
    HUD_.reset();
}

void TSRMeetViewController::showLoadingHUDInView(platform::ui::View& view, const std::string& message) {
    // HUD_ holds a single overlay. Without this, a second call would lose the pointer to the first
    // and removeHUD could no longer take it down.
    removeHUD();
    HUD_ = TSRVelhudTools::showHUDInView(view, message, "", true);
}

void TSRMeetViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->navigationBar()->setTranslucent(false);
    // Taken back before the loads below, since another screen may have become the delegate while
    // this one was away.
    TSRMeetDataManager::shareInstance()->setDelegate(this);
    // A deletion reported by a content screen takes precedence over changed likes, so at most one
    // of the two loads starts. Both flags are cleared whichever branch ran, which keeps the next
    // appearance from repeating the load.
    if (backFromContentOfTheInterfaceFlag_) loadNewData();
    else if (likesChangedAway_) loadFriendCirDataWithRefreshDataFlag(false, cirState_);
    backFromContentOfTheInterfaceFlag_ = false;
    likesChangedAway_ = false;
    // A meet page whose first page failed asks again.
    if (!meetPageBuilt_ && !firstPageInFlight_ && httpManager_) loadData();
    auto& analytics = platform::services::AnalyticsClient::shared();
    analytics.beginPage(kAnalyticsPage);
    analytics.event("tsr_meet_main");
}

void TSRMeetViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    platform::services::AnalyticsClient::shared().endPage(kAnalyticsPage);
    // A screen pushed over this one may already have made itself the manager's delegate.
    TSRMeetDataManager::shareInstance()->clearDelegateIfItIs(this);
}

// Repeats the release from viewWillDisappear; as it is conditional, a delegate set by another
// screen in between stays in place.
void TSRMeetViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    TSRMeetDataManager::shareInstance()->clearDelegateIfItIs(this);
}

// Requests this screen answers (the feed actions and the recommended list).
bool TSRMeetViewController::respondsTo(TSRMeetHttpRequestDelegate::Method m) const {
    using M = TSRMeetHttpRequestDelegate::Method;
    // The request asks here before it calls back, so overriding another delegate callback has no
    // effect until its enumerator is listed. As it stands, just the two outcomes of
    // loadRecommendationWithUserId get through.
    switch (m) {
    case M::LoadRecommendationListWithResultBody:
    case M::LoadRecommendationListWithFailed:
        return true;
    default:
        return false;
    }
}
