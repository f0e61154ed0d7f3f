/*
 * Tests the one shared manager that tracks the playing voice message and owns the picture browser.
 * The first fixture works with messages and rows: taps go through prepareMessageAudioModel, whose
 * completion is recorded by name, and played marks are followed into the store and back. The
 * second fixture shows a root screen so that the browser can be presented, closed and rendered.
 * Since the manager is a singleton with state, both fixtures clear it before and after each test.
 */
#include "ChatImTest.h"
#include "ChatSnapshot.h"

#include "chat/ChatUserExt.h"
#include "chat/MessageModelManager.h"
#include "chat/MessageReadManager.h"

#include "platform/foundation/Paths.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <fstream>
#include <thread>

using platform::im::ImMessage;
using platform::im::ImMessageBody;

namespace {

class MessageReadManagerTest : public ChatImTest {
protected:
    // Without clearing on both sides, a voice left current or a list of pictures would leak from
    // one test into the next.
    MessageReadManagerTest() { MessageReadManager::clearInstance(); }
    ~MessageReadManagerTest() override { MessageReadManager::clearInstance(); }

    MessageReadManager& manager() { return MessageReadManager::defaultManager(); }

    // The row has a type and no message, which is enough for the toggling tests: there is no
    // extension to mark and nothing to store.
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
    // The completion writes into a local, so it has to run before prepareMessageAudioModel
    // returns. An empty told list means it was not called at all.
    Tap tap(const std::shared_ptr<MessageModel>& m) {
        Tap t{};
        t.play = manager().prepareMessageAudioModel(m, [&](auto& previous, auto& current) {
            t.told.push_back(nameOf(previous) + ">" + nameOf(current));
        });
        return t;
    }
    // A dash stands for null and a question mark for a model the test did not name, so an
    // unexpected model shows up in the failure text instead of passing as null.
    std::string nameOf(const std::shared_ptr<MessageModel>& m) const {
        if (!m) return "-";
        for (const auto& [name, known] : names_)
            if (known == m) return name;
        return "?";
    }
    std::vector<std::pair<std::string, std::shared_ptr<MessageModel>>> names_;
    // Counts over the client's whole call log, which can already hold entries; tests therefore
    // compare with an earlier count and not with a fixed number.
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
        // A refused tap answers false, leaves the completion uncalled and sets no current voice.
        // The 0 at the end of the list stands for a type outside the named ones.
        auto t = tap(model(type));
        EXPECT_FALSE(t.play);
        EXPECT_TRUE(t.told.empty());
    }
    EXPECT_FALSE(manager().audioMessageModel());

    auto t = tap(a);
    EXPECT_TRUE(t.play);
    // Read this as "-", then ">", then "A": no voice was playing before, and A plays now.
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
    // The second tap on the same voice reports it as the previous one with nothing current, which
    // is how a caller can tell a stop from a change of voice.
    EXPECT_EQ(t.told, (std::vector<std::string>{"B>-"}));
    EXPECT_FALSE(b->isPlaying);
    EXPECT_TRUE(b->isPlayed) << "the played mark stays";
    EXPECT_FALSE(manager().audioMessageModel());
    EXPECT_EQ(stops(), stopsBefore + 1);

    // Stopping: nothing current answers nothing; a current voice that is not playing is
    // cleared but not answered; a playing one is answered.
    EXPECT_FALSE(manager().stopMessageAudioModel());
    // A has been played before, but nothing is current after the stop above, so this tap starts it
    // again instead of toggling it off.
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
    // Building the row stores isPlayed = false in the message's extension. The tap then finds an
    // extension to update and turns it to true.
    auto row = MessageModelManager::modelWithMessage(voice, peerRecord());
    ASSERT_FALSE(row->isPlayed);
    ASSERT_TRUE(manager().prepareMessageAudioModel(row));
    EXPECT_EQ(voice->ext(), (nlohmann::json{{"isPlayed", true}}));

    // The extension a message travelled with keeps its keys beside the mark.
    const nlohmann::json carried = ChatUserExt::extWithValues("Bob", "https://img.test/b.png", std::nullopt, std::nullopt);
    // The conversion adds nothing to an extension that already exists, so here the tap itself adds
    // the key beside those that travelled with the message.
    auto withExt = voiceFromPeer(carried);
    ASSERT_TRUE(manager().prepareMessageAudioModel(MessageModelManager::modelWithMessage(withExt, peerRecord())));
    auto expected = carried;
    expected["isPlayed"] = true;
    EXPECT_EQ(withExt->ext(), expected);

    // Marked played already in the extension (in memory only here): not saved again.
    auto markedAlready = voiceFromPeer();
    auto markedRow = MessageModelManager::modelWithMessage(markedAlready, peerRecord());
    // Set after the row was built, so the row still says unplayed while the message says played.
    // The text "YES" counts as played as well as the boolean true.
    markedAlready->setExt({{"isPlayed", "YES"}});
    ASSERT_TRUE(manager().prepareMessageAudioModel(markedRow));
    EXPECT_TRUE(markedRow->isPlayed);

    // No extension at all: the row is marked, nothing is stored.
    auto bare = voiceFromPeer();
    // The row is made by hand because modelWithMessage would give a voice without an extension its
    // mark, and this case needs the extension to stay null.
    auto bareRow = model(MessageModel::Voice);
    bareRow->message = bare;
    ASSERT_TRUE(manager().prepareMessageAudioModel(bareRow));
    EXPECT_TRUE(bareRow->isPlayed);
    EXPECT_TRUE(bare->ext().is_null());

    auto reopened = storedAfterRestart(voice->messageId());
    EXPECT_EQ(reopened->ext(), (nlohmann::json{{"isPlayed", true}}));
    EXPECT_TRUE(MessageModelManager::modelWithMessage(reopened, peerRecord())->isPlayed);
    EXPECT_EQ(storedAfterRestart(withExt->messageId())->ext(), expected);
    // The store still has the false written when the row was built. Had the tap saved the message,
    // the value set in memory would be found here.
    EXPECT_EQ(storedAfterRestart(markedAlready->messageId())->ext(), (nlohmann::json{{"isPlayed", false}}));
    EXPECT_TRUE(storedAfterRestart(bare->messageId())->ext().is_null());
}

TEST_F(MessageReadManagerTest, BrowserShowsThePicturesOfTheLatestNonEmptyList) {
    // The browser is passed to the manager's data methods directly, so this test reads the list
    // without presenting or drawing anything itself.
    auto& browser = *manager().photoBrowser();
    auto picture = platform::ui::Image::withColor(platform::ui::Color::rgb(1, 0, 0), {10, 10});
    manager().showBrowserWithImages({picture, std::string("file:///chat/1.jpg")});
    ASSERT_EQ(manager().numberOfPhotosInPhotoBrowser(browser), 2u);
    EXPECT_EQ(manager().photoBrowserPhotoAtIndex(browser, 0)->image, picture);
    EXPECT_EQ(manager().photoBrowserPhotoAtIndex(browser, 1)->url, "file:///chat/1.jpg");
    // With two pictures the valid indices are 0 and 1; index 2 answers null.
    EXPECT_FALSE(manager().photoBrowserPhotoAtIndex(browser, 2));

    manager().showBrowserWithImages({});
    // An empty list does not replace the earlier one, so the browser keeps its two pictures.
    EXPECT_EQ(manager().numberOfPhotosInPhotoBrowser(browser), 2u);

    manager().showBrowserWithImages({std::string("file:///chat/2.jpg")});
    ASSERT_EQ(manager().numberOfPhotosInPhotoBrowser(browser), 1u);
    EXPECT_EQ(manager().photoBrowserPhotoAtIndex(browser, 0)->url, "file:///chat/2.jpg");
}

TEST_F(MessageReadManagerTest, OneInstanceEvenWhenThreadsAskTogether) {
    // The instance is removed first so that creating it falls to the two threads and not to an
    // earlier call.
    MessageReadManager::clearInstance();
    MessageReadManager* seen[2] = {};
    std::thread first([&] { seen[0] = &MessageReadManager::defaultManager(); });
    std::thread second([&] { seen[1] = &MessageReadManager::defaultManager(); });
    // The pointers are read after both joins, which order the threads' writes before the reads, so
    // the plain array needs no lock.
    first.join();
    second.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], &manager());
}

// The browser as the chat shows it: presented over the key window's root screen.
class MessageReadManagerBrowserTest : public ChatSnapshot<ChatUiTest> {
protected:
    // The root screen has to be shown before a test opens the browser, because the browser is
    // presented over it.
    MessageReadManagerBrowserTest() {
        MessageReadManager::clearInstance();
        root_ = std::make_shared<platform::ui::ViewController>();
        show(root_);
    }
    ~MessageReadManagerBrowserTest() override { MessageReadManager::clearInstance(); }

    MessageReadManager& manager() { return MessageReadManager::defaultManager(); }

    // A 600 x 400 picture in four coloured quarters, written as a JPEG file; its file URL.
    std::string pictureFile(const std::string& name) {
        platform::media::Bitmap bitmap;
        bitmap.width = 600;
        bitmap.height = 400;
        bitmap.rgba.resize(600 * 400 * 4);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 600; ++x) {
                // The lower half adds 2 and the right half adds 1. The point x = 450, y = 100
                // gives 0 + 1, the top right colour; x = 100, y = 300 gives 2 + 0, the bottom left
                // one.
                const auto quarter = kQuarters[(y < 200 ? 0 : 2) + (x < 300 ? 0 : 1)];
                auto* p = &bitmap.rgba[static_cast<std::size_t>((y * 600 + x) * 4)];
                p[0] = static_cast<unsigned char>(quarter[0]);
                p[1] = static_cast<unsigned char>(quarter[1]);
                p[2] = static_cast<unsigned char>(quarter[2]);
                p[3] = 255;
            }
        const auto file = home() / name;
        // An EXPECT, because a failing ASSERT returns without a value and so does not compile in a
        // function that returns a string.
        EXPECT_TRUE(platform::files::writeAtomically(file, platform::media::encodeJpeg(bitmap, 0.9).value()));
        return "file://" + file.string();
    }

    // In the order top left, top right, bottom left, bottom right. Any two of them differ by more
    // than the tolerance of 24 in at least one channel, so a swapped quarter cannot pass for
    // another.
    static constexpr std::array<std::array<int, 3>, 4> kQuarters{{{230, 60, 40}, {250, 200, 40}, {40, 150, 80}, {40, 90, 220}}};
    std::shared_ptr<platform::ui::ViewController> root_;
};

TEST_F(MessageReadManagerBrowserTest, PicturesShowInTheBrowserOverTheKeyWindowsRootUntilItIsClosed) {
    manager().showBrowserWithImages({pictureFile("a.jpg"), platform::ui::Image::withColor(platform::ui::Color::white(), {5, 5})});
    // Time for the presentation and for loading the file; the displayed image and the "1 / 2"
    // title are read after it.
    driver_.advance(1);
    const auto& navigation = manager().photoNavigationController();
    const auto& browser = manager().photoBrowser();
    ASSERT_EQ(root_->presentedViewController(), navigation.get());
    EXPECT_EQ(navigation->modalTransitionStyle(), platform::ui::ModalTransitionStyle::CrossDissolve);
    EXPECT_EQ(navigation->topViewController(), browser.get());
    EXPECT_TRUE(browser->displayNavArrows());
    EXPECT_TRUE(browser->zoomPhotosToFill());
    ASSERT_TRUE(browser->displayedImage()) << "the file was loaded through the remote-image loader";
    EXPECT_EQ(browser->displayedImage()->size(), platform::ui::Size(600, 400));
    EXPECT_TRUE(driver_.isShowing("1 / 2"));

    ASSERT_TRUE(driver_.tap("完成"));
    // The dismissal has to run out before the root screen reports nothing presented.
    driver_.advance(1);
    EXPECT_EQ(root_->presentedViewController(), nullptr);

    // A later show presents the same browser again, with only its own pictures.
    manager().showBrowserWithImages({std::string("file:///no/such/picture.jpg")});
    driver_.advance(1);
    EXPECT_EQ(root_->presentedViewController(), navigation.get());
    // The count is 1 and not 3: a later list replaces the earlier pictures. Its file does not
    // exist, so the browser shows its failure text in place of a picture.
    EXPECT_EQ(browser->numberOfPhotos(), 1u);
    EXPECT_TRUE(driver_.isShowing("图片无法显示"));
}

// A landscape picture, fitted across the screen between black bands under the translucent bars,
// with the position in the title and the next arrow lit.
TEST_F(MessageReadManagerBrowserTest, TheBrowserDrawsThePictureBetweenItsBars) {
    manager().showBrowserWithImages({pictureFile("a.jpg"), pictureFile("b.jpg")});
    driver_.advance(1);
    ASSERT_TRUE(manager().photoBrowser()->displayedImage());

    platform::render::ScreenRenderer renderer;
    const auto& canvas = renderer.render();
    ASSERT_TRUE(renderer.writePng(snapshotPath("photo_browser.png")));
    const auto pixels = canvas.bitmap();
    // The screen is 320 points wide, so there are two pixels to a point. The positions given to
    // pixelAt below are in points.
    ASSERT_EQ(pixels.width, 640);
    // JPEG coding and scaling shift colours a little, so each channel may be off by up to 24: a
    // red of 230 accepts 206 to 254.
    const auto near = [](std::array<int, 3> got, std::array<int, 3> want) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(got[static_cast<std::size_t>(i)] - want[static_cast<std::size_t>(i)]) > 24) return false;
        return true;
    };
    // 600 x 400 fitted to 320 points wide: 213 points high, from y 177 to 391.
    EXPECT_TRUE(near(pixelAt(pixels, 80, 230), kQuarters[0]));
    EXPECT_TRUE(near(pixelAt(pixels, 240, 230), kQuarters[1]));
    EXPECT_TRUE(near(pixelAt(pixels, 80, 340), kQuarters[2]));
    EXPECT_TRUE(near(pixelAt(pixels, 240, 340), kQuarters[3]));
    // These points lie in the bands above and below the picture, between it and the bars. Nothing
    // of the picture reaches them, so black is compared exactly.
    EXPECT_EQ(pixelAt(pixels, 160, 150), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(pixelAt(pixels, 160, 450), (std::array<int, 3>{0, 0, 0}));
    // Something white is drawn in the foot bar's right half (the next arrow) and in the top bar
    // (the title and the close control).
    const auto whiteIn = [&](platform::ui::Rect area) {
        // A step of half a point visits each pixel of the area once at two pixels per point, so
        // even a thin line is found. White here means that every channel is at least 231.
        for (double y = area.y(); y < area.maxY(); y += 0.5)
            for (double x = area.x(); x < area.maxX(); x += 0.5)
                if (near(pixelAt(pixels, x, y), {255, 255, 255})) return true;
        return false;
    };
    EXPECT_TRUE(whiteIn(platform::ui::Rect(160, 524, 160, 44)));
    EXPECT_TRUE(whiteIn(platform::ui::Rect(0, 20, 320, 44)));
    EXPECT_FALSE(whiteIn(platform::ui::Rect(0, 524, 160, 44))) << "the previous arrow is dimmed on the first picture";
}

}  // namespace

