#pragma once

#include "platform/testing/UiTest.h"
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

// A UI test whose screens share one log: screen() makes one (logging its destruction when the
// fixture was built to), take() hands over what was logged since the last take.
class LoggingScreenTest : public platform::testing::UiTest {
protected:
    explicit LoggingScreenTest(bool logsDestruction = false) : logsDestruction_(logsDestruction) {}

    std::shared_ptr<LoggingScreen> screen(const std::string& name) {
        return std::make_shared<LoggingScreen>(name, log_, logsDestruction_);
    }
    ScreenLog take() {
        ScreenLog l = std::move(*log_);
        log_->clear();
        return l;
    }

    std::shared_ptr<ScreenLog> log_ = std::make_shared<ScreenLog>();

private:
    bool logsDestruction_;
};
