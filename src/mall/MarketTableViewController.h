#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRUserElement.h"
#include "core/TSRUserProfileHttpRequest.h"
#include "core/TSRUserProfileHttpRequestDelegate.h"
#include "orchard/service/TSRGoodsElement.h"
#include "orchard/service/TSRSquareDataManager.h"
#include "orchard/service/TSRSquareDataManagerDelegate.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// "愿望商城": the mall's home list. A carousel of advertised goods (built from the first page,
// turning every 4.5 s while the screen is on a navigation stack), the heading "最新推荐" and the
// goods of the local mall cache, newest first, with older goods fetched page by page as the list
// is pulled up (TSRSquareDataManager, whose delegate the screen is while it shows). An advert or
// a row opens the goods detail with the usable fruit of the last page, or the count the server
// told since (UsableFruit: after an exchange, or fruit bought and booked); three floating buttons
// go back to the top, to the user's wish list and to the fruit basket (for the session user
// until the own profile has come). Made with std::make_shared and pushed; main thread.
class MarketTableViewController final : public TSRBaseViewController2,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate,
                                        public TSRSquareDataManagerDelegate,
                                        public TSRUserProfileHttpRequestDelegate {
public:
    static constexpr double kCarouselInterval = 4.5;
    static constexpr const char* kPageName = "MarketTableViewController";

    ~MarketTableViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didMoveToParentViewController(platform::ui::ViewController* parent) override;

    // Actions.
    void backTop();
    void enterWish();
    void enterBasket();
    void enterDetailView(platform::ui::Button& sender);
    void footerRereshing();
    void runPage();
    void runScroll();
    void loadDataFaild();

    // The data manager's pages.
    void loadHomePageAdsAndGoodsWithResult(const TSRHomePageAdsAndGoods& result) override;
    void loadHomePageAdsAndGoodsFailed() override;
    // The list stays as it is (empty until a page with goods comes); the loading HUD goes.
    void loadHomePageAdsAndGoodsAnsweredWithoutGoods() override;

    // The own profile.
    bool respondsTo(TSRUserProfileHttpRequestDelegate::Method method) const override;
    void loadUserProfileWithResultBody(const nlohmann::json& body) override;
    void loadUserProfileFailed() override;

    // Rows and the carousel's scrolling.
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                          const platform::ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

    const std::vector<std::shared_ptr<TSRGoodsElement>>& adArr() const { return adArr_; }
    const std::vector<std::shared_ptr<TSRGoodsElement>>& goodsArr() const { return goodsArr_; }
    const std::optional<std::string>& userUsableFruitNumber() const { return userUsableFruitNumber_; }
    const std::shared_ptr<TSRUserElement>& user() const { return user_; }
    const std::shared_ptr<platform::ui::TableView>& shopMallTableView() const { return shopMallTableView_; }
    const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }
    platform::ui::PageControl* pageControl() const { return pageControl_.lock().get(); }
    const std::shared_ptr<platform::ui::RefreshFooter>& footer() const { return footer_; }
    bool isCreateAd() const { return isCreateAd_; }
    bool isCarouselRunning() const { return carouselTimer_ && carouselTimer_->isValid(); }

private:
    void buildHeader();
    void buildFloatingButtons();
    void createCarousel();
    void stopCarousel();
    void pushDetail(const std::shared_ptr<TSRGoodsElement>& goods, bool animated);
    std::shared_ptr<TSRUserElement> userToPassOn() const;

    std::shared_ptr<TSRSquareDataManager> squareDataManager_;
    std::shared_ptr<TSRUserProfileHttpRequest> userProfileHttpRequest_;
    std::vector<std::shared_ptr<TSRGoodsElement>> adArr_;
    std::vector<std::shared_ptr<TSRGoodsElement>> goodsArr_;
    std::optional<std::string> userUsableFruitNumber_;
    std::shared_ptr<TSRUserElement> user_;
    std::shared_ptr<platform::ui::View> headerView_;
    std::shared_ptr<platform::ui::ScrollView> scrollView_;
    std::weak_ptr<platform::ui::PageControl> pageControl_;
    std::shared_ptr<platform::ui::TableView> shopMallTableView_;
    std::shared_ptr<platform::ui::RefreshFooter> footer_;
    std::shared_ptr<platform::Timer> carouselTimer_;
    platform::ObserverToken usableFruitObserver_;
    bool isCreateAd_ = false;
};
