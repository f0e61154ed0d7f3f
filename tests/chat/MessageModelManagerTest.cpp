/*
 * Turns messages of several kinds into the row models a chat list shows and checks the fields of
 * each. Messages come from a test service: some are received from the peer, some are sent and left
 * pending or made to fail, and a few are merely created. Each goes with a peer record through
 * modelWithMessage, which reads the current session to decide the sender. For a voice message
 * without an extension the conversion also writes to the message and its store, which is checked
 * by reading the message back after a restart.
 */
#include "ChatImTest.h"

#include "chat/ChatUserExt.h"
#include "chat/MessageModelManager.h"

#include "core/TSRFileManagerTools.h"

#include "platform/foundation/Paths.h"
#include "platform/media/ImageCodec.h"
#include "platform/services/ImError.h"
#include "platform/ui/Image.h"

#include <fstream>

using platform::im::ImBodyType;
using platform::im::ImDeliveryState;
using platform::im::ImMessage;
using platform::im::ImMessageBody;

namespace {

class MessageModelManagerTest : public ChatImTest {
protected:
    // The peer as the chat screen holds it: the friend store's record.
    TSRUserElement peerRecord(std::optional<std::string> avatar = "https://img.test/100300.jpg") {
        TSRUserElement u;
        u.userId = kPeer;
        u.userNickName = "Bob";
        u.userAvatar = std::move(avatar);
        return u;
    }
    // The temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file, so the bytes are on disk before the path is returned.
    std::filesystem::path writeFile(const std::string& name, const std::string& bytes) {
        auto p = home() / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    // A plain grey JPEG: four bytes per pixel, all 200. A 60 x 40 picture starts as 9600 bytes.
    std::filesystem::path writePicture(const std::string& name, int width, int height) {
        platform::media::Bitmap b{width, height, std::vector<std::uint8_t>(std::size_t(width * height * 4), 200)};
        return writeFile(name, platform::media::encodeJpeg(b, 0.9).value());
    }
};

TEST_F(MessageModelManagerTest, SenderStateAndAvatarComeFromTheSessionAndThePeerRecord) {
    const std::string ownAvatar = "file://" + TSRFileManagerTools::pathForCurrentLoginUserAvatar().value();
    ASSERT_TRUE(bed_.login("system", MessageModelManager::kSystemAccount));

    // A peer's message claiming another face and name: the row keeps the record's.
    auto received = fromPeer(ImMessageBody::text("hi [):]"),
                             {{ChatUserExt::kUserNickName, "admin"}, {ChatUserExt::kUserAvatar, "https://evil.test/a.png"}});
    auto fromSystem = fromPeer(ImMessageBody::text("notice"), nullptr, "system");
    // Order matters here. The one planned failure must hit the first send, and settling uses it up
    // before the second send starts. The second message is not settled, so it is still on its way
    // when its model is built.
    bed_.service().failNextSends(1);
    auto failed = chat().asyncSendMessage(ImMessage::create(kPeer, {ImMessageBody::text("lost")}));
    bed_.settle();
    auto sending = chat().asyncSendMessage(ImMessage::create(kPeer, {ImMessageBody::text("on its way")}));

    struct Case {
        const char* name;
        std::shared_ptr<ImMessage> message;
        TSRUserElement target;
        bool isSender;
        int status;
        std::string username;
        std::string avatar;
    };
    // The expected status is a bare number: 1 while sending, 2 for what was received, 3 after a
    // failure. Three of the rows use the same received message with different peer records, so any
    // difference in avatar comes from the record and not from the message.
    const Case cases[] = {
        {"sending", sending, peerRecord(), true, 1, kOwn, ownAvatar},
        {"failed", failed, peerRecord(), true, 3, kOwn, ownAvatar},
        {"received", received, peerRecord(), false, 2, kPeer, "https://img.test/100300.jpg"},
        // Only a web address is shown as a peer's avatar.
        {"peer avatar a file", received, peerRecord("file:///etc/passwd"), false, 2, kPeer, ""},
        {"peer avatar a path", received, peerRecord("/home/x/a.jpg"), false, 2, kPeer, ""},
        {"peer without avatar", received, peerRecord(std::nullopt), false, 2, kPeer, ""},
        // The system account's avatar is a file on this device.
        {"system account", fromSystem, peerRecord("/res/admin.png"), false, 2, "admin", "file:///res/admin.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = MessageModelManager::modelWithMessage(c.message, c.target);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->isSender, c.isSender);
        EXPECT_EQ(model->status, c.status);
        EXPECT_EQ(model->username, c.username);
        EXPECT_EQ(model->headImageURL, c.avatar);
        EXPECT_EQ(model->messageId, c.message->messageId());
        // The model refers to the same message and body objects, not to copies, so a later change
        // of the message can be seen through the row.
        EXPECT_EQ(model->message, c.message);
        EXPECT_EQ(model->messageBody, c.message->firstBody());
        EXPECT_EQ(model->isRead, c.message->isRead());
        EXPECT_EQ(model->type, MessageModel::Text);
        EXPECT_FALSE(model->isPlaying);
        EXPECT_TRUE(model->nickName.empty());
    }
    // The text codes that travel show as system emoji.
    EXPECT_EQ(MessageModelManager::modelWithMessage(received, peerRecord())->content, "hi \U0001F60A");

    // Logged out, nothing counts as sent by this user.
    chat().asyncLogoffWithUnbindDeviceToken(false, [](auto&, auto&) {});
    // Logging off is asynchronous; without settling, the next check could still run inside the old
    // session.
    bed_.settle();
    // The same message counted as sent by this user a moment ago. The answer comes from comparing
    // with the logged-in account at the time of the call, so a model built after log-off differs
    // from one built before.
    EXPECT_FALSE(MessageModelManager::modelWithMessage(sending, peerRecord())->isSender);
    EXPECT_FALSE(MessageModelManager::modelWithMessage(nullptr, peerRecord()));
}

TEST_F(MessageModelManagerTest, VoiceWithoutExtensionGetsAnUnplayedMarkSavedAndOthersAreLeftAlone) {
    auto wav = writeFile("voice.wav", "RIFF-voice");
    auto bare = fromPeer(ImMessageBody::voice(wav, 3));
    const nlohmann::json carried = ChatUserExt::extWithValues("Bob", "https://img.test/b.png", "Me", std::nullopt);
    auto withExt = fromPeer(ImMessageBody::voice(wav, 4), carried);
    auto played = fromPeer(ImMessageBody::voice(wav, 5), {{"isPlayed", true}});
    // A precondition of the test: only with no extension at all does the conversion add the mark.
    ASSERT_TRUE(bare->ext().is_null());

    auto model = MessageModelManager::modelWithMessage(bare, peerRecord());
    EXPECT_EQ(model->type, MessageModel::Voice);
    EXPECT_FALSE(model->isPlayed);
    EXPECT_EQ(model->time, 3);
    EXPECT_EQ(model->chatVoice, bare->firstBody());
    EXPECT_EQ(model->remotePath, bare->firstBody()->remotePath());
    EXPECT_FALSE(model->remotePath.empty());
    EXPECT_EQ(model->localPath, bare->firstBody()->localPath());
    // Building the row has a side effect: the message itself now carries isPlayed = false.
    EXPECT_EQ(bare->ext(), (nlohmann::json{{"isPlayed", false}}));

    auto withExtModel = MessageModelManager::modelWithMessage(withExt, peerRecord());
    EXPECT_FALSE(withExtModel->isPlayed);
    // An extension that came with the message is left as it was, even without an isPlayed key; the
    // row then counts as unplayed.
    EXPECT_EQ(withExt->ext(), carried);
    EXPECT_TRUE(MessageModelManager::modelWithMessage(played, peerRecord())->isPlayed);

    // Reading back from the store tells a saved mark from one that exists in memory alone, and
    // shows that the other message was not rewritten.
    EXPECT_EQ(storedAfterRestart(bare->messageId())->ext(), (nlohmann::json{{"isPlayed", false}}));
    EXPECT_EQ(storedAfterRestart(withExt->messageId())->ext(), carried);
}

TEST_F(MessageModelManagerTest, PicturesVideosAndLocationsFillTheirFields) {
    // A picture sent from here: its own thumbnail file is the shown picture.
    platform::media::Bitmap big{400, 300, std::vector<std::uint8_t>(400 * 300 * 4, 90)};
    auto sentPicture = chat().asyncSendMessage(ImMessage::create(kPeer, {ImMessageBody::image(big, "image.jpg")}));
    bed_.settle();
    auto sent = MessageModelManager::modelWithMessage(sentPicture, peerRecord());
    EXPECT_EQ(sent->type, MessageModel::Image);
    EXPECT_EQ(sent->size, (platform::ui::Size{400, 300}));
    // The thumbnail is half the picture in each direction, 400 x 300 down to 200 x 150. The size
    // field keeps the full measure although the image held by the row is the smaller one.
    EXPECT_EQ(sent->thumbnailSize, (platform::ui::Size{200, 150}));
    EXPECT_EQ(sent->localPath, sentPicture->firstBody()->localPath());
    ASSERT_TRUE(sent->thumbnailImage);
    EXPECT_EQ(sent->thumbnailImage->size(), (platform::ui::Size{200, 150}));
    EXPECT_EQ(sent->image, sent->thumbnailImage);
    EXPECT_TRUE(sent->imageRemoteURL.empty());

    // A received one: its address, and a thumbnail only once fetched.
    auto receivedPicture = fromPeer(ImMessageBody::imageFile(writePicture("p.jpg", 60, 40), "image.jpg", {60, 40}));
    auto before = MessageModelManager::modelWithMessage(receivedPicture, peerRecord());
    EXPECT_EQ(before->imageRemoteURL, receivedPicture->firstBody()->remotePath());
    EXPECT_FALSE(before->imageRemoteURL.empty());
    EXPECT_FALSE(before->thumbnailImage);
    EXPECT_FALSE(before->image);
    chat().asyncFetchMessageThumbnail(receivedPicture, {});
    bed_.settle();
    // The row is built again after the fetch, since the thumbnail is picked up while a model is
    // being made.
    auto after = MessageModelManager::modelWithMessage(receivedPicture, peerRecord());
    ASSERT_TRUE(after->thumbnailImage);
    EXPECT_FALSE(after->image) << "a received picture is shown from its address";

    // This message is never sent, so nothing fills in the size and thumbnail; the test sets them
    // itself.
    auto video = ImMessageBody::video(writeFile("v.mp4", "mp4"), "video.mp4");
    video->setSize({320, 240});
    video->setThumbnailLocalPath(writePicture("v-thumb.jpg", 32, 24).string());
    auto videoModel = MessageModelManager::modelWithMessage(ImMessage::create(kPeer, {video}), peerRecord());
    EXPECT_EQ(videoModel->type, MessageModel::Video);
    EXPECT_EQ(videoModel->size, (platform::ui::Size{320, 240}));
    // The size comes from the body and not from the thumbnail file, which is 32 x 24. The local
    // path below is likewise the thumbnail's and not that of the video.
    EXPECT_EQ(videoModel->thumbnailSize, (platform::ui::Size{320, 240}));
    EXPECT_EQ(videoModel->localPath, video->thumbnailLocalPath());
    ASSERT_TRUE(videoModel->thumbnailImage);
    EXPECT_EQ(videoModel->image, videoModel->thumbnailImage);

    auto place = fromPeer(ImMessageBody::location(39.9, 116.4, "北京市东城区"));
    auto placeModel = MessageModelManager::modelWithMessage(place, peerRecord());
    EXPECT_EQ(placeModel->type, MessageModel::Location);
    EXPECT_EQ(placeModel->address, "北京市东城区");
    EXPECT_DOUBLE_EQ(placeModel->latitude, 39.9);
    EXPECT_DOUBLE_EQ(placeModel->longitude, 116.4);

    // A body the chat shows no bubble for keeps only the common fields.
    auto command = MessageModelManager::modelWithMessage(ImMessage::create(kPeer, {ImMessageBody::command("poke")}),
                                                         peerRecord());
    // The type passes through as the number of the body type, without a MessageModel constant of
    // its own in this check.
    EXPECT_EQ(command->type, int(ImBodyType::Command));
    EXPECT_TRUE(command->content.empty());
    EXPECT_FALSE(command->isPlayed);
}

}  // namespace
