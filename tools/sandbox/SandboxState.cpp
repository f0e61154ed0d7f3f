/*
 * Turns a SandboxState into JSON and builds one back from JSON, refusing a document in which a
 * field has the wrong kind. Writing is plain: toJson joins what the small per-record functions
 * return. Reading goes through StateReader, one per JSON object; nested readers share a single
 * damage string, so the first mismatch at any depth stops the reading everywhere. fromJson owns
 * that string, fills a local state and returns it only if the string is still empty at the end.
 * Keys written by older sandboxes are read before their present counterparts, so the present ones
 * win. The lookups at the end hand out pointers into the member map.
 */
#include "tools/sandbox/SandboxState.h"

#include "platform/foundation/Digest.h"

#include <functional>

namespace sandbox {

using nlohmann::json;

// Walks the value recursively: a string is a document, an array or object is one if everything
// inside it is. Iterating an object gives its values, so keys are not looked at. Empty containers
// pass; numbers, booleans and null fail. {"a": ["x", {"b": "y"}]} passes, while {"a": ["x", 1]}
// fails on the 1.
bool isTextDocument(const json& value) {
    if (value.is_string()) return true;
    if (!value.is_array() && !value.is_object()) return false;
    for (const auto& inner : value) {
        if (!isTextDocument(inner)) return false;
    }
    return true;
}

namespace {

// Reads the fields of one object of the state file into typed values. An absent field keeps the
// value it had (its default); a field of the wrong kind is the damage, and the first one found
// is kept with the path that leads to it ("members.100200.orchard.growth"). Once damaged, the
// reader reads nothing more.
class StateReader {
public:
    // Holds references to `object` and `damage`, so both must outlive the reader. A value that is
    // not an object is recorded as damage here, which turns the later reads into no-ops. The check
    // uses path_ because `path` has already been moved from.
    StateReader(const json& object, std::string path, std::string& damage)
        : object_(object), path_(std::move(path)), damage_(damage) {
        check(object_.is_object(), path_, "an object");
    }

    // An absent field gives a null pointer, and `v &&` then skips the check, so absence is not
    // damage. A floating-point value such as 3.0 is refused even though it has no fraction.
    void number(const char* key, long long& out) {
        if (const json* v = field(key); v && check(v->is_number_integer(), at(key), "a whole number")) out = v->get<long long>();
    }
    // Starting `wide` from `out` keeps the default: when the field is absent or damaged, the same
    // value is cast back.
    void number(const char* key, int& out) {
        long long wide = out;
        number(key, wide);
        out = static_cast<int>(wide);
    }
    void text(const char* key, std::string& out) {
        if (const json* v = field(key); v && check(v->is_string(), at(key), "a text")) out = v->get<std::string>();
    }
    // Only JSON true and false count; 0, 1 or "true" are damage.
    void flag(const char* key, bool& out) {
        if (const json* v = field(key); v && check(v->is_boolean(), at(key), "true or false")) out = v->get<bool>();
    }
    // Appends to `out` without clearing it, so callers pass a vector that is still empty.
    void texts(const char* key, std::vector<std::string>& out) {
        each(key, [&](const json& v, const std::string& at) {
            if (check(v.is_string(), at, "a text")) out.push_back(v.get<std::string>());
        });
    }
    // An object of texts; the names in `skipped` are read apart.
    void textMap(const char* key, std::map<std::string, std::string>& out, std::initializer_list<const char*> skipped = {}) {
        members(key, [&](const std::string& name, const json& v, const std::string& at) {
            // A skipped name returns before the kind check, so its value may be something other
            // than a text without being damage.
            for (const char* s : skipped) {
                if (name == s) return;
            }
            if (check(v.is_string(), at, "a text")) out[name] = v.get<std::string>();
        });
    }
    void numberMap(const char* key, std::map<std::string, long long>& out) {
        members(key, [&](const std::string& name, const json& v, const std::string& at) {
            if (check(v.is_number_integer(), at, "a whole number")) out[name] = v.get<long long>();
        });
    }
    // A list of exactly N whole numbers.
    template <std::size_t N>
    void counts(const char* key, std::array<long long, N>& out) {
        const json* list = field(key);
        // Absence returns before check is called and leaves the default in `out`. A list that is
        // present must have exactly N entries: for the orchard's bottles, 7 or 9 numbers are
        // damage.
        if (!list || !check(list->is_array() && list->size() == N, at(key), "a list of the right length")) return;
        // Numbers are gathered in a copy, so `out` is replaced whole or not at all.
        std::array<long long, N> read{};
        for (std::size_t i = 0; i < N; ++i) {
            if (!check((*list)[i].is_number_integer(), at(key) + "." + std::to_string(i), "a whole number")) return;
            read[i] = (*list)[i].get<long long>();
        }
        out = read;
    }
    // A list of documents of texts.
    void documents(const char* key, std::vector<json>& out) {
        each(key, [&](const json& v, const std::string& at) {
            // isTextDocument alone would also accept a bare string or an array; the records listed
            // here must be objects at the top.
            if (check(v.is_object() && isTextDocument(v), at, "an object of texts")) out.push_back(v);
        });
    }
    // A list of records, each read by `read`.
    template <class T>
    void records(const char* key, std::vector<T>& out, const std::function<void(StateReader&, T&)>& read) {
        // Each record starts from T's defaults, so fields missing from an entry keep them. A
        // record that turns out damaged is still appended, but the loop ends there and fromJson
        // gives up the whole state.
        each(key, [&](const json& v, const std::string& at) {
            T record;
            StateReader inner(v, at, damage_);
            read(inner, record);
            out.push_back(std::move(record));
        });
    }
    // An object of records by name.
    template <class T>
    void recordMap(const char* key, std::map<std::string, T>& out, const std::function<void(StateReader&, T&)>& read) {
        members(key, [&](const std::string& name, const json& v, const std::string& at) {
            T record;
            // The inner reader gets the same damage string and the longer path, so a fault deep
            // inside is reported with its full path and also stops the outer loops.
            StateReader inner(v, at, damage_);
            read(inner, record);
            out.emplace(name, std::move(record));
        });
    }
    // The object under `key`, when present.
    void object(const char* key, const std::function<void(StateReader&)>& read) {
        // Reads into whatever the callback captured, so an absent object leaves that target as it
        // was.
        if (const json* v = field(key)) {
            StateReader inner(*v, at(key), damage_);
            // The inner constructor may just have found that the value is not an object; the
            // callback is then not run.
            if (damage_.empty()) read(inner);
        }
    }
    // Tells an absent key from an empty list, which the read methods treat alike. It answers false
    // once damage is recorded.
    bool has(const char* key) const { return damage_.empty() && object_.contains(key); }
    // A key the object cannot do without (every version wrote it): its absence is the damage.
    void required(const char* key) {
        // Looks only at presence; a value of the wrong kind is left to the read that follows.
        if (damage_.empty() && object_.is_object() && !object_.contains(key)) damage_ = at(key) + " is missing";
    }

private:
    // The named reads reach their values through here, so this one test is what makes a damaged
    // reader stop. A key holding null is not absent: it yields a pointer to a JSON null, which the
    // kind checks then refuse. The pointer leads into the document and is valid only as long as
    // that is.
    const json* field(const char* key) const {
        if (!damage_.empty()) return nullptr;
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    // The root reader has an empty path, so its keys come out as "members", not ".members".
    std::string at(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }
    // `where` is the whole path of the value checked.
    bool check(bool ok, const std::string& where, const char* kind) {
        // Writes only into an empty string, which is how the first damage survives later failures.
        // The texts read like "nextId is not a whole number", or "the state is not an object" when
        // the root itself is wrong.
        if (!ok && damage_.empty()) damage_ = (where.empty() ? std::string("the state") : where) + " is not " + kind;
        return ok;
    }
    void each(const char* key, const std::function<void(const json&, const std::string&)>& read) {
        const json* list = field(key);
        if (!list || !check(list->is_array(), at(key), "a list")) return;
        // Testing damage_ on each round ends the loop after the first bad entry. Indexes count
        // from 0, so a number in third place of a member's follows gives "members.100200.follows.2
        // is not a text".
        for (std::size_t i = 0; i < list->size() && damage_.empty(); ++i) read((*list)[i], at(key) + "." + std::to_string(i));
    }
    void members(const char* key, const std::function<void(const std::string&, const json&, const std::string&)>& read) {
        const json* map = field(key);
        if (!map || !check(map->is_object(), at(key), "an object")) return;
        // Uses an iterator rather than a range-for because the callback needs the key as well as
        // the value.
        for (auto it = map->begin(); it != map->end() && damage_.empty(); ++it) read(it.key(), it.value(), at(key) + "." + it.key());
    }

    const json& object_;
    std::string path_;
    std::string& damage_;
};

// Each record is written and read by one pair of functions, field by field in the same order.

json orchardJson(const Orchard& o) {
    // A braced list whose entries are all pairs starting with a string becomes a JSON object.
    // Empty vectors and maps come out as [] and {}, which the reader accepts as a list and an
    // object. A field added here but not in readOrchard would silently fall back to its default on
    // the next load, since absence is no damage.
    return {{"growth", o.growth},       {"mature", o.mature},         {"growing", o.growing},
            {"maturityTime", o.maturityTime}, {"lastWhite", o.lastWhite}, {"lastCommon", o.lastCommon},
            {"superManure", o.superManure}, {"shakes", o.shakes},     {"created", o.created},
            {"bottles", o.bottles},     {"booked", o.booked},         {"stolenBy", o.stolenBy},
            {"helpedBy", o.helpedBy}};
}

void readOrchard(StateReader& r, Orchard& o) {
    r.number("growth", o.growth);
    r.number("mature", o.mature);
    r.number("growing", o.growing);
    r.number("maturityTime", o.maturityTime);
    r.number("lastWhite", o.lastWhite);
    r.number("lastCommon", o.lastCommon);
    r.number("superManure", o.superManure);
    r.number("shakes", o.shakes);
    r.number("created", o.created);
    r.counts("bottles", o.bottles);
    r.texts("booked", o.booked);
    r.texts("stolenBy", o.stolenBy);
    r.numberMap("helpedBy", o.helpedBy);
}

// All four figures are stored as they stand, and readFruit takes them back without working out
// `total` from the others.
json fruitJson(const FruitAccount& f) {
    return {{"usable", f.usable}, {"used", f.used}, {"love", f.love}, {"total", f.total}};
}

void readFruit(StateReader& r, FruitAccount& f) {
    r.number("usable", f.usable);
    r.number("used", f.used);
    r.number("love", f.love);
    r.number("total", f.total);
}

json recordJson(const WalletRecord& w) {
    json entry = {{"amount", w.amount}, {"dateline", w.dateline}};
    // Status and message are written together, and only for a line that has a status. Other lines
    // carry just amount and dateline, and readRecord leaves their two absent fields empty.
    if (!w.status.empty()) {
        entry["status"] = w.status;
        entry["message"] = w.message;
    }
    return entry;
}

void readRecord(StateReader& r, WalletRecord& w) {
    r.text("amount", w.amount);
    r.text("status", w.status);
    r.text("message", w.message);
    r.text("dateline", w.dateline);
}

json walletJson(const Wallet& w) {
    // Starting from json::array() makes an empty list come out as []. A default json would be
    // null, which the reader refuses as not a list.
    json exchanges = json::array(), deposits = json::array();
    for (const auto& e : w.exchanges) exchanges.push_back(recordJson(e));
    for (const auto& d : w.deposits) deposits.push_back(recordJson(d));
    return {{"useable", w.useable}, {"freeze", w.freeze},       {"goldCoins", w.goldCoins}, {"agency", w.agency},
            {"tickets", w.tickets}, {"exchanges", exchanges}, {"deposits", deposits}};
}

void readWallet(StateReader& r, Wallet& w) {
    r.number("useable", w.useable);
    r.number("freeze", w.freeze);
    r.number("goldCoins", w.goldCoins);
    r.flag("agency", w.agency);
    r.number("tickets", w.tickets);
    // The record type is named explicitly because it cannot be deduced from a plain function
    // passed as a std::function.
    r.records<WalletRecord>("exchanges", w.exchanges, readRecord);
    r.records<WalletRecord>("deposits", w.deposits, readRecord);
}

json employeeJson(const Employee& e) {
    return {{"userId", e.userId}, {"state", e.state}, {"until", e.until}, {"giftDay", e.giftDay}, {"gifts", e.gifts}};
}

// An entry without "state" stays at "0", the default of a new Employee.
void readEmployee(StateReader& r, Employee& e) {
    r.text("userId", e.userId);
    r.text("state", e.state);
    r.number("until", e.until);
    r.text("giftDay", e.giftDay);
    r.number("gifts", e.gifts);
}

// The members `employees`, `fired` and `relations` are left out on purpose of this object, though
// readMember fills them: values loaded into them last only until the state is next written.
json memberJson(const Member& m) {
    json wishes = json::array(), contacts = json::array(), staff = json::array();
    for (const auto& e : m.staff) staff.push_back(employeeJson(e));
    for (const auto& w : m.wishes) {
        wishes.push_back({{"wishId", w.wishId}, {"wishType", w.wishType}, {"goodsId", w.goodsId}, {"content", w.content},
                          {"dateline", w.dateline}});
    }
    for (const auto& c : m.contacts) {
        contacts.push_back({{"contactId", c.contactId},     {"contactName", c.contactName}, {"mobileNumber", c.mobileNumber},
                            {"userIndustry", c.userIndustry}, {"userCompany", c.userCompany}, {"userJob", c.userJob}});
    }
    return {{"userId", m.userId},       {"mobile", m.mobile},       {"passwordHash", m.passwordHash},
            {"profile", m.profile},     {"hasAvatar", m.hasAvatar},
            {"fruit", fruitJson(m.fruit)}, {"orchard", orchardJson(m.orchard)}, {"wallet", walletJson(m.wallet)},
            {"wishes", wishes},         {"wishesVisible", m.wishesVisible}, {"worth", m.worth},
            {"boss", m.boss},           {"fawnedDay", m.fawnedDay}, {"staff", staff},
            {"follows", m.follows},     {"notes", m.notes},         {"contacts", contacts},
            {"signedInDay", m.signedInDay}};
}

// Where an older and a present key hold the same thing, their order here decides which wins.
void readMember(StateReader& r, Member& m) {
    r.text("userId", m.userId);
    r.text("mobile", m.mobile);
    r.text("passwordHash", m.passwordHash);
    // An earlier sandbox kept the password's MD5 itself, which logs in as it stands.
    std::string md5;
    r.text("passwordMd5", md5);
    // passwordHash must be read before this line: an MD5 is hashed only if the stored value is not
    // already a secret hash, so a present hash is never replaced. memberJson writes just
    // passwordHash, so the conversion is not repeated after a save.
    if (!md5.empty() && !platform::digest::isSecretHash(m.passwordHash)) m.passwordHash = platform::digest::secretHash(md5);
    // An earlier sandbox kept the avatar's flag among the profile's texts.
    r.object("profile", [&](StateReader& p) { p.flag("hasAvatar", m.hasAvatar); });
    // Without the skipped name, the boolean an older file keeps here would be refused as "not a
    // text".
    r.textMap("profile", m.profile, {"hasAvatar"});
    r.flag("hasAvatar", m.hasAvatar);
    r.object("fruit", [&](StateReader& f) { readFruit(f, m.fruit); });
    r.object("orchard", [&](StateReader& o) { readOrchard(o, m.orchard); });
    r.object("wallet", [&](StateReader& w) { readWallet(w, m.wallet); });
    r.records<Wish>("wishes", m.wishes, [](StateReader& w, Wish& wish) {
        w.text("wishId", wish.wishId);
        w.text("wishType", wish.wishType);
        w.text("goodsId", wish.goodsId);
        w.text("content", wish.content);
        w.text("dateline", wish.dateline);
    });
    r.text("wishesVisible", m.wishesVisible);
    r.number("worth", m.worth);
    r.text("boss", m.boss);
    r.text("fawnedDay", m.fawnedDay);
    r.records<Employee>("staff", m.staff, readEmployee);
    r.texts("follows", m.follows);
    r.textMap("notes", m.notes);
    // This list, `fired` and `relations` have no counterpart in memberJson; they are read so that
    // older files keep their content until it is carried over.
    r.texts("employees", m.employees);
    r.texts("fired", m.fired);
    r.textMap("relations", m.relations);
    r.records<Contact>("contacts", m.contacts, [](StateReader& c, Contact& contact) {
        c.text("contactId", contact.contactId);
        c.text("contactName", contact.contactName);
        c.text("mobileNumber", contact.mobileNumber);
        c.text("userIndustry", contact.userIndustry);
        c.text("userCompany", contact.userCompany);
        c.text("userJob", contact.userJob);
    });
    r.text("signedInDay", m.signedInDay);
}

json bottleJson(const WishBottle& b) {
    return {{"wishBottleId", b.wishBottleId}, {"userId", b.userId},           {"userNickName", b.userNickName},
            {"targetUserId", b.targetUserId}, {"contentType", b.contentType}, {"wishContent", b.wishContent},
            {"pubTime", b.pubTime},           {"shaken", b.shaken}};
}

// Everything but `shaken` is a text, so a pubTime given as a number is damage.
void readBottle(StateReader& r, WishBottle& b) {
    r.text("wishBottleId", b.wishBottleId);
    r.text("userId", b.userId);
    r.text("userNickName", b.userNickName);
    r.text("targetUserId", b.targetUserId);
    r.text("contentType", b.contentType);
    r.text("wishContent", b.wishContent);
    r.text("pubTime", b.pubTime);
    r.flag("shaken", b.shaken);
}

}  // namespace

// Leaves out `port`, which fromJson still reads from older files.
json SandboxState::toJson() const {
    json out = {{"nextId", nextId}, {"steals", steals}, {"nextBottleId", nextBottleId},
                {"nextApplyId", nextApplyId}, {"nextStoreNumber", nextStoreNumber}, {"nextContactId", nextContactId},
                {"nextWishId", nextWishId}, {"nextChatId", nextChatId}, {"bookedTrades", bookedTrades}, {"usedCards", usedCards},
                {"mallOrders", mallOrders}, {"reports", reports}, {"feedback", feedback}};
    // Creating the object first matters when there are no members: otherwise the key would be
    // missing, and fromJson would refuse the saved state with "members is missing".
    out["members"] = json::object();
    for (const auto& [id, m] : members) out["members"][id] = memberJson(m);
    out["neighbours"] = json::object();
    for (const auto& [id, n] : neighbours) {
        out["neighbours"][id] = {{"orchard", orchardJson(n.orchard)}, {"fruit", fruitJson(n.fruit)},
                                 {"vipLevel", n.vipLevel},           {"vipUntil", n.vipUntil},
                                 {"worth", n.worth}};
    }
    out["bottles"] = json::array();
    for (const auto& b : bottles) out["bottles"].push_back(bottleJson(b));
    out["followEvents"] = json::array();
    for (const auto& e : followEvents) {
        out["followEvents"].push_back(
            {{"userId", e.userId}, {"targetUserId", e.targetUserId}, {"followed", e.followed}, {"time", e.time}});
    }
    out["membersSeeded"] = membersSeeded;
    // The key is written only once the list has been started. An empty started list is saved as []
    // and comes back as an empty list, not as nullopt.
    if (applications) out["applications"] = *applications;
    if (stores) out["stores"] = *stores;
    // The counters are written flat, so the older nested "next" object disappears with the first
    // save.
    out["feed"] = {{"nextStatus", feed.nextStatus}, {"nextComment", feed.nextComment}, {"nextWords", feed.nextWords},
                   {"nextPicture", feed.nextPicture}, {"seeded", feed.seeded}, {"wordsSeeded", feed.wordsSeeded},
                   {"oneEntryEach", feed.oneEntryEach}, {"likesMatched", feed.likesMatched}, {"statuses", feed.statuses},
                   {"words", feed.words}};
    return out;
}

// `damage` is declared before the reader and lives as long as it does, as the reader keeps a
// reference. Everything is read into `s`, so the caller gets either the complete state or an error
// carrying the damage text.
platform::Result<SandboxState> SandboxState::fromJson(const json& file) {
    SandboxState s;
    std::string damage;
    StateReader r(file, "", damage);
    // The members make the world: a state without them is no state of a sandbox's.
    r.required("members");
    r.number("nextId", s.nextId);
    r.number("port", s.port);
    r.recordMap<Member>("members", s.members, readMember);
    // Both nested objects may be absent; the neighbour then keeps a default orchard and fruit, and
    // vipLevel and worth stay at -1.
    r.recordMap<Neighbour>("neighbours", s.neighbours, [](StateReader& n, Neighbour& neighbour) {
        n.object("orchard", [&](StateReader& o) { readOrchard(o, neighbour.orchard); });
        n.object("fruit", [&](StateReader& f) { readFruit(f, neighbour.fruit); });
        n.number("vipLevel", neighbour.vipLevel);
        n.number("vipUntil", neighbour.vipUntil);
        n.number("worth", neighbour.worth);
    });
    r.number("steals", s.steals);
    r.number("nextBottleId", s.nextBottleId);
    r.number("nextApplyId", s.nextApplyId);
    r.number("nextStoreNumber", s.nextStoreNumber);
    r.number("nextContactId", s.nextContactId);
    r.number("nextWishId", s.nextWishId);
    r.number("nextChatId", s.nextChatId);
    r.records<WishBottle>("bottles", s.bottles, readBottle);
    r.records<FollowEvent>("followEvents", s.followEvents, [](StateReader& e, FollowEvent& event) {
        e.text("userId", event.userId);
        e.text("targetUserId", event.targetUserId);
        e.flag("followed", event.followed);
        e.number("time", event.time);
    });
    r.flag("membersSeeded", s.membersSeeded);
    r.texts("bookedTrades", s.bookedTrades);
    r.texts("usedCards", s.usedCards);
    // emplace makes the optional hold a list, so it must run only if the key exists; otherwise
    // every loaded state would look as if its applications had been started.
    if (r.has("applications")) r.documents("applications", s.applications.emplace());
    if (r.has("stores")) r.documents("stores", s.stores.emplace());
    r.documents("mallOrders", s.mallOrders);
    r.documents("reports", s.reports);
    r.documents("feedback", s.feedback);
    r.object("feed", [&](StateReader& f) {
        // An earlier sandbox kept the counters in an object of their own.
        f.object("next", [&](StateReader& next) {
            next.number("status", s.feed.nextStatus);
            next.number("comment", s.feed.nextComment);
            next.number("words", s.feed.nextWords);
            next.number("picture", s.feed.nextPicture);
        });
        f.number("nextStatus", s.feed.nextStatus);
        f.number("nextComment", s.feed.nextComment);
        f.number("nextWords", s.feed.nextWords);
        f.number("nextPicture", s.feed.nextPicture);
        f.flag("seeded", s.feed.seeded);
        f.flag("wordsSeeded", s.feed.wordsSeeded);
        f.flag("oneEntryEach", s.feed.oneEntryEach);
        f.flag("likesMatched", s.feed.likesMatched);
        f.documents("statuses", s.feed.statuses);
        f.documents("words", s.feed.words);
    });
    // A member is looked up by map key but also carries its id, and the two must agree. An absent
    // userId stays empty and fails against an id like "100200", so the field is in effect
    // required. Testing damage first keeps an earlier message and names only the first mismatch.
    for (const auto& [id, m] : s.members) {
        if (damage.empty() && m.userId != id) damage = "members." + id + ".userId is not the member's id";
    }
    if (!damage.empty()) return platform::Error(platform::ErrorCode::InvalidArgument, damage);
    return s;
}

// Returns null for an unknown id. The pointer refers to the map's own entry: adding other members
// leaves it valid, while erasing this one or destroying the state ends it.
Member* SandboxState::member(const std::string& userId) {
    auto it = members.find(userId);
    return it == members.end() ? nullptr : &it->second;
}

const Member* SandboxState::member(const std::string& userId) const {
    auto it = members.find(userId);
    return it == members.end() ? nullptr : &it->second;
}

// Goes through the members in order of their ids as text and returns the first match, so with
// duplicate numbers the lowest id wins. An empty `mobile` matches a member whose own is empty.
Member* SandboxState::memberByMobile(const std::string& mobile) {
    for (auto& [id, m] : members) {
        if (m.mobile == mobile) return &m;
    }
    return nullptr;
}

}  // namespace sandbox
