#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/RecordedOrder.h"
#include "core/UnsettledOrder.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "reimbursement/TSRPayAreaSelectView.h"
#include "reimbursement/TSRPayIndustrySelectView.h"
#include "reimbursement/UITouchScrollView.h"
#include "reimbursement/UITouchTableView.h"

#include "platform/services/PhotoLibraryPicker.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <optional>
#include <string>

// "我要报销": a reimbursement application. The user picks where the purchase was made and the
// industry, names what was bought, adds three photos (the receipt, the goods, the shop) and
// types the price; the refund and the fruit the application costs show as the price is typed,
// the refund rate coming from the love tree's level and the VIP state ("fruitplate"). A
// submission passes its checks in order (TSRPayApplyRules), then goes up as "applypayment" with
// the three photos in slot order, as a fruit order (FruitOrder: it takes ten fruit a yuan of the
// price; applicationKind()), which outlives the form; only an accepted one ("0") returns to the
// pay tab, any other answer keeps the form as it was. An application whose answer was lost is not
// said to have failed: the form says its outcome is being checked, a press meanwhile sends
// nothing, and what the member's applications show comes as the answer would have, here while the
// form shows, else over whatever screen shows. An application the server took is posted (kApplicationSubmittedNotification), so
// that the pay tab's list of applications under review follows. Reached through the agreement
// page; made with std::make_shared and pushed. Main thread.
class TSRPayApplyViewController final : public TSRBaseViewController2,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate,
                                        public platform::ui::TextFieldDelegate,
                                        public platform::ui::ActionSheetDelegate,
                                        public platform::ui::AlertViewDelegate,
                                        public platform::services::PhotoLibraryPickerDelegate,
                                        public TSRSquareHttpRequestDelegate,
                                        public TSRPayAreaSelectViewDelegate,
                                        public TSRPayIndustrySelectViewDelegate,
                                        public UIScrollViewTouchesDelegate,
                                        public UITableViewTouchesDelegate,
                                        public UnsettledOrderWatcher {
public:
    // Posted on the default centre when the server has taken an application.
    static constexpr const char* kApplicationSubmittedNotification = "payApplicationSubmitted";
    // An application judged by the member's own applications ("applylist", every review state): a
    // new one of the name and price sent. Details "name" and "price", as sent.
    static RecordedOrder::Kind applicationKind();

    // The photo slots, as btnClickState names them.
    static constexpr int kReceiptSlot = 1000;
    static constexpr int kBillSlot = 1001;
    static constexpr int kGoodsSlot = 1002;
    static constexpr std::size_t kFieldLimit = 6;
    static constexpr double kPriceEditingLift = 100;

    void viewDidLoad() override;
    void loadUserInfo();

    float perCent() const { return perCent_; }
    int btnClickState() const { return btnClickState_; }
    const std::optional<std::string>& fruitText() const { return fruitText_; }
    const std::optional<std::string>& alipayCount() const { return alipayCount_; }
    const std::shared_ptr<TSRSquareHttpRequest>& httpRequset() const { return httpRequset_; }
    const std::shared_ptr<UITouchScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<UITouchTableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::ui::Label>& fruitLabel() const { return fruitLabel_; }
    const std::shared_ptr<platform::ui::TextField>& buyAreaField() const { return buyAreaField_; }
    const std::shared_ptr<platform::ui::TextField>& buyNameField() const { return buyNameField_; }
    const std::shared_ptr<platform::ui::TextField>& buyIndustryField() const { return buyIndustryField_; }
    const std::shared_ptr<platform::ui::TextField>& priceField() const { return priceField_; }
    const std::shared_ptr<platform::ui::Button>& receiptBtn() const { return receiptBtn_; }
    const std::shared_ptr<platform::ui::Button>& billBtn() const { return billBtn_; }
    const std::shared_ptr<platform::ui::Button>& goodsBtn() const { return goodsBtn_; }
    const std::shared_ptr<platform::ui::Button>& receiptBtnDel() const { return receiptBtnDel_; }
    const std::shared_ptr<platform::ui::Button>& billBtnDel() const { return billBtnDel_; }
    const std::shared_ptr<platform::ui::Button>& goodsBtnDel() const { return goodsBtnDel_; }
    const std::shared_ptr<platform::ui::Label>& noticeLabel() const { return noticeLabel_; }
    const std::shared_ptr<platform::ui::Label>& applyLabel() const { return applyLabel_; }
    const std::shared_ptr<platform::ui::TextField>& applyField() const { return applyField_; }
    const std::shared_ptr<platform::ui::Button>& selectBtn() const { return selectBtn_; }
    const std::shared_ptr<platform::ui::Button>& submitBtn() const { return submitBtn_; }

    // Actions.
    void vipJump();
    void selectBtnClick();
    void ruleBtnClick();
    void receiptBtnClick();
    void billBtnClick();
    void goodsBtnClick();
    void receiptBtnDelClick();
    void billBtnDelClick();
    void goodsBtnDelClick();
    void submit();
    void textFieldDidChange(platform::ui::TextField& field);

    // Text fields.
    bool textFieldShouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::Range range,
                                                const std::string& replacement) override;
    bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
    void textFieldDidBeginEditing(platform::ui::TextField& field) override;
    void textFieldDidEndEditing(platform::ui::TextField& field) override;

    // The choosers.
    void finishPickingAreaWithArea(const std::string& area) override;
    void finishPickingIndustryWithIndustry(const std::string& industry) override;

    // Touches that reach the screen end editing in the price and goods-name fields.
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;
    void touchesEnded(const platform::ui::Touches& touches, const platform::ui::Event& event) override;

    // Photos.
    void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int buttonIndex) override;
    void imagePickerDidFinishPickingMediaWithInfo(platform::services::PhotoLibraryPicker& picker,
                                                  const platform::services::PickedMedia& info) override;

    // Alerts: the level-0 prompt and an accepted submission return to the pay tab.
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;

    // Rows.
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override { return 4; }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath& indexPath) override {
        return indexPath.row == 3 ? 230 : 50;
    }

    // Replies.
    bool respondsTo(TSRSquareHttpRequestDelegate::Method method) const override;
    void loadFruitBasketInfoWithResultBody(const nlohmann::json& body) override;
    void loadFruitBasketInfoFailed() override;
    void applyPayWithResultBody(const nlohmann::json& body) override;
    void applyPayFailed() override;

    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

private:
    // An application the server took: "提交成功", whose button returns to the pay tab.
    void applied();
    void createViews();
    std::shared_ptr<platform::ui::TableViewCell> makeRow(int row);
    void buildPhotoRow(platform::ui::View& content);
    void showPhotoSheet(int slot);
    void deletePhoto(platform::ui::Button& slot, platform::ui::Button& mark);
    platform::ui::Button* slotButton(int slot) const;
    platform::ui::Button* slotMark(int slot) const;
    void endTextEditing();
    void liftView(double by);
    void sendApplication(std::vector<std::string> pictures);
    void alertWith(const std::string& message, int tag);

    float perCent_ = 0;
    int select_ = 0;
    int btnClickState_ = 0;
    std::optional<std::string> fruitText_;
    std::optional<std::string> alipayCount_;
    std::shared_ptr<TSRSquareHttpRequest> httpRequset_;
    std::shared_ptr<UITouchScrollView> scrollView_;
    std::shared_ptr<UITouchTableView> tableView_;
    std::shared_ptr<platform::ui::TableViewCell> rows_[4];
    std::shared_ptr<platform::ui::Label> fruitLabel_;
    std::shared_ptr<platform::ui::TextField> buyAreaField_;
    std::shared_ptr<platform::ui::TextField> buyNameField_;
    std::shared_ptr<platform::ui::TextField> buyIndustryField_;
    std::shared_ptr<platform::ui::TextField> priceField_;
    std::shared_ptr<platform::ui::Button> receiptBtn_;
    std::shared_ptr<platform::ui::Button> billBtn_;
    std::shared_ptr<platform::ui::Button> goodsBtn_;
    std::shared_ptr<platform::ui::Button> receiptBtnDel_;
    std::shared_ptr<platform::ui::Button> billBtnDel_;
    std::shared_ptr<platform::ui::Button> goodsBtnDel_;
    std::shared_ptr<platform::ui::Label> noticeLabel_;
    std::shared_ptr<platform::ui::Label> applyLabel_;
    std::shared_ptr<platform::ui::TextField> applyField_;
    std::shared_ptr<platform::ui::Button> selectBtn_;
    std::shared_ptr<platform::ui::Button> submitBtn_;
    bool submitting_ = false;
};
