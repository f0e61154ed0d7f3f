/*
 * Pins down how a ticket element turns a server entry into what is shown. One test drives the wall
 * clock through setNow and compares the relative time text, which depends on both the stored time
 * and the clock at the read. The other builds elements from one JSON entry under two kinds and
 * compares the fields kept.
 */
#include "wallet/TSRTicketElement.h"

#include "tests/core/CoreTest.h"

#include <optional>
#include <string>

namespace {

class TicketElementTest : public CoreTest {
protected:
    void setNow(long long seconds) { clock_.setWallNow(platform::fromUnixSeconds(static_cast<double>(seconds))); }
};

// In China Standard Time.
constexpr long long kJune15Noon = 1718424000;        // 2024-06-15 12:00
constexpr long long kJune15At0005 = 1718381100;
// Read at 23:50, an entry from 00:05 is 85500 seconds old, or 23.75 hours, and the expected text
// rounds down to 23.
constexpr long long kJune15At2350 = 1718466600;
constexpr long long kJune14At2358 = 1718380680;
// Only 180 seconds after kJune14At2358 but on the next calendar day, so the expected text names
// yesterday instead of counting three minutes.
constexpr long long kJune15At0001 = 1718380860;
constexpr long long kMarch12At0930 = 1710207000;     // 2024-03-12 09:30
constexpr long long kNewYearsEveAt2300 = 1704034800;  // 2023-12-31 23:00

TEST_F(TicketElementTest, TheTimeReadsAsItsShortRelativeTextAtEachRead) {
    const struct {
        const char* name;
        long long now;
        // Unix seconds as text; nullopt and non-numeric text are both expected to read as second
        // 0, which is 08:00 at UTC+8.
        std::optional<std::string> dateline;
        const char* text;
    } cases[] = {
        {"half a minute ago", kJune15Noon, std::to_string(kJune15Noon - 30), "刚刚"},
        {"59 minutes ago", kJune15Noon, std::to_string(kJune15Noon - 59 * 60), "59分钟前"},
        {"61 minutes ago", kJune15Noon, std::to_string(kJune15Noon - 61 * 60), "1小时前"},
        {"early today, read late", kJune15At2350, std::to_string(kJune15At0005), "23小时前"},
        {"yesterday, two minutes before midnight", kJune15At0001, std::to_string(kJune14At2358), "昨天 23:58"},
        {"earlier this year", kJune15Noon, std::to_string(kMarch12At0930), "03-12 09:30"},
        {"an earlier year", kJune15Noon, std::to_string(kNewYearsEveAt2300), "2023-12-31 23:00"},
        {"a few minutes ahead today", kJune15Noon, std::to_string(kJune15Noon + 300), "刚刚"},
        {"no time", kJune15Noon, std::nullopt, "1970-01-01 08:00"},
        {"not a number", kJune15Noon, "soon", "1970-01-01 08:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setNow(c.now);
        TSRTicketElement e;
        e.setPubTime(c.dateline);
        EXPECT_EQ(e.pubTime(), c.text);
    }
    // The same record reads differently as the clock moves on.
    TSRTicketElement e;
    // Set once and then read under two clock values, so a text fixed when the time is set would
    // fail the second read.
    e.setPubTime(std::to_string(kJune15Noon));
    setNow(kJune15Noon + 10);
    EXPECT_EQ(e.pubTime(), "刚刚");
    setNow(kJune15Noon + 2 * 3600);
    EXPECT_EQ(e.pubTime(), "2小时前");
}

TEST_F(TicketElementTest, AWithdrawalEntryKeepsItsStateAndReasonAndAnExchangeDoesNot) {
    // Both kinds get this same entry, so any difference in the results comes from the kind alone.
    const nlohmann::json entry = {{"amount", "600"}, {"dateline", "1"}, {"status", "2"}, {"message", "账户不符"}};
    const auto withdrawal = TSRTicketElement::fromEntry(entry, TSRTicketElement::Kind::Withdrawal);
    EXPECT_EQ(withdrawal.number(), "600");
    EXPECT_EQ(withdrawal.currentState(), "2");
    EXPECT_EQ(withdrawal.reason(), "账户不符");
    const auto exchange = TSRTicketElement::fromEntry(entry, TSRTicketElement::Kind::Exchange);
    EXPECT_EQ(exchange.number(), "600");
    // The entry does carry a status and a message, yet an exchange must leave both unset.
    EXPECT_FALSE(exchange.currentState());
    EXPECT_FALSE(exchange.reason());
}

}  // namespace
