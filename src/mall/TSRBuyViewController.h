#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRStepper.h"
#include "core/UnsettledOrder.h"
#include "core/XDAlertView.h"
#include "mall/HeadView.h"
#include "orchard/service/TSRGoodsElement.h"
#include "orchard/service/TSRSquareHttpRequest.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// "商品详情": one goods item with its large picture, title, market price and price in fruit, a
// quantity stepper, a section of detail pictures opened and closed by its header (closed each
// time the screen shows; the open flag lives on the shared instance), and two buttons:
// "特萨罗兑换" opens the exchange registration when the usable fruit covers the price times the
// quantity, else offers to buy the missing fruit (the shared fruit purchase, TSRNavigation);
// "加入愿望清单" adds one piece to the wish list. The usable fruit is the opener's until the server
// tells another count (UsableFruit: the fruit bought from the dialog once booked, an exchange),
// which the check then uses. The detail pictures are fetched anew on every opening; a picture
// row is as high as its picture at the screen's width, 0 until it is known. Made with
// std::make_shared, given the goods and the usable fruit, and pushed; main thread.
class TSRBuyViewController final : public TSRBaseViewController2,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public TSRSquareHttpRequestDelegate,
                                   public HeadViewDelegate,
                                   public UnsettledOrderWatcher {
public:
    static constexpr int kExchangeButtonTag = 100;

    // The instance that holds the picture section's open flag for every goods detail.
    static std::shared_ptr<TSRBuyViewController> shareBuySingeton();
    bool opened() const { return opened_; }
    void setOpened(bool opened) { opened_ = opened; }

    const std::shared_ptr<TSRGoodsElement>& targetGoodsElement() const { return targetGoodsElement_; }
    void setTargetGoodsElement(std::shared_ptr<TSRGoodsElement> goods) { targetGoodsElement_ = std::move(goods); }
    const std::optional<std::string>& targetUserUsableFruitNumber() const { return targetUserUsableFruitNumber_; }
    void setTargetUserUsableFruitNumber(std::optional<std::string> fruit) { targetUserUsableFruitNumber_ = std::move(fruit); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Actions.
    void backAction();
    void btnChangeClicked(platform::ui::Button& sender);
    void setImgFrame();
    void clickHeadView() override;

    // A picture row's height for a picture of that size: the screen's width times its height
    // over its width, cut to whole points; 0 for a picture with no width.
    static int pictureRowHeight(double screenWidth, double pictureWidth, double pictureHeight);

    std::string quantityText() const { return std::to_string(quantity_); }
    const std::vector<std::string>& thumnailArr() const { return thumnailArr_; }
    const std::map<std::string, std::string>& heightDic() const { return heightDic_; }
    int detailsPicturescount() const { return detailsPicturescount_; }
    const std::shared_ptr<platform::ui::TableView>& goodsDetailsTableView() const { return goodsDetailsTableView_; }
    const std::shared_ptr<platform::ui::ImageView>& commodityImageView() const { return commodityImageView_; }
    const std::shared_ptr<platform::ui::Label>& qualityLabel() const { return qualityLabel_; }
    const std::shared_ptr<TSRStepper>& stepper() const { return stepper_; }
    const std::shared_ptr<XDAlertView>& alert() const { return alert_; }
    const std::shared_ptr<HeadView>& headView() const { return headView_; }

    // Rows.
    int numberOfSectionsInTableView(platform::ui::TableView&) override { return 2; }
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath& indexPath) override;
    std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(platform::ui::TableView& table,
                                                                        int section) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, int section) override {
        return section == 1 ? 44 : 0;
    }
    bool tableViewShouldHighlightRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return false;
    }

    // Replies.
    bool respondsTo(TSRSquareHttpRequestDelegate::Method method) const override;
    void loadGoodsDetailWithResultBody(const nlohmann::json& body) override;
    void loadGoodsDetailFailed() override;

    // The goods added to the wish list, as an order whose answer may be lost (WishListOrders).
    bool showsOrder(const UnsettledOrder&) const override { return isVisible(); }
    void orderMovedOn(UnsettledOrder& order) override;

private:
    void buildPicture();
    void buildBottomBar();
    void buildInformationRows();
    std::shared_ptr<platform::ui::TableViewCell> pictureRow(int row);
    void showBuyFruitDialog();
    void setQuantity(int quantity);

    bool opened_ = false;
    int quantity_ = 1;
    std::shared_ptr<TSRGoodsElement> targetGoodsElement_ = std::make_shared<TSRGoodsElement>();
    std::optional<std::string> targetUserUsableFruitNumber_;
    std::shared_ptr<TSRSquareHttpRequest> shopRequest_;
    std::shared_ptr<platform::ui::TableView> goodsDetailsTableView_;
    std::shared_ptr<platform::ui::ImageView> commodityImageView_;
    std::shared_ptr<platform::ui::Label> commodityNameAndIntroductionLabel_;
    std::shared_ptr<platform::ui::Label> qualityLabel_;
    std::shared_ptr<TSRStepper> stepper_;
    std::shared_ptr<platform::ui::TableViewCell> informationRows_[3];
    std::vector<std::string> thumnailArr_;
    std::map<std::string, std::string> heightDic_;
    // The size of each picture row's picture once it is known, by row.
    std::map<int, platform::ui::Size> pictureSizes_;
    std::map<int, std::weak_ptr<platform::ui::ImageView>> pictureViews_;
    std::vector<std::shared_ptr<platform::ui::ImageView>> imgArray_;
    std::shared_ptr<platform::ui::ImageView> detailImage_;
    std::shared_ptr<HeadView> headView_;
    int detailsPicturescount_ = 0;
    std::shared_ptr<XDAlertView> alert_;
    platform::ObserverToken usableFruitObserver_;
};
