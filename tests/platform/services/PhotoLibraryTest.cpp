/*
 * These tests build a small photo folder on disk and check what the library and its picker make of
 * it. The library turns the folder into albums and assets, finds an asset again by its URL, and
 * writes new pictures back, while the picker offers a filtered view of the same assets and reports
 * one answer to its delegate. Enumeration, writing and the delegate's answers are checked after
 * the main loop has run. Folder and access come from settings, which single tests change to reach
 * the failure paths.
 */
#include "platform/services/PhotoLibrary.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/services/PhotoLibraryPicker.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <fstream>

namespace platform::services {
namespace {

// An opaque picture of one colour, four bytes a pixel: 4 by 2 gives 8 pixels and 32 bytes.
media::Bitmap picture(int w, int h) {
    media::Bitmap b{w, h, {}};
    for (int i = 0; i < w * h; ++i) b.rgba.insert(b.rgba.end(), {10, 20, 30, 255});
    return b;
}

class PhotoLibraryTest : public testing::MainLoopTest {
protected:
    // The top folder ends up with three assets (two pictures and clip.mov) and 旅行 with one; the
    // expected counts in the tests below rest on this. IMG_0002 is written before IMG_0001 so that
    // creation order differs from name order.
    PhotoLibraryTest() {
        auto photos = home() / "Photos";
        std::filesystem::create_directories(photos / "旅行");
        std::filesystem::create_directories(photos / "Empty");
        write(photos / "IMG_0002.JPG", *media::encodeJpeg(picture(4, 2), 0.8));
        write(photos / "IMG_0001.png", *media::encodePng(picture(3, 3)));
        // Its content is no movie, yet it counts as a video: unlike the pictures, it is not left
        // out for what it holds.
        write(photos / "clip.mov", "not really a movie");
        write(photos / "notes.txt", "ignored");
        write(photos / ".hidden.png", *media::encodePng(picture(1, 1)));
        write(photos / "旅行" / "a.jpg", *media::encodeJpeg(picture(5, 5), 0.8));
        // What is no whole picture, whatever its name says.
        write(photos / "旅行" / "broken.png", "\x89PNG\r\n\x1a\n but cut");
        write(photos / "notes.jpg", "not a photo");
        // The first half of a valid JPEG still begins with a proper header, so looking at the
        // leading bytes would not be enough to reject it.
        const std::string jpeg = *media::encodeJpeg(picture(50, 50), 0.8);
        write(photos / "cut.jpg", jpeg.substr(0, jpeg.size() / 2));
        settings::set("photos.folder", "Photos");
    }

    static void write(const std::filesystem::path& p, const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before anything reads it.
        std::ofstream(p, std::ios::binary) << bytes;
    }

    // What one enumeration reported: it either ends normally or sets failure.
    struct Enumeration {
        std::vector<std::shared_ptr<PhotoAlbum>> albums;
        bool ended = false;
        std::optional<Error> failure;
    };

    // The callbacks hold a reference to the local e, so the loop has to run them before this
    // returns.
    Enumeration enumerate() {
        Enumeration e;
        PhotoLibrary::shared()->enumerateGroups(
            kPhotoAlbumAll,
            [&](std::shared_ptr<PhotoAlbum> album) {
                // A null album marks the end of the enumeration.
                if (album) e.albums.push_back(album);
                else e.ended = true;
            },
            [&](const Error& error) { e.failure = error; });
        runUntilIdle();
        return e;
    }
};

TEST_F(PhotoLibraryTest, AlbumsComeFromTheFolderWithTheSavedPhotosFirst) {
    auto e = enumerate();
    ASSERT_TRUE(e.ended);
    ASSERT_EQ(e.albums.size(), 3u);
    EXPECT_EQ(e.albums[0]->type(), kPhotoAlbumSavedPhotos);
    EXPECT_EQ(e.albums[0]->name(), "相机胶卷");
    // Without a filter, pictures and movies count together: 2 + 1.
    EXPECT_EQ(e.albums[0]->numberOfAssets(), 3u);
    e.albums[0]->setFilter(PhotoAssetsFilter::AllPhotos);
    EXPECT_EQ(e.albums[0]->numberOfAssets(), 2u);
    e.albums[0]->setFilter(PhotoAssetsFilter::AllVideos);
    EXPECT_EQ(e.albums[0]->numberOfAssets(), 1u);
    // The filter stays on the album, so the enumeration and assets() further down see pictures
    // alone.
    e.albums[0]->setFilter(PhotoAssetsFilter::AllPhotos);

    std::vector<std::string> newestFirst;
    // The first argument asks for reverse order, which puts IMG_0002 ahead of IMG_0001.
    e.albums[0]->enumerateAssets(true, [&](const PhotoAsset& a, std::size_t, bool&) {
        newestFirst.push_back(a.file.filename().string());
    });
    EXPECT_EQ(newestFirst, (std::vector<std::string>{"IMG_0002.JPG", "IMG_0001.png"}));
    // An album without assets is still listed.
    EXPECT_EQ(e.albums[1]->name(), "Empty");
    EXPECT_EQ(e.albums[2]->name(), "旅行");
    // The folder holds two files, but broken.png is not a whole picture and is not counted.
    EXPECT_EQ(e.albums[2]->numberOfAssets(), 1u);

    // assets() keeps the forward order whatever the enumeration above asked for, so the first is
    // IMG_0001.png, 3 pixels wide.
    auto first = e.albums[0]->assets()[0].fullResolutionImage();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 3);
}

TEST_F(PhotoLibraryTest, NoFolderOrNoAccessReachesTheFailureCallback) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        ErrorCode expected;
    };
    const Case cases[] = {
        {"no folder configured", [] { settings::set("photos.folder", nullptr); }, ErrorCode::NotFound},
        {"folder missing", [] { settings::set("photos.folder", "Gone"); }, ErrorCode::NotFound},
        {"access denied", [] { settings::set("photos.access", "denied"); }, ErrorCode::PermissionDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings are put back first, because the previous case's change is still in force.
        // "access denied" thus runs with a folder that exists, and its error can come from the
        // access setting alone.
        settings::set("photos.folder", "Photos");
        settings::set("photos.access", nullptr);
        c.setUp();
        auto e = enumerate();
        ASSERT_TRUE(e.failure);
        EXPECT_EQ(e.failure->code, c.expected);
        EXPECT_TRUE(e.albums.empty());
        // A failure takes the place of the closing null album; the two do not both arrive.
        EXPECT_FALSE(e.ended);
        EXPECT_FALSE(PhotoLibraryPicker::isSourceTypeAvailable(PickerSourceType::PhotoLibrary));
    }
}

TEST_F(PhotoLibraryTest, AssetUrlsFindTheirAssetAndNothingOutsideTheFolder) {
    auto e = enumerate();
    auto asset = e.albums[2]->assets()[0];
    auto found = PhotoLibrary::shared()->asset(asset.url);
    // Two levels are checked: the lookup itself succeeded, and it found an asset.
    ASSERT_TRUE(found && *found);
    EXPECT_EQ((*found)->file, asset.file);

    // A real, whole picture just outside the photo folder, so that the lookups below cannot come
    // up empty merely because the file is missing or damaged.
    write(home() / "secret.png", *media::encodePng(picture(1, 1)));
    // The ids are percent-encoded: ..%2Fsecret.png reads ../secret.png, and the third climbs out
    // by way of an album that exists. The rest name an absolute path, a hidden file, files that
    // are no pictures, a malformed escape and another scheme.
    for (const char* url : {"assets-library://asset/asset.PNG?id=..%2Fsecret.png&ext=PNG",
                            "assets-library://asset/asset.PNG?id=%2Fetc%2Fpasswd&ext=PNG",
                            "assets-library://asset/asset.PNG?id=%E6%97%85%E8%A1%8C%2F..%2F..%2Fsecret.png&ext=PNG",
                            "assets-library://asset/asset.PNG?id=.hidden.png&ext=PNG",
                            "assets-library://asset/asset.PNG?id=%E6%97%85%E8%A1%8C%2Fbroken.png&ext=PNG",
                            "assets-library://asset/asset.JPG?id=notes.jpg&ext=JPG",
                            "assets-library://asset/asset.PNG?id=%zz&ext=PNG", "file:///etc/passwd"}) {
        SCOPED_TRACE(url);
        auto none = PhotoLibrary::shared()->asset(url);
        // An id that matches nothing is an empty answer, not an error.
        ASSERT_TRUE(none);
        EXPECT_FALSE(*none);
    }
}

TEST_F(PhotoLibraryTest, WrittenPicturesJoinTheSavedPhotosAndTheLibrarySaysSo) {
    std::vector<nlohmann::json> changes;
    auto token = NotificationCenter::defaultCenter().addObserver(
        PhotoLibrary::kChangedNotification, [&](const Notification& n) { changes.push_back(n.userInfo); });
    std::optional<Result<std::string>> written;
    PhotoLibrary::shared()->writeImageToSavedPhotosAlbum(picture(6, 4), {{"Orientation", 1}},
                                                         [&](Result<std::string> url) { written = url; });
    // The callback is not run inside the call, so nothing has been written to this variable until
    // the loop runs.
    EXPECT_FALSE(written);
    runUntilIdle();
    ASSERT_TRUE(written && *written);
    ASSERT_EQ(changes.size(), 1u);
    // The first star opens the optional and the second the Result; the notification carries the
    // same URL as the callback.
    EXPECT_EQ(changes[0][PhotoLibrary::kUpdatedAssetsKey][0], **written);
    auto asset = PhotoLibrary::shared()->asset(**written);
    ASSERT_TRUE(asset && *asset);
    // The new name continues the numbering after IMG_0002.
    EXPECT_EQ((*asset)->file.filename(), "IMG_0003.JPG");
    EXPECT_EQ((*asset)->fullResolutionImage()->width, 6);
    // A fresh enumeration counts the movie too: the 3 assets from before and the new one.
    EXPECT_EQ(enumerate().albums[0]->numberOfAssets(), 4u);
}

// Keeps what the delegate was told, so a test can count the answers of either kind.
struct PickerListener : PhotoLibraryPickerDelegate {
    std::vector<PickedMedia> picked;
    int cancelled = 0;
    void imagePickerDidFinishPickingMediaWithInfo(PhotoLibraryPicker&, const PickedMedia& m) override { picked.push_back(m); }
    void imagePickerDidCancel(PhotoLibraryPicker&) override { ++cancelled; }
};

TEST_F(PhotoLibraryTest, TheCameraExistsOnlyWhenConfigured) {
    EXPECT_FALSE(PhotoLibraryPicker::isSourceTypeAvailable(PickerSourceType::Camera));
    EXPECT_TRUE(PhotoLibraryPicker::availableMediaTypes(PickerSourceType::Camera).empty());
    auto picker = PhotoLibraryPicker::create();
    picker->setSourceType(PickerSourceType::Camera);
    EXPECT_FALSE(picker->present());
    // The same picker that could not be presented now can, so availability is looked up at each
    // call and not fixed at creation.
    settings::set("camera.available", true);
    EXPECT_TRUE(PhotoLibraryPicker::isSourceTypeAvailable(PickerSourceType::Camera));
    EXPECT_TRUE(picker->present());
}

// What a picker offers: its source's albums, only its media types, in the library's order; never
// a file that is no whole picture.
TEST_F(PhotoLibraryTest, APickerOffersItsSourcesAssetsOfItsMediaTypes) {
    struct Case {
        const char* name;
        PickerSourceType source;
        std::vector<std::string> mediaTypes;
        std::vector<std::string> offered;   // album/file
    };
    // The saved photos source covers the top folder alone, while the library source adds the
    // albums below it. The camera has no stored assets, so its list is empty but still a success.
    const Case cases[] = {
        {"saved photos", PickerSourceType::SavedPhotosAlbum, {kPickerMediaTypeImage},
         {"相机胶卷/IMG_0001.png", "相机胶卷/IMG_0002.JPG"}},
        {"library", PickerSourceType::PhotoLibrary, {kPickerMediaTypeImage},
         {"相机胶卷/IMG_0001.png", "相机胶卷/IMG_0002.JPG", "旅行/a.jpg"}},
        {"movies", PickerSourceType::PhotoLibrary, {kPickerMediaTypeMovie}, {"相机胶卷/clip.mov"}},
        {"camera", PickerSourceType::Camera, {kPickerMediaTypeImage}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picker = PhotoLibraryPicker::create();
        picker->setSourceType(c.source);
        picker->setMediaTypes(c.mediaTypes);
        auto offers = picker->offeredAssets();
        ASSERT_TRUE(offers);
        std::vector<std::string> offered;
        // The album name is joined to the file name so that one comparison covers grouping,
        // filtering and order.
        for (const auto& o : *offers) offered.push_back(o.album + "/" + o.asset.file.filename().string());
        EXPECT_EQ(offered, c.offered);
    }
    settings::set("photos.access", "denied");
    // Denied access makes the result itself a failure, unlike the camera's empty list.
    EXPECT_FALSE(PhotoLibraryPicker::create()->offeredAssets());
}

TEST_F(PhotoLibraryTest, APickAnswersTheDelegateOnce) {
    auto listener = std::make_shared<PickerListener>();
    // Has to outlive the cases, whose lambdas refer to it; albums[2] is 旅行, with a.jpg as its one
    // asset.
    auto e = enumerate();
    struct Case {
        const char* name;
        std::function<void(PhotoLibraryPicker&)> answer;
        std::size_t picked;
        int cancelled;
    };
    const Case cases[] = {
        {"library photo", [&](PhotoLibraryPicker& p) { p.pickAsset(e.albums[2]->assets()[0]); }, 1, 0},
        {"photo damaged since it was listed",
         [&](PhotoLibraryPicker& p) {
             // A copy of a listed asset pointed at a file that cannot be decoded. Picking it
             // counts as a cancel, so the delegate still gets its one answer.
             PhotoAsset damaged = e.albums[2]->assets()[0];
             damaged.file = home() / "Photos" / "旅行" / "broken.png";
             p.pickAsset(damaged);
         },
         0, 1},
        {"camera picture", [](PhotoLibraryPicker& p) { p.pickImage(picture(2, 2), {{"Orientation", 6}}); }, 1, 0},
        {"cancel", [](PhotoLibraryPicker& p) { p.cancel(); }, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *listener = PickerListener{};
        auto picker = PhotoLibraryPicker::create();
        picker->setDelegate(listener);
        // The picker is presented before it is answered, and a new one is made for each case
        // because a picker takes a single answer.
        ASSERT_TRUE(picker->present());
        c.answer(*picker);
        c.answer(*picker);   // a second answer is ignored
        // The counts are read after the loop has run, so a second answer that was merely delayed
        // would show up in them.
        runUntilIdle();
        EXPECT_EQ(listener->picked.size(), c.picked);
        EXPECT_EQ(listener->cancelled, c.cancelled);
        if (!listener->picked.empty()) {
            EXPECT_EQ(listener->picked[0].mediaType, kPickerMediaTypeImage);
            EXPECT_TRUE(listener->picked[0].originalImage);
            EXPECT_FALSE(listener->picked[0].editedImage);
        }
    }
}

}  // namespace
}  // namespace platform::services
