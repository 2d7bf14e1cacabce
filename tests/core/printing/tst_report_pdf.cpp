/*
 * Checks that prepared reports come out right as PDF files and as page images. A stock list loaded
 * from an fr3 fixture and a sale bill built through the template model are prepared with
 * PrepareReport and written with WriteReportPdf. Their text is then read back through PdfText to
 * look for headings, bound values, page numbers and amounts, and these PDF tests skip when
 * pdftotext is absent. Other cases measure ink on a rendered page, check the layout of a landscape
 * page and expect a ReportError for an unwritable path. The last case tests how the PDF text layer
 * turns CJK radicals into the unified ideographs the page shows.
 */
#include "data/money.h"
#include "pdf_text.h"
#include "printing/bill_print_record.h"
#include "printing/fr3_format.h"
#include "printing/pdf_text_layer.h"
#include "printing/print_aliases.h"
#include "printing/report_error.h"
#include "printing/report_layout.h"
#include "printing/report_render.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// Joins the fixture folder given at build time with the fr3 subfolder and the file name; it does
// not check that the file exists.
QString fixture(const QString &name)
{
    return QStringLiteral(QUORLIN_TEST_FIXTURES_DIR "/fr3/") + name;
}

// A stock list as stock on hand hands it over: the stock list fields, four categories, some long names.
std::shared_ptr<MemoryDataSet> stockRows(int count)
{
    // All columns are declared up front, but each row below sets only some of them, so fields such
    // as DPID, PID and Image are never filled.
    auto set = std::make_shared<MemoryDataSet>(QStringList{
        QStringLiteral("DPID"), QStringLiteral("PID"), QStringLiteral("Name"), QStringLiteral("Image"),
        QStringLiteral("Factory"), QStringLiteral("Remark"), QStringLiteral("Trademark"),
        QStringLiteral("NewID"), QStringLiteral("OldID"), QStringLiteral("Unit"), QStringLiteral("SortView"),
        QStringLiteral("ID"), QStringLiteral("DSpec"), QStringLiteral("DColor"), QStringLiteral("AvgPrice"),
        QStringLiteral("SumAmount"), QStringLiteral("SumTotalPrice")});
    const QStringList categories{QStringLiteral("办公用品"), QStringLiteral("电子产品"),
                                 QStringLiteral("日用百货"), QStringLiteral("食品饮料")};
    const QStringList names{
        QStringLiteral("得力中性笔"), QStringLiteral("晨光按动式圆珠笔（蓝色，0.7毫米，十二支装盒装）"),
        QStringLiteral("A4复印纸"),   QStringLiteral("USB数据线"),
        QStringLiteral("无线鼠标"),   QStringLiteral("不锈钢保温杯大容量双层真空带茶隔滤网"),
        QStringLiteral("矿泉水")};
    const QStringList colours{QStringLiteral("黑色"), QStringLiteral("蓝色"), QStringLiteral("白色"),
                              QString()};
    for (int i = 0; i < count; ++i) {
        // Categories come in contiguous blocks rather than cycling: with count 70, rows 0 to 17
        // give 0/70 up to 68/70, which is category 0, and row 18 gives 72/70, which is category 1,
        // so the last category takes the final rows.
        const int category = i * categories.size() / count;
        // Raw money units are ten-thousandths of a yuan (10050500 is 1005.05 in the sale bill
        // test), so prices start at 1.25 and rise in steps of 0.3175 over a cycle of nine rows, up
        // to 3.79.
        const Money price = Money::fromRaw(12500 + 3175 * (i % 9));
        // Amounts are whole numbers from 5 to 44, held as double.
        const double amount = 5 + (i * 7) % 40;
        QVariantHash row;
        row.insert(QStringLiteral("ID"), i + 1);
        // Product codes run from SP1000 upward; with 70 rows the last one is SP1069, which the
        // stock list test looks for.
        row.insert(QStringLiteral("NewID"), QStringLiteral("SP%1").arg(1000 + i));
        row.insert(QStringLiteral("Name"), names.at(i % names.size()));
        row.insert(QStringLiteral("Unit"), i % 3 == 0 ? QStringLiteral("盒") : QStringLiteral("个"));
        row.insert(QStringLiteral("SortView"), categories.at(category));
        row.insert(QStringLiteral("DSpec"), QStringLiteral("规格%1").arg(i % 5 + 1));
        // The colour list has four entries and the last one is empty, so every fourth row carries
        // an empty colour.
        row.insert(QStringLiteral("DColor"), colours.at(i % colours.size()));
        row.insert(QStringLiteral("AvgPrice"), QVariant::fromValue(price));
        row.insert(QStringLiteral("SumAmount"), amount);
        // The line total is price times amount in long double, rounded by Money::round4; for
        // example, row 0 gives 1.25 × 5 = 6.25.
        row.insert(QStringLiteral("SumTotalPrice"),
                   QVariant::fromValue(Money::round4(price.toLongDouble() * amount)));
        set->addRecord(row);
    }
    return set;
}

// Reports land in QUORLIN_REPORT_OUTPUT when it is set, to be looked at; else in a temporary folder.
QString outputPath(const QTemporaryDir &dir, const QString &name)
{
    const QString keep = qEnvironmentVariable("QUORLIN_REPORT_OUTPUT");
    // If mkpath fails, the path falls back to the temporary folder, so a PDF is still written.
    if (!keep.isEmpty() && QDir().mkpath(keep))
        return QDir(keep).filePath(name);
    return dir.filePath(name);
}

// The fraction of pixels that are not white.
double inkCoverage(const QImage &image, const QRect &area)
{
    qint64 ink = 0;
    // QRect's right() and bottom() are inclusive, so the loops visit exactly width × height
    // pixels, which matches the divisor.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Any pixel with a gray level under 200 counts as ink; lighter pixels count as paper.
            if (qGray(image.pixel(x, y)) < 200)
                ++ink;
        }
    }
    return double(ink) / (double(area.width()) * area.height());
}

} // namespace

class TestReportPdf : public QObject
{
    Q_OBJECT

private slots:
    void stockListPdfHasItsTexts();
    void saleBillPdfHasHeaderLinesAndAmountInWords();
    void pageImagesShowTheReport();
    void landscapePagesKeepTheirShape();
    void unwritablePdfIsAnError();
    void textLayerNamesIdeographsNotRadicals();
};

void TestReportPdf::stockListPdfHasItsTexts()
{
    if (!CanReadPdfText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    const ReportTemplate t = LoadTemplateFile(fixture(QStringLiteral("quorlin_stock_list.fr3")));
    ReportDataSets data;
    data.bind(QString::fromLatin1(MainDataSetName), stockRows(70), StockListAliases());
    data.setVariable(QStringLiteral("CompanyName"), QStringLiteral("杭州沃拓商贸有限公司"));
    PrepareOptions options;
    // A fixed time makes the printed date and the timestamp strings checked below predictable.
    options.now = QDateTime(QDate(2024, 3, 5), QTime(14, 30));
    const PreparedReport report = PrepareReport(t, data, options);
    // Any template element that preparation could not handle fails the test, with the warning text
    // as the message.
    QVERIFY2(report.ignored.isEmpty(), qPrintable(report.warningMessage()));
    // Seventy rows must spread over at least three pages, so the repeated header and the page
    // numbering are exercised across pages.
    QVERIFY(report.pages.size() >= 3);

    const QString pdf = outputPath(dir, QStringLiteral("stock_list.pdf"));
    WriteReportPdf(report, pdf, QStringLiteral("库存商品汇总表"));
    const QString text = PdfText(pdf);
    // The text layer names the ideographs the page shows, never the radicals that share their glyphs.
    QVERIFY2(RadicalsIn(text).isEmpty(), qPrintable(RadicalsIn(text)));
    const int pages = static_cast<int>(report.pages.size());
    // pdftotext ends each page with a form feed, so the count of form feeds equals the number of
    // prepared pages.
    QCOMPARE(text.count(QLatin1Char('\f')), pages);
    // The second page-number string puts the page count in both places, which is the last page's
    // label; the first string is the first page's label.
    for (const QString &expected :
         {QStringLiteral("库存商品汇总表"), QStringLiteral("杭州沃拓商贸有限公司"),
          QStringLiteral("打印日期：2024年3月5日"), QStringLiteral("商品类别：办公用品"),
          QStringLiteral("食品饮料 小计"), QStringLiteral("第1页/共%1页").arg(pages),
          QStringLiteral("第%1页/共%1页").arg(pages), QStringLiteral("合计（共 70 种商品）"),
          QStringLiteral("SP1069"), QStringLiteral("2024-03-05 14:30")}) {
        // Only the first 3000 characters of the extracted text go into the failure message, which
        // keeps its length bounded.
        QVERIFY2(ContainsPdfText(text, expected),
                 qPrintable(expected + QStringLiteral(" missing in:\n") + text.left(3000)));
    }
    // The column header is repeated on every page.
    QCOMPARE(text.count(QStringLiteral("库存数量")), pages);
}

void TestReportPdf::saleBillPdfHasHeaderLinesAndAmountInWords()
{
    if (!CanReadPdfText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // A bill template made through the model, as the designer makes one.
    ReportTemplate t = ReportTemplate::createDefault();
    // The bands use dbs for the bill lines and dbt for the header; only dbs is bound directly,
    // while dbt values come from BindBillHeader.
    t.addDataSetRef(QStringLiteral("dbs"));
    t.addDataSetRef(QStringLiteral("dbt"));
    ReportPage &page = t.pages[0];
    // Each memo built here gets its own font, 宋体, instead of the page font, which is why
    // parentFont is cleared.
    const auto memo = [](const QString &name, double left, double top, double width, const QString &text) {
        ReportObject o = MakeObject(ObjectKind::Memo, name);
        o.left = left;
        o.top = top;
        o.width = width;
        o.text = text;
        o.parentFont = false;
        o.font.name = QStringLiteral("宋体");
        return o;
    };
    ReportBand title = MakeBand(BandKind::ReportTitle, QStringLiteral("ReportTitle1"));
    title.height = 90;
    ReportObject heading = memo(QStringLiteral("Heading"), 0, 0, 718, QStringLiteral("销售单"));
    // The heading replaces the whole font that the memo helper set.
    heading.font = {QStringLiteral("黑体"), -24, FontStyle::Bold, 0, 134};
    heading.hAlign = HAlign::Center;
    heading.height = 36;
    // Fields use the data-set-dot-quoted-field syntax, and the date field's #d format turns the
    // header date into 2024-03-05.
    title.objects = {
        heading, memo(QStringLiteral("Client"), 0, 44, 360, QStringLiteral("客户：[dbt.\"客户\"]")),
        memo(QStringLiteral("BillNo"), 360, 44, 358, QStringLiteral("出货单号：[dbt.\"出货单号\"]")),
        memo(QStringLiteral("Date"), 0, 66, 360,
             QStringLiteral("出货日期：[dbt.\"出货日期\" #dyyyy-mm-dd]"))};
    ReportBand lines = MakeBand(BandKind::MasterData, QStringLiteral("MasterData1"));
    // The band is tied to dbs through both dataSet and dataSetName.
    lines.dataSet = lines.dataSetName = QStringLiteral("dbs");
    lines.objects = {memo(QStringLiteral("Name"), 0, 0, 300, QStringLiteral("[dbs.\"商品名称\"]")),
                     memo(QStringLiteral("Amount"), 300, 0, 100, QStringLiteral("[dbs.\"数量\"]")),
                     memo(QStringLiteral("Total"), 400, 0, 150, QStringLiteral("[dbs.\"总价\" #n%2.2n]"))};
    ReportBand summary = MakeBand(BandKind::ReportSummary, QStringLiteral("ReportSummary1"));
    summary.objects = {
        memo(QStringLiteral("Words"), 0, 0, 718,
             QStringLiteral("大写金额：[dbt.\"大写金额\"]    应收金额：[dbt.\"应收金额\" #n%2.2m]"))};
    page.bands = {title, lines, summary};

    // The columns are English while the memos ask for 商品名称, 数量 and 总价; BillLineAliases links the
    // two, as the expected 无线鼠标 in the PDF shows.
    auto billLines = std::make_shared<MemoryDataSet>(
        QStringList{QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("TotalPrice")});
    billLines->addRow({QStringLiteral("无线鼠标"), 3.0, QVariant::fromValue(Money::fromYuan(357))});
    // 6480500 raw is 648.05; added to the 357 yuan of the first line, the lines total 1005.05, the
    // same as the amount due.
    billLines->addRow({QStringLiteral("USB数据线"), 10.0, QVariant::fromValue(Money::fromRaw(6480500))});
    BillPrintHeader header;
    header.partner = QStringLiteral("北京华联商厦");
    header.billId = QStringLiteral("XS240305143000");
    header.billDate = QDateTime(QDate(2024, 3, 5), QTime(14, 30));
    header.due = Money::fromRaw(10050500); // 1005.05
    ReportDataSets data;
    data.bind(QStringLiteral("dbs"), billLines, BillLineAliases());
    // BindBillHeader fills dbt from the header: partner, bill number, date, the amount due and
    // that amount in words.
    BindBillHeader(data, BillPrintKind::Sale, header);

    const PreparedReport report = PrepareReport(t, data);
    QVERIFY2(report.ignored.isEmpty(), qPrintable(report.warningMessage()));
    QTemporaryDir dir;
    const QString pdf = outputPath(dir, QStringLiteral("sale_bill.pdf"));
    WriteReportPdf(report, pdf);
    const QString text = PdfText(pdf);
    // The text layer names the ideographs the page shows, never the radicals that share their glyphs.
    QVERIFY2(RadicalsIn(text).isEmpty(), qPrintable(RadicalsIn(text)));
    // The due 1005.05 must appear in Chinese capital numerals and, through the %2.2m format, with
    // a currency sign and a thousands separator.
    for (const QString &expected :
         {QStringLiteral("销售单"), QStringLiteral("客户：北京华联商厦"),
          QStringLiteral("出货单号：XS240305143000"), QStringLiteral("出货日期：2024-03-05"),
          QStringLiteral("无线鼠标"), QStringLiteral("648.05"), QStringLiteral("大写金额：壹仟零伍元零伍分"),
          QStringLiteral("应收金额：￥1,005.05")}) {
        QVERIFY2(ContainsPdfText(text, expected),
                 qPrintable(expected + QStringLiteral(" missing in:\n") + text));
    }
}

void TestReportPdf::pageImagesShowTheReport()
{
    const ReportTemplate t = LoadTemplateFile(fixture(QStringLiteral("quorlin_stock_list.fr3")));
    ReportDataSets data;
    data.bind(QStringLiteral("dbs"), stockRows(12), StockListAliases());
    const PreparedReport report = PrepareReport(t, data);
    // Twelve rows must fit on a single page for the ink checks below to hold.
    QCOMPARE(report.pages.size(), 1);
    const QImage image = RenderPageImage(report.pages.first(), 96);
    // 210 mm by 297 mm at 96 dpi is 793.7 by 1122.5 pixels, rounded to 794 by 1123.
    QCOMPARE(image.size(), QSize(794, 1123)); // A4 at 96 dpi
    // The bold title at the top centre carries ink; the empty lower part of the page carries none.
    QVERIFY(inkCoverage(image, QRect(300, 40, 200, 30)) > 0.05);
    // This is an exact zero: no pixel darker than gray 200 may fall in the lower part of this
    // one-page, twelve-row list.
    QCOMPARE(inkCoverage(image, QRect(60, 900, 600, 150)), 0.0);
    const QString keep = qEnvironmentVariable("QUORLIN_REPORT_OUTPUT");
    // With QUORLIN_REPORT_OUTPUT set, a 150 dpi picture of the page is also saved for inspection.
    if (!keep.isEmpty())
        RenderPageImage(report.pages.first(), 150)
            .save(QDir(keep).filePath(QStringLiteral("stock_list_page1.png")));
}

void TestReportPdf::landscapePagesKeepTheirShape()
{
    ReportTemplate t = ReportTemplate::createDefault();
    // Width and height are given already swapped for landscape; the layout must report a full size
    // of 297 by 210 mm and still recognise the A4 page size.
    t.pages[0].paperWidth = 297;
    t.pages[0].paperHeight = 210;
    t.pages[0].orientation = PageOrientation::Landscape;
    // The report is prepared with no data at all, since only the first page's layout is examined.
    const PreparedReport report = PrepareReport(t, ReportDataSets());
    const QPageLayout layout = PageLayoutOf(report.pages.first());
    QCOMPARE(layout.orientation(), QPageLayout::Landscape);
    QCOMPARE(layout.fullRect(QPageLayout::Millimeter).size().toSize(), QSize(297, 210));
    QCOMPARE(layout.pageSize().id(), QPageSize::A4);
}

void TestReportPdf::unwritablePdfIsAnError()
{
    QTemporaryDir dir;
    try {
        // A default PreparedReport is enough, because the missing folder must make the write throw
        // a ReportError rather than return quietly.
        WriteReportPdf(PreparedReport(), dir.filePath(QStringLiteral("missing/report.pdf")));
        QFAIL("writing into a missing folder must fail");
    } catch (const ReportError &e) {
        // Only the prefix of the message is fixed.
        QVERIFY(e.message().startsWith(QStringLiteral("无法写入文件")));
    }
}

void TestReportPdf::textLayerNamesIdeographsNotRadicals()
{
    // Radicals map to their unified ideographs, while an ideograph or a Latin letter maps to
    // itself.
    QCOMPARE(EquivalentUnifiedIdeograph(0x2F47), char16_t(0x65E5)); // ⽇ 日
    QCOMPARE(EquivalentUnifiedIdeograph(0x2EDA), char16_t(0x9875)); // ⻚ 页
    QCOMPARE(EquivalentUnifiedIdeograph(0x2ED3), char16_t(0x957F)); // ⻓ 长
    QCOMPARE(EquivalentUnifiedIdeograph(0x65E5), char16_t(0x65E5));
    QCOMPARE(EquivalentUnifiedIdeograph(u'A'), u'A');

    // A ToUnicode map in the forms the writer uses: a single glyph, an array, a linear run and bfchar.
    const QByteArray cmap = "12 dict begin\nbegincmap\n"
                            "3 beginbfrange\n"
                            "<0001> <0001> <2F47>\n"
                            "<0002> <0004> [<6253> <2EDA> <2f00> ]\n"
                            "<0010> <001A> <2F00>\n"
                            "endbfrange\n"
                            "1 beginbfchar\n<0020> <2ED3>\nendbfchar\n"
                            "endcmap\n";
    // The same radical code also appears outside the begincmap/endcmap block, in the header line
    // and in the trailer, where it must stay as it is.
    const QByteArray pdf = "%PDF-1.4\n<2F47> outside any map\n" + cmap + "trailer <2F47>\n";
    const QByteArray mended = NameUnifiedIdeographs(pdf, EquivalentUnifiedIdeograph);
    // Each four-digit hex code is replaced by another four-digit code, so the byte length is
    // unchanged and the offsets recorded in the PDF stay valid.
    QCOMPARE(mended.size(), pdf.size()); // every object keeps its offset
    QVERIFY(mended.contains("<0001> <0001> <65E5>"));
    // Array entries are rewritten one by one: the non-radical <6253> stays, and the lowercase
    // <2f00> is recognised and written as <4E00>.
    QVERIFY(mended.contains("<0002> <0004> [<6253> <9875> <4E00> ]"));
    // A linear run is kept because its start value defines the targets of every code in the run,
    // here 0x10 to 0x1A.
    QVERIFY(mended.contains("<0010> <001A> <2F00>")); // a run is left alone
    QVERIFY(mended.contains("<0020> <957F>"));
    QVERIFY(mended.startsWith("%PDF-1.4\n<2F47> outside"));
    QVERIFY(mended.endsWith("trailer <2F47>\n"));

    // The simplified-Chinese font shows ⼾ with the glyph of 户, not of Unicode's equivalent 戶: the
    // ideograph the document drew wins.
    const QRawFont sans =
        QRawFont::fromFont(QFont(QStringLiteral("Noto Sans CJK SC")), QFontDatabase::SimplifiedChinese);
    // If the loaded font gives different glyphs for ⼾ and 户, it is not the expected font, and the
    // test skips.
    if (sans.glyphIndexesForString(QStringLiteral("\u2F3E")) !=
        sans.glyphIndexesForString(QStringLiteral("户")))
        QSKIP("Noto Sans CJK SC is not installed");
    // DrawnIdeographs looks at the ideographs in the given text and at the fonts that draw them; a
    // radical that shares a glyph with one of those ideographs maps to that ideograph.
    const IdeographOf drawn = DrawnIdeographs(QStringLiteral("客户 打印日期"), {sans});
    QCOMPARE(drawn(0x2F3E), u'户');
    QCOMPARE(drawn(0x2F47), u'日');
    QCOMPARE(drawn(0x2EDA), u'页'); // not drawn: Unicode's equivalent
}

// The moc include after QTEST_MAIN is needed because the Q_OBJECT test class is declared in this
// .cpp file.
QTEST_MAIN(TestReportPdf)
#include "tst_report_pdf.moc"
