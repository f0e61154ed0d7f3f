#pragma once

#include "core/TSRUserElement.h"
#include "core/TSRUserProfileHttpRequest.h"
#include "core/UnsettledOrder.h"
#include "friends/TSRMyFriendsCell.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableViewController.h"

#include <memory>
#include <string>
#include <vector>

// The users of one relation of the logged-in user, from the friend store: the friends ("好友",
// relation "1"), the users followed ("关注", "2") or the fans ("粉丝", "3"), chosen by the title
// the opener sets along with the rows (userArr) and the title of every row's action button
// (attentionTitle). A fan is followed back at once; the others are unfollowed after a
// confirmation. The list never asks the server for rows: it shows the opener's rows on its
// first appearance and reads the store again on every later one and after each successful
// follow or unfollow (whose request has updated the store first). The avatar opens the user's
// name card. A follow or unfollow goes out as an order (FollowOrder): one whose answer was lost is
// asked of the server, and what it came to is said here while the list shows, else over whatever
// screen shows; the list reads the store again when it shows again, and when a follow or unfollow
// settles while it shows. Made with std::make_shared, set up and pushed; main thread.
class TSRMyFriendsTableViewController : public platform::ui::TableViewController,
                                        public TSRUserProfileHttpRequestDelegate,
                                        public platform::ui::AlertViewDelegate,
                                        public platform::ui::GestureRecognizerDelegate,
                                        public UnsettledOrderWatcher {
public:
    using UserList = std::vector<std::shared_ptr<TSRUserElement>>;

    TSRMyFriendsTableViewController();

    const UserList& userArr() const { return userArr_; }
    void setUserArr(UserList users) { userArr_ = std::move(users); }
    const std::string& attentionTitle() const { return attentionTitle_; }
    void setAttentionTitle(std::string title) { attentionTitle_ = std::move(title); }
    bool isFirstEnter() const { return isFirstEnter_; }
    const std::shared_ptr<TSRUserProfileHttpRequest>& userRequest() const { return userRequest_; }
    // The relation the title names: "1" for "好友", "3" for "粉丝", "2" otherwise.
    std::string relationType() const;

    void attentionClicked(platform::ui::Button& sender);
    void nameCardClicked(platform::ui::Button& sender);
    void backAction();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Rows.
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath&) override {
        return 90.0;
    }
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return false;
    }

    // TSRUserProfileHttpRequestDelegate.
    bool respondsTo(TSRUserProfileHttpRequestDelegate::Method m) const override;
    void followWithResultBody(const nlohmann::json& body, const std::string& userId) override;
    void followFailed() override {}
    void cancelFollowWithResultBody(const nlohmann::json& body) override;
    void cancelFollowFailed() override;

    // A follow or unfollow, which outlives the screen: what it comes to is said here while the
    // screen shows.
    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

    // The unfollow confirmation.
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;

private:
    static constexpr int kActionTagBase = 2000;
    std::shared_ptr<TSRUserElement> userAtRow(int row) const;
    void rereadUsers();
    // The fan followed back leaves the fans list.
    void followedBack();

    UserList userArr_;
    std::string attentionTitle_;
    bool isFirstEnter_ = true;
    std::shared_ptr<TSRUserProfileHttpRequest> userRequest_;
    std::shared_ptr<TSRUserElement> pendingUnfollow_;
    platform::ObserverToken relationObserver_;
};
