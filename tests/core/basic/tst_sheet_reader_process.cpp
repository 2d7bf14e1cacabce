// Reading .xls files in a reader process: a good file arrives exactly as freexl reads it in process, a
// file that crashes freexl is refused and this process goes on, and a reader that crashes, fails, hangs,
// floods or answers nonsense refuses the file instead of harming the program. The path reaches the
// reader as one argument, never through a shell.
#include "basic/sheet_reader_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace quorlin;

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(QUORLIN_TEST_FIXTURES_DIR "/import/") + name;
}

QString message(const char *text, const QString &path)
{
    return QString::fromUtf8(text).arg(QFileInfo(path).fileName());
}

void compareSheets(const SheetData &actual, const SheetData &expected)
{
    QCOMPARE(actual.sheetName, expected.sheetName);
    QCOMPARE(actual.columnCount, expected.columnCount);
    QCOMPARE(actual.header, expected.header);
    QCOMPARE(actual.rows, expected.rows);
    // QVariant compares a date equal to a date-time and an int to a double: the kinds must match too.
    for (qsizetype r = 0; r < actual.rows.size(); ++r)
        for (qsizetype c = 0; c < actual.rows.at(r).size(); ++c)
            QCOMPARE(actual.rows.at(r).at(c).typeId(), expected.rows.at(r).at(c).typeId());
}

} // namespace

class TestSheetReaderProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void goodFileAsInProcess();
    void crashingFileRefused();
    void readerRefusalPassedOn();
    void pathIsOneArgument();
    void failingReader_data();
    void failingReader();

private:
    QTemporaryDir m_dir;
};

void TestSheetReaderProcess::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFileInfo(DefaultSheetReader()).isExecutable(), qPrintable(DefaultSheetReader()));
}

void TestSheetReaderProcess::goodFileAsInProcess()
{
    const QString file = fixture(QStringLiteral("products.xls"));
    const SheetData inProcess = ReadXlsFile(file);
    QCOMPARE(inProcess.rows.size(), 3);
    compareSheets(ReadXlsFileInChild(file), inProcess);
    // The import's own entry point goes through the reader process too.
    compareSheets(ReadSpreadsheet(file), inProcess);
}

void TestSheetReaderProcess::crashingFileRefused()
{
    // freexl_open frees a pointer it never allocated on this file: read in process it would end this
    // test (see tests/fuzz/unfixed/README.md).
    const QString file = fixture(QStringLiteral("freexl-crash.xls"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            ReadSpreadsheet(file);
            QFAIL("read without complaint");
        } catch (const SpreadsheetError &e) {
            QCOMPARE(e.message(), message(sheettexts::Unreadable, file));
        }
    }
    // Reading goes on as before after the crash.
    QCOMPARE(ReadSpreadsheet(fixture(QStringLiteral("products.xls"))).rows.size(), 3);
}

void TestSheetReaderProcess::readerRefusalPassedOn()
{
    // The reader's own refusal reaches the user unchanged, not as a crash.
    const QString file = m_dir.filePath(QStringLiteral("truncated.xls"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(100, '\0'));
    out.close();
    QString inProcess;
    try {
        ReadXlsFile(file);
    } catch (const SpreadsheetError &e) {
        inProcess = e.message();
    }
    QVERIFY(!inProcess.isEmpty());
    try {
        ReadXlsFileInChild(file);
        QFAIL("read without complaint");
    } catch (const SpreadsheetError &e) {
        QCOMPARE(e.message(), inProcess);
    }
}

void TestSheetReaderProcess::pathIsOneArgument()
{
    // Quotes, spaces, a command substitution and Chinese in the name: no shell sees them.
    QDir dir(m_dir.path());
    QVERIFY(dir.mkpath(QStringLiteral("价格 表")));
    const QString file = dir.filePath(QStringLiteral("价格 表/it's \"$(touch marker)\" `touch marker`.xls"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("products.xls")), file));
    QCOMPARE(ReadSpreadsheet(file).rows.size(), 3);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("marker"))));
    QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("marker"))));
}

void TestSheetReaderProcess::failingReader_data()
{
    // Each reader is /bin/sh with a script; "$0" is the real reader and "$1" the file's path.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<qint64>("outputLimit");
    QTest::addColumn<QString>("expected"); // "%1": the file, "%2": the seconds waited

    const QString sh = QStringLiteral("/bin/sh");
    const QString unreadable = QString::fromUtf8(sheettexts::Unreadable);
    const QString tooSlow = QString::fromUtf8(sheettexts::TooSlow);
    const qint64 plenty = qint64(1) << 20;
    QTest::newRow("crash") << sh << "kill -SEGV $$" << 10000 << plenty << unreadable;
    QTest::newRow("crash after a whole answer")
        << sh << "\"$0\" \"$1\"; kill -ABRT $$" << 10000 << plenty << unreadable;
    QTest::newRow("non-zero exit") << sh << "exit 3" << 10000 << plenty << unreadable;
    QTest::newRow("no answer") << sh << "exit 0" << 10000 << plenty << unreadable;
    QTest::newRow("nonsense") << sh << "echo not a sheet" << 10000 << plenty << unreadable;
    QTest::newRow("cut-off answer") << sh << "\"$0\" \"$1\" | head -c 40" << 10000 << plenty << unreadable;
    QTest::newRow("answer with more behind")
        << sh << "\"$0\" \"$1\"; echo more" << 10000 << plenty << unreadable;
    QTest::newRow("answer past the limit") << sh << "\"$0\" \"$1\"" << 10000 << qint64(100) << unreadable;
    QTest::newRow("endless output") << sh << "exec cat /dev/zero" << 10000 << plenty << unreadable;
    QTest::newRow("hangs") << sh << "exec sleep 60" << 300 << plenty << tooSlow;
    QTest::newRow("hangs after a whole answer")
        << sh << "\"$0\" \"$1\"; exec sleep 60" << 300 << plenty << tooSlow;
    QTest::newRow("reader missing") << m_dir.filePath(QStringLiteral("no-such-reader")) << QString() << 10000
                                    << plenty << QString::fromUtf8(sheettexts::ReaderMissing);
}

void TestSheetReaderProcess::failingReader()
{
    QFETCH(QString, program);
    QFETCH(QString, script);
    QFETCH(int, timeoutMs);
    QFETCH(qint64, outputLimit);
    QFETCH(QString, expected);

    const QString file = fixture(QStringLiteral("products.xls"));
    SheetReaderOptions options;
    options.program = program;
    if (!script.isEmpty())
        options.arguments = {QStringLiteral("-c"), script, DefaultSheetReader()};
    options.timeoutMs = timeoutMs;
    options.outputLimit = outputLimit;
    QElapsedTimer clock;
    clock.start();
    try {
        ReadXlsFileInChild(file, options);
        QFAIL("read without complaint");
    } catch (const SpreadsheetError &e) {
        QString text = expected.arg(QFileInfo(file).fileName());
        if (expected == QString::fromUtf8(sheettexts::TooSlow))
            text = text.arg(1);
        else if (expected == QString::fromUtf8(sheettexts::ReaderMissing))
            text = text.arg(program);
        QCOMPARE(e.message(), text);
    }
    // A hanging reader is killed at the limit, not waited for (it would sleep a minute).
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(TestSheetReaderProcess)
#include "tst_sheet_reader_process.moc"
