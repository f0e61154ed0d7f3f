#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

// Pull-up paging under a list: a strip that says "正在加载..." while it is loading. Pulling
// the list up past its end (or beginRefreshing() from code) enters the loading state and runs
// the action once; the owner ends it with endRefreshing() when its page has come. Main thread.
class TSRRefreshFooter : public platform::ui::View {
public:
    static constexpr double kHeight = 44;
    static constexpr double kPullDistance = 50;

    explicit TSRRefreshFooter(std::function<void()> action);

    bool isRefreshing() const { return refreshing_; }
    void beginRefreshing();
    void endRefreshing();
    // The owner's scroll view ended a drag: a pull past the end begins loading.
    void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView);

private:
    std::function<void()> action_;
    std::shared_ptr<platform::ui::Label> label_;
    bool refreshing_ = false;
};
