#include "core/MemberScope.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/ProcessState.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using MemberScopeTest = platform::testing::MainLoopTest;

std::string shown(const std::optional<std::string>& member) { return member.value_or("(nobody)"); }

// Until the application says who is logged in, the member the defaults name is (defaults that name
// nobody hold nothing back); once it has, only what it said counts, whatever the defaults name (a
// logout leaves the user id behind).
TEST_F(MemberScopeTest, TheApplicationSaysWhoIsLoggedInAndTheDefaultsOnlyStandInBeforeIt) {
    EXPECT_EQ(MemberScope::current(), std::nullopt);
    EXPECT_TRUE(MemberScope::mayActFor("100200"));
    EXPECT_FALSE(MemberScope::mayActFor(""));
    TSRSystemInfoTool::setCurrentLoginUserId("100200");
    EXPECT_EQ(shown(MemberScope::current()), "100200");
    EXPECT_TRUE(MemberScope::mayActFor("100200"));
    EXPECT_FALSE(MemberScope::mayActFor("100201"));
    EXPECT_FALSE(MemberScope::mayActFor(""));

    MemberScope::loggedOut();
    EXPECT_EQ(MemberScope::current(), std::nullopt);
    EXPECT_FALSE(MemberScope::mayActFor("100200"));
    MemberScope::loggedIn("100201");
    EXPECT_EQ(shown(MemberScope::current()), "100201");
    EXPECT_FALSE(MemberScope::mayActFor("100200"));

    platform::ProcessState::resetAll();
    EXPECT_EQ(shown(MemberScope::current()), "100200");
}

// Observers hear each change once: the same member said again is no new login.
TEST_F(MemberScopeTest, ObserversHearEveryLoginAndLogoutOnce) {
    std::vector<std::string> heard;
    auto token = MemberScope::observe([&](const std::optional<std::string>& m) { heard.push_back(shown(m)); });
    MemberScope::loggedOut();
    MemberScope::loggedIn("100200");
    MemberScope::loggedIn("100200");
    MemberScope::loggedOut();
    MemberScope::loggedOut();
    MemberScope::loggedIn("100201");
    MemberScope::loggedIn("");
    token.reset();
    MemberScope::loggedIn("100200");
    EXPECT_EQ(heard, (std::vector<std::string>{"(nobody)", "100200", "(nobody)", "100201", "(nobody)"}));
}

// What waits for a member runs at once while they are logged in, else at their own next login,
// whoever logs in and out before it; several run in the order given; an act that logs the member
// out leaves the rest waiting for the next login.
TEST_F(MemberScopeTest, WhatWaitsForAMemberRunsAtThatMembersLoginOnly) {
    std::vector<std::string> ran;
    MemberScope::loggedIn("100200");
    MemberScope::whenLoggedIn("100200", [&] { ran.push_back("now"); });
    EXPECT_EQ(ran, std::vector<std::string>{"now"});

    MemberScope::loggedOut();
    MemberScope::whenLoggedIn("100200", [&] { ran.push_back("first"); });
    MemberScope::whenLoggedIn("100200", [&] {
        ran.push_back("second, logging out");
        MemberScope::loggedOut();
    });
    MemberScope::whenLoggedIn("100200", [&] { ran.push_back("third"); });
    MemberScope::whenLoggedIn("", [&] { ran.push_back("nobody's"); });
    MemberScope::loggedIn("100201");
    MemberScope::loggedOut();
    EXPECT_EQ(ran, std::vector<std::string>{"now"});

    MemberScope::loggedIn("100200");
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "first", "second, logging out"}));
    MemberScope::loggedIn("100201");
    MemberScope::loggedIn("100200");
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "first", "second, logging out", "third"}));
    MemberScope::loggedOut();
    MemberScope::loggedIn("100200");
    EXPECT_EQ(ran.size(), 4u);
}

}  // namespace
