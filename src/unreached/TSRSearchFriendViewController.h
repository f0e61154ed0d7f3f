#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRUITextField.h"
#include "core/TSRUserElement.h"
#include "friends/TSRSaroletHttpRequest.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// The older add-friend screen ("添加好友"): a number field, and while it holds text a search
// row that echoes it ("搜索：..."); a tap on the row sends the number to the user search
// ("searchall") and opens the first user found on a name card (the own card for the user's own
// number), or says "不存在该用户". With an empty field the row gives way to the user's own
// number. Main thread.
class TSRSearchFriendViewController : public TSRBaseViewController2, public TSRSaroletHttpRequestDelegate {
public:
    const std::shared_ptr<TSRUITextField>& contactSearchTextField() const { return contactSearchTextField_; }
    const std::shared_ptr<platform::ui::Button>& searchBtn() const { return searchBtn_; }
    const std::shared_ptr<platform::ui::Label>& searchTextTitleLabel() const { return searchTextTitleLabel_; }
    const std::shared_ptr<platform::ui::Label>& searchTextLabel() const { return searchTextLabel_; }
    const std::shared_ptr<platform::ui::View>& searchResultLineSeparator() const { return searchResultLineSeparator_; }
    const std::shared_ptr<platform::ui::Button>& searchCoverBtn() const { return searchCoverBtn_; }
    const std::shared_ptr<platform::ui::Label>& myTessaroIdPromptLabel() const { return myTessaroIdPromptLabel_; }
    const std::shared_ptr<TSRSaroletHttpRequest>& saroletHttpRequest() const { return saroletHttpRequest_; }

    void loadView() override;
    void textChangeAction(platform::ui::TextField& field);
    void searchAction();

    bool respondsTo(TSRSaroletHttpRequestDelegate::Method m) const override;
    void userSearchWithResultBody(const nlohmann::json& body) override;
    void userSearchWithFailed() override {}

private:
    void showSearchRow(bool shown);

    std::shared_ptr<TSRUITextField> contactSearchTextField_;
    std::shared_ptr<platform::ui::Button> searchBtn_;
    std::shared_ptr<platform::ui::Label> searchTextTitleLabel_;
    std::shared_ptr<platform::ui::Label> searchTextLabel_;
    std::shared_ptr<platform::ui::View> searchResultLineSeparator_;
    std::shared_ptr<platform::ui::Button> searchCoverBtn_;
    std::shared_ptr<platform::ui::Label> myTessaroIdPromptLabel_;
    std::shared_ptr<TSRSaroletHttpRequest> saroletHttpRequest_;
};
