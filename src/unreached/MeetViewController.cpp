/*
 * Builds the menu's header and row, and runs a scan. The row creates a reader, lays the overlay on
 * its view, presents it and schedules a timer whose single firing adds the moving line. The cancel
 * button and a decoded result both stop that timer and dismiss the reader, and a result is judged
 * and opened only in the dismissal's completion. Each scan makes a new reader, so overlays do not
 * pile up on an old view.
 */
#include "unreached/MeetViewController.h"

#include "me/TSRMeetBtn.h"
#include "unreached/FriendCirTableViewController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {

// Names the setting to change, not its new value; the 0 passed after it in saoMiao() is the value
// and means off.
constexpr int kSymbologyConfigEnable = 0;

}  // namespace

// The line timer's body reaches this screen: it must not outlive it.
MeetViewController::~MeetViewController() {
    if (timer_) timer_->invalidate();
}

void MeetViewController::viewDidLoad() {
    TSRSettingViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
}

void MeetViewController::setupGroup() {
    const double w = platform::ui::Screen::main().bounds().width();
    auto header = std::make_shared<platform::ui::View>(Rect(0, 0, w, 120));
    header->setBackgroundColor(Color::clear());

    // The buttons are given an empty frame and get their real one from the initializer. Each
    // following button starts at the maxX() of the one before, so they have to be created from
    // left to right.
    auto feed = TSRMeetBtn::initWithFrame(Rect(), "50-50_59", "50-50_60", "萨动", 0, 0, 100);
    feed->addTarget(this, &MeetViewController::jump, platform::ui::ControlEvent::TouchUpInside);
    feed->setAccessibilityIdentifier("feedButton");
    // The "new" marker is a plain picture button (the badge type is only its declared kind).
    btnBadge_ = std::make_shared<platform::ui::Button>(Rect(feed->frame().width() / 1.5, 10, 30, 15));
    btnBadge_->setBackgroundImage(platform::ui::Image::named("meet_new_bg"));
    // The marker starts two thirds of the way across its button: at 70 on one 105 points wide.
    feed->addSubview(btnBadge_);
    header->addSubview(feed);

    auto friends = TSRMeetBtn::initWithFrame(Rect(), "meet_myfriends_bg", "meet_myfriends_high", "我的人脉",
                                        feed->frame().maxX(), 0, 100);
    header->addSubview(friends);
    auto nearby = TSRMeetBtn::initWithFrame(Rect(), "meet_mynear_bg", "meet_mynear_high", "附近的人",
                                       friends->frame().maxX(), 0, 100);
    nearby->addTarget(this, &MeetViewController::jump2, platform::ui::ControlEvent::TouchUpInside);
    nearby->setAccessibilityIdentifier("nearbyButton");
    header->addSubview(nearby);

    const double viewWidth = view()->frame().width();
    // The first line lies directly under the 100-point buttons, the second on the last point of
    // the 120-point header (119 + 1), which leaves a band of 18 points between them.
    for (double y : {100.0, 119.0}) {
        auto rule = std::make_shared<platform::ui::ImageView>(Rect(0, y, viewWidth, 1));
        rule->setBackgroundColor(Color::rgb255(235, 235, 235));
        header->addSubview(rule);
    }
    tableView()->setTableHeaderView(header);
    tableView()->setContentInset({});
}

void MeetViewController::setupGroup1() {
    auto group = addGroup();
    group->items = {TSRSettingArrowItem::itemWithIcon("meet_scan_bg", "扫一扫", nullptr)};
    tableView()->reloadData();
}

void MeetViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath& ip) {
    // The scan is found by position, so a group or row placed ahead of it would need this test
    // changed. The base class's handler is not called, so nothing else happens on a tap.
    if (ip.section == 0 && ip.row == 0) saoMiao();
}

void MeetViewController::jump() {
    auto feed = std::make_shared<FriendCirTableViewController>();
    feed->setTitle("萨    动");
    if (auto* nav = navigationController()) nav->pushViewController(feed, true);
}

void MeetViewController::jump2() {
    platform::ui::AlertView::create("提示", "附近的人将于下个版本登录！", this, std::string("敬请期待"))->show();
}

void MeetViewController::saoMiao() {
    reader_ = std::make_shared<ZBarReaderViewController>();
    reader_->view()->setFrame(platform::ui::Screen::main().bounds());
    reader_->setReaderDelegate(this);
    reader_->setSupportedOrientationsMask(platform::ui::InterfaceOrientationMask::All);
    // Needs the reader's view, and is done before presenting so that the mask is already there
    // when the reader appears.
    setOverlayPickerView(*reader_);
    // Turns off Interleaved 2 of 5; no other code type is changed here.
    reader_->scanner().setSymbology(ZBarImageScanner::kSymbologyI25, kSymbologyConfigEnable, 0);
    presentViewController(reader_, true, [] {});
    // A timer left from an earlier scan is stopped explicitly, not just by replacing the pointer;
    // otherwise it could still fire and add a second line to the new reader.
    if (timer_) timer_->invalidate();
    // Scheduled as repeating; the invalidate() that opens moveline() is what limits it to one
    // firing.
    timer_ = platform::Timer::scheduled(kLineDelay, true, [this](platform::Timer& t) { moveline(t); });
}

void MeetViewController::setOverlayPickerView(ZBarReaderViewController& reader) {
    const Rect screen = platform::ui::Screen::main().bounds();
    const double w = screen.width(), h = screen.height();
    auto& root = *reader.view();
    auto mask = [&](const Rect& frame) {
        auto m = std::make_shared<platform::ui::View>(frame);
        m->setBackgroundColor(Color::black());
        m->setAlpha(0.5);
        root.addSubview(m);
        return m;
    };
    // Four masks surround a hole from x 60 to w - 60 and y 150 to 350. They meet without
    // overlapping, since an overlap of two half-transparent views would show darker. On a screen
    // 320 points wide the hole is 320 - 120 = 200 across, the size of the frame picture. The
    // picture here and the line in moveline() repeat these numbers, so they have to change
    // together.
    auto top = mask(Rect(0, 0, w, 150));
    mask(Rect(0, 150, 60, h - 150));
    mask(Rect(w - 60, 150, 60, h - 150));
    auto bottom = mask(Rect(60, 350, w - 120, h - 350));
    auto frame = std::make_shared<platform::ui::ImageView>(Rect(60, 150, 200, 200));
    frame->setImage(platform::ui::Image::named("squa.png"));
    root.addSubview(frame);

    auto prompt = std::make_shared<platform::ui::Label>(Rect(50, 50, 270, 60));
    prompt->setBackgroundColor(Color::clear());
    prompt->setNumberOfLines(2);
    prompt->setTextColor(Color::white());
    prompt->setFont(platform::ui::Font::systemFont(20));
    prompt->setText("将二维码放入框内,即可\n   自动扫描、智能识别");
    top->addSubview(prompt);

    // The position is in the lower mask's own coordinates. On a screen 568 high that mask is 218
    // high, so the 40-point button starts at 109 - 20 = 89 and is centred vertically.
    auto cancel = std::make_shared<platform::ui::Button>(Rect(0, bottom->frame().height() / 2 - 20, 150, 40),
                                                         platform::ui::ButtonType::System);
    cancel->setAlpha(0.4);
    cancel->setTitle(std::string("取消"));
    cancel->titleLabel()->setFont(platform::ui::Font::boldSystemFont(20));
    cancel->addTarget(this, &MeetViewController::dismissOverlayView, platform::ui::ControlEvent::TouchUpInside);
    cancel->setAccessibilityIdentifier("cancelButton");
    bottom->addSubview(cancel);
}

void MeetViewController::moveline(platform::Timer& timer) {
    // The line starts once, half a second after the reader opened.
    timer.invalidate();
    if (!reader_) return;
    line_ = std::make_shared<TSRTiltHighlightView>(Rect(60, 150, 200, 1.5));
    line_->setHighlightColor(Color::red());
    line_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleWidth | platform::ui::Autoresizing::FlexibleBottomMargin);
    line_->setAccessibilityIdentifier("scanLine");
    reader_->view()->addSubview(line_);
    // The animation block holds its own pointer to the line, so it depends neither on this screen
    // nor on line_, which a later scan replaces.
    auto line = line_;
    // The line ends at 348 + 1.5 = 349.5, just inside the hole's lower edge at 350.
    platform::ui::View::animate(2.8, 0.5, platform::ui::AnimationOptions::Repeat,
                                [line] { line->setFrame(Rect(60, 348, 200, 1.5)); });
}

void MeetViewController::dismissOverlayView(platform::ui::Button&) {
    dismissViewController(true, [] {});
    // Matters for a cancel within the first half second: reader_ stays set after the dismissal, so
    // the null check in moveline() would not keep the line from being started.
    if (timer_) timer_->invalidate();
}

bool MeetViewController::isOpenableResult(const std::string& text) {
    if (!platform::text::isHttpUrl(text)) return false;
    // The bytes must be unsigned: where char is signed, the bytes of non-ASCII UTF-8 text would be
    // negative, fall under 0x20 and be refused. As written they pass, and only blanks, control
    // characters and DEL are turned down.
    for (unsigned char c : text) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

void MeetViewController::imagePickerControllerDidFinishPickingMediaWithInfo(ZBarReaderViewController&,
                                                                            const ZBarReaderInfo& info) {
    if (timer_) timer_->invalidate();
    // Only the first result counts. The check for an empty list is needed because front() on one
    // is undefined.
    const std::string result = info.results.empty() ? std::string() : info.results.front().data;
    // The text is captured by value because info is only borrowed for this call, while the
    // completion may run later. Nothing of the screen is captured, which works because
    // isOpenableResult() is static.
    dismissViewController(true, [result] {
        // Only web addresses are opened: a scanned code is whatever a stranger printed.
        if (!isOpenableResult(result)) {
            platform::logLine("MeetViewController", "the scanned code is not a web address; not opened");
            return;
        }
        platform::ui::Application::shared().openURL(result);
    });
}
