// Compacting an account book of about 200 MB with a quarter of its pages free, as 压缩账套 runs it on
// the program's open book: the connection closed, the book held alone, the compact copy written,
// flushed and checked (integrity check, row counts), the old log folded in, the copy renamed over the
// book, the book reopened with its scratch tables. The whole of it is the time the book is unavailable.
// Beside it the raw SQLite floor: a bare VACUUM INTO of the same file through the C API.
#include "app/book_compaction.h"
#include "app/login_service.h"
#include "app/program_folder.h"
#include "bench_support.h"
#include "data/connection.h"
#include "data/scratch_tables.h"
#include "data/session.h"
#include "data/transaction.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>

namespace quorlin {

namespace {

using Clock = std::chrono::steady_clock;

constexpr qint64 BookBytes = 200LL * 1024 * 1024;
constexpr int RemarkChars = 600; // about 1.8 KB of UTF-8 per log row

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The book, made once: a new account book whose log is filled to about 200 MB, then every fourth row
// deleted, so the compaction has pages to give back.
class CompactBenchBook
{
public:
    static CompactBenchBook &instance()
    {
        static CompactBenchBook book;
        return book;
    }
    QString master() const { return m_master; }
    QString folder() const { return m_dir.path(); }

private:
    CompactBenchBook()
    {
        const QString appDir = m_dir.path() + QStringLiteral("/program");
        LayOutProgramFolder(appDir);
        Session session(appDir);
        session.login().open(session.loginDatabasePath());
        m_master =
            CreateAccountBook(session, 0, QStringLiteral("压缩测试"), QStringLiteral("Admin"), QString());
        Connection &book = session.book();
        const QString remark(RemarkChars, QChar(u'账'));
        const int rows = int(BookBytes / (RemarkChars * 3 + 64));
        Transaction t(book);
        for (int i = 0; i < rows; ++i)
            book.execCached(
                QStringLiteral("INSERT INTO XLOG(Remark, Operator, WriteDate) VALUES(?, 'Admin', ?)"),
                {remark, QStringLiteral("2026-01-01 08:00:00")});
        book.exec(QStringLiteral("DELETE FROM XLOG WHERE ID % 4 = 0"));
        t.commit();
        book.close();
        session.login().close();
    }

    QTemporaryDir m_dir;
    QString m_master;
};

// A fresh copy of the book to work on (untimed).
QString freshCopy(const QString &name)
{
    CompactBenchBook &bench = CompactBenchBook::instance();
    const QString file = bench.folder() + u'/' + name;
    QFile::remove(file);
    QFile::copy(bench.master(), file);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    return file;
}

double rawVacuumInto(const QString &file)
{
    const QString target = file + QStringLiteral(".raw");
    QFile::remove(target);
    const Clock::time_point start = Clock::now();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const std::string sql = "VACUUM INTO '" + target.toStdString() + "'";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "VACUUM INTO failed: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    const double seconds = secondsSince(start);
    QFile::remove(target);
    return seconds;
}

void compactOpenBook(benchmark::State &state)
{
    double program = 0;
    double floor = 0;
    CompactOutcome last;
    for (auto _ : state) {
        const QString file = freshCopy(QStringLiteral("book.vds"));
        Connection book(QStringLiteral("ADOCM-bench"));
        book.open(file);
        OpenScratchTables(book);
        const Clock::time_point start = Clock::now();
        last = CompactBook(book, file);
        const double seconds = secondsSince(start);
        if (last.result != CompactResult::Done || !last.reopened)
            state.SkipWithError(CompactMessage(last).toStdString().c_str());
        state.SetIterationTime(seconds);
        program += seconds;
        book.close();
        floor += rawVacuumInto(freshCopy(QStringLiteral("raw.vds")));
    }
    const double iterations = double(state.iterations());
    state.counters["floor_ms"] = floor / iterations * 1e3;
    state.counters["ratio"] = floor > 0 ? program / floor : 0;
    state.counters["mb_before"] = double(last.sizeBefore) / 1048576.0;
    state.counters["mb_after"] = double(last.sizeAfter) / 1048576.0;
}

} // namespace

} // namespace quorlin

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("compact_200mb/open_book", quorlin::compactOpenBook)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    return quorlin::RunBenchmarks(argc, argv);
}
