#pragma once

#include "orchard/employees/TSRCategorySliderView.h"
#include "orchard/employees/TSRPopViewController.h"
#include "orchard/service/TSREmployeeMarketInfo.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/TSRSquareHttpRequestDelegate.h"

#include "core/TSRSingleHud.h"
#include "core/UnsettledOrder.h"

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// "身价市场": the users the server offers for hire as a sliding strip of cards, each with its
// avatar, name, worth and "购买" (hired after a confirmation), and below them the grid of hot
// employees, whose avatars open the hire popup; "我的职员" leads to the user's employees. The
// market is loaded on every appearance and each answer rebuilds both areas from the shared
// market model (the views of the build before are taken away). A hire (HireOrder) shows one
// alert from the hire result table, here or over whatever screen covers the market; while a
// hire's outcome is being checked a press only says so. Main thread.
class PriceMarketViewController : public platform::ui::ViewController,
                                  public TSRSquareHttpRequestDelegate,
                                  public platform::ui::CollectionViewDataSource,
                                  public platform::ui::CollectionViewDelegateFlowLayout,
                                  public UnsettledOrderWatcher {
public:
    static constexpr const char* kPageName = "tsr_longtermEmployeeMarketInfo_main";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void loadData();
    void setupTopView();
    void setupBottomView();
    std::shared_ptr<platform::ui::ImageView> imageViewWithData(const std::string& name, const std::string& price,
                                                               const std::optional<std::string>& icon, int tag);
    void buyBtnClick(platform::ui::Button& sender);
    void myEmployeeClick();
    void goEmployeeClick();

    // TSRSquareHttpRequestDelegate.
    bool respondsTo(TSRSquareHttpRequestDelegate::Method method) const override;
    void loadUserListToHireWithEmployeeList(const TSREmployeeList& employeeList) override;
    void loadLongtermEmployeeMarketInfoWithResultBody(const nlohmann::json& body) override;
    void loadLongtermEmployeeMarketInfoFailed() override;
    void hireWithResultBody(const nlohmann::json& body) override;
    void hireFailed() override;

    // A hire, which outlives the screen: what it comes to is said here while the screen shows.
    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

    // The grid.
    int collectionViewNumberOfItemsInSection(platform::ui::CollectionView& view, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(
        platform::ui::CollectionView& view, const platform::ui::IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(platform::ui::CollectionView& view,
                                                const platform::ui::IndexPath& indexPath) override;
    std::optional<platform::ui::Size> collectionViewLayoutSizeForItemAtIndexPath(
        platform::ui::CollectionView& view, platform::ui::CollectionViewFlowLayout& layout,
        const platform::ui::IndexPath& indexPath) override;
    std::optional<platform::ui::EdgeInsets> collectionViewLayoutInsetForSectionAtIndex(
        platform::ui::CollectionView& view, platform::ui::CollectionViewFlowLayout& layout, int section) override;

    // For the tests.
    TSRCategorySliderView* sliderView() const { return sliderView_.get(); }
    platform::ui::CollectionView* grid() const { return grid_.get(); }
    const std::shared_ptr<TSRPopViewController>& popC() const { return popC_; }
    const std::vector<std::shared_ptr<TSREmployeeElement>>& toHireList() const { return toHireList_; }
    const std::shared_ptr<platform::ui::ProgressHud>& HUD() const { return hud_.HUD(); }

private:
    std::shared_ptr<PriceMarketViewController> self();
    bool smallScreen() const;

    std::shared_ptr<TSRSquareHttpRequest> httpManager_;
    std::shared_ptr<TSREmployeeMarketInfo> employeeMarketInfo_;
    std::shared_ptr<TSREmployeeElement> employeeElement_;
    std::shared_ptr<TSRPopViewController> popC_;
    std::vector<std::shared_ptr<TSREmployeeElement>> toHireList_;
    std::shared_ptr<TSRCategorySliderView> sliderView_;
    std::shared_ptr<platform::ui::CollectionView> grid_;
    // The views of the last build, taken away by the next.
    std::vector<std::shared_ptr<platform::ui::View>> built_;
    TSRSingleHud hud_;
};
