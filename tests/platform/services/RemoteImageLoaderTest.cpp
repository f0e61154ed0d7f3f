/*
 * Checks the shared image loader against a fixture server: whether an image comes from the
 * network, memory or disk, what a failure leaves behind, and how loads are joined, replaced and
 * cancelled. The fixture's constructor stages two good pictures, and tests add slow or broken
 * replies of their own. load() starts a request and returns an Outcome that the completion fills
 * in; loadAndWait() also waits for it. The server's request counts tell a cache hit from a new
 * download.
 */
#include "platform/services/RemoteImageLoader.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/testing/ApiServerTest.h"
#include "platform/testing/FixtureServer.h"
#include "platform/testing/MainLoopTest.h"
#include "platform/testing/ResourceLimit.h"

#include <gtest/gtest.h>

namespace platform::services {
namespace {

using testing::FixtureReply;

std::string png(int w, int h, std::uint8_t red) {
    media::Bitmap bitmap{w, h, {}};
    // Four bytes a pixel in RGBA order, fully opaque: a 4 by 3 picture gets 12 pixels, 48 bytes.
    for (int i = 0; i < w * h; ++i) bitmap.rgba.insert(bitmap.rgba.end(), {red, 0, 0, 255});
    return *media::encodePng(bitmap);
}

class RemoteImageLoaderTest : public testing::ApiServerTest<testing::MainLoopTest> {
protected:
    RemoteImageLoaderTest() {
        server_.setReply("/img/a.png", FixtureReply::text(png(4, 3, 200), "image/png"));
        server_.setReply("/img/b.png", FixtureReply::text(png(2, 2, 50), "image/png"));
    }
    RemoteImageLoader& loader() { return RemoteImageLoader::shared(); }

    struct Outcome {
        bool done = false;
        // Starts as an error, so an Outcome whose completion has not run cannot pass for a loaded
        // image.
        Result<RemoteImageLoader::Image> image = Error(ErrorCode::Unknown);
        ImageCacheType type = ImageCacheType::None;
        int calls = 0;
    };

    std::shared_ptr<Outcome> load(const std::string& url) {
        // Owned by the completion as well as the caller, so a late completion still writes to a
        // live object.
        auto outcome = std::make_shared<Outcome>();
        loader().load(url, [outcome](Result<RemoteImageLoader::Image> image, ImageCacheType type) {
            outcome->done = true;
            outcome->image = std::move(image);
            outcome->type = type;
            ++outcome->calls;
        });
        return outcome;
    }

    std::shared_ptr<Outcome> loadAndWait(const std::string& url) {
        auto outcome = load(url);
        // EXPECT, since gtest's ASSERT macros need a function returning void. A timeout is
        // reported and the test goes on with an Outcome that is not done.
        EXPECT_TRUE(waitFor([&] { return outcome->done; }));
        return outcome;
    }
};

TEST_F(RemoteImageLoaderTest, NetworkThenMemoryThenDiskAndBackToTheNetworkWhenRemoved) {
    const auto url = server_.url("/img/a.png");
    auto first = loadAndWait(url);
    ASSERT_TRUE(first->image);
    EXPECT_EQ(first->type, ImageCacheType::None);
    EXPECT_EQ((*first->image)->width, 4);
    EXPECT_EQ((*first->image)->height, 3);

    auto second = load(url);   // a memory hit answers at once
    // The main loop is not run between load() and this line, so the completion must have been
    // called inside load().
    EXPECT_TRUE(second->done);
    EXPECT_EQ(second->type, ImageCacheType::Memory);

    // Only memory is emptied, so the third load has to find the disk copy. The request count
    // staying at 1 confirms that the server was not asked again.
    loader().clearMemory();
    auto third = loadAndWait(url);
    EXPECT_EQ(third->type, ImageCacheType::Disk);
    EXPECT_EQ((*third->image)->rgba, (*first->image)->rgba);
    EXPECT_EQ(server_.requestsTo("/img/a.png").size(), 1u);

    loader().removeImage(url);
    EXPECT_FALSE(loader().imageFromMemoryCache(url));
    EXPECT_FALSE(loader().imageFromDiskCache(url));
    EXPECT_EQ(loadAndWait(url)->type, ImageCacheType::None);
    EXPECT_EQ(server_.requestsTo("/img/a.png").size(), 2u);

    // Both levels have to go: with either one left, the next load would be answered from it and
    // the count would stay at 2.
    loader().clearMemory();
    loader().clearDisk();
    EXPECT_EQ(loadAndWait(url)->type, ImageCacheType::None);
    EXPECT_EQ(server_.requestsTo("/img/a.png").size(), 3u);
    // All three are known to be done, so a sum of 3 means one completion each.
    EXPECT_EQ(first->calls + second->calls + third->calls, 3);
}

// A disk with no room for the image: it shows all the same, from memory, and the disk cache keeps
// nothing of it; once there is room, a load after the memory is cleared downloads it again.
TEST_F(RemoteImageLoaderTest, AnImageTheDiskHasNoRoomForShowsFromMemory) {
    const auto url = server_.url("/img/a.png");
    std::shared_ptr<Outcome> shown;
    {
        // A file size limit of 0 makes writing any data to a file fail, as a full disk would. The
        // block ends the limit before the later load, which must be able to write its disk entry.
        testing::ResourceLimit full(RLIMIT_FSIZE, 0);
        ASSERT_TRUE(full.ok());
        shown = loadAndWait(url);
    }
    ASSERT_TRUE(shown->image) << shown->image.error().message;
    EXPECT_EQ((*shown->image)->width, 4);
    EXPECT_EQ(shown->calls, 1);
    EXPECT_TRUE(loader().imageFromMemoryCache(url));
    EXPECT_EQ(loader().downloadCount(), 0u);

    loader().clearMemory();
    EXPECT_FALSE(loader().imageFromDiskCache(url));
    EXPECT_EQ(loadAndWait(url)->type, ImageCacheType::None);
    EXPECT_TRUE(loader().imageFromDiskCache(url));
}

TEST_F(RemoteImageLoaderTest, LoadsOfOneUrlShareOneDownload) {
    const auto url = server_.url("/img/b.png");
    // Both start before the main loop is run, so the second load comes while the first is still
    // unanswered.
    auto a = load(url), b = load(url);
    ASSERT_TRUE(waitFor([&] { return a->done && b->done; }));
    EXPECT_TRUE(a->image && b->image);
    EXPECT_EQ(server_.requestsTo("/img/b.png").size(), 1u);
    EXPECT_EQ(loader().downloadCount(), 0u);
}

TEST_F(RemoteImageLoaderTest, FailuresKeepThePlaceholderAndCacheNothing) {
    server_.setReply("/img/text.png", FixtureReply::text("<html>not found</html>", "text/html"));
    server_.setReply("/img/gone.png", FixtureReply::withStatus(404));
    // The first 20 bytes of a PNG are the 8-byte signature, the header chunk's length and type,
    // and the width. The data stops before the height, so it cannot be decoded.
    server_.setReply("/img/cut.png", FixtureReply::cutShort(png(4, 4, 1).substr(0, 20), 400, "image/png"));
    auto placeholder = std::make_shared<const media::Bitmap>(media::Bitmap{1, 1, {9, 9, 9, 255}});
    for (const char* path : {"/img/text.png", "/img/gone.png", "/img/cut.png"}) {
        SCOPED_TRACE(path);
        const auto url = server_.url(path);
        std::vector<RemoteImageLoader::Image> shown;
        bool done = false;
        // Only the address matters: it stands for the view that the image is meant for.
        int target = 0;
        loader().setImage(&target, url, placeholder, [&](RemoteImageLoader::Image i) { shown.push_back(i); },
                          [&](Result<RemoteImageLoader::Image> r, ImageCacheType) {
                              EXPECT_FALSE(r);
                              done = true;
                          });
        ASSERT_TRUE(waitFor([&] { return done; }));
        ASSERT_EQ(shown.size(), 1u);
        // Compares pointers, so it must be the very bitmap passed in, and the size of 1 shows that
        // nothing replaced it.
        EXPECT_EQ(shown[0], placeholder);
        EXPECT_FALSE(loader().imageFromDiskCache(url));
    }
    EXPECT_TRUE(std::filesystem::is_empty(loader().diskFolder()));
}

TEST_F(RemoteImageLoaderTest, AReusedViewShowsOnlyItsLatestImage) {
    // Keeps the first download open, so it is still running when the same cell asks for its second
    // image.
    server_.setReply("/img/slow.png", FixtureReply::neverAnswer());
    int cell = 0;
    std::vector<int> shownWidths;
    auto apply = [&](RemoteImageLoader::Image i) { shownWidths.push_back(i->width); };
    loader().setImage(&cell, server_.url("/img/slow.png"), nullptr, apply);
    bool done = false;
    loader().setImage(&cell, server_.url("/img/b.png"), nullptr, apply,
                      [&](Result<RemoteImageLoader::Image>, ImageCacheType) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    // Only b.png, 2 pixels wide, was applied. The null placeholders were not passed on either;
    // apply would have dereferenced them.
    EXPECT_EQ(shownWidths, std::vector<int>{2});
    // The first view's download was given up when the view moved on.
    ASSERT_TRUE(waitFor([&] { return loader().downloadCount() == 0; }));
}

TEST_F(RemoteImageLoaderTest, CancelAllEndsDownloadsWithoutCompletions) {
    server_.setReply("/img/slow.png", FixtureReply::neverAnswer());
    auto a = load(server_.url("/img/slow.png"));
    // Waits until the server holds the request, so that cancelAll() meets a download already under
    // way.
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    loader().cancelAll();
    EXPECT_EQ(loader().downloadCount(), 0u);
    server_.releaseHeld();
    // Waiting for this load also gives a stray completion of the cancelled one time to arrive
    // before the last check.
    auto b = loadAndWait(server_.url("/img/a.png"));   // the loader still works afterwards
    EXPECT_TRUE(b->image);
    EXPECT_FALSE(a->done);
}

TEST_F(RemoteImageLoaderTest, FileUrlsAndOtherSchemes) {
    auto file = home() / "local.png";
    ASSERT_TRUE(files::writeAtomically(file, png(3, 1, 7)));
    auto local = loadAndWait("file://" + file.string());
    ASSERT_TRUE(local->image);
    EXPECT_EQ((*local->image)->width, 3);
    // Unusable URLs still get their completion, so a caller waiting for an answer is not left
    // hanging.
    for (const char* url : {"", "ftp://example.com/a.png", "javascript:alert(1)"}) {
        SCOPED_TRACE(url);
        auto outcome = loadAndWait(url);
        ASSERT_FALSE(outcome->image);
        EXPECT_EQ(outcome->image.error().code, ErrorCode::InvalidArgument);
    }
}

TEST_F(RemoteImageLoaderTest, CleanDiskDropsOnlyOldEntries) {
    const auto oldUrl = server_.url("/img/a.png"), newUrl = server_.url("/img/b.png");
    // File times are kept in file_clock, whose epoch may differ from the system clock's, so the
    // test clock's time is converted before it is compared or stored.
    auto now = std::chrono::file_clock::from_sys(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(clock_.wallNow()));
    const auto eightDaysAgo = now - std::chrono::hours(8 * 24);
    loadAndWait(oldUrl);
    // Only the old image has been stored so far, so every entry in the folder can be aged.
    for (const auto& entry : std::filesystem::directory_iterator(loader().diskFolder())) {
        std::filesystem::last_write_time(entry.path(), eightDaysAgo);
    }
    loadAndWait(newUrl);
    for (const auto& entry : std::filesystem::directory_iterator(loader().diskFolder())) {
        // Entries not stamped eight days old belong to the new image. They were written at the
        // machine's real time, so they are set to one day before the test clock's now.
        if (std::filesystem::last_write_time(entry.path()) != eightDaysAgo) {
            std::filesystem::last_write_time(entry.path(), now - std::chrono::hours(24));
        }
    }
    loader().clearMemory();
    loader().cleanDisk();
    EXPECT_FALSE(loader().imageFromDiskCache(oldUrl));
    EXPECT_TRUE(loader().imageFromDiskCache(newUrl));
}

}  // namespace
}  // namespace platform::services
