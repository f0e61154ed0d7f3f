#pragma once

#include "platform/testing/FixtureServer.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform::im {
class ImLocalService;
}

namespace sandbox {

// Serves the sandbox's IM service to clients in other processes (ImRemoteService): each call
// arrives as a form post under "/im/", runs on the main run loop and answers as JSON
// ({"error": {...}} when refused); what the service pushes to a session waits in that
// connection's queue until its long poll ("events") collects it. A connection is one device's
// (the id it logs in with, "connection"): a second connection of a session gets a queue of its
// own, and the service tells the first that it was taken over. What a device has not
// acknowledged ("ack") the service itself keeps and hands over again at the next login, so a
// queue lives in memory only. The files the service stores are also served as they are at
// "/im/files/<name>", the addresses the service gives them when it is told that base.
// Handlers run on the HTTP server's threads and wait for the main loop's answer. Thread-safe.
class ImGateway {
public:
    ImGateway(std::shared_ptr<platform::im::ImLocalService> service, std::filesystem::path scratch);
    ~ImGateway();
    ImGateway(const ImGateway&) = delete;
    ImGateway& operator=(const ImGateway&) = delete;

    // The reply to the operation named by the rest of the path after "/im/".
    platform::testing::FixtureReply handle(const std::string& operation, const platform::testing::FixtureRequest& r);
    // Wakes every waiting poll and refuses what comes later; the destructor does it too.
    void shutdown();
    // Sessions whose poll is waiting with nothing to take: their devices have everything that
    // was pushed to them so far (what tests wait on before they check nothing more arrives).
    std::size_t waitingPolls();

    // How long a poll waits for an event before it answers with none.
    static constexpr int kPollSeconds = 20;

private:
    class Session;
    // The queue of one connection of a session.
    std::shared_ptr<Session> sessionOf(const std::string& token, const std::string& connection);
    void forget(const std::string& token, const std::string& connection, const std::shared_ptr<Session>& session);
    // Runs `op` on the main loop and waits for the JSON it answers with.
    nlohmann::json onMain(std::function<void(std::function<void(nlohmann::json)> answer)> op);
    nlohmann::json login(const platform::testing::FixtureRequest& r);
    platform::testing::FixtureReply events(const platform::testing::FixtureRequest& r);
    platform::testing::FixtureReply download(const platform::testing::FixtureRequest& r);
    nlohmann::json upload(const platform::testing::FixtureRequest& r);
    platform::testing::FixtureReply storedFile(const std::string& name);

    std::shared_ptr<platform::im::ImLocalService> service_;
    std::filesystem::path scratch_;
    std::shared_ptr<std::atomic<std::uint64_t>> eventSerial_;
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<Session>> sessions_;   // by token and connection
    bool closed_ = false;
};

}  // namespace sandbox
