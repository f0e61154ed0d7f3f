#pragma once

#include "../core/CoreTest.h"

#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserElement.h"
#include "friends/TSRSaroletDao.h"
#include "friends/QzAlertViewQueue.h"
#include "friends/TSRIndexedFriendListViewController.h"
#include "friends/TSRSaroletDataManager.h"

#include "platform/foundation/Settings.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/RemoteImageLoader.h"
#include "platform/testing/ApiServerTest.h"
#include "platform/testing/ImTestBed.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/MessageBar.h"

#include <memory>
#include <string>
#include <vector>

// A core test for the friends subsystem: the session user "100", no friends data manager or
// dialog left over from another test, no error presenter, and a loopback server as the
// application server. `Base` is CoreTest, or CoreUiTest for screens.
template <class Base>
class FriendsFixture : public platform::testing::ApiServerTest<Base> {
protected:
    FriendsFixture() { TSRSystemInfoTool::setCurrentLoginUserId("100"); }

    // A friend record as the store would be given it.
    static TSRUserElement user(const std::string& id, const std::string& nick = "", const std::string& vip = "0") {
        TSRUserElement e;
        e.userId = id;
        e.userNickName = nick.empty() ? "nick" + id : nick;
        e.userVIPState = vip;
        return e;
    }

    static std::vector<std::string> ids(const TSRSaroletDao::UserList& list) {
        std::vector<std::string> out;
        for (const auto& e : list) out.push_back(e->userId.value_or("?"));
        return out;
    }

    // The shared IM client (what the screens' own code talks to) on `bed`'s service, logged in
    // as `account` (made there with the password "pw"); true once the login has been answered.
    bool loginSharedIm(platform::testing::ImTestBed& bed, const std::string& account = "100") {
        auto& shared = platform::im::ImClient::shared();
        shared.setService(bed.servicePtr());
        if (!bed.service().hasAccount(account) && !bed.service().createAccount(account, "pw")) return false;
        bool done = false;
        shared.chatManager().asyncLoginWithUsername(account, "pw", [&](const nlohmann::json&, const auto&) { done = true; });
        return this->waitFor([&] { return done; });
    }

    static std::optional<std::string> relationOf(const std::string& id) {
        auto row = TSRSaroletDao::getFriendWithUserId(id);
        if (!row) return std::nullopt;
        return row->relationType;
    }
};

// The row of a friend in a picker's main list (its index path, empty when not listed).
inline platform::ui::IndexPath friendRowOf(TSRIndexedFriendListViewController& picker, const std::string& id) {
    for (std::size_t s = 0; s < picker.allNameFirstCharArray().size(); ++s) {
        const auto& list = picker.firstCharDic().at(picker.allNameFirstCharArray()[s]);
        for (std::size_t r = 0; r < list.size(); ++r) {
            if (list[r]->userId == id) return platform::ui::IndexPath::forRow(static_cast<int>(r), static_cast<int>(s));
        }
    }
    return {};
}

using FriendsTest = FriendsFixture<CoreTest>;
using FriendsUiTest = FriendsFixture<CoreUiTest>;
