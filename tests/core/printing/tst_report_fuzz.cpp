/*
 * Fuzz tests for reading, writing, laying out and rendering report templates. One test applies
 * random byte-level mutations to fixture template files, and the other sets extreme numbers
 * directly on a parsed template model. Every attempt must end in a report or in a ReportError with
 * a message. fixture and sampleData supply the input bytes and a 40-row data set bound as dbs,
 * while hostileValues and mutate produce the damaged variants. Each generator is seeded with a
 * fixed value, so every run replays the same sequence of mutations, and maxPages caps how far a
 * damaged layout can run.
 */
#include "data/money.h"
#include "printing/fr3_format.h"
#include "printing/report_error.h"
#include "printing/report_layout.h"
#include "printing/report_render.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

using namespace quorlin;

namespace {

QByteArray fixture(const QString &name)
{
    // An unreadable fixture yields an empty array, which the caller's QVERIFY turns into a test
    // failure.
    QFile file(QStringLiteral(QUORLIN_TEST_FIXTURES_DIR "/fr3/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ReportDataSets sampleData()
{
    // 40 rows in five columns: the category changes every 10 rows (i / 10 gives 0..3), the amount
    // is i * 1.5, and the total is a Money value of i yuan.
    auto rows = std::make_shared<MemoryDataSet>(
        QStringList{QStringLiteral("Name"), QStringLiteral("SortView"), QStringLiteral("SumAmount"),
                    QStringLiteral("SumTotalPrice"), QStringLiteral("NewID")});
    for (int i = 0; i < 40; ++i)
        rows->addRow({QStringLiteral("商品%1").arg(i), QStringLiteral("类%1").arg(i / 10), i * 1.5,
                      QVariant::fromValue(Money::fromYuan(i)), QStringLiteral("SP%1").arg(i)});
    ReportDataSets data;
    // Each "column=field" pair exposes a column under the field name that template expressions
    // use, as in dbs."总价".
    data.bind(QStringLiteral("dbs"), rows,
              {QStringLiteral("Name=名称"), QStringLiteral("SortView=商品类别"),
               QStringLiteral("SumAmount=库存数量"), QStringLiteral("SumTotalPrice=总价"),
               QStringLiteral("NewID=商品编号")});
    return data;
}

// Values that break numbers, sizes, names and expressions.
const QList<QByteArray> &hostileValues()
{
    // Static, so the list is built once and shared by every call of mutate.
    static const QList<QByteArray> values{
        "",
        "-1",
        "0",
        "1e308",
        "-1e308",
        "99999999999",
        "NaN",
        "inf",
        "abc",
        "1,5,6",
        "[",
        "]",
        "[[[[",
        "]]]",
        "<",
        "&#0;",
        "&#1;",
        "[dbs.&#34;",
        "[SUM(",
        "[COUNT()]",
        "[1/0]",
        "[Page#]",
        "[TotalPages#]",
        "\xff\xfe",
        "haFoo",
        "True",
        "False",
        "[SUM(<dbs.&#34;总价&#34;>,NoBand)]",
        "[IIF(1,2)]",
        "%%%%",
        "#n%",
        "[x #d]",
        "2147483648",
        "-2147483649",
        "[((((((((((((((((((((((((((((1))))))))))))))))))))))))))))]",
    };
    return values;
}

// One mutation of a template's bytes, chosen by the generator.
QByteArray mutate(const QByteArray &original, QRandomGenerator &random)
{
    // Works on a copy, so each round starts again from the unmodified template.
    QByteArray data = original;
    const int size = static_cast<int>(data.size());
    // Seven strategies: cases 0 to 5 plus the default, each picked with equal weight.
    switch (random.bounded(7)) {
    case 0: // truncate anywhere
        // bounded(size) returns 0..size-1, so every truncation drops at least the last byte.
        data.truncate(random.bounded(size));
        break;
    case 1: { // delete a range
        const int at = random.bounded(size);
        // Removes 1 to 199 bytes; remove stops at the end of the array when fewer bytes remain.
        data.remove(at, random.bounded(1, 200));
        break;
    }
    case 2: { // duplicate a range
        const int at = random.bounded(size);
        // Copies up to 399 bytes and inserts them at a second, independent position; mid stops at
        // the end of the array.
        const QByteArray part = data.mid(at, random.bounded(1, 400));
        data.insert(random.bounded(size), part);
        break;
    }
    case 3: { // overwrite bytes
        // Eight single-byte overwrites at random positions; the same position can be hit twice.
        for (int i = 0; i < 8; ++i)
            data[random.bounded(size)] = static_cast<char>(random.bounded(256));
        break;
    }
    case 4: { // replace an attribute value
        int tries = 0;
        int at = -1;
        // Searches for =" starting at a random offset, up to 50 tries, because a start past the
        // last attribute finds nothing; at stays -1 if every try misses.
        while (tries++ < 50) {
            at = static_cast<int>(data.indexOf("=\"", random.bounded(size)));
            if (at >= 0)
                break;
        }
        if (at < 0)
            break;
        // The value runs from just after the opening quote to the next quote. For example, at = 10
        // and end = 15 replace the 3 bytes at 12..14 with one hostile value.
        const int end = static_cast<int>(data.indexOf('"', at + 2));
        if (end < 0)
            break;
        const QList<QByteArray> &values = hostileValues();
        data.replace(at + 2, end - at - 2, values.at(random.bounded(static_cast<int>(values.size()))));
        break;
    }
    case 5: { // swap two markup characters
        const int a = random.bounded(size);
        const int b = random.bounded(size);
        // Any two bytes are swapped, not only markup characters; when a equals b the data is
        // unchanged.
        std::swap(data[a], data[b]);
        break;
    }
    default: { // nest a band's content deeper
        // Inserts 1 to 4 MasterData opening tags, with no matching closing tags, just before a
        // memo view found after a random offset.
        const int at = static_cast<int>(data.indexOf("<TfrxMemoView", random.bounded(size)));
        if (at >= 0)
            data.insert(
                at, QByteArray("<TfrxMasterData Name=\"X\" Height=\"20\">").repeated(random.bounded(1, 5)));
        break;
    }
    }
    return data;
}

} // namespace

class TestReportFuzz : public QObject
{
    Q_OBJECT

private slots:
    void mutatedTemplatesGiveAnErrorOrAReport_data();
    void mutatedTemplatesGiveAnErrorOrAReport();
    void hostileModelValuesAreSurvived();
};

// Three fixture templates, each with its own seed, so their mutation sequences are independent.
void TestReportFuzz::mutatedTemplatesGiveAnErrorOrAReport_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("stock list") << QStringLiteral("quorlin_stock_list.fr3") << 20240305u;
    QTest::newRow("simple list") << QStringLiteral("antoniojmsjr_FastReportExport_rptCliente.stripped.fr3")
                                 << 7u;
    QTest::newRow("three pages") << QStringLiteral(
                                        "antoniojmsjr_FastReportExport_rptLocalidadesIBGE.stripped.fr3")
                                 << 99u;
}

void TestReportFuzz::mutatedTemplatesGiveAnErrorOrAReport()
{
    QFETCH(QString, file);
    QFETCH(quint32, seed);
    // The test stops here if the fixture could not be read, rather than fuzzing empty input.
    const QByteArray original = fixture(file);
    QVERIFY(!original.isEmpty());
    const ReportDataSets data = sampleData();
    PrepareOptions options;
    // The page cap lets a mutation that makes the layout run away end as a ReportError within 60
    // pages.
    options.maxPages = 60;
    QRandomGenerator random(seed);

    int reports = 0;
    int errors = 0;
    // 250 rounds; in about one round of three a second mutation is stacked on the first.
    for (int round = 0; round < 250; ++round) {
        QByteArray content = mutate(original, random);
        if (random.bounded(3) == 0)
            content = mutate(content, random);
        try {
            const ReportTemplate t = ReadTemplate(content, file);
            // What was read can be written and read back.
            const ReportTemplate again = ReadTemplate(WriteTemplate(t), file);
            QVERIFY(again == t);
            const PreparedReport report = PrepareReport(t, data, options);
            // Rendering runs only on rounds 0, 25, …, 225 when a first page exists, so at most 10
            // of the 250 rounds also draw a page.
            if (!report.pages.isEmpty() && round % 25 == 0)
                RenderPageImage(report.pages.first(), 24);
            ++reports;
        } catch (const ReportError &e) {
            QVERIFY(!e.message().isEmpty());
            // Messages are for the user: Chinese, and naming the file when the fault is in it.
            QVERIFY2(e.message().contains(QChar(u'模')) || e.message().contains(QChar(u'报')),
                     qPrintable(e.message()));
            ++errors;
        }
    }
    // Both outcomes must occur; this shows the mutations exercise the success path and the error
    // path.
    QVERIFY(reports > 0);
    QVERIFY(errors > 0);
}

void TestReportFuzz::hostileModelValuesAreSurvived()
{
    // The designer edits the model directly; absurd values must not hang or crash the layout either.
    const ReportTemplate base = ReadTemplate(fixture(QStringLiteral("quorlin_stock_list.fr3")));
    const ReportDataSets data = sampleData();
    PrepareOptions options;
    options.maxPages = 60;
    QRandomGenerator random(4242);
    // Seven values from -1e300 to 1e300, including zero and small fractions.
    const QList<double> numbers{-1e300, -1e6, -1, 0, 0.001, 1e6, 1e300};
    int reports = 0;
    for (int round = 0; round < 120; ++round) {
        // A fresh copy each round keeps edits from piling up across rounds.
        ReportTemplate t = base;
        ReportPage &page = t.pages[0];
        // Targets a random band of the first page of the stock-list fixture.
        ReportBand &band = page.bands[random.bounded(static_cast<int>(page.bands.size()))];
        const double value = numbers.at(random.bounded(static_cast<int>(numbers.size())));
        switch (random.bounded(6)) {
        case 0:
            band.height = value;
            break;
        case 1:
            band.top = value;
            break;
        case 2:
            if (!band.objects.isEmpty()) {
                ReportObject &o = band.objects[random.bounded(static_cast<int>(band.objects.size()))];
                o.height = value;
                // The width takes the negated value, so a positive height is paired with a
                // negative width and the other way round.
                o.width = -value;
                o.gapX = value;
                o.lineSpacing = value;
                o.stretchMode = StretchMode::ActualHeight;
                // qBound clamps to ±3e6 before the int conversion, so 1e300 becomes 3000000 and
                // the cast stays in range.
                o.font.height = static_cast<int>(qBound(-3e6, value, 3e6));
            }
            band.stretched = true;
            break;
        case 3:
            band.startNewPage = true;
            // Makes the band its own child while also forcing a new page for it.
            band.child = band.name;
            break;
        case 4:
            page.leftMargin = value;
            break;
        default:
            page.paperHeight = value;
            break;
        }
        try {
            const PreparedReport report = PrepareReport(t, data, options);
            if (!report.pages.isEmpty() && round % 20 == 0)
                RenderPageImage(report.pages.first(), 24);
            ++reports;
        } catch (const ReportError &e) {
            // Here any ReportError with a non-empty message is accepted; no particular wording is
            // required.
            QVERIFY(!e.message().isEmpty());
        }
    }
    // At least one of the 120 rounds must still produce a report.
    QVERIFY(reports > 0);
}

QTEST_MAIN(TestReportFuzz)
#include "tst_report_fuzz.moc"
