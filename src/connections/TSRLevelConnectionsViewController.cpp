#include "connections/TSRLevelConnectionsViewController.h"

#include "core/TSRBaseHttpRequest.h"
#include "core/TSRSystemInfoTool.h"
#include "friends/TSRConnectionsTools.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"

void TSRLevelConnectionsViewController::viewDidLoad() {
    TSRConnectionsListViewController::viewDidLoad();
    setTitle(level_.title);
}

void TSRLevelConnectionsViewController::footerRereshing() {
    if (totalpage_ < currentPage_) {
        TSRConnectionsTools::messageBar("系统消息", "没有更多数据", platform::ui::MessageBarStyle::Success);
        footer()->endRefreshing();
        return;
    }
    const std::string userId = TSRSystemInfoTool::getUserId();
    const std::string page = std::to_string(currentPage_);
    if (level_.many) meetHttpRequest()->loadLevel8ConnectionsListWithUserId(userId, page);
    else meetHttpRequest()->loadLevel1ConnectionsListWithUserId(userId, page);
}

bool TSRLevelConnectionsViewController::respondsTo(TSRMeetHttpRequestDelegate::Method m) const {
    using M = TSRMeetHttpRequestDelegate::Method;
    if (level_.many)
        return m == M::LoadLevel8ConnectionsListWithResultBody || m == M::LoadLevel8ConnectionsListWithFailed;
    return m == M::LoadLevel1ConnectionsListWithResultBody || m == M::LoadLevel1ConnectionsListWithFailed;
}

void TSRLevelConnectionsViewController::takeLevelPage(const nlohmann::json& body) {
    if (replySucceeded(body)) {
        inviteCount_ = platform::json::text(body, "inviteCount").value_or("");
        platform::UserDefaults::standard().setInteger(level_.countKey, platform::text::intValue(inviteCount_));
        const auto total = platform::json::text(body, "totalpage");
        if (total && !total->empty() && *total != "0") totalpage_ = platform::text::intValue(*total);
        if (!platform::json::array(body, "inviteUserList").empty()) ++currentPage_;
    }
    takePage(body, "inviteUserList");
}
