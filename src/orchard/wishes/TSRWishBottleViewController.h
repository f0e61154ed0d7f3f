#pragma once

#include "orchard/service/TSRSquareDao.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/TSRSquareHttpRequestDelegate.h"
#include "orchard/wishes/WishHangPanel.h"

#include "core/TSRSingleHud.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// "许愿瓶": the user's own tree as the background (its type from the own orchard, loaded on
// every appearance) and three round buttons: the bottles the user shook down from other trees
// (a row opens a chat with the owner), a new bottle hung on the own tree through the hang
// panel, and the user's own bottles. Both lists are read from the local wish-bottle table when
// they open; a swipe deletes a bottle there only, and a delete that fails is reported and keeps
// the row. A list or the panel lies on a dark overlay with its close button. The screen hears
// its request only while on display. Main thread.
class TSRWishBottleViewController : public platform::ui::ViewController,
                                    public TSRSquareHttpRequestDelegate,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate {
public:
    static constexpr const char* kPageName = "TSRWishBottleViewController";

    TSRWishBottleViewController();
    ~TSRWishBottleViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;

    void loadData();
    void createUI();
    // A new dark overlay with its close button on top of the screen.
    std::shared_ptr<platform::ui::View> createTransparent();
    void waveBottle();
    void hangBottle();
    void myBottle();
    void deleteWishButton(platform::ui::Button& sender);
    void showMessage(const std::string& message);

    // TSRSquareHttpRequestDelegate.
    bool respondsTo(TSRSquareHttpRequestDelegate::Method method) const override;
    void loadOrchardInfoWithResultBody(const nlohmann::json& body) override;
    void loadOrchardInfoFailed() override;
    void hangWishBottleWithResultBody(const nlohmann::json& body) override;
    void hangWishBottleFailed() override;

    // Rows. A left swipe on a row of either list offers its deletion.
    bool respondsTo(platform::ui::TableViewDataSource::Method method) const override {
        return method == platform::ui::TableViewDataSource::Method::CommitEditingStyle;
    }
    int tableViewNumberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& tableView,
                                                           const platform::ui::IndexPath& indexPath) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                          const platform::ui::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override { return true; }
    platform::ui::TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(
        platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return platform::ui::TableViewCellEditingStyle::Delete;
    }
    void tableViewCommitEditingStyleForRowAtIndexPath(platform::ui::TableView& tableView,
                                                      platform::ui::TableViewCellEditingStyle style,
                                                      const platform::ui::IndexPath& indexPath) override;

    // For the tests.
    platform::ui::ImageView* gardenbg() const { return gardenbg_.get(); }
    platform::ui::TableView* waveBottleTableView() const { return waveBottleTableView_.get(); }
    platform::ui::TableView* myWishBottleTableView() const { return myWishBottleTableView_.get(); }
    platform::ui::View* transparentView() const { return transparentView_.get(); }
    platform::ui::Label* messageRemainLabel() const { return messageRemainLabel_.get(); }
    WishHangPanel* hangPanel() const { return hangPanel_.get(); }
    const TSRSquareDao::WishBottleList& wishBottleArray() const { return wishBottleArray_; }
    const TSRSquareDao::WishBottleList& myWishBottleArray() const { return myWishBottleArray_; }
    const std::shared_ptr<platform::ui::ProgressHud>& HUD() const { return hud_.HUD(); }

private:
    std::shared_ptr<TSRWishBottleViewController> self();
    std::shared_ptr<platform::ui::TableView> makeList();
    void updateOwnHeader();
    TSRSquareDao::WishBottleList& rowsOf(const platform::ui::TableView& tableView);

    std::shared_ptr<TSRSquareHttpRequest> request_;
    std::unique_ptr<WishHangPanel> hangPanel_;
    TSRSingleHud hud_;
    std::shared_ptr<platform::ui::ImageView> gardenbg_;
    std::shared_ptr<platform::ui::TableView> waveBottleTableView_;
    std::shared_ptr<platform::ui::TableView> myWishBottleTableView_;
    std::shared_ptr<platform::ui::View> transparentView_;
    std::shared_ptr<platform::ui::Label> messageRemainLabel_;
    TSRSquareDao::WishBottleList wishBottleArray_;
    TSRSquareDao::WishBottleList myWishBottleArray_;
};
