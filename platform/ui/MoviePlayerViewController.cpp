/*
 * Plays a movie file by pulling decoded pictures to match a clock while the sound runs from a
 * separate audio player. play() opens the file if needed, notes the clock and starts a repeating
 * timer; each tick works out the time played, shows a picture, refreshes the controls and ends the
 * movie at its duration. The time is position_ plus the clock's run since startedAt_, but only in
 * the Playing state, so state changes and position_ have to be updated in the right order. The
 * view may be made before it is presented, because preparing already shows the first picture.
 */
#include "platform/ui/MoviePlayerViewController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/Movie.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::ui {

namespace {

constexpr double kBarHeight = 44;
constexpr double kStatusBarHeight = 20;
constexpr double kTimeWidth = 44;

double movieClockSeconds() {
    auto* loop = RunLoop::mainIfAny();
    // With no main loop the clock stands at 0, so the time played does not advance.
    return loop ? toSeconds(loop->now().time_since_epoch()) : 0;
}

// "1:05" for 65 seconds; "-0:03" for what is left.
std::string clockText(double seconds, bool left) {
    // Rounded to whole seconds before the split, so 59.6 gives "1:00" and not "0:60". Minutes are
    // not carried into hours: 3725 seconds give "62:05".
    const long whole = std::lround(std::max(0.0, seconds));
    char text[48];
    std::snprintf(text, sizeof text, "%s%ld:%02ld", left ? "-" : "", whole / 60, whole % 60);
    return text;
}

// The play and pause glyphs, white, as the player's button shows them.
std::shared_ptr<const Image> playGlyph(bool playing) {
    return Image::drawn({22, 22}, 2, [playing](GraphicsContext& ctx) {
        if (playing) {
            // The bars cover 4 to 9 and 13 to 18, mirrored about 11, the middle of the 22-wide
            // image.
            ctx.fillRect({4, 2, 5, 18}, Color::white());
            ctx.fillRect({13, 2, 5, 18}, Color::white());
        } else {
            Path triangle;
            triangle.moveTo({5, 2});
            triangle.lineTo({20, 11});
            triangle.lineTo({5, 20});
            triangle.close();
            ctx.fill(triangle, Color::white());
        }
    });
}

Color barColor() { return Color::grey(0.1, 0.75); }

}  // namespace

MoviePlayerViewController::MoviePlayerViewController(std::filesystem::path contentFile) : file_(std::move(contentFile)) {}

MoviePlayerViewController::~MoviePlayerViewController() {
    if (ticker_) ticker_->invalidate();
    if (hideControls_) hideControls_->invalidate();
    // The sound is stopped before its file is removed. The removal takes an error code because an
    // exception must not leave a destructor.
    if (sound_) sound_->stop();
    std::error_code ec;
    if (!soundFile_.empty()) std::filesystem::remove(soundFile_, ec);
}

void MoviePlayerViewController::loadView() {
    ViewController::loadView();
    auto& root = view();
    root->setBackgroundColor(Color::black());
    root->setAccessibilityIdentifier("moviePlayer");

    picture_ = std::make_shared<ImageView>(root->bounds());
    picture_->setContentMode(ContentMode::ScaleAspectFit);
    picture_->setAutoresizingMask(Autoresizing::FlexibleSize);
    picture_->setUserInteractionEnabled(true);
    picture_->setAccessibilityIdentifier("moviePicture");
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addAction([this](GestureRecognizer&) { showControls(!controlsShown()); });
    picture_->addGestureRecognizer(tap);
    // Added first, so the bars added later lie over the picture.
    root->addSubview(picture_);

    topBar_ = std::make_shared<View>();
    topBar_->setBackgroundColor(barColor());
    root->addSubview(topBar_);
    doneButton_ = Button::withType(ButtonType::Custom);
    doneButton_->setTitle("完成");
    doneButton_->setTitleColor(Color::white());
    doneButton_->titleLabel()->setFont(Font::boldSystemFont(15));
    doneButton_->setAccessibilityIdentifier("moviePlayerDone");
    doneButton_->addAction([this](Control&) { done(); }, ControlEvent::TouchUpInside);
    topBar_->addSubview(doneButton_);
    // Puts each label it makes into topBar_, so it can only be called once that bar exists.
    auto timeLabel = [this](TextAlignment alignment) {
        auto label = std::make_shared<Label>();
        label->setFont(Font::systemFont(12));
        label->setTextColor(Color::white());
        label->setTextAlignment(alignment);
        topBar_->addSubview(label);
        return label;
    };
    elapsed_ = timeLabel(TextAlignment::Right);
    elapsed_->setAccessibilityIdentifier("moviePlayerElapsed");
    remaining_ = timeLabel(TextAlignment::Left);
    remaining_->setAccessibilityIdentifier("moviePlayerRemaining");
    progress_ = std::make_shared<View>();
    progress_->setBackgroundColor(Color::grey(1, 0.35));
    progress_->layer()->setCornerRadius(1.5);
    topBar_->addSubview(progress_);
    progressFill_ = std::make_shared<View>();
    progressFill_->setBackgroundColor(Color::white());
    progressFill_->layer()->setCornerRadius(1.5);
    progress_->addSubview(progressFill_);

    bottomBar_ = std::make_shared<View>();
    bottomBar_->setBackgroundColor(barColor());
    root->addSubview(bottomBar_);
    playPause_ = Button::withType(ButtonType::Custom);
    playPause_->setAccessibilityIdentifier("moviePlayerPlayPause");
    playPause_->addAction([this](Control&) {
        if (state_ == MoviePlaybackState::Playing) pause();
        else play();
    }, ControlEvent::TouchUpInside);
    bottomBar_->addSubview(playPause_);
    // Comes last: updateControls() checks only elapsed_ and then uses the progress views and the
    // button as well, so all of them have to exist by now.
    updateControls();
}

void MoviePlayerViewController::viewDidLayoutSubviews() {
    const Rect b = view()->bounds();
    picture_->setFrame(b);
    topBar_->setFrame({0, kStatusBarHeight, b.width(), kBarHeight});
    doneButton_->setFrame({4, 0, 56, kBarHeight});
    elapsed_->setFrame({64, 0, kTimeWidth, kBarHeight});
    // The track takes what the fixed parts leave: at width 320 it starts at 64 + 44 + 8 = 116 and
    // is 320 - 116 - 44 - 16 = 144 wide. The time left then starts at 268 and ends at 312. A very
    // narrow view gives a width of 0, not a negative one.
    const double trackX = 64 + kTimeWidth + 8, trackWidth = std::max(0.0, b.width() - trackX - kTimeWidth - 16);
    progress_->setFrame({trackX, kBarHeight / 2 - 1.5, trackWidth, 3});
    remaining_->setFrame({trackX + trackWidth + 8, 0, kTimeWidth, kBarHeight});
    bottomBar_->setFrame({0, b.height() - kBarHeight, b.width(), kBarHeight});
    playPause_->setFrame({b.width() / 2 - 22, 0, 44, kBarHeight});
    // The fill's width is computed from the track's bounds, so it is stale once the track is
    // resized.
    updateControls();
}

bool MoviePlayerViewController::prepareToPlay() {
    if (prepared_) return !unreadable_;
    // Set before the attempt, so a failure is remembered too: later calls return false without
    // opening the file or logging again.
    prepared_ = true;
    auto reader = media::MovieReader::open(file_);
    if (!reader) {
        unreadable_ = true;
        logLine("ui", "the movie player cannot read " + file_.filename().string() + ": " + reader.error().message);
        return false;
    }
    reader_ = std::move(*reader);
    duration_ = reader_->info().duration;
    // shownFrameTime_ is still -1 here, so asking for time 0 decodes the opening picture before
    // playing starts.
    showFrameUpTo(0);
    // The sound plays from a file of its own, beside the application's caches.
    if (reader_->info().hasAudio) {
        if (auto clip = reader_->readAudio(); clip && !clip->samples.empty()) {
            // The object's address keeps the files of two living players apart. The path is stored
            // before writing, so the destructor also removes a file whose writing failed. If any
            // step here fails, sound_ stays empty and the movie plays without sound.
            soundFile_ = paths::caches() / ("movie-sound-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".wav");
            if (auto written = media::writeWavFile(soundFile_, *clip); written) {
                if (auto player = media::AudioPlayer::create(soundFile_)) sound_ = std::move(*player);
            }
        }
    }
    return true;
}

void MoviePlayerViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // White on the black of the movie, as the system's player shows the status bar.
    statusBarStyleBefore_ = Application::shared().statusBarStyle();
    // Done after the earlier style is saved, which viewWillDisappear() puts back.
    Application::shared().setStatusBarStyle(preferredStatusBarStyle());
}

void MoviePlayerViewController::viewDidAppear(bool) {
    // Starts by itself only from the very beginning. A movie paused because another screen covered
    // it stays paused on return, and one that has ended does not start again.
    if (state_ == MoviePlaybackState::Stopped && position_ == 0) play();
}

void MoviePlayerViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (state_ == MoviePlaybackState::Playing) pause();
    Application::shared().setStatusBarStyle(statusBarStyleBefore_);
}

void MoviePlayerViewController::play() {
    // A second call while playing has to stop here: it would reset startedAt_ and lose the time
    // run since then.
    if (!prepareToPlay() || state_ == MoviePlaybackState::Playing) return;
    if (position_ >= duration_) position_ = 0;
    state_ = MoviePlaybackState::Playing;
    startedAt_ = movieClockSeconds();
    startSound();
    // A weak pointer, so the repeating timer does not keep the player alive. It also means the
    // player has to be owned by a shared_ptr; otherwise the pointer is empty and no tick arrives.
    std::weak_ptr<Responder> weak = weak_from_this();
    if (ticker_) ticker_->invalidate();
    ticker_ = Timer::scheduled(kFrameInterval, true, [weak](Timer&) {
        if (auto self = std::dynamic_pointer_cast<MoviePlayerViewController>(weak.lock())) self->tick();
    });
    showControls(true);
}

void MoviePlayerViewController::startSound() {
    if (!sound_) return;
    // The sound can be shorter than the movie. With 8 seconds of sound, resuming at 10 seeks to
    // its end and does not start it.
    sound_->setCurrentTime(std::min(position_, sound_->duration()));
    if (position_ < sound_->duration()) sound_->play();
}

void MoviePlayerViewController::pause() {
    if (state_ != MoviePlaybackState::Playing) return;
    // Read while the state is still Playing: after the next line currentPlaybackTime() would
    // return the old position_ and the time since the last start would be lost.
    position_ = currentPlaybackTime();
    state_ = MoviePlaybackState::Paused;
    if (ticker_) ticker_->invalidate();
    if (sound_) sound_->stop();
    showControls(true);
}

void MoviePlayerViewController::stop() {
    pause();
    state_ = MoviePlaybackState::Stopped;
    position_ = 0;
    if (reader_) {
        // The reader only moves forward, so going back to the start needs both: the rewind, and -1
        // so that a picture at time 0 counts as new. The picture on screen is not changed here.
        reader_->rewind();
        shownFrameTime_ = -1;
    }
    updateControls();
}

double MoviePlayerViewController::currentPlaybackTime() const {
    if (state_ != MoviePlaybackState::Playing) return position_;
    // Started at position 12 with the clock at 100, a clock of 103.5 gives 15.5. The cap at the
    // duration lets tick() detect the end with a plain comparison.
    return std::min(duration_, position_ + (movieClockSeconds() - startedAt_));
}

double MoviePlayerViewController::duration() const { return duration_; }

bool MoviePlayerViewController::controlsShown() const { return topBar_ && !topBar_->isHidden(); }

void MoviePlayerViewController::tick() {
    const double now = currentPlaybackTime();
    showFrameUpTo(now);
    updateControls();
    // Last, because finished() may dismiss the player.
    if (now >= duration_) finished();
}

void MoviePlayerViewController::showFrameUpTo(double time) {
    if (!reader_) return;
    (void)view();   // prepared before it shows: the picture goes into the view made now
    // The latest picture due by now: those passed over are decoded and dropped.
    std::optional<media::MovieFrame> latest;
    while (shownFrameTime_ < time || !latest) {
        auto next = reader_->nextFrame();
        if (!next) break;
        shownFrameTime_ = next->time;
        latest = std::move(next);
        // After a late tick several pictures are passed over: with 0.25 shown, pictures every 0.25
        // and time 1, those at 0.5 and 0.75 are decoded and replaced, and the one at 1 ends the
        // loop.
        if (shownFrameTime_ >= time) break;
    }
    // Only the last picture decoded becomes an image. When the reader has no more, the one on
    // screen stays.
    if (latest) picture_->setImage(Image::fromBitmap(std::move(latest->image)));
}

void MoviePlayerViewController::showControls(bool shown) {
    if (!topBar_) return;
    topBar_->setHidden(!shown);
    bottomBar_->setHidden(!shown);
    // Each call drops the earlier timer, so showing the controls again gives them their full time
    // from now.
    if (hideControls_) hideControls_->invalidate();
    hideControls_.reset();
    // Hiding by themselves is for playing only; a paused or stopped movie keeps its controls until
    // a tap.
    if (!shown || state_ != MoviePlaybackState::Playing) return;
    std::weak_ptr<Responder> weak = weak_from_this();
    hideControls_ = Timer::scheduled(kControlsShowSeconds, false, [weak](Timer&) {
        auto self = std::dynamic_pointer_cast<MoviePlayerViewController>(weak.lock());
        if (self && self->state_ == MoviePlaybackState::Playing) self->showControls(false);
    });
}

void MoviePlayerViewController::updateControls() {
    if (!elapsed_) return;
    const double at = currentPlaybackTime();
    elapsed_->setText(clockText(at, false));
    remaining_->setText(clockText(duration_ - at, true));
    const Rect track = progress_->bounds();
    // A track 144 wide at 30 of 120 seconds fills 36. The test for a duration above 0 avoids
    // dividing by zero for a movie not yet opened or unreadable.
    progressFill_->setFrame({0, 0, duration_ > 0 ? track.width() * std::clamp(at / duration_, 0.0, 1.0) : 0, track.height()});
    playPause_->setImage(playGlyph(state_ == MoviePlaybackState::Playing));
}

void MoviePlayerViewController::finished() {
    if (ticker_) ticker_->invalidate();
    // Set to the duration and not left at the last reading; being above 0, it also keeps
    // viewDidAppear() from starting the movie again.
    position_ = duration_;
    state_ = MoviePlaybackState::Stopped;
    if (sound_) sound_->stop();
    updateControls();
    // As the platform's player does, the movie's end takes the player away.
    if (presentingViewController()) dismissViewController(true);
}

void MoviePlayerViewController::done() {
    if (ticker_) ticker_->invalidate();
    if (state_ == MoviePlaybackState::Playing) pause();
    // Unlike stop(), this keeps the position and does not rewind. With the state no longer
    // Playing, viewWillDisappear() has nothing left to pause.
    state_ = MoviePlaybackState::Stopped;
    if (presentingViewController()) dismissViewController(true);
}

}  // namespace platform::ui
