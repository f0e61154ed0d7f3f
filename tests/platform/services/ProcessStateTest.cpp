/*
 * Runs a table of rows through expectResetAllPutsBack. A row holds a name, a step that changes one
 * process-wide piece, and a check that is true when that piece is back at its start. The checks
 * fetch the shared object again and keep no reference from the step, so they look at whatever is
 * current after the reset.
 */
#include "platform/foundation/Settings.h"
#include "platform/media/AudioSession.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImLocalService.h"
#include "platform/services/LocationManager.h"
#include "platform/services/PaymentClient.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/PushClient.h"
#include "platform/services/ShareClient.h"
#include "platform/services/SmsComposer.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace platform::services {
namespace {

// Every outside client and every process-wide piece of the services, changed as the client would
// change it, is back to its start after resetAll(); a row that fails names state that is not
// registered.
class ServicesStateTest : public platform::testing::MainLoopTest {};

TEST_F(ServicesStateTest, ResetAllPutsEveryPieceBack) {
    // Held for the whole test, so its address cannot be taken by another service and the row's !=
    // compares against a live object.
    const auto imService = im::ImLocalService::create(home() / "im");
    // Weak, because a strong pointer here would keep the library alive by itself and expired()
    // could never turn true after the reset.
    std::weak_ptr<PhotoLibrary> library;
    platform::testing::expectResetAllPutsBack({
        {"push", [] { PushClient::shared().setLogOff(true); }, [] { return PushClient::shared().calls().empty(); }},
        {"analytics", [] { AnalyticsClient::shared().event("e"); },
         [] { return AnalyticsClient::shared().records().empty(); }},
        {"share", [] { ShareClient::shared().registerApp("key"); }, [] { return ShareClient::shared().calls().empty(); }},
        {"payment", [] { PaymentClient::shared().onConfirmation = [](const PaymentClient::PendingOrder&) {}; },
         [] { return !PaymentClient::shared().onConfirmation; }},
        {"instant messaging", [&] { im::ImClient::shared().setService(imService); },
         [&] { return im::ImClient::shared().service() != imService; }},
        {"photo library", [&] { library = PhotoLibrary::shared(); }, [&] { return library.expired(); }},
        {"text composer",
         [] {
             // In place before the composer is created and presented. The local pointer ends with
             // this step, so the check asks presentedComposer().
             settings::set("sms.canSend", true);
             auto composer = SmsComposer::create();
             composer->setRecipients({"13800138000"});
             (void)composer->present();
         },
         [] { return !SmsComposer::presentedComposer(); }},
        {"simulated position", [] { LocationManager::setSimulatedPosition(Coordinate{1, 2}); },
         [] { return !LocationManager::locationServicesEnabled(); }},
        {"audio session", [] { (void)media::AudioSession::shared().setCategory(media::AudioCategory::Record); },
         [] { return media::AudioSession::shared().category() == media::AudioCategory::SoloAmbient; }},
    });
}

}  // namespace
}  // namespace platform::services
