#pragma once

#include "core/OutcomeCheck.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/WeakRef.h"

#include <nlohmann/json.hpp>

#include <cstddef>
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
// have carried the order out) makes it ask the server what it records of the order, on
// OutcomeCheck's schedule, until the answer tells whether it was carried out. Until then no other
// order of its scope goes out for the member (UnsettledOrders::mayGo refuses it, naming this one),
// so that an order is never sent twice by accident.
//
// A check that does not find the order never says it failed: the server may still act on it (a
// request it held past the client's time-out). The order is then NotFound: the person hears that
// its outcome is not known yet (UnsettledOrders::notFoundWords), and it is looked for again on a
// growing schedule for about an hour (kLookAgainSeconds), told if it turns up; a press of its kind
// meanwhile asks the person before another goes out. Only an order that never left, or that the
// server refused, fails.
//
// What it comes to is said by the screen that watches it while that screen shows; otherwise the
// course's tellElsewhere says it over whatever screen shows. That it was not found yet, and that
// the server's figures cannot tell (NotKnown, for a course that names whereToLook), are said here,
// in words that name it, whichever screen shows (the watcher still hears them, to put its form
// back). All of it happens only while the member who gave the order is logged in
// (MemberScope::mayActFor): under another member, or nobody, nothing is asked or said until that
// member logs in again. Kept by UnsettledOrders while unsettled or looked for; main thread.
class UnsettledOrder final : public std::enable_shared_from_this<UnsettledOrder> {
public:
    enum class State {
        Sending,        // out; no answer yet
        Answered,       // its answer came whole: body()
        Failed,         // it cannot have been carried out: it never went out, the answer came
                        // whole without a body, or the server shows it refused it
        Checking,       // its answer was lost: the server is being asked what it holds
        CarriedOut,     // the server's records show it (body(): what the check learnt of it)
        NotFound,       // the server's records did not show it, asked twice a few seconds apart:
                        // not known yet, and looked for again while lookedFor()
        NotKnown,       // its answer was lost and the server offers no way to learn what became of
                        // it, or its figures cannot tell (others moved them too)
    };
    // What one ask of the server tells of the order.
    enum class Verdict {
        CarriedOut,
        NotCarriedOut,   // its records do not show it (yet)
        NoAnswer,        // the ask failed: asked again a little later
        NotKnown,        // what was read cannot tell (a figure that other things moved too)
        Refused,         // the server shows that it never carries it out
    };
    using Judged = std::function<void(Verdict)>;

    // After the check did not find an order, how long each wait is before it is looked for again
    // (seconds); then it is no longer looked for. An order whose outcome cannot be known is
    // remembered as long (kUnconfirmedSeconds).
    static constexpr double kLookAgainSeconds[] = {60, 120, 240, 480, 960, 1920};
    static constexpr double kUnconfirmedSeconds = 3780;

    struct Course {
        std::string kind;       // what the order is, for the log ("mall.buy")
        std::string scope;      // what its check reads ("fruit"): one unsettled order a scope
        std::string memberId;   // who gave it
        // Asks the server for what the order changes and calls `judged` exactly once, on the main
        // loop, with what the answer tells (NoAnswer when the ask failed). Empty when the server
        // offers no way to learn it: a lost answer then leaves the order NotKnown at once.
        std::function<void(Judged judged)> check;
        // Says what the order came to (state(), body()) when no screen of it shows, over whatever
        // screen shows; not for NotFound, nor for NotKnown when whereToLook is given (said here).
        std::function<void(const UnsettledOrder& order)> tellElsewhere;
        // Runs each time the order is told while its member is logged in (at once, or at their
        // next login), before anyone is told: once it is settled, or not found (lookedFor()), and
        // again when one not found turns up or is no longer looked for. Where the figures it
        // changed are asked again, so that every screen that shows them follows. May be empty.
        std::function<void(const UnsettledOrder& order)> settled;
        // What the person calls the order ("特萨罗兑换"): what another press of its scope hears while
        // it waits, and what is said when its outcome is not known, name it.
        std::string name = {};
        // What a press does, asked before one goes out again while an earlier one was not found
        // ("兑换": "确定再次兑换吗？").
        std::string again = {};
        // Where the person sees what it came to ("果篮中的可用特萨罗"), when the server's figures
        // cannot tell; empty when the screen says NotKnown in its own words.
        std::string whereToLook = {};
        // Whether, once its screen said in its own words that its outcome is not known (NotKnown
        // with no whereToLook), a press of its kind asks the person first for the hour, as after
        // one not found: a second would make two of what the person meant once (a report).
        bool asksAfterNotKnown = false;
    };

    UnsettledOrder(Course course, platform::WeakRef<UnsettledOrderWatcher> watcher);
    UnsettledOrder(const UnsettledOrder&) = delete;
    UnsettledOrder& operator=(const UnsettledOrder&) = delete;
    ~UnsettledOrder();

    const Course& course() const { return course_; }
    State state() const { return state_; }
    // The answer's body once Answered; once CarriedOut, or Failed by a refusal its check found,
    // the answer the check learnt (learn()), if any; null otherwise.
    const nlohmann::json& body() const { return body_; }
    // Whether the person may give another order of its scope.
    bool settled() const { return state_ != State::Sending && state_ != State::Checking; }
    // Whether it was not found and is still looked for.
    bool lookedFor() const { return state_ == State::NotFound && looking_; }
    // Whether the person was told that its outcome is not known (yet) within the last hour: it is
    // looked for, or the server's figures could not tell (NotKnown, in words that say where to
    // look, or in its screen's own for a course that asksAfterNotKnown). A press of its kind asks
    // the person first.
    bool unconfirmed() const { return lookedFor() || (state_ == State::NotKnown && remembered_); }

    // A screen that shows the order (opened again, say) takes it on; it hears from now on.
    void watch(platform::WeakRef<UnsettledOrderWatcher> watcher);

    // The request side: the order's answer, or a failure, `outcomeUnknown` when the request may
    // have reached the server and no answer came back whole
    // (TSRBaseHttpRequest::lastFailureLeftOutcomeUnknown). The first of these settles or starts
    // the check; later ones change nothing.
    void answered(const nlohmann::json& body);
    void failed(bool outcomeUnknown);
    // The check side: what the server records of a carried-out (or refused) order, as the answer
    // it would have had ({"resultCode": "0", "gainFruitNumber": "12"}), before the check's verdict.
    void learn(nlohmann::json answer);

    // An order an earlier run kept and had not found: looked for again at once, then for what is
    // left of its hour (`elapsedSeconds` since it went out), saying nothing until it turns up.
    void lookAgainAfterRestart(double elapsedSeconds);
    // The person gave it up (they order again): no longer looked for (nor unconfirmed), and
    // nothing more is said.
    void giveUp();

    // A member logged in, or out (MemberScope): a check or a telling that waited for the member
    // who gave the order goes on, or waits. The register calls it.
    void memberChanged();

private:
    int ask();
    void judge(int ask, Verdict verdict);
    void judgeAgain(Verdict verdict);
    void lookLater();
    void lookNow();
    void stopLooking();
    void remember();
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
    // Looking again after NotFound: the next wait of kLookAgainSeconds, the one waiting, and a
    // look that came due while the member was away.
    bool looking_ = false;
    std::size_t lookStep_ = 0;
    bool lookAsked_ = false;
    bool lookDue_ = false;
    platform::PerformToken lookWait_;
    // NotKnown, said so: remembered for the hour an order is looked for.
    bool remembered_ = false;
};

// The orders not yet settled, and those not found that are looked for, for the whole process
// (reset with ProcessState); they follow the member logged in (MemberScope). Main thread.
namespace UnsettledOrders {

// What a screen says to a press of an order while one of its kind is unsettled, and while an
// order's answer is lost and the server is being asked.
inline constexpr const char* kBeingChecked = "网络不给力，正在为您确认这次操作的结果，请稍候，不要重复操作哦~";
// Says kBeingChecked in the drop-down bar ("提示", the info style): what a screen says of its
// own order while the order is checked.
void sayBeingChecked();

// How a press hears why nothing went out (by default a message bar, "提示").
using Say = std::function<void(const std::string& words)>;

// The words that name an order (its course's name), for a press of another order of its scope
// while it is out ("您的特萨罗兑换正在提交，请稍候") or checked; for an order the check did not
// find (the server may still act on it: it is looked for, and told if it turns up); for one whose
// outcome the server's figures cannot tell (where to look); and the question a press of its kind
// asks while it is looked for.
std::string waitingWords(const UnsettledOrder& order);
std::string notFoundWords(const UnsettledOrder::Course& course);
std::string notKnownWords(const UnsettledOrder::Course& course);
std::string againWords(const UnsettledOrder::Course& course);

// The one rule for a press that would give an order of `course` (its kind, scope, member and
// names): whether it may go out now. While an order of its scope is unsettled for its member,
// nothing goes out: one of the same kind is taken on by `watcher` (it hears what that one comes
// to, and the press hears kBeingChecked while it is checked, nothing while it is out), one of
// another kind is not, and the press hears which order waits (waitingWords). While the outcome of
// an earlier order of its kind is not known (unconfirmed), the person is asked first (againWords,
// "取消" / "确定"): on "确定" that one is given up and `retry` presses again; with no `retry`, it is
// given up at once and the press goes on.
bool mayGo(const UnsettledOrder::Course& course, platform::WeakRef<UnsettledOrderWatcher> watcher,
           std::function<void()> retry = {}, Say say = {});

// A new order, kept until it settles; null while another of its scope for its member is
// unsettled (nothing may go out: the screen asked mayGo first, which says why).
std::shared_ptr<UnsettledOrder> begin(UnsettledOrder::Course course, platform::WeakRef<UnsettledOrderWatcher> watcher);
// The unsettled order of that scope of the member, if any.
std::shared_ptr<UnsettledOrder> find(const std::string& memberId, const std::string& scope);
// The member's order of that kind whose outcome the person was told is not known (yet), if any
// (UnsettledOrder::unconfirmed).
std::shared_ptr<UnsettledOrder> unconfirmed(const std::string& memberId, const std::string& kind);
// A press that gives an order: mayGo, then begin (null when it may not go).
std::shared_ptr<UnsettledOrder> press(UnsettledOrder::Course course, platform::WeakRef<UnsettledOrderWatcher> watcher,
                                      std::function<void()> retry = {}, Say say = {});

// How an order is judged by what the server records of it (a list of the member's records, a
// profile, a count): `read` asks the server and hands `done` what it holds, or nullopt when the ask
// fails or is refused, once, on the main loop; `judge` tells from the reading taken before the
// order went out and one taken after what became of it (NotCarriedOut while the records do not
// show it; NotKnown when they cannot tell).
template <class Held>
struct Judging {
    std::function<void(std::function<void(std::optional<Held> held)> done)> read;
    std::function<UnsettledOrder::Verdict(const Held& before, const Held& after)> judge;
    // Runs with the reading taken before, just before the order goes out (where an order that
    // must outlive the client is kept); may be empty.
    std::function<void(const UnsettledOrder& order, const Held& before)> goingOut;
    // May be empty: the answer the order would have had, as the readings show it once they show
    // it carried out, or refused (UnsettledOrder::learn).
    std::function<nlohmann::json(const Held& before, const Held& after)> learnt;
    // Whether the records are read before the order goes out; when not (nothing can be read of
    // them without acting), the order goes out at once and `judge` gets a default reading before.
    bool readsFirst = true;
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
    auto self = std::make_shared<std::weak_ptr<UnsettledOrder>>();
    course.check = [read = judging.read, judge = std::move(judging.judge), learnt = std::move(judging.learnt), before,
                    self](UnsettledOrder::Judged judged) {
        read([judge, learnt, before, self, judged = std::move(judged)](std::optional<Held> after) {
            if (!after || !*before) {
                judged(UnsettledOrder::Verdict::NoAnswer);
                return;
            }
            const auto verdict = judge(**before, *after);
            if ((verdict == UnsettledOrder::Verdict::CarriedOut || verdict == UnsettledOrder::Verdict::Refused) &&
                learnt) {
                if (auto order = self->lock()) order->learn(learnt(**before, *after));
            }
            judged(verdict);
        });
    };
    auto order = begin(std::move(course), std::move(watcher));
    if (!order) return nullptr;
    *self = order;
    auto goOut = [weak = std::weak_ptr<UnsettledOrder>(order), before, goingOut = std::move(judging.goingOut),
                  send = std::move(send)](std::optional<Held> held) {
        auto order = weak.lock();
        if (!order || order->settled()) return;
        if (!held) {
            order->failed(false);
            return;
        }
        *before = std::move(held);
        if (goingOut) goingOut(*order, **before);
        send(order);
    };
    if (judging.readsFirst) judging.read(std::move(goOut));
    else goOut(Held{});
    return order;
}

}  // namespace UnsettledOrders
