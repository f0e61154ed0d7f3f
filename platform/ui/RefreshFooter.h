#pragma once

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <memory>

namespace platform::ui {

// The pull-up paging footer of a list: a strip below the end of a scroll view's content that
// asks its owner for more. Pulling the content up past its end by the strip's height and
// letting go begins refreshing; so does beginRefreshing() from code. Beginning runs the action
// at once, shows the spinner and keeps the strip in view (the bottom content inset grows by its
// height) until the owner calls endRefreshing(); while it refreshes, further pulls and begins do
// nothing; a hidden strip takes no pull. The scroll view owns the footer (a subview); the footer
// follows the content size.
// The same strip serves as a list's pull-down header (attachHeader): above the content's top,
// begun by pulling the content down past its top, growing the top inset while it refreshes.
// Main thread.
class RefreshFooter : public View, public ScrollViewObserver {
public:
    static constexpr double kHeight = 44;

    enum class State { Idle, Pulling, Refreshing };
    enum class Edge { Bottom, Top };

    // Adds a footer to `scrollView`. `action` runs on each beginning, on the main thread, from
    // inside the pull or the beginRefreshing() call.
    static std::shared_ptr<RefreshFooter> attach(ScrollView& scrollView, std::function<void()> action);
    // Adds a pull-down header to `scrollView`, which then bounces vertically so that a short
    // list can be pulled too; `action` runs as for a footer.
    static std::shared_ptr<RefreshFooter> attachHeader(ScrollView& scrollView, std::function<void()> action);

    void beginRefreshing();
    // Back to idle; nothing when not refreshing.
    void endRefreshing();
    bool isRefreshing() const { return state_ == State::Refreshing; }
    State state() const { return state_; }

    void layoutSubviews() override;

    // ScrollViewObserver.
    void scrollViewDidScroll(ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ScrollView& scrollView) override;
    void scrollViewDidChangeContentSize(ScrollView& scrollView) override;

    explicit RefreshFooter(std::function<void()> action, Edge edge = Edge::Bottom);
    Edge edge() const { return edge_; }

private:
    ScrollView* scrollView() const;
    // How far the content is pulled past the strip's edge (up past its end, down past its top).
    double overscroll(const ScrollView& scrollView) const;
    void place(const ScrollView& scrollView);
    void setState(State state);
    // The content inset on the strip's edge.
    double& insetOnEdge(EdgeInsets& inset) const { return edge_ == Edge::Top ? inset.top : inset.bottom; }

    std::function<void()> action_;
    Edge edge_;
    State state_ = State::Idle;
    std::shared_ptr<Label> label_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
};

}  // namespace platform::ui
