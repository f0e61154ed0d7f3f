#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// A button in one of two forms. The two-line form shows a title over a detail text, each in a
// label of its own filling half the button (the me tab's counters); the icon form shows an
// image in its upper part and its own orange title in the lower half, always a third of the
// screen wide (the discovery menu). `flag` is a number an owner keeps on the button. The
// button reacts to nothing by itself. Main thread.
class TSRMeetBtn : public platform::ui::Button {
public:
    explicit TSRMeetBtn(const platform::ui::Rect& frame = {}) : platform::ui::Button(frame) {}

    // initWithFrame:btnTitle:btnDetail:btnX:btnY:btnWidth:btnHeight: (the frame is replaced).
    static std::shared_ptr<TSRMeetBtn> withTitle(const platform::ui::Rect& frame, const std::string& title,
                                                 const std::string& detail, double x, double y, double width,
                                                 double height);
    // initWithFrame:btnIcon:highIcon:btnTitle:btnX:btnY:btnHeight: (the frame is replaced).
    static std::shared_ptr<TSRMeetBtn> withIcon(const platform::ui::Rect& frame, const std::string& icon,
                                                const std::string& highIcon, const std::string& title, double x,
                                                double y, double height);

    const std::shared_ptr<platform::ui::Label>& meTitleLabel() const { return meTitleLabel_; }
    const std::shared_ptr<platform::ui::Label>& meDetailLabel() const { return meDetailLabel_; }
    float flag() const { return flag_; }
    void setFlag(float f) { flag_ = f; }

    platform::ui::Rect imageRectForContentRect(const platform::ui::Rect& contentRect) const override;
    platform::ui::Rect titleRectForContentRect(const platform::ui::Rect& contentRect) const override;

private:
    std::shared_ptr<platform::ui::Label> meTitleLabel_;
    std::shared_ptr<platform::ui::Label> meDetailLabel_;
    float flag_ = 0;
};
