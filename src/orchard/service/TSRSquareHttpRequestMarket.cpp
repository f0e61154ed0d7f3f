// The employee market operations of TSRSquareHttpRequest ("employ.php").

#include "orchard/service/TSRSquareDataManager.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/UsableFruit.h"

#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"

#include "platform/foundation/Json.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

namespace {

// Asks the data manager for the market record on every call, and the result may be null. The reply
// handlers below call it again when the reply arrives instead of capturing the pointer, so they
// change the record held at that moment. They test the record itself but not its employeeList or
// bossInfo, and so rely on both being set whenever a record exists.
std::shared_ptr<TSREmployeeMarketInfo> market() { return TSRSquareDataManager::shareInstance()->employeeMarketInfo(); }

// A text's integer value as the server's clients read prices: leading white space, an optional
// sign and the digits that follow; 0 without digits; clamped to the 32-bit range.
std::int64_t integerValue(const std::optional<std::string>& text) {
    // An absent price counts as 0, so it adds nothing to a sum.
    if (!text) return 0;
    const std::string& s = *text;
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    // One sign at most is taken: in "+-5" the '-' then stops the digit loop and the result is 0.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::int64_t value = 0;
    // One above the 32-bit maximum, because the minimum has the magnitude 2147483648 and must
    // survive until the sign is applied.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        // Limiting at each digit keeps the product far inside 64 bits however long the text is:
        // "99999999999" stops growing at 2147483648.
        value = std::min(kLimit, value * 10 + (s[i] - '0'));
    }
    value = negative ? -value : value;
    // The positive side still has to lose one here: "2147483648" gives 2147483647, while
    // "-2147483648" passes unchanged.
    return std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max());
}

void setUsableFruit(const nlohmann::json& body) {
    if (auto m = market()) m->userUsableFruitNumber = platform::json::text(body, "userUsableFruitNumber");
}

}  // namespace

void TSRSquareHttpRequest::loadLongtermEmployeeMarketInfoWithUserId(const std::string& userId) {
    // Numbers this load so that its reply can be matched to it: with loadsAsked at 4 this load
    // carries 5, and another asked before the reply carries 6. Without a market record the number
    // is 0.
    const int load = market() ? ++market()->loadsAsked : 0;
    send(kEmploy, "getemployee", {{"userId", userId}},
         {Method::LoadLongtermEmployeeMarketInfoWithResultBody, &Delegate::loadLongtermEmployeeMarketInfoWithResultBody},
         {Method::LoadLongtermEmployeeMarketInfoFailed, &Delegate::loadLongtermEmployeeMarketInfoFailed},
         [load](const nlohmann::json& body) {
             // The load number goes along with the body, as replies to several loads may be
             // outstanding together.
             if (auto m = market()) m->takeLoadReply(load, body);
         });
}

void TSRSquareHttpRequest::loadUserListToHireWithUserId(const std::string& userId) {
    // Only a reply with the code "0" brings a list; any other is a failure.
    const Failure failed{Method::LoadUserListToHireFailed, &Delegate::loadUserListToHireFailed};
    // The same failure is used twice: inside the handler for a reply with another code, and as the
    // failure of the request itself. The delegate therefore has one message to handle for both.
    post(
        kEmploy, "canhire", {{"userId", userId}},
        [failed](TSRSquareHttpRequest& me, const nlohmann::json& body) {
            if (!replySucceeded(body)) {
                failed(me);
                return;
            }
            // The list is built for this reply and handed to the delegate; the market record is
            // not touched. A successful reply with no entries is reported as an empty list, not as
            // a failure.
            TSREmployeeList list;
            for (const auto& entry : platform::json::array(body, "userListToHire")) {
                list.push_back(TSREmployeeElement::candidateFromDictionary(entry));
            }
            me.tell(Method::LoadUserListToHireWithEmployeeList, &Delegate::loadUserListToHireWithEmployeeList, list);
        },
        failed);
}

std::int64_t TSRSquareHttpRequest::purchaseAmount(const TSREmployeeElement& candidate) {
    auto held = market();
    // Both parts lie in the 32-bit range, so their 64-bit sum cannot overflow. A price of "1200"
    // and a mark-up of "50" give 1250; without a market record or a mark-up the price stands
    // alone.
    return integerValue(candidate.sellingPriceOfSlave) + integerValue(held ? held->markUpOnHire : std::nullopt);
}

void TSRSquareHttpRequest::hireWithUserId(const std::string& userId, const std::string& userNickName,
                                          const std::shared_ptr<TSREmployeeElement>& employeeElement) {
    // A form field cannot be empty of a value: a candidate without an id is not sent.
    if (!employeeElement || !employeeElement->userId) {
        // The caller hears of this through the same HireFailed message as for a failed request, so
        // it needs no separate check.
        failLater({Method::HireFailed, &Delegate::hireFailed});
        return;
    }
    // Worked out before sending, from the price and mark-up held now; a market load that finishes
    // later does not change the amount in the form.
    const std::int64_t amount = purchaseAmount(*employeeElement);
    send(kEmploy, "employ",
         {{"userId", userId},
          {"userNickName", userNickName},
          {"employeeUserId", *employeeElement->userId},
          {"purchaseAmount", std::to_string(amount)}},
         {Method::HireWithResultBody, &Delegate::hireWithResultBody}, {Method::HireFailed, &Delegate::hireFailed},
         [employeeElement, userId, sent = UsableFruit::ticket()](const nlohmann::json& body) {
             if (auto m = market()) m->employeeList->push_back(employeeElement);   // the very record shown
             setUsableFruit(body);
             // The ticket was taken while the request was being made, not here, so it marks the
             // moment of asking. The user id is captured for the same call.
             UsableFruit::tellOwn(userId, body, sent);
         });
}

void TSRSquareHttpRequest::fireWithUserId(const std::string& userId, const std::string& userNickName,
                                          const std::string& employeeUserId) {
    // The employee stays in the local list until the reply handler runs, so a request still under
    // way leaves the list as it was.
    send(kEmploy, "fire", {{"userId", userId}, {"userNickName", userNickName}, {"employeeUserId", employeeUserId}},
         {Method::FireWithResultBody, &Delegate::fireWithResultBody}, {Method::FireFailed, &Delegate::fireFailed},
         [employeeUserId](const nlohmann::json& body) {
             if (auto m = market()) {
                 auto& list = *m->employeeList;
                 for (auto it = list.begin(); it != list.end(); ++it) {
                     // Null entries are passed over, and an entry without an id never equals the
                     // one asked for.
                     if (*it && (*it)->userId == employeeUserId) {
                         // Erasing invalidates the iterator, so the loop must end here. Only the
                         // first entry with this id is removed.
                         list.erase(it);
                         break;
                     }
                 }
             }
             setUsableFruit(body);
         });
}

void TSRSquareHttpRequest::appeaseWithUserId(const std::string& userId, const std::string& userNickName,
                                             const std::string& employeeUserId, const std::string& actionType) {
    // The action type is sent in the form and also attached to the success message, which lets the
    // delegate tell which action the reply answers. Locally only the usable fruit number changes,
    // so setUsableFruit serves directly as the reply handler.
    send(kEmploy, "pacify",
         {{"userId", userId}, {"userNickName", userNickName}, {"employeeUserId", employeeUserId}, {"actionType", actionType}},
         {Method::AppeaseWithResultBody, &Delegate::appeaseWithResultBody, actionType},
         {Method::AppeaseFailed, &Delegate::appeaseFailed}, setUsableFruit);
}

void TSRSquareHttpRequest::distributeWorkWithUserId(const std::string& userId, const std::string& userNickName,
                                                    const std::string& employeeUserId, const std::string& actionType) {
    // Works like appeaseWithUserId: the action type travels both ways and only the fruit number is
    // stored.
    send(kEmploy, "work",
         {{"userId", userId}, {"userNickName", userNickName}, {"employeeUserId", employeeUserId}, {"actionType", actionType}},
         {Method::DistributeWorkWithResultBody, &Delegate::distributeWorkWithResultBody, actionType},
         {Method::DistributeWorkFailed, &Delegate::distributeWorkFailed}, setUsableFruit);
}

void TSRSquareHttpRequest::fawnOnBossWithUserId(const std::string& userId, const std::string& employeeUserId,
                                                const std::string& employeeUserNickName,
                                                const std::string& actionType) {
    // The form carries the employee's nickname where the hiring and firing requests carry the
    // user's.
    send(kEmploy, "softsoap",
         {{"userId", userId},
          {"employeeUserId", employeeUserId},
          {"employeeUserNickName", employeeUserNickName},
          {"actionType", actionType}},
         {Method::FawnOnBossWithResultBody, &Delegate::fawnOnBossWithResultBody, actionType},
         {Method::FawnOnBossFailed, &Delegate::fawnOnBossFailed}, [](const nlohmann::json& body) {
             // The state is set here and not read from the reply, so it changes without another
             // market load.
             if (auto m = market()) m->bossInfo->bossFawnState = std::string("1");
             setUsableFruit(body);
         });
}

void TSRSquareHttpRequest::buyFreedomWithUserId(const std::string& userId, const std::string& employeeUserId,
                                                const std::string& employeeUserNickName) {
    send(kEmploy, "redeem",
         {{"userId", userId}, {"employeeUserId", employeeUserId}, {"employeeUserNickName", employeeUserNickName}},
         {Method::BuyFreedomWithResultBody, &Delegate::buyFreedomWithResultBody},
         {Method::BuyFreedomFailed, &Delegate::buyFreedomFailed}, [](const nlohmann::json& body) {
             // This is the price on the market record itself, not the field of the same name on a
             // candidate that purchaseAmount reads.
             if (auto m = market()) m->sellingPriceOfSlave = platform::json::text(body, "sellingPriceOfSlave");
             setUsableFruit(body);
         });
}

void TSRSquareHttpRequest::toTakeCareOfOrchardWithUserId(const std::string& userId, const std::string& userNickName,
                                                         const std::string& employeeUserId) {
    // The reply body is not read, so the usable fruit number stays as it was.
    send(kEmploy, "guard", {{"userId", userId}, {"userNickName", userNickName}, {"employeeUserId", employeeUserId}},
         {Method::ToTakeCareOfOrchardWithResultBody, &Delegate::toTakeCareOfOrchardWithResultBody},
         {Method::ToTakeCareOfOrchardFailed, &Delegate::toTakeCareOfOrchardFailed},
         [employeeUserId](const nlohmann::json&) {
             auto m = market();
             if (!m) return;
             for (auto& employee : *m->employeeList) {
                 if (employee && employee->userId == employeeUserId) {
                     // The list holds shared pointers, so the change shows to whoever else holds
                     // this employee's record. The search ends at the first match.
                     employee->employeeState = std::string("2");
                     break;
                 }
             }
         });
}
