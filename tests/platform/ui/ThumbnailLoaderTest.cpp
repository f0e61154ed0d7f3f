#include "platform/ui/ThumbnailLoader.h"

#include "platform/media/ImageCodec.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/ImageView.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

using namespace platform::ui;

namespace {

platform::media::Bitmap solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    platform::media::Bitmap bitmap{w, h, {}};
    for (int i = 0; i < w * h; ++i) bitmap.rgba.insert(bitmap.rgba.end(), {r, g, b, 255});
    return bitmap;
}

// Views of pictures on the UI test screen (scale 2): a red photo, a blue one and a text file
// named as a photo.
class ThumbnailLoaderTest : public platform::testing::UiTest {
protected:
    ThumbnailLoaderTest() {
        write(red_, solid(600, 400, 220, 30, 30));
        write(blue_, solid(300, 500, 30, 30, 220));
        std::ofstream(notes_) << "not a photo";
    }
    static void write(const std::filesystem::path& file, const platform::media::Bitmap& bitmap) {
        std::ofstream(file, std::ios::binary) << *platform::media::encodeJpeg(bitmap, 0.9);
    }
    std::shared_ptr<ImageView> view() { return std::make_shared<ImageView>(Rect(0, 0, 50, 50)); }
    // The colour in the middle of what the view shows.
    static const std::uint8_t* middle(const ImageView& view) {
        const auto& b = view.image()->bitmap();
        return &b.rgba[(static_cast<std::size_t>(b.height / 2) * b.width + b.width / 2) * 4];
    }
    bool decoded() {
        return waitFor([] { return ThumbnailLoader::shared().pendingCount() == 0; });
    }

    ThumbnailLoader& loader_ = ThumbnailLoader::shared();
    std::filesystem::path red_ = home() / "red.jpg";
    std::filesystem::path blue_ = home() / "blue.jpg";
    std::filesystem::path notes_ = home() / "notes.jpg";
};

TEST_F(ThumbnailLoaderTest, APhotoIsDecodedApartAtTheSizeShownAndKeptForTheNextView) {
    auto first = view();
    loader_.show(*first, red_, 50);
    // Nothing was decoded on the main thread: the view waits, empty.
    EXPECT_FALSE(first->image());
    EXPECT_EQ(loader_.pendingCount(), 1u);
    ASSERT_TRUE(decoded());
    ASSERT_TRUE(first->image());
    // 50 points at scale 2: the shorter side covers 100 pixels, and is less than twice that.
    const auto& bitmap = first->image()->bitmap();
    EXPECT_GE(std::min(bitmap.width, bitmap.height), 100);
    EXPECT_LT(std::min(bitmap.width, bitmap.height), 200);
    EXPECT_EQ(bitmap.width * 2, bitmap.height * 3);
    EXPECT_NEAR(middle(*first)[0], 220, 4);

    // Another view of the same photo at the same size shows it at once.
    auto second = view();
    loader_.show(*second, red_, 50);
    ASSERT_TRUE(second->image());
    EXPECT_EQ(second->image(), first->image());
    EXPECT_EQ(loader_.pendingCount(), 0u);

    // The photo replaced: decoded again.
    write(red_, solid(40, 40, 30, 200, 30));
    loader_.show(*second, red_, 50);
    EXPECT_FALSE(second->image());
    ASSERT_TRUE(decoded());
    ASSERT_TRUE(second->image());
    EXPECT_NEAR(middle(*second)[1], 200, 4);
}

// A cell reused for another photo before the first came shows the last one only; a file that is
// no photo leaves the view empty; a view let go gets nothing.
TEST_F(ThumbnailLoaderTest, AViewShowsOnlyTheLastFileItWasGiven) {
    auto cell = view();
    loader_.show(*cell, red_, 50);
    loader_.show(*cell, blue_, 50);
    ASSERT_TRUE(decoded());
    ASSERT_TRUE(cell->image());
    EXPECT_NEAR(middle(*cell)[2], 220, 4);

    loader_.show(*cell, notes_, 50);
    ASSERT_TRUE(decoded());
    EXPECT_FALSE(cell->image());

    loader_.show(*cell, red_, 20);
    loader_.cancelFor(cell.get());
    ASSERT_TRUE(decoded());
    EXPECT_FALSE(cell->image());

    auto gone = view();
    loader_.show(*gone, blue_, 30);
    gone.reset();
    EXPECT_TRUE(decoded());
}

}  // namespace
