/*
 * Shared helpers for the fuzz targets: aborting on a broken check, starting one offscreen Qt
 * application with a fixed locale, writing input bytes into a per-process temporary folder,
 * opening one account book, and building sample report data. Each helper keeps its object in a
 * function-local static made on first use and reused for the rest of the process, so later inputs
 * see the same application, folder and book. book() starts Qt itself, and it and writeInputFile
 * both place their files in the same scratch folder.
 */
#include "fuzz_support.h"

#include "data/money.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace quorlin::fuzz {

void fail(const char *what, const QString &detail)
{
    // The detail goes out before abort so the reason is visible even though the process then dies
    // without unwinding.
    std::fprintf(stderr, "broken promise: %s\n%s\n", what, qPrintable(detail));
    std::abort();
}

void startQt()
{
    // Made once and never destroyed, like everything the targets keep between inputs: the process ends
    // without tearing Qt down, which would race the other statics.
    static QGuiApplication *app = nullptr;
    if (app)
        return;
    // The platform and language variables are set before the application object exists, since Qt
    // reads them when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "C.UTF-8");
    // argc and argv are static because QGuiApplication keeps referring to them for its whole
    // lifetime.
    static int argc = 1;
    static char name[] = "quorlin_fuzz";
    static char *argv[] = {name, nullptr};
    app = new QGuiApplication(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

namespace {

QTemporaryDir &scratchDir()
{
    // One folder for the whole process, made on the first call; being static, it is removed with
    // its files only at normal exit.
    static QTemporaryDir dir;
    return dir;
}

} // namespace

QString writeInputFile(const QByteArray &bytes, const QString &extension)
{
    // The name depends only on the extension, so every call with the same extension overwrites the
    // previous input.
    const QString path = scratchDir().filePath(QStringLiteral("input.") + extension);
    QFile file(path);
    // Truncate keeps a shorter input from leaving the tail of a longer earlier one; a short write
    // counts as failure and aborts.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("the input file can be written", path);
    return path;
}

Connection &book()
{
    static Connection *connection = nullptr;
    // Built only on the first call; every later call returns the same open connection, so rows a
    // target inserts stay for later inputs.
    if (!connection) {
        startQt();
        const QString path = scratchDir().filePath(QStringLiteral("book.vds"));
        createTemplateBook(path);
        connection = new Connection(QStringLiteral("ADOCM"));
        connection->open(path);
    }
    return *connection;
}

const ReportDataSets &sampleReportData()
{
    // The lambda runs once; every caller gets the same two sets.
    static const ReportDataSets data = [] {
        auto header = std::make_shared<MemoryDataSet>(
            QStringList{QStringLiteral("StockID"), QStringLiteral("StockDate"), QStringLiteral("Name"),
                        QStringLiteral("Audit"), QStringLiteral("TotalPrice")});
        header->addRow({QStringLiteral("JH-20240305-0001"), QDateTime(QDate(2024, 3, 5), QTime(9, 30)),
                        QStringLiteral("华东供应商"), true, QVariant::fromValue(Money::fromYuan(1234))});
        auto lines = std::make_shared<MemoryDataSet>(
            QStringList{QStringLiteral("Name"), QStringLiteral("SortView"), QStringLiteral("SumAmount"),
                        QStringLiteral("SumTotalPrice"), QStringLiteral("NewID")});
        // Twelve lines, four per category: i = 5 gives 类1, amount 7.5 and a total of 50 yuan.
        for (int i = 0; i < 12; ++i)
            lines->addRow({QStringLiteral("商品%1").arg(i), QStringLiteral("类%1").arg(i / 4), i * 1.5,
                           QVariant::fromValue(Money::fromYuan(i * 10)), QStringLiteral("SP%1").arg(i)});
        ReportDataSets sets;
        // Each entry pairs a field of the set with the caption a template may use for it.
        sets.bind(QStringLiteral("dbt"), header,
                  {QStringLiteral("StockID=单号"), QStringLiteral("StockDate=日期"),
                   QStringLiteral("Name=供应商"), QStringLiteral("Audit=审核否"),
                   QStringLiteral("TotalPrice=总价")});
        sets.bind(QStringLiteral("dbs"), lines,
                  {QStringLiteral("Name=名称"), QStringLiteral("SortView=商品类别"),
                   QStringLiteral("SumAmount=数量"), QStringLiteral("SumTotalPrice=总价"),
                   QStringLiteral("NewID=商品编号")});
        return sets;
    }();
    return data;
}

} // namespace quorlin::fuzz
