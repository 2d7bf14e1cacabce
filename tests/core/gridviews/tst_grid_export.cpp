// Exports of a grid's rows, read back: the .xlsx workbook (unzipped, its sheet and styles read as XML)
// keeps numbers as numbers, money with its format and dates as Excel dates; the .html page and the .txt
// file hold the captions and every row as UTF-8 text.
#include "gridviews/grid_export.h"

#include "scripted_interaction.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace quorlin;
using quorlin::test::ScriptedInteraction;

namespace {

// One worksheet cell as read back from the sheet XML; an empty type means the c element had no t
// attribute.
struct Cell
{
    QString type;  // "n" (number, the default), "inlineStr", "s", "b", "str"
    QString value; // the number's text, or the string
    // Index into the cellXfs list from the s attribute; a missing attribute reads as 0 because
    // toInt on an empty value returns 0.
    int style = 0;
};

// Returns an empty QByteArray if the archive or the entry cannot be opened, which the readers turn
// into no cells or no formats, so the emptiness checks in the test catch a bad workbook.
QByteArray zipEntry(const QString &zipFile, const QString &entry)
{
    QuaZip zip(zipFile);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(entry))
        return {};
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The cells of a worksheet by reference ("A1").
QHash<QString, Cell> readSheet(const QByteArray &xml, const QStringList &sharedStrings)
{
    // ref and cell live outside the loop because a cell's value comes from child elements read on
    // later iterations, and the cell is stored only at its end tag.
    QHash<QString, Cell> cells;
    QXmlStreamReader r(xml);
    QString ref;
    Cell cell;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("c")) {
            ref = r.attributes().value(QLatin1String("r")).toString();
            cell = Cell{};
            cell.type = r.attributes().value(QLatin1String("t")).toString();
            // Every field is reset at each c start, so a value never carries over from the
            // previous cell.
            cell.style = r.attributes().value(QLatin1String("s")).toInt();
        } else if (r.isStartElement() && (r.name() == QLatin1String("v") || r.name() == QLatin1String("t"))) {
            // Both v and t children append, so a plain value and the text runs of an inline string
            // end up in value alike; readElementText leaves the reader at the child's end tag.
            cell.value += r.readElementText();
        } else if (r.isEndElement() && r.name() == QLatin1String("c")) {
            // For shared-string cells the value read so far is the index; QStringList::value turns
            // an out-of-range index into an empty string instead of failing.
            if (cell.type == QLatin1String("s"))
                cell.value = sharedStrings.value(cell.value.toInt());
            // Only cells written as c elements land in the hash, so a cell the exporter left out
            // is simply absent, which the empty-value checks rely on.
            cells.insert(ref, cell);
        }
    }
    return cells;
}

QStringList readSharedStrings(const QByteArray &xml)
{
    // The list position of each entry is the shared-string index that sheet cells of type "s"
    // refer to.
    QStringList strings;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        // Each si opens a new entry, and every t inside it, including rich-text runs, is appended
        // to that last entry; a t before any si is ignored.
        if (r.isStartElement() && r.name() == QLatin1String("si"))
            strings << QString();
        else if (r.isStartElement() && r.name() == QLatin1String("t") && !strings.isEmpty())
            strings.last() += r.readElementText();
    }
    return strings;
}

// The number format code of every cell style (cellXfs), built-in formats by their number.
QStringList readCellFormats(const QByteArray &xml)
{
    // Custom formats are collected from numFmt elements, which SpreadsheetML places before
    // cellXfs, so each xf lookup below already sees them.
    QHash<int, QString> custom;
    QStringList formats;
    QXmlStreamReader r(xml);
    // The flag keeps the xf elements of cellStyleXfs out, so the list index matches the s
    // attribute of the cells.
    bool inCellXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("numFmt"))
            custom.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                          r.attributes().value(QLatin1String("formatCode")).toString());
        else if (r.isStartElement() && r.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (r.isEndElement() && r.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (inCellXfs && r.isStartElement() && r.name() == QLatin1String("xf")) {
            const int id = r.attributes().value(QLatin1String("numFmtId")).toInt();
            // An id with no custom entry is a built-in format and is kept as "builtin:<id>", e.g.
            // id 2 gives "builtin:2".
            formats << custom.value(id, QStringLiteral("builtin:%1").arg(id));
        }
    }
    return formats;
}

// Six captions with one column of each kind and Text twice; every column carries 2 in its third
// field, and the checks below expect two decimals for the number and money columns.
QList<ExportColumn> sampleColumns()
{
    return {
        {QStringLiteral("名称"), ExportKind::Text, 2, 160},
        {QStringLiteral("数量"), ExportKind::Number, 2, 80},
        {QStringLiteral("金额"), ExportKind::Money, 2, 90},
        {QStringLiteral("日期"), ExportKind::Date, 2, 140},
        {QStringLiteral("审核"), ExportKind::Flag, 2, 40},
        {QStringLiteral("编号"), ExportKind::Text, 2, 60},
    };
}

// Row one has angle brackets for HTML escaping, row two a tab and a line break in text, negative
// numbers, a midnight date and a clear flag, and row three is empty except its key; with the
// header these become sheet rows 2 to 4.
QList<QVariantList> sampleRows()
{
    return {
        {QStringLiteral("红色T恤 <特价>"), 3.5, 1234.5, QStringLiteral("2024-03-05 14:30:00"), 1, 7},
        {QStringLiteral("含\t制表符\n和换行"), -2.0, -0.004, QStringLiteral("2024-03-06 00:00:00"), 0, 8},
        {QVariant(), QVariant(), QVariant(), QString(), QVariant(), 9},
    };
}

double excelSerial(const QDateTime &dt)
{
    // Days from 1899-12-30, the base of Excel's 1900 date system, plus the time as a fraction of a
    // day: 2024-03-05 14:30 gives 45356 + 52200000 / 86400000 = 45356.6041666….
    return QDate(1899, 12, 30).daysTo(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

QString readText(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The whole file is decoded as UTF-8; an unreadable file yields an empty string, which then
    // fails every contains check.
    return QString::fromUtf8(f.readAll());
}

} // namespace

class TestGridExport : public QObject
{
    Q_OBJECT

private slots:
    void xlsxKeepsNumbersMoneyAndDates()
    {
        QTemporaryDir dir;
        // A non-ASCII file name checks that the path reaches the writer and the archive intact.
        const QString file = dir.filePath(QStringLiteral("导出.xlsx"));
        QString error;
        QVERIFY2(ExportRows(ExportFormat::Xlsx, file, sampleColumns(), sampleRows(), &error),
                 qPrintable(error));

        // The shared strings are read first because readSheet needs them to resolve "s" cells; a
        // workbook that only uses inline strings simply gives an empty list here.
        const QStringList shared = readSharedStrings(zipEntry(file, QStringLiteral("xl/sharedStrings.xml")));
        const QHash<QString, Cell> cells =
            readSheet(zipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml")), shared);
        const QStringList formats = readCellFormats(zipEntry(file, QStringLiteral("xl/styles.xml")));
        // Without these guards a failed unzip would leave every later lookup comparing
        // default-constructed cells.
        QVERIFY(!cells.isEmpty());
        QVERIFY(!formats.isEmpty());

        // Captions are the header row.
        QStringList header;
        for (const char *ref : {"A1", "B1", "C1", "D1", "E1", "F1"})
            header << cells.value(QLatin1String(ref)).value;
        QCOMPARE(header, QStringList({"名称", "数量", "金额", "日期", "审核", "编号"}));

        QCOMPARE(cells.value("A2").value, QStringLiteral("红色T恤 <特价>"));
        // Either storage is accepted since readSheet resolves both to the same text.
        QVERIFY(cells.value("A2").type == QLatin1String("inlineStr") ||
                cells.value("A2").type == QLatin1String("s"));

        // Numbers are numbers with the quantity format.
        QCOMPARE(cells.value("B2").type, QString());
        QCOMPARE(cells.value("B2").value.toDouble(), 3.5);
        // An out-of-range style index gives an empty format string, which fails the check below.
        const QString quantityFormat = formats.value(cells.value("B2").style);
        QVERIFY2(quantityFormat == QLatin1String("0.00") || quantityFormat == QLatin1String("builtin:2"),
                 qPrintable(quantityFormat)); // "0.00" is one of Excel's own formats

        // Money is a number rounded to the money decimals, with the yuan format.
        QCOMPARE(cells.value("C2").value.toDouble(), 1234.5);
        QCOMPARE(cells.value("C3").value.toDouble(), 0.0); // -0.004 rounds to zero at two decimals
        const QString moneyFormat = formats.value(cells.value("C2").style);
        QVERIFY2(moneyFormat.contains(QStringLiteral("￥")) &&
                     moneyFormat.contains(QStringLiteral("#,##0.00")),
                 qPrintable(moneyFormat));

        // Dates are Excel serial numbers with a date format; a midnight shows as the day alone.
        QCOMPARE(cells.value("D2").type, QString());
        // Compared against the serial computed above, 45356.6041666…, so the time of day is kept
        // as a fraction.
        QCOMPARE(cells.value("D2").value.toDouble(),
                 excelSerial(QDateTime(QDate(2024, 3, 5), QTime(14, 30))));
        QCOMPARE(formats.value(cells.value("D2").style), QStringLiteral("yyyy-mm-dd hh:mm:ss"));
        // 2024-03-06 at midnight is exactly day 45357, with no fraction.
        QCOMPARE(cells.value("D3").value.toDouble(), 45357.0);
        QCOMPARE(formats.value(cells.value("D3").style), QStringLiteral("yyyy-mm-dd"));

        // The flag values 1 and 0 become the texts 是 and 否.
        QCOMPARE(cells.value("E2").value, QStringLiteral("是"));
        QCOMPARE(cells.value("E3").value, QStringLiteral("否"));
        QCOMPARE(cells.value("F2").value.toDouble(), 7.0); // a key that is a number stays one
        QCOMPARE(cells.value("F2").type, QString());

        // Empty values leave their cells empty; the row is there.
        QVERIFY(!cells.contains("A4"));
        QCOMPARE(cells.value("F4").value.toDouble(), 9.0);
        QVERIFY(!cells.contains("A5"));
    }

    void htmlIsAUtf8Table()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("list.html"));
        QVERIFY(ExportRows(ExportFormat::Html, file, sampleColumns(), sampleRows()));
        const QString html = readText(file);
        QVERIFY(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        QVERIFY(html.contains(QStringLiteral(
            "<th>名称</th><th>数量</th><th>金额</th><th>日期</th><th>审核</th><th>编号</th>")));
        // The angle brackets must be escaped, numeric cells carry class "n", and money shows with
        // ￥ and digit grouping.
        QVERIFY(html.contains(
            QStringLiteral("<td>红色T恤 &lt;特价&gt;</td><td class=\"n\">3.50</td>"
                           "<td class=\"n\">￥1,234.50</td><td>2024-03-05 14:30:00</td><td>是</td>"
                           "<td>7</td>")));
        // -0.004 is shown as ￥0.00, rounded at two decimals with no minus sign.
        QVERIFY(html.contains(QStringLiteral("<td class=\"n\">-2.00</td><td class=\"n\">￥0.00</td>")));
        // One tr for the captions and one for each of the three sample rows.
        QCOMPARE(html.count(QStringLiteral("<tr>")), 4);
    }

    void textIsTabSeparatedUtf8()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("list.txt"));
        QVERIFY(ExportRows(ExportFormat::Text, file, sampleColumns(), sampleRows()));
        const QStringList lines = readText(file).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 5); // header, three rows, the final line break
        QCOMPARE(lines.at(0), QStringLiteral("名称\t数量\t金额\t日期\t审核\t编号"));
        // The text file writes money as a plain number, 1234.50, without the symbol or grouping
        // used in HTML.
        QCOMPARE(lines.at(1), QStringLiteral("红色T恤 <特价>\t3.50\t1234.50\t2024-03-05 14:30:00\t是\t7"));
        // A tab or line break inside a value would split the row.
        QCOMPARE(lines.at(2), QStringLiteral("含 制表符 和换行\t-2.00\t0.00\t2024-03-06 00:00:00\t否\t8"));
        // Empty values give empty fields, so the key 9 still lands in the sixth field.
        QCOMPARE(lines.at(3), QStringLiteral("\t\t\t\t\t9"));
        QCOMPARE(lines.at(4), QString());
    }

    void rowsAreStreamed()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("many.xlsx"));
        int produced = 0;
        const bool ok =
            ExportRows(ExportFormat::Xlsx, file, {{QStringLiteral("数量"), ExportKind::Number, 0, 0}},
                       [&](QVariantList &row) {
                           if (produced == 5000)
                               return false;
                           // Pre-increment yields 1 to 5000, so the last data row holds 5000.
                           row = {++produced};
                           return true;
                       });
        QVERIFY(ok);
        const QHash<QString, Cell> cells =
            readSheet(zipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml")), {});
        // One column, one header cell and 5000 data cells.
        QCOMPARE(cells.size(), 5001);
        QCOMPARE(cells.value("A5001").value.toDouble(), 5000.0);
    }

    // 取消 in the middle leaves no file under the chosen name and no copy beside it, and a file that was
    // there stays as it was; an export left to run reports every row in order, up to the total.
    void cancelledExportLeavesNoFile_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("existing");
        // With 4 the fourth progress report cancels mid-export; with 10 it cancels at the report
        // for the last row, which must still discard the output.
        QTest::addColumn<int>("cancelAfter"); // reports; 0: never
        const QList<std::pair<const char *, ExportFormat>> formats{
            {"xlsx", ExportFormat::Xlsx}, {"html", ExportFormat::Html}, {"txt", ExportFormat::Text}};
        for (const auto &[name, format] : formats) {
            QTest::addRow("%s, new file, cancelled", name) << int(format) << false << 4;
            QTest::addRow("%s, over a file, cancelled", name) << int(format) << true << 4;
            QTest::addRow("%s, cancelled after the last row", name) << int(format) << false << 10;
            QTest::addRow("%s, over a file, to the end", name) << int(format) << true << 0;
        }
    }
    void cancelledExportLeavesNoFile()
    {
        QFETCH(int, format);
        QFETCH(bool, existing);
        QFETCH(int, cancelAfter);
        QTemporaryDir dir;
        // The .out suffix says nothing about the format, which is passed explicitly.
        const QString file = dir.filePath(QStringLiteral("清单.out"));
        // The old content, 23 bytes, must survive a cancelled export and be replaced by a finished
        // one.
        const QByteArray old("the export of yesterday");
        if (existing) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        ScriptedInteraction ui;
        if (cancelAfter > 0)
            ui.cancelProgressAfter(cancelAfter);
        const std::unique_ptr<Progress> progress = ui.progress(QStringLiteral("导出"), {});
        int produced = 0;
        // Ten rows of a caption and a count 1 to 10, matching the total of 10 passed to
        // ExportRows.
        const ExportRowReader rows = [&](QVariantList &row) {
            if (produced == 10)
                return false;
            row = {QStringLiteral("行"), ++produced};
            return true;
        };
        const QList<ExportColumn> columns{{QStringLiteral("名称"), ExportKind::Text, 2, 0},
                                          {QStringLiteral("数量"), ExportKind::Number, 0, 0}};
        bool cancelled = false;
        try {
            // Cancelling surfaces as a thrown Cancelled and not as a false return, so on cancel
            // the QVERIFY never sees a result.
            QVERIFY(ExportRows(ExportFormat(format), file, columns, rows, nullptr, *progress, 10));
        } catch (const Cancelled &) {
            cancelled = true;
        }
        QCOMPARE(cancelled, cancelAfter > 0);
        QList<qint64> done;
        // Every report must carry the total of 10 given to ExportRows.
        for (const ScriptedInteraction::ProgressReport &report : ui.progressRuns.first().reports) {
            QCOMPARE(report.total, qint64(10));
            done << report.done;
        }
        // Hidden files are listed too, so a hidden partial copy beside the target would make the
        // comparison fail.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        if (cancelled) {
            // The report that triggers the cancel is the last one recorded; no row is reported
            // after it.
            QCOMPARE(done.size(), cancelAfter);
            QCOMPARE(left, existing ? QStringList{QStringLiteral("清单.out")} : QStringList());
            if (existing) {
                QFile f(file);
                QVERIFY(f.open(QIODevice::ReadOnly));
                QCOMPARE(f.readAll(), old);
            }
        } else {
            // A finished export reports once per row, in order, ending at the total.
            QCOMPARE(done, (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
            QCOMPARE(left, QStringList{QStringLiteral("清单.out")});
            // The file must now be larger than the 23 bytes of old content, which shows the export
            // replaced it.
            QVERIFY(QFileInfo(file).size() > old.size());
        }
    }

    void unwritableFileFails_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("xlsx") << int(ExportFormat::Xlsx);
        QTest::newRow("html") << int(ExportFormat::Html);
        QTest::newRow("txt") << int(ExportFormat::Text);
    }
    void unwritableFileFails()
    {
        QFETCH(int, format);
        QTemporaryDir dir;
        // The parent folders do not exist, so the output file cannot be created.
        const QString file = dir.filePath(QStringLiteral("no/such/folder/list.out"));
        QString error;
        QVERIFY(!ExportRows(ExportFormat(format), file, sampleColumns(), sampleRows(), &error));
        // The message must begin with the creation error text, and no file may be left at the
        // path.
        QVERIFY2(error.startsWith(QStringLiteral("不能创建导出输出文件")), qPrintable(error));
        QVERIFY(!QFile::exists(file));
    }

    void formatsAndNamesBySuffix()
    {
        // Suffixes match regardless of letter case, .htm counts as HTML, and .xls gives no format.
        QCOMPARE(ExportFormatOfFile(QStringLiteral("a/列表.XLSX")), std::optional(ExportFormat::Xlsx));
        QCOMPARE(ExportFormatOfFile(QStringLiteral("a.htm")), std::optional(ExportFormat::Html));
        QCOMPARE(ExportFormatOfFile(QStringLiteral("a.txt")), std::optional(ExportFormat::Text));
        QCOMPARE(ExportFormatOfFile(QStringLiteral("a.xls")), std::nullopt);
        // A name without a suffix gets .xlsx, the filter entry picks .txt, and a name that already
        // has .html keeps it.
        QCOMPARE(ExportFileName(QStringLiteral("/tmp/列表")), QStringLiteral("/tmp/列表.xlsx"));
        QCOMPARE(ExportFileName(QStringLiteral("/tmp/a"), QStringLiteral("文本文件 (*.txt)")),
                 QStringLiteral("/tmp/a.txt"));
        QCOMPARE(ExportFileName(QStringLiteral("/tmp/a.html")), QStringLiteral("/tmp/a.html"));
        QVERIFY(ExportFileFilter().startsWith(QStringLiteral("Excel 文件 (*.xlsx)")));
        // The closing parenthesis makes this match only an entry for .xls and not the .xlsx one.
        QVERIFY(!ExportFileFilter().contains(QStringLiteral("*.xls)")));
    }
};

// A QCoreApplication without a GUI is enough for these tests.
QTEST_GUILESS_MAIN(TestGridExport)
#include "tst_grid_export.moc"
