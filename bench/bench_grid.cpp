// Opening a configured grid on big lists: 100,000 products (grid key PRODUCT) and 300,000 stock rows
// (grid key DEPOTPRODUCT, 100,000 variants in 3 depots). For each:
//   first_screen   building the grid, counting the list and computing its footers, reading its first
//                  page and painting the window once;
//   all_rows       the same, then reading every row page by page (the footers are already there);
//   peak memory    of a process that opens the grid and reads every row (in a child process of its own).
// Beside each, the raw SQLite floor of the same statements through the C API: the count with the footer
// aggregates, then stepping the first page, or every row, reading every column.
#include "bench_support.h"
#include "large_book.h"

#include "app/login_service.h"
#include "base/interaction.h"
#include "data/connection.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/transaction.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "gridviews/grid_queries.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quorlin {

namespace {

using Clock = BenchClock;

// The stock list: one row per stock row with the product's fields, as stock on hand lists it.
const char kStockSelect[] =
    "SELECT DP.ID AS DPID, P.ID AS PID, P.Name, P.Image, P.Factory, P.Remark, P.Trademark, P.NewID, P.OldID, "
    "P.Unit, P.SortView, NP.ID, NP.DSpec, NP.DColor, DP.Cost AS AvgPrice, DP.Amount AS SumAmount, "
    "CASE WHEN DP.Amount = 0 THEN 0 ELSE DP.Amount * DP.Cost END AS SumTotalPrice "
    "FROM DEPOTPROD AS DP, NEWPRODUCT AS NP, PRODUCT AS P WHERE NP.ID = DP.NewProductID AND P.ID = "
    "NP.ProductID";
const char kProductSelect[] = "SELECT * FROM PRODUCT AS P";

struct GridCase
{
    const char *key;
    const char *select;
};

const GridCase kCases[] = {{"PRODUCT", kProductSelect}, {"DEPOTPRODUCT", kStockSelect}};

// Opens the grid of a case in a window of its own: columns, list, first rows, footers, one paint.
std::unique_ptr<DataGrid> openGrid(Session &session, Interaction &ui, const GridCase &c)
{
    auto grid = std::make_unique<DataGrid>(session, ui);
    grid->resize(1280, 800);
    const QString key = QString::fromLatin1(c.key);
    grid->CreateGridColumns(key);
    grid->setQuery(QString::fromLatin1(c.select), {}, GetOrderBySQL(session.book(), key));
    grid->show();
    grid->repaint(); // painted now; the rows after the first screen are read later, when the loop is idle
    return grid;
}

// Every row of the list read as the view reads it when the user scrolls from top to bottom: page by page.
void readEveryRow(const GridModel &model)
{
    for (int row = 0; row < model.rowCount(); row += GridModel::FetchChunk)
        benchmark::DoNotOptimize(model.value(row, 0));
}

void report(benchmark::State &state, double program, double floor)
{
    const double iterations = double(state.iterations());
    state.counters["floor_ms"] = floor / iterations * 1e3;
    state.counters["ratio"] = floor > 0 ? program / floor : 0;
}

void firstScreen(benchmark::State &state, int which)
{
    LargeBenchBook &bench = LargeBenchBook::instance();
    SilentInteraction ui;
    const GridCase &c = kCases[which];
    double program = 0;
    double floor = 0;
    std::string sql;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::unique_ptr<DataGrid> grid = openGrid(bench.session(), ui, c);
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        program += seconds;
        state.counters["rows"] = grid->model()->rowCount();
        state.counters["rows_held"] = grid->model()->heldRowCount();
        floor += ListFloorSeconds(bench.file(), *grid->model());
        grid.reset();
    }
    report(state, program, floor);
}

void allRows(benchmark::State &state, int which)
{
    LargeBenchBook &bench = LargeBenchBook::instance();
    SilentInteraction ui;
    const GridCase &c = kCases[which];
    double program = 0;
    double floor = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::unique_ptr<DataGrid> grid = openGrid(bench.session(), ui, c);
        readEveryRow(*grid->model());
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        program += seconds;
        state.counters["rows"] = grid->model()->rowCount();
        floor += ListFloorSeconds(bench.file(), *grid->model(), true);
        grid.reset();
    }
    report(state, program, floor);
}

constexpr auto kPeakChild = "--grid-peak-child";

// Peak memory of opening a grid and reading every row, in a process of its own on the same book.
void peakMemory(benchmark::State &state, int which)
{
    LargeBenchBook &bench = LargeBenchBook::instance();
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kPeakChild), bench.session().appDir(), bench.fileName(),
                     QString::number(which)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            state.SkipWithError("the grid process failed");
            return;
        }
        const QStringList figures =
            QString::fromLatin1(child.readAllStandardOutput()).simplified().split(u' ');
        if (figures.size() != 3) {
            state.SkipWithError("the grid process printed no figures");
            return;
        }
        state.SetIterationTime(figures[2].toDouble());
        state.counters["peak_MB"] = figures[0].toDouble() / 1024;
        state.counters["before_open_MB"] = figures[1].toDouble() / 1024;
        state.counters["grid_MB"] = (figures[0].toDouble() - figures[1].toDouble()) / 1024;
    }
}

int runPeakChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString home = QString::fromLocal8Bit(argv[2]);
    const QString file = QString::fromLocal8Bit(argv[3]);
    const int which = std::atoi(argv[4]);
    Session session(home);
    session.login().open(session.loginDatabasePath());
    session.book().open(file);
    SilentInteraction ui;
    const long before = PeakResidentKb();
    QElapsedTimer timer;
    timer.start();
    {
        std::unique_ptr<DataGrid> grid = openGrid(session, ui, kCases[which]);
        readEveryRow(*grid->model());
        const double seconds = timer.elapsed() / 1000.0;
        std::printf("%ld %ld %.3f\n", PeakResidentKb(), before, seconds);
    }
    session.book().close();
    session.login().close();
    return 0;
}

} // namespace

} // namespace quorlin

int main(int argc, char **argv)
{
    quorlin::UseOffscreenUnlessSet();
    for (int i = 1; i < argc; ++i)
        if (i == 1 && std::strcmp(argv[i], quorlin::kPeakChild) == 0 && argc > 4)
            return quorlin::runPeakChild(argc, argv);
    QApplication app(argc, argv);
    using quorlin::allRows;
    using quorlin::firstScreen;
    using quorlin::peakMemory;
    const std::pair<const char *, int> cases[] = {{"products_100k", 0}, {"stock_300k", 1}};
    for (const auto &[name, which] : cases) {
        const int w = which;
        benchmark::RegisterBenchmark((std::string("firstScreen/") + name).c_str(),
                                     [w](benchmark::State &s) { firstScreen(s, w); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark((std::string("allRows/") + name).c_str(),
                                     [w](benchmark::State &s) { allRows(s, w); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark((std::string("peakMemory/") + name).c_str(),
                                     [w](benchmark::State &s) { peakMemory(s, w); })
            ->UseManualTime()
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
    }
    return quorlin::RunBenchmarks(argc, argv);
}
