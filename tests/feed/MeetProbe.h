/*
 * Hands the callbacks of a feed request straight to the inherited record, each passing its own
 * name and whatever arguments it received. A test can then look at which callback came, and with
 * what body or ids, instead of needing a real screen. Nothing is interpreted or answered here, so
 * a success and a failure differ just in the name recorded and the values that follow it.
 */
#pragma once

#include "feed/meet/TSRMeetHttpRequestDelegate.h"

#include "platform/testing/RecordingProbe.h"

#include <nlohmann/json.hpp>

// An owner of feed requests that records what it hears.
class MeetProbe : public platform::testing::RecordingProbe<TSRMeetHttpRequestDelegate> {
public:
    // __func__ is the plain name of the function it stands in, without class or parameters, so
    // this entry is named publishCircleOfFriendsMessageWithResultBody. Renaming a callback also
    // changes the name a test has to look for. The call must stay directly in this body: moved
    // into a shared helper or a lambda, __func__ would give that function's name instead.
    void publishCircleOfFriendsMessageWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void publishCircleOfFriendsMessageFailed() override { record(__func__); }
    void likeCircleOfFriendsMessageWithResultBody(const nlohmann::json& b, const std::string& id) override {
        record(__func__, b, id);
    }
    void likeCircleOfFriendsMessageFailed() override { record(__func__); }
    void unlikeCircleOfFriendsMessageWithResultBody(const nlohmann::json& b, const std::string& id) override {
        record(__func__, b, id);
    }
    void unlikeCircleOfFriendsMessageFailed() override { record(__func__); }
    void deleteCircleOfFriendsMessageWithResultBody(const nlohmann::json& b, const std::string& id) override {
        record(__func__, b, id);
    }
    void deleteCircleOfFriendsMessageFailed() override { record(__func__); }
    void deleteAboutMeMessageWithResultBody(const nlohmann::json& b, const std::string& id) override { record(__func__, b, id); }
    // Unlike the other failure callbacks in this class, this one carries the id, so record gets a
    // second value. The doubled Message in the name has to stay, because override makes the
    // compiler refuse a function that the interface does not declare.
    void deleteAboutMeMessageMessageFailed(const std::string& id) override { record(__func__, id); }
    void commentCircleOfFriendsMessageWithResultBody(const nlohmann::json& b, const std::string& upId) override {
        record(__func__, b, upId);
    }
    void commentCircleOfFriendsMessageFailed() override { record(__func__); }
    void loadAllCircleOfFriendsMessageListWithResultBody(const nlohmann::json& b, const std::string& t) override {
        record(__func__, b, t);
    }
    void loadAllCircleOfFriendsMessageListFailed() override { record(__func__); }
    void loadMyInterestedCircleOfFriendsMessageListWithResultBody(const nlohmann::json& b, const std::string& t) override {
        record(__func__, b, t);
    }
    void loadMyInterestedCircleOfFriendsMessageListFailed() override { record(__func__); }
    // Both strings have the same type, so swapping them would still compile. They are recorded in
    // parameter order: the body, then t, then u.
    void loadCircleOfFriendsMessageListWithResultBody(const nlohmann::json& b, const std::string& t,
                                                      const std::string& u) override {
        record(__func__, b, t, u);
    }
    void loadCircleOfFriendsMessageListFailed() override { record(__func__); }
    void loadCircleOfFriendsCommentListWithResultBody(const nlohmann::json& b, const std::string& t) override {
        record(__func__, b, t);
    }
    void loadCircleOfFriendsCommentListFailed() override { record(__func__); }
    void loadCircleOfFriendsMessageDetailWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void loadCircleOfFriendsMessageDetailFailed() override { record(__func__); }
    void updateCircleOfFriendsBackgroundWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void updateCircleOfFriendsBackgroundFailed() override { record(__func__); }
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
