#pragma once

#include "chat/RvMessageTextView.h"
#include "core/TSRBaseViewController2.h"
#include "core/RecordedOrder.h"
#include "core/UnsettledOrder.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "reimbursement/TSRShopAreaSelectView.h"
#include "reimbursement/TSRShopCategorySelectView.h"
#include "reimbursement/TSRUpLoadMallViewControllerDelegate.h"
#include "reimbursement/UITouchScrollView.h"
#include "reimbursement/UITouchTableView.h"

#include "platform/foundation/WeakRef.h"
#include "platform/services/PhotoLibraryPicker.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// "上传商家": proposing a brand merchant: its name, category and area (from the server's two
// trees, fetched when the form loads; a tap on a field whose tree has not come yet opens its
// picker as soon as it does), street address, telephone, an introduction (a change is taken
// when it begins before position 200, whatever its length) and two photos (storefront,
// interior). "提交" checks that nothing is empty and posts "storeupload" with the second-level
// ids (the first-level one for a node without children) and the photos in slot order; only an
// accepted upload ("0") is confirmed, tells the caller (TSRUpLoadMallViewControllerDelegate) and
// closes the form; refusals and failures show a short notice and keep everything. One upload is
// out at a time, an order (RecordedOrder, uploadKind()) that outlives the form: one whose answer
// was lost is not said to have failed; the form says its outcome is being checked, a press
// meanwhile sends nothing, and the member's own merchants are read until the server's list tells
// whether it took the merchant, which then shows as the answer would have, here while the form
// shows, else over whatever screen shows (also after a restart). A merchant the server took is posted (kMerchantUploadedNotification), so
// that the merchants list follows. Made with std::make_shared and pushed; main thread.
class TSRUpLoadMallViewController final : public TSRBaseViewController2,
                                          public platform::ui::TableViewDataSource,
                                          public platform::ui::TableViewDelegate,
                                          public platform::ui::TextFieldDelegate,
                                          public platform::ui::TextViewDelegate,
                                          public platform::ui::ActionSheetDelegate,
                                          public platform::ui::AlertViewDelegate,
                                          public platform::services::PhotoLibraryPickerDelegate,
                                          public TSRSquareHttpRequestDelegate,
                                          public TSRShopAreaSelectViewDelegate,
                                          public TSRShopCategorySelectViewDelegate,
                                          public UnsettledOrderWatcher {
public:
    // The scope of the uploads: one unsettled at a time.
    static constexpr const char* kOrderScope = "pay.merchants";
    // An upload judged by the member's own merchants ("storelist" of the member, every review
    // state): one of the name sent that was not listed before. Details "name".
    static RecordedOrder::Kind uploadKind();
    // Posted on the default centre when the server has taken a merchant.
    static constexpr const char* kMerchantUploadedNotification = "payMerchantUploaded";

    static constexpr int kFrontSlot = 2000;
    static constexpr int kInteriorSlot = 2001;
    static constexpr std::size_t kIntroductionLimit = 200;
    static constexpr int kAcceptedAlertTag = 300;

    using AreaTree = TSRShopsAreaTree;
    using CategoryTree = TSRShopsCategoryTree;

    void setDelegate(platform::WeakRef<TSRUpLoadMallViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void viewDidLoad() override;
    void createViews();

    const std::shared_ptr<UITouchTableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::ui::TextField>& mallNameField() const { return mallNameField_; }
    const std::shared_ptr<platform::ui::TextField>& mallIndustryField() const { return mallIndustryField_; }
    const std::shared_ptr<platform::ui::TextField>& mallAreaField() const { return mallAreaField_; }
    const std::shared_ptr<platform::ui::TextField>& mallAddressField() const { return mallAddressField_; }
    const std::shared_ptr<platform::ui::TextField>& mallPhoneField() const { return mallPhoneField_; }
    const std::shared_ptr<RvMessageTextView>& mallProfile() const { return mallProfile_; }
    const std::shared_ptr<platform::ui::Button>& leftBtn() const { return leftBtn_; }
    const std::shared_ptr<platform::ui::Button>& leftBtnDel() const { return leftBtnDel_; }
    const std::shared_ptr<platform::ui::Button>& faceBtn() const { return faceBtn_; }
    const std::shared_ptr<platform::ui::Button>& faceBtnDel() const { return faceBtnDel_; }
    const std::shared_ptr<platform::ui::Button>& submitBtn() const { return submitBtn_; }
    int btnClickState() const { return btnClickState_; }
    const std::shared_ptr<TSRSquareHttpRequest>& httpRequset() const { return httpRequset_; }
    const std::optional<AreaTree>& areaDataSource() const { return areaDataSource_; }
    const std::optional<CategoryTree>& categoryDataSource() const { return categoryDataSource_; }
    const std::shared_ptr<TSRShopsAreaElement>& currentL1AreaElement() const { return currentL1AreaElement_; }
    const std::shared_ptr<TSRShopsAreaElement>& currentL2AreaElement() const { return currentL2AreaElement_; }
    const std::shared_ptr<TSRShopsCategoryElement>& currentL1CategoryElement() const { return currentL1CategoryElement_; }
    const std::shared_ptr<TSRShopsCategoryElement>& currentL2CategoryElement() const { return currentL2CategoryElement_; }
    bool needPopShopAreaSelelctView() const { return needPopShopAreaSelelctView_; }
    bool needPopShopCategorySelelctView() const { return needPopShopCategorySelelctView_; }

    // Rows.
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override { return 6; }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& table,
                                                           const platform::ui::IndexPath& indexPath) override;

    // Fields and the introduction.
    bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
    void textFieldDidBeginEditing(platform::ui::TextField& field) override;
    bool textViewShouldBeginEditing(platform::ui::TextView& textView) override;
    bool textViewShouldChangeTextInRange(platform::ui::TextView& textView, platform::ui::Range range,
                                         const std::string& text) override;
    void textViewDidEndEditing(platform::ui::TextView& textView) override;
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;
    void touchesEnded(const platform::ui::Touches& touches, const platform::ui::Event& event) override;

    // Pickers.
    void finishPickingShopAreaWithL1Area(const std::shared_ptr<TSRShopsAreaElement>& l1Area,
                                         const std::shared_ptr<TSRShopsAreaElement>& l2Area) override;
    void finishPickingShopCategoryWithL1Category(const std::shared_ptr<TSRShopsCategoryElement>& l1Category,
                                                 const std::shared_ptr<TSRShopsCategoryElement>& l2Category) override;

    // Photos.
    void receiptBtnClick();
    void billBtnClick();
    void receiptBtnDelClick();
    void billBtnDelClick();
    void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int buttonIndex) override;
    void imagePickerDidFinishPickingMediaWithInfo(platform::services::PhotoLibraryPicker& picker,
                                                  const platform::services::PickedMedia& info) override;

    // Submitting.
    void submit();
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;

    // Replies.
    bool respondsTo(TSRSquareHttpRequestDelegate::Method method) const override;
    void getShopAreaListWithResultBody(const nlohmann::json& body, const std::optional<TSRShopsAreaTree>& areaList) override;
    void getShopAreaListFailed() override {}
    void getShopCategoryListWithResultBody(const nlohmann::json& body,
                                           const std::optional<TSRShopsCategoryTree>& categoryList) override;
    void getShopCategoryListFailed() override {}
    void storeUploadWithResultBody(const nlohmann::json& body) override;
    void storeUploadFailed() override;

    // The short error notice over the topmost window, hidden after 0.7 s.
    static void showErrorNotice(const std::string& message);

    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

private:
    // Sends the upload with its photos, as an order.
    void sendUpload(std::vector<std::string> pictures);
    // A merchant the server took: confirmed, and the confirmation's button closes the form.
    void uploaded();
    std::shared_ptr<platform::ui::TableViewCell> makeRow(int row);
    void buildPhotoRow(platform::ui::View& content);
    void openAreaPicker();
    void openCategoryPicker();
    void showPhotoSheet(int slot);
    void resignFields();
    void liftView(double by, double duration);

    platform::WeakRef<TSRUpLoadMallViewControllerDelegate> delegate_;
    std::shared_ptr<UITouchScrollView> scrollView_;
    std::shared_ptr<UITouchTableView> tableView_;
    std::shared_ptr<platform::ui::TableViewCell> rows_[6];
    std::shared_ptr<platform::ui::TextField> mallNameField_;
    std::shared_ptr<platform::ui::TextField> mallIndustryField_;
    std::shared_ptr<platform::ui::TextField> mallAreaField_;
    std::shared_ptr<platform::ui::TextField> mallAddressField_;
    std::shared_ptr<platform::ui::TextField> mallPhoneField_;
    std::shared_ptr<RvMessageTextView> mallProfile_;
    std::shared_ptr<platform::ui::Button> leftBtn_;
    std::shared_ptr<platform::ui::Button> leftBtnDel_;
    std::shared_ptr<platform::ui::Button> faceBtn_;
    std::shared_ptr<platform::ui::Button> faceBtnDel_;
    std::shared_ptr<platform::ui::Button> submitBtn_;
    int btnClickState_ = 0;
    std::shared_ptr<TSRSquareHttpRequest> httpRequset_;
    std::optional<AreaTree> areaDataSource_;
    std::optional<CategoryTree> categoryDataSource_;
    std::shared_ptr<TSRShopsAreaElement> currentL1AreaElement_;
    std::shared_ptr<TSRShopsAreaElement> currentL2AreaElement_;
    std::shared_ptr<TSRShopsCategoryElement> currentL1CategoryElement_;
    std::shared_ptr<TSRShopsCategoryElement> currentL2CategoryElement_;
    bool needPopShopAreaSelelctView_ = false;
    bool needPopShopCategorySelelctView_ = false;
    bool uploading_ = false;
};
