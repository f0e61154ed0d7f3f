#pragma once

#include "platform/foundation/Dispatch.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"

#include <memory>
#include <string>

namespace platform::ui {
class Window;
}

// The score gauge of a dream-list row: a round gauge (43 x 37) that fills from the bottom with
// orange to a score between 0 and 1, under a two-line caption whose letters are pink above the
// fill line and white below it. A score given while a fill runs waits for it (only the last one
// waiting is filled to). After a fill the fade-out step follows (1.0 s, 0.3 s at a full score),
// and a full score brings one celebration over the window. Main thread.
class LKAddScoreView : public platform::ui::ImageView {
public:
    explicit LKAddScoreView(const platform::ui::Rect& frame = platform::ui::Rect{0, 0, 43, 37});

    void showMessage(const std::string& mes, const std::string& subMes, float fromScore, float toScore);
    void startFrom(float from, float to);
    void animationDidStop(bool finished);
    void beginFadeOut();
    void dismiss();

    // The caption labels of one copy (tags 1121, 1122), and their texts.
    static void addLabelToView(platform::ui::View& view, const platform::ui::Color& textColor);
    static void view(platform::ui::View& view, const std::string& mes, const std::string& sub);
    // The full-window celebration, and the window it goes to (the key window).
    static void showFullScore();
    static platform::ui::Window* getShowWindow();

    const std::shared_ptr<platform::ui::GradientLayer>& pregress() const { return pregress_; }
    float nowTo() const { return nowTo_; }
    float nextTo() const { return nextTo_; }
    bool isAnimationing() const { return isAnimationing_; }
    bool hasTo() const { return hasTo_; }
    bool fadeOut() const { return fadeOut_; }
    platform::ui::View* pinkLayer() const { return pinkLayer_.get(); }
    platform::ui::View* whiteLayer() const { return whiteLayer_.get(); }

    static platform::ui::Color pink() { return platform::ui::Color::rgb(1.0, 135.0 / 255, 160.0 / 255); }

private:
    std::shared_ptr<platform::ui::GradientLayer> pregress_;
    float nowTo_ = 0;
    float nextTo_ = 0;
    bool isAnimationing_ = false;
    bool hasTo_ = false;
    bool fadeOut_ = false;
    std::shared_ptr<platform::ui::View> labelLayer_, whiteLayer_, pinkLayer_;
    platform::PerformToken fadeOutStep_;
};
