#pragma once

#include "core/UnsettledOrder.h"

#include "platform/foundation/WeakRef.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// An order judged by what the server records of it: the member's mine-ticket records, withdrawals,
// applications, employees or merchants, a profile, the tree's fruit, ... Its kind (Kind) says, from
// what the order sends (its details, a JSON object), how those records are read and what a
// reading after a lost answer tells, given the one taken before the order went out
// (UnsettledOrders::beginJudged). An order of a kind that is kept stays in the person's file
// Library/orders/unsettled.json from just before it goes out until the person has been told what it
// came to (or it is no longer looked for), with that reading and its details, so that a client
// closed meanwhile checks it again at its next start (resumeKept) against the reading taken when
// it went out, and tells it in the kind's own words. Main thread.
namespace RecordedOrder {

// What one read of the records gives, reduced to what the judging needs (a JSON value).
using Reading = nlohmann::json;
using Done = std::function<void(std::optional<Reading> reading)>;

struct Kind {
    std::string kind;          // for the log and the file ("mall.buy")
    std::string scope;         // one unsettled order a scope and member (UnsettledOrders)
    std::string name;          // UnsettledOrder::Course::name ("特萨罗兑换")
    std::string again;         // UnsettledOrder::Course::again ("兑换")
    std::string whereToLook;   // UnsettledOrder::Course::whereToLook
    // Reads the records of `memberId` that tell of an order with `details`; `done` once, on the
    // main loop, with nullopt when they cannot be had.
    std::function<void(const std::string& memberId, const nlohmann::json& details, Done done)> read;
    // What the reading after tells of the order, given the reading before it went out; sets
    // `learnt` to the answer it would have had (carried out, or refused) when that tells more.
    std::function<UnsettledOrder::Verdict(const Reading& before, const Reading& after, const nlohmann::json& details,
                                          nlohmann::json& learnt)>
        judge;
    // Says what it came to when no screen of it shows (after a restart too).
    std::function<void(const UnsettledOrder& order, const nlohmann::json& details)> tellElsewhere;
    // May be empty: UnsettledOrder::Course::settled.
    std::function<void(const UnsettledOrder& order, const nlohmann::json& details)> settled;
    // Whether what a later start reads of an order of this kind (its reading before and its
    // details) is whole; an entry that is not is damage of the file. Empty: the kind is not kept.
    std::function<bool(const Reading& before, const nlohmann::json& details)> whole;
    // Whether the records are read before the order goes out (UnsettledOrders::Judging).
    bool readsFirst = true;
};

// The course of an order of `kind` by `memberId` that sends `details`, without its check.
UnsettledOrder::Course courseOf(const Kind& kind, const std::string& memberId, const nlohmann::json& details);

// A press that would give an order of `kind` for the member logged in: UnsettledOrders::mayGo.
bool mayGo(const Kind& kind, platform::WeakRef<UnsettledOrderWatcher> watcher, std::function<void()> retry,
           UnsettledOrders::Say say = {});

// The order of the member logged in, begun (UnsettledOrders::beginJudged): its records are read,
// it is kept (when its kind is), and `send` posts it on a request object that carries it
// (TSRBaseHttpRequest::carry). Null while another order of its scope is unsettled.
std::shared_ptr<UnsettledOrder> place(const Kind& kind, nlohmann::json details,
                                      platform::WeakRef<UnsettledOrderWatcher> watcher,
                                      std::function<void(const std::shared_ptr<UnsettledOrder>&)> send);

// The orders of these kinds an earlier run kept and did not settle are checked again, each while
// its member is logged in (an entry of a kind not among them, or not whole, is damage: the file
// is set aside, and the person is told once that what it held cannot be checked). Called once at
// the client's start.
void resumeKept(std::vector<Kind> kinds);

// The file the kept orders are in.
std::filesystem::path keptFile();

// The records of `after` a reading of a list (newest first) does not share with `before`: those
// at its head down to the first that begins what `before` held, by their whole values.
std::vector<nlohmann::json> newRecords(const nlohmann::json& before, const nlohmann::json& after);
// A reading of a list the reply `body` gives under `listKey` (newest first): each record as the
// texts of `fields` alone.
Reading recordsIn(const nlohmann::json& body, const char* listKey, const std::vector<const char*>& fields);
// Whether a reading is such a list.
bool isRecordList(const Reading& reading);
// A Kind::read of such a list: `ask` asks the server for the member's reply body and hands `done`
// that body, or nullopt when none came, once, on the main loop; the reading is recordsIn(body,
// listKey, fields).
using Ask = std::function<void(const std::string& memberId, Done done)>;
decltype(Kind::read) readRecords(Ask ask, const char* listKey, std::vector<const char*> fields);
// A Kind::whole for such a list: the reading before is a list (isRecordList) and the details hold a
// text under each of `keys`.
decltype(Kind::whole) wholeRecordList(std::vector<const char*> keys);
// Judges an order by a list of records (recordsIn): carried out once a record new since the
// reading before holds, under each field, the text the details hold under its key (record field,
// details key); else not carried out.
decltype(Kind::judge) newRecordWith(std::vector<std::pair<std::string, std::string>> fields);

// The check of an order whose own record, read once after the answer was lost, tells on its own
// (no reading before is needed): the order's mark among a status's likes, a friend's note in their
// profile, a wish in the wish list, the day's sign-in. `read` asks the server for the record and
// hands `done` the reply's body, or nullopt when the ask failed, once, on the main loop; `shows`
// tells from that body whether the order was carried out (NoAnswer when the body cannot tell, and
// the check asks again). The result is an UnsettledOrder::Course::check.
using ReadOnce = std::function<void(Done done)>;
using Shows = std::function<UnsettledOrder::Verdict(const Reading& body)>;
std::function<void(UnsettledOrder::Judged)> checkBy(ReadOnce read, Shows shows);

// The verdict of a record that holds the order's mark (a like, a wish) when `held` says so: when
// the order adds the mark, holding it means carried out; when it takes the mark away, the opposite.
UnsettledOrder::Verdict byMark(bool held, bool orderAddsMark);

}  // namespace RecordedOrder
