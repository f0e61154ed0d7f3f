#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

using ScreenLog = std::vector<std::string>;

// A screen that records its life-cycle calls as "name.call" ("name.destroyed" too, when asked).
// The log is shared: screens still held by the window outlive the test body.
class LoggingScreen : public platform::ui::ViewController {
public:
    LoggingScreen(std::string name, std::shared_ptr<ScreenLog> log, bool logsDestruction = false)
        : name_(std::move(name)), log_(std::move(log)), logsDestruction_(logsDestruction) {}
    ~LoggingScreen() override {
        if (logsDestruction_) log_->push_back(name_ + ".destroyed");
    }
    void viewDidLoad() override { log_->push_back(name_ + ".viewDidLoad"); }
    void viewWillAppear(bool) override { log_->push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_->push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_->push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_->push_back(name_ + ".didDisappear"); }

private:
    std::string name_;
    std::shared_ptr<ScreenLog> log_;
    bool logsDestruction_;
};
