// How the client program ends: closed while a service keeps a timer or a thread at work, it ends
// with status 0 and lets its data folder go, whether its run is over or a signal ends it. The
// program runs as a child process, as an ordinary user runs it (a child of root lets go of the
// power to read any file): tessaro itself, and tessaro-trial, tessaro's life with the client
// brought into a busy state before it ends (tests/tessaro-trial).

#include "platform/testing/FixtureServer.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <linux/capability.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Bounds on a fault, not measures of speed: a child that does not reach its state, or does not
// end, within them is taken for hung (killed, and the row fails).
constexpr auto kReachLimit = std::chrono::seconds(180);   // a start under the sanitizers, busy machine
constexpr auto kEndLimit = std::chrono::duration_cast<std::chrono::milliseconds>(platform::testing::kWaitLimit);

enum class End { RunOver, Signal };

// A program running as a child: its standard output read here, its errors kept in a file.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment, fs::path errors)
        : errors_(std::move(errors)) {
        std::vector<std::string> env(environment);
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        const int err = ::open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            if (err >= 0) ::dup2(err, STDERR_FILENO);
            // Root reads every file whatever its mode: the child goes without that power, as an
            // ordinary user does (the bounding set holds it back across exec).
            if (::geteuid() == 0) {
                ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
                ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
            }
            ::execve(args[0], args.data(), envp.data());
            ::_exit(127);
        }
        ::close(out[1]);
        if (err >= 0) ::close(err);
        out_ = out[0];
        if (pid_ > 0) exited_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    }
    ~Child() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (out_ >= 0) ::close(out_);
        if (exited_ >= 0) ::close(exited_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0 && out_ >= 0 && exited_ >= 0; }
    // Reads the child's output until a line holds `text`; false at the end of its output or the limit.
    bool waitForLine(const std::string& text, std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        for (;;) {
            if (output_.find(text) != std::string::npos) return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n == 0) return output_.find(text) != std::string::npos;
            if (n > 0) output_.append(buffer, static_cast<std::size_t>(n));
        }
    }
    void signal(int number) { ::kill(pid_, number); }
    // The exit status once the child has ended, within `limit`; nullopt while it goes on.
    std::optional<int> waitForExit(std::chrono::milliseconds limit) {
        pollfd p{exited_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0) return std::nullopt;
        int status = 0;
        if (::waitpid(pid_, &status, 0) != pid_) return std::nullopt;
        status_ = status;
        return status;
    }
    // What the child said on its error output, at the end.
    std::string errors() const {
        std::ifstream in(errors_);
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        return all.size() > 4000 ? all.substr(all.size() - 4000) : all;
    }

private:
    fs::path errors_;
    pid_t pid_ = -1;
    int out_ = -1;
    int exited_ = -1;
    std::string output_;
    std::optional<int> status_;
};

std::string describe(int status) {
    if (WIFEXITED(status)) return "status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
    return "status word " + std::to_string(status);
}

// Whether the data folder is free: its lock can be taken (what a next start does first).
bool folderFree(const fs::path& home) {
    const int fd = ::open((home / "in-use.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

class TessaroEndTest : public platform::testing::MainLoopTest {
protected:
    fs::path freshFolder(const std::string& name) {
        const fs::path folder = home() / name;
        fs::create_directories(folder);
        return folder;
    }

    // Waits for `ready` from the child, ends it as `end` says, and expects status 0 in time and
    // the folder free.
    void expectCleanEnd(Child& child, End end, const std::string& ready, const fs::path& folder) {
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitForLine(ready, kReachLimit)) << "never said \"" << ready << "\"\n" << child.errors();
        if (end == End::Signal) child.signal(SIGTERM);
        const auto asked = Clock::now();
        const auto status = child.waitForExit(kEndLimit);
        ASSERT_TRUE(status) << "still running " << kEndLimit.count() << " ms after the end was asked\n" << child.errors();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
            << describe(*status) << " after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count() << " ms\n"
            << child.errors();
        EXPECT_TRUE(folderFree(folder));
    }
};

// The program run, the busy state its client is in, and how it is ended. tessaro-trial brings the
// client into its state itself; tessaro finds its state in the data folder (the payment app's
// owed notifications unreadable, with the embedded sandbox) or in its server (an order owed to a
// server that takes every request and answers none, so that its requests stay out too).
enum class Program { Trial, Tessaro };

struct EndCase {
    Program program;
    const char* state;
    End end;
};

std::vector<EndCase> endCases() {
    std::vector<EndCase> cases;
    for (End end : {End::RunOver, End::Signal}) {
        for (const char* state : {"owed-file-unreadable", "order-owed", "im-reconnecting", "upload-in-flight", "recording",
                                  "booking-waiting"}) {
            cases.push_back({Program::Trial, state, end});
        }
        for (const char* state : {"owed-file-unreadable", "order-owed", "orders-file-oversized"})
            cases.push_back({Program::Tessaro, state, end});
    }
    // A start that holds the main thread for good ends only by a signal.
    cases.push_back({Program::Trial, "start-busy", End::Signal});
    return cases;
}

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << (c.program == Program::Trial ? "tessaro-trial " : "tessaro ") << c.state
         << (c.end == End::RunOver ? ", ended by its run's end" : ", ended by SIGTERM");
}

std::string caseName(const ::testing::TestParamInfo<EndCase>& info) {
    std::string name = std::string(info.param.program == Program::Trial ? "trial_" : "tessaro_") + info.param.state +
                       (info.param.end == End::RunOver ? "_runOver" : "_sigterm");
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

class TessaroEndsTest : public TessaroEndTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TessaroEndsTest, EndsWithStatusZeroInTimeAndLetsItsFolderGo) {
    const EndCase& c = GetParam();
    const fs::path folder = freshFolder("data");
    const fs::path errors = home() / "errors.txt";
    if (c.program == Program::Trial) {
        Child child({TSR_TESSARO_TRIAL, c.state, c.end == End::RunOver ? "run" : "signal", folder.string()},
                    {"SDL_AUDIODRIVER=dummy"}, errors);
        expectCleanEnd(child, c.end, std::string("tessaro-trial: ") + c.state, folder);
        if (std::string(c.state) == "booking-waiting") {
            // The booking still owed is kept in the folder for the next start.
            std::ifstream kept(folder / "Library" / "wallet" / "bookings.json");
            const std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
            EXPECT_NE(text.find("TRIAL2"), std::string::npos) << text;
        }
        return;
    }
    if (std::string(c.state) == "orders-file-oversized") {
        // The person's unsettled orders, a file far beyond any real one (70,000 orders, 10 MB): the
        // start reads none of it, keeps it aside as damaged and goes on.
        const fs::path orders = folder / "Library" / "orders" / "unsettled.json";
        fs::create_directories(orders.parent_path());
        {
            std::ofstream out(orders);
            out << R"({"orders": [)";
            for (int i = 0; i < 70000; ++i) {
                out << (i ? "," : "")
                    << R"({"kind":"mall","memberId":"1002)" << i % 100
                    << R"(","before":"100","price":"10","currency":"usableFruit","carriedOutWords":"兑换成功","notCarriedOutWords":"兑换失败"})";
            }
            out << "]}";
        }
        Child child({TSR_TESSARO_PROGRAM, "--headless", "--sandbox", "--home", folder.string(), "--seconds",
                     c.end == End::RunOver ? "2" : "86400"},
                    {}, errors);
        expectCleanEnd(child, c.end, "tessaro: screen", folder);
        EXPECT_TRUE(fs::exists(orders.string() + ".damaged-1")) << child.errors();
        return;
    }
    const bool unreadable = std::string(c.state) == "owed-file-unreadable";
    const fs::path owed = folder / "Library" / "payment" / "notifications.json";
    fs::create_directories(owed.parent_path());
    std::ofstream(owed) << (unreadable ? "{}" : R"({"orders": ["partner=\"2088\"&out_trade_no=\"T1\"&total_fee=\"0.01\"&sign=\"x\""]})");
    if (unreadable) fs::permissions(owed, fs::perms::none);
    std::vector<std::string> args = {TSR_TESSARO_PROGRAM, "--headless", "--home", folder.string(), "--seconds",
                                     c.end == End::RunOver ? "2" : "86400"};
    std::vector<std::string> environment;
    platform::testing::FixtureServer silent;
    if (unreadable) {
        args.emplace_back("--sandbox");
    } else {
        ASSERT_TRUE(silent.start());
        silent.setFallback([](const platform::testing::FixtureRequest&) { return platform::testing::FixtureReply::neverAnswer(); });
        environment = {"TESSARO_API_BASEURL=" + silent.url("/api/"), "TESSARO_PAYMENT_SERVICENOTIFYURL=" + silent.url("/notify")};
    }
    Child child(args, environment, errors);
    expectCleanEnd(child, c.end, "tessaro: screen", folder);
}

INSTANTIATE_TEST_SUITE_P(EachBusyState, TessaroEndsTest, ::testing::ValuesIn(endCases()), caseName);

}  // namespace
