#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// A progress HUD: a dark rounded box centred in the view it covers, with a busy indicator, a
// custom view (an icon) or a round determinate indicator above a label and a detail label.
// It covers its whole superview and so takes the touches meant for what lies beneath.
// The owner removes it from its superview to end it. Main thread.
class TSRProgressHud : public platform::ui::View {
public:
    enum class Mode { Indeterminate, CustomView, Determinate };

    explicit TSRProgressHud(const platform::ui::Rect& frame);
    static std::shared_ptr<TSRProgressHud> initWithView(platform::ui::View& view);

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    const std::string& labelText() const { return labelText_; }
    void setLabelText(std::string text);
    const std::string& detailsLabelText() const { return detailsText_; }
    void setDetailsLabelText(std::string text);
    const std::shared_ptr<platform::ui::View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<platform::ui::View> view);
    double progress() const { return progress_; }
    void setProgress(double progress);
    bool isSquare() const { return square_; }
    void setSquare(bool square);
    // Fades in (animated) or appears at once.
    void show(bool animated);
    bool wasShownAnimated() const { return shownAnimated_; }

    void layoutSubviews() override;
    void drawRect(platform::ui::GraphicsContext& context, const platform::ui::Rect& rect) override;

private:
    platform::ui::Rect boxRect() const;

    Mode mode_ = Mode::Indeterminate;
    std::string labelText_;
    std::string detailsText_;
    std::shared_ptr<platform::ui::View> customView_;
    double progress_ = 0;
    bool square_ = false;
    bool shownAnimated_ = false;
    std::shared_ptr<platform::ui::Label> label_;
    std::shared_ptr<platform::ui::Label> details_;
};
