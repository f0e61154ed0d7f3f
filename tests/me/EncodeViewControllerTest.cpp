/*
 * Checks the card with the member's QR code by drawing it and reading the picture back with a
 * decoder. Two sources feed the card: the header comes from the user record given to openCard(),
 * the code from the session user's invite address. The tests use different ids for the two, so a
 * mix-up shows. The drawing function is also tested alone for its margin and for input it must
 * refuse.
 */
#include "MeTest.h"
#include "QrDecoding.h"

#include "me/TSREncodeViewController.h"
#include "me/TSRQRCodeImage.h"

#include "platform/ui/Image.h"

#include <array>

using platform::ui::Rect;

namespace {

class EncodeViewControllerTest : public MeUiTest {
protected:
    // The record is set before the push, so the view is built with it; null is allowed and leaves
    // the header empty.
    std::shared_ptr<TSREncodeViewController> openCard(std::shared_ptr<TSRUserElement> user) {
        auto card = std::make_shared<TSREncodeViewController>();
        card->setUserElement(std::move(user));
        return showPushed(card);
    }
    static std::shared_ptr<TSRUserElement> someone(const std::string& nickName, const std::string& vipState) {
        auto user = std::make_shared<TSRUserElement>();
        user->userId = "100300";
        user->userNickName = nickName;
        user->userVIPState = vipState;
        user->userSignature = "春种一粒粟";
        return user;
    }
    // Pixels are four bytes each, stored row by row: in a picture 168 wide, (1, 2) starts at byte
    // (2 * 168 + 1) * 4 = 1348. Nothing checks the range, so x and y must lie inside the bitmap.
    static std::array<std::uint8_t, 4> pixel(const platform::media::Bitmap& b, int x, int y) {
        const auto* p = &b.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) +
                                 static_cast<std::size_t>(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

}  // namespace

TEST_F(EncodeViewControllerTest, TheCodeTakesTheSessionUsersInviteAddressWhoeverTheCardShows) {
    auto card = openCard(someone("桃花岛主", "5"));
    EXPECT_EQ(card->title(), "我的二维码");
    EXPECT_EQ(card->imageView()->frame(), Rect(76, 132, 168, 168));
    auto image = card->imageView()->image();
    ASSERT_TRUE(image);
    const auto& bitmap = image->bitmap();
    ASSERT_EQ(bitmap.width, 168);
    ASSERT_EQ(bitmap.height, 168);

    const std::string invite = TSRSystemInfoTool::getUserInviteUrl();
    // The closing "&" makes this match the whole id; without it a longer one such as 1002001 would
    // pass too.
    EXPECT_NE(invite.find("uid=100200&"), std::string::npos);
    EXPECT_EQ(decodeQrCodes(bitmap), std::vector<std::string>{invite});

    // A transparent quiet zone around dark modules of grey 83.
    EXPECT_EQ(pixel(bitmap, 0, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(pixel(bitmap, 167, 167), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    // The loop further down skips transparent pixels, so a blank row would pass it unnoticed.
    // Finding one opaque pixel in the middle row first rules that out.
    bool dark = false;
    for (int x = 0; x < 168 && !dark; ++x) dark = pixel(bitmap, x, 84)[3] == 255;
    EXPECT_TRUE(dark);
    for (int x = 0; x < 168; ++x) {
        const auto p = pixel(bitmap, x, 84);
        if (p[3] == 0) continue;
        EXPECT_EQ(p, (std::array<std::uint8_t, 4>{83, 83, 83, 255}));
    }
}

TEST_F(EncodeViewControllerTest, TheQrPictureKeepsThreeQuietModulesAndRefusesEmptyText) {
    EXPECT_FALSE(TSRQRCodeImage::draw("", 168));
    // Even the smallest QR code has 21 modules a side; with three quiet ones on both edges that
    // makes 27, more than 10 pixels can hold.
    EXPECT_FALSE(TSRQRCodeImage::draw("https://tessaro.example/", 10));   // under a pixel a module
    const std::string text = "https://tessaro.example/home.php?mod=space&uid=1";
    auto code = TSRQRCodeImage::draw(text, 168);
    ASSERT_TRUE(code);
    EXPECT_EQ(decodeQrCodes(*code), std::vector<std::string>{text});
    // Version 3 (29 modules) for this text: modules of 168 / 35 = 4.8 pixels; the finder's
    // first dark module starts after three light ones.
    const double module = 168.0 / 35;
    // Three modules end at 14.4, cut to 14: pixel 13 is still margin and 15 is dark. Row 20 falls
    // in the finder's second row, whose left edge is dark.
    EXPECT_EQ(pixel(*code, static_cast<int>(3 * module) - 1, 20)[3], 0);
    EXPECT_EQ(pixel(*code, static_cast<int>(3 * module) + 1, 20)[3], 255);
}

TEST_F(EncodeViewControllerTest, TheHeaderShowsTheRecordOnOneLine) {
    struct Case {
        const char* name;
        std::string nickName;
        const char* vipState;
        const char* badge;
        double width;
    };
    // Two characters take 32 points, so the fifteen of the long nickname would need about 240;
    // half of the 320-point screen caps them at 160.
    const Case cases[] = {
        {"no membership", "老王", "0", "", 32},
        {"ten years", "老王", "5", "120_month_vip_icon.png", 32},
        {"unknown state", "老王", "7", "", 32},
        // Half the screen at most, on one line.
        {"long nickname", "一二三四五六七八九十一二三四五", "1", "1_month_vip_icon.png", 160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto card = openCard(someone(c.nickName, c.vipState));
        auto badge = card->vipIcon()->image();
        // A missing image counts as an empty name, which lets the cases without a badge share this
        // comparison.
        EXPECT_EQ(badge ? badge->name() : std::string(), c.badge);
        EXPECT_EQ(card->titleLabel()->text(), c.nickName);
        EXPECT_EQ(card->titleLabel()->frame(), Rect(95, 15, c.width, 25));
        EXPECT_EQ(card->titleLabel()->numberOfLines(), 1);
        EXPECT_EQ(card->signLabel()->text(), "春种一粒粟");
        EXPECT_EQ(card->signLabel()->frame(), Rect(145, 37, 150, 20));
        // The caption under the signature line, 20 points below the nickname.
        ASSERT_TRUE(driver_.find("个性签名:"));
        EXPECT_EQ(driver_.find("个性签名:")->frame(), Rect(95, 60, 50, 20));
        EXPECT_TRUE(driver_.isShowing("扫一扫上面的二维码,加我特萨罗"));
    }
    // Without a record the header is empty and the code is still the session user's.
    auto card = openCard(nullptr);
    EXPECT_EQ(card->titleLabel()->text(), "");
    EXPECT_EQ(card->headImage()->image(), TSRSystemInfoTool::getUserDefaultAvatarImage());
    ASSERT_TRUE(card->imageView()->image());
    EXPECT_EQ(decodeQrCodes(card->imageView()->image()->bitmap()),
              std::vector<std::string>{TSRSystemInfoTool::getUserInviteUrl()});
    ASSERT_TRUE(driver_.swipe(card->view().get(), platform::testing::UiDriver::Direction::Right));
    driver_.advance(0.5);
    // The test still holds the card, so its address cannot have been reused by another screen.
    EXPECT_NE(top(), card.get());
}
