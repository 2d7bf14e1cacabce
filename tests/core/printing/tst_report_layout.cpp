/*
 * Layout tests for PrepareReport. Templates are built in code from the band and memo helpers,
 * mostly listTemplate with a page header, one master data band and a page footer, and numbered
 * rows are bound as dbs. The tests then check the PreparedReport: page count, the order of printed
 * texts, item rectangles, page-number and sum expressions, and the ignored list of unsupported
 * content. texts, itemWithText and rowNumbers read prepared pages back. Several expected counts
 * come from the default page geometry, for example 49 rows of 20 px per page in the list.
 */
#include "scripted_interaction.h"

#include "data/money.h"
#include "data/progress.h"
#include "printing/fr3_format.h"
#include "printing/report_error.h"
#include "printing/report_layout.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace quorlin;
using quorlin::test::ScriptedInteraction;

namespace {

// The height of one master data row. With the 30 px page header and 30 px footer this fits 49 rows
// on the default page.
constexpr double kRowHeight = 20;

QString fixture(const QString &name)
{
    // Returns only the path; LoadTemplateFile does the reading.
    return QStringLiteral(QUORLIN_TEST_FIXTURES_DIR "/fr3/") + name;
}

// Positions are relative to the band that will hold the memo.
ReportObject memo(const QString &name, double left, double top, double width, double height,
                  const QString &text)
{
    ReportObject o = MakeObject(ObjectKind::Memo, name);
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    o.text = text;
    return o;
}

// Every band is 718 px wide. Only MasterData bands are bound to dbs, through both dataSet and
// dataSetName.
ReportBand band(BandKind kind, const QString &name, double top, double height,
                QList<ReportObject> objects = {})
{
    ReportBand b = MakeBand(kind, name);
    b.top = top;
    b.height = height;
    b.width = 718;
    b.objects = std::move(objects);
    if (kind == BandKind::MasterData)
        b.dataSet = b.dataSetName = QStringLiteral("dbs");
    return b;
}

// A list: page header, page footer with page numbers, one master data row per record ("行<n>").
ReportTemplate listTemplate()
{
    ReportTemplate t = ReportTemplate::createDefault();
    // Tests address these bands by index: 0 is the page header, 1 the master data band and 2 the
    // page footer.
    t.pages[0].bands = {
        band(BandKind::PageHeader, QStringLiteral("PageHeader1"), 0, 30,
             {memo(QStringLiteral("PH"), 0, 0, 300, 20, QStringLiteral("页眉"))}),
        band(BandKind::MasterData, QStringLiteral("MasterData1"), 100, kRowHeight,
             {memo(QStringLiteral("Row"), 0, 0, 300, kRowHeight, QStringLiteral("行[dbs.\"序号\"]"))}),
        band(BandKind::PageFooter, QStringLiteral("PageFooter1"), 300, 30,
             {memo(QStringLiteral("PF"), 0, 0, 300, 20, QStringLiteral("第[Page#]页/共[TotalPages#]页"))}),
    };
    return t;
}

std::shared_ptr<MemoryDataSet> numberedRows(int count, int groupSize = 0)
{
    auto set = std::make_shared<MemoryDataSet>(
        QStringList{QStringLiteral("No"), QStringLiteral("Category"), QStringLiteral("Total")});
    // Rows are numbered from 1. With groupSize 2 the categories run 类1, 类1, 类2, 类2, 类3; with 0
    // every row is 类1. Total is i yuan, so n rows sum to n(n+1)/2, for example 60 rows give 1830.
    for (int i = 1; i <= count; ++i) {
        const QString category =
            groupSize > 0 ? QStringLiteral("类%1").arg((i - 1) / groupSize + 1) : QStringLiteral("类1");
        set->addRow({i, category, QVariant::fromValue(Money::fromYuan(i))});
    }
    return set;
}

ReportDataSets dataWith(std::shared_ptr<MemoryDataSet> rows)
{
    ReportDataSets data;
    // These field names are what the memo expressions refer to, as in dbs."序号" and dbs."金额".
    data.bind(QStringLiteral("dbs"), std::move(rows),
              {QStringLiteral("No=序号"), QStringLiteral("Category=类别"), QStringLiteral("Total=金额")});
    return data;
}

QStringList texts(const PreparedPage &page)
{
    // One entry per printed line; SkipEmptyParts drops blank lines.
    return page.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

const PreparedItem *itemWithText(const PreparedPage &page, const QString &prefix)
{
    for (const PreparedItem &item : page.items) {
        if (item.kind == PreparedItem::Kind::Text && item.text.startsWith(prefix))
            return &item;
    }
    return nullptr;
}

QList<int> rowNumbers(const PreparedPage &page)
{
    QList<int> rows;
    // Anchored at both ends, so only items that are exactly 行 plus digits count; 明细1 or 1/1 行1 are
    // not matched.
    static const QRegularExpression row(QStringLiteral("^行(\\d+)$"));
    for (const QString &text : texts(page)) {
        const QRegularExpressionMatch m = row.match(text);
        if (m.hasMatch())
            rows.append(m.captured(1).toInt());
    }
    return rows;
}

} // namespace

class TestReportLayout : public QObject
{
    Q_OBJECT

private slots:
    void pageBreaksAndPageNumbers_data();
    void pageBreaksAndPageNumbers();
    void headerAndFooterOnEveryPage();
    void printOnFirstAndLastPageFlags();
    void titleHeaderSummaryOrder();
    void summaryAtBottom();
    void stretchingMemoGrowsTheBand();
    void withoutStretchedTheBandKeepsItsHeight();
    void groupsPrintHeadersFootersAndSubtotals();
    void headersAreRepeatedOnNewPages();
    void pageFooterSumsItsPage();
    void startNewPageAndChildBands();
    void emptyDataPrintsNoHeaderOrFooter();
    void rowCountWithoutDataSet();
    void unsupportedContentIsListedOnce();
    void pageSetupErrors_data();
    void pageSetupErrors();
    void runawayReportStops();
    void hugeBandsStillEnd();
    void layoutCountsRowsAndStopsWhenCancelled_data();
    void layoutCountsRowsAndStopsWhenCancelled();
};

void TestReportLayout::pageBreaksAndPageNumbers_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    // A4 with 10 mm margins: 1046.9 px printable, less 30 px header and 30 px footer: 49 rows of 20 px.
    QTest::newRow("no rows") << 0 << 1;
    QTest::newRow("one row") << 1 << 1;
    QTest::newRow("page full") << 49 << 1;
    // Row 50 no longer fits and opens page 2.
    QTest::newRow("one more") << 50 << 2;
    QTest::newRow("two full") << 98 << 2;
    QTest::newRow("three pages") << 99 << 3;
}

void TestReportLayout::pageBreaksAndPageNumbers()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    const PreparedReport report = PrepareReport(listTemplate(), dataWith(numberedRows(rows)));
    QCOMPARE(report.pages.size(), pages);
    QList<int> all;
    for (int p = 0; p < pages; ++p) {
        const PreparedPage &page = report.pages.at(p);
        // Each footer must show its own page number and the final page total; this is why
        // [TotalPages#] needs the whole layout before the footers are known.
        QVERIFY(itemWithText(page, QStringLiteral("第%1页/共%2页").arg(p + 1).arg(pages)));
        const QList<int> onPage = rowNumbers(page);
        // Every page but the last must be full; the last holds the remainder.
        if (p + 1 < pages)
            QCOMPARE(onPage.size(), 49);
        all += onPage;
    }
    // Every row once, in order.
    QCOMPARE(all.size(), rows);
    for (int i = 0; i < rows; ++i)
        QCOMPARE(all.at(i), i + 1);
}

void TestReportLayout::headerAndFooterOnEveryPage()
{
    const PreparedReport report = PrepareReport(listTemplate(), dataWith(numberedRows(120)));
    QCOMPARE(report.pages.size(), 3);
    // Rectangles are in page pixels: the top margin is 10 mm, and the bottom limit is 287 mm, the
    // A4 height of 297 mm less the 10 mm bottom margin.
    const double top = 10 * PixelsPerMm;
    const double bottom = 287 * PixelsPerMm;
    for (const PreparedPage &page : report.pages) {
        const PreparedItem *header = itemWithText(page, QStringLiteral("页眉"));
        const PreparedItem *footer = itemWithText(page, QStringLiteral("第"));
        QVERIFY(header && footer);
        QCOMPARE(header->rect.top(), top);
        QCOMPARE(header->rect.left(), 10 * PixelsPerMm);
        // The tolerance absorbs floating-point error from the mm-to-pixel conversion.
        QVERIFY(qAbs(footer->rect.top() - (bottom - 30)) < 1e-6); // the footer band sits on the bottom margin
        // No row runs into the footer band.
        for (const PreparedItem &item : page.items) {
            if (item.text.startsWith(QStringLiteral("行")))
                QVERIFY(item.rect.bottom() <= bottom - 30 + 1e-6);
        }
    }
}

void TestReportLayout::printOnFirstAndLastPageFlags()
{
    ReportTemplate t = listTemplate();
    // bands[0] is the page header and bands[2] the page footer.
    t.pages[0].bands[0].printOnFirstPage = false;
    t.pages[0].bands[2].printOnLastPage = false;
    const PreparedReport report = PrepareReport(t, dataWith(numberedRows(60)));
    // 60 rows: page 1 takes 50 rows because it has no header, and the remaining 10 fit on page 2.
    QCOMPARE(report.pages.size(), 2);
    QVERIFY(!itemWithText(report.pages[0], QStringLiteral("页眉")));
    QVERIFY(itemWithText(report.pages[1], QStringLiteral("页眉")));
    QVERIFY(itemWithText(report.pages[0], QStringLiteral("第1页/共2页")));
    QVERIFY(!itemWithText(report.pages[1], QStringLiteral("第")));
    // Without the page header the first page takes one row more (30 px are free).
    QCOMPARE(rowNumbers(report.pages[0]).size(), 50);
}

void TestReportLayout::titleHeaderSummaryOrder()
{
    ReportTemplate t = listTemplate();
    t.pages[0].bands.append(band(BandKind::ReportTitle, QStringLiteral("ReportTitle1"), 0, 40,
                                 {memo(QStringLiteral("T"), 0, 0, 300, 30, QStringLiteral("标题"))}));
    t.pages[0].bands.append(band(
        BandKind::ReportSummary, QStringLiteral("ReportSummary1"), 400, 25,
        {memo(QStringLiteral("S"), 0, 0, 300, 20, QStringLiteral("总计[SUM(<dbs.\"金额\">,MasterData1)]"))}));
    // Rows 1..3 with 1..3 yuan give the sum 6.
    PreparedReport report = PrepareReport(t, dataWith(numberedRows(3)));
    QCOMPARE(texts(report.pages[0]),
             (QStringList{QStringLiteral("标题"), QStringLiteral("页眉"), QStringLiteral("行1"),
                          QStringLiteral("行2"), QStringLiteral("行3"), QStringLiteral("总计6"),
                          QStringLiteral("第1页/共1页")}));
    // With titleBeforeHeader off, the page header prints above the title and the first two texts
    // swap.
    t.pages[0].titleBeforeHeader = false;
    report = PrepareReport(t, dataWith(numberedRows(3)));
    QCOMPARE(texts(report.pages[0]).mid(0, 2), (QStringList{QStringLiteral("页眉"), QStringLiteral("标题")}));
    // The title is on the first page only.
    report = PrepareReport(t, dataWith(numberedRows(80)));
    QVERIFY(itemWithText(report.pages[0], QStringLiteral("标题")));
    QVERIFY(!itemWithText(report.pages[1], QStringLiteral("标题")));
    QVERIFY(itemWithText(report.pages[1], QStringLiteral("总计3240")));
}

void TestReportLayout::summaryAtBottom()
{
    ReportTemplate t = listTemplate();
    ReportBand summary = band(BandKind::ReportSummary, QStringLiteral("ReportSummary1"), 400, 25,
                              {memo(QStringLiteral("S"), 0, 0, 300, 20, QStringLiteral("签字"))});
    summary.printAtBottom = true;
    t.pages[0].bands.append(summary);
    const PreparedReport report = PrepareReport(t, dataWith(numberedRows(3)));
    const PreparedItem *item = itemWithText(report.pages[0], QStringLiteral("签字"));
    QVERIFY(item);
    // The summary's top is the bottom limit less the 30 px page footer and its own 25 px, so it
    // sits directly on the footer instead of below the rows.
    QVERIFY(qAbs(item->rect.top() - (287 * PixelsPerMm - 30 - 25)) < 1e-6);
}

void TestReportLayout::stretchingMemoGrowsTheBand()
{
    ReportTemplate t = ReportTemplate::createDefault();
    ReportObject name = memo(QStringLiteral("Name"), 0, 0, 120, kRowHeight, QStringLiteral("[dbs.\"名称\"]"));
    // ActualHeight lets this memo grow or shrink to its wrapped text; it uses its own font instead
    // of the parent's.
    name.stretchMode = StretchMode::ActualHeight;
    name.parentFont = false;
    name.font.name = QStringLiteral("宋体");
    ReportObject side = memo(QStringLiteral("Side"), 120, 0, 80, kRowHeight, QStringLiteral("[Line#]"));
    // MaxHeight makes this memo take the full height of the grown band.
    side.stretchMode = StretchMode::MaxHeight;
    ReportObject below = memo(QStringLiteral("Below"), 0, kRowHeight, 120, 15, QStringLiteral("备注"));
    ReportBand rows =
        band(BandKind::MasterData, QStringLiteral("MasterData1"), 100, kRowHeight + 15, {name, side, below});
    // Without stretched the band keeps its design height, as the next test shows.
    rows.stretched = true;
    t.pages[0].bands = {rows};

    auto set = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("Name")});
    set->addRow({QStringLiteral("短名")});
    set->addRow({QStringLiteral("不锈钢保温杯大容量双层真空带茶隔滤网商务办公室男女士")});
    set->addRow({QStringLiteral("第一行\r\n第二行\r\n第三行")});
    ReportDataSets data;
    data.bind(QStringLiteral("dbs"), set, {QStringLiteral("Name=名称")});
    const PreparedReport report = PrepareReport(t, data);
    QVERIFY2(report.ignored.isEmpty(), qPrintable(report.warningMessage()));
    const PreparedPage &page = report.pages.first();

    QList<const PreparedItem *> names, sides, belows;
    for (const PreparedItem &item : page.items) {
        // Sorting by position: Name memos start at the left margin, Side memos start 120 px right
        // of it, and Below also starts at the margin, so its fixed text separates it from the
        // names.
        if (item.rect.left() == 10 * PixelsPerMm && item.text != QStringLiteral("备注"))
            names.append(&item);
        else if (item.text == QStringLiteral("备注"))
            belows.append(&item);
        else
            sides.append(&item);
    }
    QCOMPARE(names.size(), 3);
    // A short text keeps the design height; a long one wraps and grows by whole lines (13 + 2 px each).
    QCOMPARE(names[0]->lines.size(), 1);
    QCOMPARE(names[0]->rect.height(), kRowHeight);
    QVERIFY(names[1]->lines.size() >= 3);
    // Each wrapped line takes 15 px plus 2 px overall; three lines give 3 * 15 + 2 = 47, the value
    // checked below.
    QCOMPARE(names[1]->rect.height(), names[1]->lines.size() * 15.0 + 2);
    QCOMPARE(names[2]->lines,
             (QStringList{QStringLiteral("第一行"), QStringLiteral("第二行"), QStringLiteral("第三行")}));
    QCOMPARE(names[2]->rect.height(), 47.0);
    for (int i = 0; i < 3; ++i) {
        // The object below moves down with the grown memo; the max-height neighbour fills the band.
        QCOMPARE(belows[i]->rect.top(), names[i]->rect.bottom());
        // The band's new height is the grown name plus the 15 px Below memo, and the MaxHeight
        // memo matches it.
        QCOMPARE(sides[i]->rect.height(), names[i]->rect.height() + 15);
        if (i > 0)
            QCOMPARE(names[i]->rect.top(), belows[i - 1]->rect.bottom());
    }
}

void TestReportLayout::withoutStretchedTheBandKeepsItsHeight()
{
    ReportTemplate t = ReportTemplate::createDefault();
    ReportObject name = memo(QStringLiteral("Name"), 0, 0, 60, kRowHeight, QStringLiteral("[dbs.\"名称\"]"));
    name.stretchMode = StretchMode::ActualHeight;
    t.pages[0].bands = {band(BandKind::MasterData, QStringLiteral("MasterData1"), 100, kRowHeight, {name})};
    auto set = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("Name")});
    set->addRow({QStringLiteral("很长很长很长很长很长很长的名称")});
    set->addRow({QStringLiteral("第二条")});
    ReportDataSets data;
    data.bind(QStringLiteral("dbs"), set, {QStringLiteral("Name=名称")});
    const PreparedReport report = PrepareReport(t, data);
    // Only two items print. The first keeps 20 px although its text wraps, so the second row
    // starts 20 px lower.
    QCOMPARE(report.pages[0].items.size(), 2);
    QCOMPARE(report.pages[0].items[0].rect.height(), kRowHeight);
    QVERIFY(report.pages[0].items[0].lines.size() > 1); // wrapped, clipped to the memo when drawn
    QCOMPARE(report.pages[0].items[1].rect.top(), report.pages[0].items[0].rect.bottom());
}

void TestReportLayout::groupsPrintHeadersFootersAndSubtotals()
{
    ReportTemplate t = ReportTemplate::createDefault();
    ReportBand groupHeader =
        band(BandKind::GroupHeader, QStringLiteral("GroupHeader1"), 60, kRowHeight,
             {memo(QStringLiteral("G"), 0, 0, 300, kRowHeight, QStringLiteral("类别：[dbs.\"类别\"]"))});
    groupHeader.condition = QStringLiteral("dbs.\"类别\"");
    t.pages[0].bands = {
        band(BandKind::Footer, QStringLiteral("Footer1"), 200, kRowHeight,
             {memo(QStringLiteral("F"), 0, 0, 300, kRowHeight,
                   QStringLiteral("合计[SUM(<dbs.\"金额\">,MasterData1)]，[COUNT(MasterData1)]条"))}),
        band(BandKind::GroupFooter, QStringLiteral("GroupFooter1"), 150, kRowHeight,
             {memo(QStringLiteral("GF"), 0, 0, 300, kRowHeight,
                   QStringLiteral("[dbs.\"类别\"]小计[SUM(<dbs.\"金额\">,MasterData1)]，累计[SUM(<dbs."
                                  "\"金额\">,MasterData1,2)]"))}),
        band(BandKind::MasterData, QStringLiteral("MasterData1"), 100, kRowHeight,
             {memo(QStringLiteral("R"), 0, 0, 300, kRowHeight,
                   QStringLiteral("[Line]/[Line#] 行[dbs.\"序号\"]"))}),
        band(BandKind::Header, QStringLiteral("Header1"), 30, kRowHeight,
             {memo(QStringLiteral("H"), 0, 0, 300, kRowHeight, QStringLiteral("表头"))}),
        groupHeader,
    };
    // Five rows in groups of two. Subtotals 1+2=3, 3+4=7 and 5; running totals 3, 10 and 15.
    // [Line] restarts in each group while [Line#] counts across the report. The bands are listed
    // out of order above, yet the output follows header, group and footer order, so list position
    // does not decide printing order.
    const PreparedReport report = PrepareReport(t, dataWith(numberedRows(5, 2)));
    QVERIFY2(report.ignored.isEmpty(), qPrintable(report.warningMessage()));
    QCOMPARE(texts(report.pages[0]),
             (QStringList{QStringLiteral("表头"), QStringLiteral("类别：类1"), QStringLiteral("1/1 行1"),
                          QStringLiteral("2/2 行2"), QStringLiteral("类1小计3，累计3"),
                          QStringLiteral("类别：类2"), QStringLiteral("1/3 行3"), QStringLiteral("2/4 行4"),
                          QStringLiteral("类2小计7，累计10"), QStringLiteral("类别：类3"),
                          QStringLiteral("1/5 行5"), QStringLiteral("类3小计5，累计15"),
                          QStringLiteral("合计15，5条")}));
}

void TestReportLayout::headersAreRepeatedOnNewPages()
{
    ReportTemplate t = listTemplate();
    ReportBand header = band(BandKind::Header, QStringLiteral("Header1"), 50, kRowHeight,
                             {memo(QStringLiteral("H"), 0, 0, 300, kRowHeight, QStringLiteral("列标题"))});
    header.reprintOnNewPage = true;
    ReportBand groupHeader =
        band(BandKind::GroupHeader, QStringLiteral("GroupHeader1"), 70, kRowHeight,
             {memo(QStringLiteral("G"), 0, 0, 300, kRowHeight, QStringLiteral("分组[dbs.\"类别\"]"))});
    // Unlike the bare condition in the group test, this one is wrapped in angle brackets; both
    // forms are expected to group the rows.
    groupHeader.condition = QStringLiteral("<dbs.\"类别\">");
    groupHeader.reprintOnNewPage = true;
    t.pages[0].bands += {header, groupHeader};
    // 100 rows with groups of 60, so group 1 (rows 1..60) spans the page break.
    const PreparedReport report = PrepareReport(t, dataWith(numberedRows(100, 60)));
    QVERIFY(report.pages.size() >= 2);
    for (const PreparedPage &page : report.pages)
        QVERIFY(itemWithText(page, QStringLiteral("列标题")));
    // Page 2 continues group 1 (rows 48-60) and repeats its header under the column header.
    const QStringList second = texts(report.pages[1]);
    QCOMPARE(second.mid(0, 3),
             (QStringList{QStringLiteral("页眉"), QStringLiteral("列标题"), QStringLiteral("分组类1")}));
    QVERIFY(second.contains(QStringLiteral("分组类2")));
}

void TestReportLayout::pageFooterSumsItsPage()
{
    ReportTemplate t = listTemplate();
    t.pages[0].bands[2].objects.append(
        memo(QStringLiteral("PageSum"), 300, 0, 300, 20,
             QStringLiteral("本页[SUM(<dbs.\"金额\">,MasterData1)]累计[SUM(<dbs.\"金额\">,MasterData1,2)]")));
    t.pages[0].bands[0].objects.append(memo(QStringLiteral("Carried"), 300, 0, 300, 20,
                                            QStringLiteral("承前[SUM(<dbs.\"金额\">,MasterData1)]")));
    const PreparedReport report = PrepareReport(t, dataWith(numberedRows(60)));
    QCOMPARE(report.pages.size(), 2);
    // Page 1 holds rows 1-49 (sum 1225), page 2 rows 50-60 (sum 605).
    QVERIFY(itemWithText(report.pages[0], QStringLiteral("本页1225累计1225")));
    QVERIFY(itemWithText(report.pages[1], QStringLiteral("本页605累计1830")));
    // The page header's sum is taken before that page's rows print: 0 on page 1 and page 1's 1225
    // on page 2.
    QVERIFY(itemWithText(report.pages[0], QStringLiteral("承前0")));
    QVERIFY(itemWithText(report.pages[1], QStringLiteral("承前1225")));
}

void TestReportLayout::startNewPageAndChildBands()
{
    ReportTemplate t = listTemplate();
    // With startNewPage on the data band, each of the 3 records gets its own page, and its child
    // band prints right after the row.
    t.pages[0].bands[1].startNewPage = true;
    t.pages[0].bands[1].child = QStringLiteral("Child1");
    t.pages[0].bands.append(
        band(BandKind::Child, QStringLiteral("Child1"), 500, 15,
             {memo(QStringLiteral("C"), 0, 0, 300, 15, QStringLiteral("明细[dbs.\"序号\"]"))}));
    const PreparedReport report = PrepareReport(t, dataWith(numberedRows(3)));
    QCOMPARE(report.pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        QCOMPARE(
            texts(report.pages[p]),
            (QStringList{QStringLiteral("页眉"), QStringLiteral("行%1").arg(p + 1),
                         QStringLiteral("明细%1").arg(p + 1), QStringLiteral("第%1页/共3页").arg(p + 1)}));
    }
}

void TestReportLayout::emptyDataPrintsNoHeaderOrFooter()
{
    ReportTemplate t = listTemplate();
    t.pages[0].bands.append(
        band(BandKind::Header, QStringLiteral("Header1"), 50, kRowHeight,
             {memo(QStringLiteral("H"), 0, 0, 300, kRowHeight, QStringLiteral("列标题"))}));
    t.pages[0].bands.append(band(BandKind::Footer, QStringLiteral("Footer1"), 150, kRowHeight,
                                 {memo(QStringLiteral("F"), 0, 0, 300, kRowHeight, QStringLiteral("合计"))}));
    // With zero rows, the data band's Header and Footer are left out and nothing is reported as
    // ignored.
    const PreparedReport report = PrepareReport(t, dataWith(numberedRows(0)));
    QCOMPARE(texts(report.pages[0]), (QStringList{QStringLiteral("页眉"), QStringLiteral("第1页/共1页")}));
    QVERIFY(report.ignored.isEmpty());

    // Nothing bound at all: the band's data set is reported, the page still prints.
    const PreparedReport unbound = PrepareReport(t, ReportDataSets());
    QCOMPARE(unbound.pages.size(), 1);
    // The message names both the data band and the data set it expected.
    QCOMPARE(unbound.ignored,
             QStringList{QStringLiteral("数据带“MasterData1”使用的数据集“dbs”没有绑定数据")});
}

void TestReportLayout::rowCountWithoutDataSet()
{
    ReportTemplate t = ReportTemplate::createDefault();
    ReportBand rows = band(BandKind::MasterData, QStringLiteral("MasterData1"), 0, kRowHeight,
                           {memo(QStringLiteral("R"), 0, 0, 300, kRowHeight, QStringLiteral("空行[Line#]"))});
    // Without a data set, rowCount alone decides how many rows print; [Line#] numbers them 1 to 4.
    rows.dataSet.clear();
    rows.dataSetName.clear();
    rows.rowCount = 4;
    t.pages[0].bands = {rows};
    const PreparedReport report = PrepareReport(t, ReportDataSets());
    QCOMPARE(texts(report.pages[0]), (QStringList{QStringLiteral("空行1"), QStringLiteral("空行2"),
                                                  QStringLiteral("空行3"), QStringLiteral("空行4")}));
}

void TestReportLayout::unsupportedContentIsListedOnce()
{
    const ReportTemplate t = LoadTemplateFile(
        fixture(QStringLiteral("antoniojmsjr_FastReportExport_rptLocalidadesIBGE.stripped.fr3")));
    const PreparedReport report = PrepareReport(t, ReportDataSets());
    QCOMPARE(report.pages.size(), 3); // one per report page: titles, headers and footers print without data
    QVERIFY(report.ignored.contains(QStringLiteral("不支持的对象 TfrxChartView（3个）")));
    QVERIFY(report.ignored.contains(QStringLiteral("报表的事件脚本 OnReportPrint")));
    QVERIFY(report.ignored.contains(
        QStringLiteral("数据带“MasterData1”使用的数据集“EstadosBrasil”没有绑定数据")));
    // removeDuplicates returns the number of entries removed, so 0 proves each ignored entry is
    // unique.
    QStringList distinct = report.ignored;
    QCOMPARE(distinct.removeDuplicates(), 0);
    const QString message = report.warningMessage();
    QVERIFY(message.startsWith(QStringLiteral("模板中有以下内容不受支持或无法计算，打印时已忽略：")));
    QVERIFY(message.contains(QStringLiteral("TfrxChartView")));
    QVERIFY(itemWithText(report.pages[0], QStringLiteral("API de localidades IBGE")));

    // Failing expressions are listed once, however many rows print them.
    ReportTemplate broken = listTemplate();
    broken.pages[0].bands[1].objects[0].text = QStringLiteral("[dbs.\"品牌\"]");
    const PreparedReport list = PrepareReport(broken, dataWith(numberedRows(80)));
    // The failing field is looked up on all 80 rows but appears in the ignored list only once.
    QCOMPARE(list.ignored, QStringList{QStringLiteral("表达式 [dbs.\"品牌\"]：找不到字段 dbs.\"品牌\"")});
}

void TestReportLayout::pageSetupErrors_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("leftMargin");
    QTest::addColumn<double>("topMargin");
    QTest::addColumn<QString>("message");
    // Messages are matched with contains, so the thrown text may say more. A 200 mm left margin on
    // a 210 mm page leaves no width, and a 290 mm top margin plus the 10 mm bottom margin exceeds
    // the 297 mm height.
    QTest::newRow("no width") << 0.0 << 10.0 << 10.0 << QStringLiteral("纸张尺寸无效");
    QTest::newRow("absurd width") << 1e9 << 10.0 << 10.0 << QStringLiteral("纸张尺寸无效");
    QTest::newRow("negative margin") << 210.0 << -1.0 << 10.0 << QStringLiteral("页边距不能为负数");
    QTest::newRow("margins fill the page") << 210.0 << 200.0 << 10.0 << QStringLiteral("页边距太大");
    QTest::newRow("top and bottom fill the page") << 210.0 << 10.0 << 290.0 << QStringLiteral("页边距太大");
}

void TestReportLayout::pageSetupErrors()
{
    QFETCH(double, width);
    QFETCH(double, leftMargin);
    QFETCH(double, topMargin);
    QFETCH(QString, message);
    ReportTemplate t = listTemplate();
    t.pages[0].paperWidth = width;
    t.pages[0].leftMargin = leftMargin;
    t.pages[0].topMargin = topMargin;
    try {
        PrepareReport(t, dataWith(numberedRows(3)));
        QFAIL("the page setup must be refused");
    } catch (const ReportError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

void TestReportLayout::runawayReportStops()
{
    ReportTemplate t = listTemplate();
    // With startNewPage, 50 rows would need 50 pages; the 20-page limit ends the report with an
    // error that names the limit.
    t.pages[0].bands[1].startNewPage = true;
    PrepareOptions options;
    options.maxPages = 20;
    try {
        PrepareReport(t, dataWith(numberedRows(50)), options);
        QFAIL("the page limit must stop the report");
    } catch (const ReportError &e) {
        QVERIFY(e.message().contains(QStringLiteral("报表超过 20 页")));
    }
}

void TestReportLayout::hugeBandsStillEnd()
{
    // A band taller than a page prints on a page of its own and the report goes on.
    ReportTemplate t = listTemplate();
    // 5000 px is far taller than the roughly 987 px between page header and footer, yet each of
    // the 3 rows still gets a page.
    t.pages[0].bands[1].height = 5000;
    const PreparedReport report = PrepareReport(t, dataWith(numberedRows(3)));
    QCOMPARE(report.pages.size(), 3);
    QCOMPARE(rowNumbers(report.pages[2]), QList<int>{3});
}

// Every data row laid out is reported; the list's [TotalPages#] lays it out twice, and the count goes on
// rising through the second pass to the total. 取消 in either pass stops the layout with Cancelled.
void TestReportLayout::layoutCountsRowsAndStopsWhenCancelled_data()
{
    // The number of progress reports after which the scripted UI cancels; 0 means it never
    // cancels.
    QTest::addColumn<int>("cancelAfter"); // reports; 0: never
    // 120 rows are laid out per pass, so 50 falls in the first pass and 170 in the second
    // (121..240).
    QTest::newRow("first pass") << 50;
    QTest::newRow("second pass") << 170;
    QTest::newRow("not cancelled") << 0;
}

void TestReportLayout::layoutCountsRowsAndStopsWhenCancelled()
{
    QFETCH(int, cancelAfter);
    ScriptedInteraction ui;
    if (cancelAfter > 0)
        ui.cancelProgressAfter(cancelAfter);
    // The progress object is owned here and passed as a raw pointer in options, so it must outlive
    // PrepareReport.
    const std::unique_ptr<Progress> progress = ui.progress(QStringLiteral("打印预览"), {});
    PrepareOptions options;
    options.progress = progress.get();
    PreparedReport report;
    bool cancelled = false;
    try {
        report = PrepareReport(listTemplate(), dataWith(numberedRows(120)), options);
    } catch (const Cancelled &) {
        cancelled = true;
    }
    QCOMPARE(cancelled, cancelAfter > 0);
    const QList<ScriptedInteraction::ProgressReport> &reports = ui.progressRuns.first().reports;
    if (cancelled) {
        // Cancellation takes effect at exactly that report; no further reports follow it.
        QCOMPARE(reports.size(), cancelAfter);
        return;
    }
    QCOMPARE(report.pages.size(), 3);
    // 240 is 120 rows times two passes. done rises by one per report and never exceeds total,
    // which ends at 240.
    QCOMPARE(reports.size(), 240);
    for (qsizetype i = 0; i < reports.size(); ++i) {
        QCOMPARE(reports.at(i).done, qint64(i + 1));
        QVERIFY(reports.at(i).done <= reports.at(i).total);
    }
    QCOMPARE(reports.last().total, qint64(240));
    // The last report's text names page 3, the last page of the second pass.
    QCOMPARE(reports.last().text, QStringLiteral("正在排版第 3 页……"));
}

QTEST_MAIN(TestReportLayout)
#include "tst_report_layout.moc"
