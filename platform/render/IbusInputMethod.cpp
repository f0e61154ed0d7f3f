#include "platform/render/IbusInputMethod.h"

#include "platform/foundation/Log.h"
#include "platform/render/XKeyboard.h"
#include "platform/ui/Application.h"
#include "platform/ui/Utf16.h"

#include "platform/modules/IbusLibrary.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::render {

namespace {

// X's key codes start at 8; the daemon counts keys as the kernel does.
constexpr std::uint32_t kXKeycodeOffset = 8;
// X's fourth modifier is the Super key's: the desktop's toolkit tells the daemon so by name too.
constexpr std::uint32_t kXMod4 = 1u << 6;
// The bits of an X event's state (modifiers, buttons, the keyboard's group).
constexpr std::uint32_t kXStateBits = 0xFFFF;

// The daemon's end as libibus speaks it: the bus of the display's daemon, which libibus follows
// (it watches the daemon's address file and connects when the daemon writes it), and the
// window's input context, made anew on each connection. Replies and signals come through GLib's
// default main context, turned by pump(); each carries a ticket that no longer finds this object
// once it has gone.
class LibibusDaemon final : public IbusInputMethod::Daemon {
public:
    LibibusDaemon(const modules::IbusLibrary& lib, IbusInputMethod& im) : lib_(lib), im_(im) {
        lib_.ibus_init();
        cancellable_ = lib_.g_cancellable_new();
        bus_ = lib_.ibus_bus_new_async_client();
        lib_.g_signal_connect_data(bus_, "connected", G_CALLBACK(onBusConnected), this, nullptr, GConnectFlags(0));
        lib_.g_signal_connect_data(bus_, "disconnected", G_CALLBACK(onBusDisconnected), this, nullptr, GConnectFlags(0));
        if (lib_.ibus_bus_is_connected(bus_)) busConnected();
    }
    ~LibibusDaemon() override {
        lib_.g_cancellable_cancel(cancellable_);
        lib_.g_signal_handlers_disconnect_matched(bus_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
        dropContext(true);
        lib_.g_object_unref(bus_);
        // The calls cancelled finish on the next turns of GLib's context, freeing their tickets.
        pump();
        lib_.g_object_unref(cancellable_);
    }
    LibibusDaemon(const LibibusDaemon&) = delete;
    LibibusDaemon& operator=(const LibibusDaemon&) = delete;

    void processKey(std::uint64_t serial, std::uint32_t keyval, std::uint32_t keycode, std::uint32_t state) override {
        if (!context_) return im_.answered(serial, false);
        // No time limit of the bus's own: the input method gives up on the key by its own clock,
        // and a late answer tells it the daemon answers again.
        lib_.ibus_input_context_process_key_event_async(context_, keyval, keycode, state, G_MAXINT, cancellable_,
                                                        onKeyAnswered, new Ticket{alive_, this, serial});
    }
    void reset() override {
        if (context_) lib_.ibus_input_context_reset(context_);
    }
    void setFocused(bool focused) override {
        if (!context_) return;
        if (focused) lib_.ibus_input_context_focus_in(context_);
        else lib_.ibus_input_context_focus_out(context_);
    }
    void place(int x, int y, int width, int height) override {
        if (context_) lib_.ibus_input_context_set_cursor_location(context_, x, y, width, height);
    }
    void pump() override {
        while (lib_.g_main_context_iteration(nullptr, FALSE)) {
        }
    }
    // GLib's main context, which carries the bus's messages (its worker thread wakes it), is
    // polled with the window's own descriptors: prepared and queried before the sleep, checked
    // and dispatched after it.
    void beforeSleep(std::vector<pollfd>& fds, Duration& wait) override {
        GMainContext* context = lib_.g_main_context_default();
        if (!lib_.g_main_context_acquire(context)) return;   // another thread turns it
        sleeping_ = true;
        const bool ready = lib_.g_main_context_prepare(context, &priority_) != FALSE;
        gint timeout = -1;
        for (;;) {
            const gint n = lib_.g_main_context_query(context, priority_, &timeout, polled_.data(),
                                                     static_cast<gint>(polled_.size()));
            const bool fits = static_cast<std::size_t>(n) <= polled_.size();
            polled_.resize(static_cast<std::size_t>(n));
            if (fits) break;
        }
        first_ = fds.size();
        for (const GPollFD& p : polled_) fds.push_back({p.fd, static_cast<short>(p.events), 0});
        if (ready) wait = Duration::zero();
        else if (timeout >= 0) wait = std::min<Duration>(wait, std::chrono::milliseconds(timeout));
    }
    void afterSleep(const std::vector<pollfd>& fds) override {
        if (!sleeping_) return;
        sleeping_ = false;
        GMainContext* context = lib_.g_main_context_default();
        for (std::size_t i = 0; i < polled_.size() && first_ + i < fds.size(); ++i)
            polled_[i].revents = static_cast<gushort>(fds[first_ + i].revents);
        if (lib_.g_main_context_check(context, priority_, polled_.data(), static_cast<gint>(polled_.size())))
            lib_.g_main_context_dispatch(context);
        lib_.g_main_context_release(context);
    }

private:
    // What a reply finds: this object while it lives.
    struct Ticket {
        std::weak_ptr<char> alive;
        LibibusDaemon* daemon;
        std::uint64_t serial;
    };

    void busConnected() {
        // The context is made without waiting; a connection lost meanwhile makes none.
        lib_.ibus_bus_create_input_context_async(bus_, "tessaro", -1, cancellable_, onContextMade,
                                                 new Ticket{alive_, this, ++connection_});
    }
    void contextMade(std::uint64_t connection, IBusInputContext* context) {
        if (connection != connection_ || !lib_.ibus_bus_is_connected(bus_)) {
            lib_.g_object_unref(context);
            return;
        }
        dropContext(false);
        context_ = context;
        // The composition shows in the input; the candidates in the framework's window.
        lib_.ibus_input_context_set_capabilities(context_, IBUS_CAP_PREEDIT_TEXT | IBUS_CAP_FOCUS);
        void* data = this;
        lib_.g_signal_connect_data(context_, "commit-text", G_CALLBACK(onCommit), data, nullptr, GConnectFlags(0));
        lib_.g_signal_connect_data(context_, "update-preedit-text", G_CALLBACK(onComposition), data, nullptr,
                                   GConnectFlags(0));
        lib_.g_signal_connect_data(context_, "show-preedit-text", G_CALLBACK(onShow), data, nullptr, GConnectFlags(0));
        lib_.g_signal_connect_data(context_, "hide-preedit-text", G_CALLBACK(onHide), data, nullptr, GConnectFlags(0));
        lib_.g_signal_connect_data(context_, "forward-key-event", G_CALLBACK(onForward), data, nullptr, GConnectFlags(0));
        im_.connectedToDaemon();
    }
    void busDisconnected() {
        ++connection_;
        dropContext(false);
        im_.disconnectedFromDaemon();
    }
    // Lets the context go; `tellDaemon` while the daemon can still hear it.
    void dropContext(bool tellDaemon) {
        if (!context_) return;
        IBusInputContext* context = context_;
        context_ = nullptr;
        lib_.g_signal_handlers_disconnect_matched(context, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
        if (tellDaemon && lib_.ibus_bus_is_connected(bus_)) lib_.ibus_input_context_focus_out(context);
        // The context's parent instance, without the checked cast: the library's type functions
        // are reached only through the module.
        lib_.ibus_proxy_destroy(&context->parent);
        lib_.g_object_unref(context);
    }

    static void onBusConnected(IBusBus*, gpointer data) { self(data).busConnected(); }
    static void onBusDisconnected(IBusBus*, gpointer data) { self(data).busDisconnected(); }
    static void onContextMade(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Ticket> ticket(static_cast<Ticket*>(data));
        // Once this object has gone, the task frees what it made.
        if (ticket->alive.expired()) return;
        LibibusDaemon& daemon = *ticket->daemon;
        GError* error = nullptr;
        IBusInputContext* context =
            daemon.lib_.ibus_bus_create_input_context_async_finish(reinterpret_cast<IBusBus*>(source), result, &error);
        if (error) daemon.lib_.g_error_free(error);
        if (context) daemon.contextMade(ticket->serial, context);
    }
    static void onKeyAnswered(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Ticket> ticket(static_cast<Ticket*>(data));
        if (ticket->alive.expired()) return;
        LibibusDaemon& daemon = *ticket->daemon;
        GError* error = nullptr;
        const gboolean taken = daemon.lib_.ibus_input_context_process_key_event_async_finish(
            reinterpret_cast<IBusInputContext*>(source), result, &error);
        if (error) daemon.lib_.g_error_free(error);
        daemon.im_.answered(ticket->serial, taken != FALSE && !error);
    }

    // The context's signals.
    static LibibusDaemon& self(gpointer data) { return *static_cast<LibibusDaemon*>(data); }
    std::string textOf(IBusText* text) const {
        const gchar* s = text ? lib_.ibus_text_get_text(text) : nullptr;
        return s ? std::string(s) : std::string();
    }
    static void onCommit(IBusInputContext*, IBusText* text, gpointer data) {
        self(data).im_.committed(self(data).textOf(text));
    }
    static void onComposition(IBusInputContext*, IBusText* text, guint caret, gboolean visible, gpointer data) {
        self(data).im_.composed(self(data).textOf(text), caret, visible != FALSE);
    }
    static void onShow(IBusInputContext*, gpointer data) { self(data).im_.showComposition(true); }
    static void onHide(IBusInputContext*, gpointer data) { self(data).im_.showComposition(false); }
    static void onForward(IBusInputContext*, guint keyval, guint keycode, guint state, gpointer data) {
        self(data).im_.forwarded(keyval, keycode, state);
    }

    const modules::IbusLibrary& lib_;
    IbusInputMethod& im_;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
    GCancellable* cancellable_ = nullptr;
    IBusBus* bus_ = nullptr;
    IBusInputContext* context_ = nullptr;
    // A sleep under way: GLib's descriptors from `first_` in the window's, at `priority_`.
    bool sleeping_ = false;
    gint priority_ = 0;
    std::vector<GPollFD> polled_;
    std::size_t first_ = 0;
    std::uint64_t connection_ = 0;   // the bus's connections so far: a context made for an older one is dropped
};

}  // namespace

Result<std::shared_ptr<IbusInputMethod>> IbusInputMethod::make(KeyOfSymbol keyOfSymbol, DaemonMaker daemon) {
    if (!daemon) {
        auto library = modules::ibusLibrary();
        if (!library) return library.error();
        const modules::IbusLibrary& lib = **library;
        daemon = [&lib](IbusInputMethod& im) { return std::make_unique<LibibusDaemon>(lib, im); };
    }
    std::shared_ptr<IbusInputMethod> im(new IbusInputMethod(std::move(keyOfSymbol)));
    // Its end may report the daemon connected at once.
    im->daemon_ = daemon(*im);
    return im;
}

IbusInputMethod::IbusInputMethod(KeyOfSymbol keyOfSymbol) : keyOfSymbol_(std::move(keyOfSymbol)) {}

IbusInputMethod::~IbusInputMethod() {
    if (giveUp_) giveUp_->invalidate();
    // Its end lets the window's input context go (libibus's unfocuses it first).
    daemon_.reset();
}

void IbusInputMethod::setActive(bool active) {
    if (active == active_) return;
    // Turned off, it drops what it was composing (the application has ended it in the input).
    if (!active) reset();
    active_ = active;
}

void IbusInputMethod::reset() {
    composition_.clear();
    compositionCaret_ = 0;
    compositionShown_ = false;
    ended_.reset();
    if (connected_ && daemon_) daemon_->reset();
}

bool IbusInputMethod::processKey(const ui::Key& key) {
    ended_.reset();
    // A key the daemon cannot be asked about now is typed by the application at once: keys wait
    // behind one asked about only while it may still be answered.
    if (!active_ || !connected_ || late_ || !key.keysym) return false;
    waiting_.push_back(key);
    askNext();
    return true;
}

void IbusInputMethod::askNext() {
    // An answer given at once (a stand-in daemon) asks about the next key itself: one loop asks.
    if (asking_) return;
    asking_ = true;
    while (!asked_ && !waiting_.empty()) {
        ui::Key key = std::move(waiting_.front());
        waiting_.pop_front();
        if (!active_ || !connected_ || late_) {
            passOn(key);
            continue;
        }
        const std::uint64_t serial = ++serial_;
        asked_ = Asked{serial, key};
        handedBack_ = false;
        giveUp_ = Timer::scheduled(kAnswerWait, false, [weak = weak_from_this(), serial](Timer&) {
            if (auto self = weak.lock()) self->gaveUp(serial);
        });
        std::uint32_t state = key.state & kXStateBits;
        if (state & kXMod4) state |= IBUS_SUPER_MASK;
        if (!key.pressed) state |= IBUS_RELEASE_MASK;
        daemon_->processKey(serial, key.keysym, key.keycode >= kXKeycodeOffset ? key.keycode - kXKeycodeOffset : 0, state);
    }
    asking_ = false;
}

void IbusInputMethod::stopWaiting() {
    if (giveUp_) giveUp_->invalidate();
    giveUp_.reset();
}

void IbusInputMethod::answered(std::uint64_t serial, bool taken) {
    if (late_ && *late_ == serial) {
        late_.reset();
        logLine("ui", "input method: the ibus daemon answers again");
        // What its engine made of that key is not what was typed, nor are the keys typed since
        // part of it: it starts afresh.
        reset();
        askNext();
        return;
    }
    if (!asked_ || asked_->serial != serial) return;
    stopWaiting();
    const ui::Key key = std::move(asked_->key);
    asked_.reset();
    if (!taken) passOn(key);
    else if (auto sequences = sequences_.lock(); sequences && !handedBack_)
        sequences->keyTaken(key);
    askNext();
}

void IbusInputMethod::gaveUp(std::uint64_t serial) {
    if (!asked_ || asked_->serial != serial) return;
    giveUp_.reset();
    late_ = serial;
    logLine("ui", "input method: the ibus daemon has not answered a key for " +
                      std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(kAnswerWait).count()) +
                      " ms: keys are typed as the keyboard's layout has them until it answers");
    const ui::Key key = std::move(asked_->key);
    asked_.reset();
    passOn(key);
    askNext();
}

void IbusInputMethod::passOn(const ui::Key& key) {
    if (auto* app = ui::Application::sharedIfAny()) app->typeKey(key);
}

void IbusInputMethod::connectedToDaemon() {
    if (connected_) return;
    connected_ = true;
    logLine("ui", "input method: connected to the ibus daemon");
    composition_.clear();
    compositionCaret_ = 0;
    compositionShown_ = false;
    ended_.reset();
    if (focused_) daemon_->setFocused(true);
    if (placed_) daemon_->place(placedX_, placedY_, placedWidth_, placedHeight_);
}

void IbusInputMethod::disconnectedFromDaemon() {
    if (!connected_) return;
    connected_ = false;
    logLine("ui", "input method: the ibus daemon went away: keys are typed as the keyboard's layout has them until "
                  "it is back");
    late_.reset();
    stopWaiting();
    // The word being composed is not lost: the input takes it as typed, or what the engine ended
    // as the daemon began to go.
    const std::optional<Ended> ended = std::move(ended_);
    ended_.reset();
    composition_.clear();
    compositionCaret_ = 0;
    compositionShown_ = false;
    if (active_) {
        if (auto* app = ui::Application::sharedIfAny()) {
            app->commitComposition();
            if (ended && RunLoop::main().now() - ended->at <= kEndedWait) app->insertText(ended->text);
        }
    }
    // The key asked about and those behind it are typed as the layout has them, after it.
    if (asked_) {
        const ui::Key key = std::move(asked_->key);
        asked_.reset();
        passOn(key);
    }
    askNext();
}

void IbusInputMethod::setFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    if (!connected_) return;
    daemon_->setFocused(focused);
    // The engine places its candidates again for this focus.
    if (focused && placed_) daemon_->place(placedX_, placedY_, placedWidth_, placedHeight_);
}

void IbusInputMethod::place(int x, int y, int width, int height) {
    if (placed_ && x == placedX_ && y == placedY_ && width == placedWidth_ && height == placedHeight_) return;
    placed_ = true;
    placedX_ = x;
    placedY_ = y;
    placedWidth_ = width;
    placedHeight_ = height;
    if (connected_) daemon_->place(x, y, width, height);
}

void IbusInputMethod::pump() {
    if (daemon_) daemon_->pump();
}

void IbusInputMethod::beforeSleep(std::vector<pollfd>& fds, Duration& wait) {
    if (daemon_) daemon_->beforeSleep(fds, wait);
}

void IbusInputMethod::afterSleep(const std::vector<pollfd>& fds) {
    if (daemon_) daemon_->afterSleep(fds);
}

void IbusInputMethod::committed(const std::string& text) {
    if (late_) return;
    composition_.clear();
    compositionCaret_ = 0;
    compositionShown_ = false;
    ended_.reset();
    if (active_ && !text.empty()) ui::Application::shared().insertText(text);
}

void IbusInputMethod::composed(const std::string& text, unsigned caretCharacters, bool visible) {
    if (late_) return;
    const std::string before = shownComposition();
    composition_ = text;
    compositionCaret_ = caretCharacters;
    compositionShown_ = visible;
    presentComposition(before);
}

void IbusInputMethod::showComposition(bool shown) {
    if (late_) return;
    const std::string before = shownComposition();
    compositionShown_ = shown;
    presentComposition(before);
}

void IbusInputMethod::presentComposition(const std::string& before) {
    if (!listening()) return;
    const std::string text = shownComposition();
    // The engine ended a composition of its own accord: kept aside a moment, should its daemon be
    // going.
    if (text.empty() && !before.empty() && !asked_) ended_ = Ended{before, RunLoop::main().now()};
    else if (!text.empty()) ended_.reset();
    ui::Application::shared().setMarkedText(text, ui::utf16UnitsOfCharacters(text, compositionCaret_));
}

void IbusInputMethod::forwarded(std::uint32_t keyval, std::uint32_t keycode, std::uint32_t state) {
    // A key the engine hands back to be typed as the layout has it (compose sequences included).
    if (!listening() || (state & IBUS_RELEASE_MASK) || !keyOfSymbol_) return;
    // The key asked about comes back to be typed: it was not the engine's to compose with.
    if (asked_) handedBack_ = true;
    passOn(keyOfSymbol_(keyval, keycode + kXKeycodeOffset, state & kXStateBits, true));
}

}  // namespace platform::render
