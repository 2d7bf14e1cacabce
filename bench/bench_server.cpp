// A book on a database server beside the same book as a file, as the user meets them. The list
// benchmarks' book (100,000 products in 3 depots, 300,000 stock rows) with 20,000 purchase bills of 10
// lines is made as a file and copied to a new book on the server; every row then does the same work on
// both, and reports the file book's time as floor_file_ms and the server's as the ratio to it:
//   save_bill_200      a purchase bill of 200 lines, from its number to its save: the number, the
//                      working lines, their sum, the save with its posting;
//   stock_open         the stock window made and shown on its first depot (100,000 rows);
//   bill_search_month  the purchase list: a month and a supplier keyword, 查询, with one paint;
//   bill_search_year   the purchase list: a whole year without keyword.
// Then desks posting at the same time: N processes each save purchase bills of 10 lines to the same
// 1,000 variants for a few seconds (desks/<engine>/N); lines_per_s is all desks' saved lines per second
// and scaling its ratio to one desk of that engine.
//
// The server: QUORLIN_BENCH_SERVER names a file holding its address text (scripts/bench starts a
// throwaway one with scripts/pg-test-server). Without it the rows are skipped.
#include "bench_support.h"
#include "large_book.h"

#include "app/login_service.h"
#include "app/server_books.h"
#include "bills/bill_numbers.h"
#include "bills/bill_service.h"
#include "bills/working_lines.h"
#include "data/connection.h"
#include "data/money.h"
#include "data/progress.h"
#include "data/schema.h"
#include "data/scratch_tables.h"
#include "data/server_address.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "inventory/depot_prod_window.h"
#include "queries/bill_list_windows.h"
#include "queries/date_box.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace quorlin {

namespace {

constexpr int Bills = 20000;
constexpr auto kDeskChild = "--desk-child";
constexpr int DeskSeconds = 4;
constexpr int DeskLines = 10;
constexpr int HotVariants = 1000;

std::optional<ServerAddress> benchServer()
{
    const QString file = qEnvironmentVariable("QUORLIN_BENCH_SERVER");
    if (file.isEmpty())
        return std::nullopt;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ServerAddress::fromText(QString::fromUtf8(f.readAll()).trimmed());
}

QString variantId(int i)
{
    return QStringLiteral("{V%1}").arg(i, 36, 10, QLatin1Char('0'));
}

// Opens a listed book on a new session of the program folder, as a login does.
std::unique_ptr<Session> openSession(const QString &appDir, const QString &bookPath)
{
    auto session = std::make_unique<Session>(appDir);
    session->login().open(session->loginDatabasePath());
    if (OpenAccountBook(session->book(), bookPath) != BookOpenResult::Opened)
        return nullptr;
    session->values.operatorName = QStringLiteral("Admin");
    OpenScratchTables(session->book());
    return session;
}

// The file book and its copy on the server, made once per run.
class TwoBooks
{
public:
    static TwoBooks *instance()
    {
        static bool tried = false;
        if (!tried) {
            tried = true;
            if (const std::optional<ServerAddress> server = benchServer())
                holder().reset(new TwoBooks(*server));
        }
        return holder().get();
    }
    // Drops the server book; called before the application goes.
    static void release() { holder().reset(); }

    ~TwoBooks()
    {
        m_serverSession.reset();
        dropServerBook(m_address);
    }

    Session &file() { return LargeBenchBook::instance().session(); }
    Session &server() { return *m_serverSession; }
    QString filePath() const { return LargeBenchBook::instance().fileName(); }
    QString serverPath() const { return m_address.toText(); }
    QString appDir() { return file().appDir(); }

private:
    static std::unique_ptr<TwoBooks> &holder()
    {
        static std::unique_ptr<TwoBooks> books;
        return books;
    }

    explicit TwoBooks(ServerAddress address) : m_address(std::move(address))
    {
        LargeBenchBook &bench = LargeBenchBook::instance();
        FillBenchBills(bench.session().book(), Bills);
        m_address.database = QStringLiteral("quorlin_bench_%1").arg(QCoreApplication::applicationPid());
        dropServerBook(m_address);
        const auto start = BenchClock::now();
        CopyBookToServer(bench.session(), bench.fileName(), m_address, {}, QStringLiteral("服务器基准"),
                         NoProgress());
        std::fprintf(stderr, "server book: copied in %.1f s\n", secondsSince(start));
        m_serverSession = openSession(bench.session().appDir(), m_address.toText());
    }

    ServerAddress m_address;
    std::unique_ptr<Session> m_serverSession;
};

void report(benchmark::State &state, double server, double file)
{
    const double iterations = double(state.iterations());
    state.counters["floor_file_ms"] = file / iterations * 1e3;
    state.counters["ratio"] = file > 0 ? server / file : 0;
}

// Runs `work` once on each book per iteration; the server's time is the benchmark's.
void onBothBooks(benchmark::State &state, const std::function<double(Session &)> &work)
{
    TwoBooks *books = TwoBooks::instance();
    if (!books) {
        state.SkipWithError("no server: set QUORLIN_BENCH_SERVER to a file holding its address");
        return;
    }
    double server = 0;
    double file = 0;
    for (auto _ : state) {
        file += work(books->file());
        const double seconds = work(books->server());
        state.SetIterationTime(seconds);
        server += seconds;
    }
    report(state, server, file);
}

// The bill window's part of a save, timed whole: its number, its working lines (`lineCount` of the first
// `variants` variants, chosen at random), their sum, the save with its posting. Returns the seconds.
double saveBill(Session &session, QRandomGenerator &random, int lineCount, int variants)
{
    QList<BillLine> lines;
    for (int i = 0; i < lineCount; ++i) {
        const double amount = 1 + random.bounded(20);
        const Money price = Money::fromDouble(5.0 + random.bounded(400) * 0.25);
        lines.append({variantId(random.bounded(variants)),
                      amount,
                      price,
                      NewLineTotal(amount, price.toLongDouble()),
                      {}});
    }
    Connection &book = session.book();
    ClearWorkingLines(book);
    const auto start = BenchClock::now();
    BillHeader header;
    header.date = QDateTime::currentDateTime();
    header.id = NewBillNumber(book, BillKind::Purchase, header.date);
    header.depotId = 1;
    header.partnerId = 1;
    header.employeeId = 1;
    AddWorkingLines(session, header.id, lines);
    header.due = SumWorkingLines(book, header.id);
    header.payment = header.due;
    SaveNewBill(session, BillKind::Purchase, header);
    return secondsSince(start);
}

void saveBill200(benchmark::State &state)
{
    QRandomGenerator random(200);
    onBothBooks(state,
                [&](Session &session) { return saveBill(session, random, 200, LargeBenchBook::Products); });
}

void stockOpen(benchmark::State &state)
{
    SilentInteraction ui;
    onBothBooks(state, [&](Session &session) {
        const auto start = BenchClock::now();
        TFDepotProd window(session, ui);
        window.resize(1280, 800);
        window.show();
        window.repaint();
        return secondsSince(start);
    });
}

void billSearch(benchmark::State &state, const QDate &from, const QDate &to, const QString &keyword)
{
    SilentInteraction ui;
    onBothBooks(state, [&](Session &session) {
        TFStockList window(session, ui);
        window.resize(1280, 800);
        window.show();
        window.repaint();
        QCoreApplication::processEvents();
        const auto start = BenchClock::now();
        window.startDate()->setValue(from);
        window.endDate()->setValue(to);
        window.keywordBox()->setText(keyword);
        window.queryButton()->click();
        window.repaint();
        return secondsSince(start);
    });
}

void billSearchMonth(benchmark::State &state)
{
    billSearch(state, QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("供应商12"));
}

void billSearchYear(benchmark::State &state)
{
    billSearch(state, QDate(2024, 1, 1), QDate(2024, 12, 31), {});
}

// One desk: from `startMs` (ms since the epoch) to `seconds` later it saves purchase bills of DeskLines
// lines to the hot variants, then prints how many lines it saved and in how many seconds.
int deskChild(const QStringList &args)
{
    if (args.size() < 5)
        return 2;
    std::unique_ptr<Session> session = openSession(args.at(0), args.at(1));
    if (!session)
        return 3;
    const qint64 startMs = args.at(2).toLongLong();
    const int seconds = args.at(3).toInt();
    QRandomGenerator random(args.at(4).toUInt());
    const qint64 wait = startMs - QDateTime::currentMSecsSinceEpoch();
    if (wait > 0)
        QThread::msleep(quint64(wait));
    const auto start = BenchClock::now();
    long lines = 0;
    while (secondsSince(start) < seconds) {
        saveBill(*session, random, DeskLines, HotVariants);
        lines += DeskLines;
    }
    std::printf("%ld %f\n", lines, secondsSince(start));
    return 0;
}

// Lines per second of one desk, per engine, for the scaling figure.
std::map<QString, double> &oneDeskRate()
{
    static std::map<QString, double> rates;
    return rates;
}

void desks(benchmark::State &state, bool onServer)
{
    TwoBooks *books = TwoBooks::instance();
    if (!books) {
        state.SkipWithError("no server: set QUORLIN_BENCH_SERVER to a file holding its address");
        return;
    }
    const int count = int(state.range(0));
    const QString engine = onServer ? QStringLiteral("server") : QStringLiteral("file");
    double rate = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<QProcess>> children;
        const qint64 startMs = QDateTime::currentMSecsSinceEpoch() + 2000 + 200 * count;
        for (int i = 0; i < count; ++i) {
            auto child = std::make_unique<QProcess>();
            child->start(QCoreApplication::applicationFilePath(),
                         {QString::fromLatin1(kDeskChild), books->appDir(),
                          onServer ? books->serverPath() : books->filePath(), QString::number(startMs),
                          QString::number(DeskSeconds), QString::number(count * 100 + i)});
            children.push_back(std::move(child));
        }
        double total = 0;
        for (auto &child : children) {
            if (!child->waitForFinished(-1) || child->exitCode() != 0) {
                state.SkipWithError(
                    ("a desk failed: " + child->readAllStandardError().left(400)).constData());
                break;
            }
            const QStringList figures =
                QString::fromLatin1(child->readAllStandardOutput()).simplified().split(u' ');
            if (figures.size() == 2 && figures.at(1).toDouble() > 0)
                total += figures.at(0).toDouble() / figures.at(1).toDouble();
        }
        state.SetIterationTime(DeskSeconds);
        rate = total;
    }
    if (count == 1)
        oneDeskRate()[engine] = rate;
    state.counters["lines_per_s"] = rate;
    if (const auto one = oneDeskRate().find(engine); one != oneDeskRate().end() && one->second > 0)
        state.counters["scaling"] = rate / one->second;
}

void serverDesks(benchmark::State &state)
{
    desks(state, true);
}

void fileDesks(benchmark::State &state)
{
    desks(state, false);
}

} // namespace

} // namespace quorlin

int main(int argc, char **argv)
{
    using namespace quorlin;
    if (argc > 1 && qstrcmp(argv[1], kDeskChild) == 0) {
        QCoreApplication app(argc, argv);
        QStringList args = app.arguments().mid(2);
        try {
            return deskChild(args);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "the desk stopped on an error\n");
        }
        return 1;
    }
    UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    const std::pair<const char *, void (*)(benchmark::State &)> cases[] = {
        {"server/save_bill_200", saveBill200},
        {"server/stock_open", stockOpen},
        {"server/bill_search_month", billSearchMonth},
        {"server/bill_search_year", billSearchYear},
    };
    for (const auto &[name, run] : cases)
        RegisterTimed(name, run);
    const std::pair<const char *, void (*)(benchmark::State &)> desks[] = {
        {"desks/file", fileDesks},
        {"desks/server", serverDesks},
    };
    for (const auto &[name, run] : desks) {
        for (int n : {1, 2, 5, 10})
            benchmark::RegisterBenchmark(name, run)
                ->Arg(n)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    }
    const int rc = RunBenchmarks(argc, argv);
    TwoBooks::release();
    return rc;
}
