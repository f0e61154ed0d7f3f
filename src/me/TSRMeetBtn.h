#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// A button in one of two forms. The two-line form shows a title over a detail text, each in
// a 13-point centred label of its own filling half the height (the me tab's counters, the
// dream list's rows). The icon form shows an image in its upper part and its own orange title
// in the lower half, a third of the screen wide (the earlier discovery menu). The button reacts
// to nothing itself: owners add their targets. `flag` is a number the owner keeps on the button.
// Main thread.
class TSRMeetBtn final : public platform::ui::Button {
public:
    explicit TSRMeetBtn(const platform::ui::Rect& frame = {});

    // The two-line form at (btnX, btnY, btnWidth, btnHeight); `frame` is replaced.
    static std::shared_ptr<TSRMeetBtn> initWithFrame(const platform::ui::Rect& frame, const std::string& btnTitle,
                                                     const std::string& btnDetail, double btnX, double btnY,
                                                     double btnWidth, double btnHeight);
    // The icon form at (btnX, btnY), a third of the screen wide and btnHeight high.
    static std::shared_ptr<TSRMeetBtn> initWithFrame(const platform::ui::Rect& frame, const std::string& btnIcon,
                                                     const std::string& highIcon, const std::string& btnTitle,
                                                     double btnX, double btnY, double btnHeight);

    // Null in the icon form.
    const std::shared_ptr<platform::ui::Label>& meTitleLabel() const { return meTitleLabel_; }
    void setMeTitleLabel(std::shared_ptr<platform::ui::Label> label) { meTitleLabel_ = std::move(label); }
    const std::shared_ptr<platform::ui::Label>& meDetailLabel() const { return meDetailLabel_; }
    void setMeDetailLabel(std::shared_ptr<platform::ui::Label> label) { meDetailLabel_ = std::move(label); }
    float flag() const { return flag_; }
    void setFlag(float flag) { flag_ = flag; }

    // The image: 0.6 of its own size, at x = width * f (f 0.38 on a 750 x 1334 screen, 0.39 on
    // a 1242 x 2208 one, else 0.36) and y = width * 0.22. The title: the lower half.
    platform::ui::Rect imageRectForContentRect(const platform::ui::Rect& contentRect) const override;
    platform::ui::Rect titleRectForContentRect(const platform::ui::Rect& contentRect) const override;

private:
    std::shared_ptr<platform::ui::Label> meTitleLabel_;
    std::shared_ptr<platform::ui::Label> meDetailLabel_;
    float flag_ = 0;
};
