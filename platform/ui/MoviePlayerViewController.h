#pragma once

#include "platform/foundation/Timer.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform::media {
class AudioPlayer;
class MovieReader;
}  // namespace platform::media

namespace platform::ui {

class Button;
class ImageView;
class Label;
class View;

enum class MovieSourceType { Unknown = 0, File = 1, Streaming = 2 };
enum class MoviePlaybackState { Stopped, Playing, Paused };

// The platform's full-screen movie player: the movie's pictures fitted to the screen on black,
// its sound on the audio session's output, a bar along the top with "完成", the time played, how
// far it has gone and the time left, and a play/pause button along the foot. Presented (present
// it as any screen), it prepares and plays the movie at once; a tap on the picture shows or
// hides the controls, which hide by themselves after a few seconds of playing. "完成" or the
// end of the movie stops it and takes the player away. A movie that cannot be read shows black
// with its controls. Pictures follow the main loop's clock. Main thread.
class MoviePlayerViewController : public ViewController {
public:
    static constexpr double kControlsShowSeconds = 4;
    static constexpr double kFrameInterval = 1.0 / 30;

    explicit MoviePlayerViewController(std::filesystem::path contentFile);
    ~MoviePlayerViewController() override;

    const std::filesystem::path& contentFile() const { return file_; }
    MovieSourceType movieSourceType() const { return sourceType_; }
    void setMovieSourceType(MovieSourceType type) { sourceType_ = type; }
    // Opens the movie (once); false when it cannot be read.
    bool prepareToPlay();
    void play();
    void pause();
    // Stops and goes back to the start.
    void stop();
    MoviePlaybackState playbackState() const { return state_; }
    double currentPlaybackTime() const;
    double duration() const;
    bool controlsShown() const;
    // "完成": stops and takes the player away.
    void done();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::LightContent; }

private:
    void tick();
    void showFrameUpTo(double time);
    void showControls(bool shown);
    void updateControls();
    void finished();
    void startSound();

    std::filesystem::path file_;
    StatusBarStyle statusBarStyleBefore_ = StatusBarStyle::Default;
    MovieSourceType sourceType_ = MovieSourceType::Unknown;
    MoviePlaybackState state_ = MoviePlaybackState::Stopped;
    std::unique_ptr<media::MovieReader> reader_;
    bool prepared_ = false;
    bool unreadable_ = false;
    double duration_ = 0;
    double position_ = 0;         // seconds played when the clock last started or stopped
    double startedAt_ = 0;        // clock seconds when playing began
    double shownFrameTime_ = -1;
    std::filesystem::path soundFile_;
    std::shared_ptr<media::AudioPlayer> sound_;
    std::shared_ptr<Timer> ticker_;
    std::shared_ptr<Timer> hideControls_;
    std::shared_ptr<ImageView> picture_;
    std::shared_ptr<View> topBar_;
    std::shared_ptr<View> bottomBar_;
    std::shared_ptr<Button> doneButton_;
    std::shared_ptr<Label> elapsed_;
    std::shared_ptr<Label> remaining_;
    std::shared_ptr<View> progress_;
    std::shared_ptr<View> progressFill_;
    std::shared_ptr<Button> playPause_;
};

}  // namespace platform::ui
