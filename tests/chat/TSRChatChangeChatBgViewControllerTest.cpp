/*
 * Drives the screen on which a user chooses the chat background: the default, a picture from the
 * album or one from the camera. A test selects a row, answers the picker if one comes up, and then
 * checks the stored path, the file written and the message shown. Stored defaults, settings, the
 * logged-in user and the message bars are shared state, so the fixture prepares them before it
 * builds the screen, and single tests change them on the way. Answers and messages take time to
 * arrive, so the driver has to settle or advance before they are checked.
 */
#include "ChatSnapshot.h"
#include "ChatTest.h"

#include "chat/TSRChatChangeChatBgViewController.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/ImageCodec.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/services/PhotoLibraryPicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>

using platform::services::PhotoLibraryPicker;
using platform::services::PickerSourceType;

namespace {

// Makes a picture of one solid colour with four bytes per pixel, so 8 by 6 gives 192 bytes and the
// step of 4 ends exactly at the end of the buffer. The buffer starts as zeros, which would be
// fully transparent; the fourth byte makes each pixel opaque.
platform::media::Bitmap chatBgPicture(int width, int height) {
    platform::media::Bitmap b{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 0)};
    for (std::size_t i = 0; i < b.rgba.size(); i += 4) {
        b.rgba[i] = 40;
        b.rgba[i + 1] = 160;
        b.rgba[i + 2] = 90;
        b.rgba[i + 3] = 255;
    }
    return b;
}

class TSRChatChangeChatBgTest : public ChatSnapshot<ChatUiTest> {
protected:
    TSRChatChangeChatBgTest() {
        TSRSystemInfoTool::setCurrentLoginUserId("200");
        std::filesystem::create_directories(home() / "Photos");
        platform::settings::set("photos.folder", "Photos");
        screen_ = std::make_shared<TSRChatChangeChatBgViewController>();
        // The empty controller beneath the screen gives the swipe test somewhere to go back to.
        nav_ = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        show(nav_);
        nav_->pushViewController(screen_, false);
        driver_.settle();
    }
    // The message bars outlive the fixture. Without the reset, the tests that count messages would
    // also count those of the test before.
    ~TSRChatChangeChatBgTest() override { platform::ui::MessageBarManager::shared().reset(); }

    // A failed ASSERT leaves only this helper, not the test that called it; the same goes for
    // pickPicture.
    void selectRow(int row) { ASSERT_TRUE(driver_.selectRow(screen_->settingTableView().get(), {0, row})); }
    std::vector<platform::ui::MessageBarManager::Message> messages() const {
        return platform::ui::MessageBarManager::shared().shownMessages();
    }
    // Picks a picture in the picker the screen put up and lets the answer arrive.
    void pickPicture(const platform::media::Bitmap& picture) {
        auto picker = PhotoLibraryPicker::presentedPicker();
        ASSERT_TRUE(picker);
        EXPECT_TRUE(picker->allowsEditing());
        picker->pickImage(picture);
        driver_.settle();
    }
    // The user's picture bears the same file name as the bundled default, so only the folder tells
    // the two apart.
    std::filesystem::path ownFile(const std::string& userId) const {
        return platform::paths::documents() / "myFolder" / userId / "chat_bg_default.jpg";
    }

    std::shared_ptr<TSRChatChangeChatBgViewController> screen_;
    std::shared_ptr<platform::ui::NavigationController> nav_;
};

}  // namespace

TEST_F(TSRChatChangeChatBgTest, ThreeFlatRowsUnderTheSettingsTitle) {
    EXPECT_EQ(screen_->title(), "聊天设置");
    EXPECT_EQ(driver_.rowTexts(screen_->settingTableView().get()),
              (std::vector<std::string>{"使用默认背景", "从相册中选择", "拍一张"}));
    for (int row = 0; row < 3; ++row) {
        auto* cell = screen_->settingTableView()->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->frame().height(), 43);
        EXPECT_EQ(cell->selectionStyle(), platform::ui::TableViewCellSelectionStyle::None);
        EXPECT_EQ(cell->accessoryType(), platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    EXPECT_FALSE(screen_->settingTableView()->isScrollEnabled());
}

TEST_F(TSRChatChangeChatBgTest, TheDefaultStoresTheResourcePathAndKeepsTheOwnFile) {
    // A picture is picked first so that there is an own file which going back to the default could
    // lose.
    selectRow(1);
    pickPicture(chatBgPicture(8, 6));
    ASSERT_TRUE(std::filesystem::exists(ownFile("200")));
    driver_.advance(4);   // the first message bar goes

    selectRow(0);
    driver_.advance(1);
    EXPECT_EQ(TSRChatChangeChatBgViewController::chatBackgroundPath(),
              platform::bundle::pathForResource("chat_bg_default", "jpg").string());
    EXPECT_TRUE(std::filesystem::exists(ownFile("200")));
    // The list still holds the first bar although it has gone from the screen, so the message for
    // the default is the second entry.
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].title, "提示");
    EXPECT_EQ(messages()[1].description, "已设置为默认背景");
    EXPECT_EQ(messages()[1].style, platform::ui::MessageBarStyle::Success);
}

// The picked picture goes to the user's own file as a JPEG; the choice is the installation's, so
// the next account on the device sees it until it picks its own.
TEST_F(TSRChatChangeChatBgTest, AnAlbumPickWritesTheJpegAndStoresItForTheInstallation) {
    selectRow(1);
    auto picker = PhotoLibraryPicker::presentedPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), PickerSourceType::PhotoLibrary);
    // Fetches the presented picker again, which is the one just checked.
    pickPicture(chatBgPicture(8, 6));

    const auto file = ownFile("200");
    EXPECT_EQ(TSRChatChangeChatBgViewController::chatBackgroundPath(), file.string());
    // Decoding proves that a real image was written and that its size was kept. Colours are not
    // compared, since JPEG does not keep them exactly.
    auto decoded = platform::media::decodeImageFile(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 8);
    EXPECT_EQ(decoded->height, 6);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].description, "更换背景成功");

    // The key carries no user id, which is why the change of user below makes no difference to the
    // stored path.
    EXPECT_EQ(platform::UserDefaults::standard().string("userChatBgImage"), file.string());
    TSRSystemInfoTool::setCurrentLoginUserId("300");
    EXPECT_EQ(TSRChatChangeChatBgViewController::chatBackgroundPath(), file.string());
    // User 300 has picked nothing, yet gets the picture of user 200 and not the bundled one.
    EXPECT_NE(TSRSystemInfoTool::getChatBackgroundImage(), platform::ui::Image::named("chat_bg_default.jpg"));
}

// Cancelling, or a pick without an edited picture, leaves the stored choice and shows nothing.
TEST_F(TSRChatChangeChatBgTest, ACancelledPickChangesNothing) {
    // Choosing the default gives a known path to compare with. It also shows the one message that
    // the last check still expects to find alone.
    selectRow(0);
    const auto before = TSRChatChangeChatBgViewController::chatBackgroundPath();
    selectRow(1);
    auto picker = PhotoLibraryPicker::presentedPicker();
    ASSERT_TRUE(picker);
    picker->cancel();
    driver_.settle();
    EXPECT_EQ(TSRChatChangeChatBgViewController::chatBackgroundPath(), before);
    EXPECT_FALSE(std::filesystem::exists(ownFile("200")));
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(TSRChatChangeChatBgTest, WithoutACameraOnlyTheAlertShows) {
    // Set after the screen was built, so the camera's state has to be looked up when the row is
    // selected.
    platform::settings::set("camera.available", false);
    selectRow(2);
    EXPECT_FALSE(PhotoLibraryPicker::presentedPicker());
    auto alert = driver_.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "");
    EXPECT_EQ(alert->message, "Camera is not working");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"ok"}));
    ASSERT_TRUE(driver_.tapAlertButton("ok"));
    EXPECT_FALSE(driver_.alert());
    EXPECT_EQ(TSRChatChangeChatBgViewController::chatBackgroundPath(), "");

    platform::settings::set("camera.available", true);
    // The same screen is used again: once the camera is back, the row works without reopening
    // anything.
    selectRow(2);
    auto picker = PhotoLibraryPicker::presentedPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), PickerSourceType::Camera);
    // A camera shot takes the same way as an album pick and ends up in the same file.
    pickPicture(chatBgPicture(4, 4));
    EXPECT_EQ(TSRChatChangeChatBgViewController::chatBackgroundPath(), ownFile("200").string());
}

TEST_F(TSRChatChangeChatBgTest, ARightSwipeLeavesTheScreen) {
    ASSERT_TRUE(driver_.swipe(screen_->view().get(), platform::testing::UiDriver::Direction::Right));
    driver_.advance(1);
    EXPECT_NE(nav_->topViewController(), screen_.get());
}

TEST_F(TSRChatChangeChatBgTest, TheScreenDraws) {
    platform::render::ScreenRenderer renderer;
    const auto& canvas = renderer.render();
    ASSERT_TRUE(renderer.writePng(snapshotPath("chat_background_screen.png")));
    const auto pixels = canvas.bitmap();
    // The first row's lower line, 43 points below the navigation bar's 64, in its light grey
    // over the row's white.
    double lineTop = 0;
    // Walks down one column in half points and stops at the first pixel that is not white. It
    // starts at 70 to be clear of the navigation bar, and x = 260 must stay clear of the row's
    // text and arrow, or the scan would stop there.
    for (double y = 70; y < 130 && lineTop == 0; y += 0.5) {
        if (pixelAt(pixels, 260, y) != std::array<int, 3>{255, 255, 255}) lineTop = y;
    }
    // The line is expected at 64 + 43 = 107, and 106 up to just under 107.5 is accepted. If no
    // line is found, lineTop stays 0 and this check fails.
    EXPECT_GE(lineTop, 64 + 42);
    EXPECT_LT(lineTop, 64 + 43.5);
    const auto line = pixelAt(pixels, 260, lineTop);
    EXPECT_NEAR(line[0], 232, 2);
    EXPECT_NEAR(line[1], 233, 2);
}

// A pick that cannot be kept stores nothing and shows nothing: the previous choice stays.
TEST_F(TSRChatChangeChatBgTest, APickThatCannotBeKeptLeavesThePreviousChoice) {
    struct Case {
        const char* name;
        std::function<void()> breakIt;
    };
    const Case cases[] = {
        {"the user's folder is a file", [this] {
             // A plain file takes the place where the user's folder would have to be, so neither
             // the folder nor the picture in it can be created.
             std::filesystem::create_directories(platform::paths::documents() / "myFolder");
             std::ofstream(platform::paths::documents() / "myFolder" / "200") << "in the way";
         }},
        {"nobody logged in", [] { platform::UserDefaults::standard().remove("login_userId"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the previous case broke: the user is logged in again and the blocking file
        // is removed. breakIt must come after these lines, or they would repair what it broke.
        TSRSystemInfoTool::setCurrentLoginUserId("200");
        std::filesystem::remove_all(platform::paths::documents() / "myFolder");
        // Serves as a marker only. The file need not exist, as just the stored string is compared.
        platform::UserDefaults::standard().setString("userChatBgImage", "/earlier.jpg");
        platform::ui::MessageBarManager::shared().reset();
        c.breakIt();
        selectRow(1);
        pickPicture(chatBgPicture(8, 6));
        EXPECT_EQ(platform::UserDefaults::standard().string("userChatBgImage"), "/earlier.jpg");
        EXPECT_FALSE(std::filesystem::is_regular_file(ownFile("200")));
        EXPECT_FALSE(std::filesystem::exists(ownFile("100001")));
        EXPECT_TRUE(messages().empty());
    }
}
