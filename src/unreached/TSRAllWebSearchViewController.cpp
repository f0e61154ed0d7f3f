/*
 * Lays out a static screen when its view loads: viewDidLoad sets the title and background, then
 * createUI stacks a text field, a label with fixed text and a table from top to bottom. The
 * controller is the table's data source and delegate, and hands it plain cells.
 */
#include "unreached/TSRAllWebSearchViewController.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

using platform::ui::Rect;

void TSRAllWebSearchViewController::viewDidLoad() {
    platform::ui::ViewController::viewDidLoad();
    setTitle("添加好友");
    view()->setBackgroundColor(platform::ui::Color::white());
    createUI();
}

void TSRAllWebSearchViewController::createUI() {
    // The field is sized from the screen, the label and table from the view. At a width of 320 the
    // field is 300 wide and the label, 160 wide, starts at 80 and so sits centred.
    const double w = platform::ui::Screen::main().bounds().width();
    const Rect v = view()->frame();
    contactSearchTextField_ =
        TSRUITextField::initWithFrame(Rect(10, 65, w - 20, 28), "Sarolet-search_bg", "Sarolet-search_bgHigh");
    contactSearchTextField_->setPlaceholder("特萨罗号/手机号");
    contactSearchTextField_->setFont(platform::ui::Font::named("GeezaPro", 15));
    contactSearchTextField_->setAccessibilityIdentifier("contactSearchTextField");
    view()->addSubview(contactSearchTextField_);
    auto own = std::make_shared<platform::ui::Label>(Rect(v.width() / 2 - 80, 94, 160, 30));
    own->setText("我的特萨罗号：tsr00001");
    own->setFont(platform::ui::Font::named("GeezaPro", 12.5));
    own->setTextColor(platform::ui::Color::rgb255(83, 83, 83));
    view()->addSubview(own);
    myTableView_ = std::make_shared<platform::ui::TableView>(Rect(0, 123, v.width(), v.height() - 43));
    myTableView_->setSeparatorColor(platform::ui::Color::clear());
    myTableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    myTableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    myTableView_->setAccessibilityIdentifier("myTableView");
    view()->addSubview(myTableView_);
}

std::shared_ptr<platform::ui::TableViewCell> TSRAllWebSearchViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath&) {
    // Cells carry no content of their own row, so a reused one needs no resetting.
    if (auto reused = table.dequeueReusableCellWithIdentifier("cell")) return reused;
    return std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Default, "cell");
}
