#pragma once

#include "orchard/service/TSRGoodsElement.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/TSRSquareHttpRequestDelegate.h"
#include "orchard/wishes/LKAddScoreView.h"

#include "core/TSRUserElement.h"
#include "core/UnsettledOrder.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeTableCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// One wish of the dream list: the goods' thumbnail, title, market price and price in fruit,
// and the score gauge of how far the usable fruit covers that price. Filled from `dreamList`
// whenever it lays out; a swipe reveals the buttons the list gives it. Main thread.
class TSRSwipeDreamListCell : public platform::ui::SwipeTableCell {
public:
    TSRSwipeDreamListCell(const std::string& reuseIdentifier, double rowHeight);

    void setDreamList(std::shared_ptr<TSRGoodsElement> item) { dreamList_ = std::move(item); setNeedsLayout(); }
    const std::shared_ptr<TSRGoodsElement>& dreamList() const { return dreamList_; }
    LKAddScoreView* changeView() const { return changeView_.get(); }
    platform::ui::Label* titleLabel() const { return titleLabel_.get(); }
    void layoutSubviews() override;

private:
    std::shared_ptr<TSRGoodsElement> dreamList_;
    std::shared_ptr<platform::ui::ImageView> headImage_, iconImage_;
    std::shared_ptr<platform::ui::Label> titleLabel_, priceLabel_, changePriceLabel_;
    std::shared_ptr<LKAddScoreView> changeView_;
};

// "愿望清单": up to five wished-for goods of one user, drawn from the bottom up like a ladder,
// each with the share of its price in fruit that the usable fruit covers; a paper plane flies
// to the highest rung the fruit covers. On the own list a wish is added through the mall,
// deleted with the button a left swipe reveals (taken off at once, back in its place when the
// server keeps it), and exchanged once covered. A row opens the goods. Loaded on every
// appearance. Main thread.
class TSRDreamsViewController : public platform::ui::ViewController,
                                public TSRSquareHttpRequestDelegate,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate,
                                public platform::ui::SwipeTableCellDelegate,
                                public UnsettledOrderWatcher {
public:
    static constexpr const char* kPageName = "TSRDreamsViewController";
    static constexpr std::size_t kWishLimit = 5;

    void setTargerUser(std::shared_ptr<TSRUserElement> user) { targerUser_ = std::move(user); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void addDream();
    void backAction();
    void changeAction(platform::ui::Button& sender);
    void resetPlane();

    // The share of `price` the usable fruit covers, at most 1 (single precision).
    static float progress(const std::string& usable, const std::string& price);
    // Where the plane ends for these prices (row 0 at the bottom), from `currentY`.
    static double planeY(const std::vector<std::string>& prices, const std::string& usable, double currentY, double R,
                         double T);

    // TSRSquareHttpRequestDelegate.
    bool respondsTo(TSRSquareHttpRequestDelegate::Method method) const override;
    void loadDreamListWithResultBody(const nlohmann::json& body) override;
    void loadDreamListFailed() override;

    // A wish deleted, as an order whose answer may be lost (WishListOrders): its row stays away
    // until the list is next loaded, whatever the server says.
    bool showsOrder(const UnsettledOrder&) const override { return isVisible(); }
    void orderMovedOn(UnsettledOrder& order) override;

    // The table.
    int tableViewNumberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& tableView,
                                                           const platform::ui::IndexPath& indexPath) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                          const platform::ui::IndexPath& indexPath) override;
    // The rows' swipes: on the own list a swipe from right to left reveals the delete button
    // (the orange "萨罗信ios_03", no title); another user's rows do not open.
    std::vector<std::shared_ptr<platform::ui::Button>> swipeTableCellButtons(platform::ui::SwipeTableCell& cell,
                                                                            platform::ui::SwipeDirection direction) override;
    bool swipeTableCellTappedButton(platform::ui::SwipeTableCell& cell, int index,
                                    platform::ui::SwipeDirection direction) override;

    // For the tests.
    const std::vector<std::shared_ptr<TSRGoodsElement>>& dreamsArr() const { return dreamsArr_; }
    platform::ui::TableView* myDreamListTableView() const { return myDreamListTableView_.get(); }
    platform::ui::ImageView* planeImageView() const { return planeImageView_.get(); }
    platform::ui::Label* countLabel() const { return countLabel_.get(); }
    static double rowUnit();

private:
    bool isOwnList() const;
    double topInset();

    std::shared_ptr<TSRSquareHttpRequest> meRequest_;
    std::vector<std::shared_ptr<TSRGoodsElement>> dreamsArr_;
    std::optional<std::string> userUsableTessaroNumber_;
    std::shared_ptr<platform::ui::ImageView> planeImageView_;
    std::shared_ptr<platform::ui::TableView> myDreamListTableView_;
    std::shared_ptr<platform::ui::Label> countLabel_;
    std::shared_ptr<TSRUserElement> targerUser_;
    // The member's usable fruit told by any reply that carries it (an order settled anywhere).
    platform::ObserverToken usableFruitObserver_;
};
