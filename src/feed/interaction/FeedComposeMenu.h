#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/WeakRef.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

class LumoAssetsPickerControllerDelegate;

// The compose menu of a screen that writes statuses (the meet tab, the user's own timeline):
// "文字" opens the compose screen empty, "相册" the multi-photo picker and, 0.8 seconds after
// the picker announced its pick, the compose screen with the photos the screen kept
// (takePicked), "拍摄" whatever the screen does with the camera. A pick announced by another
// screen's picker (the compose screen's own, say) opens nothing here. The screen owns the menu
// and stays the picker's delegate; the menu's items hold the screen weakly. Main thread.
class FeedComposeMenu {
public:
    using ImageList = std::vector<std::shared_ptr<const platform::ui::Image>>;

    FeedComposeMenu(std::weak_ptr<platform::ui::ViewController> host,
                    platform::WeakRef<LumoAssetsPickerControllerDelegate> pickerDelegate, std::function<void()> camera);
    ~FeedComposeMenu();

    void show();
    // The compose screen, as the root of its own navigation controller, with `photos` handed
    // over once it is presented. Nothing when the host already presents a screen.
    void presentCompose(ImageList photos);
    void openAlbum();
    // The photos the picker handed over, for the compose screen that follows its announcement.
    void takePicked(ImageList images) { picked_ = std::move(images); }

private:
    void pickAnnounced();

    std::weak_ptr<platform::ui::ViewController> host_;
    platform::WeakRef<LumoAssetsPickerControllerDelegate> pickerDelegate_;
    std::function<void()> camera_;
    ImageList picked_;
    platform::ObserverToken observer_;
    bool awaitingOwnPick_ = false;
    std::shared_ptr<platform::Timer> timer_;
};
