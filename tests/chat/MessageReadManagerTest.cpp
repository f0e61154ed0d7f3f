#include "ChatImTest.h"

#include "chat/ChatUserExt.h"
#include "chat/MessageModelManager.h"
#include "chat/MessageReadManager.h"

#include "platform/ui/Image.h"

#include <algorithm>
#include <fstream>
#include <thread>

using platform::im::ImMessage;
using platform::im::ImMessageBody;

namespace {

class MessageReadManagerTest : public ChatImTest {
protected:
    MessageReadManagerTest() { MessageReadManager::clearInstance(); }
    ~MessageReadManagerTest() override { MessageReadManager::clearInstance(); }

    MessageReadManager& manager() { return MessageReadManager::defaultManager(); }

    std::shared_ptr<MessageModel> model(int type) {
        auto m = std::make_shared<MessageModel>();
        m->type = type;
        return m;
    }
    std::shared_ptr<ImMessage> voiceFromPeer(nlohmann::json ext = nullptr) {
        auto wav = home() / "voice.wav";
        std::ofstream(wav, std::ios::binary) << "RIFF-voice";
        return fromPeer(ImMessageBody::voice(wav, 2), std::move(ext));
    }
    TSRUserElement peerRecord() {
        TSRUserElement u;
        u.userId = kPeer;
        return u;
    }

    // One tap: the answer and what the completion was told, as "previous>current" by name.
    struct Tap {
        bool play;
        std::vector<std::string> told;
    };
    Tap tap(const std::shared_ptr<MessageModel>& m) {
        Tap t{};
        t.play = manager().prepareMessageAudioModel(m, [&](auto& previous, auto& current) {
            t.told.push_back(nameOf(previous) + ">" + nameOf(current));
        });
        return t;
    }
    std::string nameOf(const std::shared_ptr<MessageModel>& m) const {
        if (!m) return "-";
        for (const auto& [name, known] : names_)
            if (known == m) return name;
        return "?";
    }
    std::vector<std::pair<std::string, std::shared_ptr<MessageModel>>> names_;
    std::size_t stops() const {
        const auto& calls = platform::im::ImClient::shared().calls();
        return std::size_t(std::count(calls.begin(), calls.end(), "stopPlayingAudio"));
    }
};

TEST_F(MessageReadManagerTest, TappingVoicesTogglesOnePlayingVoice) {
    auto a = model(MessageModel::Voice), b = model(MessageModel::Voice);
    names_ = {{"A", a}, {"B", b}};

    // Nothing but a voice is taken.
    for (int type : std::vector<int>{MessageModel::Text, MessageModel::Image, MessageModel::Video, MessageModel::Location, 0}) {
        auto t = tap(model(type));
        EXPECT_FALSE(t.play);
        EXPECT_TRUE(t.told.empty());
    }
    EXPECT_FALSE(manager().audioMessageModel());

    auto t = tap(a);
    EXPECT_TRUE(t.play);
    EXPECT_EQ(t.told, (std::vector<std::string>{"->A"}));
    EXPECT_TRUE(a->isPlaying);
    EXPECT_TRUE(a->isPlayed);

    // Another voice while A plays: B plays, A stops.
    t = tap(b);
    EXPECT_TRUE(t.play);
    EXPECT_EQ(t.told, (std::vector<std::string>{"A>B"}));
    EXPECT_TRUE(b->isPlaying);
    EXPECT_FALSE(a->isPlaying);
    EXPECT_EQ(manager().audioMessageModel(), b);

    // A non-voice tap leaves the playing voice alone.
    EXPECT_FALSE(tap(model(MessageModel::Text)).play);
    EXPECT_EQ(manager().audioMessageModel(), b);

    // The playing voice again: it stops, and so does the client's playback.
    const auto stopsBefore = stops();
    t = tap(b);
    EXPECT_FALSE(t.play);
    EXPECT_EQ(t.told, (std::vector<std::string>{"B>-"}));
    EXPECT_FALSE(b->isPlaying);
    EXPECT_TRUE(b->isPlayed) << "the played mark stays";
    EXPECT_FALSE(manager().audioMessageModel());
    EXPECT_EQ(stops(), stopsBefore + 1);

    // Stopping: nothing current answers nothing; a current voice that is not playing is
    // cleared but not answered; a playing one is answered.
    EXPECT_FALSE(manager().stopMessageAudioModel());
    ASSERT_TRUE(tap(a).play);
    EXPECT_EQ(manager().stopMessageAudioModel(), a);
    EXPECT_FALSE(a->isPlaying);
    EXPECT_FALSE(manager().audioMessageModel());
    ASSERT_TRUE(tap(b).play);
    b->isPlaying = false;   // its playback ended on its own
    EXPECT_FALSE(manager().stopMessageAudioModel());
    EXPECT_FALSE(manager().audioMessageModel());
    EXPECT_EQ(stops(), stopsBefore + 1) << "stopping the mark does not touch the client's playback";
}

TEST_F(MessageReadManagerTest, PlayedMarkIsSavedOnceAndSurvivesARestart) {
    auto voice = voiceFromPeer();
    auto row = MessageModelManager::modelWithMessage(voice, peerRecord());
    ASSERT_FALSE(row->isPlayed);
    ASSERT_TRUE(manager().prepareMessageAudioModel(row));
    EXPECT_EQ(voice->ext(), (nlohmann::json{{"isPlayed", true}}));

    // The extension a message travelled with keeps its keys beside the mark.
    const nlohmann::json carried = ChatUserExt::extWithValues("Bob", "https://img.test/b.png", std::nullopt, std::nullopt);
    auto withExt = voiceFromPeer(carried);
    ASSERT_TRUE(manager().prepareMessageAudioModel(MessageModelManager::modelWithMessage(withExt, peerRecord())));
    auto expected = carried;
    expected["isPlayed"] = true;
    EXPECT_EQ(withExt->ext(), expected);

    // Marked played already in the extension (in memory only here): not saved again.
    auto markedAlready = voiceFromPeer();
    auto markedRow = MessageModelManager::modelWithMessage(markedAlready, peerRecord());
    markedAlready->setExt({{"isPlayed", "YES"}});
    ASSERT_TRUE(manager().prepareMessageAudioModel(markedRow));
    EXPECT_TRUE(markedRow->isPlayed);

    // No extension at all: the row is marked, nothing is stored.
    auto bare = voiceFromPeer();
    auto bareRow = model(MessageModel::Voice);
    bareRow->message = bare;
    ASSERT_TRUE(manager().prepareMessageAudioModel(bareRow));
    EXPECT_TRUE(bareRow->isPlayed);
    EXPECT_TRUE(bare->ext().is_null());

    auto reopened = storedAfterRestart(voice->messageId());
    EXPECT_EQ(reopened->ext(), (nlohmann::json{{"isPlayed", true}}));
    EXPECT_TRUE(MessageModelManager::modelWithMessage(reopened, peerRecord())->isPlayed);
    EXPECT_EQ(storedAfterRestart(withExt->messageId())->ext(), expected);
    EXPECT_EQ(storedAfterRestart(markedAlready->messageId())->ext(), (nlohmann::json{{"isPlayed", false}}));
    EXPECT_TRUE(storedAfterRestart(bare->messageId())->ext().is_null());
}

TEST_F(MessageReadManagerTest, BrowserShowsThePicturesOfTheLatestNonEmptyList) {
    auto picture = platform::ui::Image::withColor(platform::ui::Color::rgb(1, 0, 0), {10, 10});
    manager().showBrowserWithImages({picture, std::string("file:///chat/1.jpg")});
    ASSERT_EQ(manager().numberOfPhotosInPhotoBrowser(), 2u);
    EXPECT_EQ(manager().photoBrowserPhotoAtIndex(0)->image, picture);
    EXPECT_EQ(manager().photoBrowserPhotoAtIndex(1)->url, "file:///chat/1.jpg");
    EXPECT_FALSE(manager().photoBrowserPhotoAtIndex(2));

    manager().showBrowserWithImages({});
    EXPECT_EQ(manager().numberOfPhotosInPhotoBrowser(), 2u);

    manager().showBrowserWithImages({std::string("file:///chat/2.jpg")});
    ASSERT_EQ(manager().numberOfPhotosInPhotoBrowser(), 1u);
    EXPECT_EQ(manager().photoBrowserPhotoAtIndex(0)->url, "file:///chat/2.jpg");
}

TEST_F(MessageReadManagerTest, OneInstanceEvenWhenThreadsAskTogether) {
    MessageReadManager::clearInstance();
    MessageReadManager* seen[2] = {};
    std::thread first([&] { seen[0] = &MessageReadManager::defaultManager(); });
    std::thread second([&] { seen[1] = &MessageReadManager::defaultManager(); });
    first.join();
    second.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], &manager());
}

}  // namespace
