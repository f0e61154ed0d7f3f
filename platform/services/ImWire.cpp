/*
 * Turns IM values into JSON objects and back for the trip between processes. Each toJson writes
 * the keys its matching reader looks for, so a key renamed on one side must be renamed on the
 * other. The readers fetch single fields through read(), and all but errorFrom give nullopt when a
 * required field is missing or mistyped, so no half-filled value gets out. Grants and call signals
 * are built from the smaller forms.
 */
#include "platform/services/ImWire.h"

#include "platform/services/ImError.h"

#include <string>

namespace platform::im::wire {

namespace {

// Fills out and returns true only if the key exists and its JSON type fits T. On failure out keeps
// its old value, which errorFrom relies on for its defaults. Nothing is converted: the string "5"
// or the number 5.0 is refused where an integer is wanted.
template <typename T>
bool read(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) return false;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) return false;
    } else {
        if (!it->is_number_integer()) return false;
    }
    out = it->get<T>();
    return true;
}

}  // namespace

nlohmann::json toJson(const ImEnvelope& e) {
    // A braced list whose items are all pairs starting with a string becomes a JSON object, not an
    // array.
    return {{"messageId", e.messageId}, {"from", e.from},           {"to", e.to},         {"isGroup", e.isGroup},
            {"timestamp", e.timestamp}, {"encrypted", e.encrypted}, {"bodies", e.bodies}, {"ext", e.ext}};
}

std::optional<ImEnvelope> envelopeFrom(const nlohmann::json& j) {
    ImEnvelope e;
    if (!j.is_object() || !read(j, "messageId", e.messageId) || !read(j, "from", e.from) || !read(j, "to", e.to) ||
        !read(j, "isGroup", e.isGroup) || !read(j, "timestamp", e.timestamp) || !read(j, "encrypted", e.encrypted) ||
        !read(j, "bodies", e.bodies) || !read(j, "ext", e.ext))
        return std::nullopt;
    return e;
}

nlohmann::json toJson(const ImGroup& g) {
    return {{"groupId", g.groupId}, {"groupSubject", g.groupSubject}, {"isPublic", g.isPublic}};
}

std::optional<ImGroup> groupFrom(const nlohmann::json& j) {
    ImGroup g;
    if (!j.is_object() || !read(j, "groupId", g.groupId) || !read(j, "groupSubject", g.groupSubject) ||
        !read(j, "isPublic", g.isPublic))
        return std::nullopt;
    return g;
}

nlohmann::json toJson(const ImPushOptions& o) {
    return {{"displayStyle", static_cast<int>(o.displayStyle)}, {"nickname", o.nickname}};
}

std::optional<ImPushOptions> pushOptionsFrom(const nlohmann::json& j) {
    ImPushOptions o;
    int style = 0;
    if (!j.is_object() || !read(j, "displayStyle", style) || !read(j, "nickname", o.nickname)) return std::nullopt;
    // Checked before the cast, so a style such as 2 refuses the whole options instead of reaching
    // the enum.
    if (style != 0 && style != 1) return std::nullopt;
    o.displayStyle = static_cast<ImPushDisplayStyle>(style);
    return o;
}

nlohmann::json toJson(const ImLoginGrant& g) {
    // Made an array explicitly so that a grant without groups is sent as [], which grantFrom
    // accepts; a default null would be refused there.
    nlohmann::json groups = nlohmann::json::array();
    for (const auto& group : g.groups) groups.push_back(toJson(group));
    return {{"username", g.username},
            {"token", g.token},
            {"groups", groups},
            {"ignoredGroupIds", g.ignoredGroupIds},
            {"pushOptions", toJson(g.pushOptions)},
            {"serviceTime", g.serviceTime}};
}

std::optional<ImLoginGrant> grantFrom(const nlohmann::json& j) {
    ImLoginGrant g;
    if (!j.is_object() || !read(j, "username", g.username) || !read(j, "token", g.token)) return std::nullopt;
    const auto groups = j.find("groups");
    const auto ignored = j.find("ignoredGroupIds");
    const auto push = j.find("pushOptions");
    // Both lists must be present but may be empty. The type of pushOptions is left to
    // pushOptionsFrom, which refuses anything but an object.
    if (groups == j.end() || !groups->is_array() || ignored == j.end() || !ignored->is_array() || push == j.end())
        return std::nullopt;
    for (const auto& item : *groups) {
        auto group = groupFrom(item);
        if (!group) return std::nullopt;
        g.groups.push_back(std::move(*group));
    }
    for (const auto& id : *ignored) {
        if (!id.is_string()) return std::nullopt;
        g.ignoredGroupIds.push_back(id.get<std::string>());
    }
    auto options = pushOptionsFrom(*push);
    if (!options) return std::nullopt;
    g.pushOptions = std::move(*options);
    // A service that does not tell its time leaves it 0.
    if (!read(j, "serviceTime", g.serviceTime) || g.serviceTime < 0) g.serviceTime = 0;
    return g;
}

nlohmann::json toJson(const ImCallSignal& s) {
    nlohmann::json j = {{"sessionId", s.sessionId}, {"peer", s.peer},     {"isCaller", s.isCaller},
                        {"status", s.status},       {"reason", s.reason}, {"error", nullptr}};
    if (s.error) j["error"] = toJson(*s.error);
    return j;
}

std::optional<ImCallSignal> callSignalFrom(const nlohmann::json& j) {
    ImCallSignal s;
    if (!j.is_object() || !read(j, "sessionId", s.sessionId) || !read(j, "peer", s.peer) ||
        !read(j, "isCaller", s.isCaller) || !read(j, "status", s.status) || !read(j, "reason", s.reason))
        return std::nullopt;
    // The null that toJson writes for a signal without an error leaves s.error empty, and so does
    // a missing key.
    if (auto e = j.find("error"); e != j.end() && e->is_object()) s.error = errorFrom(*e);
    return s;
}

nlohmann::json toJson(const Error& e) { return {{"code", e.status}, {"message", e.message}}; }

Error errorFrom(const nlohmann::json& j) {
    // Stands when the code is absent or not an integer, so {"message": "x"} still gives an error,
    // with this status and the text x.
    int code = kImErrorSendFailed;
    std::string message;
    if (j.is_object()) {
        read(j, "code", code);
        read(j, "message", message);
    }
    return imError(code, std::move(message));
}

}  // namespace platform::im::wire
