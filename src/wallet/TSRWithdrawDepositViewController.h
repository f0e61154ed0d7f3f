#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRMeHttpRequest.h"
#include "core/TSRUserElement.h"
#include "core/TSRUserProfileHttpRequest.h"
#include "wallet/TSRTicketElement.h"
#include "wallet/TSRWithdrawDepositeApplyViewController.h"
#include "wallet/TSRWithdrawMineDepositView.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// "兑换矿券", the commission wallet: the usable and the frozen commission, previews of the
// latest mine-ticket exchanges (three rows) and withdrawals (four rows) with their empty
// states, the commission rules, and the ways on: the exchange popup (and from it the fruit
// purchase), the withdrawal form (or first the payout account binding, when the cached profile
// names no account or holder), and the two full record lists. It asks the server again on
// every appearance and after each exchange or withdrawal; only a reply with "resultCode" "0"
// changes what it shows. Made with std::make_shared and pushed. Main thread.
class TSRWithdrawDepositViewController final : public TSRBaseViewController2,
                                               public platform::ui::TableViewDataSource,
                                               public platform::ui::TableViewDelegate,
                                               public TSRMeHttpRequestDelegate,
                                               public TSRWithdrawMineDepositDelegate,
                                               public TSRWithdrawDepositeApplyViewControllerDelegate,
                                               public platform::ui::AlertViewDelegate,
                                               public TSRUserProfileHttpRequestDelegate {
public:
    static constexpr double kExchangeRowHeight = 30;
    static constexpr double kWithdrawalRowHeight = 44;
    // The commission rules, as the introduction alert shows them.
    static std::string commissionIntroduction();

    const std::optional<std::string>& usableTessaroNumStr() const { return usableTessaroNumStr_; }
    const std::vector<TSRTicketElement>& exchangeListArray() const { return exchangeListArray_; }
    const std::vector<TSRTicketElement>& withdrawalRecordArray() const { return withdrawalRecordArray_; }
    const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::ui::Label>& commissionAcountLabel() const { return commissionAcountLabel_; }
    const std::shared_ptr<platform::ui::Label>& freezeCommissionAcountLabel() const {
        return freezeCommissionAcountLabel_;
    }
    const std::shared_ptr<platform::ui::TableView>& oreVolumeRecordTableView() const { return oreVolumeRecordTableView_; }
    const std::shared_ptr<platform::ui::TableView>& withdrawalRecordTableView() const {
        return withdrawalRecordTableView_;
    }
    const std::shared_ptr<platform::ui::ImageView>& noOreVolumeRecordImageView() const {
        return noOreVolumeRecordImageView_;
    }
    const std::shared_ptr<platform::ui::Label>& noOreVolumeRecordLabel() const { return noOreVolumeRecordLabel_; }
    const std::shared_ptr<platform::ui::Button>& moreOreVolumeRecordBtn() const { return moreOreVolumeRecordBtn_; }
    const std::shared_ptr<platform::ui::ImageView>& clockWithdrawalImageView() const {
        return clockWithdrawalImageView_;
    }
    const std::shared_ptr<platform::ui::Label>& noWithdrawalRecordLabel() const { return noWithdrawalRecordLabel_; }
    const std::shared_ptr<platform::ui::Button>& moreWithdrawalRecordBtn() const { return moreWithdrawalRecordBtn_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void createWithdrawDepositView();
    void loadData();

    void commissionIntroduceClickEvent();
    void moreOreVolumeRecordClickEvent();
    void moreWithdrawalRecordClickEvent();
    void exchangeOreVolumClickEvent();
    void commissionWithdrawalClickEvent();

    // The popup and the withdrawal form.
    void finishWithDrawMineDeposit() override { loadData(); }
    void toRechareVC() override;
    void finishApplyWithDrawDeposit() override { loadData(); }
    // The binding question: "确定" (index 1) opens the binding screen.
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;

    // Both previews.
    int tableViewNumberOfRowsInSection(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& table,
                                                           const platform::ui::IndexPath&) override;

    bool respondsTo(TSRMeHttpRequestDelegate::Method m) const override;
    void loadCommissionMainViewWithResultBody(const nlohmann::json& body) override;
    void loadCommissionMainViewFailed() override;

private:
    // One preview: its records from the reply's list, or its empty state.
    void showPreview(const nlohmann::json& list, TSRTicketElement::Kind kind, std::vector<TSRTicketElement>& records,
                     platform::ui::TableView& table, platform::ui::Button& more, platform::ui::View& emptyImage,
                     platform::ui::View& emptyLabel);

    std::shared_ptr<TSRUserProfileHttpRequest> userProfileHttpRequest_;
    std::shared_ptr<TSRUserElement> userElementOfMyself_;
    std::shared_ptr<TSRMeHttpRequest> meHttpRequest_;
    std::optional<std::string> usableTessaroNumStr_;
    std::vector<TSRTicketElement> exchangeListArray_;
    std::vector<TSRTicketElement> withdrawalRecordArray_;
    std::shared_ptr<platform::ui::ScrollView> scrollView_;
    std::shared_ptr<platform::ui::Label> commissionAcountLabel_;
    std::shared_ptr<platform::ui::Label> freezeCommissionAcountLabel_;
    std::shared_ptr<platform::ui::TableView> oreVolumeRecordTableView_;
    std::shared_ptr<platform::ui::ImageView> noOreVolumeRecordImageView_;
    std::shared_ptr<platform::ui::Label> noOreVolumeRecordLabel_;
    std::shared_ptr<platform::ui::Button> moreOreVolumeRecordBtn_;
    std::shared_ptr<platform::ui::TableView> withdrawalRecordTableView_;
    std::shared_ptr<platform::ui::ImageView> clockWithdrawalImageView_;
    std::shared_ptr<platform::ui::Label> noWithdrawalRecordLabel_;
    std::shared_ptr<platform::ui::Button> moreWithdrawalRecordBtn_;
};
