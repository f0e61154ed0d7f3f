#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/View.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class Button;

// The social-share service's own panel: "分享到" over rows of four round targets, each
// captioned, and a "取消" button along the foot, rising from the bottom of the screen on a
// dimmed backdrop, in a window above the others. A tap on a target answers with its index; the
// cancel button or the backdrop answer with none; the panel goes before its answer runs. One
// panel at a time: showing another answers the one on screen with none first. Main thread.
class SharePanel final : public View {
public:
    struct Target {
        std::string title;      // the caption ("微信好友")
        Color color;            // the round icon's colour
        std::string mark;       // the character drawn on the icon
    };
    using Answer = std::function<void(std::optional<std::size_t> chosen)>;

    static constexpr double kIconSide = 57;

    static void show(std::vector<Target> targets, Answer answer);
    static SharePanel* visiblePanel();

    SharePanel(std::vector<Target> targets, Answer answer);
    const std::vector<Target>& targets() const { return targets_; }
    // The person's answer: a target's index, or none (cancelled).
    void answer(std::optional<std::size_t> chosen);

    void layoutSubviews() override;

private:
    std::vector<Target> targets_;
    Answer answer_;
    std::vector<std::shared_ptr<Control>> items_;
    std::shared_ptr<View> title_;
    std::shared_ptr<Button> cancel_;
    bool answered_ = false;
};

}  // namespace platform::ui
