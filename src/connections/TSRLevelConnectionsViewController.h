#pragma once

#include "connections/TSRConnectionsListViewController.h"
#include "core/PageCursor.h"

#include <string>

// What the first-degree and the multi-degree lists share: the members of the user's invitation
// network as the server computes it, in level rows, paged by page number ("invitefriends" with
// the list's "level"), each successful answer storing the server's count of the list under the
// list's key for the me tab. The next page is asked for only after a non-empty page; past the
// last page the server reported, a pull shows "没有更多数据" and asks for nothing. Failures show
// nothing of their own. Main thread.
class TSRLevelConnectionsViewController : public TSRConnectionsListViewController {
public:
    // The values that tell the two lists apart.
    struct Level {
        const char* title;
        const char* countKey;  // user-defaults key of the count
        bool many;             // "level" "many" (the further degrees), else "once"
    };

    int currentPage() const { return cursor_.page(); }
    int totalpage() const { return cursor_.total(); }
    const std::string& inviteCount() const { return inviteCount_; }

    void viewDidLoad() override;
    void footerRereshing() override;

    // TSRMeetHttpRequestDelegate: both levels' answers, each taken only by its own list.
    bool respondsTo(TSRMeetHttpRequestDelegate::Method m) const override;
    using TSRConnectionsListViewController::respondsTo;
    void loadLevel1ConnectionsListWithResultBody(const nlohmann::json& body) override { takeLevelPage(body); }
    void loadLevel1ConnectionsListWithFailed() override { pageFailed(); }
    void loadLevel8ConnectionsListWithResultBody(const nlohmann::json& body) override { takeLevelPage(body); }
    void loadLevel8ConnectionsListWithFailed() override { pageFailed(); }

protected:
    explicit TSRLevelConnectionsViewController(Level level) : TSRConnectionsListViewController(true), level_(level) {}

private:
    void takeLevelPage(const nlohmann::json& body);

    Level level_;
    std::string inviteCount_;
    PageCursor cursor_;
};

// "一度人脉": the first-degree connections; the count under "level1_connections_total_num".
class TSRLevel1ConnectionsViewController final : public TSRLevelConnectionsViewController {
public:
    TSRLevel1ConnectionsViewController()
        : TSRLevelConnectionsViewController({"一度人脉", "level1_connections_total_num", false}) {}
};

// "十度人脉": the connections at further degrees; the count under "level8_connections_total_num".
class TSRLevel10ConnectionsViewController final : public TSRLevelConnectionsViewController {
public:
    TSRLevel10ConnectionsViewController()
        : TSRLevelConnectionsViewController({"十度人脉", "level8_connections_total_num", true}) {}
};
