#include "core/UnsettledOrder.h"

#include "core/MemberScope.h"
#include "core/Prompts.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr const char* kLog = "orders";

struct Registry {
    // Every order not yet settled, and every settled one whose telling waits for its member.
    std::vector<std::shared_ptr<UnsettledOrder>> orders;
    platform::ObserverToken members;
};

void membersChanged();

Registry& registry() {
    static Registry& kept = platform::ProcessState::keep("core.unsettledOrders", new Registry, [](Registry& r) {
        // Nothing kept is told or asked after a reset; requests still out hold their order alone.
        auto orders = std::move(r.orders);
        r.orders.clear();
        r.members = {};
        for (auto& order : orders) order->memberChanged();
    });
    return kept;
}

// The register, listening to logins while it holds an order.
Registry& listening() {
    Registry& r = registry();
    if (!r.members) r.members = MemberScope::observe([](const std::optional<std::string>&) { membersChanged(); });
    return r;
}

void membersChanged() {
    // A copy: what is told may settle or start orders.
    const auto orders = registry().orders;
    for (const auto& order : orders) order->memberChanged();
}

bool kept(const UnsettledOrder& order) {
    const auto& orders = registry().orders;
    return std::any_of(orders.begin(), orders.end(), [&](const auto& o) { return o.get() == &order; });
}

void release(const UnsettledOrder& order) {
    auto& orders = registry().orders;
    std::erase_if(orders, [&](const auto& o) { return o.get() == &order; });
}

const char* stateName(UnsettledOrder::State state) {
    switch (state) {
    case UnsettledOrder::State::Sending: return "sending";
    case UnsettledOrder::State::Answered: return "answered";
    case UnsettledOrder::State::Failed: return "failed";
    case UnsettledOrder::State::Checking: return "answer lost: checking with the server";
    case UnsettledOrder::State::CarriedOut: return "carried out";
    case UnsettledOrder::State::NotCarriedOut: return "not carried out";
    case UnsettledOrder::State::NotKnown: return "answer lost: the outcome cannot be learnt";
    }
    return "";
}

}  // namespace

UnsettledOrder::UnsettledOrder(Course course, platform::WeakRef<UnsettledOrderWatcher> watcher)
    : course_(std::move(course)), watcher_(std::move(watcher)) {}

void UnsettledOrder::watch(platform::WeakRef<UnsettledOrderWatcher> watcher) { watcher_ = std::move(watcher); }

void UnsettledOrder::answered(const nlohmann::json& body) {
    if (state_ != State::Sending) return;
    body_ = body;
    moveTo(State::Answered);
}

void UnsettledOrder::failed(bool outcomeUnknown) {
    if (state_ != State::Sending) return;
    if (!outcomeUnknown) {
        moveTo(State::Failed);
        return;
    }
    if (!course_.check) {
        moveTo(State::NotKnown);
        return;
    }
    moveTo(State::Checking);
    check_.start(asks_ + 1);
    memberChanged();
    check_.askNow();
}

void UnsettledOrder::memberChanged() {
    if (!kept(*this)) {
        // Dropped by a reset: nothing more is asked or told.
        check_.stop();
        owed_ = false;
        return;
    }
    const bool present = memberPresent();
    if (state_ == State::Checking) {
        if (present) check_.shown(std::nullopt);
        else check_.covered();
    }
    if (owed_ && present) tell();
}

int UnsettledOrder::ask() {
    const int n = ++asks_;
    std::weak_ptr<UnsettledOrder> weak = weak_from_this();
    // The verdict comes on a later turn, whatever the check does, so that the schedule has
    // numbered this ask before it hears of it.
    course_.check([weak, n](Verdict verdict) {
        platform::RunLoop::main().post([weak, n, verdict] {
            if (auto me = weak.lock()) me->judge(n, verdict);
        });
    });
    return n;
}

void UnsettledOrder::judge(int ask, Verdict verdict) {
    if (state_ != State::Checking || !kept(*this)) return;
    switch (verdict) {
    case Verdict::NoAnswer:
        check_.failed();
        return;
    case Verdict::CarriedOut:
        // Figures that show the order cannot come from a server that has not carried it out.
        check_.stop();
        moveTo(State::CarriedOut);
        return;
    case Verdict::NotCarriedOut:
        // A server that has just come back may still act on the order it held: only a later ask
        // that still does not show it settles it.
        if (check_.answered(ask)) moveTo(State::NotCarriedOut);
        return;
    }
}

void UnsettledOrder::moveTo(State state) {
    state_ = state;
    platform::logLine(kLog, course_.kind + ": " + stateName(state));
    if (state == State::Checking) {
        // Only a screen that shows the order says so; the person hears the outcome either way.
        if (auto watcher = watcher_.lock(); watcher && memberPresent() && watcher->showsOrder(*this)) {
            watcher->orderMovedOn(*this);
        }
        return;
    }
    owed_ = true;
    tell();
}

void UnsettledOrder::tell() {
    if (!memberPresent()) return;
    owed_ = false;
    // Kept while this runs: what is told may start another order of the same scope.
    auto self = shared_from_this();
    release(*this);
    if (course_.settled) course_.settled(*this);
    if (auto watcher = watcher_.lock(); watcher && watcher->showsOrder(*this)) {
        watcher->orderMovedOn(*this);
        return;
    }
    if (course_.tellElsewhere) course_.tellElsewhere(*this);
}

bool UnsettledOrder::memberPresent() const { return MemberScope::mayActFor(course_.memberId); }

namespace UnsettledOrders {

std::shared_ptr<UnsettledOrder> begin(UnsettledOrder::Course course, platform::WeakRef<UnsettledOrderWatcher> watcher) {
    if (find(course.memberId, course.scope)) return nullptr;
    auto order = std::make_shared<UnsettledOrder>(std::move(course), std::move(watcher));
    listening().orders.push_back(order);
    return order;
}

std::shared_ptr<UnsettledOrder> find(const std::string& memberId, const std::string& scope) {
    for (const auto& order : registry().orders) {
        if (!order->settled() && order->course().memberId == memberId && order->course().scope == scope) return order;
    }
    return nullptr;
}

std::shared_ptr<UnsettledOrder> press(UnsettledOrder::Course course, platform::WeakRef<UnsettledOrderWatcher> watcher) {
    if (auto waiting = find(course.memberId, course.scope)) {
        waiting->watch(std::move(watcher));
        Prompts::bar(kBeingChecked, platform::ui::MessageBarStyle::Info);
        return nullptr;
    }
    return begin(std::move(course), std::move(watcher));
}

}  // namespace UnsettledOrders
