#include "platform/media/ImageCodec.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoPickerViewController.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

class PhotoPickerViewControllerTest : public UiTest {
protected:
    PhotoPickerViewControllerTest() {
        root_ = std::make_shared<ViewController>();
        show(root_);
        const platform::media::Bitmap dot{1, 1, {200, 40, 40, 255}};
        std::ofstream(home() / "garden.png", std::ios::binary) << *platform::media::encodePng(dot);
        const platform::media::Bitmap photo{800, 600, std::vector<std::uint8_t>(800 * 600 * 4, 90)};
        std::ofstream(home() / "orchard.png", std::ios::binary) << *platform::media::encodePng(photo);
    }

    // Presents the picker's screen in its navigation screen, as the window does.
    void present(std::vector<PhotoPickerViewController::Photo> photos) {
        picker_ = std::make_shared<PhotoPickerViewController>("相机胶卷", std::move(photos));
        // An answer notes whether the screen was still up: the owner presents its next screen
        // (a cropper) from the answer, which a presenter still dismissing would refuse.
        auto stillUp = [this] { return root_->presentedViewController() ? " (still up)" : ""; };
        picker_->onPick = [this, stillUp](std::size_t index) {
            answers_.push_back("pick " + std::to_string(index) + stillUp());
        };
        picker_->onCancel = [this, stillUp] { answers_.push_back(std::string("cancel") + stillUp()); };
        root_->presentViewController(std::make_shared<NavigationController>(picker_), true);
        driver_.advance(1);
    }
    std::vector<PhotoPickerViewController::Photo> twoPhotos() {
        return {{"相机胶卷", home() / "garden.png"}, {"相机胶卷", home() / "orchard.png"}};
    }

    std::shared_ptr<ViewController> root_;
    std::shared_ptr<PhotoPickerViewController> picker_;
    std::vector<std::string> answers_;
};

}  // namespace

// A row answers with its photo, the cancel button with a cancel: once, and the screen goes.
TEST_F(PhotoPickerViewControllerTest, AChoiceOrACancelAnswersOnceAndCloses) {
    struct Case {
        const char* name;
        const char* tap;
        std::vector<std::string> answers;
    };
    const Case cases[] = {
        {"second photo", "orchard.png", {"pick 1"}},
        {"cancel", "取消", {"cancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answers_.clear();
        present(twoPhotos());
        EXPECT_TRUE(driver_.isShowing("相机胶卷"));
        EXPECT_TRUE(driver_.isShowing("garden.png"));
        // A thumbnail keeps to its square in the row, whatever the picture's own size, and the
        // picture is decoded at that size (56 points at scale 2: the shorter side 112 pixels
        // or a little more), not at its own.
        auto* thumbnail = dynamic_cast<ImageView*>(driver_.findByTag(1));
        ASSERT_TRUE(thumbnail && thumbnail->image());
        EXPECT_EQ(thumbnail->frame().size, (Size{56, 56}));
        auto* photo = dynamic_cast<ImageView*>(driver_.findAll("orchard.png").front()->superview()->viewWithTag(1));
        ASSERT_TRUE(photo && photo->image());
        EXPECT_GE(photo->image()->bitmap().height, 112);
        EXPECT_LT(photo->image()->bitmap().height, 224);
        ASSERT_TRUE(driver_.tap(c.tap));
        driver_.advance(1);
        EXPECT_EQ(answers_, c.answers);
        EXPECT_EQ(root_->presentedViewController(), nullptr);
        EXPECT_FALSE(driver_.isShowing("garden.png"));
    }
}

TEST_F(PhotoPickerViewControllerTest, AnEmptyLibrarySaysSoAndIsCancelled) {
    present({});
    EXPECT_TRUE(driver_.isShowing("没有照片"));
    ASSERT_TRUE(driver_.tap("取消"));
    driver_.advance(1);
    EXPECT_EQ(answers_, std::vector<std::string>{"cancel"});
}
