/*
 * Checks what the send helper puts into a message and what reaches the other side, and how the
 * extension dictionary that goes with a message is built and read. The send tests follow one path:
 * send, look at the returned message while it is still delivering, let the test bed settle, then
 * look at its final state or at what the peer received last. The extension tests need no sending
 * and compare the dictionary, or the mark read from it, with a table of cases.
 */
#include "ChatImTest.h"

#include "chat/ChatImageOptions.h"
#include "chat/ChatSendHelper.h"
#include "chat/ChatUserExt.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/media/ImageCodec.h"
#include "platform/ui/Image.h"

#include <fstream>

using platform::im::ImBodyType;
using platform::im::ImDeliveryState;
using platform::im::ImMessage;
using platform::im::ImMessageBody;

namespace {

using ChatUserExtTest = ChatImTest;

class ChatSendHelperTest : public ChatImTest {
protected:
    // Built anew with equal values on each call, so a test can compare what the peer got with what
    // was sent without keeping a copy.
    nlohmann::json ext() { return ChatUserExt::extWithValues("Me", "https://img.test/me.png", "Bob", "https://img.test/b.png"); }
    // What the peer's device received last.
    std::shared_ptr<ImMessage> peerGot() {
        // Null until something arrives, so a test can assert on it before reading. Only the newest
        // message is given, so settle after a send before looking here.
        auto& got = peer().events->received;
        return got.empty() ? nullptr : got.back();
    }
};

// Values are taken in a fixed order, own nickname, own avatar, peer's nickname, peer's avatar, and
// the first missing one stops the rest. A peer with an avatar but no nickname therefore adds
// neither key.
TEST_F(ChatUserExtTest, EndsAtTheFirstMissingValue) {
    // The avatar expected when the session has none stored, as in the last case; the nickname then
    // falls back to "tessaro".
    platform::settings::set("site.noAvatarUrl", "https://site.test/noavatar.gif");
    auto record = [](std::optional<std::string> nick, std::optional<std::string> avatar) {
        TSRUserElement u;
        u.userNickName = std::move(nick);
        u.userAvatar = std::move(avatar);
        return u;
    };
    struct Case {
        const char* name;
        std::optional<std::string> storedNick, storedAvatar;
        TSRUserElement peer;
        nlohmann::json expected;
    };
    const Case cases[] = {
        {"all four", "Me", "https://img.test/me.png", record("Bob", "https://img.test/b.png"),
         {{"userNickName", "Me"}, {"userAvatar", "https://img.test/me.png"},
          {"othersUserNickName", "Bob"}, {"othersUserAvatar", "https://img.test/b.png"}}},
        {"peer without nickname", "Me", "https://img.test/me.png", record(std::nullopt, "https://img.test/b.png"),
         {{"userNickName", "Me"}, {"userAvatar", "https://img.test/me.png"}}},
        {"peer without avatar", "Me", "https://img.test/me.png", record("Bob", std::nullopt),
         {{"userNickName", "Me"}, {"userAvatar", "https://img.test/me.png"}, {"othersUserNickName", "Bob"}}},
        {"an empty nickname is a value", "", "https://img.test/me.png", record("", ""),
         {{"userNickName", ""}, {"userAvatar", "https://img.test/me.png"},
          {"othersUserNickName", ""}, {"othersUserAvatar", ""}}},
        {"nothing stored for the session", std::nullopt, std::nullopt, record(std::nullopt, std::nullopt),
         {{"userNickName", "tessaro"}, {"userAvatar", "https://site.test/noavatar.gif"}}},
    };
    auto& defaults = platform::UserDefaults::standard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An absent value is removed, not skipped, because the defaults outlive each round: the
        // last case would otherwise still see the nickname and avatar stored by the case before
        // it.
        if (c.storedNick) defaults.setString("login_userNickName", *c.storedNick);
        else defaults.remove("login_userNickName");
        if (c.storedAvatar) defaults.setString("login_userAvatar", *c.storedAvatar);
        else defaults.remove("login_userAvatar");
        EXPECT_EQ(ChatUserExt::extWithTargetUser(c.peer), c.expected);
    }
    // A missing value in the middle ends the dictionary there.
    EXPECT_EQ(ChatUserExt::extWithValues("Me", std::nullopt, "Bob", "b"), (nlohmann::json{{"userNickName", "Me"}}));
}

TEST(ChatUserExt, PlayedMarkReadsAsABoolean) {
    // Numbers count by being non-zero, and "YES" and "NO" as their words. A null or array value,
    // or an extension that isn't an object, reads as not played.
    const std::pair<nlohmann::json, bool> cases[] = {
        {nullptr, false},
        {nlohmann::json::object(), false},
        {{{"isPlayed", false}}, false},
        {{{"isPlayed", true}}, true},
        {{{"isPlayed", 1}}, true},
        {{{"isPlayed", 0}}, false},
        {{{"isPlayed", "YES"}}, true},
        {{{"isPlayed", "NO"}}, false},
        {{{"isPlayed", nullptr}}, false},
        {{{"isPlayed", {1}}}, false},
        {nlohmann::json::array({1}), false},
    };
    for (const auto& [ext, played] : cases) {
        SCOPED_TRACE(ext.dump());
        EXPECT_EQ(ChatUserExt::isPlayed(ext), played);
    }
}

TEST_F(ChatSendHelperTest, TextTravelsWithEmojiCodesAndItsExtension) {
    auto m = ChatSendHelper::sendTextMessageWithString("好 \U0001F60A [em:3:]", kPeer, false, false, ext());

    // In its conversation at once, delivering, before the client has answered.
    ASSERT_TRUE(m);
    EXPECT_EQ(m->deliveryState(), ImDeliveryState::Delivering);
    // Compares pointers: the conversation holds the very message that was returned, not a copy of
    // it.
    EXPECT_EQ(withPeer()->latestMessage(), m);
    // The Unicode emoji becomes its text code, U+1F60A turning into "[):]", while the custom tag
    // "[em:3:]" stays as typed.
    EXPECT_EQ(m->firstBody()->text(), "好 [):] [em:3:]");
    EXPECT_FALSE(m->isGroup());
    EXPECT_FALSE(m->requireEncryption());

    bed_.settle();
    EXPECT_EQ(m->deliveryState(), ImDeliveryState::Delivered);
    auto got = peerGot();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->firstBody()->text(), "好 [):] [em:3:]");
    EXPECT_EQ(got->ext(), ext());
    EXPECT_EQ(got->from(), kOwn);

    // Only custom tags: sent as typed. The flags are the caller's.
    auto tags = ChatSendHelper::sendTextMessageWithString("[em:1:][em:30:]", kPeer, false, true, ext());
    EXPECT_EQ(tags->firstBody()->text(), "[em:1:][em:30:]");
    EXPECT_TRUE(tags->requireEncryption());
}

TEST_F(ChatSendHelperTest, PictureIsEncodedAtItsQualityUnderItsName) {
    platform::media::Bitmap picture{300, 200, {}};
    // Varied pixels give the encoder detail to lose, so the two qualities compared below differ in
    // bytes. The casts wrap at 256: pixel 40 has red 280 - 256 = 24 and green 231. Blue is the row
    // number, 0 to 199.
    for (int i = 0; i < 300 * 200; ++i) {
        const std::uint8_t v = std::uint8_t(i * 7);
        picture.rgba.insert(picture.rgba.end(), {v, std::uint8_t(255 - v), std::uint8_t(i / 300), 255});
    }
    auto image = platform::ui::Image::fromBitmap(picture);
    auto m = ChatSendHelper::sendImageMessageWithImage(*image, kPeer, false, false, ext());
    ASSERT_TRUE(m);
    auto body = m->firstBody();
    EXPECT_EQ(body->messageBodyType(), ImBodyType::Image);
    EXPECT_EQ(body->displayName(), "image.jpg");
    ASSERT_TRUE(std::dynamic_pointer_cast<const ChatImageOptions>(body->imageOptions()));
    EXPECT_NEAR(body->imageOptions()->compressionQuality(), 0.6, 1e-6);
    EXPECT_EQ(m->deliveryState(), ImDeliveryState::Delivering);

    // The kept file is the picture encoded at that quality, and it reaches the peer.
    auto kept = platform::files::read(body->localPath());
    ASSERT_TRUE(kept);
    // Equality relies on the encoder giving the same bytes for the same input; the mismatch at 0.7
    // shows that the comparison can tell qualities apart.
    EXPECT_EQ(*kept, platform::media::encodeJpeg(picture, 0.6).value());
    EXPECT_NE(*kept, platform::media::encodeJpeg(picture, 0.7).value());
    bed_.settle();
    EXPECT_EQ(m->deliveryState(), ImDeliveryState::Delivered);
    ASSERT_TRUE(peerGot());
    EXPECT_EQ(peerGot()->firstBody()->messageBodyType(), ImBodyType::Image);
    EXPECT_EQ(peerGot()->firstBody()->size(), (platform::im::ImSize{300, 200}));
}

TEST_F(ChatSendHelperTest, VoiceVideoAndLocationTravelInOneBodyEach) {
    auto wav = home() / "rec.wav";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the voice body is made from its path.
    std::ofstream(wav, std::ios::binary) << "RIFF-voice";
    auto voice = ChatSendHelper::sendVoice(ImMessageBody::voice(wav, 2), kPeer, false, false, ext());
    bed_.settle();
    EXPECT_EQ(voice->deliveryState(), ImDeliveryState::Delivered);
    ASSERT_TRUE(peerGot());
    EXPECT_EQ(peerGot()->firstBody()->messageBodyType(), ImBodyType::Voice);
    EXPECT_EQ(peerGot()->firstBody()->duration(), 2);

    auto mp4 = home() / "clip.mp4";
    std::ofstream(mp4, std::ios::binary) << "mp4";
    auto video = ChatSendHelper::sendVideo(ImMessageBody::video(mp4, "video.mp4"), kPeer, false, false, ext());
    bed_.settle();
    EXPECT_EQ(video->deliveryState(), ImDeliveryState::Delivered);
    EXPECT_EQ(peerGot()->firstBody()->messageBodyType(), ImBodyType::Video);

    auto place = ChatSendHelper::sendLocationLatitude(31.23, 121.47, "上海市黄浦区", kPeer, false, false, ext());
    EXPECT_EQ(place->messageBodies().size(), 1u);
    bed_.settle();
    auto got = peerGot()->firstBody();
    EXPECT_EQ(got->messageBodyType(), ImBodyType::Location);
    EXPECT_DOUBLE_EQ(got->latitude(), 31.23);
    EXPECT_DOUBLE_EQ(got->longitude(), 121.47);
    EXPECT_EQ(got->address(), "上海市黄浦区");
    EXPECT_EQ(peerGot()->ext(), ext());

    // A send the service refuses comes back failed through the same road.
    bed_.service().failNextSends(1);
    // The refusal is set beforehand and for one send only. It shows once the bed settles: until
    // then the message is delivering like any other.
    auto lost = ChatSendHelper::sendMessage(kPeer, ImMessageBody::text("x"), false, false, ext());
    EXPECT_EQ(lost->deliveryState(), ImDeliveryState::Delivering);
    bed_.settle();
    EXPECT_EQ(lost->deliveryState(), ImDeliveryState::Failed);
}

}  // namespace
