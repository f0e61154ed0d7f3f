/*
 * Gives the UI layer its text measurer and a rasterizer that replays recorded drawing onto a new
 * canvas for each call.
 */
#include "platform/render/RenderSupport.h"

#include "platform/render/CairoGraphicsContext.h"
#include "platform/render/Canvas.h"
#include "platform/render/PangoTextMeasurer.h"
#include "platform/ui/Image.h"

namespace platform::render {

void installRenderSupport() {
    installPangoTextMeasurer();
    ui::Image::setRasterizer([](const ui::RecordingContext& drawing, ui::Size size, double scale) {
        Canvas canvas(size.width, size.height, scale);
        // Draws through the canvas's cairo handle, so the canvas must outlive it.
        CairoGraphicsContext context(canvas.cairo());
        drawing.replay(context);
        return canvas.bitmap();
    });
}

}  // namespace platform::render
