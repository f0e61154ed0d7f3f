#pragma once

#include "orchard/home/FlorbMenu.h"
#include "orchard/home/OrchardOrders.h"
#include "orchard/home/OrchardRules.h"
#include "orchard/service/TSRUserOrchardInfo.h"
#include "orchard/service/TSRWishBottleElement.h"

#include "core/RecordedOrder.h"
#include "core/TSRSingleHud.h"
#include "core/TSRUserElement.h"
#include "core/UnsettledOrder.h"

#include "platform/foundation/Timer.h"

#include <nlohmann/json.hpp>
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the own orchard (ParkViewController) and a friend's garden (TSRFriendsGardenViewController)
// both show and do, built once here:
// - the scene, in three layers: the sky (the tree's background by growth type, the plate with
//   its upper line and the ripening clock), the ripe fruit bouncing every 2 s, and the ground
//   (the stump under the round-button menus, the gardener, the clear button over the crown and
//   the two menus, one open at a time); each screen adds its own views between them;
// - how an orchard reply shows on it (the clock, the ripe fruit, the tree), the HUD removed
//   after a reply and "加载失败" after a failure;
// - the dialog layer the screens' panels lie in (a cover taking every touch, the board, the
//   content area, the close button), the result panel of a pick or a steal, the members-only
//   prompt, and the shaken bottle's answer and throw-away;
// - the walk strip of friends and its rows (the strip's table operations: a screen with a table
//   of its own hands the strip's calls on to these);
// - the screens' progress HUD;
// - the orders both give (OrchardOrders): a press while an order of its scope is unsettled only
//   says which order waits, and what an order comes to is said while the screen shows (the
//   checking words and a shake not known here, an order not found in its own words, the rest by
//   the screen: orderSettled).
// Main thread.
class OrchardSceneViewController : public platform::ui::ViewController,
                                   public FlorbMenuDelegate,
                                   public FlorbMenuRightDelegate,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public UnsettledOrderWatcher {
public:
    // The dialog layer's cover and close button go by these identifiers.
    OrchardSceneViewController(const char* dialogCoverId, const char* dialogCloseId);
    ~OrchardSceneViewController() override;

    // A new dialog layer, not yet on screen: a cover as large as the view, clear but taking
    // every touch, holding the named board picture ((W - 290) / 2, H / 3, 290 x 199), the clear
    // content area over it and the 25-point close button at its upper right, which removes
    // the cover. It replaces the layer before, which stays where it was put.
    void createAlertbg(const std::string& imageName);
    // Removes the sender's superview (the close buttons of the dialog layers).
    void removeAction(platform::ui::Button& sender);

    // One menu open at a time: a start tap folds the other menu.
    void startTapped(FlorbMenu& menu) override;
    void startTapped(FlorbMenuRight& menu) override;

    // The walk strip's rows (70 points each); a row opens that friend's garden.
    int tableViewNumberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& tableView,
                                                           const platform::ui::IndexPath& indexPath) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                          const platform::ui::IndexPath& indexPath) override;

    // The screen's one HUD: each operation first takes away the HUD on display.
    void removeHUD();
    void showOperationResultHUDInView(platform::ui::View& view, const std::string& message, bool succeedFlag,
                                      double duration);
    void showLoadingHUDInView(platform::ui::View& view, const std::string& message);
    void showProgressHUDInView(platform::ui::View& view, const std::string& message);
    void updateProgressHUD(double progress);

    // The scene and the strip, for the tests.
    platform::ui::ImageView* gardenbg() const { return gardenbg_.get(); }
    platform::ui::Label* matureTimeLabel() const { return matureTimeLabel_.get(); }
    platform::ui::ImageView* fruitMatureImageView() const { return fruitMatureImageView_.get(); }
    platform::ui::ImageView* gardenerImageView() const { return gardenerImageView_.get(); }
    platform::ui::Button* pickingButton() const { return pickingButton_.get(); }
    platform::Timer* matureFruitTimer() const { return matureFruitTimer_.get(); }
    platform::ui::TableView* friendsWalkTableView() const { return friendsWalkTableView_.get(); }
    const std::shared_ptr<platform::ui::ProgressHud>& HUD() const { return hud_.HUD(); }

    // The screen's orders, which outlive it.
    bool showsOrder(const UnsettledOrder& order) const override { return isVisible(); }
    void orderMovedOn(UnsettledOrder& order) override;

protected:
    // Whether a press may give an order of that kind or course now (UnsettledOrders::mayGo): while
    // one of its scope waits nothing goes out (the screen takes one of its kind on, and the person
    // hears which waits); while an earlier one of its kind is not found yet, the person is asked
    // first, and `retry` presses again on "确定".
    bool mayPlace(const RecordedOrder::Kind& kind, std::function<void()> retry);
    bool mayPlace(const UnsettledOrder::Course& course, std::function<void()> retry);
    // Shakes a wish bottle off `targetUserId`'s tree; `refusal` gives the screen's words for a
    // refused shake told over another screen. Whether it went out.
    bool placeShake(const std::string& targetUserId, std::string (*refusal)(const std::string& code));
    // The bottle the last shake brought down, once its answer came; null before.
    std::shared_ptr<TSRWishBottleElement> shakenBottle() const { return shaken_ ? *shaken_ : nullptr; }
    // One of the screen's orders settled while it shows: what the screen shows for it.
    virtual void orderSettled(UnsettledOrder& order) {}

    // The panel of a pick or a steal: the basket picture, the orange message and the red "分享"
    // and "确定" buttons (placed by placeResultButtons), in a clear view on the layer's board.
    struct ResultPanel {
        std::shared_ptr<platform::ui::View> view;
        std::shared_ptr<platform::ui::ImageView> picture;
        std::shared_ptr<platform::ui::Label> message;
        std::shared_ptr<platform::ui::Button> share;
        std::shared_ptr<platform::ui::Button> sure;
    };

    double W() const;
    double H() const;
    // The board of a dialog layer ((W - 290) / 2, H / 3, 290 x 199), its close button's frame and
    // the content panel on it ((W - 290) / 2 + 10, 19H / 48, 255 x 150).
    platform::ui::Rect dialogFrame() const;
    static platform::ui::Rect dialogCloseFrame(const platform::ui::Rect& board);
    platform::ui::Rect panelFrame() const;

    // The sky: the white tree's background over the view, the plate at `plateTop` and on it the
    // upper line (returned; its text, font and id given) over the ripening clock.
    std::shared_ptr<platform::ui::Label> buildSky(double plateTop, const std::string& plateText,
                                                  const platform::ui::Font& plateFont, const char* plateId);
    // The ripe fruit, and its bounce every 2 s for the life of the screen (the timer does not
    // keep the screen alive and stops with it).
    void buildRipeFruit();
    // The ground: the stump, the gardener, the clear button over the crown (the screen gives it
    // its action), the right menu with those items and the left menu (shake, wish bottles, walk,
    // gardens by ripeness), named for the UI driver.
    void buildGround(std::initializer_list<const char*> rightItemImages, std::initializer_list<const char*> rightItemIds,
                     const char* rightMenuId, const char* leftMenuId);
    // One bounce of the ripe fruit (30 points down and back over 2 s).
    void bounceRipeFruit();

    // After a reply, whatever it says: the HUD goes 1.5 s later.
    void removeHudAfterReply();
    // An orchard shown: the ripening clock and the ripe fruit (shown and bounced at once when
    // there is some, else hidden).
    void showRipening(const TSRUserOrchardInfo& orchard);
    // The background of the growth type (and the images chosen, for a screen that shows the
    // badge too); a type outside 0 to 8 changes nothing.
    std::optional<OrchardRules::TreeImages> showTree(const std::optional<std::string>& treeGrowthType);
    // A load that failed: "加载失败" for 1.5 s, two seconds later.
    void sayLoadFailedLater();

    // The clear content panel on the layer's board, "bottleWaveView", added to the layer.
    std::shared_ptr<platform::ui::View> addContentPanel();
    // The result panel on the layer, its views named `prefix` + "View", "MessageLabel",
    // "ShareButton" and "SureButton"; the message at `messageFrame`.
    ResultPanel makeResultPanel(const platform::ui::Rect& messageFrame, const std::string& prefix);
    // "确定" alone in the middle, or "分享" and "确定" side by side.
    static void placeResultButtons(ResultPanel& panel, bool share);
    // "分享": the share sheet with the harvest of `count` fruit and the invitation.
    static void shareHarvest(const std::string& count);
    // The gardens by ripeness for the own VIP state: the list, or for the state "0" (only
    // that) the members-only prompt on a new layer with the board "square_garden_wavebottlebg".
    void openGardensByRipeness(const std::optional<std::string>& ownVipState);
    // The prompt over the layer's board: "抱歉，此功能只对VIP用户开放！" with "取 消", which closes
    // the layer, and "升 级", which opens the VIP purchase (the layer goes as the screen leaves).
    void addVipPrompt();
    void closeDialogLayer();
    void openMembership();
    // The shaken bottle's "回复": a chat with its owner, pushed.
    void answerBottleOwner(const std::shared_ptr<TSRWishBottleElement>& bottle);
    // Its "扔掉": the bottle leaves the local table and the layer the screen.
    void throwBottleAway(const std::shared_ptr<TSRWishBottleElement>& bottle);

    // The walk strip in a dialog's content area, and its rows: every stored friend.
    void addWalkStrip(platform::ui::View& content);
    void loadWalkFriends();

    // The dialog layer: the cover (the own orchard's "firstView", a garden's "bgView"), the
    // content area, the board last built (the own orchard's count dialogs build one too) and
    // the close button.
    std::shared_ptr<platform::ui::View> firstView_;
    std::shared_ptr<platform::ui::View> firstClearView_;
    std::shared_ptr<platform::ui::ImageView> breedBg_;
    std::shared_ptr<platform::ui::Button> deleteBtn_;

    std::shared_ptr<platform::ui::ImageView> gardenbg_;
    std::shared_ptr<platform::ui::Label> matureTimeLabel_;
    std::shared_ptr<platform::ui::ImageView> fruitMatureImageView_;
    std::shared_ptr<platform::Timer> matureFruitTimer_;
    std::shared_ptr<platform::ui::ImageView> gardenerImageView_;
    std::shared_ptr<platform::ui::Button> pickingButton_;
    std::shared_ptr<FlorbMenuRight> rightMenu_;
    std::shared_ptr<FlorbMenu> leftMenu_;
    std::shared_ptr<platform::ui::TableView> friendsWalkTableView_;
    std::vector<std::shared_ptr<TSRUserElement>> friendsDataSourceArr_;
    TSRSingleHud hud_;

private:
    const char* dialogCoverId_;
    const char* dialogCloseId_;
    OrchardOrders::Shaken shaken_;
};
