#pragma once

#include "../core/CoreTest.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImConversation.h"
#include "platform/testing/ApiServerTest.h"
#include "platform/testing/ImTestBed.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// A client test for the feed: the session user "100" and a loopback server as the application
// server. `Base` is CoreTest, or CoreUiTest for screens.
template <class Base>
class FeedFixture : public platform::testing::ApiServerTest<Base> {
protected:
    FeedFixture() { TSRSystemInfoTool::setCurrentLoginUserId("100"); }
};

// A status dictionary as the feed replies give it: `pictures` addresses, `comments` first-level
// comments with the given numbers of replies, `likers` user ids (nickname "n<id>"). Picture
// addresses use a scheme nothing fetches, so no test waits on a name lookup.
inline nlohmann::json statusDic(const std::string& doid, const std::string& uid, const std::string& text = "hello",
                                int pictures = 0, const std::vector<int>& comments = {},
                                const std::vector<std::string>& likers = {}) {
    nlohmann::json dic{{"doid", doid},          {"uid", uid},         {"username", "n" + uid},
                       {"userAvatar", ""},      {"dateline", "1709265600"}, {"message", text},
                       {"vipState", "0"},       {"messageContentPic", nlohmann::json::array()},
                       {"commentList", nlohmann::json::array()}, {"likeUserList", nlohmann::json::array()},
                       {"mentionedUserList", nlohmann::json::array()}};
    for (int i = 0; i < pictures; ++i) {
        dic["messageContentPic"].push_back("pics://test/" + doid + "_" + std::to_string(i) + "_thumbnail.jpg");
    }
    int commentId = 1;
    for (int replies : comments) {
        nlohmann::json c{{"id", doid + "c" + std::to_string(commentId)}, {"upid", "0"}, {"doid", doid},
                         {"uid", "7"}, {"username", "n7"}, {"userAvatar", ""}, {"message", "comment"},
                         {"grade", "1"}, {"dateline", "1709265600"}, {"son", nlohmann::json::array()}};
        for (int r = 0; r < replies; ++r) {
            c["son"].push_back({{"id", doid + "r" + std::to_string(commentId) + std::to_string(r)},
                                {"upid", c["id"]}, {"doid", doid}, {"uid", "8"}, {"username", "n8"},
                                {"userAvatar", ""}, {"message", "reply"}, {"grade", "2"}, {"dateline", "1709265600"}});
        }
        dic["commentList"].push_back(c);
        ++commentId;
    }
    for (const auto& liker : likers) dic["likeUserList"].push_back({{"uid", liker}, {"username", "n" + liker}});
    return dic;
}

// Logs the shared messaging client in to the bed as the user "100", so that the feed notices go
// out and noticeTo() sees them.
inline bool logInToMessaging(platform::testing::ImTestBed& bed) {
    if (!bed.service().createAccount("100", "pw")) return false;
    auto& client = platform::im::ImClient::shared();
    client.setService(bed.servicePtr());
    client.chatManager().asyncLoginWithUsername("100", "pw", [](auto&, const auto&) {});
    bed.settle();
    return true;
}

// The last message the user sent to `user`, or null.
inline std::shared_ptr<platform::im::ImMessage> noticeTo(const std::string& user) {
    auto conversation = platform::im::ImClient::shared().chatManager().conversationForChatter(user, false);
    return conversation ? conversation->latestMessage() : nullptr;
}

// `unit` `times` times over.
inline std::string repeated(const std::string& unit, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += unit;
    return s;
}

using FeedTest = FeedFixture<CoreTest>;
using FeedUiTest = FeedFixture<CoreUiTest>;
