#include "platform/render/ScreenRenderer.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/CairoGraphicsContext.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/ViewPainter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>


namespace platform::render {

namespace {

// The minute of an instant (every time zone's minutes begin together).
std::chrono::minutes minuteOf(SystemTime t) { return std::chrono::floor<std::chrono::minutes>(t.time_since_epoch()); }

}  // namespace

ScreenRenderer::ScreenRenderer() { installRenderSupport(); }

ScreenRenderer::~ScreenRenderer() = default;

bool ScreenRenderer::needsRender() const {
    return !rendered_ || ui::displayGeneration() != renderedGeneration_ ||
           (shownMinute_ && minuteOf(dates::now()) != *shownMinute_);
}

std::optional<Duration> ScreenRenderer::staleIn() const {
    if (!shownMinute_) return std::nullopt;
    const Duration left = *shownMinute_ + std::chrono::minutes(1) - dates::now().time_since_epoch();
    return std::max(left, Duration::zero());
}

const Canvas& ScreenRenderer::render() {
    ui::Application& app = ui::Application::shared();
    app.layoutIfNeeded();
    const ui::Screen& screen = ui::Screen::main();
    const ui::Rect bounds = screen.bounds();
    if (!canvas_ || canvas_->scale() != screen.scale() ||
        canvas_->pixelWidth() != static_cast<int>(std::ceil(bounds.width() * screen.scale() - 1e-6)) ||
        canvas_->pixelHeight() != static_cast<int>(std::ceil(bounds.height() * screen.scale() - 1e-6))) {
        canvas_ = std::make_unique<Canvas>(bounds.width(), bounds.height(), screen.scale());
    }
    // What no window covers is black, as on the device.
    canvas_->clear(0, 0, 0, 1);
    shownMinute_.reset();
    CairoGraphicsContext ctx(canvas_->cairo());
    ViewPainter painter(ctx);
    // The keyboard's window among the others: above the application's, under alerts and sheets.
    const auto windows = app.screenWindows();
    for (ui::Window* window : windows) {
        if (window->isHidden()) continue;
        painter.paintView(*window);
    }
    if (drawsStatusBar_ && !app.isStatusBarHidden()) paintStatusBar(ctx);
    for (ui::Window* window : windows) window->markClean();
    renderedGeneration_ = ui::displayGeneration();
    rendered_ = true;
    return *canvas_;
}

Result<void> ScreenRenderer::writePng(const std::filesystem::path& path) { return render().writePng(path); }

void ScreenRenderer::paintStatusBar(CairoGraphicsContext& ctx) {
    // The bar is transparent over the top 20 points; its text follows the status bar style.
    const ui::Rect bar(0, 0, ui::Screen::main().bounds().width(), 20);
    const bool light = ui::Application::shared().statusBarStyle() == ui::StatusBarStyle::LightContent;
    const ui::Color ink = light ? ui::Color::white() : ui::Color::black();
    // The device's time of day: the main loop's wall clock in the device time zone.
    const SystemTime now = dates::now();
    const std::string time = DateFormatter::format(now, "HH:mm");
    shownMinute_ = minuteOf(now);
    const ui::Font font = ui::Font::boldSystemFont(12);
    ctx.drawText(time, ui::Rect(0, 3, bar.width(), 16), font, ink, ui::TextAlignment::Center);
    for (int i = 0; i < 5; ++i) ctx.fillEllipse(ui::Rect(6 + i * 6.5, 7.5, 5.5, 5.5), ink);
    // Battery: outline, fill and the terminal nub.
    const ui::Rect battery(bar.width() - 32, 6, 22, 9);
    ctx.stroke(ui::Path::roundedRect(battery, 2), ink, 1, {});
    ctx.fillRect(battery.insetBy(2, 2), ink);
    ctx.fillRect(ui::Rect(battery.maxX() + 1, 8.5, 1.5, 4), ink);
}

}  // namespace platform::render
