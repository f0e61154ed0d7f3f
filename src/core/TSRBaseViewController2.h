#pragma once

#include "core/TSRSingleHud.h"

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// The base of most feature screens: content laid out below the navigation bar, a white
// background, the light status bar, a back action, and HUD helpers that keep at most one HUD.
// A result HUD is removed after the duration given, unless that is -1. Main thread.
class TSRBaseViewController2 : public platform::ui::ViewController {
public:
    TSRBaseViewController2();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    platform::ui::StatusBarStyle preferredStatusBarStyle() const override {
        return platform::ui::StatusBarStyle::LightContent;
    }
    bool prefersStatusBarHidden() const override { return false; }

    // Pops this screen, animated (the action of the screens' back buttons).
    void backToParentAction();
    void unselectCellOfTableView(platform::ui::TableView& tableView);

    const std::shared_ptr<platform::ui::ProgressHud>& HUD() const { return hud_.HUD(); }
    void removeHUD() { hud_.removeHUD(); }
    // The pending removal keeps the screen alive until it has run.
    void showOperationResultHUDInView(platform::ui::View& view, const std::string& message, bool succeedFlag,
                                      double duration) {
        hud_.showOperationResultHUDInView(view, message, succeedFlag, duration, sharedController());
    }
    void showLoadingHUDInView(platform::ui::View& view, const std::string& message) {
        hud_.showLoadingHUDInView(view, message);
    }
    void showProgressHUDInView(platform::ui::View& view, const std::string& message) {
        hud_.showProgressHUDInView(view, message);
    }
    void updateProgressHUD(double progress) { hud_.updateProgressHUD(progress); }

private:
    TSRSingleHud hud_;
};
