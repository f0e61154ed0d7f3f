// A small program that shows the view layer working in a desktop window: a tab bar with two
// tabs, a navigation stack over a twelve-row table of names and pictures, a detail screen
// with a text field, and an alert. With --snapshot FILE it draws the screen into a PNG
// without a display (--dump also prints the view tree).

#include "platform/foundation/Clock.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/render/SdlHost.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;

namespace {

// The texts point at string literals, so a copied Person stays valid for the whole process. The
// hue is a fraction of the colour wheel, from 0 to 1.
struct Person {
    const char* name;
    const char* note;
    double hue;
};

// The position in this array is the row number in the table and the index in avatars_. The row
// count is written as 12 there too, so a change of length must be made in both places.
const Person kPeople[12] = {
    {"小特萨", "欢迎来到萨罗信", 0.02}, {"王小明", "今天的果园结了三个果子", 0.08},
    {"李华", "周末一起去爬山吗？", 0.15},   {"张伟", "收到你送的特萨罗了，谢谢！", 0.25},
    {"陈静", "许愿瓶已经挂好了", 0.33},     {"刘洋", "Meeting at 3pm 下午见", 0.45},
    {"赵敏", "我的愿望清单更新了", 0.52},   {"孙悦", "这张照片拍得真好看", 0.6},
    {"周杰", "帮我浇一下水吧", 0.68},       {"吴倩", "新年快乐，万事如意", 0.75},
    {"郑凯", "已经报销成功", 0.85},         {"冯雪", "晚安，明天见", 0.93},
};

Color hueColor(double h) {
    // A simple hue wheel at full saturation, a little darkened for white text.
    const double r = std::clamp(std::abs(h * 6 - 3) - 1, 0.0, 1.0);
    // Each channel is a clamped ramp around the wheel. For h = 0 the three come to 1, 0, 0 (red);
    // for h = 0.5, h * 6 is 3 and they come to 0, 1, 1 (cyan).
    const double g = std::clamp(2 - std::abs(h * 6 - 2), 0.0, 1.0);
    const double b = std::clamp(2 - std::abs(h * 6 - 4), 0.0, 1.0);
    // Maps each channel from 0..1 to 0.25..0.85, so red becomes 0.85, 0.25, 0.25 and white letters
    // stay readable on every hue.
    return Color::rgb(0.25 + r * 0.6, 0.25 + g * 0.6, 0.25 + b * 0.6);
}

// A round picture with the first character of the name, drawn in code.
std::shared_ptr<Image> avatarFor(const Person& p) {
    // The drawing holds p by reference, so p must be alive whenever it runs. Callers pass an entry
    // of kPeople or the person_ a controller keeps.
    return Image::drawn({40, 40}, 2, [&p](GraphicsContext& g) {
        g.fillEllipse(Rect(0, 0, 40, 40), hueColor(p.hue));
        // A Chinese character takes three bytes in UTF-8, so the first three bytes of 王小明 are 王. A
        // name of fewer bytes is taken whole. A name that starts with a Latin letter would show up
        // to three letters.
        std::string first(p.name, std::strlen(p.name) >= 3 ? 3 : std::strlen(p.name));
        g.drawText(first, Rect(0, 8, 40, 24), Font::boldSystemFont(18), Color::white(), TextAlignment::Center);
    });
}

// Shows one person. It keeps its own copy of the entry and builds its subviews in viewDidLoad,
// with fixed frames meant for a view 320 wide: the picture has 120 on either side of its 80, the
// labels and the field 20 on either side of their 280.
class DetailController : public ViewController {
public:
    explicit DetailController(const Person& person) : person_(person) {}

    void viewDidLoad() override {
        setTitle(person_.name);
        view()->setBackgroundColor(Color::white());
        auto picture = std::make_shared<ImageView>(avatarFor(person_));
        picture->setFrame(Rect(120, 90, 80, 80));
        view()->addSubview(picture);
        auto name = std::make_shared<Label>(Rect(20, 180, 280, 30));
        name->setText(person_.name);
        name->setFont(Font::boldSystemFont(22));
        name->setTextAlignment(TextAlignment::Center);
        view()->addSubview(name);
        auto note = std::make_shared<Label>(Rect(20, 214, 280, 44));
        note->setText(person_.note);
        note->setNumberOfLines(2);
        note->setTextColor(Color::darkGray());
        note->setTextAlignment(TextAlignment::Center);
        view()->addSubview(note);
        auto field = std::make_shared<TextField>(Rect(20, 270, 280, 36));
        field->setBorderStyle(TextBorderStyle::RoundedRect);
        field->setPlaceholder("在这里输入中文或粘贴文字");
        view()->addSubview(field);
        // Kept so that main can focus the field and type into it for --show detail.
        field_ = field;
    }

    // Null until viewDidLoad has run. The controller keeps ownership, so the pointer must not
    // outlive it.
    TextField* field() const { return field_.get(); }

private:
    Person person_;
    std::shared_ptr<TextField> field_;
};

// The first tab's list. The controller is its table's data source and delegate at once: the table
// asks it for the row count and the cells, and reports a tapped row, which opens a
// DetailController.
class PeopleController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    // Makes the table itself the controller's view, with no plain view around it.
    void loadView() override {
        auto table = std::make_shared<TableView>(Screen::main().bounds());
        table->setRowHeight(56);
        table->setDataSource(this);
        table->setDelegate(this);
        table->setAutoresizingMask(Autoresizing::FlexibleSize);
        table_ = table;
        setView(table);
    }

    void viewDidLoad() override {
        setTitle("萨罗信");
        // Draws every picture once, in the order of kPeople, so filling a cell while scrolling
        // only hands over a finished image. It must happen before the first cell is asked for,
        // since cells index avatars_ by row.
        for (const auto& p : kPeople) avatars_.push_back(avatarFor(p));
        navigationItem().setRightBarButtonItem(BarButtonItem::withTitle("提醒", BarButtonItemStyle::Plain, this,
                                                                        &PeopleController::showAlert));
    }

    // Reached from the bar button and, without a tap, from main for --show alert.
    void showAlert() {
        AlertView::create("温馨提示", "果园里的果子成熟了，快去摘吧！", nullptr, "取消", {"去看看"})->show();
    }

    int tableViewNumberOfRowsInSection(TableView&, int) override { return 12; }

    // Takes a cell that has scrolled away when there is one and makes a new one otherwise. A
    // reused cell still carries its former row's content, so the texts and the picture are set on
    // every call.
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("person");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "person");
        const Person& p = kPeople[ip.row];
        cell->textLabel()->setText(p.name);
        cell->detailTextLabel()->setText(p.note);
        cell->imageView()->setImage(avatars_[ip.row]);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }

    void tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& ip) override {
        // Clears the highlight first, so the row is not still selected when the person comes back
        // from the detail screen.
        table.deselectRowAtIndexPath(ip, true);
        navigationController()->pushViewController(std::make_shared<DetailController>(kPeople[ip.row]), true);
    }

private:
    std::shared_ptr<TableView> table_;
    std::vector<std::shared_ptr<Image>> avatars_;
};

class MeController : public ViewController {
public:
    void viewDidLoad() override {
        setTitle("我");
        view()->setBackgroundColor(Color::groupTableViewBackground());
        auto label = std::make_shared<Label>(Rect(20, 90, 280, 60));
        label->setText("特萨罗 Tessaro\n果园 · 许愿瓶 · 钱包");
        // The text holds a line break, so it needs both lines.
        label->setNumberOfLines(2);
        label->setTextAlignment(TextAlignment::Center);
        view()->addSubview(label);
    }
};

// Both shapes sit in the middle of the 26-point square: 4 + 18 + 4 for the circle, 5 + 16 + 5 for
// the square.
std::shared_ptr<Image> tabIcon(bool round) {
    return Image::drawn({26, 26}, 2, [round](GraphicsContext& g) {
        if (round) g.fillEllipse(Rect(4, 4, 18, 18), Color::black());
        else g.fillRect(Rect(5, 5, 16, 16), Color::black());
    });
}

// The parts main still needs after building: the window for the dump, the people screen and its
// stack for --show. Holding them here keeps them alive until main returns.
struct Demo {
    std::shared_ptr<Window> window;
    std::shared_ptr<TabBarController> tabs;
    std::shared_ptr<NavigationController> peopleNav;
    std::shared_ptr<PeopleController> people;
};

// Builds from the inside out: screens, their navigation stacks with tab items, the tab bar over
// both stacks, then the window, which is made visible last, when its content is complete.
Demo buildDemo() {
    Demo d;
    d.people = std::make_shared<PeopleController>();
    d.peopleNav = std::make_shared<NavigationController>(d.people);
    d.peopleNav->setTabBarItem(std::make_shared<TabBarItem>("萨罗信", tabIcon(true)));
    auto me = std::make_shared<MeController>();
    auto meNav = std::make_shared<NavigationController>(me);
    meNav->setTabBarItem(std::make_shared<TabBarItem>("我", tabIcon(false)));
    d.peopleNav->tabBarItem()->setBadgeValue("3");
    d.tabs = std::make_shared<TabBarController>();
    d.tabs->setViewControllers({d.peopleNav, meNav});
    d.window = std::make_shared<Window>(Screen::main().bounds());
    d.window->setRootViewController(d.tabs);
    d.window->makeKeyAndVisible();
    return d;
}

// Prints a view before its subviews, to stderr. The width depth * 2 applied to an empty string
// makes the indent, so a view at depth 3 starts after six spaces.
void dump(const View& v, int depth) {
    std::fprintf(stderr, "%*s%s %s hidden=%d alpha=%.2f bg=%s\n", depth * 2, "", v.className().c_str(),
                 toString(v.frame()).c_str(), v.isHidden(), v.alpha(), v.backgroundColor().toString().c_str());
    for (const auto& s : v.subviews()) dump(*s, depth + 1);
}

// Returns the status for a wrong command line, so that main can end with it directly.
int usage() {
    std::fprintf(stderr, "usage: uidemo [--snapshot FILE.png [--dump]] [--show alert|detail] [--zoom Z]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string snapshot;
    std::string show;
    double zoom = 1;
    bool dumpTree = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that lacks its value matches no branch and ends in usage(): a trailing
        // --snapshot exits with 2 instead of opening a window.
        if (arg == "--snapshot" && i + 1 < argc) snapshot = argv[++i];
        else if (arg == "--show" && i + 1 < argc) show = argv[++i];
        else if (arg == "--zoom" && i + 1 < argc) zoom = std::atof(argv[++i]);
        else if (arg == "--dump") dumpTree = true;
        else return usage();
    }

    // The order matters, as destruction runs backwards: the demo's views go first, then the
    // process-wide state, and the loop and its clock only after everything that refers to them.
    SystemClock clock;
    RunLoop loop(clock);
    MainLoopScope scope(loop);
    ProcessStateScope processState(loop);
    render::installRenderSupport();
    Application::shared().launch();
    Demo demo = buildDemo();
    loop.runUntilIdle();

    if (show == "alert") {
        demo.people->showAlert();
    } else if (show == "detail") {
        auto detail = std::make_shared<DetailController>(kPeople[3]);
        // Pushed without animation, so the turn of the loop that follows is enough to bring the
        // screen up and load its view, which creates the field.
        demo.peopleNav->pushViewController(detail, false);
        loop.runUntilIdle();
        if (detail->field()) {
            // The focus comes first, because insertText names no field: the text goes to whichever
            // one has the focus.
            detail->field()->becomeFirstResponder();
            Application::shared().insertText("你好，特萨罗！");
        }
    } else if (!show.empty()) {
        // An unknown --show value is noticed only here, after the demo has been built, and still
        // ends with status 2.
        return usage();
    }
    loop.runUntilIdle();

    if (!snapshot.empty()) {
        render::ScreenRenderer renderer;
        // Shows the tree as it is before the wait below, so values that a transition is still
        // changing may differ from the picture. Without --snapshot, --dump prints nothing.
        if (dumpTree) dump(*demo.window, 0);
        // Let transitions that run on the clock settle before the picture is taken.
        loop.runUntil([] { return false; }, std::chrono::milliseconds(600));
        auto written = renderer.writePng(snapshot);
        if (!written) {
            std::fprintf(stderr, "uidemo: %s\n", written.error().message.c_str());
            return 1;
        }
        return 0;
    }

    // Created only when no snapshot was asked for, so the snapshot road never needs a display. The
    // zoom matters only here.
    render::SdlHost host({"uidemo", zoom});
    if (auto opened = host.open(); !opened) {
        std::fprintf(stderr, "uidemo: %s (use --snapshot FILE without a display)\n", opened.error().message.c_str());
        return 1;
    }
    host.run();
    return 0;
}
