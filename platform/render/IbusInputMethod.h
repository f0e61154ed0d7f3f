#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/TextInput.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>

namespace platform::render {

class ComposeSequences;

// The desktop's input method framework (ibus) spoken to by the window itself, on one input
// context of its own, as the desktop's toolkit speaks to it: each key goes to the daemon as the
// X keyboard names it (key symbol, key code, modifier state), and the window never waits for the
// answer. A key asked about is taken; keys pressed after it wait their turn behind it (the
// window's host holds its touches behind it too), so that what the engine commits or composes
// for a key reaches the application before the key it passes on is typed, in the order typed at
// any pace (a word committed by a space and the digit typed right after it, say). A key the
// daemon has not answered within kAnswerWait (a daemon stopped or hung) is typed as the layout
// has it, and so is every key after it, at once, until the daemon answers that key: what it
// sends meanwhile belongs to keys already typed and is dropped, and the engine is told to start
// afresh. The engine's candidates show in the framework's own window, placed under the caret;
// its composition shows in the input. A key the engine takes ends a compose sequence begun (a dead
// key it let through composes only with the key right after it), as in the desktop's toolkit.
//
// It follows the daemon's bus: it connects whenever the daemon is there, whether it started
// before the window or after it, lets go when it goes and connects again when it comes back (a
// restart); the input that has the keyboard takes keys to it from then on, without being
// focused again. A composition in progress when the daemon goes is committed into its input (a
// daemon that stops on its own first ends its engine's composition: one ended without a key
// within kEndedWait before the daemon went, nothing typed since, is committed all the same), and
// the keys of a daemon that is not there are typed as the layout has them. Each change is logged
// once. While the application has it off (no input has the keyboard, a secure one or a pad has)
// no key reaches it and nothing it sends is taken. Main thread; GLib's default main context
// carries the framework's messages, turned by pump().
class IbusInputMethod final : public ui::InputMethod, public std::enable_shared_from_this<IbusInputMethod> {
public:
    // How long a key waits for the daemon's answer. A running daemon answers within milliseconds,
    // on a machine whose every core is busy too (its engine's first key included); a person sees a
    // key land half a second late, and a tap made meanwhile act, as the window being slow, not
    // stuck.
    static constexpr Duration kAnswerWait = std::chrono::milliseconds(500);
    // How long before its daemon goes a composition the engine ended without a key still counts
    // as the one in progress: a daemon that stops on its own (a restart) ends its engines'
    // compositions and then closes its connection, a few hundred milliseconds later on a busy
    // machine.
    static constexpr Duration kEndedWait = std::chrono::seconds(2);

    // The daemon's end, as the input method speaks to it: libibus's client, or a test's stand-in.
    // What the daemon says comes back through the input method's public calls below, on the main
    // thread (from pump(), for libibus's).
    class Daemon {
    public:
        virtual ~Daemon() = default;
        // Asks about a key (its X key symbol, the key code as the daemon counts keys, the modifier
        // state with the daemon's own bits); the answer comes once, through answered(serial, ...),
        // an error as a key not taken.
        virtual void processKey(std::uint64_t serial, std::uint32_t keyval, std::uint32_t keycode, std::uint32_t state) = 0;
        virtual void reset() = 0;
        virtual void setFocused(bool focused) = 0;
        virtual void place(int x, int y, int width, int height) = 0;
        // Hands over what the daemon sent since the last turn.
        virtual void pump() {}
        // The window sleeps until something is due: before it sleeps, the descriptors the
        // daemon's messages come on join `fds`, and `wait` is cut to when its library next wants
        // a turn; after it, with `fds` as the sleep left them, what came is handed over.
        virtual void beforeSleep(std::vector<pollfd>&, Duration&) {}
        virtual void afterSleep(const std::vector<pollfd>&) {}
    };
    using DaemonMaker = std::function<std::unique_ptr<Daemon>(IbusInputMethod&)>;
    // The key of an X key symbol with its key code and state (a key the engine hands back).
    using KeyOfSymbol = std::function<ui::Key(std::uint32_t keysym, std::uint32_t keycode, std::uint32_t state, bool pressed)>;

    // The window's input method on the framework's daemon of this display, connecting whenever
    // the daemon is there: an error only when the framework's library is missing. `daemon`
    // makes a stand-in daemon in place of libibus's (tests).
    [[nodiscard]] static Result<std::shared_ptr<IbusInputMethod>> make(KeyOfSymbol keyOfSymbol, DaemonMaker daemon = {});
    ~IbusInputMethod() override;
    IbusInputMethod(const IbusInputMethod&) = delete;
    IbusInputMethod& operator=(const IbusInputMethod&) = delete;

    void setActive(bool active) override;
    void reset() override;
    bool processKey(const ui::Key& key) override;

    bool active() const { return active_; }
    // Connected to the daemon, with the window's input context made there.
    bool connected() const { return connected_; }
    // A key waits for the daemon's answer (neither answered nor given up on): what the window
    // hears after it waits too.
    bool busy() const { return asked_.has_value(); }
    // The desktop's compose sequences the keys it passes on go through (the application's): a key
    // the engine takes ends a sequence begun.
    void setComposeSequences(std::weak_ptr<ComposeSequences> sequences) { sequences_ = std::move(sequences); }
    // The window took or lost the desktop's keyboard focus: the engine follows it.
    void setFocused(bool focused);
    // The engine's candidates show under this rectangle of the desktop (pixels); told only when
    // it moved, and again to a daemon connected anew.
    void place(int x, int y, int width, int height);
    // Hands the application what the daemon sent since the last turn (answers, commits,
    // compositions, its comings and goings): every turn of the window.
    void pump();
    // The window's sleep (Daemon::beforeSleep(), afterSleep()).
    void beforeSleep(std::vector<pollfd>& fds, Duration& wait);
    void afterSleep(const std::vector<pollfd>& fds);

    // What the daemon says (public for the daemon's end).
    void connectedToDaemon();
    void disconnectedFromDaemon();
    void answered(std::uint64_t serial, bool taken);
    void committed(const std::string& text);
    void composed(const std::string& text, unsigned caretCharacters, bool visible);
    void showComposition(bool shown);
    void forwarded(std::uint32_t keyval, std::uint32_t keycode, std::uint32_t state);

private:
    struct Asked {
        std::uint64_t serial;
        ui::Key key;
    };
    explicit IbusInputMethod(KeyOfSymbol keyOfSymbol);
    // Asks the daemon about the next key waiting, or types those it cannot ask about.
    void askNext();
    void gaveUp(std::uint64_t serial);
    void stopWaiting();
    // Types a key as the layout has it, past the input method.
    static void passOn(const ui::Key& key);
    // What the daemon sends now belongs to keys it took: not to keys already typed.
    bool listening() const { return active_ && !late_; }
    // The composition the input shows.
    std::string shownComposition() const { return compositionShown_ ? composition_ : std::string(); }
    // Shows the engine's composition as it stands now, where the input showed `before`.
    void presentComposition(const std::string& before);

    KeyOfSymbol keyOfSymbol_;
    std::weak_ptr<ComposeSequences> sequences_;
    std::unique_ptr<Daemon> daemon_;
    bool active_ = false;
    bool focused_ = false;
    bool connected_ = false;
    std::optional<Asked> asked_;         // the key the daemon was asked about, unanswered
    bool handedBack_ = false;            // the engine handed a key back while asked about it
    std::deque<ui::Key> waiting_;        // keys pressed after it, in order
    std::optional<std::uint64_t> late_;  // a key given up on, whose answer has not come
    std::uint64_t serial_ = 0;
    std::shared_ptr<Timer> giveUp_;      // gives up on the key asked about
    bool asking_ = false;
    std::string composition_;          // the engine's last composition, shown or not
    unsigned compositionCaret_ = 0;    // its caret, in characters
    bool compositionShown_ = false;
    // A composition the engine ended of its own accord (no key asked about, nothing committed),
    // and when: what a daemon that goes ends first.
    struct Ended {
        std::string text;
        TimePoint at;
    };
    std::optional<Ended> ended_;
    bool placed_ = false;
    int placedX_ = 0, placedY_ = 0, placedWidth_ = 0, placedHeight_ = 0;
};

}  // namespace platform::render
