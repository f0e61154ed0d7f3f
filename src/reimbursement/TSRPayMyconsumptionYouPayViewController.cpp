/*
 * Builds the pay tab's screen in code, asks the server for pages of reimbursement applications and
 * turns the replies into rows. Choosing a filter resets the paging and makes a fresh request
 * object; the reply refills payOrderArray_, where rows, row buttons and the detail screen find
 * their record by index. Cancellations travel over a separate request object, so that a change of
 * filter does not cut off their answers. When the outcome of a cancellation is unknown, the
 * current filter is loaded again to learn it. viewDidLoad must have run before the other steps,
 * because they use the views, footers and request objects it makes.
 */
#include "reimbursement/TSRPayMyconsumptionYouPayViewController.h"

#include "core/BarButtonItemQv.h"
#include "core/Prompts.h"
#include "core/RemoteImageShowing.h"
#include "core/ReplyCode.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRTimeTools.h"
#include "reimbursement/TSRNoticeViewController.h"
#include "reimbursement/TSRPayApplyViewController.h"
#include "reimbursement/TSRPayDetailViewController.h"
#include "reimbursement/TSRPayStatus.h"
#include "reimbursement/TSRShopDetailViewController.h"
#include "reimbursement/TSRUpLoadMallViewController.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/services/ShareClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <utility>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

const Color kTabOrange = Color::rgb255(255, 102.9, 0);
const Color kTabGrey = Color::rgb255(83, 83, 83);
const Color kTabBand = Color::rgb255(239, 239, 239);
// rgb takes fractions of 1 where rgb255 takes values up to 255: 232.0 / 255 is about 0.91. The
// decimal point matters, since 232 / 255 in integers would be 0.
const Color kTabRowLine = Color::rgb(232.0 / 255, 0.9133, 232.0 / 255);
// The cancellation question, told apart from the share results.
constexpr int kCancelQuestionTag = 1;
// The line under a row's number and time, added once to each row view.
constexpr int kPayRowLineTag = 901;

// What one filter shows and sends: title is the button's caption, own decides whether the request
// carries the user's id or an empty one, and verify is sent as it stands.
struct FilterValues {
    const char* title;
    bool own;
    const char* verify;
};
// Indexed by the Filter enum and by the button's position, so the order here, in Filter and in
// kActions must stay the same. Filter::Rejected is 3, for example, which gives the caption "已驳回",
// the user's own id and verify "2".
constexpr FilterValues kFilters[] = {
    {"全网", false, "1"}, {"审核中", true, "0"}, {"已审核", true, "1"}, {"已驳回", true, "2"}};

}  // namespace

// isFirstEnter_ starts as false in the class, so it is raised here: without it the first
// viewWillAppear would choose no filter and the list would not be loaded.
void TSRPayMyconsumptionYouPayViewController::loadView() {
    ViewController::loadView();
    isFirstEnter_ = true;
    isFootRefreshDataSource_ = false;
    shopsIsFootRefreshDataSource_ = false;
}

// Builds the views and wires them, but asks for no applications; the first load comes from
// viewWillAppear. The order counts near the end, where the footers are attached to tables that
// must exist by then.
void TSRPayMyconsumptionYouPayViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    if (auto* nav = navigationController()) {
        nav->navigationBar()->setBarTintColor(Color::rgb255(255, 76, 0));
        nav->navigationBar()->setTranslucent(true);
    }
    payOrderArray_.clear();
    surroundingShopsArray_.clear();
    backFromUploadMallVC_ = false;
    // This object carries the cancellations. The list loads go through listRequest_, which
    // chooseFilter replaces freely; sharing one object would lose the answer to a cancellation
    // whenever the filter changed.
    squareHttpRequest_ = std::make_shared<TSRSquareHttpRequest>();
    squareHttpRequest_->sendsOrders();
    squareHttpRequest_->setDelegate(static_cast<TSRSquareHttpRequestDelegate*>(this));
    newsBillBar_ = BarButtonItemQv::itemWithIconSmall("pay_mainInterface_neworders", "", [this] { reimbursementRulesClick(); });
    newsShopBar_ = BarButtonItemQv::itemWithIconSmall("shops_icon_upload_shop.png.png", "", [this] { newsShopClick(); });
    if (const auto& b = newsBillBar_->customView()) b->setAccessibilityIdentifier("newApplicationButton");
    if (const auto& b = newsShopBar_->customView()) b->setAccessibilityIdentifier("newShopButton");
    navigationItem().setRightBarButtonItem(newsBillBar_);
    buildSegmentedTitle();
    buildEmptyState();

    const Rect v = view()->bounds();
    // The table starts at 108, the lower edge of the filter bar (64 + 44), and ends 50 above the
    // bottom of the view. In a view 667 high it is 509 high and ends at 617. Moving the bar means
    // changing both numbers.
    myconsumptionYouPayTableView_ = std::make_shared<platform::ui::TableView>(Rect(0, 108, v.width(), v.height() - 158));
    myconsumptionYouPayTableView_->setBackgroundColor(kTabBand);
    myconsumptionYouPayTableView_->setSeparatorColor(Color::clear());
    myconsumptionYouPayTableView_->setRowHeight(kPayRowHeight);
    // Stays hidden until a reply tells whether there are rows to show.
    myconsumptionYouPayTableView_->setHidden(true);
    myconsumptionYouPayTableView_->setAccessibilityIdentifier("myconsumptionYouPayTableView");
    myconsumptionYouPayTableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    myconsumptionYouPayTableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    view()->addSubview(myconsumptionYouPayTableView_);
    buildShopsTable();
    buildFilterBar();

    // Both handlers capture this, so the registrations must not outlive the screen; their tokens
    // are kept as members for that reason.
    applicationsObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        TSRPayApplyViewController::kApplicationSubmittedNotification,
        [this](const platform::Notification&) { applicationSubmitted(); });
    merchantsObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        TSRUpLoadMallViewController::kMerchantUploadedNotification,
        [this](const platform::Notification&) { merchantUploaded(); });

    // The cursors are put at their start before the footers exist, because a footer's action reads
    // its cursor to decide whether and what to load. buildShopsTable must have made the merchants'
    // table by now, as it is dereferenced for its footer below.
    applications_.restart();
    youPayFooter_ = platform::ui::RefreshFooter::attach(*myconsumptionYouPayTableView_, [this] { youPayFooterRereshing(); });
    shops_.restart();
    shopsFooter_ = platform::ui::RefreshFooter::attach(*surroundingShopsTableView_, [this] { surroundingShopsFooterRereshing(); });
}

// The order of the two titles fixes the meaning of the index: 0 is the applications, 1 the
// merchants. showingShops and segmentSelectedEvent both rely on it.
void TSRPayMyconsumptionYouPayViewController::buildSegmentedTitle() {
    const Color orange = Color::rgb255(253, 100, 36);
    segmentedControl_ = std::make_shared<platform::ui::SegmentedControl>(std::vector<std::string>{"为我买单", "品牌商家"});
    segmentedControl_->setTitleTextAttributes(Font::boldSystemFont(18), Color::white(), platform::ui::ControlState::Normal);
    segmentedControl_->setTitleTextAttributes(Font::boldSystemFont(18), orange, platform::ui::ControlState::Selected);
    segmentedControl_->setBackgroundColor(orange);
    segmentedControl_->setTintColor(Color::white());
    segmentedControl_->sizeToFit();
    segmentedControl_->layer()->setBorderColor(Color::white());
    segmentedControl_->layer()->setBorderWidth(1);
    // Half the height gives fully round ends: 15 for a control 30 high. sizeToFit has to come
    // first, since the radius is taken from the frame it sets.
    segmentedControl_->layer()->setCornerRadius(segmentedControl_->frame().height() / 2);
    segmentedControl_->setClipsToBounds(true);
    segmentedControl_->setSelectedSegmentIndex(0);
    segmentedControl_->setAccessibilityIdentifier("segmentedControl");
    segmentedControl_->addTarget(this, &TSRPayMyconsumptionYouPayViewController::segmentSelectedEvent,
                                 platform::ui::ControlEvent::ValueChanged);
    navigationItem().setTitleView(segmentedControl_);
}

// Lays the image and two labels out centred on the screen's width. At a width of 320 the image
// starts at 125 and is 70 wide, the title spans 80 to 240 and the detail 40 to 280. The texts are
// left blank here; showEmptyState sets them when a list turns out empty.
void TSRPayMyconsumptionYouPayViewController::buildEmptyState() {
    const double S = platform::ui::Screen::main().bounds().width();
    emptyDataSourceView_ = std::make_shared<platform::ui::View>(view()->bounds());
    emptyDataSourceView_->setBackgroundColor(kTabBand);
    emptyDataSourceView_->setHidden(true);
    emptyDataSourceView_->setAccessibilityIdentifier("emptyDataSourceView");
    emptydataImageView_ = std::make_shared<platform::ui::ImageView>(Rect(S / 2 - 35, 150, 70, 80));
    emptydataImageView_->setImage(platform::ui::Image::named("icon_emptydata_remainbg"));
    titleRemainLabel_ = std::make_shared<platform::ui::Label>(Rect(S / 4, 260, S / 2, 20));
    titleRemainLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    titleRemainLabel_->setFont(Font::systemFont(16));
    titleRemainLabel_->setTextColor(kTabGrey);
    detailRemainLabel_ = std::make_shared<platform::ui::Label>(Rect(S / 8, 280, 3 * S / 4, 20));
    detailRemainLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    detailRemainLabel_->setFont(Font::systemFont(14));
    detailRemainLabel_->setTextColor(Color::lightGray());
    emptyDataSourceView_->addSubview(emptydataImageView_);
    emptyDataSourceView_->addSubview(titleRemainLabel_);
    emptyDataSourceView_->addSubview(detailRemainLabel_);
    view()->addSubview(emptyDataSourceView_);
}

void TSRPayMyconsumptionYouPayViewController::buildFilterBar() {
    const double S = platform::ui::Screen::main().bounds().width();
    fiveButtonBottomView_ = std::make_shared<platform::ui::View>(Rect(0, 64, S, 44));
    fiveButtonBottomView_->setAccessibilityIdentifier("fiveButtonBottomView");
    using Action = void (TSRPayMyconsumptionYouPayViewController::*)();
    // Entry i must choose the filter whose caption is kFilters[i].title; a swapped pair would load
    // one filter under the caption of another.
    static const Action kActions[] = {&TSRPayMyconsumptionYouPayViewController::allBtnClick,
                                      &TSRPayMyconsumptionYouPayViewController::reviewingBtnClick,
                                      &TSRPayMyconsumptionYouPayViewController::approvedBtnClick,
                                      &TSRPayMyconsumptionYouPayViewController::rejectedBtnClick};
    for (int i = 0; i < 4; ++i) {
        auto b = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
        // S is a double, so i * S / 4 keeps its fraction and the four buttons meet without gaps
        // from rounding.
        b->setFrame(Rect(i * S / 4, 0, S / 4, 42));
        b->setBackgroundColor(Color::white());
        b->setTitle(kFilters[i].title);
        b->titleLabel()->setFont(Font::systemFont(13));
        b->setTitleColor(i == 0 ? kTabOrange : kTabGrey);
        b->addTarget(this, kActions[i], platform::ui::ControlEvent::TouchUpInside);
        fiveButtonBottomView_->addSubview(b);
        auto line = std::make_shared<platform::ui::View>(Rect((1 + 8 * i) * S / 32, 42, 3 * S / 16, 2));
        line->setBackgroundColor(kTabOrange);
        line->setHidden(i != 0);
        fiveButtonBottomView_->addSubview(line);
        filterButtons_[i] = std::move(b);
        filterLines_[i] = std::move(line);
    }
    view()->addSubview(fiveButtonBottomView_);
}

// The view hierarchy and this screen keep ownership; the caller gets a plain pointer, which is
// null before buildFilterBar has run.
platform::ui::Button* TSRPayMyconsumptionYouPayViewController::filterButton(Filter filter) const {
    return filterButtons_[static_cast<int>(filter)].get();
}

// Decides whether this appearance needs a load: a restart at the first filter, a quiet reload
// because an application was submitted meanwhile, or none. A restart rules out the quiet reload,
// so the list is not asked for twice.
void TSRPayMyconsumptionYouPayViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->navigationBar()->setTranslucent(true);
    const bool restarts = isFirstEnter_;
    if (restarts) chooseFilter(Filter::All);
    // The exchange stands first so that the flag is cleared whatever the other conditions say.
    // With the list at Approved, for instance, the note is dropped without a load, which loses
    // nothing: choosing Reviewing later loads that list afresh.
    const bool follows =
        std::exchange(reviewingBehind_, false) && !restarts && filter_ == Filter::Reviewing && !showingShops();
    if (follows) askQuietly();
    // A check that came due while another screen covered the list is this load, or is asked now.
    check_.shown(restarts || follows ? std::optional<int>(listLoadsAsked_) : std::nullopt);
    if (backFromUploadMallVC_) {
        // Cleared before the load, so one accepted upload causes one reload and not another at
        // each later appearance.
        backFromUploadMallVC_ = false;
        surroundingShopsLoadData();
    }
}

// The counterpart of shown() in viewWillAppear: the check learns that the list is covered, and the
// two calls must stay paired.
void TSRPayMyconsumptionYouPayViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    check_.covered();
}

// The control is null until viewDidLoad has built it; the applications count as the side shown
// until then.
bool TSRPayMyconsumptionYouPayViewController::showingShops() const {
    return segmentedControl_ && segmentedControl_->selectedSegmentIndex() == 1;
}

// The screens opened from the applications side go through here because of the flag: once it is
// down, coming back keeps the filter and the rows instead of restarting at the first filter.
// loadView is what raises it again.
void TSRPayMyconsumptionYouPayViewController::push(std::shared_ptr<platform::ui::ViewController> screen) {
    isFirstEnter_ = false;
    if (auto* nav = navigationController()) nav->pushViewController(std::move(screen), true);
}

// Filters and pages ------------------------------------------------------------------------------

void TSRPayMyconsumptionYouPayViewController::allBtnClick() { chooseFilter(Filter::All); }
void TSRPayMyconsumptionYouPayViewController::reviewingBtnClick() { chooseFilter(Filter::Reviewing); }
void TSRPayMyconsumptionYouPayViewController::approvedBtnClick() { chooseFilter(Filter::Approved); }
void TSRPayMyconsumptionYouPayViewController::rejectedBtnClick() { chooseFilter(Filter::Rejected); }

// Starts the chosen filter at page 1. It does not stop when the filter is the one already shown,
// and askQuietly depends on that to reload the list. Reviewing, for example, is index 1: its
// button and underline light up, verifyStr_ becomes "0" and the user's id is sent.
void TSRPayMyconsumptionYouPayViewController::chooseFilter(Filter filter) {
    const int chosen = static_cast<int>(filter);
    for (int i = 0; i < 4; ++i) {
        filterButtons_[i]->setTitleColor(i == chosen ? kTabOrange : kTabGrey);
        filterLines_[i]->setHidden(i != chosen);
    }
    filter_ = filter;
    verifyStr_ = kFilters[chosen].verify;
    // An empty id marks the list of everybody's applications. fillPayRow tests the same emptiness
    // to choose the look of a row, so the string serves both the request and the display.
    allOrSelfUserIdStr_ = kFilters[chosen].own ? TSRSystemInfoTool::getUserId() : std::string();
    applications_.restart();
    // The old rows are not removed here; the next successful reply does that. Until then they stay
    // in payOrderArray_, and a failed load leaves them there.
    needRefreshDataSource_ = true;
    ++listLoadsAsked_;
    // Counts as the person's own choice by default. askQuietly sets the flag again after this
    // method returns.
    listAskedByCheck_ = false;
    // The replies still out for the filter shown before answer a question nobody asks now.
    if (listRequest_) listRequest_->setDelegate(nullptr);
    listRequest_ = std::make_shared<TSRSquareHttpRequest>();
    listRequest_->setDelegate(static_cast<TSRSquareHttpRequestDelegate*>(this));
    isFootRefreshDataSource_ = false;
    // A page the footer was waiting for can no longer arrive, since its request has just lost its
    // delegate; the footer has to be released here or it would go on refreshing.
    youPayFooter_->endRefreshing();
    requestPayPage(1);
}

// Sends the filter's values as chooseFilter last set them. listRequest_ must not be null:
// chooseFilter has just made it, and the footer's action makes it when needed.
void TSRPayMyconsumptionYouPayViewController::requestPayPage(int page) {
    listRequest_->loadMyconsumptionYouPayWithUserId(allOrSelfUserIdStr_, verifyStr_, std::to_string(page));
}

void TSRPayMyconsumptionYouPayViewController::youPayFooterRereshing() {
    if (applications_.atEnd()) {
        Prompts::bar("系统消息", "没有更多数据", platform::ui::MessageBarStyle::Success);
        youPayFooter_->endRefreshing();
        return;
    }
    // Tells the reply to keep the scroll position. It also lifts the silence of a quiet load,
    // because the person has now asked for something and should hear how it went.
    isFootRefreshDataSource_ = true;
    // Null as long as no filter has been chosen.
    if (!listRequest_) {
        listRequest_ = std::make_shared<TSRSquareHttpRequest>();
        listRequest_->setDelegate(static_cast<TSRSquareHttpRequestDelegate*>(this));
    }
    requestPayPage(applications_.page());
}

// Applies one page. The first page after a filter choice replaces the rows and scrolls to the top;
// a page asked for by the footer is appended and leaves the reader where they were. Success and
// failure both end the footer's refreshing and report to check_.
void TSRPayMyconsumptionYouPayViewController::loadMyconsumptionYouPayWithResultBody(const nlohmann::json& body) {
    const bool quiet = listLoadQuiet();
    if (!replySucceeded(body)) {
        if (!quiet) Prompts::bar("网络异常");
        youPayFooter_->endRefreshing();
        check_.failed();
        return;
    }
    applications_.setTotal(platform::json::text(body, "totalpage"));
    const auto& items = platform::json::array(body, "applyList");
    // A page without applications is asked for again.
    applications_.arrived(!items.empty());
    // Clearing waits for a good reply: with 20 old rows, a first page of 5 leaves 5, and a footer
    // page of 5 more makes 10.
    if (needRefreshDataSource_) {
        payOrderArray_.clear();
        needRefreshDataSource_ = false;
    }
    for (const auto& item : items) payOrderArray_.push_back(TSRPayElement::elementFromDictionary(item));
    // The tables and the empty state belong to the side shown.
    if (!showingShops()) {
        // Judged on the whole list, not on this page: an empty further page after 20 loaded rows
        // still leaves the table visible.
        const bool empty = payOrderArray_.empty();
        myconsumptionYouPayTableView_->setHidden(empty);
        // The wording follows the verify carried by the reply, not verifyStr_.
        if (platform::json::text(body, "verify") == std::optional<std::string>("")) {
            showEmptyState(empty, "小特萨罗努力搜索全网", "暂时还没发现报销单，赶紧去报销吧");
        } else {
            showEmptyState(empty, "小特萨罗温馨提示", "您暂时还没发现报销单，赶紧去报销吧");
        }
    }
    if (items.empty() && !quiet) Prompts::bar("系统消息", "没有更多数据", platform::ui::MessageBarStyle::Success);
    youPayFooter_->endRefreshing();
    // Needed even while the merchants side is shown: the array has changed, and the table takes
    // its row count from it.
    myconsumptionYouPayTableView_->reloadData();
    if (isFootRefreshDataSource_) {
        isFootRefreshDataSource_ = false;
    } else {
        myconsumptionYouPayTableView_->setContentOffset(myconsumptionYouPayTableView_->minimumContentOffset(), true);
    }
    // A reply that gets here belongs to the newest filter load, because chooseFilter detaches
    // older requests. The current count is therefore its number, which lets the check tell it from
    // loads asked before the cancellation.
    check_.answered(listLoadsAsked_);
}

// The rows in hand stay as they are. A quiet load fails without a message, but the check is still
// told.
void TSRPayMyconsumptionYouPayViewController::loadMyconsumptionYouPayFaild() {
    if (!listLoadQuiet()) Prompts::bar("网络异常");
    youPayFooter_->endRefreshing();
    check_.failed();
}

// The server may have cancelled the application: the list shown may offer it still. The filter
// shown is loaded again (now when the list shows, else at its return) until the server answers.
void TSRPayMyconsumptionYouPayViewController::checkLostCancel() {
    // The number of the next load, not of the current one: with 4 loads asked so far it passes 5,
    // since the answer to load 4 may describe the list as it was before the cancellation. The
    // number has to be taken before askNow, which can raise the count.
    check_.start(listLoadsAsked_ + 1);
    check_.askNow();
}

void TSRPayMyconsumptionYouPayViewController::applicationSubmitted() {
    // A new application is under review: no other list shows it.
    if (filter_ != Filter::Reviewing || showingShops()) return;
    // While covered, the list is only marked as behind; viewWillAppear reads the mark and loads
    // then.
    if (isVisible()) askQuietly();
    else reviewingBehind_ = true;
}

// Reloads the current filter from page 1 and marks the load as one the person did not ask for.
// check_ calls this through its callback and uses the returned number to recognise the answer.
int TSRPayMyconsumptionYouPayViewController::askQuietly() {
    chooseFilter(filter_);
    // Must follow chooseFilter, which clears the flag.
    listAskedByCheck_ = true;
    return listLoadsAsked_;
}

// Hides or shows the container and its parts together. The texts are set just when it is shown, so
// a caller that hides it may pass whatever it likes.
void TSRPayMyconsumptionYouPayViewController::showEmptyState(bool show, const std::string& title,
                                                            const std::string& detail) {
    emptyDataSourceView_->setHidden(!show);
    emptydataImageView_->setHidden(!show);
    titleRemainLabel_->setHidden(!show);
    detailRemainLabel_->setHidden(!show);
    if (!show) return;
    titleRemainLabel_->setText(title);
    detailRemainLabel_->setText(detail);
}

// Rows -------------------------------------------------------------------------------------------

int TSRPayMyconsumptionYouPayViewController::tableViewNumberOfRowsInSection(platform::ui::TableView& table, int) {
    // This object is the data source of both tables and tells them apart by address; whatever is
    // not the merchants' table is taken for the applications'.
    if (&table == surroundingShopsTableView_.get()) return static_cast<int>(surroundingShopsArray_.size());
    return static_cast<int>(payOrderArray_.size());
}

std::optional<double> TSRPayMyconsumptionYouPayViewController::tableViewHeightForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath&) {
    return &table == surroundingShopsTableView_.get() ? kShopRowHeight : kPayRowHeight;
}

std::shared_ptr<platform::ui::TableViewCell> TSRPayMyconsumptionYouPayViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    if (&table == surroundingShopsTableView_.get()) return shopRow(table, indexPath.row);
    // One identifier per row position: a row view is only ever reused for the same index.
    const std::string identifier = "cellName" + std::to_string(indexPath.row);
    // The cast gives null both when there is no row view to reuse and when it is of another class;
    // either way a new one is made below.
    auto cell = std::dynamic_pointer_cast<TSRPayMyconsumptionYouPayCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = std::make_shared<TSRPayMyconsumptionYouPayCell>(platform::ui::TableViewCellStyle::Subtitle, identifier);
    }
    fillPayRow(*cell, indexPath.row);
    return cell;
}

// Returns null for an index outside the list, which a button's tag can become: a tag of 4 is out
// of range once the list has shrunk to 3. Callers must check. The result shares ownership, so a
// record already handed to the detail screen survives the list being cleared.
std::shared_ptr<TSRPayElement> TSRPayMyconsumptionYouPayViewController::recordAt(int index) const {
    if (index < 0 || index >= static_cast<int>(payOrderArray_.size())) return nullptr;
    return payOrderArray_[static_cast<std::size_t>(index)];
}

// Can run many times on the same row view, so it has to overwrite whatever an earlier record left:
// texts, colours and the visibility of the buttons.
void TSRPayMyconsumptionYouPayViewController::fillPayRow(TSRPayMyconsumptionYouPayCell& cell, int index) {
    auto element = recordAt(index);
    if (!element) return;
    const double V = view()->bounds().width();
    cell.orderNoLabel()->setText("单号：" + element->payId.value_or(""));
    cell.applyForTimeLabel()->setText(TSRTimeTools::getStandardDateStr3FromTimeStampStr(element->payApplyTime.value_or("")));
    // Without the lookup by tag, each refill would lay one more line over the last.
    if (!cell.underlyingView()->viewWithTag(kPayRowLineTag)) {
        auto line = std::make_shared<platform::ui::View>(Rect(5, 22, V - 10, 1));
        line->setBackgroundColor(kTabRowLine);
        line->setTag(kPayRowLineTag);
        cell.underlyingView()->addSubview(line);
    }
    // A record without photos gets placeholders, which the row and the detail show as such.
    if (element->picUrlArray.empty()) element->picUrlArray = TSRPayStatus::placeholderPictures();
    const auto& pictures = element->picUrlArray;
    // The row shows the third picture. With two pictures there is no index 2, so nullopt is passed
    // instead of reading past the end.
    RemoteImageShowing::showInImageView(*cell.forGoodsImageView(),
                                        pictures.size() >= 3 ? std::optional<std::string>(pictures[2]) : std::nullopt,
                                        TSRSystemInfoTool::getUserAvatarImage());
    cell.goodsNameLabel()->setText(element->name.value_or(""));
    cell.submitExpenseAccountLabel()->setText("报销所得");
    cell.reimbursementAmountLabel()->setText("￥" + element->applyApprovedPrice.value_or(""));
    cell.consumptionAreaLabel()->setText(TSRPayStatus::areaForRow(element->area));
    cell.industryLabel()->setText(element->industry.value_or(""));
    cell.commodityPriceRemainLabel()->setText("买单价格");
    cell.forCommodityPricesLabel()->setText("￥" + element->applyPrice.value_or(""));

    // The status alone does not settle the look: the second argument says whether this is
    // everybody's list, which an empty id stands for.
    const auto look = TSRPayStatus::rowLook(element->applyStatus, allOrSelfUserIdStr_.empty());
    cell.submitExpenseAccountRemainLabel()->setText(look.state.text);
    cell.submitExpenseAccountRemainLabel()->setTextColor(look.state.colour);
    platform::ui::Button* shown = nullptr;
    // Goes through the three buttons even after a match, so that a reused row view also hides the
    // one it showed before. At most one is left visible, and shown stays null when the look asks
    // for none of them.
    for (auto [button, kind] : {std::pair{cell.undoButton().get(), TSRPayStatus::RowButton::Undo},
                                std::pair{cell.checkButton().get(), TSRPayStatus::RowButton::Check},
                                std::pair{cell.shareButton().get(), TSRPayStatus::RowButton::Share}}) {
        button->setHidden(kind != look.button);
        if (kind == look.button) shown = button;
    }
    if (shown) {
        // Keeps the right edge 12 from the side at any width: for V = 320 the button starts at
        // 236, is 72 wide and ends at 308.
        shown->setFrame(Rect(3 * V / 4 - 4, 108, V / 4 - 8, 30));
        // The click handlers get just the button and find the record through this tag, so the tag
        // must equal the row's index in payOrderArray_. The hidden buttons cannot be tapped and
        // keep their old tags.
        shown->setTag(index);
    }
    cell.undoButton()->addTarget(this, &TSRPayMyconsumptionYouPayViewController::undoOrderClick,
                                 platform::ui::ControlEvent::TouchUpInside);
    cell.checkButton()->addTarget(this, &TSRPayMyconsumptionYouPayViewController::checkOrderClick,
                                  platform::ui::ControlEvent::TouchUpInside);
    cell.shareButton()->addTarget(this, &TSRPayMyconsumptionYouPayViewController::shareOrderClick,
                                  platform::ui::ControlEvent::TouchUpInside);
    cell.setBackgroundColor(kTabBand);
    cell.setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
}

void TSRPayMyconsumptionYouPayViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                                                               const platform::ui::IndexPath& indexPath) {
    if (&table == surroundingShopsTableView_.get()) {
        // recordAt covers the applications alone, so the merchants' index is checked here.
        if (indexPath.row < 0 || indexPath.row >= static_cast<int>(surroundingShopsArray_.size())) return;
        auto detail = std::make_shared<TSRShopDetailViewController>();
        detail->setDelegate(static_cast<TSRShopDetailViewControllerDelegate*>(this));
        detail->setCurrentShopElement(surroundingShopsArray_[static_cast<std::size_t>(indexPath.row)]);
        push(std::move(detail));
        return;
    }
    if (auto element = recordAt(indexPath.row)) pushDetail(std::move(element));
}

void TSRPayMyconsumptionYouPayViewController::pushDetail(std::shared_ptr<TSRPayElement> element) {
    auto detail = std::make_shared<TSRPayDetailViewController>();
    detail->setCurrentPayElement(std::move(element));
    // Through this delegate the detail reports a cancellation made there, or one whose answer was
    // lost, by the two payDetail methods below.
    detail->setDelegate(static_cast<TSRPayDetailViewControllerDelegate*>(this));
    push(std::move(detail));
}

// Row actions ------------------------------------------------------------------------------------

void TSRPayMyconsumptionYouPayViewController::checkOrderClick(platform::ui::Button& sender) {
    if (auto element = recordAt(sender.tag())) pushDetail(std::move(element));
}

void TSRPayMyconsumptionYouPayViewController::undoOrderClick(platform::ui::Button& sender) {
    auto element = recordAt(sender.tag());
    if (!element) return;
    // The alert's answer brings back a button index and no row, so the record has to be kept until
    // then. Nothing is sent to the server yet.
    tempPayCancelElement_ = std::move(element);
    auto alert = platform::ui::AlertView::create("提示", "确定要撤销报销订单吗？",
                                                 static_cast<platform::ui::AlertViewDelegate*>(this),
                                                 std::string("取消"), {"确定"});
    alert->setTag(kCancelQuestionTag);
    alert->show();
}

void TSRPayMyconsumptionYouPayViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert,
                                                                            int buttonIndex) {
    // Index 1 is "确定", after "取消" at 0. The alerts from sharing have this delegate too but not
    // this tag, so their buttons end here without effect.
    if (alert.tag() != kCancelQuestionTag || buttonIndex != 1 || !tempPayCancelElement_) return;
    // One cancellation at a time; a second "确定" while one is out would only repeat it.
    if (cancelling_) return;
    // Both reply methods must lower this flag again, success and failure alike; otherwise no
    // further cancellation could be sent.
    cancelling_ = true;
    squareHttpRequest_->cancelTheReimbursementInterfaceWithApplyId(tempPayCancelElement_->payId.value_or(""));
}

// A reply that arrives may still be a refusal, so its content is checked before the list is
// touched. After a success the record is taken out locally, without a new load.
void TSRPayMyconsumptionYouPayViewController::cancelTheReimbursementInterfaceWithResultBody(const nlohmann::json& body) {
    cancelling_ = false;
    if (!replySucceeded(body)) {
        // Not cancelled: the application stays in the list.
        Prompts::bar("撤销失败");
        return;
    }
    Prompts::bar("撤销成功", platform::ui::MessageBarStyle::Success);
    if (tempPayCancelElement_) dropCancelledApplication(tempPayCancelElement_->payId);
    else myconsumptionYouPayTableView_->reloadData();
}

// Cancelled from its detail: the list drops it as after a cancel from its row, so that coming
// back the person is not offered, under review, an application the server has cancelled.
void TSRPayMyconsumptionYouPayViewController::payDetailCancelledApplication(const TSRPayElement& element) {
    dropCancelledApplication(element.payId);
}

// The detail screen sent that cancellation and heard nothing back, so the list is used to find
// out, just as for one sent from a row.
void TSRPayMyconsumptionYouPayViewController::payDetailLostCancelAnswer(const TSRPayElement&) { checkLostCancel(); }

// The first record of that id leaves the list.
void TSRPayMyconsumptionYouPayViewController::dropCancelledApplication(const std::optional<std::string>& payId) {
    // Compared by id and not by pointer: a reload in the meantime builds new elements for the same
    // applications, and the old pointer would match none of them. When no record has the id,
    // nothing is erased.
    auto it = std::find_if(payOrderArray_.begin(), payOrderArray_.end(),
                           [&](const std::shared_ptr<TSRPayElement>& e) { return e->payId == payId; });
    if (it != payOrderArray_.end()) payOrderArray_.erase(it);
    // Erasing shifts the later records, so their rows must be filled again to renumber the button
    // tags. After index 1 of 4 goes, the former 2 is 1, and an old tag would lead a tap to its
    // neighbour.
    myconsumptionYouPayTableView_->reloadData();
}

void TSRPayMyconsumptionYouPayViewController::cancelTheReimbursementInterfaceFaild() {
    cancelling_ = false;
    Prompts::bar("网络异常");
    // A failure that leaves no doubt about the outcome needs nothing but the message; the list is
    // asked just when the server may have cancelled the application all the same.
    if (squareHttpRequest_->lastFailureLeftOutcomeUnknown()) checkLostCancel();
}

void TSRPayMyconsumptionYouPayViewController::shareOrderClick(platform::ui::Button& sender) {
    auto element = recordAt(sender.tag());
    if (!element) return;
    tempSharePayElement_ = element;
    platform::services::ShareContent content;
    // The approved amount takes the place of %@: "12.50" gives "报销12.50RMB，不花自己钱感觉倍爽！". A record
    // without one leaves the place empty.
    content.content = platform::text::format("报销%@RMB，不花自己钱感觉倍爽！", {element->applyApprovedPrice.value_or("")});
    content.defaultContent = "指尖上的愿望，特萨罗等待您的加入！";
    content.description = content.defaultContent;
    content.title = "我消费，特萨罗给报销";
    // The picture is optional: without an avatar, or when it cannot be encoded as JPEG, the
    // content goes out with no image data.
    if (auto avatar = TSRSystemInfoTool::getUserAvatarImage()) {
        if (auto jpeg = avatar->jpegData(1.0)) content.imageData = std::move(*jpeg);
    }
    content.url = TSRSystemInfoTool::getUserInviteUrl();
    // The answer can come after this screen is gone. A weak reference neither keeps the screen
    // alive nor dangles: the lock in the callback then fails and nothing is shown. weak_from_this
    // works because the screen is held by a shared_ptr.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    platform::services::ShareClient::shared().showShareSheet(
        std::move(content), {}, true,
        [weak](platform::services::SharePlatform, platform::services::ShareState state,
               const platform::services::ShareError& error) {
            auto self = weak.lock();
            if (!self) return;
            // Two steps, because the weak reference is to the Responder base: first down to this
            // class, then up to the delegate base. With several bases the addresses can differ, so
            // a reinterpreting cast would be wrong.
            auto* delegate = static_cast<platform::ui::AlertViewDelegate*>(
                std::static_pointer_cast<TSRPayMyconsumptionYouPayViewController>(self).get());
            // States other than success and failure pass without a message.
            if (state == platform::services::ShareState::Success) {
                platform::ui::AlertView::create("特萨罗", "分享成功", delegate, std::string("OK"))->show();
            } else if (state == platform::services::ShareState::Fail) {
                platform::logLine("ui", platform::text::format("分享失败,错误码:%ld,错误描述%@",
                                                               {static_cast<long long>(error.code), error.description}));
                platform::ui::AlertView::create("Sorry", "分享失败，应用没安装 ，或请看日志错误描述", delegate,
                                                std::string("确定"))
                    ->show();
            }
        });
}

// Segments and the new application ---------------------------------------------------------------

void TSRPayMyconsumptionYouPayViewController::reimbursementRulesClick() {
    auto notice = std::make_shared<TSRNoticeViewController>();
    notice->setAgreeState(TSRNoticeViewController::kFromPayTab);
    push(std::move(notice));
}

void TSRPayMyconsumptionYouPayViewController::segmentSelectedEvent(platform::ui::SegmentedControl& control) {
    if (control.selectedSegmentIndex() == 1) {
        fiveButtonBottomView_->setHidden(true);
        myconsumptionYouPayTableView_->setHidden(true);
        surroundingShopsTableView_->setHidden(false);
        navigationItem().setRightBarButtonItem(newsShopBar_);
        // Loads the merchants at each switch to this side, whatever is already in the array.
        surroundingShopsLoadData();
        return;
    }
    fiveButtonBottomView_->setHidden(false);
    // Shown at once with the rows in hand; the reply to the load below hides it again if the list
    // is empty.
    myconsumptionYouPayTableView_->setHidden(false);
    surroundingShopsTableView_->setHidden(true);
    navigationItem().setRightBarButtonItem(newsBillBar_);
    // Coming back restarts at the first filter, even if another one was chosen before the switch.
    allBtnClick();
}

// Replies ----------------------------------------------------------------------------------------

bool TSRPayMyconsumptionYouPayViewController::respondsTo(TSRSquareHttpRequestDelegate::Method method) const {
    using M = TSRSquareHttpRequestDelegate::Method;
    // A reply method added to this class has to be listed here too, otherwise respondsTo answers
    // false for it.
    switch (method) {
    case M::LoadMyconsumptionYouPayWithResultBody:
    case M::LoadMyconsumptionYouPayFaild:
    case M::CancelTheReimbursementInterfaceWithResultBody:
    case M::CancelTheReimbursementInterfaceFaild:
    case M::LoadSurroundingShopsWithResultBody:
    case M::LoadSurroundingShopsFaild: return true;
    default: return false;
    }
}
