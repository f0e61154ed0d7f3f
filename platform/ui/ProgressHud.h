#pragma once

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

enum class ProgressHudMode { Indeterminate, Determinate, DeterminateHorizontalBar, AnnularDeterminate, CustomView, Text };

// The progress HUD: a rounded dark box in the middle of the view it covers, with a busy
// spinner, a round or bar progress, a custom view (a check mark) or just text, a label and a
// detail label. It covers its view (and takes its touches unless user interaction is switched
// off). Shown and hidden with a fade on the main loop's clock; hidden after a delay on it too;
// removed from its view when hidden unless told to stay. Its identifier is "progressHud", so
// the UI driver can read it. Main thread.
class ProgressHud : public View {
public:
    static constexpr double kFadeDuration = 0.3;

    // Covers `view` (not yet added).
    explicit ProgressHud(View* view);
    // Makes a HUD, adds it to `view` and shows it.
    static std::shared_ptr<ProgressHud> showHudAddedTo(View* view, bool animated);
    // Hides the top HUD of `view`; false when it has none.
    static bool hideHudForView(View* view, bool animated);
    static ProgressHud* hudForView(View* view);

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double afterDelay);
    bool isShowing() const { return showing_; }

    ProgressHudMode mode() const { return mode_; }
    void setMode(ProgressHudMode m) { mode_ = m; rebuild(); }
    const std::string& labelText() const { return label_->text(); }
    void setLabelText(std::string t) { label_->setText(std::move(t)); setNeedsLayout(); }
    const std::string& detailsLabelText() const { return details_->text(); }
    void setDetailsLabelText(std::string t) { details_->setText(std::move(t)); setNeedsLayout(); }
    void setLabelFont(const Font& f) { label_->setFont(f); setNeedsLayout(); }
    void setDetailsLabelFont(const Font& f) { details_->setFont(f); setNeedsLayout(); }
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> v) { customView_ = std::move(v); rebuild(); }
    double progress() const { return progress_; }
    void setProgress(double p);
    bool isSquare() const { return square_; }
    void setSquare(bool s) { square_ = s; setNeedsLayout(); }
    double margin() const { return margin_; }
    void setMargin(double m) { margin_ = m; setNeedsLayout(); }
    double xOffset() const { return xOffset_; }
    void setXOffset(double x) { xOffset_ = x; setNeedsLayout(); }
    double yOffset() const { return yOffset_; }
    void setYOffset(double y) { yOffset_ = y; setNeedsLayout(); }
    bool dimBackground() const { return dim_; }
    void setDimBackground(bool d) { dim_ = d; setNeedsDisplay(); }
    bool removeFromSuperViewOnHide() const { return removeOnHide_; }
    void setRemoveFromSuperViewOnHide(bool r) { removeOnHide_ = r; }
    Size minSize() const { return minSize_; }
    void setMinSize(Size s) { minSize_ = s; setNeedsLayout(); }
    const std::optional<Color>& color() const { return color_; }
    void setColor(std::optional<Color> c) { color_ = std::move(c); setNeedsDisplay(); }
    void setCompletion(std::function<void()> f) { completion_ = std::move(f); }
    // The box in the middle, in the HUD's coordinates.
    Rect boxFrame() const { return box_; }

    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    void rebuild();
    void finishHide();

    ProgressHudMode mode_ = ProgressHudMode::Indeterminate;
    std::shared_ptr<ActivityIndicatorView> spinner_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<Label> details_;
    std::shared_ptr<View> customView_;
    std::shared_ptr<View> indicator_;   // whichever shows
    double progress_ = 0;
    bool square_ = false;
    double margin_ = 20;
    double xOffset_ = 0;
    double yOffset_ = 0;
    bool dim_ = false;
    bool removeOnHide_ = true;
    Size minSize_;
    std::optional<Color> color_;
    std::function<void()> completion_;
    bool showing_ = false;
    std::uint64_t hideSerial_ = 0;
    Rect box_;
};

}  // namespace platform::ui
