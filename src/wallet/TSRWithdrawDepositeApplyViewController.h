#pragma once

#include "core/RecordedOrder.h"
#include "core/TSRBaseViewController2.h"
#include "core/TSRMeHttpRequest.h"
#include "core/TSRUserElement.h"
#include "core/UnsettledOrder.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <memory>

// Told that a withdrawal application went through.
class TSRWithdrawDepositeApplyViewControllerDelegate {
public:
    virtual ~TSRWithdrawDepositeApplyViewControllerDelegate() = default;
    virtual void finishApplyWithDrawDeposit() = 0;
};

// "提现": applies for part of the commission to be paid out to the bound payout account. The
// account and the holder's name (the cached profile's, read once when the screen is built) show
// read-only; the amount in yuan must be at least 600 and a multiple of 600, and that checked
// number is what is sent ("deposit"), as an order (RecordedOrder, withdrawalKind()) that outlives
// the screen. "提交" ignores touches while the application is out. On success the delegate hears
// of it and the screen pops. An application whose answer was lost is not left unsaid: the screen
// says its outcome is being checked, a press meanwhile sends nothing, and the member's withdrawals
// are read until they tell whether the server took the application (a new one of the amount),
// which then shows as the answer would have, here while the screen shows, else over whatever
// screen shows (also after a restart). Made with std::make_shared, given the delegate, pushed.
// Main thread.
class TSRWithdrawDepositeApplyViewController final : public TSRBaseViewController2,
                                                     public platform::ui::TableViewDataSource,
                                                     public platform::ui::TableViewDelegate,
                                                     public platform::ui::TextFieldDelegate,
                                                     public TSRMeHttpRequestDelegate,
                                                     public UnsettledOrderWatcher {
public:
    // The scope of the applications: one unsettled at a time.
    static constexpr const char* kOrderScope = "wallet.commission";
    // A withdrawal judged by the member's withdrawals ("depositlist"): details "amount", the yuan
    // as decimal text.
    static RecordedOrder::Kind withdrawalKind();
    static constexpr double kRowHeight = 44;
    static constexpr const char* kNotice =
        "        *提现金额必须大于等于600RMB，并且能被600整除（方便后台计算），提现只能得到80%的现金，剩余的20%"
        "现金，将转化为彩虹圣水瓶道具到您的账户，请及时查收。";

    void setDelegate(platform::WeakRef<TSRWithdrawDepositeApplyViewControllerDelegate> d) { delegate_ = std::move(d); }

    const std::shared_ptr<platform::ui::TextField>& alipayAccountTextField() const { return alipayAccountTextField_; }
    const std::shared_ptr<platform::ui::TextField>& alipayUserNameTextField() const { return alipayUserNameTextField_; }
    const std::shared_ptr<platform::ui::TextField>& withDrawDepositeTextField() const {
        return withDrawDepositeTextField_;
    }
    const std::shared_ptr<platform::ui::Button>& submitBtn() const { return submitBtn_; }

    void loadView() override;
    void viewDidLoad() override;
    void submitAction();
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override { return 3; }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath&) override {
        return kRowHeight;
    }
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return false;
    }
    // Only the amount can be edited.
    bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;

    bool respondsTo(TSRMeHttpRequestDelegate::Method m) const override;
    void withDrawDepositeWithResultBody(const nlohmann::json& body) override;
    void withDrawDepositeFailed() override;

    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

private:
    // An application the server took: said, the wallet loads again, and the screen pops.
    void applied();
    platform::WeakRef<TSRWithdrawDepositeApplyViewControllerDelegate> delegate_;
    std::shared_ptr<TSRUserElement> userElementOfMyself_;
    std::shared_ptr<platform::ui::TableView> settingTableView_;
    std::shared_ptr<platform::ui::TextField> alipayAccountTextField_;
    std::shared_ptr<platform::ui::TextField> alipayUserNameTextField_;
    std::shared_ptr<platform::ui::TextField> withDrawDepositeTextField_;
    std::shared_ptr<platform::ui::Button> submitBtn_;
};
