/*
 * Posts the orchard operations and the list of gardens by ripeness, and carries the replies into
 * shared state. Arguments become form fields; send() also gets a result callback, a failure
 * callback and, where a reply changes what the app holds, a store step that runs before the owner
 * is told. Store steps capture the user id by value and test it when the reply arrives, since the
 * member may have changed since sending. Requests whose reply may report usable fruit also draw a
 * ticket at sending, so that a late reply cannot replace a newer count.
 */
#include "orchard/service/TSRSquareHttpRequest.h"

#include "orchard/service/TSRGardenMatureElement.h"
#include "orchard/service/TSRSquareDataManager.h"
#include "orchard/service/UsableFruit.h"

#include "core/MemberScope.h"
#include "core/TSRBaseHttpRequest.h"

#include "platform/foundation/Json.h"

namespace {

// The own orchard record of the shared data manager at this moment (null only when a screen
// has set none), while `userId`, whom the answer is for, is logged in: an answer that comes after
// that member has logged out changes nothing of the next member's (null).
std::shared_ptr<TSRUserOrchardInfo> ownOrchardOf(const std::string& userId) {
    if (!MemberScope::mayActFor(userId)) return nullptr;
    return TSRSquareDataManager::shareInstance()->myOrchardInfo();
}

}  // namespace

void TSRSquareHttpRequest::sendOrFail(const std::string& script, const std::string& mod, platform::net::Form fields,
                                      Reply reply, Failure failed) {
    // `failed` is copied into the reply handler, not moved, because it is passed again for a
    // failed transfer and the order in which arguments are evaluated is not fixed.
    post(
        script, mod, std::move(fields),
        [reply = std::move(reply), failed](TSRSquareHttpRequest& me, const nlohmann::json& body) {
            // reply() gives false when the owner does not take the result callback; the failure
            // callback then ends its wait, although the server did answer.
            if (!reply(me, body)) failed(me);
        },
        failed);
}

// Orchard.

void TSRSquareHttpRequest::loadOrchardInfoWithUserId(const std::string& userId, const std::string& targetUserId) {
    // The ticket is drawn while the lambda is built, before the request leaves. If this load goes
    // out first and a purchase second, but the purchase is answered first, the load's count is
    // known to be the older.
    send(kFruit, "getorchard", {{"userId", userId}, {"targetUserId", targetUserId}},
         {Method::LoadOrchardInfoWithResultBody, &Delegate::loadOrchardInfoWithResultBody},
         {Method::LoadOrchardInfoFailed, &Delegate::loadOrchardInfoFailed},
         [userId, targetUserId, sent = UsableFruit::ticket()](const nlohmann::json& body) {
             // The orchards shown are the logged-in member's, and the one they visit.
             if (!MemberScope::mayActFor(userId)) return;
             auto manager = TSRSquareDataManager::shareInstance();
             // Equal ids choose the member's own record, different ones the visited record: 7
             // loading 7 fills the first, 7 loading 9 the second. A record that is null is
             // skipped.
             if (userId == targetUserId) {
                 auto& own = manager->myOrchardInfo();
                 if (own) own->fillOwnOrchard(body, targetUserId);
                 // A count a later request told already stands over this reply's.
                 const auto standing = UsableFruit::tellOwn(userId, body, sent);
                 // Must follow fillOwnOrchard(), so that the standing count is the last one
                 // written to the record. With no standing count, the record keeps what the fill
                 // left.
                 if (own && standing) own->userUsableFruitNumber = *standing;
             } else if (auto& others = manager->othersOrchardInfo()) {
                 others->fillOthersOrchard(body, targetUserId);
             }
         });
}

void TSRSquareHttpRequest::pickingFruitWithUserId(const std::string& userId) {
    send(kFruit, "pick", {{"userId", userId}},
         {Method::PickingFruitWithResultBody, &Delegate::pickingFruitWithResultBody},
         {Method::PickingFruitFailed, &Delegate::pickingFruitFailed}, [userId](const nlohmann::json& body) {
             if (auto own = ownOrchardOf(userId)) {
                 own->latestMaturityTime = platform::json::text(body, "latestMaturityTime");
                 own->userTotalGainsFruitNumber = platform::json::text(body, "userTotalGainsFruitNumber");
             }
         });
}

void TSRSquareHttpRequest::stoleFruitWithUserId(const std::string& userId, const std::string& targetUserId) {
    send(kFruit, "steal", {{"userId", userId}, {"targetUserId", targetUserId}},
         {Method::StoleFruitWithResultBody, &Delegate::stoleFruitWithResultBody},
         {Method::StoleFruitFailed, &Delegate::stoleFruitFailed}, [userId](const nlohmann::json& body) {
             if (auto own = ownOrchardOf(userId)) {
                 own->userTotalGainsFruitNumber = platform::json::text(body, "userTotalGainsFruitNumber");
             }
         });
}

void TSRSquareHttpRequest::wateringWithUserId(const std::string& userId, const std::string& bottleType,
                                              const std::string& bottleQuantity) {
    send(kFruit, "water", {{"userId", userId}, {"bottleType", bottleType}, {"bottleQuantity", bottleQuantity}},
         {Method::WateringWithResultBody, &Delegate::wateringWithResultBody},
         {Method::WateringFailed, &Delegate::wateringFailed}, [userId](const nlohmann::json& body) {
             if (auto own = ownOrchardOf(userId)) {
                 own->userTotalGainsFruitNumber = platform::json::text(body, "userTotalGainsFruitNumber");
                 own->userTotalGrowthValue = platform::json::text(body, "userTotalGrowthValue");
                 // The bottle counts are left to the record, which gets the whole reply; the two
                 // totals above are replaced by the server's text, not added to.
                 own->updateBottleNumbersAfterWatering(body);
             }
         });
}

// Has no store step: the water goes to another member's orchard, and the reply changes neither of
// the orchard records held here.
void TSRSquareHttpRequest::helpToWaterWithUserId(const std::string& userId, const std::string& userNickName,
                                                 const std::string& targetUserId) {
    send(kFruit, "helpwater", {{"userId", userId}, {"userNickName", userNickName}, {"targetUserId", targetUserId}},
         {Method::HelpToWaterWithResultBody, &Delegate::helpToWaterWithResultBody},
         {Method::HelpToWaterFailed, &Delegate::helpToWaterFailed});
}

void TSRSquareHttpRequest::spreadManureWithUserId(const std::string& userId, const std::string& manureType,
                                                  const std::string& manureNumber) {
    // Type and number are bound to the result callback, so an owner with two spreadings in flight
    // can tell which answer belongs to which manure.
    send(kFruit, "fertilize", {{"userId", userId}, {"manureType", manureType}, {"manureNumber", manureNumber}},
         {Method::SpreadManureWithResultBody, &Delegate::spreadManureWithResultBody, manureType, manureNumber},
         {Method::SpreadManureFailed, &Delegate::spreadManureFailed}, [userId](const nlohmann::json& body) {
             if (auto own = ownOrchardOf(userId)) {
                 own->userTotalGainsFruitNumber = platform::json::text(body, "userTotalGainsFruitNumber");
                 own->userTotalGrowthValue = platform::json::text(body, "userTotalGrowthValue");
                 own->userSupperManureNumber = platform::json::text(body, "userSupperManureNumber");
             }
         });
}

void TSRSquareHttpRequest::buySupperManureWithUserId(const std::string& userId, const std::string& manureNumber,
                                                     const std::string& paymentMode, const std::string& buyer,
                                                     const std::string& moneyAmount, const std::string& status) {
    send(kFruit, "buymanure",
         {{"userId", userId},
          {"manureNumber", manureNumber},
          {"paymentMode", paymentMode},
          {"buyer", buyer},
          {"moneyAmount", moneyAmount},
          {"status", status}},
         {Method::BuySupperManureWithResultBody, &Delegate::buySupperManureWithResultBody},
         {Method::BuySupperManureFailed, &Delegate::buySupperManureFailed}, [userId](const nlohmann::json& body) {
             // The packs held are the buyer's: another member's orchard never takes them.
             if (auto own = ownOrchardOf(userId)) {
                 // The server's figure replaces the held one: after buying 2 packs with 3 held,
                 // the record shows what the reply says, not a sum made here.
                 own->userSupperManureNumber = platform::json::text(body, "userSupperManureNumber");
             }
         });
}

// The count goes to UsableFruit alone. The result of tellOwn() is dropped because, unlike the
// orchard load, no orchard record is written here.
void TSRSquareHttpRequest::loadFruitBasketInfoWithUserId(const std::string& userId) {
    send(kFruit, "fruitplate", {{"userId", userId}},
         {Method::LoadFruitBasketInfoWithResultBody, &Delegate::loadFruitBasketInfoWithResultBody},
         {Method::LoadFruitBasketInfoFailed, &Delegate::loadFruitBasketInfoFailed},
         [userId, sent = UsableFruit::ticket()](const nlohmann::json& body) { UsableFruit::tellOwn(userId, body, sent); });
}

// Gardens by ripeness.

void TSRSquareHttpRequest::loadGardenMatureListWithPage(const std::string& page) {
    send(kFruit, "getmanurelist", {{"page", page}},
         {Method::LoadGardenMatureListWithResultBody, &Delegate::loadGardenMatureListWithResultBody},
         {Method::LoadGardenMatureListFailed, &Delegate::loadGardenMatureListFailed});
}
