#include "core/UnsettledOrder.h"

#include "core/MemberScope.h"
#include "core/Prompts.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

constexpr const char* kLog = "orders";

struct Registry {
    // Every order not yet settled, every one not found that is looked for, and every settled one
    // whose telling waits for its member.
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
    case UnsettledOrder::State::NotFound: return "not found yet: looked for again";
    case UnsettledOrder::State::NotKnown: return "answer lost: the outcome cannot be learnt";
    }
    return "";
}

// What an order is called in words said to the person.
std::string nameOf(const UnsettledOrder::Course& course) { return course.name.empty() ? "操作" : course.name; }

// What a press of another order of its scope hears while its answer is lost and checked.
std::string checkingWords(const UnsettledOrder::Course& course) {
    return "网络不给力，正在为您确认" + nameOf(course) + "的结果，请稍候，不要重复操作哦~";
}

// A check that ended makes the words that it goes on untrue: they go from the top of the screen
// before what it came to is said (the shared words only once no other order is checked).
void withdrawCheckingWords(const UnsettledOrder& ended) {
    Prompts::withdrawBar(checkingWords(ended.course()));
    const auto& orders = registry().orders;
    const bool othersChecked = std::any_of(orders.begin(), orders.end(), [&](const auto& o) {
        return o.get() != &ended && o->state() == UnsettledOrder::State::Checking;
    });
    if (!othersChecked) Prompts::withdrawBar(UnsettledOrders::kBeingChecked);
}

// Whether the order's own words for its state are said here rather than by its screens.
bool saidHere(const UnsettledOrder& order) {
    return order.state() == UnsettledOrder::State::NotFound ||
           (order.state() == UnsettledOrder::State::NotKnown && !order.course().whereToLook.empty());
}

}  // namespace

UnsettledOrder::UnsettledOrder(Course course, platform::WeakRef<UnsettledOrderWatcher> watcher)
    : course_(std::move(course)), watcher_(std::move(watcher)) {}

UnsettledOrder::~UnsettledOrder() { lookWait_.cancel(); }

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

void UnsettledOrder::learn(nlohmann::json answer) {
    if (state_ == State::Checking || state_ == State::NotFound) body_ = std::move(answer);
}

void UnsettledOrder::lookAgainAfterRestart(double elapsedSeconds) {
    if (state_ != State::Sending || !course_.check) return;
    state_ = State::NotFound;
    platform::logLine(kLog, course_.kind + ": kept by an earlier run, not found yet: looked for again");
    // The waits already past count as waited.
    lookStep_ = 0;
    double waited = 0;
    while (lookStep_ < std::size(kLookAgainSeconds) && waited + kLookAgainSeconds[lookStep_] <= elapsedSeconds) {
        waited += kLookAgainSeconds[lookStep_++];
    }
    looking_ = true;
    lookDue_ = true;
    // Once more at once, whatever is left of its hour.
    if (lookStep_ == std::size(kLookAgainSeconds)) lookStep_ = std::size(kLookAgainSeconds) - 1;
    memberChanged();
}

void UnsettledOrder::giveUp() {
    if (!unconfirmed()) return;
    platform::logLine(kLog, course_.kind + ": given up: the person orders again");
    const bool looked = lookedFor();
    stopLooking();
    remembered_ = false;
    release(*this);
    if (looked && course_.settled) course_.settled(*this);
}

void UnsettledOrder::memberChanged() {
    if (!kept(*this)) {
        // Dropped by a reset: nothing more is asked or told.
        check_.stop();
        owed_ = false;
        lookWait_.cancel();
        looking_ = false;
        remembered_ = false;
        return;
    }
    const bool present = memberPresent();
    if (state_ == State::Checking) {
        if (present) check_.shown(std::nullopt);
        else check_.covered();
    }
    if (owed_ && present) tell();
    if (lookDue_ && present) lookNow();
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
        // Records that show the order cannot come from a server that has not carried it out.
        check_.stop();
        moveTo(State::CarriedOut);
        return;
    case Verdict::NotKnown:
        check_.stop();
        moveTo(State::NotKnown);
        return;
    case Verdict::Refused:
        check_.stop();
        moveTo(State::Failed);
        return;
    case Verdict::NotCarriedOut:
        // A server that has just come back may still act on the order it held: only a later ask
        // that still does not show it settles the check, and even then the order is looked for.
        if (check_.answered(ask)) {
            looking_ = true;
            lookStep_ = 0;
            moveTo(State::NotFound);
            lookLater();
        }
        return;
    }
}

void UnsettledOrder::lookLater() {
    if (!looking_) return;
    std::weak_ptr<UnsettledOrder> weak = weak_from_this();
    lookWait_ = platform::performAfterDelay(kLookAgainSeconds[lookStep_], [weak] {
        if (auto me = weak.lock()) {
            me->lookDue_ = true;
            me->memberChanged();
        }
    });
}

void UnsettledOrder::lookNow() {
    lookDue_ = false;
    if (!lookedFor() || lookAsked_) return;
    lookAsked_ = true;
    std::weak_ptr<UnsettledOrder> weak = weak_from_this();
    course_.check([weak](Verdict verdict) {
        platform::RunLoop::main().post([weak, verdict] {
            if (auto me = weak.lock()) me->judgeAgain(verdict);
        });
    });
}

void UnsettledOrder::judgeAgain(Verdict verdict) {
    lookAsked_ = false;
    if (!lookedFor() || !kept(*this)) return;
    if (verdict == Verdict::CarriedOut) {
        looking_ = false;
        moveTo(State::CarriedOut);
        return;
    }
    // Records that cannot tell any more (others moved the figures), or a refusal: the person
    // knows where to look, and hears nothing more.
    if (verdict == Verdict::NotKnown || verdict == Verdict::Refused || ++lookStep_ >= std::size(kLookAgainSeconds)) {
        platform::logLine(kLog, course_.kind + ": no longer looked for");
        stopLooking();
        release(*this);
        if (memberPresent() && course_.settled) course_.settled(*this);
        return;
    }
    lookLater();
}

void UnsettledOrder::stopLooking() {
    looking_ = false;
    lookDue_ = false;
    lookWait_.cancel();
}

void UnsettledOrder::remember() {
    remembered_ = true;
    std::weak_ptr<UnsettledOrder> weak = weak_from_this();
    lookWait_ = platform::performAfterDelay(kUnconfirmedSeconds, [weak] {
        auto me = weak.lock();
        if (!me || !me->remembered_) return;
        me->remembered_ = false;
        release(*me);
    });
}

void UnsettledOrder::moveTo(State state) {
    const State was = std::exchange(state_, state);
    if (was == State::Checking && state != State::Checking) withdrawCheckingWords(*this);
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
    // One whose outcome is not known (yet) stays kept, to be looked for or asked about; any other
    // has come to its end.
    if ((saidHere(*this) || course_.asksAfterNotKnown) && state_ == State::NotKnown && !lookedFor()) remember();
    if (!unconfirmed()) release(*this);
    if (course_.settled) course_.settled(*this);
    const bool shows = [this] {
        auto watcher = watcher_.lock();
        return watcher && watcher->showsOrder(*this);
    }();
    if (shows) {
        if (auto watcher = watcher_.lock()) watcher->orderMovedOn(*this);
    }
    if (saidHere(*this)) {
        Prompts::alert(state_ == State::NotFound ? UnsettledOrders::notFoundWords(course_)
                                                 : UnsettledOrders::notKnownWords(course_));
        return;
    }
    if (!shows && course_.tellElsewhere) course_.tellElsewhere(*this);
}

bool UnsettledOrder::memberPresent() const { return MemberScope::mayActFor(course_.memberId); }

namespace UnsettledOrders {

void sayBeingChecked() { Prompts::bar(kBeingChecked, platform::ui::MessageBarStyle::Info); }

std::string waitingWords(const UnsettledOrder& order) {
    if (order.state() == UnsettledOrder::State::Sending) return "您的" + nameOf(order.course()) + "正在提交，请稍候";
    return checkingWords(order.course());
}

std::string notFoundWords(const UnsettledOrder::Course& course) {
    std::string words = "网络不给力，暂未查到您的" + nameOf(course) + "。服务器可能稍后才处理它，查到后会告诉您";
    if (!course.whereToLook.empty()) words += "；您也可以查看" + course.whereToLook;
    return words + "。";
}

std::string notKnownWords(const UnsettledOrder::Course& course) {
    return "网络不给力，无法确认您的" + nameOf(course) + "是否成功，请查看" + course.whereToLook + "。";
}

std::string againWords(const UnsettledOrder::Course& course) {
    return "上一笔" + nameOf(course) + "的结果还未确认，确定再次" + (course.again.empty() ? "提交" : course.again) + "吗？";
}

bool mayGo(const UnsettledOrder::Course& course, platform::WeakRef<UnsettledOrderWatcher> watcher,
           std::function<void()> retry, Say say) {
    if (!say) say = [](const std::string& words) { Prompts::bar(words, platform::ui::MessageBarStyle::Info); };
    if (auto waiting = find(course.memberId, course.scope)) {
        if (waiting->course().kind != course.kind) {
            // Told where it was given, or elsewhere: this screen only says which order waits.
            say(waitingWords(*waiting));
            return false;
        }
        waiting->watch(std::move(watcher));
        if (waiting->state() == UnsettledOrder::State::Checking) say(kBeingChecked);
        return false;
    }
    auto earlier = unconfirmed(course.memberId, course.kind);
    if (!earlier) return true;
    if (!retry) {
        earlier->giveUp();
        return true;
    }
    auto alert = platform::ui::AlertView::create("提示", againWords(earlier->course()), nullptr, std::string("取消"),
                                                 {"确定"});
    std::weak_ptr<UnsettledOrder> weak = earlier;
    alert->setOnButton([weak, retry = std::move(retry)](platform::ui::AlertView& a, int index) {
        if (index != a.firstOtherButtonIndex()) return;
        if (auto earlier = weak.lock()) earlier->giveUp();
        retry();
    });
    alert->show();
    return false;
}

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

std::shared_ptr<UnsettledOrder> unconfirmed(const std::string& memberId, const std::string& kind) {
    for (const auto& order : registry().orders) {
        if (order->unconfirmed() && order->course().memberId == memberId && order->course().kind == kind) return order;
    }
    return nullptr;
}

std::shared_ptr<UnsettledOrder> press(UnsettledOrder::Course course, platform::WeakRef<UnsettledOrderWatcher> watcher,
                                      std::function<void()> retry, Say say) {
    if (!mayGo(course, watcher, std::move(retry), std::move(say))) return nullptr;
    return begin(std::move(course), std::move(watcher));
}

}  // namespace UnsettledOrders
