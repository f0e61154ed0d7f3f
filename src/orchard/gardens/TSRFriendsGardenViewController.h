#pragma once

#include "orchard/home/FlorbMenu.h"
#include "orchard/home/OrchardOrders.h"
#include "orchard/home/OrchardSceneViewController.h"
#include "orchard/home/WishVoicePlayer.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/TSRSquareHttpRequestDelegate.h"
#include "orchard/service/TSRWishBottleElement.h"
#include "orchard/wishes/WishHangPanel.h"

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
// is released once it leaves the navigation stack (its bounce timer does not hold it). A
// bottle's voice plays on under a screen pushed over the garden and ends with the garden. The
// scene, the dialog layer, the walk strip and the HUD are those of the own orchard
// (OrchardSceneViewController). Stealing and shaking go out as orders of their own
// (OrchardOrders): one whose answer was lost is checked with the server while a press says so,
// and what it came to shows here as its answer would have, or over whatever shows once the
// garden is covered or gone. Main thread.
class TSRFriendsGardenViewController : public OrchardSceneViewController, public TSRSquareHttpRequestDelegate {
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
    void goHomeClick();
    void showMessage(const std::string& message);
    void dismissMessageRemainLabelEvent();
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;

    // --- menus, stealing, watering, walking (TSRFriendsGardenViewControllerActions.cpp) ---
    void sphereDidSelectedRight(int index);
    void sphereDidSelected(int index);
    void florbDidSelectedRight(int index) override { sphereDidSelectedRight(index); }
    void florbDidSelected(int index) override { sphereDidSelected(index); }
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

    // --- replies and the shaken bottle (TSRFriendsGardenViewControllerReplies.cpp) ---
    bool respondsTo(TSRSquareHttpRequestDelegate::Method method) const override;
    void loadOrchardInfoWithResultBody(const nlohmann::json& body) override;
    void loadOrchardInfoFailed() override;
    void stoleFruitWithResultBody(const nlohmann::json& body) override;
    void stoleFruitFailed() override;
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

    // What the garden's orders came to (TSRFriendsGardenViewControllerReplies.cpp).
    void orderSettled(UnsettledOrder& order) override;
    // What a help to water came to, as the short message (or an alert elsewhere) says it.
    static std::string helpWaterWords(const UnsettledOrder& order);

    // State, for the tests.
    const std::shared_ptr<TSRSquareHttpRequest>& friendRequest() const { return friendRequest_; }
    const std::shared_ptr<TSRWishBottleElement>& wishBottleElement() const { return wishBottleElement_; }
    const std::string& stoleNumberStr() const { return stoleNumberStr_; }
    SphereMenu* sphereMenu() const { return leftMenu_.get(); }
    SphereMenuRight* sphereMenuRight() const { return rightMenu_.get(); }
    platform::media::AudioPlayer* player() const { return voice_.player(); }
    platform::ui::Label* treeLevelLabel() const { return treeLevelLabel_.get(); }
    platform::ui::Label* messageRemainLabel() const { return messageRemainLabel_.get(); }
    platform::ui::View* bgView() const { return firstView_.get(); }
    platform::ui::View* stoleView() const { return stolePanel_.view.get(); }
    platform::ui::View* bottleWaveView() const { return bottleWaveView_.get(); }
    WishHangPanel* hangPanel() const { return hangPanel_.get(); }

private:
    std::shared_ptr<TSRFriendsGardenViewController> self();
    std::string targetUserId() const;
    void showStealOutcome(const std::string& message, bool share, bool fruitTaken, const std::string& count);
    // The steal, as an order; whether it went out (nothing does while one is unsettled).
    bool placeSteal();

    std::shared_ptr<TSRUserElement> targetUserElement_;
    std::shared_ptr<TSRSquareHttpRequest> friendRequest_;
    std::shared_ptr<TSRWishBottleElement> wishBottleElement_;
    std::string stoleNumberStr_;
    WishVoicePlayer voice_;

    // The screen (the scene's views are the base's).
    std::shared_ptr<platform::ui::Label> treeLevelLabel_;
    std::shared_ptr<platform::ui::Label> friendsNickNameLabel_;
    std::shared_ptr<platform::ui::ImageView> friendsHeadImageView_;
    std::shared_ptr<platform::ui::Label> messageRemainLabel_;

    // The steal result.
    ResultPanel stolePanel_;
    // The shaken bottle's card.
    std::shared_ptr<platform::ui::View> bottleWaveView_;
    std::shared_ptr<platform::ui::Label> shakeUserNickNameLabel_;
    std::shared_ptr<platform::ui::Label> shakeMessageLabel_;
    std::shared_ptr<platform::ui::Button> receiveingRecordButton_;
    // The panel on which a bottle is hung on the visited tree.
    std::unique_ptr<WishHangPanel> hangPanel_;
};
