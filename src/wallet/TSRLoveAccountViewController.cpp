/*
 * Builds a page of fixed texts and two given values once, when its view loads. Each frame starts
 * from the bottom edge of the element above, so resizing one moves all that follow. The two values
 * are read only while the labels are made: setting them afterwards leaves the page as it is.
 */
#include "wallet/TSRLoveAccountViewController.h"

#include "wallet/WalletViews.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::TextAlignment;

void TSRLoveAccountViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("爱心账户");
    initUI();
}

void TSRLoveAccountViewController::initUI() {
    auto& v = *view();
    const double w = v.bounds().width();
    const Color grey = Color::grey(83.0 / 255);
    // Each element sits a fixed distance below the one above it.
    auto love = WalletViews::label(v, Rect(20, 10, w - 40, 25), "您贡献了爱心值" + loveValue_, 15, WalletViews::orange());
    love->setAccessibilityIdentifier("loveValueLabel");
    // Centred by halving what the width leaves over: on a 320 wide view x is 43.5, and the picture
    // runs from y = 45 to 346.
    auto picture = std::make_shared<platform::ui::ImageView>(Rect((w - 233) / 2, love->frame().maxY() + 10, 233, 301));
    picture->setImage(platform::ui::Image::named("me_loveAccount_bg"));
    v.addSubview(picture);
    auto caption = WalletViews::label(v, Rect(0, picture->frame().maxY() + 6, w, 25), "特萨罗爱心账户共计", 17, grey,
                                      TextAlignment::Center);
    auto total = WalletViews::label(v, Rect(0, caption->frame().maxY() + 8, w, 25), companyLoveValue_, 17,
                                    WalletViews::orange(), TextAlignment::Center);
    total->setAccessibilityIdentifier("companyLoveValueLabel");
    double y = total->frame().maxY() + 7;
    for (const char* line : {"我们将所有的爱心账户的现金", "捐赠给需要帮助的人", "捐赠开启后，会公示相关证明"}) {
        // The line just made gives the top of the next: 21 high and 1 apart, so 22 per line.
        y = WalletViews::label(v, Rect(0, y, w, 21), line, 14, grey, TextAlignment::Center)->frame().maxY() + 1;
    }
}
