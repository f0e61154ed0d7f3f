#pragma once

#include "platform/media/ImageCodec.h"
#include "platform/render/RenderSupport.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMeasurer.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>

// A chat test that draws the screen: real text measuring and image drawing while it runs (the
// fixed metrics and no rasterizer again afterwards), pictures written where they can be looked
// at. `Base` is a UiTest fixture.
template <class Base>
class ChatSnapshot : public Base {
protected:
    ChatSnapshot() { platform::render::installRenderSupport(); }
    ~ChatSnapshot() override {
        platform::ui::TextMeasurer::install(nullptr);
        platform::ui::Image::setRasterizer(nullptr);
    }
    // $TESSARO_SNAPSHOT_DIR when set (to look at the picture), else the test home.
    std::filesystem::path snapshotPath(const std::string& name) const {
        const char* dir = std::getenv("TESSARO_SNAPSHOT_DIR");
        return (dir ? std::filesystem::path(dir) : this->home()) / name;
    }
    // The red, green and blue of the screen point (x, y) in a picture drawn at scale 2.
    static std::array<int, 3> pixelAt(const platform::media::Bitmap& pixels, double x, double y) {
        const auto i = (static_cast<std::size_t>(y * 2) * static_cast<std::size_t>(pixels.width) + static_cast<std::size_t>(x * 2)) * 4;
        return {pixels.rgba[i], pixels.rgba[i + 1], pixels.rgba[i + 2]};
    }
};
