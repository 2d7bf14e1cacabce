#include "book_fixture.h"

#include "app/book_backup.h"
#include "app/demo_book.h"
#include "app/login_service.h"
#include "app/server_books.h"
#include "data/book_copy.h"
#include "data/connection.h"
#include "data/schema.h"
#include "data/scratch_tables.h"
#include "data/transaction.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>
#include <cmath>
#include <functional>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// A book's stored figures as text, one sorted list of rows per table, so two books compare exactly:
// numbers to the ten-thousandth, texts as they are, column names in one case. Keys that each book draws
// for itself (variant and product GUIDs) are replaced by what they stand for when `canonicalKeys` is set.
using BookDump = QMap<QString, QStringList>;

QString figure(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    bool isNumber = false;
    const double d = v.toDouble(&isNumber);
    if (isNumber && v.typeId() != QMetaType::QString)
        return QString::number(std::round(d * 10000.0) / 10000.0, 'f', 4);
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray().toHex());
    return v.toString();
}

BookDump dump(Connection &book, bool canonicalKeys, const QStringList &skipTables = {})
{
    QHash<QString, QString> keys;
    if (canonicalKeys) {
        QSqlQuery p = book.exec(QStringLiteral("SELECT ID, NewID FROM PRODUCT"));
        while (p.next())
            keys.insert(p.value(0).toString(), QStringLiteral("product:") + p.value(1).toString());
        QSqlQuery v = book.exec(QStringLiteral("SELECT N.ID, P.NewID, N.DSpec, N.DColor FROM NEWPRODUCT N "
                                               "JOIN PRODUCT P ON P.ID = N.ProductID"));
        while (v.next())
            keys.insert(v.value(0).toString(),
                        QStringLiteral("variant:%1|%2|%3")
                            .arg(v.value(1).toString(), v.value(2).toString(), v.value(3).toString()));
    }
    BookDump out;
    for (const QString &t : book.tableNames()) {
        const QString table = t.toUpper();
        if (table == QLatin1String("PRODVIEW") || table == QLatin1String("PRODTEMP") ||
            skipTables.contains(table))
            continue;
        QSqlQuery q = book.exec(QStringLiteral("SELECT * FROM %1").arg(checkedName(table)));
        const QSqlRecord record = q.record();
        QStringList columns;
        for (int i = 0; i < record.count(); ++i)
            columns << record.fieldName(i).toUpper();
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < record.count(); ++i) {
                // A server's own row number, which a file keeps out of sight.
                if (columns.at(i) == QLatin1String("ROWID"))
                    continue;
                QString cell = figure(q.value(i));
                cells << columns.at(i) + QLatin1Char('=') + keys.value(cell, cell);
            }
            cells.sort();
            rows << cells.join(QLatin1Char('\t'));
        }
        rows.sort();
        out.insert(table, rows);
    }
    return out;
}

// Compares two dumps table by table, naming the first row that differs.
void compareDumps(const BookDump &a, const BookDump &b)
{
    QCOMPARE(a.keys(), b.keys());
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const QStringList &other = b.value(it.key());
        QVERIFY2(it.value().size() == other.size(), qPrintable(QStringLiteral("%1: %2 rows against %3")
                                                                   .arg(it.key())
                                                                   .arg(it.value().size())
                                                                   .arg(other.size())));
        for (qsizetype i = 0; i < other.size(); ++i)
            QVERIFY2(it.value().at(i) == other.at(i),
                     qPrintable(QStringLiteral("%1:\n%2\n%3").arg(it.key(), it.value().at(i), other.at(i))));
    }
}

const DemoOptions SmallDemo{30, 80, 7};

// A save of two rows during which `loseServer` runs after the first: it fails whole, saying the
// connection to the server was lost.
bool saveFailsAsLost(Connection &book, const std::function<void()> &loseServer)
{
    try {
        Transaction t(book);
        book.exec(QStringLiteral("INSERT INTO DEPOT(Name) VALUES('半途仓')"));
        loseServer();
        book.exec(QStringLiteral("INSERT INTO DEPOT(Name) VALUES('第二仓')"));
        t.commit();
    } catch (const DbError &e) {
        return e.isExplained() && e.message() == QString::fromUtf8(dbtexts::ServerLost);
    }
    return false;
}

#define NEEDS_SERVER()                                                                                       \
    do {                                                                                                     \
        if (!testServer())                                                                                   \
            QSKIP("needs the test server: runs in the server run (server/tst_server_books)");                \
    } while (false)

} // namespace

class TestServerBooks : public QObject
{
    Q_OBJECT

private slots:
    void addressText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::newRow("host") << "postgresql://shop@db.example:5432/books" << true << "db.example" << 5432
                              << "books"
                              << "shop";
        QTest::newRow("socket folder")
            << "postgresql://quorlin@%2Ftmp%2Fpg:6000/t_1" << true << "/tmp/pg" << 6000 << "t_1"
            << "quorlin";
        QTest::newRow("upper-case scheme") << "POSTGRESQL://a@h:1/d" << true << "h" << 1 << "d"
                                           << "a";
        QTest::newRow("file path") << "/home/shop/dat/Vexadb0.vds" << false << "" << 0 << ""
                                   << "";
        QTest::newRow("bare file") << "Vexadb0.vds" << false << "" << 0 << ""
                                   << "";
        QTest::newRow("no port") << "postgresql://a@h/d" << false << "" << 0 << ""
                                 << "";
        QTest::newRow("port out of range") << "postgresql://a@h:70000/d" << false << "" << 0 << ""
                                           << "";
        QTest::newRow("statement in the name")
            << "postgresql://a@h:1/d%3BDROP%20DATABASE%20x" << false << "" << 0 << ""
            << "";
        QTest::newRow("leading digit") << "postgresql://a@h:1/1d" << false << "" << 0 << ""
                                       << "";
        QTest::newRow("no user") << "postgresql://@h:1/d" << false << "" << 0 << ""
                                 << "";
        QTest::newRow("password given") << "postgresql://a:secret@h:1/d" << false << "" << 0 << ""
                                        << "";
    }
    void addressText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<ServerAddress> a = ServerAddress::fromText(text);
        QCOMPARE(a.has_value(), valid);
        if (!valid)
            return;
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QCOMPARE(a->host, host);
        QCOMPARE(a->port, port);
        QCOMPARE(a->database, database);
        QCOMPARE(a->user, user);
        QCOMPARE(ServerAddress::fromText(a->toText()), a);
        QVERIFY(IsServerBookPath(text));
    }

    // A server book has every table and column of a book file, and the same starter rows.
    void serverBookIsMadeFromTheSameSchema()
    {
        NEEDS_SERVER();
        BookFixture server;
        BookFixture file(true, BookFixture::Place::File);
        QVERIFY2(server.ok(), qPrintable(server.error()));
        QVERIFY2(file.ok(), qPrintable(file.error()));
        QVERIFY(server.book().isServer());
        for (const QString &table : file.book().tableNames()) {
            QVERIFY2(server.book().tableNames().contains(table, Qt::CaseInsensitive), qPrintable(table));
            for (const QString &column : file.book().columnNames(table))
                QVERIFY2(server.book().columnNames(table).contains(column, Qt::CaseInsensitive),
                         qPrintable(table + u'.' + column));
        }
        compareDumps(dump(file.book(), false), dump(server.book(), false));
        // Money is exact on the server.
        QCOMPARE(server.book()
                     .scalar(QStringLiteral("SELECT data_type FROM information_schema.columns WHERE "
                                            "table_name = 'stockprod' AND column_name = 'totalprice'"))
                     .toString(),
                 QStringLiteral("numeric"));
    }

    // The same operations give the same stored figures on both engines, to the ten-thousandth.
    void sameOperationsGiveTheSameFiguresOnBothEngines()
    {
        NEEDS_SERVER();
        BookFixture server;
        BookFixture file(true, BookFixture::Place::File);
        QVERIFY2(server.ok(), qPrintable(server.error()));
        QVERIFY2(file.ok(), qPrintable(file.error()));
        FillDemoBook(file.session(), SmallDemo);
        FillDemoBook(server.session(), SmallDemo);
        // The log's times are the clock's, not the operations'.
        const QStringList skip{QStringLiteral("XLOG")};
        compareDumps(dump(file.book(), true, skip), dump(server.book(), true, skip));
    }

    // A book file copied to a server and backed up from there again is the same book, figure by figure.
    void fileBookCopiedToServerAndBackIsTheSame()
    {
        NEEDS_SERVER();
        BookFixture file(true, BookFixture::Place::File);
        QVERIFY(file.ok());
        FillDemoBook(file.session(), SmallDemo);
        ServerAddress address = *testServer();
        address.database = QStringLiteral("c_") + QUuid::createUuid().toString(QUuid::Id128);
        const QString listed = CopyBookToServer(file.session(), file.bookPath(), address, QString(),
                                                QStringLiteral("服务器账套"), NoProgress());
        QCOMPARE(listed, address.toText());
        QCOMPARE(FindBookByPath(file.login(), listed), std::optional<QString>(QStringLiteral("服务器账套")));

        Connection server(QStringLiteral("copied"));
        QCOMPARE(OpenAccountBook(server, listed), BookOpenResult::Opened);
        const QString backup = file.appDir() + QStringLiteral("back.vds");
        QCOMPARE(BackupBook(server, backup).result, BackupResult::Done);
        // New keys on the server follow the copied ones.
        const int before = server.scalar(QStringLiteral("SELECT MAX(ID) FROM DEPOT")).toInt();
        QVERIFY(server.insertReturningKey(QStringLiteral("INSERT INTO DEPOT(Name) VALUES('新仓')")).toInt() >
                before);
        server.close();
        dropServerBook(address);

        Connection copy(QStringLiteral("backup"));
        copy.openReadOnly(backup);
        compareDumps(dump(file.book(), false), dump(copy, false));
        QCOMPARE(InspectAccountBook(backup), BookOpenResult::Opened);
    }

    // A copy that cannot finish leaves nothing: not on the server, not in the list.
    void aFailedCopyLeavesNothing()
    {
        NEEDS_SERVER();
        BookFixture file(true, BookFixture::Place::File);
        QVERIFY(file.ok());
        ServerAddress address = *testServer();
        address.database = QStringLiteral("c_") + QUuid::createUuid().toString(QUuid::Id128);
        createServerBook(address);
        const int listed = ListBooks(file.login()).entries.size();
        QVERIFY_THROWS_EXCEPTION(NewBookError,
                                 CopyBookToServer(file.session(), file.bookPath(), address, QString(),
                                                  QStringLiteral("重名数据库"), NoProgress()));
        dropServerBook(address);
        QCOMPARE(ListBooks(file.login()).entries.size(), listed);

        // Cancelled half-way: the new database is gone again.
        FillDemoBook(file.session(), SmallDemo);
        struct CancelSoon : Progress
        {
            int reports = 0;
            void report(qint64, qint64, const QString &) override { ++reports; }
            bool cancelled() const override { return reports > 1; }
        } cancel;
        QVERIFY_THROWS_EXCEPTION(Cancelled,
                                 CopyBookToServer(file.session(), file.bookPath(), address, QString(),
                                                  QStringLiteral("取消的复制"), cancel));
        Connection admin(QStringLiteral("admin"));
        ServerAddress maintenance = address;
        maintenance.database = QStringLiteral("postgres");
        admin.openServer(maintenance);
        QVERIFY(
            admin.isEmpty(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {address.database}));
        QCOMPARE(ListBooks(file.login()).entries.size(), listed);
    }

    // The server goes away during a save: the save fails whole with the message that says so, and the
    // next statement works on a new connection, with this desk's scratch tables made again.
    void aLostConnectionFailsTheSaveAndIsOpenedAgain()
    {
        NEEDS_SERVER();
        BookFixture f;
        QVERIFY(f.ok());
        Connection &book = f.book();
        const int pid = book.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        Connection admin(QStringLiteral("admin"));
        admin.openServer(*book.server());
        QVERIFY(saveFailsAsLost(
            book, [&] { admin.exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}); }));
        QVERIFY(book.isLost());
        QCOMPARE(book.scalar(QStringLiteral("SELECT COUNT(*) FROM DEPOT")).toInt(), 0);
        QVERIFY(!book.isLost());
        QVERIFY(HasScratchTables(book));
        f.addDepot(QStringLiteral("恢复后"));
        QCOMPARE(book.scalar(QStringLiteral("SELECT COUNT(*) FROM DEPOT")).toInt(), 1);
    }

    // The server is stopped and started again while the program runs: what was saved stays, a save while
    // it is away fails whole and says why, and once it is back the desk goes on without a restart.
    void theServerStopsAndComesBack()
    {
        NEEDS_SERVER();
        // A server of this test's own, so that stopping it leaves the other tests' server alone.
        const QString script = QStringLiteral(QUORLIN_TEST_FIXTURES_DIR "/../../scripts/pg-test-server");
        QTemporaryDir dir;
        QCOMPARE(QProcess::execute(script, {QStringLiteral("start"), dir.path()}), 0);
        const auto stopServer = qScopeGuard([&] {
            QProcess::execute(script, {QStringLiteral("stop"), dir.path()});
        });
        QFile addressFile(dir.filePath(QStringLiteral("address")));
        QVERIFY(addressFile.open(QIODevice::ReadOnly));
        std::optional<ServerAddress> address =
            ServerAddress::fromText(QString::fromUtf8(addressFile.readAll()).trimmed());
        QVERIFY(address);
        address->database = QStringLiteral("comes_back");
        createServerBook(*address);

        Connection book(QStringLiteral("comes-back"));
        book.openServer(*address);
        OpenScratchTables(book);
        book.exec(QStringLiteral("INSERT INTO DEPOT(Name) VALUES('停机前')"));

        QCOMPARE(QProcess::execute(script, {QStringLiteral("pause"), dir.path()}), 0);
        QVERIFY(saveFailsAsLost(book, [] {}));
        // While it is away, every statement says the server cannot be reached.
        try {
            book.scalar(QStringLiteral("SELECT COUNT(*) FROM DEPOT"));
            QFAIL("a statement ran with the server stopped");
        } catch (const DbError &e) {
            QVERIFY(e.isExplained());
        }

        QCOMPARE(QProcess::execute(script, {QStringLiteral("resume"), dir.path()}), 0);
        QCOMPARE(book.scalar(QStringLiteral("SELECT COUNT(*) FROM DEPOT")).toInt(), 1);
        QVERIFY(HasScratchTables(book));
        book.exec(QStringLiteral("INSERT INTO DEPOT(Name) VALUES('恢复后')"));
        QCOMPARE(book.scalar(QStringLiteral("SELECT COUNT(*) FROM DEPOT")).toInt(), 2);
        book.close();
    }
};

QTEST_GUILESS_MAIN(TestServerBooks)
#include "tst_server_books.moc"
