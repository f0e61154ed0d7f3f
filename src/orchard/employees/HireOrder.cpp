/*
 * Sends a hire as a recorded order and turns its outcome into an alert. place first asks
 * RecordedOrder::mayGo, then hands over the kind, the candidate's id and a function that issues
 * the request. hireKind supplies the way to read the member's employees and to compare two
 * readings to decide whether the hire happened. tell maps the order's state to words.
 */
#include "orchard/employees/HireOrder.h"

#include "orchard/employees/EmployeeRules.h"
#include "orchard/service/FruitOrder.h"
#include "orchard/service/SquareReading.h"
#include "orchard/service/TSRSquareHttpRequest.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"

#include <algorithm>

namespace {

void hireAlert(const std::string& title) { platform::ui::AlertView::create(title, "", nullptr, std::string("确定"))->show(); }

void say(const std::string& words) {
    platform::ui::AlertView::create("提示", words, nullptr, std::string("确定"))->show();
}

bool holds(const nlohmann::json& ids, const std::string& id) {
    return std::any_of(ids.begin(), ids.end(), [&](const nlohmann::json& held) { return held == id; });
}

}  // namespace

namespace HireOrder {

RecordedOrder::Kind hireKind() {
    auto kind = FruitOrder::kind("employees.hire", "雇用职员", "雇用", "我的职员");
    // The ids of the member's employees.
    kind.read = [](const std::string& member, const nlohmann::json&, RecordedOrder::Done done) {
        SquareReading::employees(member, [done = std::move(done)](std::optional<nlohmann::json> body) {
            // A failed read is passed on as no reading, since an empty list would look like a
            // member without employees and be judged as a hire not carried out.
            if (!body) return done(std::nullopt);
            nlohmann::json ids = nlohmann::json::array();
            for (const auto& e : platform::json::array(*body, "employeeList")) {
                ids.push_back(platform::json::text(e, "userId").value_or(""));
            }
            done(std::move(ids));
        });
    };
    kind.judge = [](const RecordedOrder::Reading& before, const RecordedOrder::Reading& after,
                    const nlohmann::json& details, nlohmann::json&) {
        const std::string candidate = platform::json::text(details, "candidate").value_or("");
        // Being employed now is not enough, as the candidate may have been there before: with 12
        // ordered, [7] then [7, 12] is CarriedOut, while [7, 12] both times is NotCarriedOut.
        return holds(after, candidate) && !holds(before, candidate) ? UnsettledOrder::Verdict::CarriedOut
                                                                     : UnsettledOrder::Verdict::NotCarriedOut;
    };
    // Accepts only what judge can compare: a starting reading that is an array of string ids,
    // possibly empty, and details that name a candidate.
    kind.whole = [](const RecordedOrder::Reading& before, const nlohmann::json& details) {
        return before.is_array() &&
               std::all_of(before.begin(), before.end(), [](const nlohmann::json& id) { return id.is_string(); }) &&
               platform::json::text(details, "candidate").has_value();
    };
    kind.tellElsewhere = [](const UnsettledOrder& order, const nlohmann::json&) {
        tell(order, EmployeeRules::kServerFault);
    };
    return kind;
}

bool place(const std::shared_ptr<TSREmployeeElement>& candidate, platform::WeakRef<UnsettledOrderWatcher> screen,
           const std::string& failureTitle) {
    // A hire not found yet: asked first, then placed again as pressed.
    const auto again = [candidate, screen, failureTitle] { place(candidate, screen, failureTitle); };
    if (!RecordedOrder::mayGo(hireKind(), screen, again, say)) return false;
    auto kind = hireKind();
    // Replaces the kind's default server-fault title with the one this screen passed in.
    kind.tellElsewhere = [failureTitle](const UnsettledOrder& order, const nlohmann::json&) { tell(order, failureTitle); };
    // The user's id and nickname are captured as place runs, so the request carries the values
    // from that moment even if it is sent later.
    auto send = [candidate, userId = TSRSystemInfoTool::getUserId(),
                 nickName = TSRSystemInfoTool::getUserNickName()](const std::shared_ptr<UnsettledOrder>& order) {
        // A request of its own: the hire is settled whether or not the screen is still there.
        auto request = std::make_shared<TSRSquareHttpRequest>();
        request->carry(order);
        request->hireWithUserId(userId, nickName, candidate);
    };
    RecordedOrder::place(kind, {{"candidate", candidate->userId.value_or("")}}, std::move(screen), std::move(send));
    return true;
}

void tell(const UnsettledOrder& order, const std::string& failureTitle) {
    using State = UnsettledOrder::State;
    switch (order.state()) {
    case State::Sending: return;
    case State::Checking: say(UnsettledOrders::kBeingChecked); return;
    case State::Answered: hireAlert(EmployeeRules::hireResultTitle(order.body())); return;
    // Builds a reply with code 0 so that a hire confirmed by the employee lists gets the same
    // success title as an answered one.
    case State::CarriedOut: hireAlert(EmployeeRules::hireResultTitle({{"resultCode", "0"}})); return;
    case State::Failed: hireAlert(failureTitle); return;
    // Said in the order's own words (UnsettledOrder).
    case State::NotFound:
    case State::NotKnown: return;
    }
}

}  // namespace HireOrder
