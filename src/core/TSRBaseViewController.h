#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

// The base of the messages and me tab roots: a right bar button of a standard style that runs
// the screen's callback, a background image, a push helper and portrait-only orientation.
// The loading helpers show nothing. Main thread.
class TSRBaseViewController : public platform::ui::ViewController {
public:
    using Action = std::function<void()>;

    const Action& barbuttonItemAction() const { return barbuttonItemAction_; }
    void setBarbuttonItemAction(Action action) { barbuttonItemAction_ = std::move(action); }

    void clickedBarButtonItemAction();
    // Styles 0 "barbuttonicon_set", 1 "barbuttonicon_more", 2 "album_add_photo"; any other
    // value sets no button. The callback is kept in every case.
    void configureBarbuttonItemStyle(int style, Action action);
    void setupBackgroundImage(std::shared_ptr<const platform::ui::Image> image);
    void pushNewViewController(std::shared_ptr<platform::ui::ViewController> controller);

    void showLoading() { showLoadingWithText(""); }
    void showLoadingWithText(const std::string& text) { showLoadingWithTextOnView(text, view().get()); }
    void showLoadingWithTextOnView(const std::string&, platform::ui::View*) {}
    void showSuccess() {}
    void showError() {}
    void hideLoading() {}

    void viewDidLoad() override;
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override { return platform::ui::InterfaceOrientationMask::Portrait; }
    unsigned preferredInterfaceOrientationForPresentation() const { return platform::ui::InterfaceOrientationMask::Portrait; }

private:
    Action barbuttonItemAction_;
};
