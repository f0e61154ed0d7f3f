#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/KeptFile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Timer.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wallet {

// One paid purchase the client books on the application server itself, with every field the
// booking carries: "buyvip" (VIP bought in the payment app), "recharge" of type "2" (fruit
// bought from the mall's goods page) or "buymanure" (super fertiliser). The server knows the
// order by its trade number ("buyer"): an order booked twice is booked once.
struct Booking {
    enum class Kind { Vip, Fruit, SuperManure };

    Kind kind = Kind::Fruit;
    std::string userId;
    std::string tradeNo;
    std::string moneyAmount;
    std::string status;
    std::string targetUserId;    // VIP
    std::string vipType;         // VIP
    std::string paymentMode;     // VIP, super fertiliser
    std::string tessaroNumber;   // fruit
    std::string manureNumber;    // super fertiliser

    // The operation that books it ("buyvip", "recharge", "buymanure").
    const char* mod() const;
    // As it is kept: the operation and the fields by the names the server reads them by.
    nlohmann::json toJson() const;
    // nullopt for an entry that is not a whole booking.
    static std::optional<Booking> fromJson(const nlohmann::json& kept);
};

// Books every paid purchase the client books itself, exactly once, however long the server is
// away and whether or not the client is closed meanwhile. A booking is kept whole in
// Library/wallet/bookings.json before its first attempt; an attempt that gets no reply body (the
// transfer failed, or the envelope carried none) is sent again, with the very same fields, 5, 30
// and 60 seconds after it failed and then every 60 seconds while the client runs, and again at
// each later start (resumeOwed()), until the server answers. A booking is sent in its buyer's
// name whoever is logged in meanwhile: the buyer paid for it. The first reply body takes the
// booking out of the file, whatever its "resultCode".
//
// The answer is the buyer's alone (MemberScope): while the buyer is logged in it is told at once,
// to the booking's reply (the one it was started with in this run, else the reply of its kind:
// bookingReplyOf()); a booking the server refused is told first in words that say the purchase
// was paid and not granted, with its trade number (refusalWords()). An answer that comes while
// another member, or nobody, is logged in shows nothing and asks nothing: it is kept in the file
// beside the owed bookings and told once, with the reply of its kind, at the buyer's next login
// (after a restart too). When it cannot be kept there (a full disk), the file keeps the booking
// as it was, so a start before that login sends it again and tells its answer then.
//
// The person hears once, when an attempt first goes unanswered while the buyer is logged in, that
// the payment went through and the purchase counts once the server has it (the payment app's own
// words), unless the payment app has told them so of this order already; a booking that cannot
// be kept (the data folder cannot be written) is sent all the same while the run lasts, and they
// hear that it goes no further than this run, with its trade number. The file follows the rules of
// the person's files (platform::KeptFile): one that cannot be read is never written over and is
// read again at each attempt until it can be, when what it holds and what this run owes are kept
// together; a damaged one is set aside and what could be read of it is booked.
//
// The same engine keeps asking, in memory only, for what a booked purchase changed (the member's
// fruit after fruit was booked): askUntilAnswered(), for one member, dropped when that member
// logs out. One instance for the process, kept through platform::ProcessState and never
// destroyed; stop(), and its reset, end its timer while the run loop still exists. Main thread.
class PaymentBooking final {
public:
    static PaymentBooking& shared();
    // Forgets what this run held, as the client started again does (tests); the file stays.
    static void resetShared() { shared().forget(); }

    // The waits after an attempt that got no answer: the first, the second, and from then on the
    // last.
    static constexpr std::array<double, 3> kRetryDelays = {5, 30, 60};

    using Reply = std::function<void(const nlohmann::json& body)>;
    using Failure = std::function<void()>;
    // One attempt: posts the request; exactly one of `reply` and `failed` runs when it is
    // answered.
    using Attempt = std::function<void(Reply reply, Failure failed)>;

    // The three bookings.
    static Booking vip(const std::string& userId, const std::string& targetUserId, const std::string& vipType,
                       const std::string& paymentMode, const std::string& buyer, const std::string& moneyAmount,
                       const std::string& status);
    static Booking fruit(const std::string& userId, const std::string& tessaroNumber, const std::string& orderId,
                         const std::string& moneyAmount, const std::string& status);
    static Booking superManure(const std::string& userId, const std::string& manureNumber,
                               const std::string& paymentMode, const std::string& buyer,
                               const std::string& moneyAmount, const std::string& status);
    // The attempt that sends a booking.
    static Attempt attemptOf(const Booking& booking);
    // The ask that follows a booked fruit purchase: the member's fruit basket ("fruitplate"),
    // whose reply tells the usable fruit it carries to the screens that keep a copy
    // (UsableFruit).
    static Attempt usableFruit(const std::string& userId);
    // What a booking's answer shows when nobody of this run waits for it (a booking resumed at a
    // start, an answer told at the buyer's next login): the reply the application shows for that
    // kind of purchase once it is booked. It runs only while the buyer is logged in; a refusal has
    // been told by then, and it shows nothing more of one.
    static Reply bookingReplyOf(Booking::Kind kind);
    // Whether the server booked it: "resultCode" 0 (a VIP booking reads its integer value).
    static bool accepted(const Booking& booking, const nlohmann::json& body);
    // What a paid booking the server refused says, its trade number at the end.
    static std::string refusalWords(const Booking& booking);

    // Keeps the booking and sends it; `onReply` (else the reply of its kind) hears its answer.
    // An order already owed is not kept twice: it is sent now, and `onReply` hears it.
    void book(const Booking& booking, Reply onReply = {});
    // An answer about a member's purchase that came another way (the payment app's owed order,
    // which the server books itself): told as a booking's answer, once, to its buyer alone: at
    // once while they are logged in, else kept as an answer owed to them (see the class comment).
    void tellBuyer(const Booking& booking, const nlohmann::json& body);
    // Sends the attempt until it is answered, while the client runs and `userId` stays logged in;
    // nothing is kept, and `onReply` hears the answer only while `userId` is logged in.
    void askUntilAnswered(const std::string& userId, Attempt attempt, Reply onReply);
    // Reads the owed bookings and sends them, and tells the logged-in member the answers owed to
    // them (the application's start).
    void resumeOwed();
    // The payment app told the person that the order `tradeNo` is paid and its merchant has not
    // heard of it yet (`kept`: it keeps the order past this run).
    void paymentAppToldOwed(const std::string& tradeNo, bool kept);
    // Ends the timer: nothing is sent again in this run; what is owed stays in the file. Safe
    // more than once.
    void stop();

    // The bookings owed now, oldest first.
    std::vector<Booking> owed() const;
    // The bookings answered and not yet told to their buyer, oldest first.
    std::vector<Booking> untold() const;
    std::filesystem::path file() const;

    PaymentBooking(const PaymentBooking&) = delete;
    PaymentBooking& operator=(const PaymentBooking&) = delete;

private:
    // What the person has heard of an owed order.
    enum class Heard { Nothing, Kept, NotKept };
    struct Entry {
        std::uint64_t id = 0;
        std::optional<Booking> booking;   // none for an ask
        std::string member;               // an ask's: whom it asks for
        Attempt attempt;
        Reply reply;
        int failures = 0;
        platform::TimePoint due{};
        bool inFlight = false;
        bool kept = false;   // in the file as last written
        Heard heard = Heard::Nothing;
    };

    // An answer owed to a buyer who was not logged in when it came.
    struct Untold {
        Booking booking;
        nlohmann::json body;
    };

    PaymentBooking() = default;
    // Drops everything this run held (a new start); the file stays.
    void forget();
    // Hears logins and logouts (MemberScope), from the first use of a run.
    void observeMembers();
    // A login or a logout: an ask for a member no longer logged in is dropped, and the answers owed
    // to a member who logged in are told on the next turn (the member's screens are in place).
    void membersChanged();
    // Tells the answers owed to the member logged in now, and takes them out of the file.
    void tellDueAnswers();
    // Keeps an answer for its buyer's next login (once an order), to be written with the file.
    void keepUntold(const Booking& booking, const nlohmann::json& body);
    // Tells an answer to its buyer, who is logged in: a refusal's words, then `reply` (else the
    // reply of its kind).
    static void tell(const Booking& booking, const Reply& reply, const nlohmann::json& body);
    Entry* find(std::uint64_t id);
    Entry* findOrder(const Booking& booking);
    std::uint64_t add(Entry entry);
    void send(std::uint64_t id);
    // Sends every entry whose time has come, then sets the timer.
    void sendDue();
    void answered(std::uint64_t id, const nlohmann::json& body);
    void failed(std::uint64_t id);
    // Tells the person of an owed booking, once (see the class comment).
    void tellOwed(Entry& entry);
    // Reads the file once a run, and again while it could not be read.
    void readOwed();
    // Writes the owed bookings; a failure leaves the file to be written at the next attempt.
    [[nodiscard]] platform::Result<void> writeOwed();
    // Writes the file when it is behind this run, saying so when it cannot be.
    void catchUp();
    // Sets the timer for the next attempt due (or the next write the file needs).
    void schedule();
    void tick();

    std::uint64_t nextId_ = 1;
    std::vector<Entry> entries_;                       // oldest first
    std::vector<Untold> untold_;                       // oldest first
    std::map<std::string, bool> toldByPaymentApp_;     // trade number: kept
    std::optional<platform::KeptFile> file_;           // made by readOwed()
    bool unsaved_ = false;                             // the file lacks what entries_ say
    bool stopped_ = false;
    std::shared_ptr<platform::Timer> timer_;
    platform::ObserverToken memberObserver_;
};

}  // namespace wallet
