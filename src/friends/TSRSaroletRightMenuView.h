#pragma once

#include "friends/TSRSaroletRightMenuViewDelegate.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <memory>

// The messages tab's drop-down menu: two orange rows ("分享特萨罗", "添加好友") at the top
// right, just below the navigation bar, over a transparent view that covers the whole key
// window. Choosing a row tells the delegate and closes the menu; a tap anywhere else closes it
// and tells nobody. While shown, the key window owns the cover and the cover owns the menu;
// nobody else needs to keep it. Made with std::make_shared; main thread.
class TSRSaroletRightMenuView : public platform::ui::View,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate,
                                public platform::ui::GestureRecognizerDelegate {
public:
    // The frame is ignored: the menu always covers the screen.
    explicit TSRSaroletRightMenuView(const platform::ui::Rect& frame = {});

    platform::WeakRef<TSRSaroletRightMenuViewDelegate> delegate() const { return delegate_; }
    void setDelegate(platform::WeakRef<TSRSaroletRightMenuViewDelegate> d) { delegate_ = std::move(d); }

    // Puts the menu on the key window, at once and without dimming.
    void show();
    // Takes the menu and its cover off the screen.
    void removeSelf();

    const std::shared_ptr<platform::ui::TableView>& settingTableView() const { return settingTableView_; }
    // The cover while it is shown, else nullptr.
    platform::ui::ImageView* dimView() const { return dimView_.get(); }

    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return false;
    }
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath& indexPath) override;
    void tableViewWillDisplayCellForRowAtIndexPath(platform::ui::TableView&, platform::ui::TableViewCell& cell,
                                                   const platform::ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath& indexPath) override;
    bool gestureRecognizerShouldBegin(platform::ui::GestureRecognizer& recognizer) override;

private:
    platform::WeakRef<TSRSaroletRightMenuViewDelegate> delegate_;
    std::shared_ptr<platform::ui::TableView> settingTableView_;
    // The cover is owned by the window; the menu only refers to it.
    platform::WeakRef<platform::ui::ImageView> dimView_;
};
