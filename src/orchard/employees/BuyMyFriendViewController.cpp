/*
 * Shows candidates for hire as a grid of cards, lets the user search them, and places a hire from
 * a card's button. The full grid and the result grid share this controller as data source and
 * delegate, so the callbacks compare the view's address to choose between userList_ and results_.
 * A rising keyboard switches to the result grid, and the replaced back button switches back. Each
 * button's tag carries its row to hire(), which hands the candidate to HireOrder; outcomes come
 * back through orderMovedOn() or the request's hire callbacks.
 */
#include "orchard/employees/BuyMyFriendViewController.h"

#include "orchard/employees/EmployeeRules.h"
#include "orchard/employees/HireOrder.h"

#include "core/RemoteImageShowing.h"
#include "core/TSRFriendStore.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Log.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NotificationNames.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

double pickerW() { return platform::ui::Screen::main().bounds().width(); }
double pickerH() { return platform::ui::Screen::main().bounds().height(); }
Color cardEdge() { return Color::rgb255(253, 153, 96); }

}  // namespace

// Stacks the parts downward, each placed from the frame of the one above. For a card 150 wide the
// picture is 100 square and ends at y 125, the name runs from 130 to 150, the price from 160 to
// 176, and the button starts at 190. Moving one part therefore shifts those below it.
BuyMyFriendCollectionViewCell::BuyMyFriendCollectionViewCell(const Rect& frame) : CollectionViewCell(frame) {
    setBackgroundColor(Color::white());
    layer()->setBorderWidth(2);
    layer()->setBorderColor(cardEdge());
    const double w = frame.width();
    iconView_ = std::make_shared<platform::ui::ImageView>(Rect(25, 25, w - 50, w - 50));
    iconView_->layer()->setBorderWidth(1.5);
    iconView_->layer()->setBorderColor(cardEdge());
    // Adds the label to the card as well as styling it, so the two calls below need no
    // addSubview().
    auto label = [&](const Rect& r) {
        auto l = std::make_shared<platform::ui::Label>(r);
        l->setFont(Font::boldSystemFont(14));
        l->setTextColor(EmployeeRules::marketOrange());
        l->setTextAlignment(platform::ui::TextAlignment::Center);
        addSubview(l);
        return l;
    };
    addSubview(iconView_);
    nameLabel_ = label({25, iconView_->frame().maxY() + 5, w - 50, 20});
    priceLabel_ = label({25, nameLabel_->frame().maxY() + 10, w - 50, 16});
    buyBtn_ = std::make_shared<platform::ui::Button>(Rect(70, priceLabel_->frame().y() + 30, 50, 25));
    buyBtn_->setTitle(std::string("购买"));
    buyBtn_->setTitleEdgeInsets({2, 0, 0, 0});
    buyBtn_->setTitleColor(Color::white());
    buyBtn_->titleLabel()->setFont(Font::named("GeezaPro-bold", 16));
    buyBtn_->setBackgroundImage(platform::ui::Image::named("square_buybtn_bg"));
    addSubview(buyBtn_);
}

// Gives an empty note when there is no friend store, no user id, no such friend or no note, so
// callers test just for emptiness. It is also handed to the search as its source of notes.
std::string BuyMyFriendViewController::noteFor(const std::string& userId) {
    auto* store = TSRFriendStore::sharedIfAny();
    if (!store || userId.empty()) return {};
    const auto row = store->getFriendWithUserId(userId);
    return row && row->userNote ? *row->userNote : std::string();
}

void BuyMyFriendViewController::openFrom(platform::ui::ViewController& from,
                                         std::vector<std::shared_ptr<TSREmployeeElement>> candidates) {
    platform::services::AnalyticsClient::shared().event("tsr_longtermEmployeeMarketInfo_loadUserListToHire");
    auto picker = std::make_shared<BuyMyFriendViewController>();
    picker->setTitle("雇佣职员");
    // The candidates have to be in place before the push, because viewDidLoad() goes through them
    // and the grids count them.
    picker->setUserList(std::move(candidates));
    picker->setShouldReturnAfterPicking(true);
    if (auto* nav = from.navigationController()) nav->pushViewController(picker, true);
}

// Both the layout and newly made cells take their size from here, so a card's inner frames match
// the space it is given. A 320 x 480 screen whose mode is 640 x 960 gets cards of 128 x 212, 20 of
// that being the extra height.
platform::ui::Size BuyMyFriendViewController::cardSize() {
    const auto mode = platform::ui::Screen::main().currentModeSize();
    const bool small = mode && mode->width == 640 && mode->height == 960;
    return platform::ui::Size{pickerW() / 2.5, pickerH() / 2.5 + (small ? 20 : 0)};
}

void BuyMyFriendViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    // The placeholder is written into the shared elements themselves, so whoever else holds these
    // candidates sees it too. Null entries are passed over.
    for (const auto& candidate : userList_)
        if (candidate && candidate->userNickName.value_or("").empty()) candidate->userNickName = "匿名";
    const double W = pickerW();
    contactSearchTextField_ = TSRUITextField::initWithFrame(Rect(10, 7, W - 20, 28), std::string("Sarolet-search_bg"),
                                                            std::string("Sarolet-search_bgHigh"));
    contactSearchTextField_->setPlaceholder("搜索");
    contactSearchTextField_->setFont(Font::named("GeezaPro", 15));
    contactSearchTextField_->setClearButtonMode(platform::ui::TextFieldViewMode::Always);
    contactSearchTextField_->setAccessibilityIdentifier("contactSearchTextField");
    contactSearchTextField_->addTarget(this, &BuyMyFriendViewController::textChangeAction,
                                       platform::ui::ControlEvent::EditingChanged);
    view()->addSubview(contactSearchTextField_);
    const double width = view()->frame().width(), height = view()->frame().height();
    // Both grids start at the same y and lie over each other, so one is hidden while the other is
    // in use. They differ in height, reuse name and accessibility identifier.
    auto grid = [&](double gridHeight, const char* reuse, const char* id) {
        auto g = std::make_shared<platform::ui::CollectionView>(Rect(0, 35, width, gridHeight),
                                                                std::make_shared<platform::ui::CollectionViewFlowLayout>());
        g->setBackgroundColor(Color::clear());
        g->setDataSource(this);
        g->setDelegate(this);
        g->setAccessibilityIdentifier(id);
        g->registerCell(reuse, [] {
            const auto size = cardSize();
            return std::make_shared<BuyMyFriendCollectionViewCell>(Rect(0, 0, size.width, size.height));
        });
        view()->addSubview(g);
        return g;
    };
    contactSearchResultTableView_ = grid(height - 256, "SerchCell", "contactSearchResultTableView");
    // This hidden flag also marks the mode: textChangeAction() takes a visible result grid to mean
    // that a search is on.
    contactSearchResultTableView_->setHidden(true);
    contactTableView_ = grid(height - 100, "Cell", "contactTableView");
    httpManager_ = std::make_shared<TSRSquareHttpRequest>();
    httpManager_->setDelegate(this);
}

void BuyMyFriendViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    // viewWillDisappear() clears the delegate, so it has to be set again each time the picker
    // returns.
    httpManager_->setDelegate(this);
    // The observer is held just between appearing and disappearing; otherwise a keyboard raised on
    // another screen would throw this one into search mode.
    keyboardShowObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        platform::ui::kKeyboardWillShowNotification, [this](const platform::Notification&) { keyboardWillShow(); });
}

void BuyMyFriendViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    // Dropping the observer and the delegate together keeps later keyboard and request callbacks
    // from reaching a picker that has left the screen.
    keyboardShowObserver_ = {};
    httpManager_->setDelegate(nullptr);
}

// Builds a fresh button for each change of mode, so it carries a single action: leaving the
// search, or going back to the parent screen.
void BuyMyFriendViewController::setBackButton(void (BuyMyFriendViewController::*action)()) {
    auto back = std::make_shared<platform::ui::Button>(Rect(0, 0, 11, 20));
    back->setBackgroundColor(Color::clear());
    back->setImage(platform::ui::Image::named("navigationBar_backBtn_normal.png"));
    back->setImage(platform::ui::Image::named("navigationBar_backBtn_selected.png"), platform::ui::ControlState::Selected);
    back->setAccessibilityIdentifier("searchBackBtn");
    back->addTarget(this, action, platform::ui::ControlEvent::TouchUpInside);
    navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));
}

// Enters search mode with a clean slate. results_ is emptied before the reload because the grid
// takes its count from it, and the search is rebuilt from the present candidates. The text is
// cleared too, so a keyboard that is shown again starts the search over.
void BuyMyFriendViewController::keyboardWillShow() {
    contactTableView_->setHidden(true);
    results_.clear();
    contactSearchResultTableView_->setHidden(false);
    contactSearchTextField_->setText("");
    contactSearchResultTableView_->reloadData();
    search_.emplace(userList_, noteFor);
    setBackButton(&BuyMyFriendViewController::exitSearchMode);
}

// Reverses keyboardWillShow(): the full grid returns, the results and the search object are
// dropped, and the back button leads to the parent again. Clearing results_ has to come before the
// reload here as well.
void BuyMyFriendViewController::exitSearchMode() {
    contactTableView_->setHidden(false);
    contactTableView_->reloadData();
    results_.clear();
    contactSearchResultTableView_->setHidden(true);
    contactSearchResultTableView_->reloadData();
    contactSearchTextField_->resignFirstResponder();
    contactSearchTextField_->setText("");
    search_.reset();
    setBackButton(&TSRBaseViewController2::backToParentAction);
}

void BuyMyFriendViewController::textChangeAction() {
    if (contactSearchResultTableView_->isHidden()) return;
    // Covers a visible result grid whose search object is absent, so the call below has something
    // to work on.
    if (!search_) search_.emplace(userList_, noteFor);
    results_ = search_->search(contactSearchTextField_->text());
    contactSearchResultTableView_->reloadData();
}

void BuyMyFriendViewController::hire(const std::shared_ptr<TSREmployeeElement>& candidate) {
    // A refused order ends here, so the analytics event counts just the hires that were placed.
    if (!HireOrder::place(candidate, this, EmployeeRules::kNetworkFault)) return;
    platform::services::AnalyticsClient::shared().event("tsr_longtermEmployeeMarketInfo_hire");
}

void BuyMyFriendViewController::buyBtnClick(platform::ui::Button& sender) {
    // The tag is the row written when the cell was filled. A negative tag would become a huge
    // unsigned number, which the range check rejects along with rows past the end.
    const auto row = static_cast<std::size_t>(sender.tag());
    if (row < userList_.size()) hire(userList_[row]);
}

void BuyMyFriendViewController::searchBtnClick(platform::ui::Button& sender) {
    const auto row = static_cast<std::size_t>(sender.tag());
    // The results may have been replaced since the cell was filled, so the row is checked against
    // the present list.
    if (row < results_.size()) hire(results_[row]);
}

// Claims the two hire callbacks alone; for any other method of the request's delegate the answer
// is no.
bool BuyMyFriendViewController::respondsTo(TSRSquareHttpRequestDelegate::Method method) const {
    return method == TSRSquareHttpRequestDelegate::Method::HireWithResultBody ||
           method == TSRSquareHttpRequestDelegate::Method::HireFailed;
}

void BuyMyFriendViewController::hireWithResultBody(const nlohmann::json& body) {
    platform::ui::AlertView::create(EmployeeRules::hireResultTitle(body), "", nullptr, std::string("确定"))->show();
}

// A hire without an answer is said, not only logged.
void BuyMyFriendViewController::hireFailed() {
    platform::logLine("BuyMyFriendViewController", "fail");
    platform::ui::AlertView::create(EmployeeRules::kNetworkFault, "", nullptr, std::string("确定"))->show();
}

bool BuyMyFriendViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

void BuyMyFriendViewController::orderMovedOn(UnsettledOrder& order) {
    // Failure gets a log line in addition; the state, whichever it is, then goes to
    // HireOrder::tell() with the same fault text that hire() gave when placing the order.
    if (order.state() == UnsettledOrder::State::Failed) platform::logLine("BuyMyFriendViewController", "fail");
    HireOrder::tell(order, EmployeeRules::kNetworkFault);
}

int BuyMyFriendViewController::collectionViewNumberOfItemsInSection(platform::ui::CollectionView& view, int) {
    return static_cast<int>(&view == contactTableView_.get() ? userList_.size() : results_.size());
}

std::shared_ptr<platform::ui::CollectionViewCell> BuyMyFriendViewController::collectionViewCellForItemAtIndexPath(
    platform::ui::CollectionView& view, const platform::ui::IndexPath& indexPath) {
    // One test settles four things: the reuse name, the list, where the note comes from and which
    // handler the button gets. They must agree, or a tap would hire from the wrong list.
    const bool full = &view == contactTableView_.get();
    auto cell = std::static_pointer_cast<BuyMyFriendCollectionViewCell>(
        view.dequeueReusableCellWithReuseIdentifierForIndexPath(full ? "Cell" : "SerchCell", indexPath));
    const auto& list = full ? userList_ : results_;
    const auto row = static_cast<std::size_t>(indexPath.item());
    // An index past the end, as after the results have shrunk, gets the cell back as it was
    // dequeued instead of reading outside the list.
    if (row >= list.size()) return cell;
    const auto& candidate = list[row];
    RemoteImageShowing::showInImageView(*cell->iconView(), candidate->userAvatar,
                                        TSRSystemInfoTool::getUserDefaultAvatarImage());
    // The full grid looks the note up in the friend store, while the result grid uses the note on
    // the element. A note takes the place of the nickname when there is one.
    const std::string note = full ? noteFor(candidate->userId.value_or("")) : candidate->userNote.value_or("");
    cell->nameLabel()->setText(note.empty() ? candidate->userNickName.value_or("") : note);
    cell->priceLabel()->setText("身价：" + candidate->sellingPriceOfSlave.value_or(""));
    auto* buy = cell->buyBtn();
    // Cells are reused for other rows, so the tag and identifier are rewritten at each filling.
    buy->setTag(static_cast<int>(row));
    buy->setAccessibilityIdentifier(std::string(full ? "hireBtn" : "searchHireBtn") + std::to_string(row));
    // A reused cell may still carry the target from an earlier filling. Removing it first leaves
    // one handler, so a tap places one hire.
    buy->removeTarget(this, platform::ui::ControlEvent::TouchUpInside);
    if (full)
        buy->addTarget(this, &BuyMyFriendViewController::buyBtnClick, platform::ui::ControlEvent::TouchUpInside);
    else
        buy->addTarget(this, &BuyMyFriendViewController::searchBtnClick, platform::ui::ControlEvent::TouchUpInside);
    return cell;
}

std::optional<platform::ui::Size> BuyMyFriendViewController::collectionViewLayoutSizeForItemAtIndexPath(
    platform::ui::CollectionView&, platform::ui::CollectionViewFlowLayout&, const platform::ui::IndexPath&) {
    return cardSize();
}

std::optional<platform::ui::EdgeInsets> BuyMyFriendViewController::collectionViewLayoutInsetForSectionAtIndex(
    platform::ui::CollectionView&, platform::ui::CollectionViewFlowLayout&, int) {
    // On a screen 320 wide, the 25 at either side leaves 270, enough for two cards of 128 with 14
    // between them.
    return platform::ui::EdgeInsets{25, 25, 10, 25};
}
