#pragma once

#include "feed/meet/TSRMeetHttpRequestDelegate.h"

#include "platform/testing/RecordingProbe.h"

#include <nlohmann/json.hpp>

// An owner of feed requests that records what it hears.
class MeetProbe : public platform::testing::RecordingProbe<TSRMeetHttpRequestDelegate> {
public:
    void uploadContactsWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void uploadContactsFailed() override { record(__func__); }
    void loadConnectionsListWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void loadConnectionsListWithFailed() override { record(__func__); }
    void loadLevel1ConnectionsListWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void loadLevel1ConnectionsListWithFailed() override { record(__func__); }
    void loadLevel8ConnectionsListWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void loadLevel8ConnectionsListWithFailed() override { record(__func__); }
    void loadRecommendationListWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void loadRecommendationListWithFailed() override { record(__func__); }
};
