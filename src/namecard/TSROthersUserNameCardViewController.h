#pragma once

#include "friends/FollowOrder.h"
#include "friends/TSRMultipleContactPickingViewControllerDelegate.h"
#include "core/UnsettledOrder.h"
#include "namecard/TSRNameCardNoteViewController.h"
#include "namecard/TSRNameCardReportViewController.h"
#include "namecard/TSRNameCardSettingView.h"
#include "namecard/TSRNameCardViewController.h"

#include <memory>
#include <string>
#include <vector>

// Any user's name card: the header with the love badge and the friend, fan and following
// counts, the navigation title (the note in place of the nickname where one is set), the menu
// with the note and the report, and the follow and "私信" buttons of the last row. Shown for
// the logged-in user it is the own variant: no menu, "编辑更多" as its last row and the love
// index in place of the orchard; nothing on it then addresses the own id. A follow or unfollow
// goes out as an order (FollowOrder): while one of the user's has not been answered, or its
// answer was lost and the server is being asked, the button sends nothing more and says so; one
// the server turns out to have carried out shows as an answered one does. Main thread.
class TSROthersUserNameCardViewController final : public TSRNameCardViewController,
                                                  public TSRNameCardSettingViewDelegate,
                                                  public TSRNameCardNoteViewControllerDelegate,
                                                  public TSRNameCardReportViewControllerDelegate,
                                                  public TSRMultipleContactPickingViewControllerDelegate,
                                                  public UnsettledOrderWatcher {
public:
    platform::ui::Label* navigationBarTitleLabel() const { return navigationBarTitleLabel_.get(); }
    platform::ui::Label* loveNumberLabel() const { return loveNumberLabel_.get(); }
    platform::ui::Button* likeBgBtn() const { return likeBgBtn_.get(); }
    platform::ui::Label* countLabel(int column) const { return countLabels_.at(static_cast<std::size_t>(column)).get(); }
    const nlohmann::json& newPictures() const { return newPictures_; }

    bool respondsTo(Method m) const override;
    void loadUserProfileWithResultBody(const nlohmann::json& body) override;

    // Taps.
    void followAction();
    void cancelFollowAction();
    void sendMessageAction();
    void goToOrchardAction() override;
    void likeAction() {}
    void displayOperationMenuAction();

    // Replies.
    void followWithResultBody(const nlohmann::json& body, const std::string& userId) override;
    void followFailed() override;
    void cancelFollowWithResultBody(const nlohmann::json& body) override;
    void cancelFollowFailed() override;
    void likeWithResultBody(const nlohmann::json& body) override;
    void likeFailed() override;
    void userRecommendWithResultBody(const nlohmann::json& body) override;
    void userRecommendFailed() override;
    void addOrchardForbiddenUserWithResultBody(const nlohmann::json& body) override;
    void addOrchardForbiddenUserFailed() override;
    void deleteOrchardForbiddenUserWithResultBody(const nlohmann::json& body) override;
    void deleteOrchardForbiddenUserFailed() override;
    void addBlackListUserWithResultBody(const nlohmann::json& body) override;
    void addBlackListUserFailed() override;

    // The follow or unfollow, which outlives the screen: what it comes to is said here while the
    // screen shows.
    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

    // The menu and the screens it opens.
    void toNameCardNoteVC() override;
    void toRecommendToTargetUserVC() override;
    void forbidCircleOfFriend() override {}
    void forbidFruitTree() override {}
    void dontAccessHisCircleOfFriend() override {}
    void addToBlackList() override {}
    void toNameCardReportVC() override;
    void finishAddingUserNote() override;
    void finishSelectingReport(const std::string& reportText, const std::optional<std::string>& chatIds) override;
    void finishPickingWishTargetUserList(const std::vector<std::string>& userIds) override;

    // The follow button's title and action by relation: "关注" for 0 and 3, "取消关注" for 1
    // and 2, unchanged otherwise. Exactly one of the two actions stays attached.
    void applyRelation(platform::ui::Button& button);

protected:
    const char* pageName() const override { return "TSRUserNameCardViewController"; }
    void storedProfileRead() override;
    void initNavigationBar() override;
    void initHeaderView() override;
    void refreshHeader() override;
    std::shared_ptr<platform::ui::TableViewCell> otherUserLastRow(platform::ui::TableView& table) override;

private:
    void setTitleFromUser();
    // The server changed the relation: the card shows `relationType` and asks the profile again.
    void relationChanged(const char* relationType, const char* event);
    void setTitleText(const std::string& text);

    std::shared_ptr<platform::ui::Label> navigationBarTitleLabel_;
    std::shared_ptr<platform::ui::Button> loveBgBtn_;
    std::shared_ptr<platform::ui::Label> loveNumberLabel_;
    std::shared_ptr<platform::ui::Button> likeBgBtn_;
    std::shared_ptr<platform::ui::Label> likeNumberLabel_;
    std::vector<std::shared_ptr<platform::ui::Label>> countLabels_;
    nlohmann::json newPictures_;
    nlohmann::json newMessageList_;
};
