/*
 * Checks that process-wide state can be put back to its start within one run. Pieces write their
 * making and dropping to a shared event list, and the tests compare that list with the order
 * resetAll() should follow: latest made first, repeated until nothing is made again. Further tests
 * cover a reset that also drains a run loop, exit with an instance still held, and a reset that
 * never settles. The last test changes the real foundation state row by row and checks that each
 * piece comes back.
 */
#include "platform/foundation/Dates.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The registry lives as long as the process, so what a test registers is reset by every later
// test: the state below is static, like the state it stands for.
std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}

struct Piece {
    // The parameter has been moved from by the time the body runs, so the event must read
    // this->name; plain `name` here would be the emptied parameter.
    explicit Piece(std::string name) : name(std::move(name)) { events().push_back("made " + this->name); }
    // The drop is recorded before onDrop runs, so whatever onDrop makes shows up after it in the
    // list.
    ~Piece() {
        events().push_back("dropped " + name);
        if (onDrop) onDrop();
    }
    std::string name;
    std::function<void()> onDrop;
};

// The holder is a function-local static, so it is set up once, on first use. The piece inside is
// made by the lambda when get() needs one, and again after a reset.
ProcessInstance<Piece>& first() {
    static ProcessInstance<Piece> p("test.first", [] { return std::make_shared<Piece>("first"); });
    return p;
}

ProcessInstance<Piece>& second() {
    static ProcessInstance<Piece> p("test.second", [] { return std::make_shared<Piece>("second"); });
    return p;
}

TEST(ProcessState, ResetsTheLatestMadeFirstAndMakesFreshOnesOnTheNextUse) {
    // Drops whatever earlier tests left behind. The list is cleared only after both pieces are
    // made, so just the drops are compared.
    ProcessState::resetAll();
    first().get();
    second().get();
    events().clear();

    ProcessState::resetAll();
    EXPECT_EQ(events(), (std::vector<std::string>{"dropped second", "dropped first"}));
    // ifAny() looks without making. Calling get() here would create a new piece and hide the
    // result.
    EXPECT_FALSE(first().ifAny());

    events().clear();
    auto* again = &first().get();
    EXPECT_EQ(events(), std::vector<std::string>{"made first"});
    // The same address twice shows that get() makes one piece and then keeps returning it.
    EXPECT_EQ(again, &first().get());
}

TEST(ProcessState, StateMadeAgainByALaterResetIsDroppedBeforeResetAllReturns) {
    // `second` goes first; dropping `first` afterwards touches `second` again, as a screen
    // dropped with the application touches a store that was reset before it.
    ProcessState::resetAll();
    // The lambda touches `second` from inside the destructor of `first`. Since `second` was made
    // later it is dropped earlier, so this makes a new one in the middle of the reset, and a
    // further round has to drop that too.
    first().get().onDrop = [] { second().get(); };
    second().get();
    events().clear();

    ProcessState::resetAll();

    EXPECT_FALSE(first().ifAny());
    EXPECT_FALSE(second().ifAny());
    EXPECT_EQ(events(), (std::vector<std::string>{"dropped second", "dropped first", "made second", "dropped second"}));
}

TEST(ProcessState, ANameRegisteredAgainKeepsItsPlace) {
    ProcessState::resetAll();
    ProcessState::registerReset("test.kept", [] { events().push_back("kept"); });
    ProcessState::registerReset("test.later", [] { events().push_back("later"); });
    // The name is already known, so this call changes neither its place nor its function. "later"
    // still runs before "kept", and the text of the second registration never appears.
    ProcessState::registerReset("test.kept", [] { events().push_back("kept, second registration"); });
    events().clear();

    ProcessState::resetAll();

    EXPECT_EQ(events(), (std::vector<std::string>{"later", "kept"}));
    const auto names = ProcessState::names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "test.kept"), 1);
}

TEST(ProcessState, AnInstalledInstanceIsDroppedAndTheMadeOneComesBack) {
    ProcessState::resetAll();
    // An installed piece takes the place of the made one only until the next reset; after that the
    // holder's own function makes "first" again.
    first().set(std::make_shared<Piece>("installed"));
    EXPECT_EQ(first().get().name, "installed");
    ProcessState::resetAll();
    EXPECT_EQ(first().get().name, "first");
    // Setting null drops the piece and leaves the holder empty rather than making a replacement.
    first().set(nullptr);
    EXPECT_FALSE(first().ifAny());
}

TEST(ProcessState, ResetAllOnALoopRunsWhatTheResetsLeftThereAndDropsWhatThatMade) {
    // A program's end: dropping `first` leaves a task on the loop that touches `second` again.
    VirtualClock clock;
    // The loop is captured by reference in onDrop, so `first` has to be dropped while this local
    // still exists. resetAllOn below sees to that.
    RunLoop loop(clock);
    ProcessState::resetAll();
    first().get().onDrop = [&loop] { loop.post([] { second().get(); }); };
    events().clear();

    // The first round drops `first`, which posts a task. Running the loop makes `second`, and
    // another round must drop it. A plain resetAll() would not run the posted task.
    ProcessState::resetAllOn(loop);

    EXPECT_FALSE(first().ifAny());
    EXPECT_FALSE(second().ifAny());
    std::vector<std::string> pieces;   // an earlier test's registered resets tell of themselves too
    std::copy_if(events().begin(), events().end(), std::back_inserter(pieces),
                 [](const std::string& e) { return e.starts_with("made ") || e.starts_with("dropped "); });
    EXPECT_EQ(pieces, (std::vector<std::string>{"dropped first", "made second", "dropped second"}));
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST(ProcessStateDeathTest, TheExitHandlersLeaveAnInstanceStillThereAlone) {
    // Its destructor may reach what has gone by then (the program's run loop): only a reset drops it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells what happened: if the static's destructor dropped the piece, onDrop
    // would end the process with 3, so a code of 0 proves the piece was left alone.
    EXPECT_EXIT(
        {
            static ProcessInstance<Piece> held("test.heldAtExit", [] { return std::make_shared<Piece>("held"); });
            held.get().onDrop = [] { std::_Exit(3); };
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ProcessStateDeathTest, AResetThatKeepsMakingStateAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The function registers its own name again each time it runs, so every round leaves something
    // to reset. resetAll() has to give up, and the message must name the culprit.
    EXPECT_DEATH(
        {
            std::function<void()> restless;
            restless = [&restless] { ProcessState::registerReset("test.restless", restless); };
            ProcessState::registerReset("test.restless", restless);
            ProcessState::resetAll();
        },
        "keep making state again: test.restless");
}

// Every process-wide value of the foundation, changed as a run would change it, is back to its
// start after resetAll(); a row that fails names state that is not registered.
class FoundationStateTest : public platform::testing::MainLoopTest {
protected:
    // The folders are made here because write() below opens a stream, which does not create
    // missing ones.
    FoundationStateTest() {
        if (const char* r = std::getenv("TESSARO_RESOURCES")) previousResources_ = r;
        std::filesystem::create_directories(home() / "bundle" / "strings");
        ::setenv("TESSARO_RESOURCES", (home() / "bundle").c_str(), 1);
    }
    ~FoundationStateTest() override {
        if (previousResources_) ::setenv("TESSARO_RESOURCES", previousResources_->c_str(), 1);
        else ::unsetenv("TESSARO_RESOURCES");
    }
    void write(const std::filesystem::path& file, const std::string& text) { std::ofstream(home() / file) << text; }

    std::optional<std::string> previousResources_;
};

TEST_F(FoundationStateTest, ResetAllPutsEveryPieceBack) {
    // Each row holds a name, a step that changes one piece of state, and a check that must be true
    // once everything has been reset.
    platform::testing::expectResetAllPutsBack({
        {"setting override", [] { settings::set("test.key", "v"); },
         [] { return settings::value("test.key").is_null(); }},
        {"defaults read from the current home",
         [] { UserDefaults::standard().setString("k", "v"); },
         [this] {
             // The file is emptied first, so a fresh read finds no "k". Defaults still held in
             // memory would answer with the old value and fail the row.
             write("Library/Preferences/tessaro.json", "{}");
             return !UserDefaults::standard().has("k");
         }},
        {"device time zone", [] { (void)dates::setDeviceTimeZone("Pacific/Auckland"); },
         [] { return dates::deviceTimeZone() != "Pacific/Auckland"; }},
        {"device locale", [] { dates::setDeviceLocale("en_US"); }, [] { return dates::deviceLocale() == "zh_CN"; }},
        {"observers of the default centre",
         [] {
             // The token is static so that it outlives the lambda. A local one would remove the
             // observer on return, and the count would be 0 without any reset.
             static ObserverToken token;
             token = NotificationCenter::defaultCenter().addObserver("test.note", [](const Notification&) {});
         },
         [] { return NotificationCenter::defaultCenter().observerCount("test.note") == 0; }},
        {"bundle information read once",
         [this] {
             write("bundle/Info.json", R"({"CFBundleShortVersionString": "9.9.9"})");
             (void)bundle::shortVersionString();
             // The first version has been read by now, so the file on disk and the remembered
             // value differ. Only a new read after the reset gives 1.0.1.
             write("bundle/Info.json", R"({"CFBundleShortVersionString": "1.0.1"})");
         },
         [] { return bundle::shortVersionString() == "1.0.1"; }},
        {"string tables read once",
         [this] {
             write("bundle/strings/Localizable.strings.json", R"({"hello": "你好"})");
             (void)StringTables::localized("hello");
             // Same approach as the row above: the table was loaded with the first greeting, so
             // seeing the second proves it was read again.
             write("bundle/strings/Localizable.strings.json", R"({"hello": "您好"})");
         },
         [] { return StringTables::localized("hello") == "您好"; }},
    });
}

}  // namespace
