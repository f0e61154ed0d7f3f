/*
 * Puts up the round compose menu and carries an album pick over to the compose screen. openAlbum()
 * raises a flag and presents the picker; the picker's notification reaches pickAnnounced(), which
 * lowers the flag and starts a timer, and the timer presents the compose screen with what
 * takePicked() stored. show() has to run before an album pick can be answered, because it
 * registers the observer.
 */
#include "feed/interaction/FeedComposeMenu.h"

#include "feed/interaction/ComposeViewController.h"
#include "feed/interaction/LumoAssetsPickerController.h"

#include "core/ImageQv.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/RoundButtonMenu.h"

FeedComposeMenu::FeedComposeMenu(std::weak_ptr<platform::ui::ViewController> host,
                                 platform::WeakRef<LumoAssetsPickerControllerDelegate> pickerDelegate,
                                 std::function<void()> camera)
    : host_(std::move(host)), pickerDelegate_(std::move(pickerDelegate)), camera_(std::move(camera)) {}

FeedComposeMenu::~FeedComposeMenu() {
    // The timer's callback uses this menu, so a timer still pending must not outlive it.
    if (timer_) timer_->invalidate();
}

void FeedComposeMenu::show() {
    auto host = host_.lock();
    if (!host) return;
    // Registered at the first show() and kept, so showing the menu again adds no second observer.
    if (!observer_) {
        observer_ = platform::NotificationCenter::defaultCenter().addObserver(
            LumoAssetsPickerController::kActionSheetNotification, [this](const platform::Notification&) { pickAnnounced(); });
    }
    // The menu may outlive the screen: its items go through the screen, held weakly.
    std::weak_ptr<platform::ui::ViewController> weak = host_;
    auto menu = std::make_shared<platform::ui::RoundButtonMenu>(std::vector<platform::ui::RoundButtonMenu::Item>{
        {"文字", ImageQv::imageWithName("meet_compose_bg"),
         [weak, this] {
             if (weak.lock()) presentCompose({});
         }},
        {"相册", ImageQv::imageWithName("meet_choseimg_bg"),
         [weak, this] {
             if (weak.lock()) openAlbum();
         }},
        {"拍摄", ImageQv::imageWithName("meet_shoot_bg"),
         [weak, this] {
             if (weak.lock() && camera_) camera_();
         }},
    });
    auto* nav = host->navigationController();
    menu->showInView(nav ? *nav->view() : *host->view());
}

void FeedComposeMenu::presentCompose(ImageList photos) {
    auto host = host_.lock();
    if (!host || host->presentedViewController()) return;
    auto compose = std::make_shared<ComposeViewController>();
    host->presentViewController(std::make_shared<platform::ui::NavigationController>(compose), true,
                                [compose, photos = std::move(photos)] {
                                    if (!photos.empty()) compose->takePhotos(photos);
                                });
}

void FeedComposeMenu::openAlbum() {
    auto host = host_.lock();
    if (!host) return;
    auto picker = std::make_shared<LumoAssetsPickerController>();
    picker->setDelegate(pickerDelegate_);
    picker->setMaximumNumberOfSelectionPhoto(9);
    // Tells this menu's own pick from one announced by another picker; pickAnnounced() lowers it
    // again, so one opening answers one announcement.
    awaitingOwnPick_ = true;
    host->presentViewController(picker, true);
}

void FeedComposeMenu::pickAnnounced() {
    // Another screen's picker is not ours to answer.
    if (!awaitingOwnPick_) return;
    awaitingOwnPick_ = false;
    std::weak_ptr<platform::ui::ViewController> weak = host_;
    // presentCompose() does nothing while the host still presents the picker, hence the wait.
    // picked_ is read when the timer fires, so photos handed over during the 0.8 seconds still
    // count.
    timer_ = platform::Timer::scheduled(0.8, false, [weak, this](platform::Timer&) {
        if (weak.lock()) presentCompose(picked_);
    });
}
