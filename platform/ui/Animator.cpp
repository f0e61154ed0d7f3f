/*
 * Follows blocks of view changes from opening to completion callback. A block is pushed on a
 * stack, gathers the layer and property pairs changed while it is innermost, and on commit either
 * moves to the in-flight list with a timer or, having nothing to animate, just posts its
 * callbacks. The View functions at the end are thin wrappers that open, fill and commit blocks on
 * the one shared Animator. Block-based calls do all three in one go, while the older begin and
 * commit pair leaves the block open between calls for the setters to edit.
 */
#include "platform/ui/Animator.h"

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

// One block, held by open_ until commit and by inFlight_ while it runs. The keys hold raw Layer
// pointers, so a dying layer must go through layerDestroyed() before its address is used again.
// Once done is set, finish() ignores the block, which keeps its callbacks from running twice.
struct Animator::Anim {
    Params params;
    std::vector<std::pair<Layer*, std::string>> keys;
    bool done = false;
};

Animator& Animator::shared() {
    // Never destroyed: layers held by other statics may go at exit in any order.
    static Animator& kept = ProcessState::keep("ui.animations", new Animator, [](Animator& a) { a.reset(); });
    return kept;
}

void Animator::begin(Params params) {
    auto a = std::make_shared<Anim>();
    a->params = std::move(params);
    open_.push_back(std::move(a));
}

Animator::Params* Animator::current() { return open_.empty() ? nullptr : &open_.back()->params; }

// Records the change in the innermost open block only, once per layer and property. While
// animations are disabled it returns before the search below, so an older animation of the
// property keeps running.
void Animator::noteChange(Layer* layer, const char* key) {
    if (open_.empty() || !enabled()) return;
    auto& top = open_.back();
    std::pair<Layer*, std::string> k{layer, key};
    if (std::find(top->keys.begin(), top->keys.end(), k) == top->keys.end()) top->keys.push_back(k);
    // An animation of the same property still in flight is replaced.
    std::vector<std::shared_ptr<Anim>> interrupted;
    // Matches are collected first because finish() erases from inFlight_, which would invalidate
    // this loop. The block being filled is still in open_, so it cannot interrupt itself.
    for (auto& a : inFlight_)
        if (std::find(a->keys.begin(), a->keys.end(), k) != a->keys.end()) interrupted.push_back(a);
    for (auto& a : interrupted) finish(a, false, false);
}

// The "transition" key makes the block count as animated at commit even if no property changes.
// Unlike noteChange(), it interrupts nothing and does not look at enabled().
void Animator::noteTransition(View* view) {
    if (!view || open_.empty()) return;
    auto& top = open_.back();
    top->keys.emplace_back(view->layer().get(), "transition");
}

void Animator::commit() {
    if (open_.empty()) return;
    auto a = open_.back();
    // Popped before any callback is posted, so an enclosing block becomes current again and
    // receives the changes that follow.
    open_.pop_back();
    auto* loop = RunLoop::mainIfAny();
    if (a->params.willStart) {
        auto cb = a->params.willStart;
        auto name = a->params.name;
        if (loop) loop->post([cb, name] { cb(name); });
    }
    // Judged at commit time: a block that gathered keys still counts as not animated if animations
    // are disabled by now.
    bool animated = enabled() && !a->keys.empty();
    if (!animated) {
        // Nothing to animate: the completion comes on the next turn.
        a->done = true;
        auto self = a;
        if (loop) loop->post([self] {
            if (self->params.completion) self->params.completion(true);
            if (self->params.didStop) self->params.didStop(self->params.name, true);
        });
        return;
    }
    inFlight_.push_back(a);
    double repeats = a->params.repeatCount > 0 ? a->params.repeatCount : 1;
    // No timer is set for an endless animation; it stays in flight until it is interrupted or
    // reset() drops it.
    if (a->params.options & AnimationOptions::Repeat && a->params.repeatCount <= 0) return;   // forever
    if (!std::isfinite(repeats) || repeats >= 1e9) return;
    // With delay 0.5, duration 0.2, repeat count 3 and autoreverse, this gives 0.5 + 0.2 * 3 * 2 =
    // 1.7 seconds. Negative delays and durations count as zero.
    double total = std::max(0.0, a->params.delay) + std::max(0.0, a->params.duration) * repeats *
                   ((a->params.options & AnimationOptions::Autoreverse) ? 2 : 1);
    // The timer holds the block weakly, so one that was interrupted or dropped earlier is not kept
    // alive until its time runs out.
    std::weak_ptr<Anim> weak = a;
    if (loop) loop->schedule(seconds(total), [this, weak] {
        if (auto anim = weak.lock()) finish(anim, true, true);
    });
}

// Callers must pass a pointer held outside inFlight_, since the erase below shifts that list's
// elements. With now the callbacks run inside this call; otherwise they are posted, so an
// interruption does not run client code in the middle of a layer change.
void Animator::finish(const std::shared_ptr<Anim>& a, bool finished, bool now) {
    if (a->done) return;
    a->done = true;
    inFlight_.erase(std::remove(inFlight_.begin(), inFlight_.end(), a), inFlight_.end());
    auto run = [a, finished] {
        if (a->params.completion) a->params.completion(finished);
        if (a->params.didStop) a->params.didStop(a->params.name, finished);
    };
    if (now) run();
    else if (auto* loop = RunLoop::mainIfAny()) loop->post(run);
}

// One matching key ends the whole animation, including its keys on other layers. The break keeps
// an animation from being collected twice.
void Animator::interruptLayer(Layer* layer) {
    std::vector<std::shared_ptr<Anim>> hit;
    for (auto& a : inFlight_)
        for (auto& k : a->keys)
            if (k.first == layer) { hit.push_back(a); break; }
    for (auto& a : hit) finish(a, false, false);
}

// Running animations end, but open blocks only lose this layer's keys and stay open. A block left
// with no keys then commits as not animated and completes with true.
void Animator::layerDestroyed(Layer* layer) {
    interruptLayer(layer);
    for (auto& a : open_)
        a->keys.erase(std::remove_if(a->keys.begin(), a->keys.end(), [&](auto& k) { return k.first == layer; }),
                      a->keys.end());
}

// A depth count rather than a flag, so nested calls work: after the inner of two returns, the
// depth is 1 and animations are still off.
void Animator::withoutAnimation(const std::function<void()>& changes) {
    ++disabledDepth_;
    if (changes) changes();
    --disabledDepth_;
}

// Keys are listed per layer, so moving two layers gives "position" twice, while each view appears
// once. A layer without a view adds its key but no view.
std::vector<Animator::Record> Animator::inFlight() const {
    std::vector<Record> out;
    for (const auto& a : inFlight_) {
        Record r{a->params.name, a->params.duration, a->params.delay, a->params.curve, a->params.options, {}, {}};
        for (const auto& k : a->keys) {
            r.keys.push_back(k.second);
            const View* v = k.first->view();
            if (v && std::find(r.views.begin(), r.views.end(), v) == r.views.end()) r.views.push_back(v);
        }
        out.push_back(std::move(r));
    }
    return out;
}

void Animator::reset() {
    // A dropped animation can take the last hold on views whose layers then report their end
    // here: the lists are emptied before any animation goes.
    auto flying = std::move(inFlight_);
    auto open = std::move(open_);
    inFlight_.clear();
    open_.clear();
    // Anything that still holds one of these blocks and passes it to finish() gets no callbacks.
    for (auto& a : flying) a->done = true;
    enabled_ = 1;
    disabledDepth_ = 0;
}

// The static animation API of View -------------------------------------------------------

namespace {
// The curve sits in bits 16 to 19: options 0x20000 shifts down to 2, which is EaseOut. Zero and
// unlisted values fall back to EaseInOut.
AnimationCurve curveOf(unsigned options) {
    switch ((options >> 16) & 0xF) {
    case 1: return AnimationCurve::EaseIn;
    case 2: return AnimationCurve::EaseOut;
    case 3: return AnimationCurve::Linear;
    default: return AnimationCurve::EaseInOut;
    }
}
}  // namespace

// The closure runs synchronously between begin and commit, so an animate() nested in it opens its
// own block and takes only the changes made inside it.
void View::animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
    auto& an = Animator::shared();
    Animator::Params p;
    p.duration = duration;
    p.delay = delay;
    p.options = options;
    p.curve = curveOf(options);
    p.completion = std::move(completion);
    an.begin(std::move(p));
    if (animations) animations();
    an.commit();
}

void View::animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion) {
    animate(duration, 0, 0, animations, std::move(completion));
}

void View::transition(View* view, double duration, unsigned options, const std::function<void()>& animations,
                      std::function<void(bool)> completion) {
    auto& an = Animator::shared();
    Animator::Params p;
    p.duration = duration;
    p.options = options;
    p.curve = curveOf(options);
    p.completion = std::move(completion);
    an.begin(std::move(p));
    an.noteTransition(view);
    if (animations) animations();
    an.commit();
}

void View::transition(const std::shared_ptr<View>& from, const std::shared_ptr<View>& to, double duration,
                      unsigned options, std::function<void(bool)> completion) {
    // Without a superview to work in, the closure changes nothing and no transition is noted, but
    // the block is still committed so the completion is posted.
    View* parent = from ? from->superview() : nullptr;
    transition(parent, duration, options, [&] {
        if (parent && to) {
            // The new view goes in first because the old one marks its place among the siblings.
            parent->insertSubviewAbove(to, from.get());
            from->removeFromSuperview();
        }
    }, std::move(completion));
}

// The block stays open until commitAnimations(), and every change noted meanwhile joins it unless
// a nested block is open.
void View::beginAnimations(const std::string& name) {
    Animator::Params p;
    p.name = name;
    p.legacy = true;
    Animator::shared().begin(std::move(p));
}

// This and the setters below edit the innermost open block and do nothing when none is open.
void View::setAnimationDuration(double s) { if (auto* p = Animator::shared().current()) p->duration = s; }
void View::setAnimationDelay(double s) { if (auto* p = Animator::shared().current()) p->delay = s; }
void View::setAnimationCurve(AnimationCurve c) { if (auto* p = Animator::shared().current()) p->curve = c; }
void View::setAnimationRepeatCount(double n) { if (auto* p = Animator::shared().current()) p->repeatCount = n; }
void View::setAnimationBeginsFromCurrentState(bool on) {
    if (auto* p = Animator::shared().current()) {
        if (on) p->options |= AnimationOptions::BeginFromCurrentState;
        else p->options &= ~AnimationOptions::BeginFromCurrentState;
    }
}
// The transition type is only compared with None; the block records just that the view has a
// transition.
void View::setAnimationTransition(AnimationTransition t, View* view, bool) {
    if (t != AnimationTransition::None) Animator::shared().noteTransition(view);
}
void View::setAnimationWillStart(std::function<void(const std::string&)> cb) {
    if (auto* p = Animator::shared().current()) p->willStart = std::move(cb);
}
void View::setAnimationDidStop(std::function<void(const std::string&, bool)> cb) {
    if (auto* p = Animator::shared().current()) p->didStop = std::move(cb);
}
void View::commitAnimations() { Animator::shared().commit(); }
void View::performWithoutAnimation(const std::function<void()>& changes) { Animator::shared().withoutAnimation(changes); }
void View::setAnimationsEnabled(bool enabled) { Animator::shared().setEnabled(enabled); }
bool View::areAnimationsEnabled() { return Animator::shared().enabled(); }

}  // namespace platform::ui
