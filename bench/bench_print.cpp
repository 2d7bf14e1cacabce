// Printing to PDF on the bench book of the grid benchmarks (100,000 products), with the shipped templates:
//   bill_1000_lines   a purchase bill of 1,000 lines (working lines, as the bill window prints them):
//                     its print data read, stock.fr3 read and laid out, every page written to a PDF file;
//   list_10000_rows   the product list narrowed to 10,000 products: its print data read, product.fr3
//                     read and laid out, every page written to a PDF file.
// Beside each, the raw SQLite floor of reading the same rows through the C API; the goal is the time
// itself (under 2 s and under 10 s), the floor shows how little of it the database takes.
#include "bench_support.h"
#include "large_book.h"

#include "bills/bill_print.h"
#include "bills/working_lines.h"
#include "data/connection.h"
#include "data/money.h"
#include "gridviews/list_print_data.h"
#include "printing/fr3_format.h"
#include "printing/report_layout.h"
#include "printing/report_render.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <chrono>

namespace quorlin {

namespace {

using Clock = BenchClock;

QString templatePath(const char *name)
{
    return QStringLiteral(QUORLIN_REPORT_DIR "/") + QLatin1String(name);
}

void report(benchmark::State &state, double program, double floor, qint64 bytes, int pages)
{
    const double iterations = double(state.iterations());
    state.counters["floor_ms"] = floor / iterations * 1e3;
    state.counters["ratio"] = floor > 0 ? program / floor : 0;
    state.counters["pdf_kB"] = double(bytes) / 1024;
    state.counters["pages"] = pages;
}

void printBill(benchmark::State &state)
{
    constexpr int kLines = 1000;
    LargeBenchBook &bench = LargeBenchBook::instance();
    Session &session = bench.session();
    const QString number = QStringLiteral("JH-BENCH-PRINT");
    {
        QList<BillLine> lines;
        QSqlQuery q =
            session.book().exec(QStringLiteral("SELECT ID FROM NEWPRODUCT ORDER BY ID LIMIT ?"), {kLines});
        for (int i = 0; q.next(); ++i)
            lines << BillLine{q.value(0).toString(), double(1 + i % 9), Money::fromDouble(12.5),
                              Money::fromDouble(12.5 * (1 + i % 9)), QStringLiteral("Admin")};
        q.finish();
        ClearWorkingLines(session.book());
        AddWorkingLines(session, number, lines);
    }
    BillPrintHeader header;
    header.partner = QStringLiteral("供应商");
    header.depot = QStringLiteral("仓库1");
    header.billDate = QDateTime(QDate(2026, 5, 1), QTime(9, 0));
    header.billId = number;
    header.operatorName = QStringLiteral("Admin");
    QTemporaryDir dir;
    double program = 0;
    double floor = 0;
    qint64 bytes = 0;
    int pages = 0;
    for (auto _ : state) {
        const QString pdf = dir.filePath(QStringLiteral("bill.pdf"));
        const Clock::time_point start = Clock::now();
        const ReportDataSets data = BillPrintData(session.book(), BillKind::Purchase, header);
        const PreparedReport prepared = PrepareReport(LoadTemplateFile(templatePath("stock.fr3")), data);
        WriteReportPdf(prepared, pdf);
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        program += seconds;
        bytes = QFileInfo(pdf).size();
        pages = int(prepared.pages.size());
        // The working lines live in the connection's own scratch table: the floor reads the stored
        // products of the same lines instead.
        floor += RawStepSeconds(bench.file(),
                                QStringLiteral("SELECT P.* FROM NEWPRODUCT AS NP, PRODUCT AS P WHERE P.ID = "
                                               "NP.ProductID ORDER BY NP.ID LIMIT ?"),
                                {kLines}, -1);
    }
    report(state, program, floor, bytes, pages);
}

void printList(benchmark::State &state)
{
    LargeBenchBook &bench = LargeBenchBook::instance();
    const ListQuery list{QStringLiteral("SELECT * FROM PRODUCT AS P WHERE P.rowid <= 10000"),
                         {},
                         QStringLiteral(" ORDER BY P.NewID")};
    QTemporaryDir dir;
    double program = 0;
    double floor = 0;
    qint64 bytes = 0;
    int pages = 0;
    for (auto _ : state) {
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        const Clock::time_point start = Clock::now();
        const ReportDataSets data = ListPrintData(bench.session().book(), QStringLiteral("PRODUCT"), list);
        const PreparedReport prepared = PrepareReport(LoadTemplateFile(templatePath("product.fr3")), data);
        WriteReportPdf(prepared, pdf);
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        program += seconds;
        bytes = QFileInfo(pdf).size();
        pages = int(prepared.pages.size());
        floor += RawStepSeconds(bench.file(), list.sortedSql(), {}, -1);
    }
    report(state, program, floor, bytes, pages);
}

} // namespace

} // namespace quorlin

int main(int argc, char **argv)
{
    // Fonts are measured and painted without a screen.
    quorlin::UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    using namespace quorlin;
    benchmark::RegisterBenchmark("print_pdf/bill_1000_lines", printBill)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("print_pdf/list_10000_rows", printList)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    return quorlin::RunBenchmarks(argc, argv);
}
