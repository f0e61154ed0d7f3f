/*
 * Builds a table of process-wide state, where a row holds a name, a step that changes the state
 * and a predicate that tells whether it is back at its start, and hands it to
 * expectResetAllPutsBack with a closing step. Rows about owned objects hold weak pointers and look
 * for destruction; the others read a flag, hook or shared object back. The chat screen row also
 * needs a navigation controller on show, which the closing step unwinds.
 */
#include "tests/core/CoreTest.h"

#include "core/TSRBaseHttpRequest.h"
#include "core/TSRFriendStore.h"
#include "friends/TSRSaroletFriendStore.h"
#include "core/TSRSqdbConnection.h"
#include "friends/QzAlertViewQueue.h"
#include "friends/TSRConversationText.h"
#include "core/TSRNavigation.h"
#include "friends/TSRSaroletDataManager.h"
#include "orchard/service/TSRSquareDataManager.h"

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

#include <functional>
#include <memory>
#include <string>

namespace {

// A friend store other than the built-in one.
class OtherFriendStore final : public TSRSaroletFriendStore {};

// Every process-wide piece of the client, changed as a run would change it, is back to its start
// after resetAll(); a row that fails names state that is not registered.
class ClientStateTest : public CoreUiTest {};

TEST_F(ClientStateTest, ResetAllPutsEveryPieceBack) {
    auto nav = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    show(nav);
    // Weak on purpose: a shared_ptr here would keep the objects alive past the reset, and
    // expired() could never turn true.
    std::weak_ptr<TSRDatabaseQueue> mainDatabase, chatDatabase;
    std::weak_ptr<TSRSaroletDataManager> friends;
    std::weak_ptr<TSRSquareDataManager> orchard;
    platform::testing::expectResetAllPutsBack(
        {
            {"database queues",
             [&] {
                 // Both queues must expire for the row to pass, so one left with an owner is
                 // enough to fail it.
                 mainDatabase = TSRSqdbConnection::setup();
                 chatDatabase = TSRSqdbConnection::userChatInfoDBSetup();
             },
             [&] { return mainDatabase.expired() && chatDatabase.expired(); }},
            {"friend store", [] { TSRFriendStore::setShared(std::make_shared<OtherFriendStore>()); },
             [] { return !dynamic_cast<OtherFriendStore*>(TSRFriendStore::sharedIfAny()); }},
            {"upgrade prompt shown", [] { TSRBaseHttpRequest::setIsPromptUpdate(true); },
             [] { return !TSRBaseHttpRequest::isPromptUpdate(); }},
            {"request platform hooks", [] { TSRBaseHttpRequest::platformHooks().openUrl = nullptr; },
             [] { return bool(TSRBaseHttpRequest::platformHooks().openUrl); }},
            {"friends dialog queue", [] { (void)QzAlertViewQueue::sharedInstance().alertWindow(); },
             [] { return !QzAlertViewQueue::sharedInstance().hasAlertWindow(); }},
            {"conversation time formatter", [] { TSRConversationText::setTimeFormatter([](std::int64_t) { return "X"; }); },
             [] { return TSRConversationText::formattedTimeFromTimeInterval(0) != "X"; }},
            {"chat screen maker",
             [] {
                 // The predicate below asks pushChat itself, and a false return counts as no
                 // maker. A maker still set would supply this bare controller.
                 TSRNavigation::setChatScreenMaker([](const std::string&, bool, std::shared_ptr<TSRUserElement>) {
                     return std::make_shared<platform::ui::ViewController>();
                 });
             },
             [&] { return !TSRNavigation::pushChat(*nav->viewControllers().front(), "200", false, nullptr); }},
            {"friends data manager", [&] { friends = TSRSaroletDataManager::shareInstance(); },
             [&] { return friends.expired(); }},
            {"orchard data manager", [&] { orchard = TSRSquareDataManager::shareInstance(); },
             [&] { return orchard.expired(); }},
        },
        [&] {
            // Takes off whatever a pushChat in the table put above the root, then lets the
            // interface settle.
            nav->popToRootViewController(false);
            driver_.settle();
        });
}

}  // namespace
