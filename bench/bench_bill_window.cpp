// Opening a saved bill of 200 lines in its window and saving it again, in an offscreen window on the
// bench book (10,000 products, a year of history):
//   open   the window made (its line grid built from the view configuration, the pick lists filled),
//          the header and its names read, the stored lines copied to working lines, every line read
//          into the grid, and the window shown and painted once;
//   save   "保存(&S)": the checks, the header updated, the stored lines taken back out of stock and
//          replaced by the working lines, which are posted, the log line; one transaction.
// Beside each, the raw SQLite floor of the same statements through the C API (bench/raw_sqlite.h).
#include "bench_book.h"
#include "bench_support.h"
#include "raw_sqlite.h"
#include "silent_interaction.h"

#include "base/interaction.h"
#include "base/notice.h"
#include "bills/basic_bill.h"
#include "bills/bill_numbers.h"
#include "bills/bill_service.h"
#include "bills/sale_window.h"
#include "bills/stock_window.h"
#include "bills/working_lines.h"
#include "data/connection.h"
#include "data/scratch_tables.h"
#include "gridviews/grid_model.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRandomGenerator>
#include <chrono>
#include <memory>
#include <set>

namespace quorlin {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A saved bill of `lineCount` lines of different variants, saved alike in the bench book and in its raw
// copy. Returns its number.
QString saveBillOfLines(BillKind kind, int lineCount, RawBook &raw)
{
    BenchBook &bench = BenchBook::instance();
    Session &session = bench.session();
    Connection &book = session.book();
    const bool purchase = billKindInfo(kind).isPurchaseKind();
    QRandomGenerator random(quint32(lineCount * 11 + int(kind)));
    std::set<int> seen;
    QList<BillLine> lines;
    std::vector<RawBook::Line> rawLines;
    const int size = int(bench.variants().size());
    while (lines.size() < lineCount) {
        const int v = random.bounded(size);
        if (!seen.insert(v).second)
            continue;
        const BenchBook::Variant &variant = bench.variants()[v];
        const double amount = 1 + random.bounded(20);
        const double price = purchase ? variant.price : variant.salePrice;
        const Money money = Money::fromDouble(price);
        lines.append({variant.id, amount, money, NewLineTotal(amount, money.toLongDouble()), {}});
        rawLines.push_back({variant.rawId, amount, price});
    }
    const QDateTime when = bench.nextBillTime();
    ClearWorkingLines(book);
    BillHeader header;
    header.id = NewBillNumber(book, kind, when);
    header.date = when;
    header.depotId = bench.depotId();
    header.partnerId = purchase ? bench.supplierId() : bench.clientId();
    header.employeeId = bench.employeeId();
    AddWorkingLines(session, header.id, lines);
    header.due = SumWorkingLines(book, header.id);
    header.payment = header.due;
    SaveNewBill(session, kind, header);

    const std::string number = header.id.toStdString();
    raw.clearWorkingLines();
    raw.addWorkingLines(number, rawLines);
    raw.saveNewBill(RawKind(kind), number, when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(),
                    header.depotId, header.partnerId, header.employeeId);
    return header.id;
}

std::unique_ptr<TFBasicBill> makeWindow(BillKind kind, Session &session, Interaction &ui)
{
    if (billKindInfo(kind).isPurchaseKind())
        return std::make_unique<TFStock>(session, ui);
    return std::make_unique<TFSale>(session, ui);
}

int savedMode(BillKind kind)
{
    return kind == BillKind::Purchase || kind == BillKind::Sale ? billmode::Saved : billmode::SavedReturn;
}

void openAndSaveBill(benchmark::State &state, BillKind kind)
{
    BenchBook &bench = BenchBook::instance();
    Session &session = bench.session();
    static RawBook raw(bench.rawFile());
    // Working lines live in the connection's own scratch tables, in the program and in the floor alike.
    OpenScratchTables(session.book());
    raw.openScratchTables();
    const int lineCount = int(state.range(0));
    const QString number = saveBillOfLines(kind, lineCount, raw);
    const std::string rawNumber = number.toStdString();
    const RawBook::Kind rawInfo = RawKind(kind);
    const std::string gridSelect = WorkingLinesQuery(number).sortedSql().toStdString();
    const std::string date =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd")).toStdString() + " 00:00:00";
    SilentInteraction ui;
    double openTime = 0;
    double saveTime = 0;
    double floorOpen = 0;
    double floorSave = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        std::unique_ptr<TFBasicBill> window = makeWindow(kind, session, ui);
        window->setSourceBill(number, bench.depotId());
        window->setMode(savedMode(kind));
        window->show();
        window->repaint();
        const double open = secondsSince(start);
        if (window->grid()->model()->rowCount() != lineCount) {
            state.SkipWithError("the window did not show every line");
            return;
        }
        start = Clock::now();
        const bool saved = window->save();
        const double save = secondsSince(start);
        if (!saved) {
            state.SkipWithError("the bill was not saved");
            return;
        }
        window.reset();
        TFMsg::freeAll();

        start = Clock::now();
        raw.openSavedBill(rawInfo, rawNumber, "STOCKPRODTEMP", gridSelect);
        const double rawOpen = secondsSince(start);
        start = Clock::now();
        raw.saveEditedBill(rawInfo, rawNumber, date, bench.depotId(),
                           billKindInfo(kind).isPurchaseKind() ? bench.supplierId() : bench.clientId(),
                           bench.employeeId());
        const double rawSave = secondsSince(start);

        state.SetIterationTime(open + save);
        openTime += open;
        saveTime += save;
        floorOpen += rawOpen;
        floorSave += rawSave;
    }
    const double iterations = double(state.iterations());
    state.counters["open_ms"] = openTime / iterations * 1e3;
    state.counters["save_ms"] = saveTime / iterations * 1e3;
    state.counters["floor_open_ms"] = floorOpen / iterations * 1e3;
    state.counters["floor_save_ms"] = floorSave / iterations * 1e3;
    state.counters["ratio_open"] = openTime / floorOpen;
    state.counters["ratio_save"] = saveTime / floorSave;
    state.counters["ratio"] = (openTime + saveTime) / (floorOpen + floorSave);
}

BENCHMARK_CAPTURE(openAndSaveBill, purchase, BillKind::Purchase)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openAndSaveBill, sale, BillKind::Sale)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
