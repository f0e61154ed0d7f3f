/*
 * Pages through one level of connections by page number. A pull asks for the cursor's page through
 * the request that fits the level, and the answer, taken only if respondsTo names it for that
 * level, updates the count and the cursor before its members go to the base class's takePage.
 */
#include "connections/TSRLevelConnectionsViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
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
    if (cursor_.atEnd()) {
        Prompts::bar("系统消息", "没有更多数据", platform::ui::MessageBarStyle::Success);
        // No request goes out on this path, so no answer will come to stop the footer; it has to
        // be stopped here.
        footer()->endRefreshing();
        return;
    }
    const std::string userId = TSRSystemInfoTool::getUserId();
    const std::string page = std::to_string(cursor_.page());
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
        cursor_.setTotal(platform::json::text(body, "totalpage"));
        // A page without members is asked for again.
        cursor_.arrived(!platform::json::array(body, "inviteUserList").empty());
    }
    // Called for refused replies too; only the count and the cursor depend on success. After a
    // refusal the cursor has not been told of an arrival, so the next pull asks for the same page.
    takePage(body, "inviteUserList");
}
