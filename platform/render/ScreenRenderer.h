#pragma once

#include "platform/foundation/Result.h"
#include "platform/render/Canvas.h"

#include <filesystem>
#include <memory>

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

    // Whether anything visible changed since the last render().
    bool needsRender() const;

    bool drawsStatusBar() const { return drawsStatusBar_; }
    void setDrawsStatusBar(bool on) { drawsStatusBar_ = on; }

private:
    void paintStatusBar(class CairoGraphicsContext& ctx);

    std::unique_ptr<Canvas> canvas_;
    std::uint64_t renderedGeneration_ = 0;
    bool rendered_ = false;
    bool drawsStatusBar_ = true;
};

}  // namespace platform::render
