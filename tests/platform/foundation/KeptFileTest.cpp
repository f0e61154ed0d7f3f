#include "platform/foundation/KeptFile.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/testing/MainLoopTest.h"
#include "platform/testing/ResourceLimit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

using Found = KeptFile::Found;

// Takes every whole number of the document and names every other value as damage.
void takeNumbers(const Json& document, std::vector<std::string>& damage, std::vector<long long>& taken) {
    for (const auto& [key, value] : document.items()) {
        if (value.is_number_integer()) taken.push_back(value.get<long long>());
        else damage.push_back(key + " is not a whole number");
    }
}

class KeptFileTest : public platform::testing::MainLoopTest {};

}  // namespace

TEST_F(KeptFileTest, AFileIsReadWholeOrSetAsideNumberedAndSaidSo) {
    struct Case {
        const char* name;
        std::optional<std::string> text;   // nullopt: no file; "/": a folder in its place
        Found found;
        bool readerCalled;
        std::vector<long long> taken;
        const char* said;   // in the log line of a damaged file
    };
    const Case cases[] = {
        {"no file", std::nullopt, Found::Nothing, false, {}, nullptr},
        {"whole", R"({"a": 1, "b": 2})", Found::Whole, true, {1, 2}, nullptr},
        {"cut short", R"({"a": 1, "b": )", Found::Damaged, false, {}, "(it is not JSON)"},
        {"empty", "", Found::Damaged, false, {}, "(it is not JSON)"},
        {"a list", "[1, 2]", Found::Damaged, false, {}, "(it is not a JSON object)"},
        {"a folder", "/", Found::Damaged, false, {}, "(a folder stands in its place)"},
        {"one value of the wrong shape", R"({"a": 1, "b": "2", "c": 3})", Found::Damaged, true, {1, 3},
         "(b is not a whole number)"},
        {"damaged all over", R"({"a": [], "b": {}, "c": null, "d": "4", "e": 5})", Found::Damaged, true, {5},
         "(a is not a whole number; b is not a whole number; c is not a whole number; and 1 more)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = home() / c.name / "state.json";
        ASSERT_TRUE(files::createDirectories(file.parent_path()));
        if (c.text == "/") {
            ASSERT_TRUE(files::createDirectories(file));
        } else if (c.text) {
            ASSERT_TRUE(files::writeAtomically(file, *c.text));
        }

        LogCapture log;
        KeptFile kept(file, "owner");
        std::vector<long long> taken;
        bool called = false;
        const Found found = kept.read(
            [&](const Json& document, std::vector<std::string>& damage) {
                called = true;
                takeNumbers(document, damage, taken);
            },
            "going on");
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(called, c.readerCalled);
        EXPECT_EQ(taken, c.taken) << "what could be read is the owner's";
        const fs::path aside = file.string() + ".damaged-1";
        if (c.said) {
            EXPECT_EQ(kept.setAside(), aside);
            if (c.text != "/") {
                EXPECT_EQ(files::read(aside).value_or("(none)"), *c.text);
            }
            ASSERT_EQ(log.lines().size(), 1u);
            const std::string line = log.lines()[0];
            EXPECT_EQ(line, "owner: " + file.string() + " is damaged " + c.said + "; kept as state.json.damaged-1; going on");
        } else {
            EXPECT_TRUE(kept.setAside().empty());
            EXPECT_FALSE(files::exists(aside));
            EXPECT_TRUE(log.lines().empty());
        }
        // The owner writes its state afresh; the copy stays as it was.
        ASSERT_TRUE(kept.write(R"({"a": 7})"));
        EXPECT_EQ(files::read(file).value_or(""), R"({"a": 7})");
        if (c.said && c.text != "/") {
            EXPECT_EQ(files::read(aside).value_or(""), *c.text);
        }
    }
}

// Damaged again and again: every copy is kept, each under a number of its own.
TEST_F(KeptFileTest, EveryDamagedCopyIsKept) {
    const fs::path file = home() / "state.json";
    for (const char* text : {"first", "second", "third"}) {
        ASSERT_TRUE(files::writeAtomically(file, text));
        KeptFile kept(file, "owner");
        EXPECT_EQ(kept.read([](const Json&, std::vector<std::string>&) {}, {}), Found::Damaged);
        ASSERT_TRUE(kept.write("{}"));
    }
    EXPECT_EQ(files::read(home() / "state.json.damaged-1").value_or(""), "first");
    EXPECT_EQ(files::read(home() / "state.json.damaged-2").value_or(""), "second");
    EXPECT_EQ(files::read(home() / "state.json.damaged-3").value_or(""), "third");
}

// A damaged file that cannot be renamed (its numbered name would be too long for the file
// system) is the only copy of what could not be read: it is never written over, and the log
// says so.
TEST_F(KeptFileTest, ADamagedFileThatCannotBeSetAsideIsNeverWrittenOver) {
    const fs::path file = home() / (std::string(245, 'k') + ".json");
    const std::string damaged = R"({"a": 1, "b": "2"})";
    std::ofstream(file) << damaged;
    LogCapture log;
    KeptFile kept(file, "owner");
    std::vector<long long> taken;
    EXPECT_EQ(kept.read([&](const Json& d, std::vector<std::string>& damage) { takeNumbers(d, damage, taken); },
                        "going on"),
              Found::Damaged);
    EXPECT_EQ(taken, std::vector<long long>{1});
    EXPECT_TRUE(kept.setAside().empty());
    EXPECT_TRUE(log.contains("could not be set aside")) << ::testing::PrintToString(log.lines());
    const auto written = kept.write(R"({"a": 1})");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, ErrorCode::IoError);
    EXPECT_NE(written.error().message.find("is not written over"), std::string::npos) << written.error().message;
    EXPECT_EQ(files::read(file).value_or(""), damaged);
}

// A file that cannot be read at all (here the process has no descriptor left for it) is not
// damaged: it stays where it is, whole, the log says the read failed, and nothing is written
// over it until a read that works.
TEST_F(KeptFileTest, AFileThatCannotBeReadIsLeftWhereItIsAndNeverWrittenOver) {
    const fs::path file = home() / "state.json";
    const std::string whole = R"({"a": 1})";
    ASSERT_TRUE(files::writeAtomically(file, whole));
    LogCapture log;
    KeptFile kept(file, "owner");
    bool called = false;
    Found found = Found::Nothing;
    {
        platform::testing::ResourceLimit noDescriptors(RLIMIT_NOFILE,
                                                       platform::testing::ResourceLimit::lowestFreeDescriptor());
        ASSERT_TRUE(noDescriptors.ok());
        found = kept.read([&](const Json&, std::vector<std::string>&) { called = true; }, "going on");
    }
    EXPECT_EQ(found, Found::Unread);
    EXPECT_FALSE(called);
    EXPECT_TRUE(kept.setAside().empty());
    EXPECT_FALSE(files::exists(file.string() + ".damaged-1"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("owner: " + file.string() + " could not be read (", 0), 0u) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("it is left as it is and not written over"), std::string::npos) << log.lines()[0];
    const auto written = kept.write(R"({"a": 2})");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, ErrorCode::IoError);
    EXPECT_EQ(files::read(file).value_or(""), whole);

    // Read again once the fault has passed: whole, and written as usual.
    std::vector<long long> taken;
    EXPECT_EQ(kept.read([&](const Json& d, std::vector<std::string>& damage) { takeNumbers(d, damage, taken); }, {}),
              Found::Whole);
    EXPECT_EQ(taken, std::vector<long long>{1});
    ASSERT_TRUE(kept.write(R"({"a": 2})"));
    EXPECT_EQ(files::read(file).value_or(""), R"({"a": 2})");
}

namespace {

using ReadFault = platform::testing::FileReadFault;

// What keeps a file from being read, and the reason the person reads.
struct ReadFaultCase {
    const char* name;
    ReadFault::Kind kind;
    const char* why;
};

const ReadFaultCase kReadFaults[] = {
    {"a mode that lets this user not read it", ReadFault::Kind::Mode, "没有读取它的权限"},
    {"no descriptor left", ReadFault::Kind::NoDescriptor, "读取时出错：Too many open files"},
};

// Each spell of a file that cannot be read is said once, however often it is read meanwhile: in
// one log line, and, for a file of the person's own, in words naming the file (by its place in
// the data folder) and why. A read that works ends the spell; the next failure is said anew.
TEST_F(KeptFileTest, EachSpellOfAFileThatCannotBeReadIsSaidOnce) {
    for (const auto audience : {KeptFile::Audience::Console, KeptFile::Audience::Person}) {
        for (const auto& fault : kReadFaults) {
            const bool person = audience == KeptFile::Audience::Person;
            SCOPED_TRACE(std::string(fault.name) + (person ? ", the person's file" : ", a server's file"));
            const fs::path file = home() / "Library" / "kept.json";
            ASSERT_TRUE(files::createDirectories(file.parent_path()));
            ASSERT_TRUE(files::writeAtomically(file, R"({"a": 1})"));
            std::vector<std::string> told;
            auto observer = NotificationCenter::defaultCenter().addObserver(
                kUnreadFileNotification,
                [&](const Notification& n) { told.push_back(json::text(n.userInfo, "message").value_or("")); });
            LogCapture log;
            KeptFile kept(file, "owner", audience);
            auto readThrice = [&] {
                ReadFault guard(fault.kind, file);
                ASSERT_TRUE(guard.ok());
                for (int i = 0; i < 3; ++i) EXPECT_EQ(kept.read([](const Json&, std::vector<std::string>&) {}, {}), Found::Unread);
                EXPECT_TRUE(kept.unread());
                EXPECT_FALSE(kept.write(R"({"a": 2})"));
            };
            readThrice();
            runUntilIdle();
            EXPECT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
            ASSERT_EQ(told.size(), person ? 1u : 0u);
            if (person) {
                EXPECT_NE(told[0].find("Library/kept.json"), std::string::npos) << told[0];
                EXPECT_EQ(told[0].find(home().string()), std::string::npos) << told[0];
                EXPECT_NE(told[0].find(fault.why), std::string::npos) << told[0];
            }
            EXPECT_EQ(files::read(file).value_or(""), R"({"a": 1})");

            EXPECT_EQ(kept.read([](const Json&, std::vector<std::string>&) {}, {}), Found::Whole);
            EXPECT_FALSE(kept.unread());
            readThrice();
            runUntilIdle();
            EXPECT_EQ(log.lines().size(), 2u) << "a new spell";
            EXPECT_EQ(told.size(), person ? 2u : 0u);
            EXPECT_EQ(files::read(file).value_or(""), R"({"a": 1})");
            EXPECT_EQ(kept.read([](const Json&, std::vector<std::string>&) {}, {}), Found::Whole) << "the spell ends";
        }
    }
}

// A damaged file of the person's own is told to them once, in words naming the file (by its place
// in the data folder) and the copy; so is one far larger than any such file, which is not read at
// all (a start would spend minutes and hundreds of megabytes on it) but kept aside the same way. A
// server's own file is said on the console alone.
TEST_F(KeptFileTest, ADamagedOrOversizedFileOfThePersonsIsToldOnceNamingItAndItsCopy) {
    struct Case {
        const char* name;
        std::string text;
        std::uintmax_t limit;
        const char* said;   // in the log line
        const char* told;   // in the words the person reads
    };
    const std::string oversized = R"({"a": [)" + std::string(4096, ' ') + "]}";
    const Case cases[] = {
        {"cut short", R"({"a": 1, "b": )", KeptFile::kDefaultSizeLimit, "(it is not JSON)", "已损坏，无法完整读取"},
        {"far larger than any such file", oversized, 1024,
         "(it is 4105 bytes, more than the 1024 any such file holds; it was not read)", "大得超出常理，没有读取"},
    };
    for (const auto audience : {KeptFile::Audience::Console, KeptFile::Audience::Person}) {
        for (const auto& c : cases) {
            const bool person = audience == KeptFile::Audience::Person;
            SCOPED_TRACE(std::string(c.name) + (person ? ", the person's file" : ", a server's file"));
            const fs::path file = home() / (person ? "person" : "server") / c.name / "Library" / "kept.json";
            ASSERT_TRUE(files::createDirectories(file.parent_path()));
            ASSERT_TRUE(files::writeAtomically(file, c.text));
            std::vector<std::string> told;
            auto observer = NotificationCenter::defaultCenter().addObserver(
                kUnreadFileNotification,
                [&](const Notification& n) { told.push_back(json::text(n.userInfo, "message").value_or("")); });
            LogCapture log;
            KeptFile kept(file, "owner", audience, c.limit);
            bool called = false;
            EXPECT_EQ(kept.read([&](const Json&, std::vector<std::string>&) { called = true; }, "going on"), Found::Damaged);
            EXPECT_FALSE(called);
            runUntilIdle();
            const fs::path aside = file.string() + ".damaged-1";
            EXPECT_EQ(files::read(aside).value_or(""), c.text) << "kept aside as it was";
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find(c.said), std::string::npos) << log.lines()[0];
            ASSERT_EQ(told.size(), person ? 1u : 0u);
            if (person) {
                EXPECT_NE(told[0].find("Library/kept.json"), std::string::npos) << told[0];
                EXPECT_EQ(told[0].find(home().string()), std::string::npos) << told[0];
                EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
                EXPECT_NE(told[0].find("kept.json.damaged-1"), std::string::npos) << told[0];
            }
            // Made afresh, it is whole, and nothing more is said.
            ASSERT_TRUE(kept.write(R"({"a": 1})"));
            EXPECT_EQ(kept.read([](const Json&, std::vector<std::string>&) {}, {}), Found::Whole);
            runUntilIdle();
            EXPECT_EQ(told.size(), person ? 1u : 0u);
        }
    }
}

}  // namespace
