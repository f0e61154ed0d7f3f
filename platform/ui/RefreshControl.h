#pragma once

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::ui {

class ScrollView;

// A list's pull-to-refresh header or pull-up paging footer: a strip with a spinner and a line of
// text that sits above a scroll view's content (Edge::Top) or below it (Edge::Bottom). Pulling
// the content past that edge by kTriggerDistance and letting go starts refreshing: the strip
// stays in view (the scroll view's inset grows by its height) and `onRefresh` runs once, and a
// further pull does nothing until endRefreshing(). beginRefreshing() starts it at once, without
// a pull. The owner adds it to the scroll view (which then bounces vertically, so a short list
// can be pulled too) and, as the scroll view's delegate, passes it the did-scroll and
// did-end-dragging events. Main thread.
class RefreshControl : public View {
public:
    enum class Edge { Top, Bottom };
    static constexpr double kHeight = 50;
    static constexpr double kTriggerDistance = 55;

    explicit RefreshControl(Edge edge);

    Edge edge() const { return edge_; }
    // Runs when refreshing starts (a pull, or beginRefreshing()).
    std::function<void()> onRefresh;

    void beginRefreshing();
    // Back to idle; the strip leaves the view with the inset it added.
    void endRefreshing();
    bool isRefreshing() const { return refreshing_; }
    // What the strip says now ("下拉刷新", "松开立即刷新", "正在刷新..." at the top;
    // "上拉加载更多", "松开加载更多", "正在加载..." at the bottom).
    std::string stateText() const { return label_->text(); }

    // The scroll view's events, passed on by its delegate.
    void scrollViewDidScroll(ScrollView& scrollView);
    void scrollViewDidEndDragging(ScrollView& scrollView);

    void didMoveToSuperview() override;
    void layoutSubviews() override;

private:
    ScrollView* scrollView() const;
    // How far the content is pulled past the edge now (0 when it is not).
    double pullDistance(const ScrollView& scrollView) const;
    void place(const ScrollView& scrollView);
    void showText();

    Edge edge_;
    bool refreshing_ = false;
    bool armed_ = false;   // pulled far enough: letting go starts refreshing
    std::shared_ptr<Label> label_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
};

}  // namespace platform::ui
