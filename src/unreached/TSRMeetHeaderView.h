#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

// A header of the earlier meet menu: a black top image 100 points high over a 120-point
// strip, whatever height it is made with. Nothing uses it. Main thread.
class TSRMeetHeaderView : public platform::ui::View {
public:
    explicit TSRMeetHeaderView(const platform::ui::Rect& frame = {});
    static std::shared_ptr<TSRMeetHeaderView> headerView() { return std::make_shared<TSRMeetHeaderView>(); }

    platform::ui::ImageView* topImageView() const { return topImageView_.lock().get(); }
    std::vector<std::shared_ptr<void>>& groups() { return groups_; }

    void layoutSubviews() override;

private:
    std::vector<std::shared_ptr<void>> groups_;
    std::weak_ptr<platform::ui::ImageView> topImageView_;
};
