#pragma once

#include "chat/TSRChatOptionViewControllerDelegate.h"
#include "core/TSRBaseViewController2.h"
#include "core/TSRUserElement.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <memory>

// The settings of one chat, titled "聊天设置": the peer's avatar and name (the user's note for
// the peer when one is set) opening the peer's name card, the chat background screen, and
// clearing the chat's history through the delegate (the chat screen). The peer's avatar is
// fetched anew on every opening. A rightward swipe goes back. Main thread.
class TSRChatOptionViewController : public TSRBaseViewController2,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate {
public:
    static constexpr int kRowCount = 3;

    const std::shared_ptr<TSRUserElement>& targetUser() const { return targetUser_; }
    void setTargetUser(std::shared_ptr<TSRUserElement> user) { targetUser_ = std::move(user); }
    const platform::WeakRef<TSRChatOptionViewControllerDelegate>& delegate() const { return delegate_; }
    void setDelegate(platform::WeakRef<TSRChatOptionViewControllerDelegate> d) { delegate_ = std::move(d); }
    platform::ui::TableView* settingTableView() const { return settingTableView_.get(); }
    platform::ui::Label* userNickNameLabel() const { return userNickNameLabel_.get(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void backAction();

    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                               const platform::ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath& path) override;

private:
    std::shared_ptr<platform::ui::TableViewCell> makeCell(int row, const std::string& identifier);
    void showNoteIfAny();

    std::shared_ptr<platform::ui::TableView> settingTableView_;
    std::shared_ptr<platform::ui::Label> userNickNameLabel_;
    std::shared_ptr<TSRUserElement> targetUser_;
    platform::WeakRef<TSRChatOptionViewControllerDelegate> delegate_;
};
