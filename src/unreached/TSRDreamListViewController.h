#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRUserElement.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "unreached/PopoverView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <optional>
#include <string>

// A user's dream list page ("梦想清单"): a header with the user's avatar, VIP badge, nickname
// and usable fruit, a row to the user's wish list of goods, the user's dream text (written and
// saved by the owner: "getwish" loads it, "dreamadd" saves it) and, on the owner's own page, a
// row that opens the visibility popover. Whoever makes it sets targetUser before its view
// loads, then pushes it. The page hears its request only while on screen; it follows the
// keyboard so the dream text stays above it, for as long as the page lives. Main thread.
class TSRDreamListViewController : public TSRBaseViewController2,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public platform::ui::GestureRecognizerDelegate,
                                   public platform::ui::TextViewDelegate,
                                   public TSRSquareHttpRequestDelegate,
                                   public PopoverViewDelegate {
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kEditingDreamRowHeight = 150;

    const std::shared_ptr<TSRUserElement>& targetUser() const { return targetUser_; }
    void setTargetUser(std::shared_ptr<TSRUserElement> user) { targetUser_ = std::move(user); }
    const std::optional<std::string>& visibleFlag() const { return visibleFlag_; }
    bool isEdit() const { return isEdit_; }
    const std::optional<std::string>& userDreams() const { return userDreams_; }
    const std::string& userUsableFruitNumber() const { return userUsableFruitNumber_; }
    const std::optional<std::string>& resultCode() const { return resultCode_; }
    const std::shared_ptr<platform::ui::Button>& editBtn() const { return editBtn_; }
    const std::shared_ptr<platform::ui::Button>& sureBtn() const { return sureBtn_; }
    const std::shared_ptr<platform::ui::Button>& cancelBtn() const { return cancelBtn_; }
    const std::shared_ptr<platform::ui::Button>& setBtn() const { return setBtn_; }
    const std::shared_ptr<platform::ui::TextView>& dreamTV() const { return dreamTV_; }
    const std::shared_ptr<platform::ui::ImageView>& vipIcon() const { return vipIcon_; }
    const std::shared_ptr<platform::ui::TableView>& userDreamListTableView() const { return table_; }
    const std::shared_ptr<platform::ui::Label>& fruitLabel() const { return fruitLabel_; }
    const std::shared_ptr<platform::ui::Label>& nickNameLabel() const { return nickNameLabel_; }
    const std::shared_ptr<platform::ui::View>& lineView2() const { return lineView2_; }
    const std::shared_ptr<TSRSquareHttpRequest>& meRequest() const { return meRequest_; }
    bool isOwnPage() const;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void backAction();
    void tapAction();
    void pushClick();
    void editClick(platform::ui::Button& sender);
    void sureAction();
    void cancelAction();
    void setAction(platform::ui::Button& sender);

    // Tables.
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath& indexPath) override;
    bool textViewShouldEndEditing(platform::ui::TextView&) override { return true; }

    // Replies.
    bool respondsTo(TSRSquareHttpRequestDelegate::Method m) const override;
    void loadDreamListWithResultBody(const nlohmann::json& body) override;
    void loadDreamListFailed() override;
    void haveADreamWithResultBody(const nlohmann::json& body) override;
    void haveADreamFailed() override;
    void updateLatestVisibleFlag(const std::string& visibleFlag) override { visibleFlag_ = visibleFlag; }

    // The VIP badge picture of a VIP state ("1" to "5"); nullopt for anything else.
    static std::optional<std::string> vipBadgeImageName(const std::optional<std::string>& vipState);

private:
    void setup();
    void initHeadView();
    void loadDreamList(const std::string& targetUserId);
    void keyboardWillShow(const platform::Notification& n);
    void keyboardWillHide(const platform::Notification& n);
    bool dreamRowIsTall() const;

    std::shared_ptr<TSRUserElement> targetUser_;
    std::optional<std::string> visibleFlag_;
    bool isEdit_ = false;
    std::shared_ptr<platform::ui::Button> editBtn_, sureBtn_, cancelBtn_, setBtn_;
    std::shared_ptr<platform::ui::TextView> dreamTV_;
    std::shared_ptr<platform::ui::ImageView> vipIcon_;
    platform::ui::Point previousOffset_;
    std::shared_ptr<platform::ui::TableView> table_;
    std::shared_ptr<platform::ui::ImageView> avatar_;
    std::shared_ptr<platform::ui::Label> nickNameLabel_;
    std::shared_ptr<platform::ui::Label> fruitLabel_;
    std::shared_ptr<platform::ui::View> lineView2_;
    std::optional<std::string> userDreams_;
    std::string userUsableFruitNumber_ = "0";
    std::optional<std::string> resultCode_;
    std::shared_ptr<TSRSquareHttpRequest> meRequest_;
    // Held as members: the observers go with the page.
    platform::ObserverToken keyboardShowObserver_;
    platform::ObserverToken keyboardHideObserver_;
};
