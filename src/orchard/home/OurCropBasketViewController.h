#pragma once

#include "orchard/home/OrchardRules.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/TSRSquareHttpRequestDelegate.h"

#include "core/TSRBaseViewController2.h"
#include "core/TSRUserElement.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The fruit basket ("我的果篮"): a header with the card of the user it is opened for, then what
// the logged-in user owns of the fruit (the love account, for an agent the gold coins, the fruit
// gathered in all, usable and spent, each with its count badge), and two rows that give fruit
// to a friend or ask a friend for fruit through the contact picker. The love-account row opens
// the love account. The figures are loaded when the screen loads, and only heard while the
// basket is on display; once the usable fruit is told another count (an order settled anywhere,
// UsableFruit), they are loaded again, at once while the basket shows, else when it shows again.
// The opener sets the user element before the screen is shown. Main thread.
class OurCropBasketViewController : public TSRBaseViewController2,
                                    public TSRSquareHttpRequestDelegate,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 50;
    static constexpr double kHeaderHeight = 100;

    const std::shared_ptr<TSRUserElement>& userElement() const { return userElement_; }
    void setUserElement(std::shared_ptr<TSRUserElement> user) { userElement_ = std::move(user); }
    const std::shared_ptr<TSRSquareHttpRequest>& fruitRequest() const { return fruitRequest_; }
    const std::optional<OrchardRules::BasketFigures>& figures() const { return figures_; }
    platform::ui::TableView* tableView() const { return tableView_.get(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backAction();
    void initHeaderView();

    bool respondsTo(TSRSquareHttpRequestDelegate::Method method) const override;
    void loadFruitBasketInfoWithResultBody(const nlohmann::json& body) override;
    void loadFruitBasketInfoFailed() override;

    int numberOfSectionsInTableView(platform::ui::TableView&) override { return 2; }
    int tableViewNumberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath&) override {
        return kRowHeight;
    }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                          const platform::ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<TSRUserElement> userElement_;
    std::shared_ptr<TSRSquareHttpRequest> fruitRequest_;
    std::optional<OrchardRules::BasketFigures> figures_;
    std::vector<OrchardRules::BasketRow> figureRows_;
    std::vector<std::string> presentAndAskForArr_;
    std::shared_ptr<platform::ui::TableView> tableView_;
    std::shared_ptr<platform::ui::ImageView> headImage_;
    std::shared_ptr<platform::ui::Label> titleLabel_;
    std::shared_ptr<platform::ui::ImageView> vipIcon_;
    std::shared_ptr<platform::ui::Label> signLabel_;
    platform::ObserverToken usableFruitObserver_;
    // The usable fruit was told a count the figures do not show while the basket was covered.
    bool figuresBehind_ = false;
};
