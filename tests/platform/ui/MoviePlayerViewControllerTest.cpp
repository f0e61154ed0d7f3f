/*
 * Plays a real clip in a presented movie player and steps the test's clock with advance() to see
 * its state, picture and time labels change. Each test presents through a plain screen set up
 * beforehand, so that screen's presentedViewController tells whether the player has left.
 */
#include "platform/testing/UiTest.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MoviePlayerViewController.h"

#include <cstdlib>
#include <fstream>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

// Without TSR_SOURCE_DIR the path is relative to the working directory, so the tests must then run
// from the root of the checkout.
std::filesystem::path clip() {
    const char* checkout = std::getenv("TSR_SOURCE_DIR");
    return std::filesystem::path(checkout ? checkout : ".") / "tests/e2e/scenarios/media/clip.mp4";
}

class MoviePlayerViewControllerTest : public UiTest {
protected:
    void SetUp() override {
        screen_ = std::make_shared<ViewController>();
        show(screen_);
    }
    std::shared_ptr<MoviePlayerViewController> present(const std::filesystem::path& file) {
        auto player = std::make_shared<MoviePlayerViewController>(file);
        player->setMovieSourceType(MovieSourceType::File);
        player->prepareToPlay();
        screen_->presentViewController(player, false);
        driver_.settle();
        return player;
    }
    // Null means either no image view with that id or one without a picture. The pointer owns
    // nothing; the tests only compare it.
    const Image* picture() const {
        auto* view = dynamic_cast<ImageView*>(driver_.findById("moviePicture"));
        return view ? view->image().get() : nullptr;
    }
    std::shared_ptr<ViewController> screen_;
};

// Presented, the movie plays on the clock: its pictures change, the time played and left
// follow; paused it stands still; its end takes the player away.
TEST_F(MoviePlayerViewControllerTest, TheMoviePlaysOnTheClockPausesAndLeavesAtItsEnd) {
    auto player = present(clip());
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Playing);
    EXPECT_NEAR(player->duration(), 2.0, 0.1);
    EXPECT_TRUE(driver_.isShowing("完成"));
    EXPECT_TRUE(driver_.isShowing("-0:02"));
    const Image* first = picture();
    ASSERT_NE(first, nullptr);
    advance(1.0);
    EXPECT_NEAR(player->currentPlaybackTime(), 1.0, 0.05);
    EXPECT_NE(picture(), first);
    EXPECT_TRUE(driver_.isShowing("0:01"));

    ASSERT_TRUE(driver_.tapId("moviePlayerPlayPause"));
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Paused);
    const double pausedAt = player->currentPlaybackTime();
    // Five seconds is longer than the whole clip, so a player still running would have reached its
    // end.
    advance(5.0);
    EXPECT_EQ(player->currentPlaybackTime(), pausedAt);
    EXPECT_TRUE(player->controlsShown());   // paused, the controls stay

    ASSERT_TRUE(driver_.tapId("moviePlayerPlayPause"));
    // Played so far: 1.0 + 0.5 = 1.5 of about 2 seconds, so the player must still be there; the
    // next step passes the end.
    advance(0.5);
    EXPECT_EQ(screen_->presentedViewController(), player.get());
    advance(2.0);
    EXPECT_EQ(screen_->presentedViewController(), nullptr);
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Stopped);
}

TEST_F(MoviePlayerViewControllerTest, DoneTakesThePlayerAwayAndAnUnreadableMovieShowsBlackWithItsControls) {
    auto player = present(clip());
    // Even with the second waited below, only 1.5 seconds pass, less than the clip lasts, so it is
    // the button and not the end that closes the player.
    advance(0.5);
    ASSERT_TRUE(driver_.tap("完成"));
    advance(1.0);
    EXPECT_EQ(screen_->presentedViewController(), nullptr);
    EXPECT_NE(player->playbackState(), MoviePlaybackState::Playing);

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // player opens the file.
    std::ofstream(home() / "broken.mp4") << "no movie";
    auto broken = present(home() / "broken.mp4");
    // Asked again here because present() ignores the result of its own call.
    EXPECT_FALSE(broken->prepareToPlay());
    EXPECT_EQ(picture(), nullptr);
    EXPECT_TRUE(driver_.isShowing("完成"));
    ASSERT_TRUE(driver_.tap("完成"));
    advance(1.0);
    EXPECT_EQ(screen_->presentedViewController(), nullptr);
}

}  // namespace
