#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A strip of item views that slides in one direction (0 across, 1 down; any other direction
// takes no items). Items keep their own sizes and stand in a row, a padding apart, the first
// centred; the sliding area lets every item's centre reach the strip's centre and no further.
// A tapped item, or after a drag or a deceleration the item nearest the centre, is slid to the
// centre and reported to the selection callback. The sliding area starts 64 points below the
// strip's top, which clips it. Main thread.
class TSRCategorySliderView : public platform::ui::View, public platform::ui::ScrollViewDelegate {
public:
    using SelectionBlock = std::function<void(platform::ui::View& item, int index)>;

    TSRCategorySliderView(const platform::ui::Rect& frame, const std::vector<std::shared_ptr<platform::ui::View>>& items,
                          unsigned direction, SelectionBlock selected);
    TSRCategorySliderView(const platform::ui::Rect& frame, unsigned direction)
        : TSRCategorySliderView(frame, {}, direction, {}) {}
    // A strip across the screen's width, `height` high.
    static std::shared_ptr<TSRCategorySliderView> acrossScreen(double height,
                                                               const std::vector<std::shared_ptr<platform::ui::View>>& items,
                                                               SelectionBlock selected);

    // The index of the item whose centre is nearest `centre` (distances truncated to whole
    // points; ties to the lower index; none at 1000 points or more).
    static std::optional<int> nearestIndex(const std::vector<double>& itemCentres, double centre);

    void addCategotyView(const std::shared_ptr<platform::ui::View>& item);
    void slideItemAtIndex(int index, bool animated);
    void categoryViewTapped(platform::ui::GestureRecognizer& recognizer);
    void setBackgroundImage(std::shared_ptr<const platform::ui::Image> image);
    void setX(double x);
    void setY(double y);
    void moveX(double x, double duration, std::function<void()> completion = {});
    void moveY(double y, double duration, std::function<void()> completion = {});
    double width() const { return frame().width(); }
    double height() const { return frame().height(); }
    double contentWidth() const { return scrollView_->contentSize().width; }
    double contentHeight() const { return scrollView_->contentSize().height; }
    void stopScroll();

    int categoryViewPadding() const { return padding_; }
    void setCategoryViewPadding(int padding) { padding_ = padding; }
    bool shouldAutoScrollSlider() const { return autoScroll_; }
    void setShouldAutoScrollSlider(bool on) { autoScroll_ = on; }
    bool shouldAutoSelectScrolledCategory() const { return autoSelect_; }
    void setShouldAutoSelectScrolledCategory(bool on) { autoSelect_ = on; }
    platform::ui::ScrollView* scrollView() const { return scrollView_.get(); }
    const std::vector<std::shared_ptr<platform::ui::View>>& categoryViews() const { return categoryViews_; }

    // ScrollViewDelegate.
    void scrollViewWillEndDragging(platform::ui::ScrollView& scrollView, platform::ui::Point velocity,
                                   platform::ui::Point& targetContentOffset) override;
    void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

private:
    bool across() const { return direction_ == 0; }
    void snap(const platform::ui::ScrollView& scrollView);

    std::shared_ptr<platform::ui::ScrollView> scrollView_;
    std::vector<std::shared_ptr<platform::ui::View>> categoryViews_;
    SelectionBlock selected_;
    std::shared_ptr<const platform::ui::Image> backgroundImage_;
    unsigned direction_;
    int padding_ = 50;
    bool autoScroll_ = true;
    bool autoSelect_ = true;
};
