#pragma once

#include "platform/ui/TableView.h"

// The one method of the table view's touch protocol: a touch began on the view's content.
// The view never calls it; screens learn of touches through the responder chain.
class UITableViewTouchesDelegate {
public:
    virtual ~UITableViewTouchesDelegate() = default;
    virtual void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) = 0;
};

// A table view that also passes the start of every touch that is not part of a drag up the
// responder chain (UITouchScrollView's rule). Otherwise a plain table. Main thread.
class UITouchTableView : public platform::ui::TableView {
public:
    using TableView::TableView;
    // Never called by the view (see above).
    UITableViewTouchesDelegate* touchesdelegate() const { return touchesdelegate_; }
    void setTouchesdelegate(UITableViewTouchesDelegate* d) { touchesdelegate_ = d; }

    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;

private:
    UITableViewTouchesDelegate* touchesdelegate_ = nullptr;
};
