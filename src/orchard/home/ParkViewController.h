#pragma once

#include "orchard/home/FlorbMenu.h"
#include "orchard/home/OrchardOrders.h"
#include "orchard/home/OrchardSceneViewController.h"
#include "orchard/home/TSRGardenFirstBgView.h"
#include "orchard/home/WishVoicePlayer.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/TSRSquareHttpRequestDelegate.h"
#include "orchard/service/TSRUserOrchardInfo.h"
#include "orchard/service/TSRWishBottleElement.h"

#include "core/TSRUserChatInfoElement.h"
#include "core/TSRUserElement.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/media/AudioPlayer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The orchard tab: the user's own tree drawn by its level, the growth towards the next level,
// the usable fruit, the clock time at which the next fruit ripens, the ripe fruit bouncing on
// the tree and the gardener. Two round-button menus start every action (right: pick, water,
// fertilise; left: shake a wish bottle off the own tree, the wish bottles, the walk to
// friends' gardens, the gardens by ripeness), the book button opens a drawer to the fruit
// basket, the employees and the price market, and a guide shows once per installation. Its
// dialogs are layers over its own view (the fertiliser choice with the super-fertiliser
// purchase, the pick result, a shaken bottle, the walk strip, the no-VIP prompt); watering is
// a dialog view of its own. The orchard is reloaded on every appearance; the screen owns its
// request object and hears it only while on display. Screens of other subsystems open through
// TSRNavigation. The scene, the dialog layer, the walk strip and the HUD are those a friend's
// garden shows too (OrchardSceneViewController). Picking, fertilising and shaking go out as
// orders of their own (OrchardOrders): one whose answer was lost is checked with the server
// while a press says so, and what it came to shows here as its answer would have, or over
// whatever shows once the orchard is covered. Main thread.
class ParkViewController : public OrchardSceneViewController,
                           public TSRSquareHttpRequestDelegate,
                           public platform::ui::AlertViewDelegate,
                           public platform::ui::TextFieldDelegate,
                           public TSRGardenFirstBgViewDelegate {
public:
    ParkViewController();
    ~ParkViewController() override;

    // --- life cycle and the screen (ParkViewController.cpp) ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    platform::ui::StatusBarStyle preferredStatusBarStyle() const override {
        return platform::ui::StatusBarStyle::LightContent;
    }
    void createBaseUI();
    void loadData();
    void loadNewGuide();
    void tapOnce();
    void setTabBarHidden();
    void fruitUpAndDown();
    void promptLoadDataFaild();
    void removeSecondViewAction(platform::ui::Button& sender);

    // TSRGardenFirstBgViewDelegate.
    void wateringFinish() override;
    void jumpToVipView() override;

    // --- replies (ParkViewControllerResults.cpp) ---
    bool respondsTo(TSRSquareHttpRequestDelegate::Method method) const override;
    void loadOrchardInfoWithResultBody(const nlohmann::json& body) override;
    void loadOrchardInfoFailed() override;
    void pickingFruitWithResultBody(const nlohmann::json& body) override;
    void pickingFruitFailed() override;
    void spreadManureWithResultBody(const nlohmann::json& body, const std::string& manureType,
                                    const std::string& manureNumber) override;
    void spreadManureFailed() override;
    void shakeWishBottleWithResultBodyWithWishBottleElement(
        const nlohmann::json& body, const std::shared_ptr<TSRWishBottleElement>& element) override;
    void shakeWishBottleFailed() override;
    void buySupperManureWithResultBody(const nlohmann::json& body) override;
    void buySupperManureFailed() override;
    void timerDismissControl();
    void dismiss();

    // What the orchard's orders came to (ParkViewControllerResults.cpp).
    void orderSettled(UnsettledOrder& order) override;
    void callBackEvent();
    void throwOutEvent();

    // --- menus, drawer and walk list (ParkViewControllerMenus.cpp) ---
    void florbDidSelectedRight(int index) override;
    void florbDidSelected(int index) override;
    void pickingInTree(platform::ui::Button& sender);
    void walkEvent();
    void createFriendsTableView();
    void loadFriends();
    void createNoVipPrepaidPhonePromptInterface();
    void walkCancelClick();
    void walkUpVipClick();
    void playOut();
    void playBack();
    void enterOurCropClick();
    void workBtnClick();
    void marketBtnClick();
    void blockedList();
    int tableViewNumberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                          const platform::ui::IndexPath& indexPath) override;

    // --- dialog layers, pick result, shaken bottle (ParkViewControllerDialogs.cpp) ---
    void createSecondAlertbg(const std::string& imageName);
    void removeSecondView(platform::ui::Button& sender);
    void createBottleWaveView();
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;
    void pickFruit();
    void createPickFruitMessageRemainView();
    void sureClick();
    void shareClick();
    void shareAction();
    void bottleWave();
    void playRecorderClick();

    // --- fertiliser dialog and super-fertiliser purchase (ParkViewControllerFertiliser.cpp) ---
    void fertiAction();
    void createSvWithQuality(int quality, int starNum, const std::vector<std::string>& imageNames,
                             const std::vector<std::string>& names, const std::vector<std::string>& numbers);
    void bottleAction(platform::ui::Button& sender);
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alertView, int buttonIndex) override;
    void subfertiClick();
    void addfertiClick();
    void limitNegativeNumber(platform::ui::TextField& field);
    bool textFieldShouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::Range range,
                                                const std::string& replacement) override;
    void textFieldDidBeginEditing(platform::ui::TextField& field) override;
    void textFieldDidEndEditing(platform::ui::TextField& field) override;
    void fertiDetermineClick();
    void buySuperFertisClick();
    void loginAlipay(const std::string& price);

    // --- orchard messages (ParkViewControllerMessages.cpp) ---
    void messageShow();
    void newSquareMsgNotificationAction();
    void messageRemainMoveRightOrLeft();

    // State, for the tests and the neighbouring screens.
    const std::shared_ptr<TSRSquareHttpRequest>& request() const { return request_; }
    const std::shared_ptr<TSRUserOrchardInfo>& userOrcharInfo() const { return userOrcharInfo_; }
    const std::shared_ptr<TSRWishBottleElement>& wishBottleElement() const { return wishBottleElement_; }
    const std::string& pickNumStr() const { return pickNumStr_; }
    const std::vector<std::string>& fertiNumArr() const { return fertiNumArr_; }
    int tapCount() const { return tapCount_; }
    FlorbMenu* florbMenu() const { return leftMenu_.get(); }
    FlorbMenuRight* florbMenuRight() const { return rightMenu_.get(); }
    platform::Timer* messageRemainTimer() const { return messageRemainTimer_.get(); }
    platform::media::AudioPlayer* playerRecord() const { return voice_.player(); }
    platform::ui::View* firstView() const { return firstView_.get(); }
    platform::ui::View* secondView() const { return secondView_.get(); }
    platform::ui::ImageView* breedBg() const { return breedBg_.get(); }
    platform::ui::View* bottleWaveView() const { return bottleWaveView_.get(); }
    platform::ui::View* pickView() const { return pickPanel_.view.get(); }
    platform::ui::Button* pickShareButton() const { return pickPanel_.share.get(); }
    platform::ui::Button* pickSureButton() const { return pickPanel_.sure.get(); }
    platform::ui::Button* baseketBtn() const { return baseketBtn_.get(); }
    platform::ui::Button* workBtn() const { return workBtn_.get(); }
    platform::ui::Button* marketBtn() const { return marketBtn_.get(); }
    platform::ui::TextField* numberTextField() const { return numberTextField_.get(); }
    platform::ui::Label* growFruitNumLabel() const { return growFruitNumLabel_.get(); }
    platform::ui::Label* acountPriceLabel() const { return acountPriceLabel_.get(); }
    platform::ui::ImageView* redPointImageView() const { return redPointImageView_.get(); }
    platform::ui::TableView* notReadInfoTableView() const { return notReadInfoTableView_.get(); }

private:
    std::shared_ptr<ParkViewController> self();
    // The orders the orchard gives; nothing goes out while one of their scope is unsettled.
    // Each answers whether its order went out.
    bool placePick();
    bool placeFertilise(const std::string& manureType, const std::string& manureNumber);
    // Shows the short result message for 2.5 s.
    void showShortMessage(const std::string& message);
    // The pick dialog with the confirm button alone, centred.
    void showPickDialog(const std::string& message, bool harvested);
    // The content panel's controls, added to the panel in the order given.
    void addToPanel(std::initializer_list<std::shared_ptr<platform::ui::View>> views);
    // Puts the panel into a new second layer, and that into the first layer.
    void openCountDialog();
    void updateCountTexts();
    std::shared_ptr<platform::ui::Button> makeBookButton(void (ParkViewController::*action)(), const char* id);
    void stopVoice();
    std::shared_ptr<platform::ui::TableViewCell> messageCell(platform::ui::TableView& tableView,
                                                             const platform::ui::IndexPath& indexPath);

    std::shared_ptr<TSRSquareHttpRequest> request_;
    // The last fertilising sent.
    std::string fertiliseType_, fertiliseNumber_;
    std::shared_ptr<TSRUserOrchardInfo> userOrcharInfo_;
    std::shared_ptr<TSRWishBottleElement> wishBottleElement_;
    std::string pickNumStr_;
    std::vector<std::shared_ptr<TSRUserChatInfoElement>> notReadInfo_;
    std::vector<std::string> fertiArr_;
    std::vector<std::string> fertiImageArr_;
    std::vector<std::string> fertiNumArr_;
    int i_ = 0;
    int tapCount_ = 0;
    std::shared_ptr<platform::Timer> messageRemainTimer_;
    WishVoicePlayer voice_;
    platform::ObserverToken newSquareMessageObserver_;
    // The usable fruit told by any reply that carries it (an order settled anywhere).
    platform::ObserverToken usableFruitObserver_;

    // The screen.
    std::shared_ptr<platform::ui::Button> backgroundButton_;
    std::shared_ptr<platform::ui::Label> fruitAvailableNumLabel_;
    std::shared_ptr<platform::ui::ImageView> treeLevelImageView_;
    std::shared_ptr<platform::ui::ImageView> treeExperienceImageView_;
    std::shared_ptr<platform::ui::ProgressView> treeProgressView_;
    std::shared_ptr<platform::ui::Label> treeExperienceLabel_;
    std::shared_ptr<platform::ui::Button> bookPlayOutButton_;
    std::shared_ptr<platform::ui::Button> bookPlayBackButton_;
    std::shared_ptr<platform::ui::Button> baseketBtn_;
    std::shared_ptr<platform::ui::Button> workBtn_;
    std::shared_ptr<platform::ui::Button> marketBtn_;
    std::shared_ptr<platform::ui::Label> whiteWaterLabel_;
    std::shared_ptr<platform::ui::Label> abnormalLabel_;
    std::shared_ptr<platform::ui::Button> blockedListButton_;
    std::shared_ptr<platform::ui::Button> messageRemainButton_;
    std::shared_ptr<platform::ui::ImageView> redPointImageView_;
    std::shared_ptr<platform::ui::ImageView> GuideView_;
    std::shared_ptr<platform::ui::Button> nextBtn_;

    // The second dialog layer (the first is the scene's).
    std::shared_ptr<platform::ui::View> secondView_;
    std::shared_ptr<platform::ui::Button> secondDeleteBtn_;
    // The content panel and its controls.
    std::shared_ptr<platform::ui::View> bottleWaveView_;
    std::shared_ptr<platform::ui::ImageView> waveBottleImageView_;
    std::shared_ptr<platform::ui::Label> userNickNameLabel_;
    std::shared_ptr<platform::ui::Label> messageLabel_;
    std::shared_ptr<platform::ui::Button> receiveingRecordButton_;
    std::shared_ptr<platform::ui::Button> callBackButton_;
    std::shared_ptr<platform::ui::Button> throwOutButton_;
    std::shared_ptr<platform::ui::ImageView> fertisImageView_;
    std::shared_ptr<platform::ui::Label> fertisNumberLabel_;
    std::shared_ptr<platform::ui::Label> acountPriceLabel_;
    std::shared_ptr<platform::ui::Label> fertisNameLabel_;
    std::shared_ptr<platform::ui::Label> growFruitNumLabel_;
    std::shared_ptr<platform::ui::Label> eachFertiGrowLabel_;
    std::shared_ptr<platform::ui::Label> waterRemainLabel_;
    std::shared_ptr<platform::ui::Label> buySuperFertisLabel_;
    std::shared_ptr<platform::ui::Button> subButton_;
    std::shared_ptr<platform::ui::TextField> numberTextField_;
    std::shared_ptr<platform::ui::Button> addButton_;
    std::shared_ptr<platform::ui::Button> determineButton_;
    std::shared_ptr<platform::ui::Button> buySuperFertisButton_;
    // The fertiliser choice, and its count of super fertiliser packs.
    std::shared_ptr<platform::ui::Label> superCountLabel_;
    std::shared_ptr<platform::ui::ScrollView> sv_;
    std::shared_ptr<platform::ui::Button> fertilizationBtn_;
    // The pick result.
    ResultPanel pickPanel_;
    // The orchard messages' list (the walk strip is the scene's).
    std::shared_ptr<platform::ui::TableView> notReadInfoTableView_;
};
