#pragma once

#include "connections/TSRConnectionsListViewController.h"

#include "platform/ui/Button.h"

#include <memory>
#include <string>

// "通讯录联系人": the user's address-book contacts as the server holds them, each a member (who
// can be followed, and whose row opens the name card) or a non-member (who can be invited by
// SMS with the user's invite address). "读取通讯录" uploads the phone's address book and starts
// the list again from its first page; the list pages by the id of the last contact shown
// ("minContactId"). The address book is asked for and read without holding the main thread; a
// refused permission, before or at the prompt, is reported as such and uploads nothing. Made
// with std::make_shared and pushed; main thread.
class TSRConnectionsViewController final : public TSRConnectionsListViewController {
public:
    TSRConnectionsViewController() : TSRConnectionsListViewController(false) {}

    const std::shared_ptr<platform::ui::Button>& uploadButton() const { return uploadButton_; }
    // The paging cursor: the contactId of the last row, "" when there are none.
    std::string getMinContactIdInDataSource() const;

    void viewDidLoad() override;
    void initNavigationBar();
    void footerRereshing() override;
    void uploadContactsAction();

    // TSRMeetHttpRequestDelegate.
    bool respondsTo(TSRMeetHttpRequestDelegate::Method m) const override;
    using TSRConnectionsListViewController::respondsTo;
    void uploadContactsWithResultBody(const nlohmann::json& body) override;
    void uploadContactsFailed() override;
    void loadConnectionsListWithResultBody(const nlohmann::json& body) override;
    void loadConnectionsListWithFailed() override;

    // Rows.
    void inviteUser(const TSRConnectionsElement& element) override;

private:
    void uploadContacts(std::vector<TSRConnectionsElement> contacts);

    std::shared_ptr<platform::ui::Button> uploadButton_;
    // The address book is being asked for or read: another tap waits for it.
    bool readingAddressBook_ = false;
};
