#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <optional>

namespace platform::ui {

class Image;

enum class ProgressViewStyle { Default, Bar };

// A thin bar filled to the progress (kept between 0 and 1). Like the platform's, the bar is
// always kThickness points high: a frame given with another height keeps its origin and width
// and gets that height (a transform scales the bar from there). Main thread.
class ProgressView : public View {
public:
    static constexpr double kThickness = 2;

    explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);

    void setFrame(const Rect& frame) override;

    double progress() const { return progress_; }
    void setProgress(double p, bool animated = false);
    const std::optional<Color>& progressTintColor() const { return progressTint_; }
    void setProgressTintColor(std::optional<Color> c) { progressTint_ = std::move(c); setNeedsDisplay(); }
    const std::optional<Color>& trackTintColor() const { return trackTint_; }
    void setTrackTintColor(std::optional<Color> c) { trackTint_ = std::move(c); setNeedsDisplay(); }
    void setProgressImage(std::shared_ptr<const Image> i) { progressImage_ = std::move(i); setNeedsDisplay(); }
    void setTrackImage(std::shared_ptr<const Image> i) { trackImage_ = std::move(i); setNeedsDisplay(); }

    void drawRect(GraphicsContext& context, const Rect& rect) override;
    std::string debugDetails() const override;

private:
    ProgressViewStyle style_;
    double progress_ = 0;
    std::optional<Color> progressTint_;
    std::optional<Color> trackTint_;
    std::shared_ptr<const Image> progressImage_;
    std::shared_ptr<const Image> trackImage_;
};

}  // namespace platform::ui
