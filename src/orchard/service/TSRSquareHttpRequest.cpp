#include "orchard/service/TSRSquareHttpRequest.h"

#include "orchard/service/TSRGardenMatureElement.h"
#include "orchard/service/TSRSquareDataManager.h"

#include "core/TSRBaseHttpRequest.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"

namespace {

constexpr const char* kFruit = "fruit.php";

using Method = TSRSquareHttpRequestDelegate::Method;
using Delegate = TSRSquareHttpRequestDelegate;

// The own orchard record of the shared data manager at this moment (null only when a screen
// has set none).
std::shared_ptr<TSRUserOrchardInfo> ownOrchard() { return TSRSquareDataManager::shareInstance()->myOrchardInfo(); }

}  // namespace

std::shared_ptr<TSRSquareHttpRequest> TSRSquareHttpRequest::self() {
    return std::static_pointer_cast<TSRSquareHttpRequest>(shared_from_this());
}

std::shared_ptr<TSRSquareHttpRequestDelegate> TSRSquareHttpRequest::listener(Method method) const {
    auto d = delegate_.lock();
    return d && d->respondsTo(method) ? d : nullptr;
}

void TSRSquareHttpRequest::callFailed(Method method, FailedCall failed) const {
    if (auto d = listener(method)) ((*d).*failed)();
}

void TSRSquareHttpRequest::failLater(Method method, FailedCall failed) {
    platform::RunLoop::main().post([me = self(), method, failed] { me->callFailed(method, failed); });
}

void TSRSquareHttpRequest::send(const std::string& script, const std::string& mod, platform::net::Form fields,
                                Method resultMethod, ResultCall result, Method failedMethod, FailedCall failed,
                                Update update) {
    auto me = self();
    postOperation(
        script, apiCallForm(mod, std::move(fields)),
        [me, resultMethod, result = std::move(result), update = std::move(update)](const nlohmann::json& body) {
            // The shared records change before the owner hears, and also when nobody listens.
            if (update && replySucceeded(body)) update(body);
            if (auto d = me->listener(resultMethod)) result(*d, body);
        },
        [me, failedMethod, failed] { me->callFailed(failedMethod, failed); });
}

void TSRSquareHttpRequest::send(const std::string& script, const std::string& mod, platform::net::Form fields,
                                Method resultMethod, PlainResultCall result, Method failedMethod, FailedCall failed,
                                Update update) {
    send(script, mod, std::move(fields), resultMethod,
         [result](Delegate& d, const nlohmann::json& body) { (d.*result)(body); }, failedMethod, failed,
         std::move(update));
}

void TSRSquareHttpRequest::sendMultipart(const std::string& script, const std::string& mod,
                                         platform::net::Form fields, std::vector<platform::net::FilePart> files,
                                         Method resultMethod, PlainResultCall result, Method failedMethod,
                                         FailedCall failed, Update update) {
    auto me = self();
    postMultipartOperation(
        script, apiCallForm(mod, std::move(fields)), files,
        [me, resultMethod, result, update = std::move(update)](const nlohmann::json& body) {
            if (update && replySucceeded(body)) update(body);
            if (auto d = me->listener(resultMethod)) ((*d).*result)(body);
        },
        [me, failedMethod, failed] { me->callFailed(failedMethod, failed); });
}

void TSRSquareHttpRequest::sendWithFailureFallback(const std::string& script, const std::string& mod,
                                                   platform::net::Form fields, Method resultMethod,
                                                   PlainResultCall result, Method failedMethod, FailedCall failed) {
    auto me = self();
    postOperation(
        script, apiCallForm(mod, std::move(fields)),
        [me, resultMethod, result, failedMethod, failed](const nlohmann::json& body) {
            if (auto d = me->listener(resultMethod)) ((*d).*result)(body);
            else me->callFailed(failedMethod, failed);
        },
        [me, failedMethod, failed] { me->callFailed(failedMethod, failed); });
}

// Orchard.

void TSRSquareHttpRequest::loadOrchardInfoWithUserId(const std::string& userId, const std::string& targetUserId) {
    send(kFruit, "getorchard", {{"userId", userId}, {"targetUserId", targetUserId}},
         Method::LoadOrchardInfoWithResultBody, &Delegate::loadOrchardInfoWithResultBody,
         Method::LoadOrchardInfoFailed, &Delegate::loadOrchardInfoFailed,
         [userId, targetUserId](const nlohmann::json& body) {
             auto manager = TSRSquareDataManager::shareInstance();
             if (userId == targetUserId) {
                 if (auto& own = manager->myOrchardInfo()) own->fillOwnOrchard(body, targetUserId);
             } else if (auto& others = manager->othersOrchardInfo()) {
                 others->fillOthersOrchard(body, targetUserId);
             }
         });
}

void TSRSquareHttpRequest::pickingFruitWithUserId(const std::string& userId) {
    send(kFruit, "pick", {{"userId", userId}}, Method::PickingFruitWithResultBody,
         &Delegate::pickingFruitWithResultBody, Method::PickingFruitFailed, &Delegate::pickingFruitFailed,
         [](const nlohmann::json& body) {
             if (auto own = ownOrchard()) {
                 own->latestMaturityTime = platform::json::text(body, "latestMaturityTime");
                 own->userTotalGainsFruitNumber = platform::json::text(body, "userTotalGainsFruitNumber");
             }
         });
}

void TSRSquareHttpRequest::stoleFruitWithUserId(const std::string& userId, const std::string& targetUserId) {
    send(kFruit, "steal", {{"userId", userId}, {"targetUserId", targetUserId}}, Method::StoleFruitWithResultBody,
         &Delegate::stoleFruitWithResultBody, Method::StoleFruitFailed, &Delegate::stoleFruitFailed,
         [](const nlohmann::json& body) {
             if (auto own = ownOrchard()) {
                 own->userTotalGainsFruitNumber = platform::json::text(body, "userTotalGainsFruitNumber");
             }
         });
}

void TSRSquareHttpRequest::wateringWithUserId(const std::string& userId, const std::string& bottleType,
                                              const std::string& bottleQuantity) {
    send(kFruit, "water", {{"userId", userId}, {"bottleType", bottleType}, {"bottleQuantity", bottleQuantity}},
         Method::WateringWithResultBody, &Delegate::wateringWithResultBody, Method::WateringFailed,
         &Delegate::wateringFailed, [](const nlohmann::json& body) {
             if (auto own = ownOrchard()) {
                 own->userTotalGainsFruitNumber = platform::json::text(body, "userTotalGainsFruitNumber");
                 own->userTotalGrowthValue = platform::json::text(body, "userTotalGrowthValue");
                 own->updateBottleNumbersAfterWatering(body);
             }
         });
}

void TSRSquareHttpRequest::helpToWaterWithUserId(const std::string& userId, const std::string& userNickName,
                                                 const std::string& targetUserId) {
    send(kFruit, "helpwater", {{"userId", userId}, {"userNickName", userNickName}, {"targetUserId", targetUserId}},
         Method::HelpToWaterWithResultBody, &Delegate::helpToWaterWithResultBody, Method::HelpToWaterFailed,
         &Delegate::helpToWaterFailed);
}

void TSRSquareHttpRequest::spreadManureWithUserId(const std::string& userId, const std::string& manureType,
                                                  const std::string& manureNumber) {
    send(
        kFruit, "fertilize", {{"userId", userId}, {"manureType", manureType}, {"manureNumber", manureNumber}},
        Method::SpreadManureWithResultBody,
        [manureType, manureNumber](Delegate& d, const nlohmann::json& body) {
            d.spreadManureWithResultBody(body, manureType, manureNumber);
        },
        Method::SpreadManureFailed, &Delegate::spreadManureFailed, [](const nlohmann::json& body) {
            if (auto own = ownOrchard()) {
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
         Method::BuySupperManureWithResultBody, &Delegate::buySupperManureWithResultBody,
         Method::BuySupperManureFailed, &Delegate::buySupperManureFailed, [](const nlohmann::json& body) {
             if (auto own = ownOrchard()) {
                 own->userSupperManureNumber = platform::json::text(body, "userSupperManureNumber");
             }
         });
}

void TSRSquareHttpRequest::loadFruitBasketInfoWithUserId(const std::string& userId) {
    send(kFruit, "fruitplate", {{"userId", userId}}, Method::LoadFruitBasketInfoWithResultBody,
         &Delegate::loadFruitBasketInfoWithResultBody, Method::LoadFruitBasketInfoFailed,
         &Delegate::loadFruitBasketInfoFailed);
}

// Gardens by ripeness.

void TSRSquareHttpRequest::loadGardenMatureListWithPage(const std::string& page) {
    send(kFruit, "getmanurelist", {{"page", page}}, Method::LoadGardenMatureListWithResultBody,
         &Delegate::loadGardenMatureListWithResultBody, Method::LoadGardenMatureListFailed,
         &Delegate::loadGardenMatureListFailed);
}
