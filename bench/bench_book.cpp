/*
 * Builds, once per process, the book every bill benchmark works on: a temporary program folder
 * with its template and login databases, a new account book filled by the seeded demo (10,000
 * products, 10,000 bills), and a copy of that file for the raw SQLite floor. instance() makes it
 * on first call; release() destroys it, and a later instance() makes a new one. The constructor
 * then reads the variants with their prices and the depot, supplier, client and employee ids the
 * benchmarks use. nextBillTime() hands out strictly increasing times, and RawKind() gives a bill
 * kind's table and column names as the raw floor uses them.
 */
#include "bench_book.h"

#include "app/demo_book.h"
#include "app/login_service.h"
#include "data/connection.h"
#include "data/schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace quorlin {

namespace {
std::unique_ptr<BenchBook> &holder()
{
    static std::unique_ptr<BenchBook> book;
    return book;
}
} // namespace

BenchBook &BenchBook::instance()
{
    if (!holder())
        holder().reset(new BenchBook());
    return *holder();
}

void BenchBook::release()
{
    holder().reset();
}

// The first nextBillTime() returns 2030-01-01 08:00:01.
BenchBook::BenchBook() : m_clock(QDate(2030, 1, 1), QTime(8, 0))
{
    QElapsedTimer timer;
    timer.start();
    const QString root = m_dir.path() + u'/';
    QDir().mkpath(root + QStringLiteral("sys"));
    m_session = std::make_unique<Session>(root);
    createTemplateBook(m_session->templateBookPath());
    createLoginDatabase(m_session->loginDatabasePath());
    m_session->login().open(m_session->loginDatabasePath());
    const QString file =
        CreateAccountBook(*m_session, 0, QStringLiteral("基准账套"), QStringLiteral("Admin"), QString());
    m_session->values.operatorName = QStringLiteral("Admin");

    DemoOptions options;
    options.products = 10000;
    options.bills = 10000;
    options.seed = 1;
    const DemoReport report = FillDemoBook(*m_session, options);
    Connection &book = m_session->book();

    // The raw floor starts from the same bytes.
    book.close();
    m_rawFile = root + QStringLiteral("dat/raw.vds");
    QFile::copy(file, m_rawFile);
    book.open(file);

    // Ordered by rowid so variants() keeps one order from run to run, which the seeded random
    // picks index into.
    QSqlQuery q = book.exec(QStringLiteral("SELECT N.ID, P.Price, P.MPrice FROM NEWPRODUCT N JOIN PRODUCT P "
                                           "ON P.ID = N.ProductID ORDER BY N.rowid"));
    while (q.next())
        m_variants.push_back({q.value(0).toString(), q.value(0).toString().toStdString(),
                              q.value(1).toDouble(), q.value(2).toDouble()});
    q.finish();
    m_depotId = book.scalar(QStringLiteral("SELECT ID FROM DEPOT WHERE IsDefault = 1")).toInt();
    // MIN(ID) picks the same partner on every run of the same seed.
    m_supplierId = book.scalar(QStringLiteral("SELECT MIN(ID) FROM PROVIDE")).toInt();
    m_clientId = book.scalar(QStringLiteral("SELECT MIN(ID) FROM CLIENT")).toInt();
    m_employeeId = book.scalar(QStringLiteral("SELECT MIN(ID) FROM EMPLOYEE")).toInt();
    const int stockRows = book.scalar(QStringLiteral("SELECT count(*) FROM DEPOTPROD")).toInt();
    std::fprintf(
        stderr,
        "bench book: %d products, %d variants, %d depots, %d documents, %d stock rows; made in %.1f s\n",
        report.products, report.variants, report.depots, report.documents(), stockRows,
        timer.elapsed() / 1000.0);
}

QDateTime BenchBook::nextBillTime()
{
    m_clock = m_clock.addSecs(1);
    return m_clock;
}

RawBook::Kind RawKind(BillKind kind)
{
    const BillKindInfo &info = billKindInfo(kind);
    const bool purchase = info.isPurchaseKind();
    return {info.headerTable.toStdString(),
            info.lineTable.toStdString(),
            info.keyColumn.toStdString(),
            info.dateColumn.toStdString(),
            info.partnerColumn.toStdString(),
            info.externalColumn.toStdString(),
            info.direction == StockDirection::In,
            info.atPrice,
            info.saveLogText.left(info.saveLogText.indexOf(u'%')).toStdString(),
            purchase ? "PROVIDE" : "CLIENT",
            purchase ? "PName" : "Name"};
}

} // namespace quorlin
