#pragma once

#include "orchard/employees/MyWorkerCollectionViewCell.h"
#include "orchard/service/TSREmployeeMarketInfo.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/TSRSquareHttpRequestDelegate.h"

#include "core/OutcomeCheck.h"
#include "core/TSRBaseViewController2.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// "我的职员": the boss's side of the employee market. A header with the own avatar, name, worth,
// usable fruit and employees out of five, a way to hire friends, and two segments: the grid of
// the user's employees (send to work, appease with a gift, send to guard the orchard, fire) and
// the panel of the user's own boss (buy freedom, fawn), or the note that nobody employs the
// user. The market is loaded on every appearance; the screen shows the shared market model,
// in which an employee whose work order the server accepts is at work at once. The server may
// serve the requests in any order: an answer that cannot tell whether the figures held already
// hold its order asks for the market again, and so do a refusal and an order whose answer never
// came (a time-out, a connection cut), which the server may have carried out: once every answer
// is in, or given up, the figures are the server's. While such an order's outcome is unknown the
// screen checks: it asks for the market until an answer comes while it shows (again after a few
// seconds, then longer, up to 30 s, and at each appearance), then once more a few seconds later,
// so that the figures it ends with were served after the order (OutcomeCheck); "赎身" waits for
// the check. A load the screen asks of its own while it checks says nothing when it fails: the
// person has been told once that the outcome is being checked.
// Every answer is an alert ("提示", "确定"); alerts queue in the order of the answers, and the
// grid reloads whenever one closes. An answer that comes while another screen covers this one
// shows nothing; one that comes once the screen is visible again shows its alert. The
// employee's side (buy freedom, fawn) is in MyEmployeeViewControllerBoss.cpp. Main thread.
class MyEmployeeViewController : public TSRBaseViewController2,
                                 public TSRSquareHttpRequestDelegate,
                                 public platform::ui::CollectionViewDataSource,
                                 public platform::ui::CollectionViewDelegateFlowLayout,
                                 public MyWorkerCollectionViewCellDelegate,
                                 public platform::ui::AlertViewDelegate {
public:
    static constexpr const char* kPageName = "tsr_longtermEmployeeMarketInfo_main";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;

    void loadData();
    void setupTopView();
    void goEmployeeClick();
    void segmentChangedValue(platform::ui::SegmentedControl& sender);
    // Fire (the cell's "解雇"), after a confirmation.
    void btnClick(platform::ui::Button& sender);
    // The employee's side: buy freedom after a confirmation, or open the fawn panel.
    void redeemBtnClick();
    void applyBtnClick();

    // TSRSquareHttpRequestDelegate.
    bool respondsTo(TSRSquareHttpRequestDelegate::Method method) const override;
    void loadLongtermEmployeeMarketInfoWithResultBody(const nlohmann::json& body) override;
    void loadLongtermEmployeeMarketInfoFailed() override;
    void loadUserListToHireWithEmployeeList(const TSREmployeeList& employeeList) override;
    void loadUserListToHireFailed() override;

    // The grid.
    int collectionViewNumberOfItemsInSection(platform::ui::CollectionView& view, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(
        platform::ui::CollectionView& view, const platform::ui::IndexPath& indexPath) override;
    std::optional<platform::ui::Size> collectionViewLayoutSizeForItemAtIndexPath(
        platform::ui::CollectionView& view, platform::ui::CollectionViewFlowLayout& layout,
        const platform::ui::IndexPath& indexPath) override;
    std::optional<platform::ui::EdgeInsets> collectionViewLayoutInsetForSectionAtIndex(
        platform::ui::CollectionView& view, platform::ui::CollectionViewFlowLayout& layout, int section) override;

    // MyWorkerCollectionViewCellDelegate.
    void isWorkBtnClickWithElement(const std::shared_ptr<TSREmployeeElement>& element,
                                   platform::ui::Button& sender) override;
    void isPriceBtnClickWithElement(const std::shared_ptr<TSREmployeeElement>& element,
                                    platform::ui::Button& sender) override;
    void isLookBtnClickWithElement(const std::shared_ptr<TSREmployeeElement>& element,
                                   platform::ui::Button& sender) override;

    // AlertViewDelegate: any alert of the screen closing reloads the grid.
    void alertViewWillDismissWithButtonIndex(platform::ui::AlertView& alert, int buttonIndex) override;

    // The size of a grid cell on this screen (a 640 x 960 pixel screen gets 30 points more height).
    static platform::ui::Size itemSize();

    // For the tests.
    platform::ui::CollectionView* myWorkerView() const { return myWorkerView_.get(); }
    platform::ui::View* myBossView() const { return myBossView_.get(); }
    platform::ui::View* workView() const { return workView_ ? workView_.get() : nullptr; }
    platform::ui::Label* priceText() const { return priceText_.get(); }
    platform::ui::Label* ourcropText() const { return ourcropText_.get(); }
    platform::ui::Label* myemployeeText() const { return myemployeeText_.get(); }
    platform::ui::SegmentedControl* segmentedControl() const { return segment_.get(); }
    const std::vector<std::shared_ptr<TSREmployeeElement>>& toHireList() const { return toHireList_; }

private:
    // A work, gift, fawn, freedom, fire or guard order, answered with what it was for: the employee it names
    // and what the server sent while it was out (MyEmployeeViewController.cpp).
    class Order;
    using OrderAnswer = bool (MyEmployeeViewController::*)(const Order&, const nlohmann::json&, const std::string&);

    std::shared_ptr<MyEmployeeViewController> self();
    // Sends an order on a request object of its own, so that its answer settles that order
    // whichever of the orders out is answered first, also after the screen was covered.
    void sendOrder(const std::shared_ptr<TSREmployeeElement>& employee,
                   const std::function<void(TSRSquareHttpRequest&)>& send);
    // The order, taken off those out.
    std::shared_ptr<Order> takeOrder(const Order& order);
    // Whether the order's answer adds its changes to the worths and the employee's record held:
    // nothing the server sent after the order went out has overtaken them (settle).
    static bool addsChanges(const Order& order);
    // The server's worth has been taken (a bought freedom's): the orders out may be in it
    // already, and their answers add nothing to it.
    void overtakeOrdersOut();
    // An order's answer: the order taken off those out, `answer` run, and the market asked for
    // again when the figures held may not be the server's: among others when `answer` says the
    // server's state is not the screen's (it returns true: a refusal such as "上次打工还没结束",
    // or answerLost, with an empty body, for an answer that never came though the server may
    // have carried the order out) (MyEmployeeViewController.cpp).
    void settle(Order& order, OrderAnswer answer, const nlohmann::json& body, const std::string& actionType);
    bool workAnswered(const Order& order, const nlohmann::json& body, const std::string& actionType);
    bool giftAnswered(const Order& order, const nlohmann::json& body, const std::string& actionType);
    bool fawnAnswered(const Order& order, const nlohmann::json& body, const std::string& actionType);
    bool freedomAnswered(const Order& order, const nlohmann::json& body, const std::string& actionType);
    bool guardAnswered(const Order& order, const nlohmann::json& body, const std::string& actionType);
    bool fireAnswered(const Order& order, const nlohmann::json& body, const std::string& actionType);
    void fireOrderFailed();
    // The employee of the row a button's tag names, or null.
    std::shared_ptr<TSREmployeeElement> employeeAt(int row) const;
    // A choice panel over the screen (the overlay becomes workView) with one button per title,
    // each carrying `employee` and calling `choose` with its number (1, 2, ...).
    void openChoices(double height, const std::vector<std::string>& titles, double fontSize,
                     const std::shared_ptr<TSREmployeeElement>& employee,
                     void (MyEmployeeViewController::*choose)(int number, const std::shared_ptr<TSREmployeeElement>&));
    void closeChoices();
    void chooseJob(int job, const std::shared_ptr<TSREmployeeElement>& employee);
    void chooseGift(int gift, const std::shared_ptr<TSREmployeeElement>& employee);
    void chooseFawn(int way, const std::shared_ptr<TSREmployeeElement>& employee);
    // Checking what became of an order whose answer never came (MyEmployeeViewController.cpp).
    void startChecking();
    // A market answer while the screen shows, or a load that failed (or was refused).
    void checkAnswered();
    void checkFailed();
    // A market load the screen asks of its own while it checks, on the check's request object:
    // its failure says nothing more than the checking words the lost answer showed, and shows
    // no HUD that would take the person's taps. Returns the load's number.
    int askQuietly();
    // While checking, "赎身" waits for the check (its loading message shows): true. The dialog
    // opens once the check is done, or the check's failure says it goes on.
    bool freedomWaitsForCheck();
    // The freedom dialog, naming the worth held.
    void openFreedomDialog();
    void showBossArea();
    void showNoBossNote();
    void showHeaderCounts();
    void alert(const std::string& message);
    // An answer's alert: only while the screen is visible.
    void tell(const std::string& message);
    // A failure of an order the server cannot have carried out (never sent, or answered whole
    // without a body): said (while visible), not only logged.
    void orderFailed();
    // An order whose answer never came though the server may have carried it out (a time-out, a
    // connection cut): said to be checked (while visible), not to have failed.
    bool answerLost(const Order& order, const nlohmann::json& body, const std::string& actionType);

    std::shared_ptr<TSREmployeeMarketInfo> employeeMarketInfo_;
    std::shared_ptr<TSREmployeeElement> employeeElement_;   // whose firing is being confirmed
    std::shared_ptr<TSREmployeeElement> boss_;
    std::vector<std::shared_ptr<TSREmployeeElement>> toHireList_;
    std::shared_ptr<TSRSquareHttpRequest> httpManager_;
    std::shared_ptr<platform::ui::ImageView> iconView_;
    std::shared_ptr<platform::ui::Label> nameText_, priceText_, ourcropText_, myemployeeText_;
    std::shared_ptr<platform::ui::SegmentedControl> segment_;
    std::shared_ptr<platform::ui::CollectionView> myWorkerView_;
    std::shared_ptr<platform::ui::View> myBossView_;
    std::shared_ptr<platform::ui::View> bossView_;
    std::shared_ptr<platform::ui::View> workView_;
    std::vector<std::shared_ptr<workBtn>> choiceButtons_;
    // The orders still unanswered.
    std::vector<std::shared_ptr<Order>> orders_;
    // The check of an unknown outcome, and the request object of its own market loads with the
    // delegate that hands their answers to the screen.
    class CheckLoads;
    OutcomeCheck check_{[this] { return askQuietly(); }};
    std::shared_ptr<TSRSquareHttpRequest> checkRequest_;
    std::shared_ptr<CheckLoads> checkLoads_;
    // "赎身" was pressed while checking: its dialog opens once the check is done.
    bool freedomWaits_ = false;
    // From viewWillAppear to viewWillDisappear.
    bool visible_ = false;
    // The usable fruit told by any reply that carries it (a fruit order settled anywhere).
    platform::ObserverToken usableFruitObserver_;
};
