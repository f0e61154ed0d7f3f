#pragma once

#include "core/TSRUserElement.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

#include <memory>

// The choices of the name-card menu. Only the first and the last are offered.
class TSRNameCardSettingViewDelegate {
public:
    virtual ~TSRNameCardSettingViewDelegate() = default;
    virtual void toNameCardNoteVC() = 0;
    virtual void toRecommendToTargetUserVC() = 0;
    virtual void forbidCircleOfFriend() = 0;
    virtual void forbidFruitTree() = 0;
    virtual void dontAccessHisCircleOfFriend() = 0;
    virtual void addToBlackList() = 0;
    virtual void toNameCardReportVC() = 0;
};

// The name card's drop-down menu: "设置备注" and "投诉和举报" in an orange list at the top right,
// over the whole window dimmed. A choice goes to the delegate (held weakly) and closes the
// menu; a tap outside the list closes it without one. The dimming layer in the window holds
// the menu while it shows. Main thread.
class TSRNameCardSettingView final : public platform::ui::View,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public platform::ui::GestureRecognizerDelegate {
public:
    // The frame is not used: the menu always covers the main screen.
    static std::shared_ptr<TSRNameCardSettingView> initWithFrame(const platform::ui::Rect& frame);
    TSRNameCardSettingView();

    void setDelegate(platform::WeakRef<TSRNameCardSettingViewDelegate> d) { delegate_ = std::move(d); }
    void setTargetUser(std::shared_ptr<TSRUserElement> user) { targetUser_ = std::move(user); }
    platform::ui::TableView* settingTableView() const { return settingTableView_.get(); }

    void show();
    void removeSelf();

    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override { return 2; }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                              const platform::ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath& path) override;
    // Only a touch outside the list closes the menu.
    bool gestureRecognizerShouldBegin(platform::ui::GestureRecognizer& tap) override;

private:
    platform::WeakRef<TSRNameCardSettingViewDelegate> delegate_;
    std::shared_ptr<TSRUserElement> targetUser_;
    // The window holds the dimming layer and the layer holds the menu: the menu only looks at it.
    std::weak_ptr<platform::ui::ImageView> dimView_;
    std::shared_ptr<platform::ui::TableView> settingTableView_;
};
