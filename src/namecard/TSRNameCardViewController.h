#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRUserElement.h"
#include "core/TSRUserProfileHttpRequest.h"
#include "namecard/TSRPersonInfoViewControllerDelegate.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>

// What both name cards share: the user shown, read from the profile store at once and reloaded
// from the server each time the card appears ("加载中", and "加载失败" only until the first
// answer); the header's avatar, name line "nickname(id)", VIP badge, "萨动" button and the
// orchard or love-index button, the "资料" bar; and the six-row table of base information whose
// last row is "编辑更多" (opening the profile form) on the own card. The two cards build their
// own headers and last rows. Main thread.
class TSRNameCardViewController : public TSRBaseViewController2,
                                  public TSRUserProfileHttpRequestDelegate,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
public:
    using Method = TSRUserProfileHttpRequestDelegate::Method;

    const std::shared_ptr<TSRUserElement>& targetUser() const { return targetUser_; }
    void setTargetUser(std::shared_ptr<TSRUserElement> user) { targetUser_ = std::move(user); }
    bool userProfileLoadFirstTimeFlag() const { return userProfileLoadFirstTimeFlag_; }
    platform::ui::TableView* userBaseInfoTableView() const { return userBaseInfoTableView_.get(); }
    platform::ui::ImageView* userAvatarImageView() const { return userAvatarImageView_.get(); }
    platform::ui::Label* userNickNameLabel() const { return userNickNameLabel_.get(); }
    platform::ui::ImageView* userVIPFlagImageView() const { return userVIPFlagImageView_.get(); }
    platform::ui::Button* goToOrchardOrLoveValueBtn() const { return goToOrchardOrLoveValueBtn_.get(); }
    platform::ui::Label* loveNumberLabelInLoveIndexBtn() const { return loveNumberLabelInLoveIndexBtn_.get(); }
    platform::ui::Button* baseInfoSegmentedBtn() const { return baseInfoSegmentedBtn_.get(); }

    // Whether the card shows the logged-in user (asked anew each time).
    bool showsOwnUser() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    bool respondsTo(Method m) const override;
    void loadUserProfileWithResultBody(const nlohmann::json& body) override;
    void loadUserProfileFailed() override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override { return 6; }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                              const platform::ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, int) override { return 0.5; }
    std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(platform::ui::TableView& table, int) override;
    void tableViewWillDisplayCellForRowAtIndexPath(platform::ui::TableView&, platform::ui::TableViewCell& cell,
                                                   const platform::ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

    void getUserInfo();
    void refreshUserInfoDisplay();
    void updateUserNickNameFrame();
    void userAvatarImageViewTapAction();
    void backAction();

    // The card's colours and the line of the counts and the table.
    static platform::ui::Color orange();
    static platform::ui::Color lineColor();
    // "%@(%@)" with the nickname and the id.
    static std::string nameLine(const TSRUserElement& user);
    // The VIP badge of a state: its image name, "" for none (0), nullopt for an unknown state.
    static std::optional<std::string> vipBadge(const std::optional<std::string>& vipState);

protected:
    TSRNameCardViewController() = default;
    const std::shared_ptr<TSRUserProfileHttpRequest>& userProfileHttpRequest() const { return userProfileHttpRequest_; }
    void loadProfile();
    void scheduleHudRemoval();

    // The page reported to the analytics client.
    virtual const char* pageName() const = 0;
    // After the stored profile became the card's user.
    virtual void storedProfileRead() {}
    virtual void initNavigationBar() {}
    virtual void initHeaderView() = 0;
    virtual void refreshHeader() {}
    virtual bool dropsCachedAvatarOnRefresh() const { return false; }
    // Where the table starts (the "资料" bar's bottom edge).
    double tableTop() const;
    // The last row of another user's card.
    virtual std::shared_ptr<platform::ui::TableViewCell> otherUserLastRow(platform::ui::TableView& table) = 0;
    virtual void openProfileForm();

    // Header pieces both cards build.
    void addHeaderBackground();
    void addAvatar();
    void addNameLineAndBadge();
    // The "萨动" and the orchard / love-index buttons at their frames, then the "资料" bar.
    void addButtonsAndBar(const platform::ui::Rect& feed, const platform::ui::Rect& orchard, double barTop,
                          bool ownVariant);
    void setVIPBadge(bool building);
    // The user's timeline, with the picture the avatar view shows now (possibly the placeholder);
    // the own card opens the own timeline.
    void toDreamListAction();
    virtual void goToOrchardAction() = 0;

    std::shared_ptr<TSRUserElement> targetUser_ = std::make_shared<TSRUserElement>();
    bool userProfileLoadFirstTimeFlag_ = true;
    std::shared_ptr<TSRUserProfileHttpRequest> userProfileHttpRequest_;
    std::shared_ptr<platform::ui::TableView> userBaseInfoTableView_;
    std::shared_ptr<platform::ui::ImageView> userAvatarImageView_;
    std::shared_ptr<platform::ui::Label> userNickNameLabel_;
    std::shared_ptr<platform::ui::ImageView> userVIPFlagImageView_;
    std::shared_ptr<platform::ui::Button> goToOrchardOrLoveValueBtn_;
    std::shared_ptr<platform::ui::Label> loveNumberLabelInLoveIndexBtn_;
    std::shared_ptr<platform::ui::Button> baseInfoSegmentedBtn_;
};
