#include "platform/modules/AmrNbLibrary.h"
#include "platform/modules/Module.h"

#include "platform/media/AudioSdlDevice.h"
#include "platform/media/AudioWav.h"
#include "platform/media/Movie.h"
#include "platform/net/HttpClient.h"
#include "platform/render/SdlHost.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::modules {
namespace {

class ModuleTest : public testing::MainLoopTest {};

std::filesystem::path clip() {
    const char* checkout = std::getenv("TSR_SOURCE_DIR");
    return std::filesystem::path(checkout ? checkout : ".") / "tests/e2e/scenarios/media/clip.mp4";
}

TEST_F(ModuleTest, AModuleLoadsOnceByItsFixedNameAndOneThatCannotLoadSaysWhatIsMissing) {
    auto codec = amrNbLibrary();
    ASSERT_TRUE(codec) << codec.error().message;
    EXPECT_NE((*codec)->Decoder_Interface_init, nullptr);
    EXPECT_EQ(*amrNbLibrary(), *codec);

    auto missing = load("no-such-library");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message.find("libtsr-no-such-library.so"), std::string::npos) << missing.error().message;
    // Only plain names of this build: nothing from outside becomes part of the path.
    for (const char* name : {"", "../amrnb", "/tmp/amrnb", "AMRNB", "amr nb"}) {
        SCOPED_TRACE(name);
        auto refused = load(name);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().code, ErrorCode::InvalidArgument);
    }
    {
        Withheld withheld("amrnb");
        auto gone = amrNbLibrary();
        ASSERT_FALSE(gone);
        EXPECT_NE(gone.error().message.find("amrnb"), std::string::npos);
    }
    EXPECT_TRUE(amrNbLibrary());
}

// The programs lie at several depths of a build tree that may lie anywhere: each finds the
// module folder of its own tree, the nearest above it, and none outside a build.
TEST_F(ModuleTest, AProgramFindsTheModuleFolderOfItsOwnBuildTree) {
    const auto tree = home() / "moved" / "build";
    for (const auto& dir : {tree / kFolderName, tree / "tests" / "platform" / "modules", home() / "elsewhere"})
        std::filesystem::create_directories(dir);
    struct Case {
        std::filesystem::path program;
        std::optional<std::filesystem::path> folder;
    };
    const Case cases[] = {
        {tree / "apps" / "tessaro" / "tessaro", tree / kFolderName},
        {tree / "tests" / "platform" / "modules" / "modules_tests", tree / kFolderName},
        {tree / "modules_tests", tree / kFolderName},
        {home() / "elsewhere" / "tessaro", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(folderAbove(c.program), c.folder);
    }
    // A folder of that name nearer to the program is its own tree's.
    std::filesystem::create_directories(tree / "tests" / kFolderName);
    EXPECT_EQ(folderAbove(tree / "tests" / "modules_tests"), tree / "tests" / kFolderName);

    // This test program finds the modules its build made.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder()) / "libtsr-amrnb.so")) << folder();
}

// Each feature of the platform whose library cannot be loaded fails as that feature fails, its
// error naming the module, and leaves nothing behind.
TEST_F(ModuleTest, AFeatureWhoseLibraryIsMissingFailsSayingSo) {
    std::ofstream(home() / "voice.wav", std::ios::binary) << media::encodeWav(media::AudioClip{8000, 1, std::vector<std::int16_t>(800)});
    struct Case {
        const char* name;
        const char* module;
        std::function<std::optional<Error>()> use;
    };
    const Case cases[] = {
        {"a movie read", "ffmpeg",
         [] { auto r = media::MovieReader::open(clip()); return r ? std::nullopt : std::optional(r.error()); }},
        {"a movie exported", "ffmpeg",
         [&] { auto r = media::exportMpeg4(clip(), home() / "out.mp4"); return r ? std::nullopt : std::optional(r.error()); }},
        {"a voice read", "sdl",
         [&] { auto r = media::readWavFile(home() / "voice.wav"); return r ? std::nullopt : std::optional(r.error()); }},
        {"a sound device", "sdl",
         [] { auto r = media::AudioSdlDevice::acquire(); return r ? std::nullopt : std::optional(r.error()); }},
        {"a window", "sdl",
         [] { render::SdlHost window; auto r = window.open(); return r ? std::nullopt : std::optional(r.error()); }},
        {"a request", "curl",
         [this] {
             std::optional<Error> failed;
             auto http = net::HttpClient::create("http://127.0.0.1:9/api/");
             http->postForm("member.php", {{"mod", "login"}}, [](const net::HttpResponse&, const nlohmann::json&) {},
                            [&](const Error& e) { failed = e; });
             EXPECT_TRUE(waitFor([&] { return failed.has_value(); }));
             return failed;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Withheld withheld(c.module);
        const auto error = c.use();
        ASSERT_TRUE(error);
        EXPECT_NE(error->message.find(std::string("the ") + c.module + " module cannot be loaded"), std::string::npos)
            << error->message;
    }
    EXPECT_FALSE(std::filesystem::exists(home() / "out.mp4"));
}

}  // namespace
}  // namespace platform::modules
