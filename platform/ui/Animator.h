#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

// Runs the view animations: keeps the open animation blocks, records which layer properties
// each block changes, and ends animations on the main loop's clock (completion with true), or
// early with false when a newer animation takes one of their properties or their layer leaves
// the window. End states are set at once; nothing interpolates. Main thread.
class Animator {
public:
    struct Params {
        std::string name;
        double duration = 0.2;
        double delay = 0;
        unsigned options = 0;
        AnimationCurve curve = AnimationCurve::EaseInOut;
        double repeatCount = 0;
        bool legacy = false;
        std::function<void(bool)> completion;
        std::function<void(const std::string&)> willStart;
        std::function<void(const std::string&, bool)> didStop;
    };
    // What a test can see of an animation in flight.
    struct Record {
        std::string name;
        double duration = 0;
        double delay = 0;
        AnimationCurve curve = AnimationCurve::EaseInOut;
        unsigned options = 0;
        std::vector<std::string> keys;   // changed properties ("position", "opacity", ...)
        std::vector<const View*> views;  // views whose layers changed
    };

    static Animator& shared();

    void begin(Params params);
    Params* current();              // the innermost open block (legacy setters change it)
    void commit();
    // Marks a property of `layer` as belonging to the open block (if any) so that an older
    // animation of it is interrupted.
    void noteChange(Layer* layer, const char* key);
    void noteTransition(View* view);
    void interruptLayer(Layer* layer);
    void layerDestroyed(Layer* layer);

    bool enabled() const { return enabled_ > 0 && disabledDepth_ == 0; }
    void setEnabled(bool on) { enabled_ = on ? 1 : 0; }
    void withoutAnimation(const std::function<void()>& changes);

    std::vector<Record> inFlight() const;
    // Forgets everything (pending completions become no-ops); ProcessState::resetAll() does it.
    void reset();

private:
    struct Anim;
    void finish(const std::shared_ptr<Anim>& anim, bool finished, bool now);

    std::vector<std::shared_ptr<Anim>> open_;
    std::vector<std::shared_ptr<Anim>> inFlight_;
    int enabled_ = 1;
    int disabledDepth_ = 0;
};

}  // namespace platform::ui
