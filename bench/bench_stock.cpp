// Stock on hand over 300,000 stock rows (100,000 variants in 3 depots, 120 categories), as the user meets it:
//   open           the window made and shown on its first depot (100,000 rows): depot list, category pane
//                  with its counts, the list's first screen with its footers, one paint;
//   all_depots     "全部仓库" chosen: every stock row;
//   keyword        a keyword ("热销", one product in ten) searched over every depot;
//   category       a top-level category (5,000 products) focused over every depot;
//   picker_open    the outgoing picker made and shown on one depot, with its picked rows.
// Beside each, the raw SQLite floor of the same reads through the C API: the list's statement stepped to
// the first screenful and its footer statement, as the window runs them.
#include "bench_support.h"
#include "large_book.h"

#include "gridviews/data_grid.h"
#include "gridviews/grid_config.h"
#include "gridviews/grid_model.h"
#include "inventory/depot_prod_window.h"
#include "inventory/sale_temp.h"
#include "lines/picked_lines_panel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <chrono>
#include <functional>
#include <memory>

namespace quorlin {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The floor of what the grid read: its count with its footers and its first page.
double floorOf(const std::string &file, const GridModel &model)
{
    return ListFloorSeconds(file, model);
}

void report(benchmark::State &state, double program, double floor, int rows)
{
    const double iterations = double(state.iterations());
    state.counters["floor_ms"] = floor / iterations * 1e3;
    state.counters["ratio"] = floor > 0 ? program / floor : 0;
    state.counters["rows_read"] = rows;
}

std::unique_ptr<TFDepotProd> openWindow(Session &session, Interaction &ui)
{
    auto window = std::make_unique<TFDepotProd>(session, ui);
    window->resize(1280, 800);
    window->show();
    window->repaint();
    return window;
}

// Times `step` on a stock window opened and prepared beforehand (untimed), then one paint.
void windowStep(benchmark::State &state, const std::function<void(TFDepotProd &)> &prepare,
                const std::function<void(TFDepotProd &)> &step)
{
    LargeBenchBook &bench = LargeBenchBook::instance();
    SilentInteraction ui;
    double program = 0;
    double floor = 0;
    int rows = 0;
    for (auto _ : state) {
        std::unique_ptr<TFDepotProd> window = openWindow(bench.session(), ui);
        if (prepare)
            prepare(*window);
        QCoreApplication::processEvents();
        const Clock::time_point start = Clock::now();
        step(*window);
        window->repaint();
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        program += seconds;
        rows = window->grid()->model()->rowCount();
        floor += floorOf(bench.file(), *window->grid()->model());
    }
    report(state, program, floor, rows);
}

void openStock(benchmark::State &state)
{
    LargeBenchBook &bench = LargeBenchBook::instance();
    SilentInteraction ui;
    double program = 0;
    double floor = 0;
    int rows = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::unique_ptr<TFDepotProd> window = openWindow(bench.session(), ui);
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        program += seconds;
        rows = window->grid()->model()->rowCount();
        floor += floorOf(bench.file(), *window->grid()->model());
    }
    report(state, program, floor, rows);
}

void allDepots(benchmark::State &state)
{
    windowStep(state, {}, [](TFDepotProd &w) { w.chooseDepot(0); });
}

void keyword(benchmark::State &state)
{
    windowStep(
        state, [](TFDepotProd &w) { w.chooseDepot(0); },
        [](TFDepotProd &w) {
            w.searchBox()->setText(QStringLiteral("热销"));
            w.searchStock();
        });
}

void category(benchmark::State &state)
{
    windowStep(
        state, [](TFDepotProd &w) { w.chooseDepot(0); }, [](TFDepotProd &w) { w.showCategory(1); });
}

// The outgoing picker on one depot: its stock list and its (empty) picked rows, as a sale bill opens it.
void pickerOpen(benchmark::State &state)
{
    LargeBenchBook &bench = LargeBenchBook::instance();
    SilentInteraction ui;
    double program = 0;
    double floor = 0;
    int rows = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto picker = std::make_unique<TFSaleTemp>(bench.session(), ui, OutgoingPickerMode::Sale, 2,
                                                   QStringLiteral("XS0001"));
        picker->resize(1280, 800);
        picker->show();
        picker->repaint();
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        program += seconds;
        rows = picker->grid()->model()->rowCount();
        floor += floorOf(bench.file(), *picker->grid()->model()) +
                 floorOf(bench.file(), *picker->pickedPanel()->grid()->model());
    }
    report(state, program, floor, rows);
}

} // namespace

} // namespace quorlin

int main(int argc, char **argv)
{
    quorlin::UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    using namespace quorlin;
    const std::pair<const char *, void (*)(benchmark::State &)> cases[] = {
        {"stock_300k/open", openStock},         {"stock_300k/all_depots", allDepots},
        {"stock_300k/keyword", keyword},        {"stock_300k/category", category},
        {"stock_300k/picker_open", pickerOpen},
    };
    for (const auto &[name, run] : cases)
        RegisterTimed(name, run);
    return quorlin::RunBenchmarks(argc, argv);
}
