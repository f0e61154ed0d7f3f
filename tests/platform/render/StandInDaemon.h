#pragma once

#include "platform/render/IbusInputMethod.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::render {

// The input method's daemon as a test plays it: it records what the window's input method asks
// and tells it, and answers nothing by itself (unless it plays an `engine`): the test answers,
// sends the engine's commits and compositions, and connects or disconnects it through the input
// method's own calls.
class StandInDaemon final : public IbusInputMethod::Daemon {
public:
    struct Asked {
        std::uint64_t serial;
        std::uint32_t keyval, keycode, state;
        bool operator==(const Asked&) const = default;
    };
    // The daemon's own bits of a key's state.
    static constexpr std::uint32_t kRelease = 1u << 30;
    static constexpr std::uint32_t kSuper = 1u << 26;

    explicit StandInDaemon(IbusInputMethod& im) : im(im) {}

    // A maker for IbusInputMethod::make() or SdlHost::setInputMethodDaemon() that leaves the
    // daemon it makes in `made`.
    static IbusInputMethod::DaemonMaker maker(StandInDaemon*& made) {
        return [&made](IbusInputMethod& im) {
            auto daemon = std::make_unique<StandInDaemon>(im);
            made = daemon.get();
            return daemon;
        };
    }

    void processKey(std::uint64_t serial, std::uint32_t keyval, std::uint32_t keycode, std::uint32_t state) override {
        asked.push_back({serial, keyval, keycode, state});
        if (engine) im.answered(serial, engine(asked.back()));
    }
    void reset() override { ++resets; }
    void setFocused(bool f) override { focused.push_back(f); }
    void place(int x, int y, int width, int height) override { placed.push_back({x, y, width, height}); }

    // Answers the key asked about last.
    void answerLast(bool taken) { im.answered(asked.back().serial, taken); }

    IbusInputMethod& im;
    // An engine it plays: each key is answered at once, taken when this says so (having told the
    // input method what it composes or commits for it).
    std::function<bool(const Asked&)> engine;
    std::vector<Asked> asked;
    int resets = 0;
    std::vector<bool> focused;
    std::vector<std::vector<int>> placed;
};

}  // namespace platform::render
