// The sandbox's fault mode: replies that go wrong on purpose, per operation, for the fault
// matrix tests and the monkey; and replies held on their way, for the scenarios.

#include "tools/sandbox/SandboxServer.h"

#include "tools/sandbox/SandboxSupport.h"

namespace sandbox {

using platform::testing::FixtureReply;
using platform::testing::FixtureRequest;

namespace {

// The fields that name whom a request is for.
constexpr const char* kUserFields[] = {"userId", "uid", "userAccount", "fromUserId"};

// An upper bound for the doubling in damagedBody, not the exact size of the text it makes.
constexpr std::size_t kHugeTextBytes = 1 << 20;

// The walks and damages below pass over this key, so a client still reads the operation's own
// result and goes on to the damaged fields.
bool isResultCode(const std::string& key) { return key == "resultCode"; }

// Applies `change` to every value inside `value` (depth first, the value itself last); in
// arrays, to the first element only when `firstRecordOnly`.
void eachValue(nlohmann::json& value, bool firstRecordOnly, const std::function<void(nlohmann::json&)>& change) {
    if (value.is_object()) {
        for (auto& [key, inner] : value.items()) {
            if (!isResultCode(key)) eachValue(inner, firstRecordOnly, change);
        }
    } else if (value.is_array()) {
        // With `firstRecordOnly`, a list of ten records has only record 0 visited; the keys of an
        // object are still walked in full.
        for (std::size_t i = 0; i < value.size() && (!firstRecordOnly || i == 0); ++i) {
            eachValue(value[i], firstRecordOnly, change);
        }
    }
    // Coming last, the change sees a container whose contents are already changed, so it may move
    // them out or replace the container without upsetting the walk.
    change(value);
}

// The body of a success envelope damaged as `fault` says; null for a fault that is not a shape.
nlohmann::json damagedBody(SandboxServer::Fault fault, nlohmann::json body) {
    using Fault = SandboxServer::Fault;
    // Copied before the body is altered; a body without a code counts as "0".
    const nlohmann::json code = body.is_object() && body.contains("resultCode") ? body["resultCode"] : "0";
    switch (fault) {
    case Fault::MissingKeys: return nlohmann::json{{"resultCode", code}};
    case Fault::Nulls:
        // Only the top level is nulled, as nested values go with their parents; a body that is not
        // an object stays as it is.
        if (body.is_object()) {
            for (auto& [key, value] : body.items()) {
                if (!isResultCode(key)) value = nullptr;
            }
        }
        return body;
    case Fault::NumbersForTexts:
        eachValue(body, false, [](nlohmann::json& v) {
            if (v.is_string()) v = 12345;
        });
        return body;
    case Fault::ArraysForObjects:
        // Walks the entries rather than the body itself, which must stay an object for its
        // resultCode to be found. Keys are lost and values kept in key order:
        // {"dic":{"b":{"c":1},"a":2}} becomes {"dic":[2,[1]]}.
        for (auto& [key, value] : body.items()) {
            if (isResultCode(key)) continue;
            eachValue(value, false, [](nlohmann::json& v) {
                if (!v.is_object()) return;
                nlohmann::json values = nlohmann::json::array();
                for (auto& inner : v) values.push_back(std::move(inner));
                v = std::move(values);
            });
        }
        return body;
    case Fault::HugeTexts: {
        bool made = false;
        // `made` limits the damage to the first text met; later ones keep their values.
        eachValue(body, true, [&made](nlohmann::json& v) {
            if (made || !v.is_string()) return;
            std::string huge;
            // Doubles whole characters, so the text stays valid UTF-8: from 3 bytes up to 786432,
            // since another doubling would give 1572864, over the limit of 1048576.
            for (huge = "特"; huge.size() * 2 <= kHugeTextBytes;) huge += huge;
            v = std::move(huge);
            made = true;
        });
        return body;
    }
    default: return nullptr;
    }
}

}  // namespace

const char* SandboxServer::faultName(Fault fault) {
    switch (fault) {
    case Fault::ServerError: return "HTTP 500";
    case Fault::TimeOut: return "time-out";
    case Fault::Dropped: return "dropped connection";
    case Fault::CutShort: return "body cut short";
    case Fault::MissingKeys: return "missing keys";
    case Fault::Nulls: return "nulls";
    case Fault::NumbersForTexts: return "numbers for texts";
    case Fault::ArraysForObjects: return "arrays for objects";
    case Fault::HugeTexts: return "a 1 MB text";
    case Fault::OtherUser: return "another user's reply";
    }
    return "?";
}

// The result differs from the argument whatever it is: "100002" gives "100003", and anything else,
// even an empty id, gives "100002".
std::string SandboxServer::otherUserThan(const std::string& userId) {
    return userId == "100002" ? "100003" : "100002";
}

// Faults for one operation queue up and are met in the order given, one per request. An empty
// `mod` stands for any operation of the script.
void SandboxServer::faultNext(const std::string& script, const std::string& mod, Fault fault) {
    std::lock_guard l(faultsMutex_);
    faults_[{script, mod}].push_back(fault);
}

std::size_t SandboxServer::faultsWaiting() {
    std::lock_guard l(faultsMutex_);
    std::size_t n = 0;
    for (const auto& [key, faults] : faults_) n += faults.size();
    return n;
}

// Taken before a step, this count can be passed to faultsMetSince to get just the faults met after
// it.
std::size_t SandboxServer::faultsMet() {
    std::lock_guard l(faultsMutex_);
    return faultsMet_.size();
}

std::vector<SandboxServer::MetFault> SandboxServer::faultsMetSince(std::size_t first) {
    std::lock_guard l(faultsMutex_);
    // Guards the iterator arithmetic below, which must not pass the end. With five met, 3 gives
    // the last two and 5 gives none.
    if (first >= faultsMet_.size()) return {};
    return {faultsMet_.begin() + static_cast<std::ptrdiff_t>(first), faultsMet_.end()};
}

// Holds add up: two calls hold two.
void SandboxServer::holdNext(const std::string& script, const std::string& mod) {
    std::lock_guard l(faultsMutex_);
    ++holds_[{script, mod}];
}

void SandboxServer::holdRequestNext(const std::string& script, const std::string& mod) {
    std::lock_guard l(faultsMutex_);
    ++requestHolds_[{script, mod}];
}

// Serves both hold maps. Unlike takeFault, it matches `mod` exactly, with no fallback to an empty
// one.
bool SandboxServer::takeHold(Holds& holds, const std::string& script, const std::string& mod) {
    std::lock_guard l(faultsMutex_);
    auto it = holds.find({script, mod});
    if (it == holds.end()) return false;
    // Dropping the entry at zero keeps every stored count at one or more, so being found is enough
    // to hold.
    if (--it->second == 0) holds.erase(it);
    return true;
}

std::optional<SandboxServer::Fault> SandboxServer::takeFault(const std::string& script, const std::string& mod) {
    std::lock_guard l(faultsMutex_);
    // A fault queued for this very operation goes before one queued for the whole script.
    for (const std::string& key : {mod, std::string()}) {
        auto it = faults_.find({script, key});
        if (it == faults_.end() || it->second.empty()) continue;
        const Fault fault = it->second.front();
        it->second.erase(it->second.begin());
        if (it->second.empty()) faults_.erase(it);
        // Logged under the operation actually asked for, even when the fault was queued with an
        // empty `mod`.
        faultsMet_.push_back({script, mod, fault});
        return fault;
    }
    return std::nullopt;
}

// The first three faults reply without calling answer, so the operation is not carried out; the
// others call it and spoil only what comes back, or whom it is for.
std::optional<FixtureReply> SandboxServer::faultyReply(Fault fault, const FixtureRequest& request) {
    switch (fault) {
    case Fault::ServerError: return FixtureReply::withStatus(500, "sandbox: failed on purpose");
    case Fault::TimeOut: return FixtureReply::neverAnswer();
    case Fault::Dropped: return FixtureReply::dropConnection();
    case Fault::OtherUser: {
        FixtureRequest other = request;
        for (auto* fields : {&other.fields, &other.queryFields}) {
            for (auto& [name, value] : *fields) {
                for (const char* userField : kUserFields) {
                    if (name == userField) value = otherUserThan(value);
                }
            }
        }
        return answer(other);
    }
    default: break;
    }
    auto reply = answer(request);
    // With no reply, or one that is itself no plain answer, there is no body to damage.
    if (!reply || reply->action != FixtureReply::Action::Answer) return reply;
    if (fault == Fault::CutShort) {
        const std::size_t whole = reply->body.size();
        // Half the body goes with the full length: of 1001 bytes, 500 are passed on along with
        // 1001.
        return FixtureReply::cutShort(reply->body.substr(0, whole / 2), whole, reply->contentType);
    }
    // Parsing without exceptions gives a discarded value for a body that is not JSON; it is no
    // object, so that reply passes unchanged.
    auto envelope = nlohmann::json::parse(reply->body, nullptr, false);
    if (!envelope.is_object() || !envelope.contains("resultBody")) return reply;
    envelope["resultBody"] = damagedBody(fault, std::move(envelope["resultBody"]));
    reply->body = envelope.dump();
    return reply;
}

}  // namespace sandbox
