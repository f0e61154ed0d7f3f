/*
 * Checks the canned JSON replies under the sandbox resource directory. One test walks the script
 * directories and checks the envelope of each file it finds; the other takes three replies by
 * name, passes them through the client's own record types and checks that the results are filled.
 * Parsing runs with exceptions off, so a broken file shows up as a failed check.
 */
#include "orchard/service/TSREmployeeMarketInfo.h"
#include "orchard/service/TSRGoodsElement.h"
#include "orchard/service/TSRShopsAreaElement.h"

#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"

#include "platform/foundation/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path sandbox() { return platform::paths::resources() / "sandbox"; }

// Parsing an unreadable or malformed file gives a discarded value, which is not an object; that
// case and a reply without "resultBody" both come back as a null json.
json bodyOf(const std::string& script, const std::string& mod) {
    std::ifstream in(sandbox() / script / (mod + ".json"));
    const json reply = json::parse(std::string(std::istreambuf_iterator<char>(in), {}), nullptr, false);
    return reply.is_object() ? reply.value("resultBody", json()) : json();
}

// The demo server answers the orchard, mall and market operations that keep no member's figures
// from these files: each must be a whole successful reply that the client reads as the real
// server's.
TEST(SandboxReplies, EveryOrchardMallAndMarketReplyIsASuccessfulEnvelope) {
    int files = 0;
    for (const char* script : {"fruit", "mall", "employ"}) {
        ASSERT_TRUE(fs::is_directory(sandbox() / script)) << script;
        for (const auto& entry : fs::directory_iterator(sandbox() / script)) {
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path());
            const json reply = json::parse(std::string(std::istreambuf_iterator<char>(in), {}), nullptr, false);
            ASSERT_TRUE(reply.is_object());
            EXPECT_EQ(reply.value("standardCode", ""), "0");
            ASSERT_TRUE(reply.contains("resultBody") && reply["resultBody"].is_object());
            EXPECT_TRUE(replySucceeded(reply["resultBody"]));
            ++files;
        }
    }
    // The floor keeps the test from passing over empty directories, where the loop body would not
    // run.
    EXPECT_GE(files, 12);
}

TEST(SandboxReplies, DemoRecordsAreComplete) {
    const json index = bodyOf("mall", "getindex");
    ASSERT_TRUE(index["goodsList"].is_array());
    for (const auto& entry : index["goodsList"]) {
        auto goods = TSRGoodsElement::initWithGoodsElementDic(entry);
        // These test that the optionals hold a value; an empty string would still pass.
        EXPECT_TRUE(goods->goodsId && goods->goodsTitle && goods->goodsThumbnail1 && goods->goodsTessaroPrice);
    }

    TSREmployeeMarketInfo market;
    market.fillFromMarketReply(bodyOf("employ", "getemployee"));
    EXPECT_EQ(market.employeeList->size(), 3u);
    EXPECT_FALSE(market.randomUserList->empty());
    EXPECT_FALSE(market.famousUserList->empty());
    EXPECT_TRUE(market.bossInfo->userId);

    const json areas = bodyOf("mall", "arealist")["areaList"];
    auto tree = TSRShopsAreaElement::treeFromList(&areas);
    // Asserted rather than expected because the next line reads the first element.
    ASSERT_FALSE(tree.empty());
    EXPECT_FALSE(tree[0]->subArray->empty());
}

}  // namespace
