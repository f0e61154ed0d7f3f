#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/TableView.h"

class TouchTableView;

// Hears the touches of a TouchTableView, after the table has handled each. Main thread.
class TouchTableViewDelegate {
public:
    enum class Method { TouchesBegan, TouchesCancelled, TouchesEnded, TouchesMoved };
    virtual ~TouchTableViewDelegate() = default;
    virtual bool respondsTo(Method) const { return false; }
    virtual void tableViewTouchesBegan(TouchTableView&, const platform::ui::Touches&, const platform::ui::Event&) {}
    virtual void tableViewTouchesCancelled(TouchTableView&, const platform::ui::Touches&, const platform::ui::Event&) {}
    virtual void tableViewTouchesEnded(TouchTableView&, const platform::ui::Touches&, const platform::ui::Event&) {}
    virtual void tableViewTouchesMoved(TouchTableView&, const platform::ui::Touches&, const platform::ui::Event&) {}
};

// A table that passes each touch phase on to its touch delegate (not owned) once it has
// handled it itself. Main thread.
class TouchTableView : public platform::ui::TableView {
public:
    using TableView::TableView;

    void setTouchDelegate(platform::WeakRef<TouchTableViewDelegate> d) { touchDelegate_ = std::move(d); }

    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;
    void touchesMoved(const platform::ui::Touches& touches, const platform::ui::Event& event) override;
    void touchesEnded(const platform::ui::Touches& touches, const platform::ui::Event& event) override;
    void touchesCancelled(const platform::ui::Touches& touches, const platform::ui::Event& event) override;

private:
    platform::WeakRef<TouchTableViewDelegate> touchDelegate_;
};
