#pragma once

#include "orchard/employees/HireCandidateSearch.h"
#include "orchard/service/TSREmployeeElement.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/TSRSquareHttpRequestDelegate.h"

#include "core/TSRBaseViewController2.h"
#include "core/TSRUITextField.h"
#include "core/UnsettledOrder.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <optional>
#include <vector>

// A friend who may be hired, as a card of the hire-friends picker: the picture, the name (the
// note when there is one), the worth and "购买". Main thread.
class BuyMyFriendCollectionViewCell : public platform::ui::CollectionViewCell {
public:
    explicit BuyMyFriendCollectionViewCell(const platform::ui::Rect& frame = {});

    platform::ui::ImageView* iconView() const { return iconView_.get(); }
    platform::ui::Label* nameLabel() const { return nameLabel_.get(); }
    platform::ui::Label* priceLabel() const { return priceLabel_.get(); }
    platform::ui::Button* buyBtn() const { return buyBtn_.get(); }

private:
    std::shared_ptr<platform::ui::ImageView> iconView_;
    std::shared_ptr<platform::ui::Label> nameLabel_, priceLabel_;
    std::shared_ptr<platform::ui::Button> buyBtn_;
};

// "雇佣职员": the friends the user may hire as a grid of cards, each hired at once with "购买"
// (a HireOrder: the answer is the hire result table's alert; the card stays; while a hire's
// outcome is being checked a press only says so). Bringing up the keyboard in
// the search field enters search mode, where a second grid shows the friends found by note or
// nickname, in characters or pinyin; the back-style button leaves it. Main thread.
class BuyMyFriendViewController : public TSRBaseViewController2,
                                  public TSRSquareHttpRequestDelegate,
                                  public platform::ui::CollectionViewDataSource,
                                  public platform::ui::CollectionViewDelegateFlowLayout,
                                  public UnsettledOrderWatcher {
public:
    // How the market and the employees screen open it: the event of loading the candidates, then
    // the picker titled "雇佣职员" with those candidates, pushed.
    static void openFrom(platform::ui::ViewController& from, std::vector<std::shared_ptr<TSREmployeeElement>> candidates);

    // The note the user keeps in the friend store for that user; "" for none.
    static std::string noteFor(const std::string& userId);

    void setUserList(std::vector<std::shared_ptr<TSREmployeeElement>> list) { userList_ = std::move(list); }
    void setShouldReturnAfterPicking(bool value) { shouldReturnAfterPicking_ = value; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void buyBtnClick(platform::ui::Button& sender);
    void searchBtnClick(platform::ui::Button& sender);
    void textChangeAction();
    void exitSearchMode();
    void keyboardWillShow();

    // TSRSquareHttpRequestDelegate.
    bool respondsTo(TSRSquareHttpRequestDelegate::Method method) const override;
    void hireWithResultBody(const nlohmann::json& body) override;
    void hireFailed() override;

    // A hire, which outlives the screen: what it comes to is said here while the screen shows.
    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

    // The grids.
    int collectionViewNumberOfItemsInSection(platform::ui::CollectionView& view, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(
        platform::ui::CollectionView& view, const platform::ui::IndexPath& indexPath) override;
    std::optional<platform::ui::Size> collectionViewLayoutSizeForItemAtIndexPath(
        platform::ui::CollectionView& view, platform::ui::CollectionViewFlowLayout& layout,
        const platform::ui::IndexPath& indexPath) override;
    std::optional<platform::ui::EdgeInsets> collectionViewLayoutInsetForSectionAtIndex(
        platform::ui::CollectionView& view, platform::ui::CollectionViewFlowLayout& layout, int section) override;

    // For the tests.
    const std::vector<std::shared_ptr<TSREmployeeElement>>& userList() const { return userList_; }
    const std::vector<std::shared_ptr<TSREmployeeElement>>& contactSearchResultArray() const { return results_; }
    platform::ui::CollectionView* contactTableView() const { return contactTableView_.get(); }
    platform::ui::CollectionView* contactSearchResultTableView() const { return contactSearchResultTableView_.get(); }
    TSRUITextField* contactSearchTextField() const { return contactSearchTextField_.get(); }
    static platform::ui::Size cardSize();

private:
    void hire(const std::shared_ptr<TSREmployeeElement>& candidate);
    void setBackButton(void (BuyMyFriendViewController::*action)());

    std::vector<std::shared_ptr<TSREmployeeElement>> userList_;
    bool shouldReturnAfterPicking_ = false;
    std::shared_ptr<TSRSquareHttpRequest> httpManager_;
    std::shared_ptr<TSRUITextField> contactSearchTextField_;
    std::shared_ptr<platform::ui::CollectionView> contactTableView_, contactSearchResultTableView_;
    std::vector<std::shared_ptr<TSREmployeeElement>> results_;
    // Built as search mode begins: the notes and pinyin read once for all keystrokes.
    std::optional<HireCandidateSearch> search_;
    platform::ObserverToken keyboardShowObserver_;
};
