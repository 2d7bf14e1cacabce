// The product window over 100,000 products (the bench book of the grid benchmarks), as the user meets it:
//   open      the window made and shown: category pane with its counts, the list counted with its footers,
//             its first page, one paint;
//   keyword   a keyword typed and searched over every product: "热销" (one product in ten, in the remark)
//             and "蓝色运动鞋1234" (a name, a handful of products).
// Beside each, the raw SQLite floor of what the list read through the C API (ListFloorSeconds).
#include "bench_support.h"
#include "large_book.h"

#include "basic/product_window.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <chrono>
#include <memory>

namespace quorlin {

namespace {

using Clock = BenchClock;

std::unique_ptr<TFProduct> openWindow(Session &session, Interaction &ui)
{
    auto window = std::make_unique<TFProduct>(session, ui);
    window->resize(1280, 800);
    window->show();
    window->repaint();
    return window;
}

void report(benchmark::State &state, double program, double floor, int rows)
{
    const double iterations = double(state.iterations());
    state.counters["floor_ms"] = floor / iterations * 1e3;
    state.counters["ratio"] = floor > 0 ? program / floor : 0;
    state.counters["rows"] = rows;
}

void openProducts(benchmark::State &state)
{
    LargeBenchBook &bench = LargeBenchBook::instance();
    SilentInteraction ui;
    double program = 0;
    double floor = 0;
    int rows = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::unique_ptr<TFProduct> window = openWindow(bench.session(), ui);
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        program += seconds;
        rows = window->grid()->model()->rowCount();
        floor += ListFloorSeconds(bench.file(), *window->grid()->model());
    }
    report(state, program, floor, rows);
}

void searchProducts(benchmark::State &state, const QString &keyword)
{
    LargeBenchBook &bench = LargeBenchBook::instance();
    SilentInteraction ui;
    double program = 0;
    double floor = 0;
    int rows = 0;
    for (auto _ : state) {
        std::unique_ptr<TFProduct> window = openWindow(bench.session(), ui);
        QCoreApplication::processEvents();
        const Clock::time_point start = Clock::now();
        window->searchBox()->setText(keyword);
        window->searchProducts();
        window->repaint();
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        program += seconds;
        rows = window->grid()->model()->rowCount();
        floor += ListFloorSeconds(bench.file(), *window->grid()->model());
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
    benchmark::RegisterBenchmark("products_100k/open", openProducts)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("products_100k/keyword_remark", searchProducts, QStringLiteral("热销"))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("products_100k/keyword_name", searchProducts,
                                 QStringLiteral("蓝色运动鞋1234"))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    return quorlin::RunBenchmarks(argc, argv);
}
