// The purchase list over 100,000 bills with 1,000,000 lines (10 each, over the 100,000 products of the
// list benchmarks' book, 500 suppliers, a bill every five minutes from 2024-01-01), as the user meets it:
//   search_month_keyword  a month and a supplier keyword (11 suppliers in 500), 查询: the bill list's
//                         first screen with its footers and the lines of its first bill;
//   search_year           a whole year without keyword;
//   show_all              显示全部: every bill;
//   move_cursor           the cursor moved down the bill list, each move reading the lines below it
//                         (times per move).
// Beside each, the raw SQLite floor of the same reads through the C API: the grids' statements stepped
// to the first screenful and their footer statements, as the window runs them. The program's time is
// given as read_ms (the step without the paint: what the floor measures, ratio_read) and paint_ms (one
// paint of the window, or of the lines grid for a move); ratio is both over the floor.
#include "bench_support.h"
#include "large_book.h"

#include "data/connection.h"
#include "data/transaction.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "queries/bill_list_windows.h"
#include "queries/date_box.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <functional>
#include <memory>

namespace quorlin {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Bills = 100000;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The bills, made once into the list benchmarks' book (this program's copy of it).
LargeBenchBook &billBook()
{
    static bool filled = false;
    LargeBenchBook &bench = LargeBenchBook::instance();
    if (filled)
        return bench;
    filled = true;
    FillBenchBills(bench.session().book(), Bills);
    return bench;
}

// The floor of what a grid read: its count with its footers and its first page.
double floorOf(const std::string &file, const GridModel &model)
{
    return ListFloorSeconds(file, model);
}

double floorOfList(const std::string &file, const TFBasicBillSeach &w)
{
    return floorOf(file, *w.billGrid()->model()) + floorOf(file, *w.linesGrid()->model());
}

// `read` is the program's time without the paint: the part the floor measures.
void report(benchmark::State &state, double read, double paint, double floor, double per = 1)
{
    const double iterations = double(state.iterations()) * per;
    state.counters["read_ms"] = read / iterations * 1e3;
    state.counters["paint_ms"] = paint / iterations * 1e3;
    state.counters["floor_ms"] = floor / iterations * 1e3;
    state.counters["ratio"] = floor > 0 ? (read + paint) / floor : 0;
    state.counters["ratio_read"] = floor > 0 ? read / floor : 0;
}

std::unique_ptr<TFStockList> openList(Session &session, Interaction &ui)
{
    auto window = std::make_unique<TFStockList>(session, ui);
    window->resize(1280, 800);
    window->show();
    window->repaint();
    QCoreApplication::processEvents();
    return window;
}

// Times one step on a list opened beforehand (untimed), with one paint.
void listStep(benchmark::State &state, const std::function<void(TFStockList &)> &step)
{
    LargeBenchBook &bench = billBook();
    SilentInteraction ui;
    double read = 0;
    double paint = 0;
    double floor = 0;
    for (auto _ : state) {
        std::unique_ptr<TFStockList> window = openList(bench.session(), ui);
        Clock::time_point start = Clock::now();
        step(*window);
        const double stepped = secondsSince(start);
        start = Clock::now();
        window->repaint();
        const double painted = secondsSince(start);
        state.SetIterationTime(stepped + painted);
        read += stepped;
        paint += painted;
        floor += floorOfList(bench.file(), *window);
        state.counters["bills_held"] = window->billGrid()->model()->heldRowCount();
    }
    report(state, read, paint, floor);
}

void search(TFStockList &w, const QDate &from, const QDate &to, const QString &keyword)
{
    w.startDate()->setValue(from);
    w.endDate()->setValue(to);
    w.keywordBox()->setText(keyword);
    w.queryButton()->click();
}

void searchMonthKeyword(benchmark::State &state)
{
    listStep(state, [](TFStockList &w) {
        search(w, QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("供应商12"));
    });
}

void searchYear(benchmark::State &state)
{
    listStep(state, [](TFStockList &w) { search(w, QDate(2024, 1, 1), QDate(2024, 12, 31), {}); });
}

void showAll(benchmark::State &state)
{
    listStep(state, [](TFStockList &w) { w.action(QStringLiteral("actViewAll"))->trigger(); });
}

// The cursor moved down 50 rows of the listed bills; each move reads the lines of the new bill.
void moveCursor(benchmark::State &state)
{
    constexpr int Moves = 50;
    LargeBenchBook &bench = billBook();
    SilentInteraction ui;
    double read = 0;
    double paint = 0;
    double floor = 0;
    for (auto _ : state) {
        std::unique_ptr<TFStockList> window = openList(bench.session(), ui);
        search(*window, QDate(2024, 1, 1), QDate(2024, 12, 31), {});
        double seconds = 0;
        for (int row = 1; row <= Moves; ++row) {
            Clock::time_point start = Clock::now();
            window->billGrid()->setCurrentRow(row);
            const double moved = secondsSince(start);
            start = Clock::now();
            window->linesGrid()->repaint();
            const double painted = secondsSince(start);
            seconds += moved + painted;
            read += moved;
            paint += painted;
            floor += floorOf(bench.file(), *window->linesGrid()->model());
        }
        state.SetIterationTime(seconds / Moves);
    }
    report(state, read, paint, floor, Moves);
}

} // namespace

} // namespace quorlin

int main(int argc, char **argv)
{
    quorlin::UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    using namespace quorlin;
    const std::pair<const char *, void (*)(benchmark::State &)> cases[] = {
        {"bill_list_100k/search_month_keyword", searchMonthKeyword},
        {"bill_list_100k/search_year", searchYear},
        {"bill_list_100k/show_all", showAll},
        {"bill_list_100k/move_cursor", moveCursor},
    };
    for (const auto &[name, run] : cases)
        RegisterTimed(name, run);
    return quorlin::RunBenchmarks(argc, argv);
}
