#pragma once

#include "platform/services/ImCallManager.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImDeviceManager.h"
#include "platform/services/ImLocalService.h"
#include "platform/testing/ImTestRecorder.h"
#include "platform/testing/MainLoopTest.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace platform::testing {

// An in-process IM service and the devices of a test: each device is an ImClient in its own
// folder under `root`, attached to the service, with an ImTestRecorder registered with its
// managers. Needs the main run loop of the test (MainLoopTest).
class ImTestBed {
public:
    explicit ImTestBed(std::filesystem::path root);
    ImTestBed(const ImTestBed&) = delete;
    ImTestBed& operator=(const ImTestBed&) = delete;

    im::ImLocalService& service() { return *service_; }
    const std::shared_ptr<im::ImLocalService>& servicePtr() const { return service_; }

    struct Device {
        std::shared_ptr<im::ImClient> client;
        std::shared_ptr<ImTestRecorder> events;
        im::ImChatManager& chat() const { return client->chatManager(); }
        im::ImCallManager& calls() const { return client->callManager(); }
        im::ImDeviceManager& audio() const { return client->deviceManager(); }
    };
    // Made on first use.
    Device& device(const std::string& name);
    // Drops the device's client (closing its store) and starts a new one on the same folder, as
    // a restart of the application does. The new client is not logged in.
    Device& restart(const std::string& name);
    std::filesystem::path folderOf(const std::string& name) const { return root_ / "devices" / name; }

    // Makes the account when missing, logs the device in and runs the loop until it answered.
    [[nodiscard]] Result<void> login(const std::string& name, const std::string& account,
                                     const std::string& password = "secret");
    // Sends a text from the device to `to`; the message comes back delivering.
    std::shared_ptr<im::ImMessage> sendText(const std::string& name, const std::string& to, const std::string& text,
                                            nlohmann::json ext = nullptr);
    // Runs what is posted until nothing is left.
    void settle();

private:
    std::filesystem::path root_;
    std::shared_ptr<im::ImLocalService> service_;
    std::map<std::string, Device> devices_;
};

// A test with two devices on one in-process service: "phoneA" logged in as "alice" and
// "phoneB" as "bob", their recorded events cleared.
class ImTwoDeviceTest : public MainLoopTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(bed_.login("phoneA", "alice"));
        ASSERT_TRUE(bed_.login("phoneB", "bob"));
        a().events->clear();
        b().events->clear();
    }
    ImTestBed::Device& a() { return bed_.device("phoneA"); }
    ImTestBed::Device& b() { return bed_.device("phoneB"); }

    ImTestBed bed_{home() / "im"};
};

}  // namespace platform::testing
