#include "core/MemberScope.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"

#include <any>
#include <utility>
#include <vector>

namespace MemberScope {

namespace {

constexpr const char* kChanged = "TSRMemberScopeChanged";

struct Scope {
    bool spoken = false;                  // the application has said who is logged in
    std::optional<std::string> member;    // what it said
    std::vector<std::pair<std::string, std::function<void()>>> waiting;   // member, act
};

Scope& scope() {
    static Scope& kept = platform::ProcessState::keep("core.memberScope", new Scope, [](Scope& s) { s = Scope{}; });
    return kept;
}

void change(std::optional<std::string> member) {
    Scope& s = scope();
    const bool same = s.spoken && s.member == member;
    s.spoken = true;
    s.member = member;
    if (same) return;
    platform::logLine("session", member ? "the member's screens are open" : "nobody is logged in");
    platform::NotificationCenter::defaultCenter().postValue(kChanged, member);
    if (!member) return;
    // What waited for this member runs now, in the order given; an act may itself log out (a
    // later one then waits on) or ask to wait again.
    std::vector<std::function<void()>> due;
    std::erase_if(s.waiting, [&](auto& w) {
        if (w.first != *member) return false;
        due.push_back(std::move(w.second));
        return true;
    });
    for (auto& act : due) {
        if (mayActFor(*member)) {
            act();
        } else {
            whenLoggedIn(*member, std::move(act));
        }
    }
}

}  // namespace

std::optional<std::string> current() {
    const Scope& s = scope();
    if (s.spoken) return s.member;
    if (!TSRSystemInfoTool::hasLoginUserId()) return std::nullopt;
    return TSRSystemInfoTool::getUserId();
}

bool mayActFor(const std::string& userId) {
    if (userId.empty()) return false;
    // Before the application has spoken, defaults that name nobody hold nothing back (a test of
    // one request class or screen); otherwise only the member logged in may act.
    if (!scope().spoken && !TSRSystemInfoTool::hasLoginUserId()) return true;
    const auto now = current();
    return now && *now == userId;
}

std::optional<std::string> askedFor() { return current(); }

bool mayAnswer(const std::optional<std::string>& askedFor) { return !askedFor || mayActFor(*askedFor); }

void loggedIn(const std::string& userId) {
    if (userId.empty()) {
        loggedOut();
        return;
    }
    change(userId);
}

void loggedOut() { change(std::nullopt); }

platform::ObserverToken observe(std::function<void(const std::optional<std::string>& member)> heard) {
    return platform::NotificationCenter::defaultCenter().addObserver(
        kChanged, [heard = std::move(heard)](const platform::Notification& n) {
            if (const auto* member = std::any_cast<std::optional<std::string>>(&n.value)) heard(*member);
        });
}

void whenLoggedIn(const std::string& userId, std::function<void()> act) {
    if (userId.empty() || !act) return;
    if (mayActFor(userId)) {
        act();
        return;
    }
    scope().waiting.emplace_back(userId, std::move(act));
}

}  // namespace MemberScope
