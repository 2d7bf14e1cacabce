/*
 * Builds one shared, filled bench book per process and times the raw SQLite reads that the
 * benchmarks compare against. The singleton's constructor lays out a program folder under m_dir's
 * path, creates the template and login databases, opens the login database, creates an account
 * book, fills it with depots, products, variants, stock rows and categories, and then opens its
 * scratch tables. FillBenchBills adds purchase bills to a book that fill has already stocked.
 * RawStepSeconds times one statement on a read-only connection of its own, and ListFloorSeconds
 * replays through it what a GridModel reads.
 */
#include "large_book.h"

#include "app/login_service.h"
#include "data/connection.h"
#include "data/schema.h"
#include "data/scratch_tables.h"
#include "data/transaction.h"
#include "gridviews/grid_model.h"
#include "printing/report_config.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QStringList>
#include <chrono>
#include <cstdio>

namespace quorlin {

LargeBenchBook &LargeBenchBook::instance()
{
    // A function-local static, so it is built on the first call and every later call shares the
    // same session and book; whichever benchmark calls first pays for the whole fill.
    static LargeBenchBook book;
    return book;
}

LargeBenchBook::LargeBenchBook()
{
    const QString root = m_dir.path() + u'/';
    QDir().mkpath(root + QStringLiteral("sys"));
    m_session = std::make_unique<Session>(root);
    createTemplateBook(m_session->templateBookPath());
    createLoginDatabase(m_session->loginDatabasePath());
    m_session->login().open(m_session->loginDatabasePath());
    m_file = CreateAccountBook(*m_session, 0, QStringLiteral("表格基准"), QStringLiteral("Admin"), QString());
    m_session->values.operatorName = QStringLiteral("Admin");
    fill(m_session->book());
    OpenScratchTables(m_session->book());
    // The windows build their template menus silently, as in an installed program.
    SaveReportConfig(ReportConfig::defaults(), ReportConfigPath(m_session->appDir()));
}

void LargeBenchBook::fill(Connection &book)
{
    const QStringList units = {QStringLiteral("件"), QStringLiteral("双"), QStringLiteral("条"),
                               QStringLiteral("个")};
    const QStringList kinds = {QStringLiteral("T恤"), QStringLiteral("长裤"), QStringLiteral("运动鞋"),
                               QStringLiteral("背包"), QStringLiteral("手机壳")};
    const QStringList colors = {QStringLiteral("红色"), QStringLiteral("蓝色"), QStringLiteral("黑色"),
                                QStringLiteral("白色")};
    // One transaction holds every insert of the fill; without it SQLite would commit each
    // statement on its own.
    Transaction t(book);
    for (int d = 1; d <= Depots; ++d)
        book.exec(QStringLiteral("INSERT INTO DEPOT (ID, Name) VALUES (?, ?)"),
                  {d, QStringLiteral("仓库%1").arg(d)});
    for (int i = 0; i < Products; ++i) {
        // Keys are zero-padded to 36 digits. The same i gives the product key here, its variant
        // key, and its PRODRECORD row, so the tables join on them; FillBenchBills builds variant
        // keys the same way.
        const QString id = QStringLiteral("{P%1}").arg(i, 36, 10, QLatin1Char('0'));
        const QString variant = QStringLiteral("{V%1}").arg(i, 36, 10, QLatin1Char('0'));
        // Numbers are not in key order, so the list's sort really sorts.
        const int number = int((qint64(i) * 7919) % Products);
        const QString color = colors.at(i % colors.size());
        book.execCached(
            QStringLiteral("INSERT INTO PRODUCT (ID, NewID, OldID, Name, SName, SortView, Unit, Spec, "
                           "Color, Price, MPrice, Trademark, Factory, Remark, MinAmount, Operator) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, QStringLiteral("SP%1").arg(number, 6, 10, QLatin1Char('0')), QStringLiteral("OLD%1").arg(i),
             color + kinds.at(i % kinds.size()) + QString::number(i), QStringLiteral("jc%1").arg(i),
             kinds.at(i % kinds.size()), units.at(i % units.size()), QStringLiteral("标准"), color,
             10.0 + (i % 500) * 0.25, 20.0 + (i % 500) * 0.5, QStringLiteral("品牌%1").arg(i % 40),
             QStringLiteral("厂商%1").arg(i % 90), i % 10 == 0 ? QStringLiteral("热销") : QString(), 5.0,
             QStringLiteral("Admin")});
        book.execCached(
            QStringLiteral("INSERT INTO NEWPRODUCT (ID, ProductID, DSpec, DColor) VALUES (?, ?, ?, ?)"),
            {variant, id, QStringLiteral("标准"), color});
        for (int d = 1; d <= Depots; ++d) {
            // Amounts run from 0 to 49 and shift with the depot, e.g. i = 0 gives 1, 2 and 3 in
            // depots 1 to 3; TotalPrice is amount × cost.
            const double amount = (i + d) % 50;
            const double cost = 8.0 + (i % 300) * 0.25;
            book.execCached(
                QStringLiteral("INSERT INTO DEPOTPROD (DepotID, NewProductID, Amount, TotalPrice, Cost) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {d, variant, amount, amount * cost, cost});
        }
    }
    // Product i is filed in the lower category i % 100 (IDs from 100), below top-level category 1 + that / 5.
    const int lower = TopCategories * SubCategories;
    for (int top = 1; top <= TopCategories; ++top)
        book.exec(QStringLiteral("INSERT INTO PRODSORT (ID, PID, Caption, SortOrder) VALUES (?, 0, ?, ?)"),
                  {top, QStringLiteral("类别%1").arg(top), top});
    for (int c = 0; c < lower; ++c)
        book.exec(QStringLiteral("INSERT INTO PRODSORT (ID, PID, Caption, SortOrder) VALUES (?, ?, ?, ?)"),
                  {100 + c, 1 + c / SubCategories, QStringLiteral("小类%1").arg(c), 100 + c});
    for (int i = 0; i < Products; ++i)
        book.execCached(QStringLiteral("INSERT INTO PRODRECORD (ProdSortID, ProductID) VALUES (?, ?)"),
                        {100 + i % lower, QStringLiteral("{P%1}").arg(i, 36, 10, QLatin1Char('0'))});
    t.commit();
    // ANALYZE runs after the commit so the planner has statistics for the filled tables before any
    // timed read.
    book.exec(QStringLiteral("ANALYZE"));
}

// Expects a book already filled by fill: the lines name variant keys built from product indexes
// below LargeBenchBook::Products.
void FillBenchBills(Connection &book, int bills)
{
    constexpr int LinesPerBill = 10;
    constexpr int Suppliers = 500;
    Transaction t(book);
    const int employee = book.insertReturningKey(QStringLiteral("INSERT INTO EMPLOYEE (Name) VALUES (?)"),
                                                 {QStringLiteral("张三")})
                             .toInt();
    for (int p = 1; p <= Suppliers; ++p)
        book.execCached(QStringLiteral("INSERT INTO PROVIDE (ID, PName) VALUES (?, ?)"),
                        {p, QStringLiteral("供应商%1").arg(p)});
    const QDateTime first(QDate(2024, 1, 1), QTime(8, 0));
    for (int i = 0; i < bills; ++i) {
        const QString id = QStringLiteral("JH%1").arg(i, 12, 10, QLatin1Char('0'));
        double due = 0;
        for (int j = 0; j < LinesPerBill; ++j) {
            const int product = int((qint64(i) * LinesPerBill + j) * 7919 % LargeBenchBook::Products);
            const double amount = 1 + (i + j) % 9;
            const double price = 5.0 + (product % 200) * 0.5;
            due += amount * price;
            book.execCached(
                QStringLiteral(
                    "INSERT INTO STOCKPROD (StockID, NewProductID, Amount, Price, TotalPrice, Operator) "
                    "VALUES (?, ?, ?, ?, ?, ?)"),
                {id, QStringLiteral("{V%1}").arg(product, 36, 10, QLatin1Char('0')), amount, price,
                 amount * price, QStringLiteral("Admin")});
        }
        // Bills are 300 seconds apart, so bill 12 is dated 2024-01-01 09:00:00. Depots cycle from
        // 1 to Depots and suppliers from 1 to 500, every twentieth bill is marked 加急, and Payment
        // equals the Due summed from its lines.
        book.execCached(
            QStringLiteral("INSERT INTO STOCK (ID, StockDate, DepotID, ProvideID, EmployeeID, Due, Payment, "
                           "Operator, StockBillID, Remark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, first.addSecs(qint64(i) * 300).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
             1 + i % LargeBenchBook::Depots, 1 + i % Suppliers, employee, due, due, QStringLiteral("Admin"),
             QStringLiteral("W%1").arg(i), i % 20 == 0 ? QStringLiteral("加急") : QString()});
    }
    t.commit();
    book.exec(QStringLiteral("ANALYZE"));
    // As a book is between sessions: its write-ahead log written back.
    book.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

double RawStepSeconds(const std::string &file, const QString &sql, const QVariantList &values, int rows)
{
    sqlite3 *db = nullptr;
    // The timer starts after the open, so the open is not counted; prepare, binding, stepping and
    // finalize are.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const auto start = std::chrono::steady_clock::now();
    sqlite3_stmt *s = nullptr;
    const QByteArray text = sql.toUtf8();
    // A statement that fails to prepare is reported on stderr and counts as 0 seconds.
    if (sqlite3_prepare_v2(db, text.constData(), -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "raw: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 0;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        // Ints and long longs bind as 64-bit integers and doubles as doubles; anything else binds
        // as the UTF-8 text of toString(). SQLITE_TRANSIENT makes SQLite copy the text, because
        // bytes dies at the end of each pass.
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(s, i + 1, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            sqlite3_bind_double(s, i + 1, v.toDouble());
        } else {
            const QByteArray bytes = v.toString().toUtf8();
            sqlite3_bind_text(s, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
    }
    const int columns = sqlite3_column_count(s);
    long long count = 0;
    // A negative rows steps until the statement is done; otherwise it stops after rows rows. Each
    // column is fetched as text so that the values are really read and converted.
    while ((rows < 0 || count < rows) && sqlite3_step(s) == SQLITE_ROW) {
        ++count;
        for (int c = 0; c < columns; ++c)
            (void)sqlite3_column_text(s, c);
    }
    sqlite3_finalize(s);
    // Taken before the close, so closing the connection is not timed.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sqlite3_close(db);
    return seconds;
}

// Returns 0 for a model that is not open; otherwise it returns the summary read plus the list
// read.
double ListFloorSeconds(const std::string &file, const GridModel &model, bool everyRow)
{
    if (!model.isOpen())
        return 0;
    double seconds = 0;
    // As the grid reads: a list longer than a page is counted.
    if (!model.readsWhole() && model.rowCount() > GridModel::FetchChunk) {
        const ListQuery summary = model.summaryQuery();
        seconds += RawStepSeconds(file, summary.sql, summary.values, 1);
    }
    // A windowed model is stepped to FetchChunk + 1 rows unless everyRow is set; a model that is
    // not windowed is stepped to the end.
    const int rows = model.isWindowed() && !everyRow ? GridModel::FetchChunk + 1 : -1;
    return seconds + RawStepSeconds(file, model.statement(), model.statementValues(), rows);
}

} // namespace quorlin
