// Scrolling a table of 10,000 rows: each step moves the content and lays out only the rows
// that come on screen, reusing the cells that left it.

#include "platform/foundation/Clock.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include "UiBenchWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using namespace platform;
using namespace platform::ui;

// Serves as both the table's data source and its parent view. `made` counts the cells built from
// new, so comparing it with the rows scrolled past shows how far reuse went.
class Rows : public View, public TableViewDataSource {
public:
    using View::View;
    int made = 0;
    int rows = 10000;
    int tableViewNumberOfRowsInSection(TableView&, int) override { return rows; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            ++made;
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "row");
        }
        // A reused cell still carries the text of the row it last showed, so both labels are set
        // on every call, not just for new cells.
        cell->textLabel()->setText("好友 " + std::to_string(ip.row));
        cell->detailTextLabel()->setText("今天的果园结了三个果子");
        return cell;
    }
};

struct Fixture : UiBenchWindow {
    std::shared_ptr<Rows> rows;
    std::shared_ptr<TableView> table;

    explicit Fixture(double rowHeight) {
        rows = std::make_shared<Rows>(Screen::main().bounds());
        table = std::make_shared<TableView>(Screen::main().bounds());
        table->setRowHeight(rowHeight);
        // The source goes in as a bare pointer; the fixture's `rows` member holds the object for
        // as long as the fixture lives.
        table->setDataSource(rows.get());
        rows->addSubview(table);
        window->addSubview(rows);
        window->makeKeyAndVisible();
        // Work queued by showing the window is done here, before a benchmark starts its timed
        // loop.
        loop.runUntilIdle();
    }
};

void BM_ScrollStep(benchmark::State& state) {
    Fixture f(static_cast<double>(state.range(0)));
    double y = 0;
    // Less than either row height, so a step crosses at most one row boundary at each edge, and
    // some cross none: with rows of 44, 0 to 37 stays in the first row and 37 to 74 passes 44.
    const double step = 37;
    const double maxY = f.table->maximumContentOffset().y;
    std::size_t mostCells = 0;
    for (auto _ : state) {
        y += step;
        // Past the end the scroll starts again at the top, a jump that replaces the whole
        // screenful in one step.
        if (y > maxY) y = 0;
        f.table->setContentOffset({0, y});
        mostCells = std::max(mostCells, f.table->visibleCells().size());
    }
    state.counters["cells_alive_max"] = static_cast<double>(mostCells);
    // Includes the cells built while the fixture was set up, before the timed loop.
    state.counters["cells_made"] = f.rows->made;
}
BENCHMARK(BM_ScrollStep)->Arg(44)->Arg(80);

void BM_ReloadTenThousandRows(benchmark::State& state) {
    Fixture f(44);
    for (auto _ : state) {
        f.table->reloadData();
        // Layout still pending after the reload is done within the same iteration, so its cost is
        // measured too.
        f.table->layoutIfNeeded();
    }
}
BENCHMARK(BM_ReloadTenThousandRows);

}  // namespace
