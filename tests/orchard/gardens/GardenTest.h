#pragma once

#include "tests/orchard/home/OrchardHomeTest.h"

#include "orchard/gardens/TSRFriendsGardenViewController.h"

#include "platform/ui/Button.h"

#include <memory>
#include <string>
#include <vector>

// A friend's garden pushed from the orchard tab: the visited user "100002" (果园老王), the own
// orchard loaded first (VIP state "0" unless a test says otherwise).
class GardenTest : public OrchardHomeTest {
protected:
    static nlohmann::json friendOrchard() {
        return {{"resultCode", "0"},          {"userId", "100002"},          {"userNickName", "果园老王"},
                {"userVIPState", "2"},        {"latestMaturityTime", "0"},   {"treeGrowthType", "5"},
                {"realGrowthType", "12"},     {"totalMatureFruitNumber", "3"}, {"currentGardenerUserId", "100009"}};
    }
    static std::shared_ptr<TSRUserElement> visited(const std::string& id = "100002", const std::string& nick = "果园老王") {
        auto u = std::make_shared<TSRUserElement>();
        u->userId = id;
        u->userNickName = nick;
        u->userAvatar = "";
        return u;
    }

    // The garden pushed and loaded; its loading HUD, which takes every touch, is gone unless
    // `keepHud` asks to see it.
    std::shared_ptr<TSRFriendsGardenViewController> openGarden(const nlohmann::json& body = friendOrchard(), bool keepHud = false) {
        showOrchard();
        driver_.advance(1.5);
        setOrchard(body);
        garden_ = std::make_shared<TSRFriendsGardenViewController>();
        garden_->setTargetUserElement(visited());
        nav_->pushViewController(garden_, false);
        EXPECT_TRUE(settleNetwork());
        if (!keepHud) driver_.advance(1.5);
        return garden_;
    }
    void chooseRight(int index) { choose(*garden_->sphereMenuRight(), index); }
    void chooseLeft(int index) { choose(*garden_->sphereMenu(), index); }
    std::size_t requestsOf(const std::string& script, const std::string& mod) const {
        std::size_t n = 0;
        for (const auto& r : server_.requestsTo("/api/" + script + ".php")) n += r.mod() == mod;
        return n;
    }
    std::string backgroundName() const {
        auto image = garden_->gardenbg()->image();
        return image ? image->name() : "";
    }
    // The steal panel's buttons as "title@x*10".
    std::vector<std::string> stealButtons() const {
        std::vector<std::string> out;
        for (const auto& v : garden_->stoleView()->subviews()) {
            if (auto* b = dynamic_cast<platform::ui::Button*>(v.get())) {
                out.push_back(b->currentTitle() + "@" + std::to_string(int(b->frame().x() * 10)));
            }
        }
        return out;
    }

    std::shared_ptr<TSRFriendsGardenViewController> garden_;
};
