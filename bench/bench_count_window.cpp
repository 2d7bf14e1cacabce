// Applying a stock count of 5,000 lines through the count window, as the user does it on the bench book
// (10,000 products, a year of history): "修改库存" on the window opened on the depot, with the count
// list showing the 5,000 lines: the shown lines read, every stock row of them written in one transaction,
// "库存修改完毕！" (`message_ms`: how long the user waits for it), then the stock list and the count list
// read again and one paint (the time of the benchmark). Beside it, the raw SQLite floor of the writing
// alone (the same statements through the C API in one transaction, bench/raw_sqlite.h); `ratio` is the
// wait for the message over that floor.
#include "bench_book.h"
#include "bench_support.h"
#include "raw_sqlite.h"
#include "silent_interaction.h"

#include "base/interaction.h"
#include "data/connection.h"
#include "data/transaction.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "inventory/depot_check_window.h"
#include "inventory/stock_count.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QSqlQuery>
#include <chrono>
#include <memory>

namespace quorlin {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void applyCountInWindow(benchmark::State &state)
{
    constexpr int kLines = 5000;
    BenchBook &bench = BenchBook::instance();
    Session &session = bench.session();
    Connection &book = session.book();
    static RawBook raw(bench.rawFile());
    const int depotId = bench.depotId();

    std::vector<std::pair<QString, double>> rows;
    QSqlQuery q =
        book.exec(QStringLiteral("SELECT NewProductID, COALESCE(Amount,0) FROM DEPOTPROD WHERE DepotID = ? "
                                 "ORDER BY ID LIMIT ?"),
                  {depotId, kLines});
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toDouble()});
    q.finish();
    if (int(rows.size()) < kLines) {
        state.SkipWithError("the bench book's depot has fewer than 5,000 stock rows");
        return;
    }

    SilentInteraction ui;
    auto window = std::make_unique<TFDepotCheck>(session, ui);
    window->resize(1280, 800);
    window->show();
    window->chooseDepot(window->depotBox()->findData(depotId));

    double programTime = 0;
    double messageTime = 0;
    double floorTime = 0;
    int shown = 0;
    int round = 0;
    for (auto _ : state) {
        // Each round counts one more or one fewer than before, so every line really changes its row.
        const double shift = (round++ % 2 == 0) ? 1 : -1;
        std::vector<RawBook::Line> rawLines;
        {
            Transaction transaction(book);
            for (const auto &[variantId, amount] : rows) {
                AddCountLine(session, variantId, depotId, amount + shift);
                rawLines.push_back({variantId.toStdString(), amount + shift, 0});
            }
            transaction.commit();
        }
        window->rebuildCountList();
        QCoreApplication::processEvents();

        Clock::time_point start = Clock::now();
        shown = int(window->shownCountLines().size());
        window->applyCounts();
        window->repaint();
        const double program = secondsSince(start);
        messageTime += std::chrono::duration<double>(ui.lastMessage - start).count();
        DeleteDepotCountLines(session, depotId);

        raw.addCountLines(depotId, rawLines);
        start = Clock::now();
        raw.applyCounts(depotId);
        const double floor = secondsSince(start);
        raw.deleteDepotCountLines(depotId);

        state.SetIterationTime(program);
        programTime += program;
        floorTime += floor;
    }
    const double iterations = double(state.iterations());
    state.counters["floor_ms"] = floorTime / iterations * 1e3;
    state.counters["message_ms"] = messageTime / iterations * 1e3;
    state.counters["ratio"] = floorTime > 0 ? messageTime / floorTime : 0;
    state.counters["lines"] = shown;
}

BENCHMARK(applyCountInWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

} // namespace quorlin

int main(int argc, char **argv)
{
    quorlin::UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    const int code = quorlin::RunBenchmarks(argc, argv);
    quorlin::BenchBook::release();
    return code;
}
