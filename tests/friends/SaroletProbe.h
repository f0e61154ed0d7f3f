/*
 * Logs each friends callback under its method's name, so that tests can compare what an owner
 * heard as a list of strings, and keeps the record handed over by the latest accepted publish.
 */
#pragma once

#include "friends/TSRSaroletHttpRequestDelegate.h"

#include "platform/testing/RecordingProbe.h"

#include <nlohmann/json.hpp>

#include <memory>

// An owner of friends requests that records what it hears.
class SaroletProbe : public platform::testing::RecordingProbe<TSRSaroletHttpRequestDelegate> {
public:
    std::shared_ptr<TSRUserChatInfoElement> published;

    // __func__ is the bare method name, so renaming a callback also changes the strings the tests
    // must expect.
    void loadFriendListWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void loadFriendListFailed() override { record(__func__); }
    void userSearchWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void userSearchWithFailed() override { record(__func__); }
    void publishChatMessageWithResultBody(const nlohmann::json& b, const std::shared_ptr<TSRUserChatInfoElement>& e) override {
        published = e;
        record(__func__, b);
    }
    void publishChatMessageFailed() override { record(__func__); }
};
