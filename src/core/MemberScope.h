#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <optional>
#include <string>

// Who the client acts for now, and the one rule for everything that outlives the moment it was
// started (a reply, a retry, a timer, an answer kept across a restart): what was started for a
// member acts, shows and asks only while that member is logged in. Before such a thing shows a
// word, asks in a member's name or changes a record of the logged-in member, it asks
// mayActFor(<the member it was started for>); what must still reach that member waits for their
// next login (whenLoggedIn(), or observe() for an owner that keeps it across restarts itself).
//
// The member logged in is the one whose screens show: the application says so as it opens the
// tab bar for a member (loggedIn) and as it shows the login screen or the introduction pages
// (loggedOut). Until it has said anything in this process (a test of one screen, a tool that runs
// no application), the member the defaults store names (TSRSystemInfoTool::hasLoginUserId,
// getUserId) counts as logged in, and defaults that name nobody hold nothing back. Process-wide state (ProcessState: a reset forgets the member,
// the waiting acts and whether the application has spoken). Main thread.
//
//   const std::string buyer = *MemberScope::current();     // when the order is made
//   ...                                                     // its answer, maybe much later:
//   if (MemberScope::mayActFor(buyer)) tell(body); else keepUntilTheBuyersLogin(body);
namespace MemberScope {

// The member logged in now; nullopt while nobody is (the login screen).
std::optional<std::string> current();
// Whether what was started for `userId` may act now: `userId` is logged in (or, before the
// application has spoken, the defaults name nobody). An empty id is nobody's and never may.
bool mayActFor(const std::string& userId);

// The answers to what the client asks the server (the request base, TSRBaseHttpRequest, sends
// every request to it): each is asked for the member logged in as it goes out (askedFor(), nullopt
// while nobody is) and reaches its handlers only while that member is logged in
// (mayAnswer(askedFor)): an answer that comes once another member, or nobody, is logged in is
// dropped, neither shown nor stored, so that no shared manager or store hands it on to another
// member. What was asked while nobody was logged in (a login, a registration, a recovery) is
// nobody's and always reaches its handlers. An owner that must still tell its member what came
// back (an order, a booking, the readings of an order's check) keeps the answer for them itself,
// with mayActFor() and whenLoggedIn(), and its requests say so
// (TSRBaseHttpRequest::ownerTellsItsMember()).
std::optional<std::string> askedFor();
bool mayAnswer(const std::optional<std::string>& askedFor);

// The application opened the member's screens (the tab bar for `userId`) / showed the login
// screen or the introduction pages. Observers and waiting acts hear a change only: the same
// member said twice is one login.
void loggedIn(const std::string& userId);
void loggedOut();

// `heard` runs after each change (a login with the member's id, a logout with nullopt), until the
// token goes. An owner that keeps what it owes across restarts (a file) resumes and tells from
// here.
[[nodiscard]] platform::ObserverToken observe(std::function<void(const std::optional<std::string>& member)> heard);
// Runs `act` now when `userId` is logged in, else right after that member's next login in this
// run (other members' sessions in between change nothing). Kept in memory only; several wait in
// the order given. An empty id never logs in: `act` is dropped.
void whenLoggedIn(const std::string& userId, std::function<void()> act);

}  // namespace MemberScope
