#pragma once

#include "core/TSRBaseViewController.h"

#include "platform/ui/View.h"

#include <memory>

// The messages tab root. Until the messages tab is built it shows no conversations; it keeps
// the disconnection banner as its header the way the tab bar drives it. Main thread.
class TSRSaroLetTableViewController : public TSRBaseViewController {
public:
    // NO shows the disconnection banner (the text of "network.disconnection"), YES removes it.
    void isConnect(bool connected);
    // 1 (disconnected) shows the banner; any other state removes it.
    void networkChanged(unsigned connectionState);
    void refreshDataSource();

    // Whether the banner is (or, once the view loads, will be) the header.
    bool showsDisconnectionBanner() const { return bannerWanted_; }
    int refreshCount() const { return refreshes_; }

    void viewDidLoad() override;

private:
    void setBanner(bool shown);
    std::shared_ptr<platform::ui::View> banner_;
    bool bannerWanted_ = false;
    int refreshes_ = 0;
};
