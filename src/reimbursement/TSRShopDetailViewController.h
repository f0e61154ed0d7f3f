#pragma once

#include "core/TSRBaseViewController2.h"
#include "orchard/service/TSRShopsElement.h"
#include "reimbursement/TSRShopDetailViewControllerDelegate.h"
#include "reimbursement/TSRUpLoadMallViewControllerDelegate.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <vector>

// "商家详情": one brand merchant of the pay tab's list: its number and upload time, name,
// category, area, address (one to three lines), telephone, pictures (a tap opens them full
// screen) and introduction, under a header inviting the user to upload merchants ("我也上传"
// opens the upload form). When an upload was accepted from here, leaving tells the list, once,
// to load its merchants again. Sends nothing to the server; the record is never changed. Made
// with std::make_shared, given the record and its delegate, and pushed; main thread.
class TSRShopDetailViewController final : public TSRBaseViewController2,
                                          public platform::ui::TableViewDataSource,
                                          public platform::ui::TableViewDelegate,
                                          public TSRUpLoadMallViewControllerDelegate {
public:
    const std::shared_ptr<TSRShopsElement>& currentShopElement() const { return currentShopElement_; }
    void setCurrentShopElement(std::shared_ptr<TSRShopsElement> shop) { currentShopElement_ = std::move(shop); }
    void setDelegate(platform::WeakRef<TSRShopDetailViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void viewDidLoad() override;
    void initShopInfoTableView();
    void initTableViewHeadView();

    void backAction();
    void shopCreateAction();
    void shopImageViewTapAction(platform::ui::GestureRecognizer& tap);
    void backFromUploadMallVC() override { backFromUploadMallVC_ = true; }

    // The address row's height for an address text: 40, 56 or 79 by the lines it takes.
    static double addressRowHeight(const std::string& address);

    const std::shared_ptr<platform::ui::TableView>& shopInfoTableView() const { return shopInfoTableView_; }
    const std::shared_ptr<platform::ui::Label>& shopIdLabel() const { return shopIdLabel_; }
    const std::shared_ptr<platform::ui::Label>& shopCreateTimeLabel() const { return shopCreateTimeLabel_; }
    const std::shared_ptr<platform::ui::Button>& shopCreateBtn() const { return shopCreateBtn_; }
    const std::vector<std::shared_ptr<platform::ui::ImageView>>& shopImageViewArr() const { return shopImageViewArr_; }
    bool uploadedFromHere() const { return backFromUploadMallVC_; }

    // Rows.
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override { return 7; }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, int) override { return 0; }
    void tableViewWillDisplayCellForRowAtIndexPath(platform::ui::TableView&, platform::ui::TableViewCell& cell,
                                                   const platform::ui::IndexPath&) override;

private:
    void fillRow(platform::ui::View& content, int row);
    void fillPictures(platform::ui::View& content);
    double introductionHeight() const;

    std::shared_ptr<TSRShopsElement> currentShopElement_;
    platform::WeakRef<TSRShopDetailViewControllerDelegate> delegate_;
    std::shared_ptr<platform::ui::TableView> shopInfoTableView_;
    std::shared_ptr<platform::ui::Label> shopCreatePromptLabel_;
    std::shared_ptr<platform::ui::Button> shopCreateBtn_;
    std::shared_ptr<platform::ui::Label> shopIdLabel_;
    std::shared_ptr<platform::ui::Label> shopCreateTimeLabel_;
    std::vector<std::shared_ptr<platform::ui::ImageView>> shopImageViewArr_;
    bool backFromUploadMallVC_ = false;
};
