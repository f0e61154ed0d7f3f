#pragma once

#include "core/OutcomeCheck.h"

#include "platform/foundation/WeakRef.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UnsettledOrder;

// A screen that shows orders of one scope (UnsettledOrder::Course::scope) and says what they came
// to. Held weakly: a screen that has gone hears nothing, and the person is told elsewhere.
class UnsettledOrderWatcher {
public:
    virtual ~UnsettledOrderWatcher() = default;
    // Whether the screen shows now, so that what the order comes to is said there.
    virtual bool showsOrder(const UnsettledOrder& order) const = 0;
    // The order moved on (its state()); heard only while showsOrder() answers true.
    virtual void orderMovedOn(UnsettledOrder& order) = 0;
};

// An order the person gave (an exchange, a gift, a status, ...) from the moment it goes out until
// the person has been told what it came to, exactly once. Its answer settles it; an answer that
// never came whole (a time-out, a cut connection, a reply that cannot be read: the server may
// have carried the order out) makes it ask the server what it holds, on OutcomeCheck's schedule,
// until the server's figures tell whether it was carried out. Until then no other order of its
// scope goes out for the member (UnsettledOrders::begin refuses it), so that an order is never
// sent twice by accident and two orders never muddle one check.
//
// What it comes to is said by the screen that watches it while that screen shows; otherwise the
// course's tellElsewhere says it over whatever screen shows. Both happen only while the member
// who gave the order is logged in (MemberScope::mayActFor): under another member, or nobody,
// nothing is asked or said until that member logs in again. Kept by UnsettledOrders while
// unsettled; main thread.
class UnsettledOrder final : public std::enable_shared_from_this<UnsettledOrder> {
public:
    enum class State {
        Sending,        // out; no answer yet
        Answered,       // its answer came whole: body()
        Failed,         // it cannot have been carried out: it never went out, or the answer came
                        // whole without a body
        Checking,       // its answer was lost: the server is being asked what it holds
        CarriedOut,     // the server's figures show it
        NotCarriedOut,  // the server's figures do not show it, asked twice a few seconds apart
        NotKnown,       // its answer was lost and the server offers no way to learn what became of it
    };
    // What one ask of the server tells of the order.
    enum class Verdict { CarriedOut, NotCarriedOut, NoAnswer };
    using Judged = std::function<void(Verdict)>;

    struct Course {
        std::string kind;       // what the order is, for the log ("mall.buy")
        std::string scope;      // what its check reads ("fruit"): one unsettled order a scope
        std::string memberId;   // who gave it
        // Asks the server for what the order changes and calls `judged` exactly once, on the main
        // loop, with what the answer tells (NoAnswer when the ask failed). Empty when the server
        // offers no way to learn it: a lost answer then leaves the order NotKnown at once.
        std::function<void(Judged judged)> check;
        // Says what the order came to (state(), body()) when no screen of it shows, over whatever
        // screen shows.
        std::function<void(const UnsettledOrder& order)> tellElsewhere;
        // Runs once when the order settles while its member is logged in (at once, or at their
        // next login), before anyone is told: where the figures it changed are asked again, so
        // that every screen that shows them follows. May be empty.
        std::function<void(const UnsettledOrder& order)> settled;
    };

    UnsettledOrder(Course course, platform::WeakRef<UnsettledOrderWatcher> watcher);
    UnsettledOrder(const UnsettledOrder&) = delete;
    UnsettledOrder& operator=(const UnsettledOrder&) = delete;

    const Course& course() const { return course_; }
    State state() const { return state_; }
    // The answer's body once Answered; null otherwise.
    const nlohmann::json& body() const { return body_; }
    // Whether the person may give an order of its scope again.
    bool settled() const { return state_ != State::Sending && state_ != State::Checking; }

    // A screen that shows the order (opened again, say) takes it on; it hears from now on.
    void watch(platform::WeakRef<UnsettledOrderWatcher> watcher);

    // The request side: the order's answer, or a failure, `outcomeUnknown` when the request may
    // have reached the server and no answer came back whole
    // (TSRBaseHttpRequest::lastFailureLeftOutcomeUnknown). The first of these settles or starts
    // the check; later ones change nothing.
    void answered(const nlohmann::json& body);
    void failed(bool outcomeUnknown);

    // A member logged in, or out (MemberScope): a check or a telling that waited for the member
    // who gave the order goes on, or waits. The register calls it.
    void memberChanged();

private:
    int ask();
    void judge(int ask, Verdict verdict);
    void moveTo(State state);
    // Tells the watcher while it shows, else tellElsewhere; waits while the member is away.
    void tell();
    bool memberPresent() const;

    Course course_;
    platform::WeakRef<UnsettledOrderWatcher> watcher_;
    State state_ = State::Sending;
    nlohmann::json body_;
    int asks_ = 0;
    // What the order came to is still to be told (the member was away when it settled).
    bool owed_ = false;
    OutcomeCheck check_{[this] { return ask(); }};
};

// The orders not yet settled, for the whole process (reset with ProcessState); they follow the
// member logged in (MemberScope). Main thread.
namespace UnsettledOrders {

// What a screen says to a press of an order while one of its scope is unsettled, and while an
// order's answer is lost and the server is being asked.
inline constexpr const char* kBeingChecked = "网络不给力，正在为您确认这次操作的结果，请稍候，不要重复操作哦~";

// A new order, kept until it settles; null while another of its scope for its member is
// unsettled (nothing may go out: the screen says kBeingChecked and takes that one on with find).
std::shared_ptr<UnsettledOrder> begin(UnsettledOrder::Course course, platform::WeakRef<UnsettledOrderWatcher> watcher);
// The unsettled order of that scope of the member, if any.
std::shared_ptr<UnsettledOrder> find(const std::string& memberId, const std::string& scope);
// A press that gives an order: while one of its scope is unsettled for its member, `watcher`
// takes that one on and the press hears kBeingChecked, nothing going out (null); else the order
// is begun, as begin().
std::shared_ptr<UnsettledOrder> press(UnsettledOrder::Course course, platform::WeakRef<UnsettledOrderWatcher> watcher);

// How an order is judged by what the server holds (a count, a list): `read` asks the server and
// hands `done` what it holds, or nullopt when the ask fails or is refused, once, on the main loop;
// `judge` tells from the reading taken before the order went out and one taken after whether the
// server carried the order out (NotCarriedOut when it cannot tell yet).
template <class Held>
struct Judging {
    std::function<void(std::function<void(std::optional<Held> held)> done)> read;
    std::function<UnsettledOrder::Verdict(const Held& before, const Held& after)> judge;
    // Runs with the reading taken before, just before the order goes out (where an order that
    // must outlive the client is kept); may be empty.
    std::function<void(const UnsettledOrder& order, const Held& before)> goingOut;
};

// A new order judged so (its course's check is made here): what the server holds is read first,
// and the order goes out through `send` once that reading is in; when it cannot be read, the
// order fails without going out, since the server cannot have carried it out. `send` posts the
// order on a request object that carries it (TSRBaseHttpRequest::carry). Null, as begin, while
// another order of the scope is unsettled.
template <class Held>
std::shared_ptr<UnsettledOrder> beginJudged(UnsettledOrder::Course course,
                                            platform::WeakRef<UnsettledOrderWatcher> watcher, Judging<Held> judging,
                                            std::function<void(const std::shared_ptr<UnsettledOrder>&)> send) {
    auto before = std::make_shared<std::optional<Held>>();
    course.check = [read = judging.read, judge = std::move(judging.judge), before](UnsettledOrder::Judged judged) {
        read([judge, before, judged = std::move(judged)](std::optional<Held> after) {
            judged(after && *before ? judge(**before, *after) : UnsettledOrder::Verdict::NoAnswer);
        });
    };
    auto order = begin(std::move(course), std::move(watcher));
    if (!order) return nullptr;
    std::weak_ptr<UnsettledOrder> weak = order;
    judging.read([weak, before, goingOut = std::move(judging.goingOut), send = std::move(send)](std::optional<Held> held) {
        auto order = weak.lock();
        if (!order || order->settled()) return;
        if (!held) {
            order->failed(false);
            return;
        }
        *before = std::move(held);
        if (goingOut) goingOut(*order, **before);
        send(order);
    });
    return order;
}

}  // namespace UnsettledOrders
