/*
 * Makes screens by class name from one fixed table of maker functions. make() looks the name up
 * and runs its maker, and classNames() lists the keys of the same table, so each name it returns
 * can be made. Most makers only construct the screen; the others first supply what the screen
 * needs, such as a camera, an image or a user. presented() does not consult the table but compares
 * against its own two names, so a renamed key has to be changed there as well.
 */
#include "unreached/TSRUnreachedScreens.h"

#include "core/TSRSystemInfoTool.h"
#include "feed/interaction/ComposeListTableViewController.h"
#include "unreached/DetailViewController.h"
#include "unreached/FriendCirTableViewController.h"
#include "unreached/IWDiscoverViewController.h"
#include "unreached/LikeUserListViewController.h"
#include "unreached/MeetViewController.h"
#include "unreached/OAuthViewController.h"
#include "unreached/TSRAllWebSearchViewController.h"
#include "unreached/TSRChatHistorySelectViewController.h"
#include "unreached/TSRCodeViewController.h"
#include "unreached/TSRDreamListViewController.h"
#include "unreached/TSRRecentContactPickingViewController.h"
#include "unreached/TSRRecommendToFriendVC.h"
#include "unreached/TSRRecommendToRecentTargetUserVC.h"
#include "unreached/TSRSearchFriendViewController.h"
#include "unreached/TSRTestCameraFrame.h"
#include "unreached/TSRWithDrawNoticeViewController.h"
#include "unreached/TextViewController.h"
#include "unreached/ValidateViewController.h"

#include "platform/media/CaptureDevice.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <functional>
#include <map>

namespace TSRUnreachedScreens {

namespace {

using Maker = std::function<std::shared_ptr<platform::ui::ViewController>()>;

// A default camera that is already set is left alone. Otherwise the test frame's device becomes
// the default and stays so after the screen is gone, as nothing here takes it out again.
void ensureCamera() {
    if (platform::media::CaptureDevice::defaultVideoDevice()) return;
    platform::media::CaptureDevice::setDefaultVideoDevice(std::make_shared<platform::media::FrameCaptureDevice>(
        TSRTestCameraFrame::qrFrame(TSRTestCameraFrame::kDefaultText)));
}

// Called from inside a maker, so the values are read each time a page is made and not once when
// the table is built.
std::shared_ptr<TSRUserElement> ownUser() {
    auto user = std::make_shared<TSRUserElement>();
    user->userId = TSRSystemInfoTool::getUserId();
    user->userNickName = TSRSystemInfoTool::getUserNickName();
    user->userVIPState = TSRSystemInfoTool::getUserVIPState();
    user->userAvatar = TSRSystemInfoTool::getUserAvatarUrl();
    return user;
}

// T must have a default constructor and derive from ViewController, because the lambda's
// shared_ptr<T> is converted to the Maker's return type.
template <class T>
Maker plain() {
    return [] { return std::make_shared<T>(); };
}

// Built on first use. The entries are functions, so building the table creates no screen and
// installs no camera.
const std::map<std::string, Maker>& makers() {
    // Fixed for the process: no state to reset.
    static const std::map<std::string, Maker> table{
        // The compose screen's mention picker: only the compose toolbar, which no screen attaches,
        // opens it.
        {"ComposeListTableViewController", plain<ComposeListTableViewController>()},
        // The image page gets its image view (over the whole page) and a picture from its
        // presenter.
        {"DetailViewController",
         [] {
             auto page = std::make_shared<DetailViewController>();
             auto imageView = std::make_shared<platform::ui::ImageView>(platform::ui::Screen::main().bounds());
             page->setImageView(imageView);
             page->setImage(platform::ui::Image::named("square_garden_whitetreebg"));
             // The same image view is handed to the page and added to its view, so the page's
             // pointer refers to the view on screen.
             page->view()->addSubview(imageView);
             return page;
         }},
        {"FriendCirTableViewController", plain<FriendCirTableViewController>()},
        {"IWDiscoverViewController", plain<IWDiscoverViewController>()},
        {"LikeUserListViewController", plain<LikeUserListViewController>()},
        {"MeetViewController",
         [] {
             // Runs before the menu is constructed, so a default camera is there from the start.
             ensureCamera();
             auto menu = std::make_shared<MeetViewController>();
             // The result is dropped: the call is made so that the menu's view exists before the
             // two setup calls run.
             menu->view();
             menu->setupGroup();
             menu->setupGroup1();
             return menu;
         }},
        {"OAuthViewController", plain<OAuthViewController>()},
        {"TSRAllWebSearchViewController", plain<TSRAllWebSearchViewController>()},
        {"TSRChatHistorySelectViewController", plain<TSRChatHistorySelectViewController>()},
        {"TSRCodeViewController",
         [] {
             // As for the menu above, the camera has to be in place before the screen is made.
             ensureCamera();
             return std::make_shared<TSRCodeViewController>();
         }},
        {"TSRDreamListViewController",
         [] {
             auto page = std::make_shared<TSRDreamListViewController>();
             // The page is given the client's own user, so it opens without a caller having to
             // choose one.
             page->setTargetUser(ownUser());
             return page;
         }},
        {"TSRRecentContactPickingViewController", plain<TSRRecentContactPickingViewController>()},
        {"TSRRecommendToFriendVC", plain<TSRRecommendToFriendVC>()},
        {"TSRRecommendToRecentTargetUserVC", plain<TSRRecommendToRecentTargetUserVC>()},
        {"TSRSearchFriendViewController", plain<TSRSearchFriendViewController>()},
        {"TSRWithDrawNoticeViewController", plain<TSRWithDrawNoticeViewController>()},
        {"TextViewController", plain<TextViewController>()},
        {"ValidateViewController", plain<ValidateViewController>()},
    };
    return table;
}

}  // namespace

// The name must match a key exactly, including case; an unknown one gives nullptr. Each call runs
// the maker again and so returns a new screen.
std::shared_ptr<platform::ui::ViewController> make(const std::string& className) {
    auto it = makers().find(className);
    return it == makers().end() ? nullptr : it->second();
}

// An unknown name gives false, the same answer as for a known screen outside this pair, so false
// does not prove that the name exists.
bool presented(const std::string& className) {
    return className == "ComposeListTableViewController" || className == "DetailViewController";
}

// The names come in the map's key order, which compares character codes:
// "TSRWithDrawNoticeViewController" precedes "TextViewController" because a capital S sorts before
// a small e.
std::vector<std::string> classNames() {
    std::vector<std::string> names;
    for (const auto& [name, maker] : makers()) names.push_back(name);
    return names;
}

}  // namespace TSRUnreachedScreens
