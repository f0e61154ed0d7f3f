#include "wallet/PaymentBooking.h"

#include "core/MemberScope.h"
#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRMeHttpRequest.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileHttpRequest.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "wallet/FruitPurchase.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/PaymentClient.h"

#include <algorithm>
#include <utility>

namespace wallet {

namespace {

// Hears the one booking request it was made for and hands its answer on as calls. It keeps
// itself alive until that answer: the request holds its delegate weakly, and every request
// is answered exactly once (a time-out included).
class BookingRelay final : public TSRMeHttpRequestDelegate, public TSRSquareHttpRequestDelegate {
public:
    BookingRelay(PaymentBooking::Reply reply, PaymentBooking::Failure failed)
        : reply_(std::move(reply)), failed_(std::move(failed)) {}

    static std::shared_ptr<BookingRelay> make(PaymentBooking::Reply reply, PaymentBooking::Failure failed) {
        auto relay = std::make_shared<BookingRelay>(std::move(reply), std::move(failed));
        relay->self_ = relay;
        return relay;
    }

    bool respondsTo(TSRMeHttpRequestDelegate::Method m) const override {
        using M = TSRMeHttpRequestDelegate::Method;
        return m == M::BuyVIPServiceWithResultBody || m == M::BuyVIPServiceFailed || m == M::RechargeWithResultBody ||
               m == M::RechargeFailed;
    }
    bool respondsTo(TSRSquareHttpRequestDelegate::Method m) const override {
        using M = TSRSquareHttpRequestDelegate::Method;
        return m == M::BuySupperManureWithResultBody || m == M::BuySupperManureFailed ||
               m == M::LoadFruitBasketInfoWithResultBody || m == M::LoadFruitBasketInfoFailed;
    }
    void buyVIPServiceWithResultBody(const nlohmann::json& body) override { answer(body); }
    void buyVIPServiceFailed() override { fail(); }
    void rechargeWithResultBody(const nlohmann::json& body) override { answer(body); }
    void rechargeFailed() override { fail(); }
    void buySupperManureWithResultBody(const nlohmann::json& body) override { answer(body); }
    void buySupperManureFailed() override { fail(); }
    void loadFruitBasketInfoWithResultBody(const nlohmann::json& body) override { answer(body); }
    void loadFruitBasketInfoFailed() override { fail(); }

private:
    void answer(const nlohmann::json& body) {
        auto keep = std::move(self_);
        if (reply_) reply_(body);
    }
    void fail() {
        auto keep = std::move(self_);
        if (failed_) failed_();
    }

    PaymentBooking::Reply reply_;
    PaymentBooking::Failure failed_;
    std::shared_ptr<BookingRelay> self_;
};

// An attempt that posts through a new request of type `Request`, which `post` is given.
template <class Request, class Post>
PaymentBooking::Attempt attemptThrough(Post post) {
    return [post = std::move(post)](PaymentBooking::Reply reply, PaymentBooking::Failure failed) {
        auto relay = BookingRelay::make(std::move(reply), std::move(failed));
        auto request = std::make_shared<Request>();
        // The booking keeps its answer for its buyer, whoever is logged in when it comes.
        request->ownerTellsItsMember();
        request->setDelegate(relay);
        post(*request);
    };
}

struct KindName {
    Booking::Kind kind;
    const char* mod;
};
constexpr KindName kKinds[] = {
    {Booking::Kind::Vip, "buyvip"}, {Booking::Kind::Fruit, "recharge"}, {Booking::Kind::SuperManure, "buymanure"}};

// The fields a booking is kept with, by the names the server reads them by.
struct KeptField {
    const char* name;
    std::string Booking::*field;
};
constexpr KeptField kKeptFields[] = {
    {"userId", &Booking::userId},
    {"buyer", &Booking::tradeNo},
    {"moneyAmount", &Booking::moneyAmount},
    {"status", &Booking::status},
    {"targetUserId", &Booking::targetUserId},
    {"vipType", &Booking::vipType},
    {"paymentMode", &Booking::paymentMode},
    {"tessaroNumber", &Booking::tessaroNumber},
    {"manureNumber", &Booking::manureNumber},
};

// The application's answer to a booked VIP level, told to its buyer: "0" the own profile is asked
// for again, which refreshes the stored VIP state, and the payment counts. A refusal has been told.
void tellVipBooking(const nlohmann::json& body) {
    if (replyCodeValue(body) != 0) return;
    if (const auto member = MemberScope::current()) {
        std::make_shared<TSRUserProfileHttpRequest>()->loadUserProfileWithUserId(*member, *member, "1");
    }
    Prompts::alert("支付成功");
}

// The application's answer to booked super fertiliser (the request has stored the packs held).
void tellSuperManureBooking(const nlohmann::json& body) {
    if (replyCode(body) == "0") {
        platform::logLine("app", "购买超级肥料回调成功");
        Prompts::alert("支付成功");
    } else {
        platform::logLine("app", "服务器处理异常");
    }
}

// What a refused paid booking says, by kind; its trade number follows.
struct Refusal {
    Booking::Kind kind;
    const char* words;
};
constexpr Refusal kRefusals[] = {
    {Booking::Kind::Vip, "支付成功，但VIP服务没有开通。请凭交易号联系客服："},
    {Booking::Kind::Fruit, "支付成功，但特萨罗没有到账。请凭交易号联系客服："},
    {Booking::Kind::SuperManure, "支付成功，但超级肥料没有到账。请凭交易号联系客服："},
};

void logWriteFailure(const platform::Result<void>& written) {
    if (!written) platform::logLine("wallet", "the owed bookings could not be written: " + written.error().message);
}

platform::Duration delayAfter(int failures) {
    const auto last = PaymentBooking::kRetryDelays.size() - 1;
    const auto at = std::min(static_cast<std::size_t>(std::max(failures, 1) - 1), last);
    return platform::seconds(PaymentBooking::kRetryDelays[at]);
}

platform::TimePoint now() { return platform::RunLoop::main().clock().now(); }

}  // namespace

// Booking -----------------------------------------------------------------------------------------

const char* Booking::mod() const {
    for (const auto& k : kKinds) {
        if (k.kind == kind) return k.mod;
    }
    return "";
}

nlohmann::json Booking::toJson() const {
    nlohmann::json kept = {{"mod", mod()}};
    for (const auto& f : kKeptFields) kept[f.name] = this->*f.field;
    return kept;
}

std::optional<Booking> Booking::fromJson(const nlohmann::json& kept) {
    if (!kept.is_object()) return std::nullopt;
    const auto mod = platform::json::text(kept, "mod");
    const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds),
                                   [&](const KindName& k) { return mod && *mod == k.mod; });
    if (kind == std::end(kKinds)) return std::nullopt;
    Booking b;
    b.kind = kind->kind;
    for (const auto& f : kKeptFields) {
        const auto* value = platform::json::find(kept, f.name);
        if (!value || !value->is_string()) return std::nullopt;
        b.*f.field = value->get<std::string>();
    }
    if (b.tradeNo.empty()) return std::nullopt;
    return b;
}

// The bookings ---------------------------------------------------------------------------------

PaymentBooking& PaymentBooking::shared() {
    // Kept for the whole process, never destroyed: nothing of it runs after the run loop is gone.
    static PaymentBooking& kept = platform::ProcessState::keep("wallet.paymentBooking", new PaymentBooking,
                                                               [](PaymentBooking& b) { b.forget(); });
    return kept;
}

Booking PaymentBooking::vip(const std::string& userId, const std::string& targetUserId, const std::string& vipType,
                            const std::string& paymentMode, const std::string& buyer, const std::string& moneyAmount,
                            const std::string& status) {
    Booking b;
    b.kind = Booking::Kind::Vip;
    b.userId = userId;
    b.targetUserId = targetUserId;
    b.vipType = vipType;
    b.paymentMode = paymentMode;
    b.tradeNo = buyer;
    b.moneyAmount = moneyAmount;
    b.status = status;
    return b;
}

Booking PaymentBooking::fruit(const std::string& userId, const std::string& tessaroNumber, const std::string& orderId,
                              const std::string& moneyAmount, const std::string& status) {
    Booking b;
    b.kind = Booking::Kind::Fruit;
    b.userId = userId;
    b.tessaroNumber = tessaroNumber;
    b.tradeNo = orderId;
    b.moneyAmount = moneyAmount;
    b.status = status;
    return b;
}

Booking PaymentBooking::superManure(const std::string& userId, const std::string& manureNumber,
                                    const std::string& paymentMode, const std::string& buyer,
                                    const std::string& moneyAmount, const std::string& status) {
    Booking b;
    b.kind = Booking::Kind::SuperManure;
    b.userId = userId;
    b.manureNumber = manureNumber;
    b.paymentMode = paymentMode;
    b.tradeNo = buyer;
    b.moneyAmount = moneyAmount;
    b.status = status;
    return b;
}

PaymentBooking::Attempt PaymentBooking::attemptOf(const Booking& b) {
    switch (b.kind) {
    case Booking::Kind::Vip:
        return attemptThrough<TSRMeHttpRequest>([b](TSRMeHttpRequest& r) {
            r.buyVIPServiceWithUserId(b.userId, b.targetUserId, b.vipType, b.paymentMode, b.tradeNo, b.moneyAmount,
                                      b.status);
        });
    case Booking::Kind::Fruit:
        return attemptThrough<TSRMeHttpRequest>([b](TSRMeHttpRequest& r) {
            r.rechargeWithUserId(b.userId, "2", "", b.tessaroNumber, b.tradeNo, b.moneyAmount, b.status);
        });
    case Booking::Kind::SuperManure:
        return attemptThrough<TSRSquareHttpRequest>([b](TSRSquareHttpRequest& r) {
            r.buySupperManureWithUserId(b.userId, b.manureNumber, b.paymentMode, b.tradeNo, b.moneyAmount, b.status);
        });
    }
    return {};
}

PaymentBooking::Attempt PaymentBooking::usableFruit(const std::string& userId) {
    return attemptThrough<TSRSquareHttpRequest>(
        [=](TSRSquareHttpRequest& r) { r.loadFruitBasketInfoWithUserId(userId); });
}

bool PaymentBooking::accepted(const Booking& booking, const nlohmann::json& body) {
    return booking.kind == Booking::Kind::Vip ? replyCodeValue(body) == 0 : replySucceeded(body);
}

std::string PaymentBooking::refusalWords(const Booking& booking) {
    for (const auto& r : kRefusals) {
        if (r.kind == booking.kind) return r.words + booking.tradeNo;
    }
    return booking.tradeNo;
}

PaymentBooking::Reply PaymentBooking::bookingReplyOf(Booking::Kind kind) {
    switch (kind) {
    case Booking::Kind::Vip: return tellVipBooking;
    case Booking::Kind::Fruit: return tellClientBookingReply;
    case Booking::Kind::SuperManure: return tellSuperManureBooking;
    }
    return {};
}

std::filesystem::path PaymentBooking::file() const { return platform::paths::library() / "wallet" / "bookings.json"; }

std::vector<Booking> PaymentBooking::owed() const {
    std::vector<Booking> out;
    for (const auto& e : entries_) {
        if (e.booking) out.push_back(*e.booking);
    }
    return out;
}

std::vector<Booking> PaymentBooking::untold() const {
    std::vector<Booking> out;
    for (const auto& u : untold_) out.push_back(u.booking);
    return out;
}

void PaymentBooking::book(const Booking& booking, Reply onReply) {
    observeMembers();
    readOwed();
    if (Entry* known = findOrder(booking)) {
        if (onReply) known->reply = std::move(onReply);
        known->due = {};
        sendDue();
        return;
    }
    Entry e;
    e.booking = booking;
    e.attempt = attemptOf(booking);
    e.reply = std::move(onReply);
    if (auto told = toldByPaymentApp_.find(booking.tradeNo); told != toldByPaymentApp_.end()) {
        e.heard = told->second ? Heard::Kept : Heard::NotKept;
    }
    add(std::move(e));
    // Kept before it is sent, so that a client closed or killed at any moment loses nothing.
    if (auto written = writeOwed(); !written) {
        platform::logLine("wallet", "a paid purchase could not be kept before it is booked: " + written.error().message);
    }
    sendDue();
}

void PaymentBooking::tellBuyer(const Booking& booking, const nlohmann::json& body) {
    observeMembers();
    readOwed();
    if (MemberScope::mayActFor(booking.userId)) {
        tell(booking, {}, body);
        return;
    }
    keepUntold(booking, body);
    logWriteFailure(writeOwed());
    schedule();
}

void PaymentBooking::keepUntold(const Booking& booking, const nlohmann::json& body) {
    const bool known = std::any_of(untold_.begin(), untold_.end(), [&](const Untold& u) {
        return u.booking.kind == booking.kind && u.booking.tradeNo == booking.tradeNo;
    });
    if (known) return;
    untold_.push_back({booking, body});
    platform::logLine("wallet", std::string("a purchase (") + booking.mod() +
                                    ") was answered while its buyer is not logged in: told at their next login");
}

void PaymentBooking::askUntilAnswered(const std::string& userId, Attempt attempt, Reply onReply) {
    if (!MemberScope::mayActFor(userId)) return;
    observeMembers();
    Entry e;
    e.member = userId;
    e.attempt = std::move(attempt);
    e.reply = std::move(onReply);
    send(add(std::move(e)));
    schedule();
}

void PaymentBooking::resumeOwed() {
    stopped_ = false;
    observeMembers();
    catchUp();
    sendDue();
    tellDueAnswers();
}

void PaymentBooking::observeMembers() {
    if (memberObserver_) return;
    memberObserver_ = MemberScope::observe([](const std::optional<std::string>&) { PaymentBooking::shared().membersChanged(); });
}

void PaymentBooking::membersChanged() {
    // An ask is its member's: another member's session, or nobody's, never hears it.
    std::erase_if(entries_, [](const Entry& e) { return !e.booking && !MemberScope::mayActFor(e.member); });
    schedule();
    if (!MemberScope::current()) return;
    platform::RunLoop::main().post([] { PaymentBooking::shared().tellDueAnswers(); });
}

void PaymentBooking::tellDueAnswers() {
    readOwed();
    std::vector<Untold> due;
    std::erase_if(untold_, [&](Untold& u) {
        if (!MemberScope::mayActFor(u.booking.userId)) return false;
        due.push_back(std::move(u));
        return true;
    });
    if (due.empty()) return;
    // Heard once: out of the file before it is told. A file that cannot be written now is written
    // at the next tick.
    logWriteFailure(writeOwed());
    schedule();
    for (const auto& u : due) {
        // An answer told may log the member out (nothing does today): the rest wait on.
        if (MemberScope::mayActFor(u.booking.userId)) tell(u.booking, {}, u.body);
        else untold_.push_back(u);
    }
}

void PaymentBooking::tell(const Booking& booking, const Reply& reply, const nlohmann::json& body) {
    if (!accepted(booking, body)) Prompts::alert(refusalWords(booking));
    const Reply shown = reply ? reply : bookingReplyOf(booking.kind);
    if (shown) shown(body);
}

void PaymentBooking::paymentAppToldOwed(const std::string& tradeNo, bool keptThere) {
    toldByPaymentApp_[tradeNo] = keptThere;
    for (auto& e : entries_) {
        if (e.booking && e.booking->tradeNo == tradeNo && e.heard == Heard::Nothing) {
            e.heard = keptThere ? Heard::Kept : Heard::NotKept;
        }
    }
}

void PaymentBooking::stop() {
    stopped_ = true;
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void PaymentBooking::forget() {
    stop();
    stopped_ = false;
    entries_.clear();
    untold_.clear();
    memberObserver_.reset();
    toldByPaymentApp_.clear();
    file_.reset();
    unsaved_ = false;
}

PaymentBooking::Entry* PaymentBooking::find(std::uint64_t id) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    return it == entries_.end() ? nullptr : &*it;
}

PaymentBooking::Entry* PaymentBooking::findOrder(const Booking& booking) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.booking && e.booking->kind == booking.kind && e.booking->tradeNo == booking.tradeNo;
    });
    return it == entries_.end() ? nullptr : &*it;
}

std::uint64_t PaymentBooking::add(Entry entry) {
    entry.id = nextId_++;
    entries_.push_back(std::move(entry));
    return entries_.back().id;
}

void PaymentBooking::send(std::uint64_t id) {
    Entry* e = find(id);
    if (!e || e->inFlight || stopped_) return;
    if (!e->booking && !MemberScope::mayActFor(e->member)) {
        // Nothing is asked in the name of a member who is not logged in.
        entries_.erase(entries_.begin() + (e - entries_.data()));
        return;
    }
    e->inFlight = true;
    // The entry may be gone by the time the attempt returns (an answer given at once).
    const Attempt attempt = e->attempt;
    // An answer for an entry gone meanwhile (a new start) finds nothing and does nothing.
    attempt([id](const nlohmann::json& body) { PaymentBooking::shared().answered(id, body); },
            [id] { PaymentBooking::shared().failed(id); });
}

void PaymentBooking::sendDue() {
    const auto at = now();
    std::vector<std::uint64_t> due;
    for (const auto& e : entries_) {
        if (!e.inFlight && e.due <= at) due.push_back(e.id);
    }
    for (auto id : due) send(id);
    schedule();
}

void PaymentBooking::answered(std::uint64_t id, const nlohmann::json& body) {
    Entry* e = find(id);
    if (!e) return;
    Entry done = std::move(*e);
    entries_.erase(entries_.begin() + (e - entries_.data()));
    if (!done.booking) {
        schedule();
        // The member it asked for may have logged out meanwhile: their answer reaches nobody else.
        if (done.reply && MemberScope::mayActFor(done.member)) done.reply(body);
        return;
    }
    const Booking& booking = *done.booking;
    platform::logLine("wallet", std::string("a paid purchase (") + booking.mod() + ") was answered");
    const bool buyerHere = MemberScope::mayActFor(booking.userId);
    if (!buyerHere) keepUntold(booking, body);
    // When this cannot be written, the answered booking stays in the file until a later write:
    // sent again at a start before that, it is booked once all the same, and its answer told then.
    logWriteFailure(writeOwed());
    schedule();
    if (buyerHere) tell(booking, done.reply, body);
}

void PaymentBooking::failed(std::uint64_t id) {
    Entry* e = find(id);
    if (!e) return;
    e->inFlight = false;
    ++e->failures;
    e->due = now() + delayAfter(e->failures);
    if (e->booking) {
        platform::logLine("wallet", "a booking got no answer; it is sent again later");
        tellOwed(*e);
    }
    schedule();
}

void PaymentBooking::tellOwed(Entry& e) {
    using platform::services::PaymentClient;
    if (e.heard == Heard::NotKept || (e.heard == Heard::Kept && e.kept)) return;
    // The buyer's news: while they are not logged in it waits for an attempt that fails while
    // they are.
    if (!MemberScope::mayActFor(e.booking->userId)) return;
    // The payment app's words: the person hears one message of an owed order, whoever owes it.
    Prompts::alert(e.kept ? std::string(PaymentClient::kOwedWords)
                          : std::string(PaymentClient::kOwedNotKeptWords) + e.booking->tradeNo);
    e.heard = e.kept ? Heard::Kept : Heard::NotKept;
    // Kept as heard, so that a later start does not tell it again.
    if (e.kept) {
        logWriteFailure(writeOwed());
    }
}

void PaymentBooking::readOwed() {
    // Read once a run; a file that could not be read is tried again, as it may read by now.
    if (file_ && !file_->unread()) return;
    const bool again = file_.has_value();
    if (!file_) file_.emplace(file(), "wallet", platform::KeptFile::Audience::Person);
    std::vector<std::pair<Booking, bool>> held;
    std::vector<Untold> answeredThere;
    const auto found = file_->read(
        [&held, &answeredThere](const nlohmann::json& document, std::vector<std::string>& damage) {
            // Answers owed to a buyer who was not logged in (a file written before there were
            // any has none).
            if (const auto* answers = platform::json::find(document, "answered")) {
                if (!answers->is_array()) {
                    damage.push_back("answered is not a list");
                } else {
                    for (std::size_t i = 0; i < answers->size(); ++i) {
                        const auto& entry = (*answers)[i];
                        // An answer is a reply body, which names its result code.
                        const auto* body = platform::json::find(entry, "answer");
                        auto b = Booking::fromJson(entry);
                        if (b && body && body->is_object() && platform::json::text(*body, "resultCode")) {
                            answeredThere.push_back({std::move(*b), *body});
                        } else {
                            damage.push_back("answered." + std::to_string(i) + " is not an answered booking");
                        }
                    }
                }
            }
            const auto* list = platform::json::find(document, "bookings");
            if (!list || !list->is_array()) {
                damage.push_back(list ? "bookings is not a list" : "bookings is missing");
                return;
            }
            for (std::size_t i = 0; i < list->size(); ++i) {
                const auto& entry = (*list)[i];
                if (auto b = Booking::fromJson(entry)) {
                    const auto* told = platform::json::find(entry, "told");
                    held.emplace_back(std::move(*b), told && told->is_boolean() && told->get<bool>());
                } else {
                    damage.push_back("bookings." + std::to_string(i) + " is not a booking");
                }
            }
        },
        "the bookings it could be read for are sent again");
    if (found == platform::KeptFile::Found::Unread) {
        // What this run owes waits for the file; each attempt reads it again.
        unsaved_ = unsaved_ || !untold_.empty() ||
                   std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.booking; });
        return;
    }
    // The file's bookings are the older ones: they come first, this run's after them, and a
    // booking this run holds already is not taken twice.
    std::vector<Entry> fromFile;
    for (auto& [booking, told] : held) {
        if (findOrder(booking)) continue;
        Entry e;
        e.id = nextId_++;
        e.attempt = attemptOf(booking);
        e.booking = std::move(booking);
        e.kept = true;
        e.heard = told ? Heard::Kept : Heard::Nothing;
        fromFile.push_back(std::move(e));
    }
    const bool behind = std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.booking; }) ||
                        !untold_.empty();
    entries_.insert(entries_.begin(), std::make_move_iterator(fromFile.begin()), std::make_move_iterator(fromFile.end()));
    std::vector<Untold> untoldFromFile;
    for (auto& u : answeredThere) {
        const bool known = std::any_of(untold_.begin(), untold_.end(), [&](const Untold& mine) {
            return mine.booking.kind == u.booking.kind && mine.booking.tradeNo == u.booking.tradeNo;
        });
        if (!known) untoldFromFile.push_back(std::move(u));
    }
    untold_.insert(untold_.begin(), std::make_move_iterator(untoldFromFile.begin()),
                   std::make_move_iterator(untoldFromFile.end()));
    // A damaged file is set aside: the bookings read from it go into a new one.
    if (behind || (found == platform::KeptFile::Found::Damaged && (!fromFile.empty() || !untoldFromFile.empty()))) {
        unsaved_ = true;
    }
    if (again) {
        platform::logLine("wallet", file_->path().string() + " can be read again: " + std::to_string(owed().size()) +
                                        " owed booking(s), this run's included, are kept and sent");
    }
}

platform::Result<void> PaymentBooking::writeOwed() {
    readOwed();
    unsaved_ = true;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : entries_) {
        if (!e.booking) continue;
        auto kept = e.booking->toJson();
        kept["told"] = e.heard != Heard::Nothing;
        list.push_back(std::move(kept));
    }
    nlohmann::json answers = nlohmann::json::array();
    for (const auto& u : untold_) {
        auto kept = u.booking.toJson();
        kept["answer"] = u.body;
        answers.push_back(std::move(kept));
    }
    TSR_TRY(platform::files::createDirectories(file_->path().parent_path()));
    // The person's purchases: this user's alone.
    TSR_TRY(file_->write(nlohmann::json{{"bookings", list}, {"answered", answers}}.dump(),
                         platform::files::Access::OwnerOnly));
    unsaved_ = false;
    for (auto& e : entries_) e.kept = e.booking.has_value();
    return {};
}

void PaymentBooking::catchUp() {
    readOwed();
    if (!unsaved_ || file_->unread()) return;
    logWriteFailure(writeOwed());
}

void PaymentBooking::schedule() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    if (stopped_) return;
    std::optional<platform::TimePoint> next;
    for (const auto& e : entries_) {
        if (!e.inFlight && (!next || e.due < *next)) next = e.due;
    }
    // A file behind this run is written again even when nothing more is owed.
    if (!next && (unsaved_ || (file_ && file_->unread()))) next = now() + delayAfter(int(kRetryDelays.size()));
    if (!next) return;
    const auto wait = std::max(*next - now(), platform::Duration::zero());
    timer_ = platform::Timer::scheduled(wait, false, [](platform::Timer&) { PaymentBooking::shared().tick(); });
}

void PaymentBooking::tick() {
    timer_.reset();
    catchUp();
    sendDue();
}

}  // namespace wallet
