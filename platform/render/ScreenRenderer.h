#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Result.h"
#include "platform/render/Canvas.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

namespace platform::render {

// Draws what the screen shows: every visible window back to front (the key window, the
// on-screen keyboard's while a text input has it, and the alert and status windows above them)
// and the status bar, at the screen's scale. Runs the pending layout first. Used by
// the window host for each frame and by headless runs for PNG snapshots. Main thread.
class ScreenRenderer {
public:
    ScreenRenderer();
    ~ScreenRenderer();

    // Draws the current screen into the renderer's canvas (made or remade to the screen's
    // size) and returns it. Windows are marked clean.
    const Canvas& render();
    // render() and then the canvas written as PNG.
    [[nodiscard]] Result<void> writePng(const std::filesystem::path& path);

    // Whether anything visible changed since the last render(), the status bar's clock turning
    // to another minute included.
    bool needsRender() const;
    // How long until what the last render() drew goes stale by itself (the status bar's clock
    // turning to its next minute), on the main loop's clock; nothing when nothing it drew does.
    std::optional<Duration> staleIn() const;

    bool drawsStatusBar() const { return drawsStatusBar_; }
    void setDrawsStatusBar(bool on) { drawsStatusBar_ = on; }

private:
    void paintStatusBar(class CairoGraphicsContext& ctx);

    std::unique_ptr<Canvas> canvas_;
    std::uint64_t renderedGeneration_ = 0;
    bool rendered_ = false;
    bool drawsStatusBar_ = true;
    std::optional<std::chrono::minutes> shownMinute_;   // the minute the status bar's clock shows
};

}  // namespace platform::render
