#pragma once

#include "orchard/service/TSRSquareHttpRequest.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Told the dream list's visibility once the server has stored it.
class PopoverViewDelegate {
public:
    virtual ~PopoverViewDelegate() = default;
    virtual void updateLatestVisibleFlag(const std::string& visibleFlag) = 0;
};

// The popover in which the owner of a dream list chooses who may see it: anyone ("0"),
// mutual fans ("1") or only the owner ("2"). It hangs below an anchor point with an arrow on
// its top edge pointing at the anchor, kept 5 points inside the screen. Ticking a box sends
// that visibility to the server at once ("updatevisible"); a success is confirmed by an alert
// whose "确定" closes the popover, and told to the delegate. While shown, a transparent
// button over the whole screen holds it and closes it at a tap elsewhere. A reply that comes
// after the popover has gone reaches nobody. Main thread.
class PopoverView : public platform::ui::View,
                    public platform::ui::TableViewDataSource,
                    public platform::ui::TableViewDelegate,
                    public platform::ui::AlertViewDelegate,
                    public TSRSquareHttpRequestDelegate {
public:
    static constexpr double kRowHeight = 40;
    static constexpr double kArrowHeight = 10;
    static constexpr double kMargin = 5;

    // initWithPoint:titles:images: (the anchor in the key window's coordinates).
    static std::shared_ptr<PopoverView> create(platform::ui::Point showPoint, std::vector<std::string> titles,
                                               std::vector<std::string> images);
    explicit PopoverView(const platform::ui::Rect& frame = {});

    const platform::ui::Color& borderColor() const { return borderColor_; }
    void setBorderColor(const platform::ui::Color& c) { borderColor_ = c; }
    void setSelectRowAtIndex(std::function<void(long)> callback) { selectRowAtIndex_ = std::move(callback); }
    bool isAny() const { return isAny_; }
    bool isFriend() const { return isFriend_; }
    bool isOwn() const { return isOwn_; }
    const std::string& flag() const { return flag_; }
    void setFlag(std::string flag) { flag_ = std::move(flag); }
    void setDelegate(platform::WeakRef<PopoverViewDelegate> d) { delegate_ = std::move(d); }
    platform::ui::TableView& tableView();
    platform::ui::Point showPoint() const { return showPoint_; }
    platform::ui::Button* handerView() const { return handerView_.lock().get(); }
    platform::ui::Button* checkbox(int row) const;
    const std::shared_ptr<TSRSquareHttpRequest>& dreamListRequest() const { return dreamListRequest_; }

    platform::ui::Rect getViewFrame() const;
    void show();
    void dismiss() { dismiss(true); }
    void dismiss(bool animated);
    void addAction(platform::ui::Button& sender);

    // Tables.
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath&) override {
        return kRowHeight;
    }
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                          const platform::ui::IndexPath& indexPath) override;

    // The success alert and the request.
    void alertViewClickedButtonAtIndex(platform::ui::AlertView&, int buttonIndex) override;
    bool respondsTo(TSRSquareHttpRequestDelegate::Method m) const override;
    void updateDreamListSettingWithResultBody(const nlohmann::json& body, const std::string& visibleFlag) override;
    void updateDreamListSettingFailed() override {}

    void drawRect(platform::ui::GraphicsContext& context, const platform::ui::Rect& rect) override;

private:
    platform::ui::Color borderColor_ = platform::ui::Color::rgb255(200, 199, 204);
    std::function<void(long)> selectRowAtIndex_;
    bool isAny_ = false;
    bool isFriend_ = false;
    bool isOwn_ = false;
    std::string flag_;
    std::shared_ptr<platform::ui::TableView> tableView_;
    platform::WeakRef<PopoverViewDelegate> delegate_;
    std::vector<std::string> titleArray_;
    std::vector<std::string> imageArray_;
    platform::ui::Point showPoint_;
    // The window holds the button and the button holds the popover.
    std::weak_ptr<platform::ui::Button> handerView_;
    std::shared_ptr<platform::ui::Button> btn_, btn1_, btn2_;
    std::shared_ptr<TSRSquareHttpRequest> dreamListRequest_;
};
