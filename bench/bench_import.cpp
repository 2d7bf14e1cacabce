// Importing 100,000 product rows from an .xlsx file into the bench book (100,000 products already there),
// as 导入 does it: the sheet read (ReadSpreadsheet), the columns mapped by their captions (自动映射) and
// every row checked and written in one transaction (ImportSheet). Reported: the time, the memory the
// import took beyond what the process held before (`import_MB`, peak resident size), and the raw SQLite
// floor of writing the same rows through the C API in one transaction.
#include "bench_support.h"
#include "large_book.h"

#include "basic/import_service.h"
#include "basic/spreadsheet.h"
#include "data/connection.h"
#include "gridviews/grid_export.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <chrono>

namespace quorlin {

namespace {

using Clock = BenchClock;
// The same count bounds both the sheet written by ExportRows and the raw floor's insert loop, so
// both write equal numbers of rows.
constexpr int kRows = 100000;

// The sheet's columns: product number, name, unit, price, remark, under the captions the import maps.
QList<ExportColumn> sheetColumns(Connection &book)
{
    // The order of this list sets the sheet's column order. A field with no import target of the
    // same name (compared case-insensitively) adds no column.
    const QStringList fields{QStringLiteral("NewID"), QStringLiteral("Name"), QStringLiteral("Unit"),
                             QStringLiteral("Price"), QStringLiteral("Remark")};
    QList<ExportColumn> columns;
    for (const QString &field : fields) {
        // The targets are reloaded once for each field. A field matching several targets adds one
        // column per match.
        for (const ImportTarget &t : LoadImportTargets(book, QStringLiteral("PRODUCT"))) {
            if (t.field.compare(field, Qt::CaseInsensitive) == 0)
                columns << ExportColumn{t.caption, field == QLatin1String("Price") ? ExportKind::Money
                                                                                   : ExportKind::Text};
        }
    }
    return columns;
}

// Product number is "IM<round>-<i padded to 6>", e.g. round 3, i 42 gives "IM3-000042". Price is
// 10.0 + (i % 400) * 0.25, so i 401 gives 10.25 and prices stay in 10.0–109.75. Every tenth row
// gets the remark "导入"; the others get an empty one.
QVariantList rowValues(int round, int i)
{
    return {QStringLiteral("IM%1-%2").arg(round).arg(i, 6, 10, QLatin1Char('0')),
            QStringLiteral("导入商品%1").arg(i), QStringLiteral("件"), 10.0 + (i % 400) * 0.25,
            i % 10 == 0 ? QStringLiteral("导入") : QString()};
}

// The floor: the same rows written through the C API in one transaction.
double rawInsertSeconds(const std::string &file, int round)
{
    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE the book file must already exist. No return code in this function
    // is checked.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Opening is outside the timed span; the timing runs through COMMIT.
    const Clock::time_point start = Clock::now();
    // IMMEDIATE takes the write lock at the start rather than at the first insert.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO PRODUCT (ID, NewID, Name, Unit, Price, Remark, IsSelect, IsDel) "
                       "VALUES (?, ?, ?, ?, ?, ?, 0, 0)",
                       -1, &s, nullptr);
    for (int i = 0; i < kRows; ++i) {
        // Offsetting the round by 1000 keeps the floor's product numbers apart from those the
        // import wrote in the same round.
        const QVariantList v = rowValues(1000 + round, i);
        const QByteArray id = QUuid::createUuid().toByteArray();
        const QByteArray number = v[0].toString().toUtf8();
        const QByteArray name = v[1].toString().toUtf8();
        const QByteArray unit = v[2].toString().toUtf8();
        const QByteArray remark = v[4].toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy each value, so the QByteArrays may die at the end of
        // this loop body.
        sqlite3_bind_text(s, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, number.constData(), int(number.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, unit.constData(), int(unit.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(s, 5, v[3].toDouble());
        // An empty remark is stored as NULL rather than as empty text.
        if (remark.isEmpty())
            sqlite3_bind_null(s, 6);
        else
            sqlite3_bind_text(s, 6, remark.constData(), int(remark.size()), SQLITE_TRANSIENT);
        sqlite3_step(s);
        // Resetting lets the prepared statement run again; the next row's binds replace every
        // parameter.
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = secondsSince(start);
    sqlite3_close(db);
    return seconds;
}

void importXlsx(benchmark::State &state)
{
    LargeBenchBook &bench = LargeBenchBook::instance();
    Connection &book = bench.session().book();
    QTemporaryDir dir;
    const QList<ExportColumn> columns = sheetColumns(book);
    double program = 0;
    double floor = 0;
    int imported = 0;
    long before = 0;
    long peak = 0;
    int round = 0;
    for (auto _ : state) {
        // Each round writes its own file, so a round never reads a sheet from an earlier one.
        const QString file = dir.filePath(QStringLiteral("products%1.xlsx").arg(round));
        int next = 0;
        const int thisRound = round++;
        // ExportRows pulls rows through the callback until it returns false, which happens once
        // kRows rows have been handed out.
        if (!ExportRows(ExportFormat::Xlsx, file, columns, [&](QVariantList &row) {
                if (next >= kRows)
                    return false;
                row = rowValues(thisRound, next++);
                return true;
            })) {
            state.SkipWithError("the sheet could not be written");
            return;
        }
        // PeakResidentKb is a high-water mark, so the difference counts only the import's use that
        // rises above the process's earlier peak.
        before = PeakResidentKb();
        // Writing the sheet stays outside the timing. The span covers reading, mapping and the
        // import.
        const Clock::time_point start = Clock::now();
        const SheetData sheet = ReadSpreadsheet(file);
        ImportMapping mapping(ImportSourcesOf(sheet), LoadImportTargets(book, QStringLiteral("PRODUCT")));
        mapping.autoMap();
        const ImportResult result = ImportSheet(book, QStringLiteral("PRODUCT"), sheet, mapping, 2, 2);
        const double seconds = secondsSince(start);
        peak = PeakResidentKb();
        state.SetIterationTime(seconds);
        program += seconds;
        // Only the last round's imported count and memory figures are reported.
        imported = result.imported;
        floor += rawInsertSeconds(bench.file(), thisRound);
    }
    const double iterations = double(state.iterations());
    // floor_ms is the mean floor per iteration. The ratio falls back to 0 when no floor time was
    // recorded.
    state.counters["floor_ms"] = floor / iterations * 1e3;
    state.counters["ratio"] = floor > 0 ? program / floor : 0;
    state.counters["rows"] = imported;
    state.counters["import_MB"] = double(peak - before) / 1024;
}

} // namespace

} // namespace quorlin

int main(int argc, char **argv)
{
    quorlin::UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("import_xlsx/products_100k", quorlin::importXlsx)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    return quorlin::RunBenchmarks(argc, argv);
}
