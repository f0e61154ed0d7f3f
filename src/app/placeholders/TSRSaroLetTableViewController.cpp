/*
 * Keeps a disconnection banner in step with two sources, the connection callback and the network
 * state; the latest call wins. Both go through setBanner, which also works before the view is
 * loaded.
 */
#include "app/placeholders/TSRSaroLetTableViewController.h"

#include "app/placeholders/PlaceholderScreen.h"
#include "core/TSRLocalizedString.h"

#include "platform/ui/Label.h"

void TSRSaroLetTableViewController::viewDidLoad() {
    TSRBaseViewController::viewDidLoad();
    addPlaceholderNote(*view(), "暂无会话");
    // Applies whatever was asked for before the view existed.
    setBanner(bannerWanted_);
}

void TSRSaroLetTableViewController::isConnect(bool connected) { setBanner(!connected); }

// State 1 shows the banner and every other value hides it.
void TSRSaroLetTableViewController::networkChanged(unsigned connectionState) { setBanner(connectionState == 1); }

void TSRSaroLetTableViewController::refreshDataSource() { ++refreshes_; }

void TSRSaroLetTableViewController::setBanner(bool shown) {
    // Recorded ahead of the loaded check, so an early request is kept for viewDidLoad.
    bannerWanted_ = shown;
    if (!isViewLoaded()) return;
    if (!shown) {
        if (banner_) banner_->removeFromSuperview();
        return;
    }
    // Built on first need and kept after removal, so later disconnections reuse the same view.
    if (!banner_) {
        const double width = view()->bounds().width();
        banner_ = std::make_shared<platform::ui::View>(platform::ui::Rect(0, 0, width, 44));
        banner_->setBackgroundColor(platform::ui::Color::rgb255(255, 199, 199));
        auto text = std::make_shared<platform::ui::Label>(platform::ui::Rect(15, 0, width - 30, 44));
        text->setText(TSRLocalizedString::localized("network.disconnection"));
        text->setFont(platform::ui::Font::systemFont(15));
        text->setTextColor(platform::ui::Color::grey(0.2));
        banner_->addSubview(text);
        banner_->setAccessibilityIdentifier("disconnectionBanner");
    }
    // Repeated requests to show it leave a banner already on screen where it is.
    if (!banner_->superview()) view()->addSubview(banner_);
}
