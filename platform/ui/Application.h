#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/WeakRef.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TextInput.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class Application;
class GestureRecognizer;
class KeyboardWindow;
class ScrollView;
class View;
class ViewController;
class Window;

enum class ApplicationState { Active, Inactive, Background };
enum class StatusBarStyle { Default, LightContent };

// A notification the application posts to the user (the platform's local notification).
struct LocalNotification {
    double fireDate = 0;           // Unix seconds; 0: now
    std::string alertBody;
    std::string alertAction;
    std::string soundName;         // "" none; kDefaultSoundName the default sound
    std::string timeZone;
    int applicationIconBadgeNumber = 0;
    nlohmann::json userInfo;

    static constexpr const char* kDefaultSoundName = "UILocalNotificationDefaultSoundName";
};

// The application delegate's protocol (life cycle, URLs, notifications). Empty defaults;
// respondsTo() lists what an implementer overrides where the platform branches on it (the
// URL-open variants).
class ApplicationDelegate {
public:
    enum class Method { OpenURLSourceApplicationAnnotation, HandleOpenURL, DidReceiveRemoteNotificationFetchCompletionHandler };

    virtual ~ApplicationDelegate() = default;
    virtual bool respondsTo(Method) const { return false; }

    virtual bool applicationDidFinishLaunchingWithOptions(Application&, const nlohmann::json& launchOptions) { return true; }
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
    virtual void applicationDidReceiveMemoryWarning(Application&) {}
    virtual void applicationProtectedDataWillBecomeUnavailable(Application&) {}
    virtual void applicationProtectedDataDidBecomeAvailable(Application&) {}
    virtual bool applicationOpenURLSourceApplicationAnnotation(Application&, const std::string& url,
                                                               const std::string& sourceApplication,
                                                               const nlohmann::json& annotation) { return false; }
    virtual bool applicationHandleOpenURL(Application&, const std::string& url) { return false; }
    virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::string& token) {}
    virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(Application&, const Error&) {}
    virtual void applicationDidReceiveRemoteNotification(Application&, const nlohmann::json& userInfo) {}
    virtual void applicationDidReceiveRemoteNotificationFetchCompletionHandler(
        Application&, const nlohmann::json& userInfo, std::function<void(int result)> completion) {}
    virtual void applicationDidReceiveLocalNotification(Application&, const LocalNotification&) {}
    virtual void applicationDidRegisterUserNotificationSettings(Application&, unsigned types) {}
};

// The on-screen keyboard as the view system models it: shown while a text input is first
// responder, 216 points high (plus the input's accessory view) at the bottom of the screen.
struct KeyboardState {
    bool visible = false;
    Rect frame;                  // screen coordinates; off-screen when hidden
    View* input = nullptr;       // the text input it serves
    static constexpr double kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;
    static constexpr int kAnimationCurve = 7;
};

// A keyboard notification's user info read back: the frames (screen coordinates), the
// animation's duration and curve. Missing or malformed entries read as zero.
struct KeyboardNotificationInfo {
    Rect beginFrame;
    Rect endFrame;
    double animationDuration = 0;
    int animationCurve = 0;

    static KeyboardNotificationInfo from(const nlohmann::json& userInfo);
};

// The process's application object: windows and the key window, the first responder and the
// keyboard, touch delivery (hit testing, gesture recognisers, the responder chain), the
// coalesced layout pass, application state and its life-cycle notifications, the icon badge,
// URL opening, remote and local notifications, status bar flags, process exit and the system's
// alerts for a full disk (disk::kDiskFullNotification) and for a file of the person's that cannot
// be read (kUnreadFileNotification), shown over whatever is on screen. Tests and
// the host drive the life cycle and touches through it. Main thread.
class Application : public Responder {
public:
    Application();
    ~Application() override;

    // Made on first use; ProcessState::resetAll() drops it (the windows it tracks, first
    // responder, keyboard and touches) and the next use makes a fresh one.
    static Application& shared();
    static Application* sharedIfAny();

    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }

    // Life cycle. launch() calls the delegate's didFinishLaunching, posts the notification
    // and becomes active.
    void launch(const nlohmann::json& launchOptions = nullptr);
    ApplicationState state() const { return state_; }
    void resignActive();        // Active -> Inactive
    void enterBackground();     // -> Background (resigning active first)
    void enterForeground();     // Background -> Inactive
    void becomeActive();        // -> Active (entering the foreground first)
    void terminate();
    void receiveMemoryWarning();
    void protectedDataWillBecomeUnavailable();
    void protectedDataDidBecomeAvailable();

    // Windows, back to front (by level, then by when they were shown); the on-screen keyboard's
    // is not among them.
    std::vector<Window*> windows() const;
    // What the screen shows, back to front: the windows and the keyboard's among them (what the
    // renderer draws and touches land on).
    std::vector<Window*> screenWindows() const;
    // The on-screen keyboard's window while it has been shown (nullptr before).
    Window* keyboardWindow() const;
    Window* keyWindow() const { return keyWindow_; }
    // The screen on top of the key window: through presented, navigation and tab bar
    // controllers; nullptr without a key window or root controller.
    ViewController* topViewController() const;
    std::uint64_t nextWindowSerial() { return ++windowSerial_; }

    // First responder and keyboard.
    Responder* firstResponder() const { return firstResponder_; }
    const KeyboardState& keyboard() const { return keyboard_; }
    // The platform's sendAction(resignFirstResponder) to nil: the first responder resigns.
    bool sendResignFirstResponder();
    // Text from the host's keyboard (or what its input method commits), to the first responder
    // when it is a text input, as far as its keyboard can type it (a number pad types no
    // letters), in place of the input method's composition if one shows.
    void insertText(const std::string& text);
    // The edit menu's "粘贴" and the desktop's paste key: the pasteboard's text into the first
    // responder when it is a text input. False when there is no text or no input to take it.
    // These two and pressReturn() commit a composition first (commitComposition()).
    bool paste();
    void deleteBackward();
    void pressReturn();
    // A key of the desktop's keyboard, in the order pressed: to the input method first while it
    // is on; what it passes on (and every key while it is off) is typed as pressed (typeKey()).
    void pressKey(const Key& key);
    // A key typed as pressed, past the input method (which calls this for a key it passes on
    // after answering later): through the compose sequences first, where the host installed
    // them (what a sequence that led nowhere types comes first); then Backspace deletes, Return
    // presses the return key, Escape puts the keyboard away and a character key types its text
    // (Key::text()) as far as the input's keyboard has it (a pad's digits). A key let go types
    // nothing.
    void typeKey(const Key& key);
    // The desktop's compose sequences, installed by the window's host: every key typed as pressed
    // goes through them, and a sequence begun is dropped when the keyboard goes to another input.
    // One at a time; held weakly.
    void setKeyComposer(WeakRef<KeyComposer> composer);

    // The desktop's input method, installed by the window's host (or the scenario runner): it is
    // told at once, and again whenever that changes, whether keys go to it (they do while a text
    // input is first responder that does not type keys as pressed: not a secure one, not a pad),
    // and told to start afresh whenever the application ends its composition. One at a time;
    // held weakly.
    void setInputMethod(WeakRef<InputMethod> inputMethod);
    // Whether keys go to the input method now.
    bool isInputMethodActive() const { return inputMethodActive_; }
    // The input method's composition in progress (the host's editing events), the caret at `caret`
    // UTF-16 units into it: shown in the first responder when it is a text input, as far as its
    // keyboard types it (never in a secure one nor a pad); an empty text ends it. Its commit
    // comes through insertText().
    void setMarkedText(const std::string& text, std::size_t caret);
    // Ends the input method's composition in progress: what the input shows of it is committed
    // into it as typed text, and the input method starts afresh. Done as any touch begins (on a
    // button about to act on the text, a back button, another input), before a text input resigns
    // (a screen that goes takes its inputs with it), and before any other edit: nothing composed
    // is lost, and nothing composed for one input is typed into another.
    void commitComposition();

    // Touches in screen coordinates. The driver and the host use these; a touch goes to
    // the top window at that point that takes touches. A scroll view that took a touch hears
    // it to its end even when the view it began on leaves the scroll view (a row scrolled out).
    void touchBegan(Point screenPoint);
    void touchMoved(Point screenPoint);
    void touchEnded(Point screenPoint);
    void touchCancelled();
    bool isTouching() const;
    // A control inside a scroll view hears a touch once it has rested this long (seconds); a
    // finger that travels further than the slop (points) before then drags the scroll view. On
    // a text field or text view it drags the scroll view past the slop whenever it goes there,
    // the input hearing its touch cancelled (a tap still gives it the keyboard; a press held
    // still is its own).
    static constexpr double kContentTouchDelay = 0.15;
    static constexpr double kContentTouchSlop = 10;

    // The mouse wheel over a screen point: the innermost scroll view there that can move that
    // way scrolls by `movement` (screen points, the way a finger would carry the content); no
    // touch is made, so nothing is tapped, focused or opened. False when nothing scrolled.
    bool scrollWheel(Point screenPoint, Point movement);
    // How far one notch of a mouse wheel moves the content, in points.
    static constexpr double kPointsPerWheelNotch = 40;

    // Layout: runs the pending layout of every window now (the host calls it before drawing).
    void layoutIfNeeded();
    void scheduleLayoutPass();

    // Badge, status bar, idle timer.
    long applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(long n) { badge_ = n; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style) { statusBarStyle_ = style; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool d) { idleTimerDisabled_ = d; }
    bool isNetworkActivityIndicatorVisible() const { return networkIndicator_; }
    void setNetworkActivityIndicatorVisible(bool v) { networkIndicator_ = v; }

    // Opening URLs in other applications: recorded, and passed to the handler when one is set
    // (its answer is returned; true without one).
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    void setOpenURLHandler(std::function<bool(const std::string&)> handler) { openURLHandler_ = std::move(handler); }
    // Another application opens ours with a URL: the delegate's open-URL callback runs.
    bool handleIncomingURL(const std::string& url, const std::string& sourceApplication = {},
                           const nlohmann::json& annotation = nullptr);

    // Remote notifications: registration is recorded; tests deliver tokens and payloads.
    void registerForRemoteNotificationTypes(unsigned types);
    void registerForRemoteNotifications();
    void registerUserNotificationSettings(unsigned types);
    unsigned registeredNotificationTypes() const { return notificationTypes_; }
    bool isRegisteredForRemoteNotifications() const { return remoteRegistered_; }
    void deliverDeviceToken(const std::string& token);
    void deliverRegistrationError(const Error& error);
    void deliverRemoteNotification(const nlohmann::json& userInfo);

    // Local notifications: presented ones are recorded (and delivered to the delegate when the
    // application is active, as the platform does).
    void presentLocalNotificationNow(const LocalNotification& n);
    void scheduleLocalNotification(const LocalNotification& n);
    void cancelAllLocalNotifications() { scheduledLocal_.clear(); }
    const std::vector<LocalNotification>& presentedLocalNotifications() const { return presentedLocal_; }
    const std::vector<LocalNotification>& scheduledLocalNotifications() const { return scheduledLocal_; }

    // Process exit: runs the handler (tests record it); std::exit without one.
    void exit(int status);
    void setExitHandler(std::function<void(int)> handler) { exitHandler_ = std::move(handler); }

    Responder* nextResponder() const override;

    // Internal plumbing for views, windows and text inputs.
    void registerWindow(Window* w);
    void unregisterWindow(Window* w);
    void setKeyWindow(Window* w);
    void windowHidden(Window* w);
    bool makeFirstResponder(Responder* r);
    void forceResign(Responder* r);
    void responderDestroyed(Responder* r);
    void viewLeavingWindow(View* v);
    void gestureRecognized(GestureRecognizer* recognizer);
    // A text input that is first responder changed its keyboard needs (accessory view).
    void keyboardInputChanged(View* input);
    // The first responder, or whether it types keys as pressed, changed: the input method hears
    // whether keys now go to it.
    void updateInputMethod();

private:
    struct TouchTrack;
    struct LastTap;
    void postLifeCycle(const char* name);
    // The delegate's hook (held for the call), then the notification of the same step.
    void tellLifeCycle(void (ApplicationDelegate::*hook)(Application&), const char* name);
    void showKeyboardFor(View* input);
    void hideKeyboard();
    Window* windowAt(Point screenPoint) const;
    // One phase of the touch to the view it began on, up the responder chain as it is now.
    void deliver(TouchTrack& track, void (Responder::*phase)(const Touches&, const Event&));
    // A touch held back from a control inside a scroll view: it rested, so the control hears
    // it began; or it moved on, so the scroll view takes it from its start.
    void releaseHeldTouch(TouchTrack& track);
    void takeHeldTouch(TouchTrack& track);
    // A touch on a text input that moved past the slop: the scroll view around the input takes
    // it from its start, the input hearing it cancelled.
    void takeInputTouch(TouchTrack& track);
    void handTouchTo(TouchTrack& track, std::shared_ptr<ScrollView> scroll);

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    std::vector<Window*> windows_;
    Window* keyWindow_ = nullptr;
    std::uint64_t windowSerial_ = 0;
    Responder* firstResponder_ = nullptr;
    std::weak_ptr<void> firstResponderToken_;
    KeyboardState keyboard_;
    std::weak_ptr<void> keyboardWindow_;   // the window of the input the keyboard serves
    std::shared_ptr<KeyboardWindow> onScreenKeyboard_;
    bool layoutScheduled_ = false;
    std::unique_ptr<TouchTrack> touch_;
    std::unique_ptr<LastTap> lastTap_;   // for the tap count of the next touch
    std::uint64_t touchSerial_ = 0;
    long badge_ = 0;
    bool statusBarHidden_ = false;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool idleTimerDisabled_ = false;
    bool networkIndicator_ = false;
    std::vector<std::string> openedURLs_;
    std::function<bool(const std::string&)> openURLHandler_;
    unsigned notificationTypes_ = 0;
    bool remoteRegistered_ = false;
    std::vector<LocalNotification> presentedLocal_;
    std::vector<LocalNotification> scheduledLocal_;
    std::function<void(int)> exitHandler_;
    ObserverToken diskFullObserver_;   // the system's alert for a full disk
    ObserverToken unreadFileObserver_;   // and for a file that cannot be read
    WeakRef<InputMethod> inputMethod_;
    WeakRef<KeyComposer> keyComposer_;
    bool inputMethodActive_ = false;   // what the input method was last told
    bool composing_ = false;           // the input method has a composition in progress
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::ui
