/*
 * Shows a fixed table of three rows, each leading to a new background for the chat. The default
 * row stores the path of a bundled picture at once; the other two open a picker through
 * presentPicker, and the result comes back in the delegate callback, which encodes it, writes it
 * and then stores the path of the user's own file. Both routes end in setChatBackgroundImagePath
 * followed by a success bar, and both do nothing while nobody is logged in.
 */
#include "chat/TSRChatChangeChatBgViewController.h"

#include "core/Prompts.h"
#include "core/TSRFileManagerTools.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/ImageCodec.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using platform::services::PhotoLibraryPicker;
using platform::services::PickerSourceType;
using platform::ui::Color;
using platform::ui::Rect;

namespace {

const Color kChatBgRowLineColor = Color::rgb(0.9098, 0.9133, 0.9098, 1.0);
// Indexed by row. The order has to match the switch in tableViewDidSelectRowAtIndexPath, and the
// count of 3 is repeated in the row count and in the bound checked before a title is read.
constexpr const char* kChatBgRowTitles[] = {"使用默认背景", "从相册中选择", "拍一张"};

}  // namespace

std::string TSRChatChangeChatBgViewController::chatBackgroundPath() {
    return platform::UserDefaults::standard().string(TSRSystemInfoTool::kChatBackgroundKey).value_or("");
}

void TSRChatChangeChatBgViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("聊天设置");

    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
    swipe->addTarget(this, &TSRChatChangeChatBgViewController::backAction);
    view()->addGestureRecognizer(swipe);

    const auto screen = platform::ui::Screen::main().bounds();
    settingTableView_ = std::make_shared<platform::ui::TableView>(Rect(0, 0, screen.width(), screen.height()));
    settingTableView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleSize);
    // The table draws no separators of its own; each cell gets a line view when it is created.
    settingTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    settingTableView_->setSeparatorColor(Color::white());
    // Three rows of 43 points take 129 together, which fits on a phone's screen without scrolling.
    settingTableView_->setScrollEnabled(false);
    settingTableView_->setAllowsSelectionDuringEditing(false);
    settingTableView_->setContentInset({});
    settingTableView_->setSeparatorInset({});
    settingTableView_->setDataSource(this);
    settingTableView_->setDelegate(this);
    view()->addSubview(settingTableView_);
}

void TSRChatChangeChatBgViewController::backAction() {
    // Without a navigation controller there is nothing to pop, and the swipe has no effect.
    if (auto* nav = navigationController()) nav->popViewController(true);
}

std::shared_ptr<platform::ui::TableViewCell> TSRChatChangeChatBgViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
    // One identifier per row, so a reused cell was built for this same row.
    const std::string identifier = "bgChangeCell" + std::to_string(path.row);
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    // The line is added only to a new cell. Adding it on reuse as well would stack another view on
    // the cell with every pass.
    if (!cell) {
        cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Value1, identifier);
        const double width = platform::ui::Screen::main().bounds().width();
        auto line = std::make_shared<platform::ui::View>(Rect(0, cell->frame().height() - 1, width, 1));
        line->setBackgroundColor(kChatBgRowLineColor);
        cell->contentView()->addSubview(line);
    }
    cell->textLabel()->setFont(platform::ui::Font::systemFont(16));
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
    // The bound protects the title array; a row outside it would get a cell without a title.
    if (path.row >= 0 && path.row < 3) cell->textLabel()->setText(kChatBgRowTitles[path.row]);
    return cell;
}

void TSRChatChangeChatBgViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                                         const platform::ui::IndexPath& path) {
    switch (path.row) {
    case 0: useDefaultBackground(); break;
    case 1: addPhoto(); break;
    case 2: takePhoto(); break;
    default: break;
    }
}

void TSRChatChangeChatBgViewController::useDefaultBackground() {
    // The user's own file stays: the next custom choice overwrites it.
    if (!TSRSystemInfoTool::hasLoginUserId()) return;
    // The stored path points into the application bundle, so nothing is copied or written for this
    // choice.
    const auto path = platform::bundle::pathForResource("chat_bg_default", "jpg");
    TSRSystemInfoTool::setChatBackgroundImagePath(path.string());
    Prompts::bar("已设置为默认背景", platform::ui::MessageBarStyle::Success);
}

void TSRChatChangeChatBgViewController::addPhoto() { presentPicker(PickerSourceType::PhotoLibrary); }

void TSRChatChangeChatBgViewController::takePhoto() {
    // Checked before any picker is made: without a camera the user gets an alert and the stored
    // background stays as it is.
    if (!PhotoLibraryPicker::isSourceTypeAvailable(PickerSourceType::Camera)) {
        platform::ui::AlertView::create("", "Camera is not working", nullptr, std::string("ok"))->show();
        return;
    }
    presentPicker(PickerSourceType::Camera);
}

void TSRChatChangeChatBgViewController::presentPicker(PickerSourceType source) {
    auto picker = PhotoLibraryPicker::create();
    picker->setSourceType(source);
    // Editing has to stay on, because the callback reads only editedImage and drops a pick that
    // has none.
    picker->setAllowsEditing(true);
    // The delegate is set before presenting, so that the result finds its way back to this
    // controller.
    picker->setDelegate(this);
    picker->present();
}

// Each step returns early when it fails, which leaves the earlier choice stored and shows no
// success bar. A failed encoding or write leaves a log line; a missing image, login or path ends
// without one.
void TSRChatChangeChatBgViewController::imagePickerDidFinishPickingMediaWithInfo(
    PhotoLibraryPicker&, const platform::services::PickedMedia& info) {
    // Without a logged-in user there is no account to keep the choice for.
    if (!info.editedImage || !TSRSystemInfoTool::hasLoginUserId()) return;
    auto jpeg = platform::media::encodeJpeg(*info.editedImage, kJpegQuality);
    if (!jpeg) {
        platform::logLine("chat", "the chosen background could not be encoded");
        return;
    }
    auto path = TSRFileManagerTools::pathForCurrentLoginUserChatBackgroundImagePath();
    if (!path) return;
    // The file may already be the background in use. An atomic write swaps it as a whole, so a
    // failure part way does not leave a truncated picture under that path.
    if (!platform::files::writeAtomically(*path, *jpeg)) {
        platform::logLine("chat", "the chosen background could not be written");
        return;
    }
    TSRSystemInfoTool::setChatBackgroundImagePath(*path);
    Prompts::bar("更换背景成功", platform::ui::MessageBarStyle::Success);
}
