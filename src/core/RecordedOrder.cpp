#include "core/RecordedOrder.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/KeptFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <utility>

namespace RecordedOrder {

namespace {

constexpr const char* kLog = "orders";

using Verdict = UnsettledOrder::Verdict;

// The orders kept in the file: this run's, and those an earlier run left that wait for a later
// start (no order: their scope was taken when they were resumed, or nobody resumed them).
struct Keeper {
    struct Entry {
        const UnsettledOrder* order = nullptr;
        nlohmann::json kept;   // kind, memberId, before, details, wentOut, notFound
    };
    std::optional<platform::KeptFile> file;
    std::vector<Entry> entries;
};

Keeper& keeper() {
    static Keeper& kept = platform::ProcessState::keep("core.recordedOrders", new Keeper, [](Keeper& k) { k = Keeper{}; });
    return kept;
}

double wallSeconds() { return platform::unixSeconds(platform::RunLoop::main().clock().wallNow()); }

const Kind* kindNamed(const std::vector<Kind>& kinds, const std::string& name) {
    const auto it = std::find_if(kinds.begin(), kinds.end(), [&](const Kind& k) { return k.kind == name && k.whole; });
    return it == kinds.end() ? nullptr : &*it;
}

// Whether a kept entry is whole: every value of the shape it is written in, and, of a kind
// this run knows, what the kind needs.
bool wholeEntry(const nlohmann::json& e, const std::vector<Kind>* kinds) {
    const auto text = [&](const char* key) {
        const auto* v = platform::json::find(e, key);
        return v && v->is_string() && !v->get<std::string>().empty();
    };
    const auto* details = platform::json::find(e, "details");
    const auto* wentOut = platform::json::find(e, "wentOut");
    const auto* notFound = platform::json::find(e, "notFound");
    if (!e.is_object() || !text("kind") || !text("memberId") || !platform::json::find(e, "before") || !details ||
        !details->is_object() || !wentOut || !wentOut->is_number() || !notFound || !notFound->is_boolean()) {
        return false;
    }
    if (!kinds) return true;
    const Kind* kind = kindNamed(*kinds, e["kind"].get<std::string>());
    return kind && kind->whole(e["before"], *details);
}

void resume(const Kind& kind, const nlohmann::json& kept);

// Reads the file when it has not been read whole yet; with `kinds`, what it holds is checked
// again (a write before the start's resumeKept keeps what it holds as it is).
void readKept(const std::vector<Kind>* kinds) {
    Keeper& k = keeper();
    if (k.file && !k.file->unread()) return;
    if (!k.file) k.file.emplace(keptFile(), kLog, platform::KeptFile::Audience::Person);
    std::vector<nlohmann::json> found;
    const auto read = k.file->read(
        [&found, kinds](const nlohmann::json& document, std::vector<std::string>& damage) {
            const auto* list = platform::json::find(document, "orders");
            if (!list || !list->is_array()) {
                damage.push_back(list ? "orders is not a list" : "orders is missing");
                return;
            }
            for (std::size_t i = 0; i < list->size(); ++i) {
                if (wholeEntry((*list)[i], kinds)) found.push_back((*list)[i]);
                else damage.push_back("orders." + std::to_string(i) + " is not an order this client checks");
            }
        },
        "the orders it could be read for are checked again");
    for (auto& kept : found) {
        const Kind* kind = kinds ? kindNamed(*kinds, kept["kind"].get<std::string>()) : nullptr;
        if (kind) resume(*kind, kept);
        else k.entries.push_back({nullptr, std::move(kept)});
    }
    if (read == platform::KeptFile::Found::Damaged && !k.entries.empty()) {
        // What could be read goes into a new file.
        nlohmann::json list = nlohmann::json::array();
        for (const auto& e : k.entries) list.push_back(e.kept);
        if (auto written = k.file->write(nlohmann::json{{"orders", list}}.dump(), platform::files::Access::OwnerOnly);
            !written) {
            platform::logLine(kLog, "the unsettled orders could not be kept: " + written.error().message);
        }
    }
}

// Writes the orders kept. `staleBehind`: the file as it stands holds an order told since: when it
// cannot be written, it goes, so that no later
// start judges an order against it or tells one twice; the next write that can puts this run's in
// its place. A file that only lacks a new order stays as it is.
void writeKept(bool staleBehind) {
    readKept(nullptr);
    Keeper& k = keeper();
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : k.entries) list.push_back(e.kept);
    auto written = platform::files::createDirectories(k.file->path().parent_path());
    // The person's orders: this user's alone.
    if (written) written = k.file->write(nlohmann::json{{"orders", list}}.dump(), platform::files::Access::OwnerOnly);
    if (written) return;
    // A full disk is told by the one notice for it, a file that cannot be read by the file's own:
    // the orders go on in this run either way.
    platform::logLine(kLog, "the unsettled orders could not be kept: " + written.error().message);
    if (!staleBehind || k.file->unread() || !platform::files::exists(k.file->path())) return;
    if (auto removed = platform::files::remove(k.file->path()); !removed) {
        platform::logLine(kLog, "the unsettled orders kept before could not be taken out: " + removed.error().message);
    }
}

Keeper::Entry* entryOf(const UnsettledOrder& order) {
    auto& entries = keeper().entries;
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const Keeper::Entry& e) { return e.order == &order; });
    return it == entries.end() ? nullptr : &*it;
}

// Once told: not found, and still looked for, it stays kept as such; at its end it is no longer
// kept.
std::function<void(const UnsettledOrder&)> settledThen(const Kind& kind, nlohmann::json details) {
    return [own = kind.settled, details = std::move(details)](const UnsettledOrder& order) {
        if (auto* entry = entryOf(order)) {
            if (order.lookedFor()) {
                if (!entry->kept["notFound"].get<bool>()) {
                    entry->kept["notFound"] = true;
                    // Kept as checking, it would only be checked again in full at a next start.
                    writeKept(false);
                }
            } else {
                std::erase_if(keeper().entries, [&](const Keeper::Entry& e) { return e.order == &order; });
                writeKept(true);
            }
        }
        if (own) own(order, details);
    };
}

// The check: the records read again, judged against `before`.
std::function<void(UnsettledOrder::Judged)> checkOf(const Kind& kind, const std::string& member,
                                                   const nlohmann::json& details,
                                                   std::shared_ptr<std::weak_ptr<UnsettledOrder>> self,
                                                   nlohmann::json before) {
    return [read = kind.read, judge = kind.judge, member, details, self,
            before = std::move(before)](UnsettledOrder::Judged judged) {
        read(member, details, [judge, details, self, before, judged = std::move(judged)](std::optional<Reading> after) {
            if (!after) {
                judged(Verdict::NoAnswer);
                return;
            }
            nlohmann::json learnt;
            const auto verdict = judge(before, *after, details, learnt);
            if ((verdict == Verdict::CarriedOut || verdict == Verdict::Refused) && !learnt.is_null()) {
                if (auto order = self->lock()) order->learn(std::move(learnt));
            }
            judged(verdict);
        });
    };
}

void resume(const Kind& kind, const nlohmann::json& kept) {
    const std::string member = kept["memberId"].get<std::string>();
    const nlohmann::json& details = kept["details"];
    auto self = std::make_shared<std::weak_ptr<UnsettledOrder>>();
    auto course = courseOf(kind, member, details);
    course.check = checkOf(kind, member, details, self, kept["before"]);
    course.settled = settledThen(kind, details);
    auto order = UnsettledOrders::begin(std::move(course), nullptr);
    if (!order) {
        // Another of the member's is out in this run already: kept as it is, checked at the next
        // start.
        keeper().entries.push_back({nullptr, kept});
        return;
    }
    *self = order;
    keeper().entries.push_back({order.get(), kept});
    if (kept["notFound"].get<bool>()) {
        order->lookAgainAfterRestart(wallSeconds() - kept["wentOut"].get<double>());
        return;
    }
    platform::logLine(kLog, kind.kind + ": kept by an earlier run, checked again");
    order->failed(true);
}

}  // namespace

UnsettledOrder::Course courseOf(const Kind& kind, const std::string& memberId, const nlohmann::json& details) {
    UnsettledOrder::Course course;
    course.kind = kind.kind;
    course.scope = kind.scope;
    course.memberId = memberId;
    course.name = kind.name;
    course.again = kind.again;
    course.whereToLook = kind.whereToLook;
    if (kind.tellElsewhere) {
        course.tellElsewhere = [tell = kind.tellElsewhere, details](const UnsettledOrder& order) { tell(order, details); };
    }
    if (kind.settled) {
        course.settled = [own = kind.settled, details](const UnsettledOrder& order) { own(order, details); };
    }
    return course;
}

bool mayGo(const Kind& kind, platform::WeakRef<UnsettledOrderWatcher> watcher, std::function<void()> retry,
           UnsettledOrders::Say say) {
    return UnsettledOrders::mayGo(courseOf(kind, TSRSystemInfoTool::getUserId(), nlohmann::json::object()),
                                  std::move(watcher), std::move(retry), std::move(say));
}

std::shared_ptr<UnsettledOrder> place(const Kind& kind, nlohmann::json details,
                                      platform::WeakRef<UnsettledOrderWatcher> watcher,
                                      std::function<void(const std::shared_ptr<UnsettledOrder>&)> send) {
    const std::string member = TSRSystemInfoTool::getUserId();
    auto course = courseOf(kind, member, details);
    course.settled = settledThen(kind, details);
    UnsettledOrders::Judging<Reading> judging;
    judging.read = [read = kind.read, member, details](std::function<void(std::optional<Reading>)> done) {
        read(member, details, std::move(done));
    };
    judging.judge = [judge = kind.judge, details](const Reading& before, const Reading& after) {
        nlohmann::json learnt;
        return judge(before, after, details, learnt);
    };
    judging.learnt = [judge = kind.judge, details](const Reading& before, const Reading& after) {
        nlohmann::json learnt;
        judge(before, after, details, learnt);
        return learnt;
    };
    judging.readsFirst = kind.readsFirst;
    if (kind.whole) {
        // Kept from just before it goes out, with the reading taken then.
        judging.goingOut = [kindName = kind.kind, member, details](const UnsettledOrder& order, const Reading& before) {
            keeper().entries.push_back({&order,
                                        {{"kind", kindName},
                                         {"memberId", member},
                                         {"before", before},
                                         {"details", details},
                                         {"wentOut", wallSeconds()},
                                         {"notFound", false}}});
            writeKept(false);
        };
    }
    return UnsettledOrders::beginJudged(std::move(course), std::move(watcher), std::move(judging), std::move(send));
}

void resumeKept(std::vector<Kind> kinds) { readKept(&kinds); }

std::filesystem::path keptFile() { return platform::paths::library() / "orders" / "unsettled.json"; }

std::vector<nlohmann::json> newRecords(const nlohmann::json& before, const nlohmann::json& after) {
    std::vector<nlohmann::json> fresh;
    if (!after.is_array()) return fresh;
    const std::size_t held = before.is_array() ? before.size() : 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Where what was held before begins again, as far as both lists go.
        bool begins = held > 0;
        for (std::size_t j = 0; begins && j < held && i + j < after.size(); ++j) begins = after[i + j] == before[j];
        if (begins) break;
        fresh.push_back(after[i]);
    }
    return fresh;
}

Reading recordsIn(const nlohmann::json& body, const char* listKey, const std::vector<const char*>& fields) {
    Reading records = Reading::array();
    for (const auto& entry : platform::json::array(body, listKey)) {
        Reading record = Reading::object();
        for (const char* field : fields) record[field] = platform::json::text(entry, field).value_or("");
        records.push_back(std::move(record));
    }
    return records;
}

bool isRecordList(const Reading& reading) {
    return reading.is_array() && std::all_of(reading.begin(), reading.end(), [](const nlohmann::json& record) {
               return record.is_object() &&
                      std::all_of(record.begin(), record.end(), [](const nlohmann::json& v) { return v.is_string(); });
           });
}

decltype(Kind::read) readRecords(Ask ask, const char* listKey, std::vector<const char*> fields) {
    return [ask = std::move(ask), listKey, fields = std::move(fields)](const std::string& member,
                                                                        const nlohmann::json&, Done done) {
        ask(member, [listKey, fields, done = std::move(done)](std::optional<Reading> body) {
            done(body ? std::optional(recordsIn(*body, listKey, fields)) : std::nullopt);
        });
    };
}

decltype(Kind::whole) wholeRecordList(std::vector<const char*> keys) {
    return [keys = std::move(keys)](const Reading& before, const nlohmann::json& details) {
        return isRecordList(before) && std::all_of(keys.begin(), keys.end(), [&](const char* key) {
                   return platform::json::text(details, key).has_value();
               });
    };
}

decltype(Kind::judge) newRecordWith(std::vector<std::pair<std::string, std::string>> fields) {
    return [fields = std::move(fields)](const Reading& before, const Reading& after, const nlohmann::json& details,
                                        nlohmann::json&) {
        for (const auto& record : newRecords(before, after)) {
            const bool matches = std::all_of(fields.begin(), fields.end(), [&](const auto& f) {
                const auto held = platform::json::text(record, f.first.c_str());
                return held && held == platform::json::text(details, f.second.c_str());
            });
            if (matches) return Verdict::CarriedOut;
        }
        return Verdict::NotCarriedOut;
    };
}

std::function<void(UnsettledOrder::Judged)> checkBy(ReadOnce read, Shows shows) {
    return [read = std::move(read), shows = std::move(shows)](UnsettledOrder::Judged judged) {
        read([shows, judged = std::move(judged)](std::optional<Reading> body) {
            judged(body ? shows(*body) : UnsettledOrder::Verdict::NoAnswer);
        });
    };
}

UnsettledOrder::Verdict byMark(bool held, bool orderAddsMark) {
    return held == orderAddsMark ? UnsettledOrder::Verdict::CarriedOut : UnsettledOrder::Verdict::NotCarriedOut;
}

}  // namespace RecordedOrder
