#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRUITextField.h"
#include "core/TSRUserProfileHttpRequest.h"
#include "core/UnsettledOrder.h"
#include "friends/TSRSaroletHttpRequest.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

// The user search ("搜索"): finds users of the whole service by user number, mobile number or
// nickname ("searchall"), lists them with a follow button each and opens a found user's name
// card from the avatar. The search button shows while the field holds text and is disabled
// from a search until its reply (or the screen's next appearance). The screen listens to its
// requests only while it is on screen; a follow goes out as an order (FollowOrder), whose outcome
// is asked of the server when its answer is lost. Made with std::make_shared and pushed; main
// thread.
class TSRUserSearchInSystemViewController : public TSRBaseViewController2,
                                            public platform::ui::TableViewDataSource,
                                            public platform::ui::TableViewDelegate,
                                            public TSRSaroletHttpRequestDelegate,
                                            public TSRUserProfileHttpRequestDelegate,
                                            public UnsettledOrderWatcher {
public:
    using UserList = std::vector<std::shared_ptr<TSRUserElement>>;

    TSRUserSearchInSystemViewController() = default;

    // "uid", "mobile" or "username".
    const std::string& currentSearchField() const { return currentSearchField_; }
    const UserList& contactSearchResultArray() const { return contactSearchResultArray_; }
    const std::shared_ptr<TSRSaroletHttpRequest>& saroletHttpRequest() const { return saroletHttpRequest_; }
    const std::shared_ptr<TSRUserProfileHttpRequest>& userProfileRequest() const { return userProfileRequest_; }
    const std::shared_ptr<TSRUITextField>& contactSearchTextField() const { return contactSearchTextField_; }
    const std::shared_ptr<platform::ui::Button>& searchByUserIdBtn() const { return searchByUserIdBtn_; }
    const std::shared_ptr<platform::ui::Button>& searchByMobileNumberBtn() const { return searchByMobileNumberBtn_; }
    const std::shared_ptr<platform::ui::Button>& searchByUserNickNameBtn() const { return searchByUserNickNameBtn_; }
    const std::shared_ptr<platform::ui::Button>& searchBtn() const { return searchBtn_; }
    const std::shared_ptr<platform::ui::TableView>& contactSearchResultTableView() const {
        return contactSearchResultTableView_;
    }
    const std::shared_ptr<platform::ui::Label>& currentSearchModeLabel() const { return currentSearchModeLabel_; }

    // Found users of a "searchall" reply body, in reply order.
    static UserList usersFromSearchBody(const nlohmann::json& body);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void textChangeAction();
    void searchAction();
    void chooseSearchField(const std::string& field);
    void attentionAction(platform::ui::Button& sender);
    void headImageAction(platform::ui::Button& sender);

    // Tables.
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return false;
    }
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath&) override {
        return 90.0;
    }

    // TSRSaroletHttpRequestDelegate.
    bool respondsTo(TSRSaroletHttpRequestDelegate::Method m) const override;
    void userSearchWithResultBody(const nlohmann::json& body) override;
    void userSearchWithFailed() override;

    // TSRUserProfileHttpRequestDelegate.
    bool respondsTo(TSRUserProfileHttpRequestDelegate::Method m) const override;
    void followWithResultBody(const nlohmann::json& body, const std::string& userId) override;
    void followFailed() override;

    // A follow, which outlives the screen: what it comes to is said here while the screen shows.
    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

private:
    void refreshSearchFieldDisplay();
    void hideKeyboard();

    std::string currentSearchField_ = "uid";
    UserList contactSearchResultArray_;
    std::shared_ptr<TSRSaroletHttpRequest> saroletHttpRequest_;
    std::shared_ptr<TSRUserProfileHttpRequest> userProfileRequest_;
    std::shared_ptr<TSRUITextField> contactSearchTextField_;
    std::shared_ptr<platform::ui::Button> searchByUserIdBtn_;
    std::shared_ptr<platform::ui::Button> searchByMobileNumberBtn_;
    std::shared_ptr<platform::ui::Button> searchByUserNickNameBtn_;
    std::shared_ptr<platform::ui::Button> searchBtn_;
    std::shared_ptr<platform::ui::TableView> contactSearchResultTableView_;
    std::shared_ptr<platform::ui::Label> currentSearchModeLabel_;
};
