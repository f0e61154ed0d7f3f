#include "platform/ui/Application.h"

#include "platform/foundation/DiskSpace.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/KeptFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/KeyboardWindow.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NotificationNames.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::ui {

namespace {
// The application the platform's callers reach: the shared one, or one a test made itself.
Application* gApp = nullptr;

ProcessInstance<Application>& sharedApplication() {
    static ProcessInstance<Application> app("ui.application", [] { return std::make_shared<Application>(); });
    return app;
}

double nowSeconds() {
    auto* loop = RunLoop::mainIfAny();
    return loop ? toSeconds(loop->now().time_since_epoch()) : 0;
}

nlohmann::json rectJson(const Rect& r) {
    return {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
}

Rect keyboardRectFromJson(const nlohmann::json& info, const char* key) {
    const auto it = info.is_object() ? info.find(key) : info.end();
    if (!info.is_object() || it == info.end() || !it->is_object()) return {};
    auto number = [&](const char* name) {
        const auto n = it->find(name);
        return n != it->end() && n->is_number() ? n->get<double>() : 0.0;
    };
    return {number("x"), number("y"), number("width"), number("height")};
}

// A control, or a text view a tap gives the keyboard: its taps are its own.
bool takesItsOwnTaps(const View& v) {
    return dynamic_cast<const Control*>(&v) || (dynamic_cast<const TextInput*>(&v) && v.canBecomeFirstResponder());
}

void memoryWarningTo(ViewController* vc) {
    if (!vc) return;
    vc->didReceiveMemoryWarning();
    for (auto& c : vc->childViewControllers()) memoryWarningTo(c.get());
    memoryWarningTo(vc->ownPresentedViewController());
}
}  // namespace

struct Application::TouchTrack {
    Touch touch;
    Event event;
    std::shared_ptr<View> view;
    std::shared_ptr<View> window;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    bool delivered = false;       // the view got touchesBegan
    bool delayed = false;         // touchesBegan held back by a recognizer
    bool cancelled = false;       // the view's touches were cancelled by a recognizer
    GestureRecognizer* winner = nullptr;
    // The scroll views on the responder chain when the touch began, innermost first.
    std::vector<std::weak_ptr<ScrollView>> scrollViews;
    // A control inside a scroll view hears the touch only once it has rested a moment: a finger
    // that moves on before then drags the scroll view instead, and the control never hears.
    std::weak_ptr<ScrollView> heldFor;
    // A text field or text view the touch began in gives it up to this scroll view around it
    // once the finger moves past the slop, even after it heard the touch began.
    std::weak_ptr<ScrollView> scrollsInput;
    Point start;                  // window location where the touch began
    std::uint64_t serial = 0;
};

Application::Application() {
    gApp = this;
    diskFullObserver_ = NotificationCenter::defaultCenter().addObserver(disk::kDiskFullNotification, [](const Notification&) {
        AlertView::create(disk::kFullTitle, disk::kFullMessage, nullptr, std::string(disk::kFullButton))->show();
    });
    unreadFileObserver_ = NotificationCenter::defaultCenter().addObserver(kUnreadFileNotification, [](const Notification& n) {
        AlertView::create(kUnreadFileTitle, json::text(n.userInfo, "message").value_or(""), nullptr,
                          std::string(kUnreadFileButton))
            ->show();
    });
}

Application::~Application() {
    if (gApp == this) gApp = nullptr;
}

Application& Application::shared() { return sharedApplication().get(); }

Application* Application::sharedIfAny() { return gApp; }

// Life cycle -------------------------------------------------------------------------------

void Application::postLifeCycle(const char* name) { NotificationCenter::defaultCenter().post(name); }

void Application::tellLifeCycle(void (ApplicationDelegate::*hook)(Application&), const char* name) {
    if (auto keep = delegate_) (keep.get()->*hook)(*this);
    postLifeCycle(name);
}

void Application::launch(const nlohmann::json& options) {
    auto keep = delegate_;
    if (keep) keep->applicationDidFinishLaunchingWithOptions(*this, options);
    postLifeCycle(kApplicationDidFinishLaunchingNotification);
    becomeActive();
}

void Application::resignActive() {
    if (state_ != ApplicationState::Active) return;
    tellLifeCycle(&ApplicationDelegate::applicationWillResignActive, kApplicationWillResignActiveNotification);
    state_ = ApplicationState::Inactive;
}

void Application::enterBackground() {
    resignActive();
    if (state_ != ApplicationState::Inactive) return;
    state_ = ApplicationState::Background;
    tellLifeCycle(&ApplicationDelegate::applicationDidEnterBackground, kApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground() {
    if (state_ != ApplicationState::Background) return;
    tellLifeCycle(&ApplicationDelegate::applicationWillEnterForeground, kApplicationWillEnterForegroundNotification);
    state_ = ApplicationState::Inactive;
}

void Application::becomeActive() {
    enterForeground();
    if (state_ != ApplicationState::Inactive) return;
    state_ = ApplicationState::Active;
    tellLifeCycle(&ApplicationDelegate::applicationDidBecomeActive, kApplicationDidBecomeActiveNotification);
}

void Application::terminate() {
    tellLifeCycle(&ApplicationDelegate::applicationWillTerminate, kApplicationWillTerminateNotification);
}

void Application::receiveMemoryWarning() {
    tellLifeCycle(&ApplicationDelegate::applicationDidReceiveMemoryWarning,
                  kApplicationDidReceiveMemoryWarningNotification);
    for (Window* w : windows()) memoryWarningTo(w->rootViewController().get());
}

void Application::protectedDataWillBecomeUnavailable() {
    tellLifeCycle(&ApplicationDelegate::applicationProtectedDataWillBecomeUnavailable,
                  kApplicationProtectedDataWillBecomeUnavailable);
}

void Application::protectedDataDidBecomeAvailable() {
    tellLifeCycle(&ApplicationDelegate::applicationProtectedDataDidBecomeAvailable,
                  kApplicationProtectedDataDidBecomeAvailable);
}

// Windows --------------------------------------------------------------------------------------

std::vector<Window*> Application::windows() const {
    std::vector<Window*> out = screenWindows();
    if (onScreenKeyboard_) out.erase(std::remove(out.begin(), out.end(), onScreenKeyboard_.get()), out.end());
    return out;
}

Window* Application::keyboardWindow() const { return onScreenKeyboard_.get(); }

std::vector<Window*> Application::screenWindows() const {
    std::vector<Window*> out = windows_;
    std::stable_sort(out.begin(), out.end(), [](Window* a, Window* b) {
        if (a->windowLevel() != b->windowLevel()) return a->windowLevel() < b->windowLevel();
        return a->orderSerial() < b->orderSerial();
    });
    return out;
}

ViewController* Application::topViewController() const {
    ViewController* vc = keyWindow_ ? keyWindow_->rootViewController().get() : nullptr;
    while (vc) {
        if (ViewController* p = vc->ownPresentedViewController()) { vc = p; continue; }
        if (auto* nav = dynamic_cast<NavigationController*>(vc)) {
            if (ViewController* top = nav->topViewController()) { vc = top; continue; }
            return nav;
        }
        if (auto* tab = dynamic_cast<TabBarController*>(vc)) {
            if (ViewController* sel = tab->selectedViewController()) { vc = sel; continue; }
            return tab;
        }
        return vc;
    }
    return nullptr;
}

void Application::registerWindow(Window* w) { windows_.push_back(w); }

void Application::unregisterWindow(Window* w) {
    windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
    if (keyWindow_ == w) keyWindow_ = nullptr;
    if (touch_ && touch_->window.get() == w) touch_.reset();
}

void Application::setKeyWindow(Window* w) {
    if (keyWindow_ == w) return;
    Window* old = keyWindow_;
    keyWindow_ = w;
    if (old) {
        old->resignKeyWindow();
        NotificationCenter::defaultCenter().post(kWindowDidResignKeyNotification, old->sharedView());
    }
    if (w) {
        w->becomeKeyWindow();
        NotificationCenter::defaultCenter().post(kWindowDidBecomeKeyNotification, w->sharedView());
    }
}

void Application::windowHidden(Window* w) {
    if (keyWindow_ != w) return;
    // The key status passes to the top visible window of normal level, as the platform does.
    Window* next = nullptr;
    for (Window* c : windows())
        if (c != w && !c->isHidden()) next = c;
    setKeyWindow(next);
}

Window* Application::windowAt(Point p) const {
    auto list = screenWindows();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Window* w = *it;
        if (w->isHidden() || !w->isUserInteractionEnabled() || w->alpha() < 0.01) continue;
        if (w->frame().contains(p)) return w;
    }
    return nullptr;
}

// First responder and keyboard ----------------------------------------------------------------

KeyboardNotificationInfo KeyboardNotificationInfo::from(const nlohmann::json& userInfo) {
    KeyboardNotificationInfo info;
    info.beginFrame = keyboardRectFromJson(userInfo, kKeyboardFrameBeginKey);
    info.endFrame = keyboardRectFromJson(userInfo, kKeyboardFrameEndKey);
    if (userInfo.is_object()) {
        const auto duration = userInfo.find(kKeyboardAnimationDurationKey);
        if (duration != userInfo.end() && duration->is_number()) info.animationDuration = duration->get<double>();
        const auto curve = userInfo.find(kKeyboardAnimationCurveKey);
        if (curve != userInfo.end() && curve->is_number_integer()) info.animationCurve = curve->get<int>();
    }
    return info;
}

bool Application::makeFirstResponder(Responder* r) {
    if (firstResponder_ == r) return true;
    Responder* old = firstResponderToken_.expired() ? nullptr : firstResponder_;
    if (old) {
        if (!old->canResignFirstResponder()) return false;
        // What is composed goes into the input it was typed in, before that input resigns (the
        // input's delegate hears of it, and may move the first responder itself).
        commitComposition();
        if (firstResponder_ == r) return true;
        old = firstResponderToken_.expired() ? nullptr : firstResponder_;
    }
    bool oldWasInput = dynamic_cast<TextInput*>(old) != nullptr;
    if (old) {
        firstResponder_ = nullptr;
        old->didResignFirstResponder();
    }
    firstResponder_ = r;
    firstResponderToken_ = r->lifeToken();
    r->didBecomeFirstResponder();
    if (firstResponder_ != r) return false;
    if (auto* v = dynamic_cast<View*>(r); v && dynamic_cast<TextInput*>(r)) showKeyboardFor(v);
    else if (oldWasInput) hideKeyboard();
    updateInputMethod();
    return true;
}

void Application::forceResign(Responder* r) {
    if (!r || firstResponder_ != r) return;
    commitComposition();
    if (firstResponder_ != r) return;
    firstResponder_ = nullptr;
    firstResponderToken_.reset();
    bool input = dynamic_cast<TextInput*>(r) != nullptr;
    r->didResignFirstResponder();
    if (input && !dynamic_cast<TextInput*>(firstResponder_)) hideKeyboard();
    updateInputMethod();
}

void Application::responderDestroyed(Responder* r) {
    // Only the address is compared: the object is no longer what it was.
    if (keyboard_.input == r) keyboard_.input = nullptr;
    if (firstResponder_ == r) {
        firstResponder_ = nullptr;
        firstResponderToken_.reset();
        hideKeyboard();
        // Its composition went with it: the input method starts afresh.
        if (composing_) {
            composing_ = false;
            if (auto im = inputMethod_.lock()) im->reset();
        }
        updateInputMethod();
    }
}

void Application::viewLeavingWindow(View* v) {
    MenuController::viewLeavingWindow(v);
    if (auto* fv = dynamic_cast<View*>(firstResponder_); fv && !firstResponderToken_.expired() && fv->isDescendantOf(v))
        forceResign(firstResponder_);
}

bool Application::sendResignFirstResponder() {
    if (!firstResponder_ || firstResponderToken_.expired()) return true;
    return firstResponder_->resignFirstResponder();
}

void Application::insertText(const std::string& text) {
    // Text the input method commits ends its composition: the input method knows.
    composing_ = false;
    auto* ti = dynamic_cast<TextInput*>(firstResponder_);
    if (!ti) return;
    const std::string typed = typableText(ti->keyboardType(), text);
    if (!typed.empty()) ti->insertText(typed);
    else if (ti->hasMarkedText()) ti->setMarkedText({});
}

bool Application::paste() {
    commitComposition();
    auto* ti = dynamic_cast<TextInput*>(firstResponder_);
    const auto text = Pasteboard::general().string();
    if (!ti || !text || text->empty()) return false;
    ti->paste(*text);
    return true;
}

void Application::deleteBackward() {
    commitComposition();
    if (auto* ti = dynamic_cast<TextInput*>(firstResponder_)) ti->deleteBackward();
}

void Application::pressReturn() {
    commitComposition();
    if (auto* ti = dynamic_cast<TextInput*>(firstResponder_)) ti->returnKeyPressed();
}

void Application::pressKey(const Key& key) {
    // The input method hears every key first while it is on, let go as well as pressed (an
    // engine toggles its mode on a Shift let go alone).
    if (inputMethodActive_)
        if (auto im = inputMethod_.lock(); im && im->processKey(key)) return;
    typeKey(key);
}

void Application::typeKey(const Key& pressed) {
    if (!pressed.pressed) return;
    Key key = pressed;
    if (auto composer = keyComposer_.lock()) {
        std::string before;
        const bool types = composer->compose(key, before);
        if (!before.empty()) {
            commitComposition();
            insertText(before);
        }
        if (!types) return;
    }
    switch (key.name) {
    case Key::Name::Backspace: deleteBackward(); break;
    case Key::Name::Return: pressReturn(); break;
    case Key::Name::Escape: sendResignFirstResponder(); break;
    default:
        if (const std::string text = key.text(); !text.empty()) {
            commitComposition();
            insertText(text);
        }
        break;
    }
}

void Application::setKeyComposer(WeakRef<KeyComposer> composer) {
    keyComposer_ = std::move(composer);
    if (auto c = keyComposer_.lock()) c->reset();
}

// The input method -------------------------------------------------------------------------

void Application::setInputMethod(WeakRef<InputMethod> inputMethod) {
    inputMethod_ = std::move(inputMethod);
    composing_ = false;
    inputMethodActive_ = false;
    auto im = inputMethod_.lock();
    if (!im) return;
    im->setActive(false);
    updateInputMethod();
}

void Application::updateInputMethod() {
    // A compose sequence begun is the input's that had the keyboard.
    if (auto composer = keyComposer_.lock()) composer->reset();
    auto* ti = firstResponderToken_.expired() ? nullptr : dynamic_cast<TextInput*>(firstResponder_);
    const bool active = ti && !ti->typesKeysAsPressed();
    if (active == inputMethodActive_) return;
    inputMethodActive_ = active;
    // Turned off, it drops what it was composing.
    if (!active) composing_ = false;
    if (auto im = inputMethod_.lock()) im->setActive(active);
}

void Application::setMarkedText(const std::string& text, std::size_t caret) {
    auto* ti = firstResponderToken_.expired() ? nullptr : dynamic_cast<TextInput*>(firstResponder_);
    if (!ti || ti->typesKeysAsPressed()) {
        // Nothing is there to show it (an answer to keys pressed before the input went): the
        // input method must not keep it for the next input.
        if (!text.empty())
            if (auto im = inputMethod_.lock()) im->reset();
        composing_ = false;
        return;
    }
    composing_ = !text.empty();
    MarkedText marked{typableText(ti->keyboardType(), text), caret};
    // A pad shows only its keys of the composition; the caret stays at its end.
    if (marked.text.size() != text.size()) marked.caret = utf16Length(marked.text);
    ti->setMarkedText(std::move(marked));
}

void Application::commitComposition() {
    auto* ti = firstResponderToken_.expired() ? nullptr : dynamic_cast<TextInput*>(firstResponder_);
    if (!composing_ && !(ti && ti->hasMarkedText())) return;
    composing_ = false;
    if (ti) ti->unmarkText();
    if (auto im = inputMethod_.lock()) im->reset();
}

void Application::showKeyboardFor(View* input) {
    Rect screen = Screen::main().bounds();
    double h = KeyboardState::kHeight;
    if (auto* ti = dynamic_cast<TextInput*>(input))
        if (auto acc = ti->inputAccessoryView()) h += acc->frame().height();
    Rect begin = keyboard_.visible ? keyboard_.frame : Rect{0, screen.height(), screen.width(), h};
    Rect end{0, screen.height() - h, screen.width(), h};
    keyboard_.visible = true;
    keyboard_.frame = end;
    keyboard_.input = input;
    if (!onScreenKeyboard_) onScreenKeyboard_ = std::make_shared<KeyboardWindow>();
    auto* textInput = dynamic_cast<TextInput*>(input);
    onScreenKeyboard_->showFor(textInput, textInput ? textInput->inputAccessoryView() : nullptr, end);
    nlohmann::json info = {{kKeyboardFrameBeginKey, rectJson(begin)},
                           {kKeyboardFrameEndKey, rectJson(end)},
                           {kKeyboardAnimationDurationKey, KeyboardState::kAnimationDuration},
                           {kKeyboardAnimationCurveKey, KeyboardState::kAnimationCurve}};
    std::shared_ptr<void> object;
    if (Window* w = input->window()) object = w->weak_from_this().lock();
    // Remembered for the hide: by then the input may be half destroyed.
    keyboardWindow_ = object;
    auto& nc = NotificationCenter::defaultCenter();
    nc.post(kKeyboardWillChangeFrameNotification, object, info);
    nc.post(kKeyboardWillShowNotification, object, info);
    std::weak_ptr<bool> alive = alive_;
    if (auto* loop = RunLoop::mainIfAny())
        loop->schedule(seconds(KeyboardState::kAnimationDuration), [alive, object, info, this] {
            if (alive.expired() || !keyboard_.visible) return;
            NotificationCenter::defaultCenter().post(kKeyboardDidChangeFrameNotification, object, info);
            NotificationCenter::defaultCenter().post(kKeyboardDidShowNotification, object, info);
        });
}

void Application::hideKeyboard() {
    if (!keyboard_.visible) return;
    Rect screen = Screen::main().bounds();
    Rect begin = keyboard_.frame;
    Rect end{0, screen.height(), screen.width(), begin.height()};
    // The input is not asked for its window: hiding also happens while it is being destroyed.
    std::shared_ptr<void> object = keyboardWindow_.lock();
    if (!object && keyWindow_) object = keyWindow_->weak_from_this().lock();
    keyboardWindow_.reset();
    keyboard_.visible = false;
    keyboard_.frame = end;
    keyboard_.input = nullptr;
    if (onScreenKeyboard_) onScreenKeyboard_->dismiss();
    nlohmann::json info = {{kKeyboardFrameBeginKey, rectJson(begin)},
                           {kKeyboardFrameEndKey, rectJson(end)},
                           {kKeyboardAnimationDurationKey, KeyboardState::kAnimationDuration},
                           {kKeyboardAnimationCurveKey, KeyboardState::kAnimationCurve}};
    auto& nc = NotificationCenter::defaultCenter();
    nc.post(kKeyboardWillChangeFrameNotification, object, info);
    nc.post(kKeyboardWillHideNotification, object, info);
    std::weak_ptr<bool> alive = alive_;
    if (auto* loop = RunLoop::mainIfAny())
        loop->schedule(seconds(KeyboardState::kAnimationDuration), [alive, object, info, this] {
            if (alive.expired() || keyboard_.visible) return;
            NotificationCenter::defaultCenter().post(kKeyboardDidChangeFrameNotification, object, info);
            NotificationCenter::defaultCenter().post(kKeyboardDidHideNotification, object, info);
        });
}

void Application::keyboardInputChanged(View* input) {
    if (keyboard_.visible && keyboard_.input == input) showKeyboardFor(input);
}

// Touches -----------------------------------------------------------------------------------

bool Application::isTouching() const { return bool(touch_); }

struct Application::LastTap {
    double time = -1;
    Point where;
    int count = 0;
};

void Application::touchBegan(Point p) {
    // A finger anywhere ends the composition in progress: a button it lands on acts on the text
    // as committed, and the input method composes nothing more for an input that may be going.
    commitComposition();
    if (touch_) touchCancelled();
    Window* w = windowAt(p);
    if (!w) return;
    Point wp = w->layer()->toSuperlayer().inverted().apply(p);
    double now = nowSeconds();
    auto track = std::make_unique<TouchTrack>();
    track->touch.phase = Touch::Phase::Began;
    track->touch.windowLocation = track->touch.previousWindowLocation = wp;
    track->touch.timestamp = now;
    track->touch.window = w;
    track->event.timestamp = now;
    View* hit = w->hitTest(wp, &track->event);
    // A touch anywhere but on the edit menu puts it away.
    MenuController::touchBeganOn(hit);
    if (!hit) return;
    int taps = 1;
    if (lastTap_ && now - lastTap_->time <= 0.35 && std::hypot(wp.x - lastTap_->where.x, wp.y - lastTap_->where.y) < 20)
        taps = lastTap_->count + 1;
    track->touch.tapCount = taps;
    track->touch.view = hit;
    track->view = hit->sharedView();
    track->window = w->sharedView();
    track->event.allTouches = {&track->touch};
    track->start = wp;
    track->serial = ++touchSerial_;
    bool throughControl = false;
    for (Responder* r = hit; r; r = r->nextResponder()) {
        auto* s = dynamic_cast<ScrollView*>(r);
        if (!s) {
            throughControl = throughControl || dynamic_cast<Control*>(r);
            continue;
        }
        track->scrollViews.push_back(std::static_pointer_cast<ScrollView>(s->sharedView()));
        // The touch would never reach this scroll view through the chain: a control holds it.
        if (throughControl && track->heldFor.expired() && s->delaysContentTouches() && s->isScrollEnabled() &&
            s->canScroll())
            track->heldFor = track->scrollViews.back();
    }
    // A finger that moves on a text field or text view scrolls the scroll view that holds it: the
    // innermost around it that scrolls (a text view that scrolls its own text keeps the drag).
    View* input = hit;
    while (input && !dynamic_cast<TextInput*>(input)) input = input->superview();
    if (input) {
        for (const auto& weak : track->scrollViews) {
            auto s = weak.lock();
            if (!s->isScrollEnabled() || !s->canScroll()) continue;
            if (s.get() != input && s->canCancelContentTouches()) track->scrollsInput = s;
            break;
        }
    }

    // Controls and the text inputs a tap starts editing keep their taps from recognizers
    // attached above them.
    const View* control = nullptr;
    for (const View* v = hit; v; v = v->superview())
        if (takesItsOwnTaps(*v)) { control = v; break; }
    for (View* v = hit; v; v = v->superview()) {
        bool aboveControl = control && v != control && control->isDescendantOf(v);
        for (auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled()) continue;
            if (aboveControl && dynamic_cast<TapGestureRecognizer*>(r.get())) continue;
            if (auto d = r->delegate_.lock(); d && !d->gestureRecognizerShouldReceiveTouch(*r, track->touch)) continue;
            r->reset();
            track->recognizers.push_back(r);
        }
    }
    touch_ = std::move(track);
    TouchTrack& t = *touch_;
    for (auto& r : std::vector(t.recognizers)) r->touchBegan(t.touch);
    if (!touch_) return;
    bool delay = std::any_of(t.recognizers.begin(), t.recognizers.end(), [](auto& r) {
        return r->delaysTouchesBegan() && r->state() != GestureState::Failed;
    });
    if (delay || !t.heldFor.expired()) {
        t.delayed = true;
    } else if (!t.winner) {
        t.delivered = true;
        deliver(t, &Responder::touchesBegan);
    }
    if (t.heldFor.expired()) return;
    // Held still long enough, the touch is the control's after all.
    std::weak_ptr<bool> alive = alive_;
    const std::uint64_t serial = t.serial;
    if (auto* loop = RunLoop::mainIfAny())
        loop->schedule(seconds(kContentTouchDelay), [alive, serial, this] {
            if (alive.expired() || !touch_ || touch_->serial != serial) return;
            releaseHeldTouch(*touch_);
        });
}

void Application::releaseHeldTouch(TouchTrack& t) {
    if (t.heldFor.expired()) return;
    t.heldFor.reset();
    const bool recognizerDelays = std::any_of(t.recognizers.begin(), t.recognizers.end(), [](auto& r) {
        return r->delaysTouchesBegan() && r->state() != GestureState::Failed;
    });
    if (recognizerDelays || t.winner || t.delivered || t.cancelled) return;
    t.delayed = false;
    t.delivered = true;
    deliver(t, &Responder::touchesBegan);
}

void Application::takeHeldTouch(TouchTrack& t) {
    auto scroll = t.heldFor.lock();
    t.heldFor.reset();
    // The control never hears of it.
    if (scroll) handTouchTo(t, std::move(scroll));
}

void Application::handTouchTo(TouchTrack& t, std::shared_ptr<ScrollView> scroll) {
    // The scroll view hears the touch from where it began, and the rest of it.
    t.heldFor.reset();
    t.view = scroll;
    t.delayed = false;
    t.delivered = true;
    Touch began = t.touch;
    began.phase = Touch::Phase::Began;
    began.windowLocation = began.previousWindowLocation = t.start;
    scroll->touchesBegan({&began}, t.event);
}

void Application::takeInputTouch(TouchTrack& t) {
    auto scroll = t.scrollsInput.lock();
    t.scrollsInput.reset();
    if (!scroll || t.cancelled || scroll->isTracking()) return;
    if (t.delivered) {
        // The input hears its touch is over: it neither takes the keyboard nor moves its caret.
        auto input = t.view;
        Touch cancelled = t.touch;
        cancelled.phase = Touch::Phase::Cancelled;
        input->touchesCancelled({&cancelled}, t.event);
        if (touch_.get() != &t) return;
    }
    handTouchTo(t, std::move(scroll));
}

void Application::touchMoved(Point p) {
    if (!touch_) return;
    TouchTrack& t = *touch_;
    auto keep = touch_.get();
    Point wp = static_cast<Window*>(t.window.get())->layer()->toSuperlayer().inverted().apply(p);
    t.touch.previousWindowLocation = t.touch.windowLocation;
    t.touch.windowLocation = wp;
    t.touch.phase = Touch::Phase::Moved;
    t.touch.timestamp = t.event.timestamp = nowSeconds();
    for (auto& r : std::vector(t.recognizers))
        if (r->state() != GestureState::Failed && r->state() != GestureState::Cancelled &&
            (!t.winner || t.winner == r.get()))
            r->touchMoved(t.touch);
    if (touch_.get() != keep) return;
    const bool pastSlop = std::hypot(wp.x - t.start.x, wp.y - t.start.y) > kContentTouchSlop;
    if (!t.heldFor.expired() && !t.winner && pastSlop) takeHeldTouch(t);
    if (!t.scrollsInput.expired() && !t.winner && pastSlop) takeInputTouch(t);
    if (touch_.get() != keep) return;
    if (t.delivered && !t.cancelled) deliver(t, &Responder::touchesMoved);
}

void Application::touchEnded(Point p) {
    if (!touch_) return;
    TouchTrack* t = touch_.get();
    Point wp = static_cast<Window*>(t->window.get())->layer()->toSuperlayer().inverted().apply(p);
    t->touch.previousWindowLocation = t->touch.windowLocation;
    t->touch.windowLocation = wp;
    t->touch.phase = Touch::Phase::Ended;
    t->touch.timestamp = t->event.timestamp = nowSeconds();
    // The track stays current while recognizers finish: a tap recognised here cancels the
    // view's touches through gestureRecognized().
    for (auto& r : std::vector(t->recognizers))
        if (r->state() != GestureState::Failed && r->state() != GestureState::Cancelled &&
            (!t->winner || t->winner == r.get()))
            r->touchEnded(t->touch);
    if (touch_.get() != t) return;
    auto track = std::move(touch_);
    bool swallowed = track->winner && track->winner->cancelsTouchesInView();
    if (!swallowed && !track->cancelled) {
        if (track->delayed) deliver(*track, &Responder::touchesBegan);
        deliver(*track, &Responder::touchesEnded);
    }
    lastTap_ = std::make_unique<LastTap>(
        LastTap{track->touch.timestamp, track->touch.windowLocation, track->touch.tapCount});
    for (auto& r : track->recognizers) r->reset();
}

void Application::touchCancelled() {
    if (!touch_) return;
    auto track = std::move(touch_);
    touch_.reset();
    track->touch.phase = Touch::Phase::Cancelled;
    for (auto& r : track->recognizers) r->touchCancelled(track->touch);
    if (track->delivered && !track->cancelled) deliver(*track, &Responder::touchesCancelled);
    for (auto& r : track->recognizers) r->reset();
}

bool Application::scrollWheel(Point p, Point movement) {
    if (touch_ || (movement.x == 0 && movement.y == 0)) return false;
    Window* w = windowAt(p);
    if (!w) return false;
    const Point wp = w->layer()->toSuperlayer().inverted().apply(p);
    View* hit = w->hitTest(wp, nullptr);
    // Innermost first, a scroll view or a wheel picker's wheel (a row a notch, as a drag turns
    // it); one at its end in that direction leaves the wheel to the one around it.
    for (View* v = hit; v; v = v->superview()) {
        if (auto* picker = dynamic_cast<PickerView*>(v)) {
            auto keep = picker->sharedView();
            if (picker->turnWithWheel(picker->convertPointFromView(wp, nullptr), movement)) return true;
            continue;
        }
        auto* scroll = dynamic_cast<ScrollView*>(v);
        if (!scroll) continue;
        auto keep = scroll->sharedView();
        if (scroll->scrollWithWheel(movement)) return true;
    }
    return false;
}

void Application::gestureRecognized(GestureRecognizer* r) {
    if (!touch_) return;
    TouchTrack& t = *touch_;
    auto it = std::find_if(t.recognizers.begin(), t.recognizers.end(), [&](auto& p) { return p.get() == r; });
    if (it == t.recognizers.end() || t.winner) return;
    t.winner = r;
    for (auto& other : t.recognizers) {
        if (other.get() == r) continue;
        bool together = false;
        if (auto d = r->delegate_.lock()) together = d->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(*r, *other);
        if (!together && other->state_ == GestureState::Possible) other->state_ = GestureState::Failed;
    }
    if (r->cancelsTouchesInView() && t.delivered && !t.cancelled) {
        t.cancelled = true;
        t.touch.phase = Touch::Phase::Cancelled;
        deliver(t, &Responder::touchesCancelled);
    }
}

void Application::deliver(TouchTrack& t, void (Responder::*phase)(const Touches&, const Event&)) {
    auto view = t.view;
    // The innermost scroll view that scrolls takes the touch (it is tracking once it began) and
    // follows it to its end, as it would through a pan of its own. It hears directly when the
    // chain from the view the touch began on does not bring it there: when that view has left it
    // (a row scrolled out of its list and reused or removed), or when a scroll view whose
    // scrolling is off lies between them (a list laid out whole in a scrolling form: it keeps the
    // touches for its rows, and a drag across it moves the form; a control in it keeps its touch
    // to itself).
    const bool beginning = phase == &Responder::touchesBegan;
    const bool control = dynamic_cast<Control*>(view.get()) != nullptr;
    std::shared_ptr<ScrollView> direct;
    for (const auto& weak : t.scrollViews) {
        auto s = weak.lock();
        if (!s || !s->isScrollEnabled() || (!beginning && !s->isTracking())) continue;
        bool reached = false, fixedBetween = false;
        for (Responder* r = view.get(); r && !reached; r = r->nextResponder()) {
            reached = r == s.get();
            auto* between = reached ? nullptr : dynamic_cast<ScrollView*>(r);
            fixedBetween = fixedBetween || (between && !between->isScrollEnabled());
        }
        if (!reached || (fixedBetween && !control)) direct = std::move(s);
        break;
    }
    ((*view).*phase)(t.event.allTouches, t.event);
    if (direct) ((*direct).*phase)(t.event.allTouches, t.event);
}

// Layout -------------------------------------------------------------------------------------

void Application::scheduleLayoutPass() {
    if (layoutScheduled_) return;
    auto* loop = RunLoop::mainIfAny();
    if (!loop) return;
    layoutScheduled_ = true;
    std::weak_ptr<bool> alive = alive_;
    loop->post([alive] {
        if (alive.expired()) return;
        if (auto* app = Application::sharedIfAny()) app->layoutIfNeeded();
    });
}

void Application::layoutIfNeeded() {
    layoutScheduled_ = false;
    // The keyboard's window too: its input's accessory view lies in it.
    for (Window* w : screenWindows())
        if (!w->isHidden()) w->layoutIfNeeded();
}

// URLs and notifications ------------------------------------------------------------------------

bool Application::openURL(const std::string& url) {
    openedURLs_.push_back(url);
    if (openURLHandler_) return openURLHandler_(url);
    return true;
}

bool Application::canOpenURL(const std::string& url) const { return url.find(':') != std::string::npos; }

bool Application::handleIncomingURL(const std::string& url, const std::string& source, const nlohmann::json& annotation) {
    auto keep = delegate_;
    if (!keep) return false;
    if (keep->respondsTo(ApplicationDelegate::Method::HandleOpenURL) &&
        !keep->respondsTo(ApplicationDelegate::Method::OpenURLSourceApplicationAnnotation))
        return keep->applicationHandleOpenURL(*this, url);
    return keep->applicationOpenURLSourceApplicationAnnotation(*this, url, source, annotation);
}

void Application::registerForRemoteNotificationTypes(unsigned types) {
    notificationTypes_ = types;
    remoteRegistered_ = true;
}

void Application::registerForRemoteNotifications() { remoteRegistered_ = true; }

void Application::registerUserNotificationSettings(unsigned types) {
    notificationTypes_ = types;
    auto keep = delegate_;
    std::weak_ptr<bool> alive = alive_;
    if (auto* loop = RunLoop::mainIfAny())
        loop->post([alive, keep, types, this] {
            if (!alive.expired() && keep) keep->applicationDidRegisterUserNotificationSettings(*this, types);
        });
}

void Application::deliverDeviceToken(const std::string& token) {
    auto keep = delegate_;
    if (keep) keep->applicationDidRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}

void Application::deliverRegistrationError(const Error& error) {
    auto keep = delegate_;
    if (keep) keep->applicationDidFailToRegisterForRemoteNotificationsWithError(*this, error);
}

void Application::deliverRemoteNotification(const nlohmann::json& userInfo) {
    auto keep = delegate_;
    if (!keep) return;
    if (keep->respondsTo(ApplicationDelegate::Method::DidReceiveRemoteNotificationFetchCompletionHandler))
        keep->applicationDidReceiveRemoteNotificationFetchCompletionHandler(*this, userInfo, [](int) {});
    else
        keep->applicationDidReceiveRemoteNotification(*this, userInfo);
}

void Application::presentLocalNotificationNow(const LocalNotification& n) {
    presentedLocal_.push_back(n);
    if (state_ == ApplicationState::Active)
        if (auto keep = delegate_) keep->applicationDidReceiveLocalNotification(*this, n);
}

void Application::scheduleLocalNotification(const LocalNotification& n) {
    if (n.fireDate <= 0) presentLocalNotificationNow(n);
    else scheduledLocal_.push_back(n);
}

void Application::exit(int status) {
    if (exitHandler_) exitHandler_(status);
    else std::exit(status);
}

Responder* Application::nextResponder() const { return dynamic_cast<Responder*>(delegate_.get()); }

}  // namespace platform::ui
