// A program folder laid out from nothing, and a first account book made in it: what a newcomer meets.
#include "app/login_service.h"
#include "app/program_folder.h"
#include "data/session.h"
#include "printing/report_config.h"
#include "users/rights.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace quorlin;

namespace {

// Lists the plain files directly inside sys, report and help as "sub/name", sorted by name within
// each folder and not recursing; other folders such as dat are left out, so their existence is
// checked separately.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    const QDir dir(root);
    for (const QString &sub : {QStringLiteral("sys"), QStringLiteral("report"), QStringLiteral("help")})
        for (const QString &name : QDir(dir.filePath(sub)).entryList(QDir::Files, QDir::Name))
            files << sub + u'/' + name;
    return files;
}

// Gives an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte was written; Truncate makes shorter content fully
// replace what was there.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

class TestProgramFolder : public QObject
{
    Q_OBJECT

private slots:
    void emptyFolderIsLaidOutWhole()
    {
        QTemporaryDir dir;
        // LayOutProgramFolder returns what it could not lay out, so an empty list means the whole
        // folder was made.
        QVERIFY(LayOutProgramFolder(dir.path()).isEmpty());
        const QStringList files = filesUnder(dir.path());
        for (const char *name : {"sys/vexadb.sys", "sys/Logindb.db", "sys/report.json", "help/index.html",
                                 "report/product.fr3", "report/stockbill.fr3", "report/salebillback.fr3"})
            QVERIFY2(files.contains(QLatin1String(name)), name);
        // The count of .fr3 files equals the entries in the :/report resource, so every bundled
        // report was copied.
        QCOMPARE(files.filter(QStringLiteral(".fr3")).size(), QDir(QStringLiteral(":/report")).count());
        QVERIFY(QDir(dir.filePath(QStringLiteral("dat"))).exists());
        // No file of this name stays behind once the layout returns.
        QVERIFY(!files.contains(QStringLiteral("sys/vexadb.sys.part")));
        // The print menus are the default kinds, readable by the print configuration.
        const LoadedReportConfig loaded = LoadReportConfig(dir.filePath(QStringLiteral("sys/report.json")));
        QCOMPARE(loaded.status, ReportConfigStatus::Loaded);
        QCOMPARE(loaded.config.kinds.size(), ReportConfig::defaults().kinds.size());
    }

    void whatIsThereIsNeverReplaced()
    {
        QTemporaryDir dir;
        QVERIFY(LayOutProgramFolder(dir.path()).isEmpty());
        const QStringList edited = {QStringLiteral("sys/report.json"), QStringLiteral("report/product.fr3"),
                                    QStringLiteral("help/index.html"), QStringLiteral("sys/Logindb.db")};
        for (const QString &name : edited)
            QVERIFY(writeAll(dir.filePath(name), "edited by the user " + name.toUtf8()));
        // One bundled report is removed so the second layout has something missing to put back.
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("report/stock.fr3"))));

        QVERIFY(LayOutProgramFolder(dir.path()).isEmpty());
        for (const QString &name : edited)
            QCOMPARE(readAll(dir.filePath(name)), "edited by the user " + name.toUtf8());
        // The removed report comes back byte for byte from the resource, while the edited files
        // keep their edits.
        QCOMPARE(readAll(dir.filePath(QStringLiteral("report/stock.fr3"))),
                 readAll(QStringLiteral(":/report/stock.fr3")));
    }

    void unwritableFolderNamesWhatIsMissing()
    {
        QTemporaryDir dir;
        const QString blocked = dir.filePath(QStringLiteral("blocked"));
        // A plain file sits where the program folder should go, so nothing can be made under it.
        QVERIFY(writeAll(blocked, "a file where the program folder should be"));
        const QStringList missing = LayOutProgramFolder(blocked);
        QVERIFY(!missing.isEmpty());
        // The first missing entry names the path that could not be used.
        QVERIFY(missing.first().contains(QStringLiteral("blocked")));
    }

    // The operator that makes a book, and the automatic Admin of a book without operators, may do
    // everything: an administrator with every right, not a rightless operator.
    void firstOperatorsAreAdministrators_data()
    {
        QTest::addColumn<bool>("automaticAdmin");
        QTest::newRow("creator of the book") << false;
        QTest::newRow("automatic Admin") << true;
    }
    void firstOperatorsAreAdministrators()
    {
        QFETCH(bool, automaticAdmin);
        QTemporaryDir dir;
        QVERIFY(LayOutProgramFolder(dir.path()).isEmpty());
        // The login database has to be opened before CreateAccountBook, which makes the book and
        // its first operator with the password "pw".
        Session session(dir.path());
        session.login().open(session.loginDatabasePath());
        CreateAccountBook(session, 0, QStringLiteral("我的账套"), QStringLiteral("王老板"),
                          QStringLiteral("pw"));
        Connection &book = session.book();
        QString name = QStringLiteral("王老板");
        if (automaticAdmin) {
            // With every operator deleted, FillOperators makes an Admin, reported through
            // adminCreated.
            book.exec(QStringLiteral("DELETE FROM SYSUSER"));
            const OperatorList list = FillOperators(book);
            QVERIFY(list.adminCreated);
            name = QStringLiteral("Admin");
        }
        QSqlQuery q = book.exec(
            QStringLiteral(
                "SELECT ID, Grade, GradeName, IsHide, RememberPassword, Freq FROM SYSUSER WHERE Name = ?"),
            {name});
        QVERIFY(q.next());
        // Grade 0 together with the grade name below marks the administrator; IsHide,
        // RememberPassword and Freq in columns 3 to 5 must all be 0.
        QCOMPARE(q.value(1), QVariant(0));
        QCOMPARE(q.value(2).toString(), QStringLiteral("管理员"));
        for (int column = 3; column <= 5; ++column)
            QCOMPARE(q.value(column), QVariant(0));
        const int id = q.value(0).toInt();
        const auto matched =
            MatchOperator(book, name, automaticAdmin ? QString() : QStringLiteral("pw"), false);
        QVERIFY(matched);
        QCOMPARE(matched->id, id);
        LoadOperatorRights(book, id);
        // No LIMITVIEW row may have IsLimit 0 after loading the rights, and the next check keeps
        // this from passing on an empty view.
        QCOMPARE(book.scalar(QStringLiteral("SELECT count(*) FROM LIMITVIEW WHERE IsLimit = 0")).toInt(), 0);
        QVERIFY(book.scalar(QStringLiteral("SELECT count(*) FROM LIMITVIEW")).toInt() > 0);
    }
};

QTEST_MAIN(TestProgramFolder)
#include "tst_program_folder.moc"
