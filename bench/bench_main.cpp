// Benchmarks of the paths users wait on, each beside the raw SQLite floor for the same statements.
// Times are the program's own; "floor_ms" is the floor's and "ratio" how many times the floor the
// program takes.
#include "bench_book.h"
#include "bench_support.h"
#include "raw_sqlite.h"

#include "app/demo_book.h"
#include "app/login_service.h"
#include "bills/bill_numbers.h"
#include "bills/bill_service.h"
#include "bills/working_lines.h"
#include "data/bill_kinds.h"
#include "data/connection.h"
#include "data/money.h"
#include "data/schema.h"
#include "data/transaction.h"
#include "inventory/stock_count.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <sys/resource.h>

namespace quorlin {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

RawBook &rawBook()
{
    static RawBook raw(BenchBook::instance().rawFile());
    return raw;
}

std::vector<int> pickVariants(QRandomGenerator &random, int count)
{
    const int size = int(BenchBook::instance().variants().size());
    std::set<int> seen;
    std::vector<int> picked;
    while (int(picked.size()) < count) {
        const int v = random.bounded(size);
        if (seen.insert(v).second)
            picked.push_back(v);
    }
    return picked;
}

void finish(benchmark::State &state, double programTime, double floorTime, int lines)
{
    const double iterations = double(state.iterations());
    state.counters["floor_ms"] = floorTime / iterations * 1e3;
    state.counters["ratio"] = programTime / floorTime;
    state.counters["lines_per_s"] = lines * iterations / programTime;
}

// Saving a new bill of `state.range(0)` lines into the depot that holds most of the book's stock.
void saveBill(benchmark::State &state, BillKind kind)
{
    BenchBook &bench = BenchBook::instance();
    Session &session = bench.session();
    Connection &book = session.book();
    RawBook &raw = rawBook();
    const RawBook::Kind rawInfo = RawKind(kind);
    const int lineCount = int(state.range(0));
    const bool purchase = billKindInfo(kind).isPurchaseKind();
    const int partnerId = purchase ? bench.supplierId() : bench.clientId();
    QRandomGenerator random(quint32(lineCount * 7 + int(kind)));
    double programTime = 0;
    double floorTime = 0;
    for (auto _ : state) {
        QList<BillLine> lines;
        std::vector<RawBook::Line> rawLines;
        for (int v : pickVariants(random, lineCount)) {
            const BenchBook::Variant &variant = bench.variants()[v];
            const double amount = 1 + random.bounded(20);
            const double price = purchase ? variant.price : variant.salePrice;
            const Money money = Money::fromDouble(price);
            lines.append({variant.id, amount, money, NewLineTotal(amount, money.toLongDouble()), {}});
            rawLines.push_back({variant.rawId, amount, price});
        }
        const QDateTime when = bench.nextBillTime();

        // The bill window's part: a number, the working lines, the totals.
        ClearWorkingLines(book);
        BillHeader header;
        header.id = NewBillNumber(book, kind, when);
        header.date = when;
        header.depotId = bench.depotId();
        header.partnerId = partnerId;
        header.employeeId = bench.employeeId();
        AddWorkingLines(session, header.id, lines);
        header.due = SumWorkingLines(book, header.id);
        header.payment = header.due;
        Clock::time_point start = Clock::now();
        SaveNewBill(session, kind, header);
        const double program = secondsSince(start);

        const std::string number = header.id.toStdString();
        raw.clearWorkingLines();
        raw.addWorkingLines(number, rawLines);
        start = Clock::now();
        raw.saveNewBill(rawInfo, number, when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(),
                        bench.depotId(), partnerId, bench.employeeId());
        const double floor = secondsSince(start);

        state.SetIterationTime(program);
        programTime += program;
        floorTime += floor;
    }
    finish(state, programTime, floorTime, lineCount);
}

// Applying a count of 5,000 lines to one depot's stock rows.
void applyStockCount(benchmark::State &state)
{
    constexpr int kLines = 5000;
    BenchBook &bench = BenchBook::instance();
    Session &session = bench.session();
    Connection &book = session.book();
    RawBook &raw = rawBook();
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

    double programTime = 0;
    double floorTime = 0;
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
        Clock::time_point start = Clock::now();
        ApplyStockCounts(session, depotId);
        const double program = secondsSince(start);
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
    finish(state, programTime, floorTime, kLines);
}

constexpr auto kPeakChild = "--demo-peak-child";

// Peak memory of making a demo book of 2,000 products and 5,000 bills, measured in a process of its own
// so the bench book of this process does not count.
void demoPeakMemory(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kPeakChild)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            state.SkipWithError("the demo process failed");
            return;
        }
        const QStringList figures =
            QString::fromLatin1(child.readAllStandardOutput()).simplified().split(u' ');
        if (figures.size() != 4) {
            state.SkipWithError("the demo process printed no figures");
            return;
        }
        // maxrss: the process's peak (ru_maxrss); before_fill: resident size with Qt, the empty book and
        // its connections; fill_peak: the peak while filling (VmHWM started afresh), -1 where unknown.
        state.SetIterationTime(figures[3].toDouble());
        state.counters["maxrss_MB"] = figures[0].toDouble() / 1024;
        state.counters["before_fill_MB"] = figures[1].toDouble() / 1024;
        state.counters["fill_peak_MB"] = figures[2].toDouble() < 0 ? -1 : figures[2].toDouble() / 1024;
    }
}

long maxResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), or -1.
long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Starts the peak resident size (VmHWM) afresh from the current one, so the next reading is the peak of
// what follows. False where the kernel does not offer it.
bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

int runDemoPeakChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Session session(dir.path());
    QDir().mkpath(session.sysDir());
    createTemplateBook(session.templateBookPath());
    createLoginDatabase(session.loginDatabasePath());
    session.login().open(session.loginDatabasePath());
    CreateAccountBook(session, 0, QStringLiteral("演示账套"), QStringLiteral("Admin"), QString());
    session.values.operatorName = QStringLiteral("Admin");
    const long before = statusKb("VmRSS");
    const bool fillPeakKnown = resetPeakResident();
    QElapsedTimer timer;
    timer.start();
    DemoOptions options;
    options.products = 2000;
    options.bills = 5000;
    FillDemoBook(session, options);
    const double seconds = timer.elapsed() / 1000.0;
    std::printf("%ld %ld %ld %.3f\n", maxResidentKb(), before, fillPeakKnown ? statusKb("VmHWM") : -1L,
                seconds);
    session.book().close();
    session.login().close();
    return 0;
}

BENCHMARK_CAPTURE(saveBill, purchase, BillKind::Purchase)
    ->Arg(1)
    ->Arg(20)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveBill, sale, BillKind::Sale)
    ->Arg(1)
    ->Arg(20)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(applyStockCount)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(demoPeakMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

} // namespace quorlin

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], quorlin::kPeakChild) == 0)
            return quorlin::runDemoPeakChild(argc, argv);
    QCoreApplication app(argc, argv);
    const int code = quorlin::RunBenchmarks(argc, argv);
    quorlin::BenchBook::release();
    return code;
}
