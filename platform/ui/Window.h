#pragma once

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform::ui {

class ViewController;

// A top-level view on the screen: a level (normal, status bar, alert), key status, a root
// view controller whose view fills it, and the dirty flag a host polls to redraw. Windows
// start hidden; makeKeyAndVisible() shows one and makes it key. The application keeps a list
// of live windows (Application::windows()). Main thread.
class Window : public View {
public:
    static constexpr double kLevelNormal = 0;
    static constexpr double kLevelStatusBar = 1000;
    static constexpr double kLevelAlert = 2000;

    Window();
    explicit Window(const Rect& frame);
    ~Window() override;

    double windowLevel() const { return level_; }
    void setWindowLevel(double level);

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    virtual void becomeKeyWindow() {}
    virtual void resignKeyWindow() {}
    void setHidden(bool hidden) override;

    const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
    // Replaces the root: the old root's view leaves and disappears, the new one's view fills
    // the window and appears (when the window is visible).
    void setRootViewController(std::shared_ptr<ViewController> controller);

    Responder* nextResponder() const override;

    // True when something visible changed since markClean() (any window: one generation
    // counter serves all).
    bool isDirty() const;
    void markClean();

    // Ordering among windows of one level: later shown is on top.
    std::uint64_t orderSerial() const { return orderSerial_; }

    void layoutSubviews() override;

private:
    friend class Application;
    void attachRootView();

    double level_ = kLevelNormal;
    std::shared_ptr<ViewController> root_;
    std::uint64_t cleanGeneration_ = 0;
    std::uint64_t orderSerial_ = 0;
};

}  // namespace platform::ui
