#pragma once

namespace platform::render {

// Hooks the renderer into the UI layer: the Pango text measurer (so layout matches what is
// drawn) and the rasterizer that gives images drawn in code their pixels. Programs that show
// or snapshot screens call it at start (again after a test put other hooks in). Main thread.
void installRenderSupport();

}  // namespace platform::render
