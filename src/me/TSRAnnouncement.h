#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// One system announcement as the server publishes it to every member: its title ("subject"),
// its whole text ("message") and its publication time ("starttime", Unix seconds as decimal
// text). A key the reply lacks leaves its field empty. Any thread.
struct TSRAnnouncement {
    std::string announcementTitle;
    std::string announcementDetail;
    std::string announcementTime;

    // The announcements of an "announcement" reply body in the reply's order; nullopt when the
    // body's "resultCode" is not "0". Elements that are not objects are passed over.
    static std::optional<std::vector<TSRAnnouncement>> listFromResultBody(const nlohmann::json& body);
};
