/*
 * Drives a table of shared UI state through expectResetAllPutsBack. Each row has a name, an action
 * that disturbs one piece of state and a predicate that recognises its starting value. The table
 * goes to the helper together with a callback that settles the driver, and WideMeasurer serves the
 * row that replaces the text measurer.
 */
#include "platform/testing/UiTest.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/FixedMetricsTextMeasurer.h"
#include "platform/ui/Image.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

using namespace platform::ui;

namespace {

// A measurer other than the default one.
class WideMeasurer final : public TextMeasurer {
public:
    // The size is the same for any text. The row that installs this class checks only the type of
    // the current measurer, so these numbers need not be realistic.
    Size measure(const AttributedString&, const Font&, Size, const TextLayoutOptions&) const override {
        return {999, 9};
    }
    double lineHeight(const Font&) const override { return 9; }
    // One line whatever the width, which agrees with measure(): its height of 9 equals a single
    // lineHeight().
    std::vector<std::string> shownLines(const AttributedString& text, const Font&, Size,
                                        const TextLayoutOptions&) const override {
        return {text.string()};
    }
};

// Every process-wide piece of the UI layer, changed as a screen would change it, is back to its
// start after resetAll(); a row that fails names state that is not registered.
class UiStateTest : public platform::testing::UiTest {};

TEST_F(UiStateTest, ResetAllPutsEveryPieceBack) {
    auto screen = std::make_shared<ViewController>();
    // The action sheet and popup rows need a screen to appear on, so it is shown before the table
    // runs; their lambdas hold `screen` by reference.
    show(screen);
    // A new row needs an action that makes its predicate false, or it would pass without any
    // reset. The screen mode row, for example, sets 750 x 1334 pixels and then expects the
    // starting width of 320 points.
    platform::testing::expectResetAllPutsBack(
        {
            {"application", [] { Application::shared().setApplicationIconBadgeNumber(3); },
             [] { return Application::shared().applicationIconBadgeNumber() == 0; }},
            {"alerts", [] { AlertView::create("标题", "内容", nullptr, std::string("确定"))->show(); },
             [] { return !AlertView::visibleAlert(); }},
            {"action sheets",
             [&] { ActionSheet::create("标题", nullptr, std::string("取消"))->showInView(screen->view().get()); },
             [] { return !ActionSheet::visibleSheet(); }},
            {"message bars", [] { MessageBarManager::shared().showMessage("标题", "内容", MessageBarStyle::Info); },
             [] { return MessageBarManager::shared().shownMessages().empty(); }},
            {"edit menu", [] { MenuController::shared().setMenuItems({{"复制", [] {}}}); },
             [] { return MenuController::shared().menuItems().empty(); }},
            {"popups",
             [&] { PopupPresenter::present(*screen, std::make_shared<ViewController>(), PopupPresenter::kFade); },
             [&] { return !PopupPresenter::popupOf(*screen); }},
            {"pasteboard", [] { Pasteboard::general().setString("文字"); }, [] { return !Pasteboard::general().string(); }},
            {"screen mode", [] { Screen::main().setPixelMode(750, 1334); },
             [] { return Screen::main().bounds().width() == 320; }},
            {"text measurer", [] { TextMeasurer::install(std::make_shared<WideMeasurer>()); },
             [] { return dynamic_cast<const FixedMetricsTextMeasurer*>(&TextMeasurer::current()) != nullptr; }},
            {"navigation bar appearance", [] { NavigationBar::appearance().barTintColor = Color::white(); },
             [] { return !NavigationBar::appearance().barTintColor; }},
            {"image rasterizer",
             [] {
                 // This rasterizer always returns one pixel, 1 * 1 * 4 = 4 bytes. The predicate
                 // draws a 1 x 1 image and expects an empty bitmap, so a rasterizer left installed
                 // would show itself by a bitmap with content.
                 Image::setRasterizer([](const RecordingContext&, Size, double) {
                     platform::media::Bitmap b;
                     b.width = b.height = 1;
                     b.rgba.assign(4, 255);
                     return b;
                 });
             },
             [] { return Image::drawn({1, 1}, 1, [](GraphicsContext&) {})->bitmap().empty(); }},
            {"animations", [] { View::setAnimationsEnabled(false); }, [] { return View::areAnimationsEnabled(); }},
        },
        [this] { driver_.settle(); });
}

}  // namespace
