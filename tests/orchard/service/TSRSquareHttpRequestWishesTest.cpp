/*
 * Hanging, shaking down and deleting wish bottles run through TSRSquareHttpRequest against a
 * fixture server, and the tests check the request sent, the callback made, the rows in
 * TSRSquareDao and the files on disk. A test sets the server's reply first and then makes its call
 * through run(), which waits for the probe to record a new callback, so the checks that follow see
 * a finished call. Voice goes both ways: a hung bottle uploads AMR and keeps the WAV, a shaken one
 * is fetched as AMR and converted to WAV. The probe's call list grows during a test.
 */
#include "SquareTest.h"

#include "tests/orchard/OrchardTestData.h"

#include "orchard/service/TSRSquareDao.h"
#include "orchard/service/VoiceConverter.h"

#include "platform/foundation/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::testing::FixtureReply;

const std::string& recordedWav() {
    static const std::string wav = readAll(recordedWishVoicePath());
    return wav;
}

// Converted once, on first use, and shared by the tests after that. The result is dereferenced
// without a check, so the recording has to be one that the converter accepts.
const std::string& recordedAmr() {
    static const std::string amr = *VoiceConverter::amrFromWavData(recordedWav());
    return amr;
}

class WishBottleTest : public SquareTest {
protected:
    // The probe has to exist before the request, because makeRequest() takes it as the receiver of
    // the callbacks.
    WishBottleTest() {
        probe_ = std::make_shared<SquareProbe>();
        request_ = makeRequest(probe_);
    }

    // Waits for a callback beyond those already recorded, so run() can be used several times in
    // one test. With two calls recorded it waits for a third. The ASSERT leaves only this helper
    // when the wait fails; the test body goes on.
    void run(const std::function<void(TSRSquareHttpRequest&)>& call) {
        const std::size_t before = probe_->calls.size();
        call(*request_);
        ASSERT_TRUE(waitFor([&] { return probe_->calls.size() > before; }));
    }

    // Joining an absolute id with the / operator would drop the documents part, so this is meant
    // for plain ids such as "12".
    fs::path bottleFolder(const std::string& id) const { return platform::paths::documents() / "wishBottle" / id; }

    // For content type "3" the wishContent field holds the address of the voice file, not the text
    // of the wish. The user id "300" is the friend whose tree is shaken in these tests.
    json voiceBottle(const std::string& id, const std::string& address) const {
        return {{"resultCode", "0"}, {"userId", "300"}, {"userAvatar", "http://img/300.png"}, {"userNickName", "果园老王"},
                {"wishBottleId", id}, {"contentType", "3"}, {"wishContent", address}, {"pubTime", "1767139200"}};
    }

    std::shared_ptr<SquareProbe> probe_;
    std::shared_ptr<TSRSquareHttpRequest> request_;
};

TEST_F(WishBottleTest, ATextBottleOnTheOwnTreeIsKeptWithoutFile) {
    reply("mall", "handle", {{"resultCode", "0"}, {"wishBottleId", "3021"}, {"pubTime", "1767222000"}});
    // Both ids are "100", which makes this the user's own tree; the bottle is stored locally only
    // in that case.
    run([](TSRSquareHttpRequest& r) { r.hangWishBottleWithUserId("100", "100", "1", "平安喜乐", std::nullopt, std::nullopt); });
    EXPECT_EQ(probe_->names(), std::vector<std::string>{"hangWishBottleWithResultBody"});
    EXPECT_TRUE(server_.lastRequest()->files.empty());
    auto mine = TSRSquareDao::getAllOfMyWishBottles();
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0]->wishBottleId, "3021");
    // The server's answer holds just the id and the time. Nickname, avatar and text in the row
    // therefore come from this device and from the arguments of the call.
    EXPECT_EQ(mine[0]->userNickName, TSRSystemInfoTool::getUserNickName());
    EXPECT_EQ(mine[0]->userAvatar, "");
    EXPECT_EQ(mine[0]->wishContent, "平安喜乐");
    EXPECT_EQ(mine[0]->wishContentFileName, "");
    EXPECT_EQ(mine[0]->pubTime, "1767222000");
}

TEST_F(WishBottleTest, AVoiceBottleSendsItsAmrAndKeepsTheRecording) {
    reply("mall", "handle", {{"resultCode", "0"}, {"wishBottleId", "3022"}, {"pubTime", "1"}});
    // The recording and its AMR form are passed side by side: the AMR is what goes up, the WAV is
    // what stays on disk.
    run([](TSRSquareHttpRequest& r) { r.hangWishBottleWithUserId("100", "100", "3", "听听我的愿望", recordedWav(), recordedAmr()); });
    const auto sent = server_.lastRequest();
    ASSERT_EQ(sent->files.size(), 1u);
    EXPECT_EQ(sent->files[0].name, "wishFile");
    EXPECT_EQ(sent->files[0].fileName, "wishFile.amr");
    EXPECT_EQ(sent->files[0].contentType, "audio/amr");
    EXPECT_EQ(sent->files[0].data, recordedAmr());

    auto mine = TSRSquareDao::getAllOfMyWishBottles();
    ASSERT_EQ(mine.size(), 1u);
    const fs::path wav = bottleFolder("3022") / "3022.wav";
    // The row holds the full path of the file, which is named after the bottle id the server gave,
    // here 3022/3022.wav.
    EXPECT_EQ(mine[0]->wishContentFileName, wav.string());
    EXPECT_EQ(readAll(wav), recordedWav());
}

TEST_F(WishBottleTest, HangingChecksTheVoiceDataThatGoesUp) {
    // Without the recording no file part is sent at all.
    reply("mall", "handle", {{"resultCode", "0"}, {"wishBottleId", "3023"}, {"pubTime", "1"}});
    // The AMR alone is not enough to make a file part. The bottle is still hung and gets a row,
    // but with an empty file name.
    run([](TSRSquareHttpRequest& r) { r.hangWishBottleWithUserId("100", "100", "3", "无声", std::nullopt, recordedAmr()); });
    EXPECT_TRUE(server_.lastRequest()->files.empty());
    EXPECT_EQ(TSRSquareDao::getAllOfMyWishBottles().front()->wishContentFileName, "");

    // A recording whose conversion failed is not sent.
    server_.clearRequests();
    // Missing AMR and empty AMR must end the same way: the failure callback comes and no request
    // leaves the device. Without the clearRequests() above, the first hanging would still be
    // counted.
    run([](TSRSquareHttpRequest& r) { r.hangWishBottleWithUserId("100", "100", "3", "转换失败", recordedWav(), std::nullopt); });
    run([](TSRSquareHttpRequest& r) { r.hangWishBottleWithUserId("100", "100", "3", "转换失败", recordedWav(), std::string()); });
    // Index 0 is the successful hanging at the top of this test, so the two refusals are at 1 and
    // 2.
    EXPECT_EQ(probe_->calls[1].name, "hangWishBottleFailed");
    EXPECT_EQ(probe_->calls[2].name, "hangWishBottleFailed");
    EXPECT_EQ(server_.requestCount(), 0u);

    // An image bottle goes up as PNG.
    reply("mall", "handle", {{"resultCode", "1"}});
    // A picture travels in the argument that holds the recording for a voice bottle, and needs no
    // converted form beside it. The result code "1" does not matter here, since only the request
    // is looked at.
    run([](TSRSquareHttpRequest& r) { r.hangWishBottleWithUserId("100", "100", "2", "", std::string("\x89PNG"), std::nullopt); });
    ASSERT_EQ(server_.lastRequest()->files.size(), 1u);
    EXPECT_EQ(server_.lastRequest()->files[0].fileName, "wishFile.png");
    EXPECT_EQ(server_.lastRequest()->files[0].contentType, "image/png");
}

TEST_F(WishBottleTest, BottlesOnAFriendsTreeOrWithAStrangeIdStayOffTheDisk) {
    reply("mall", "handle", {{"resultCode", "0"}, {"wishBottleId", "3024"}, {"pubTime", "1"}});
    // The first id is the user and the second the owner of the tree. As they differ, the hanging
    // succeeds but leaves neither a row in the two lists nor a folder.
    run([](TSRSquareHttpRequest& r) { r.hangWishBottleWithUserId("100", "300", "3", "送你", recordedWav(), recordedAmr()); });
    EXPECT_EQ(probe_->calls.back().name, "hangWishBottleWithResultBody");
    EXPECT_TRUE(TSRSquareDao::getAllOfMyWishBottles().empty());
    EXPECT_TRUE(TSRSquareDao::getAllShakeDownWishBottles().empty());
    EXPECT_FALSE(fs::exists(bottleFolder("3024")));

    // An id that is no plain name never becomes a folder: the row keeps no file.
    reply("mall", "handle", {{"resultCode", "0"}, {"wishBottleId", "../../escape"}, {"pubTime", "1"}});
    run([](TSRSquareHttpRequest& r) { r.hangWishBottleWithUserId("100", "100", "3", "越界", recordedWav(), recordedAmr()); });
    EXPECT_EQ(TSRSquareDao::getAllOfMyWishBottles().front()->wishContentFileName, "");
    // From documents/wishBottle, two steps up lead to the parent of documents. Both that level and
    // documents itself are searched for the folder.
    EXPECT_FALSE(fs::exists(platform::paths::documents() / "escape"));
    EXPECT_FALSE(fs::exists(platform::paths::home() / "escape"));
}

TEST_F(WishBottleTest, ShakingATextBottleOrNothing) {
    reply("mall", "shake", {{"resultCode", "1"}});
    run([](TSRSquareHttpRequest& r) { r.shakeWishBottleWithUserId("100", "300"); });
    // A null bottle alone could also mean that the callback never came. The separate flag shows
    // that it was called and was given null, which is how an empty tree is reported.
    EXPECT_TRUE(probe_->bottleGiven);
    EXPECT_EQ(probe_->bottle, nullptr);
    EXPECT_TRUE(TSRSquareDao::getAllShakeDownWishBottles().empty());

    reply("mall", "shake", {{"resultCode", "0"}, {"userId", "300"}, {"userNickName", "果园老王"}, {"wishBottleId", "2987"},
                            {"contentType", "1"}, {"wishContent", "愿果子又大又甜"}, {"pubTime", "1767139200"}});
    run([](TSRSquareHttpRequest& r) { r.shakeWishBottleWithUserId("100", "300"); });
    ASSERT_TRUE(probe_->bottle);
    EXPECT_EQ(probe_->bottle->wishContent, "愿果子又大又甜");
    EXPECT_EQ(probe_->bottle->wishContentFileName, "");
    // The reply has no userAvatar field, and the element keeps that as nullopt instead of an empty
    // string.
    EXPECT_EQ(probe_->bottle->userAvatar, std::nullopt);
    auto shaken = TSRSquareDao::getAllShakeDownWishBottles();
    ASSERT_EQ(shaken.size(), 1u);
    EXPECT_EQ(shaken[0]->wishBottleId, "2987");
}

TEST_F(WishBottleTest, AVoiceBottleIsFetchedConvertedStoredAndThenReported) {
    // The voice reply is set before the bottle that points to it, so the address handed out by the
    // shake can be fetched at once.
    server_.setReply("/v/77.amr", FixtureReply::text(recordedAmr(), "audio/amr"));
    server_.setReply("/api/mall.php", "shake", envelopeReply(voiceBottle("12", server_.url("/v/77.amr"))));
    run([](TSRSquareHttpRequest& r) { r.shakeWishBottleWithUserId("100", "300"); });

    // Comparing the whole list of names proves that one callback came and no failure with it.
    ASSERT_EQ(probe_->names(), std::vector<std::string>{"shakeWishBottleWithResultBodyWithWishBottleElement"});
    // The folder is named after the bottle id and the file after the last part of the address:
    // "/v/77.amr" gives 12/77.amr, and the converted copy differs only in its extension.
    const fs::path amr = bottleFolder("12") / "77.amr";
    const fs::path wav = bottleFolder("12") / "77.wav";
    EXPECT_EQ(readAll(amr), recordedAmr());
    // The stored WAV must equal a fresh conversion of the same bytes, so this check needs the
    // decoder to give the same output each time.
    auto decoded = VoiceConverter::wavFromAmrData(recordedAmr());
    EXPECT_EQ(readAll(wav), *decoded);
    ASSERT_TRUE(probe_->bottle);
    EXPECT_EQ(probe_->bottle->wishContentFileName, wav.string());
    auto shaken = TSRSquareDao::getAllShakeDownWishBottles();
    ASSERT_EQ(shaken.size(), 1u);
    EXPECT_EQ(shaken[0]->wishContentFileName, wav.string());
    EXPECT_EQ(server_.requestsTo("/v/77.amr").size(), 1u);

    // Shaken down again: the voice is here, so only the fetch is skipped.
    run([](TSRSquareHttpRequest& r) { r.shakeWishBottleWithUserId("100", "300"); });
    EXPECT_EQ(probe_->calls.size(), 2u);
    ASSERT_TRUE(probe_->bottle);
    EXPECT_EQ(probe_->bottle->wishContentFileName, wav.string());
    EXPECT_EQ(server_.requestsTo("/v/77.amr").size(), 1u);
    // The same bottle id shaken twice must leave one row, not two.
    EXPECT_EQ(TSRSquareDao::getAllShakeDownWishBottles().size(), 1u);
}

TEST_F(WishBottleTest, AVoiceThatIsNoAmrFailsOnceAndIsFetchedAgainNextTime) {
    platform::LogCapture log;
    // This reply is used up by the first fetch, while the shake reply below stays in place for
    // both calls. The download itself succeeds; it is the conversion that has to refuse the HTML.
    server_.replyOnce("/v/77.amr", FixtureReply::text("<html>请先登录</html>", "text/html"));
    server_.setReply("/api/mall.php", "shake", envelopeReply(voiceBottle("12", server_.url("/v/77.amr"))));
    run([](TSRSquareHttpRequest& r) { r.shakeWishBottleWithUserId("100", "300"); });
    EXPECT_EQ(probe_->names(), std::vector<std::string>{"shakeWishBottleFailed"});
    EXPECT_TRUE(TSRSquareDao::getAllShakeDownWishBottles().empty());
    // Neither file may stay behind. A leftover could pass for a voice that is already here, and
    // the next shake would then skip the fetch it needs.
    EXPECT_FALSE(fs::exists(bottleFolder("12") / "77.amr"));
    EXPECT_FALSE(fs::exists(bottleFolder("12") / "77.wav"));

    server_.replyOnce("/v/77.amr", FixtureReply::text(recordedAmr(), "audio/amr"));
    run([](TSRSquareHttpRequest& r) { r.shakeWishBottleWithUserId("100", "300"); });
    EXPECT_EQ(probe_->calls.back().name, "shakeWishBottleWithResultBodyWithWishBottleElement");
    EXPECT_EQ(TSRSquareDao::getAllShakeDownWishBottles().size(), 1u);
}

TEST_F(WishBottleTest, AFailedDownloadLeavesNoFileBehind) {
    platform::LogCapture log;
    server_.replyOnce("/v/77.amr", FixtureReply::withStatus(404));
    server_.setReply("/api/mall.php", "shake", envelopeReply(voiceBottle("12", server_.url("/v/77.amr"))));
    run([](TSRSquareHttpRequest& r) { r.shakeWishBottleWithUserId("100", "300"); });
    EXPECT_EQ(probe_->names(), std::vector<std::string>{"shakeWishBottleFailed"});
    EXPECT_TRUE(TSRSquareDao::getAllShakeDownWishBottles().empty());
    std::vector<std::string> left;
    // A directory iterator throws on a missing folder, hence the test for it first. The folder may
    // be there or not, as long as nothing lies in it.
    if (fs::exists(bottleFolder("12"))) {
        for (const auto& e : fs::directory_iterator(bottleFolder("12"))) left.push_back(e.path().filename().string());
    }
    EXPECT_TRUE(left.empty());

    // Sends 100 bytes but announces the full size. Those 100 bytes hold the 6-byte header and two
    // whole 32-byte frames, which the converter would accept on its own, so the short transfer has
    // to be noticed during the download.
    server_.replyOnce("/v/77.amr", FixtureReply::cutShort(recordedAmr().substr(0, 100), recordedAmr().size(), "audio/amr"));
    run([](TSRSquareHttpRequest& r) { r.shakeWishBottleWithUserId("100", "300"); });
    EXPECT_EQ(probe_->calls.back().name, "shakeWishBottleFailed");
    EXPECT_FALSE(fs::exists(bottleFolder("12") / "77.amr"));
}

TEST_F(WishBottleTest, ServerNamesNeverLeaveTheBottleFolder) {
    platform::LogCapture log;
    // The name is used only for the trace message, so that a failing row can be told from the
    // others.
    struct Case {
        const char* name;
        std::string id;
        std::string address;
    };
    const std::string host = server_.url("/v/");
    // The id chooses the folder and the end of the address chooses the file, so each can lead out
    // of the bottle folder on its own. "/tmp/escape" would replace the documents path when joined,
    // and an address ending in "/v/" leaves an empty file name.
    const Case cases[] = {
        {"id climbing out", "../../escape", host + "77.amr"},
        {"absolute id", "/tmp/escape", host + "77.amr"},
        {"file name climbing out", "12", host + ".."},
        {"file name with a backslash", "12", host + "a\\..\\77.amr"},
        {"no file name", "12", host},
        {"not http", "12", "file:///etc/passwd"},
        {"no address", "12", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply("mall", "shake", voiceBottle(c.id, c.address));
        run([](TSRSquareHttpRequest& r) { r.shakeWishBottleWithUserId("100", "300"); });
        EXPECT_EQ(probe_->calls.back().name, "shakeWishBottleFailed");
    }
    // Seven cases make seven shake requests. The total below is also seven, which leaves no room
    // for a request to a voice address.
    EXPECT_EQ(server_.requestsTo("/api/mall.php").size(), std::size(cases));
    EXPECT_EQ(server_.requestCount(), std::size(cases));   // nothing was fetched
    EXPECT_TRUE(TSRSquareDao::getAllShakeDownWishBottles().empty());
    EXPECT_FALSE(fs::exists(platform::paths::home() / "escape"));
}

TEST_F(WishBottleTest, DeletingABottleRemovesItsRowWhateverTheServerSays) {
    auto bottle = std::make_shared<TSRWishBottleElement>();
    bottle->userId = "100";
    bottle->wishBottleId = "3021";
    bottle->contentType = "1";
    // The row is put in directly, so the deletion has something to remove without a hanging before
    // it.
    ASSERT_TRUE(TSRSquareDao::addWishBottleWithElement(bottle.get()));
    server_.replyOnce("/api/mall.php", "delhandle", FixtureReply::withStatus(500));
    run([](TSRSquareHttpRequest& r) { r.deleteWishBottleWithUserId("100", "3021"); });
    EXPECT_EQ(probe_->names(), std::vector<std::string>{"deleteWishBottleFailed"});
    // The caller is told that the deletion failed, yet the local row is gone: removing it does not
    // depend on the answer.
    EXPECT_TRUE(TSRSquareDao::getAllOfMyWishBottles().empty());
}

}  // namespace
