#pragma once

#include "platform/ui/ViewController.h"

// The ten-year VIP offer, titled "十年VIP活动": the campaign's poster as one long picture
// (W x 67/32 of the screen's width) in a scroll view and, below it, "联系服务中心", which opens
// the service centre's agents. It talks to no server. Opening it paints the navigation bar
// the brand's red and makes it opaque, and the bar stays so after the page is left until
// another screen sets it. The me tab's menu and the VIP purchase page open it. Main thread.
class TSRMeActivityViewController final : public platform::ui::ViewController {
public:
    // The poster's height on a screen `width` points wide.
    static double posterHeight(double width) { return width * 67 / 32; }

    void viewDidLoad() override;
    void createUI();
    void jumpMerchantListClick();
};
