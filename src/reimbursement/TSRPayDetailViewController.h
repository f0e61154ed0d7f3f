#pragma once

#include "core/TSRBaseViewController2.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "reimbursement/TSRPayDetailViewControllerDelegate.h"
#include "reimbursement/TSRPayElement.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/WeakRef.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <vector>

// "详情": one reimbursement application as the pay tab listed it. A header with the state (and
// a rejection's reason), the number and time, and while the application is under review a
// "撤销" button that cancels it after a confirmation; below, the place, goods and industry, the
// photos (a tap opens them full screen) and the amounts: the price, the fruit the application
// cost and the refund with its share of the price. The record is the list's own and is never
// changed; after a cancel the header shows "已撤销" and the delegate (the list that opened the
// detail) is told, so that the list no longer offers the application as under review. One
// cancel is out at a time: presses while it is out send nothing. The screen stays until its
// cancel is answered, also once the person has gone back: the answer is said over the screen
// shown then, and the delegate hears of a cancel carried out, or of one whose answer never came
// (the list then asks the server what became of it). Made with std::make_shared, given the
// record and its delegate, and pushed; main thread.
class TSRPayDetailViewController final : public TSRBaseViewController2,
                                         public platform::ui::TableViewDataSource,
                                         public platform::ui::TableViewDelegate,
                                         public platform::ui::AlertViewDelegate,
                                         public TSRSquareHttpRequestDelegate {
public:
    static constexpr double kHeaderHeight = 70;

    const std::shared_ptr<TSRPayElement>& currentPayElement() const { return currentPayElement_; }
    void setCurrentPayElement(std::shared_ptr<TSRPayElement> element) { currentPayElement_ = std::move(element); }
    void setDelegate(platform::WeakRef<TSRPayDetailViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void viewDidLoad() override;
    void initPayInfoTableView();
    void initTableViewHeadView();

    const std::shared_ptr<platform::ui::TableView>& payInfoTableView() const { return payInfoTableView_; }
    const std::shared_ptr<platform::ui::Label>& payStatusLabel() const { return payStatusLabel_; }
    const std::shared_ptr<platform::ui::Label>& payStatusReasonLabel() const { return payStatusReasonLabel_; }
    const std::shared_ptr<platform::ui::Label>& payIdLabel() const { return payIdLabel_; }
    const std::shared_ptr<platform::ui::Label>& payApplyTimeLabel() const { return payApplyTimeLabel_; }
    const std::shared_ptr<platform::ui::Button>& cancelApplyBtn() const { return cancelApplyBtn_; }
    const std::vector<std::shared_ptr<platform::ui::ImageView>>& evidenceImageViewArr() const {
        return evidenceImageViewArr_;
    }
    const std::shared_ptr<TSRSquareHttpRequest>& squareHttpRequest() const { return squareHttpRequest_; }

    // Actions.
    void cancelApplyAction();
    void evidenceImageViewTapAction(platform::ui::GestureRecognizer& tap);
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;

    // Rows.
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override { return 5; }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, int) override { return 0; }
    void tableViewWillDisplayCellForRowAtIndexPath(platform::ui::TableView&, platform::ui::TableViewCell& cell,
                                                   const platform::ui::IndexPath&) override;

    // The cancel's replies.
    bool respondsTo(TSRSquareHttpRequestDelegate::Method method) const override;
    void cancelTheReimbursementInterfaceWithResultBody(const nlohmann::json& body) override;
    void cancelTheReimbursementInterfaceFaild() override;

private:
    void fillRow(platform::ui::TableViewCell& cell, int row);
    void fillTextRow(platform::ui::View& content, const std::string& caption, const std::string& value);
    void fillPhotoRow(platform::ui::View& content);
    void fillAmountRow(platform::ui::View& content);

    std::shared_ptr<TSRPayElement> currentPayElement_;
    platform::WeakRef<TSRPayDetailViewControllerDelegate> delegate_;
    std::shared_ptr<TSRSquareHttpRequest> squareHttpRequest_;
    std::shared_ptr<platform::ui::TableView> payInfoTableView_;
    std::shared_ptr<platform::ui::Label> payStatusLabel_;
    std::shared_ptr<platform::ui::Label> payStatusReasonLabel_;
    std::shared_ptr<platform::ui::Label> payIdLabel_;
    std::shared_ptr<platform::ui::Label> payApplyTimeLabel_;
    std::shared_ptr<platform::ui::Button> cancelApplyBtn_;
    std::vector<std::shared_ptr<platform::ui::ImageView>> evidenceImageViewArr_;
    bool cancelling_ = false;
    // The run loop's hold on the screen while its cancel is out, so that the answer reaches it
    // after a back; a loop that ends first lets the screen go.
    platform::PerformToken keptForCancel_;
};
