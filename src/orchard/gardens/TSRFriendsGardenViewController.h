#pragma once

#include "orchard/home/FlorbMenu.h"
#include "orchard/home/WishVoicePlayer.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/TSRSquareHttpRequestDelegate.h"
#include "orchard/service/TSRWishBottleElement.h"
#include "orchard/wishes/WishHangPanel.h"

#include "core/TSRSingleHud.h"
#include "core/TSRUserElement.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// Another user's orchard: the tree on the background of its growth type, its level, the clock
// time at which its fruit ripens, the ripe fruit bouncing when there is some, the gardener when
// an employee guards it, and the visited user's avatar and name. Its right menu steals fruit
// and helps to water, its left menu shakes a wish bottle down, hangs one, walks on to a
// friend's garden or opens the gardens by ripeness; the home button leaves a whole chain of
// gardens at once. Results show in a panel over the garden or in a short message. The orchard
// is reloaded on every appearance and the screen hears its request only while on display; it
// is released once it leaves the navigation stack (its bounce timer does not hold it). Main
// thread.
class TSRFriendsGardenViewController : public platform::ui::ViewController,
                                      public SphereMenuDelegate,
                                      public SphereMenuRightDelegate,
                                      public TSRSquareHttpRequestDelegate,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate {
public:
    TSRFriendsGardenViewController();
    ~TSRFriendsGardenViewController() override;

    // The visited user: its userId, userNickName and userAvatar are read. Set before the push.
    void setTargetUserElement(std::shared_ptr<TSRUserElement> user) { targetUserElement_ = std::move(user); }
    const std::shared_ptr<TSRUserElement>& targetUserElement() const { return targetUserElement_; }

    // --- life cycle and the screen (TSRFriendsGardenViewController.cpp) ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void createBaseUI();
    void loadData();
    void friendsFruitUpAndDown();
    void friendPromptLoadDataFaild();
    // The garden panel over the screen: a cover taking every touch, the named picture, a clear
    // content area and the close button. The caller puts the cover on screen.
    void createAlertbg(const std::string& imageName);
    // Removes the sender's superview (the close button of the panel).
    void removeAction(platform::ui::Button& sender);
    void goHomeClick();
    void showMessage(const std::string& message);
    void dismissMessageRemainLabelEvent();
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;
    void removeHUD();
    void showOperationResultHUDInView(platform::ui::View& view, const std::string& message, bool succeedFlag,
                                      double duration);
    void showLoadingHUDInView(platform::ui::View& view, const std::string& message);

    // --- menus, stealing, watering, walking (TSRFriendsGardenViewControllerActions.cpp) ---
    void sphereDidSelectedRight(int index);
    void sphereDidSelected(int index);
    void florbDidSelectedRight(int index) override { sphereDidSelectedRight(index); }
    void florbDidSelected(int index) override { sphereDidSelected(index); }
    void startTapped(FlorbMenu& menu) override;
    void startTapped(FlorbMenuRight& menu) override;
    void pickingFriendsFruitInTree(platform::ui::Button& sender);
    void stoleFruit();
    void stoleFruitInTheTreeMessage();
    void shareStoleClick();
    void sureStoleClick();
    void createWateButton();
    void waterBottleClick();
    void walkEvent();
    void createFriendsTableView();
    void loadFriendList();
    void createFriendGardenNoVipPrepaidPhonePromptInterface();
    void friendGardenWalkCancelClick();
    void friendGardenWalkUpVipClick();
    int tableViewNumberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& tableView,
                                                           const platform::ui::IndexPath& indexPath) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                          const platform::ui::IndexPath& indexPath) override;

    // --- replies and the shaken bottle (TSRFriendsGardenViewControllerReplies.cpp) ---
    bool respondsTo(TSRSquareHttpRequestDelegate::Method method) const override;
    void loadOrchardInfoWithResultBody(const nlohmann::json& body) override;
    void loadOrchardInfoFailed() override;
    void stoleFruitWithResultBody(const nlohmann::json& body) override;
    void stoleFruitFailed() override;
    void helpToWaterWithResultBody(const nlohmann::json& body) override;
    void helpToWaterFailed() override;
    void shakeWishBottleWithResultBodyWithWishBottleElement(
        const nlohmann::json& body, const std::shared_ptr<TSRWishBottleElement>& element) override;
    void shakeWishBottleFailed() override;
    void hangWishBottleWithResultBody(const nlohmann::json& body) override;
    void hangWishBottleFailed() override;
    void createBottleWaveView();
    void friendsPlayRecorderClick();
    void initPlayer();
    void callWishBackBottle();
    void hangBackBottle();

    // State, for the tests.
    const std::shared_ptr<TSRSquareHttpRequest>& friendRequest() const { return friendRequest_; }
    const std::shared_ptr<TSRWishBottleElement>& wishBottleElement() const { return wishBottleElement_; }
    const std::string& stoleNumberStr() const { return stoleNumberStr_; }
    SphereMenu* sphereMenu() const { return sphereMenu_.get(); }
    SphereMenuRight* sphereMenuRight() const { return sphereMenuRight_.get(); }
    platform::Timer* matureFruitTimer() const { return matureFruitTimer_.get(); }
    platform::media::AudioPlayer* player() const { return voice_.player(); }
    platform::ui::ImageView* gardenbg() const { return gardenbg_.get(); }
    platform::ui::Label* treeLevelLabel() const { return treeLevelLabel_.get(); }
    platform::ui::Label* matureTimeLabel() const { return matureTimeLabel_.get(); }
    platform::ui::Label* messageRemainLabel() const { return messageRemainLabel_.get(); }
    platform::ui::ImageView* fruitMatureImageView() const { return fruitMatureImageView_.get(); }
    platform::ui::ImageView* gardenerImageView() const { return gardenerImageView_.get(); }
    platform::ui::Button* pickingButton() const { return pickingButton_.get(); }
    platform::ui::View* bgView() const { return bgView_.get(); }
    platform::ui::View* stoleView() const { return stoleView_.get(); }
    platform::ui::View* bottleWaveView() const { return bottleWaveView_.get(); }
    WishHangPanel* hangPanel() const { return hangPanel_.get(); }
    platform::ui::TableView* friendsWalkTableView() const { return friendsWalkTableView_.get(); }
    const std::shared_ptr<platform::ui::ProgressHud>& HUD() const { return hud_.HUD(); }

private:
    std::shared_ptr<TSRFriendsGardenViewController> self();
    double W() const;
    double H() const;
    std::string targetUserId() const;
    void showStealOutcome(const std::string& message, bool share, bool fruitTaken, const std::string& count);

    std::shared_ptr<TSRUserElement> targetUserElement_;
    std::shared_ptr<TSRSquareHttpRequest> friendRequest_;
    std::shared_ptr<TSRWishBottleElement> wishBottleElement_;
    std::string stoleNumberStr_;
    std::vector<std::shared_ptr<TSRUserElement>> friendsDataSourceArr_;
    std::shared_ptr<SphereMenu> sphereMenu_;
    std::shared_ptr<SphereMenuRight> sphereMenuRight_;
    std::shared_ptr<platform::Timer> matureFruitTimer_;
    WishVoicePlayer voice_;
    TSRSingleHud hud_;

    // The screen.
    std::shared_ptr<platform::ui::ImageView> gardenbg_;
    std::shared_ptr<platform::ui::Label> treeLevelLabel_;
    std::shared_ptr<platform::ui::Label> friendsNickNameLabel_;
    std::shared_ptr<platform::ui::Label> matureTimeLabel_;
    std::shared_ptr<platform::ui::ImageView> friendsHeadImageView_;
    std::shared_ptr<platform::ui::ImageView> fruitMatureImageView_;
    std::shared_ptr<platform::ui::ImageView> gardenerImageView_;
    std::shared_ptr<platform::ui::Button> pickingButton_;
    std::shared_ptr<platform::ui::Label> messageRemainLabel_;

    // The garden panel.
    std::shared_ptr<platform::ui::View> bgView_;
    std::shared_ptr<platform::ui::View> firstClearView_;
    std::shared_ptr<platform::ui::ImageView> breedBg_;
    std::shared_ptr<platform::ui::Button> waterDeleteBtn_;
    // The steal result.
    std::shared_ptr<platform::ui::View> stoleView_;
    std::shared_ptr<platform::ui::ImageView> stoleImageView_;
    std::shared_ptr<platform::ui::Label> stoleMessageLabel_;
    std::shared_ptr<platform::ui::Button> stoleShareButton_;
    std::shared_ptr<platform::ui::Button> stoleSureButton_;
    // The walk strip.
    std::shared_ptr<platform::ui::TableView> friendsWalkTableView_;
    // The shaken bottle's card.
    std::shared_ptr<platform::ui::View> bottleWaveView_;
    std::shared_ptr<platform::ui::Label> shakeUserNickNameLabel_;
    std::shared_ptr<platform::ui::Label> shakeMessageLabel_;
    std::shared_ptr<platform::ui::Button> receiveingRecordButton_;
    // The panel on which a bottle is hung on the visited tree.
    std::unique_ptr<WishHangPanel> hangPanel_;
};
