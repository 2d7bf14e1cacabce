// Printing through a template and the preview window, offscreen: PrintWithTemplate in preview and
// design mode (a missing template gives an empty preview, a broken one a clear message), page
// navigation with the page box, zoom steps and fitting, finding text across pages, the engine's one
// warning, printing through the (replaced) print dialog and exporting a PDF whose text pdftotext finds.
#include "book_fixture.h"
#include "pdf_text.h"
#include "scripted_interaction.h"

#include "printing/fr3_format.h"
#include "printing/print_with_template.h"
#include "printing/report_layout.h"
#include "printing/report_preview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// A list of 60 products, 24 rows to a page: three pages. Rows 5 and 50 hold "保温杯".
const char *const ListTemplate = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TfrxReport Version="6.9.3" ScriptLanguage="PascalScript">
  <Datasets>
    <item DataSet="dbs" DataSetName="dbs"/>
  </Datasets>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="ReportTitle1" Left="0" Top="0" Width="718.11" Height="40">
      <TfrxMemoView Name="Title" Left="0" Top="0" Width="718.11" Height="34" HAlign="haCenter" Font.Height="-24" Font.Name="黑体" Font.Style="1" ParentFont="False" Text="库存商品汇总表"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="MasterData1" Left="0" Top="60" Width="718.11" Height="40" DataSet="dbs" DataSetName="dbs">
      <TfrxMemoView Name="D1" Left="0" Top="0" Width="140" Height="40" Frame.Typ="15" VAlign="vaCenter" Text="[dbs.&#34;商品编号&#34;]"/>
      <TfrxMemoView Name="D2" Left="140" Top="0" Width="400" Height="40" Frame.Typ="15" VAlign="vaCenter" Font.Name="宋体" ParentFont="False" Text="[dbs.&#34;名称&#34;]"/>
      %EXTRA%
    </TfrxMasterData>
    <TfrxPageFooter Name="PageFooter1" Left="0" Top="200" Width="718.11" Height="26">
      <TfrxMemoView Name="PageNo" Left="239" Top="6" Width="240" Height="18" HAlign="haCenter" Text="Page [Page#] of [TotalPages#]"/>
    </TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>
)";

QByteArray listTemplate(const QString &extra = {})
{
    // Substitutes the extra markup for the %EXTRA% marker inside the master-data band and returns
    // UTF-8 bytes; with the default empty string the marker just disappears, leaving the
    // two-column list.
    return QString::fromUtf8(ListTemplate).replace(QStringLiteral("%EXTRA%"), extra).toUtf8();
}

// Column names are NewID and Name, not the field names the template quotes; ProductAliases maps
// them. Rows 5 and 50 get a name containing the search term, so with 24 rows a page the term lands
// on page 0 (rows 0–23) and page 2 (rows 48–59), never on page 1.
std::shared_ptr<MemoryDataSet> productRows(int count = 60)
{
    auto rows = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("NewID"), QStringLiteral("Name")});
    for (int i = 0; i < count; ++i) {
        const QString name =
            (i == 5 || i == 50) ? QStringLiteral("不锈钢保温杯 %1").arg(i) : QStringLiteral("商品 %1").arg(i);
        // Codes run from SP1000 for row 0 to SP1059 for row 59, which the PDF checks use to tell
        // the first page from the last.
        rows->addRow({QStringLiteral("SP%1").arg(1000 + i), name});
    }
    return rows;
}

// Each entry is "column=field": it lets the template's dbs."…" expressions find the dataset's
// NewID and Name columns under their template names.
const QStringList ProductAliases = {QStringLiteral("NewID=商品编号"), QStringLiteral("Name=名称")};

// Reads the template from bytes rather than a file and prepares it against the aliased product
// rows; the default gives the three-page list.
PreparedReport prepared(const QByteArray &fr3 = listTemplate(), int rows = 60)
{
    return PrepareReport(ReadTemplate(fr3, QStringLiteral("list.fr3")),
                         MakePrintData(productRows(rows), ProductAliases));
}

// Returns false if the file cannot be opened or fewer bytes were written than given, so callers
// can fail the test before printing.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(content) == content.size();
}

// Holds one preview window with the book and scripted interaction it uses. Members are destroyed
// in reverse order, so the preview goes before the session and ui it was built from.
struct PreviewFixture
{
    BookFixture f{false};
    ScriptedInteraction ui;
    std::unique_ptr<TFReportPreview> preview;

    // Replaces any earlier preview. The fixed 1000×780 size gives the fit-to-width checks a known
    // viewport, and processEvents lets show and layout finish before a test reads sizes or zoom.
    TFReportPreview &open(PreparedReport report = prepared(), const QString &title = QStringLiteral("list"))
    {
        preview = std::make_unique<TFReportPreview>(f.session(), ui, std::move(report), title);
        preview->resize(1000, 780);
        preview->show();
        QCoreApplication::processEvents();
        return *preview;
    }
    // Looks the action up by object name on the open preview; call it only after open() and with a
    // name the preview defines.
    bool enabled(const char *name) const { return preview->action(QLatin1String(name))->isEnabled(); }
};

// The preview that PrintWithTemplate ran, looked at while it is "modal".
struct SeenPreview
{
    // Set only when the handler was handed a TFReportPreview, so a different dialog leaves it
    // false.
    bool ran = false;
    // Starts at -1 so "never recorded" differs from a preview that really had zero pages.
    int pages = -1;
    QString windowTitle;
    QString firstPageText;
    bool printEnabled = false;
};

// The handler captures seen by reference, so seen must outlive the PrintWithTemplate call.
// Returning Rejected closes the preview at once, which lets the modal call return to the test.
ScriptedInteraction::DialogHandler recordPreview(SeenPreview &seen)
{
    return [&seen](QDialog &dialog) {
        auto *preview = qobject_cast<TFReportPreview *>(&dialog);
        seen.ran = preview != nullptr;
        if (preview) {
            seen.pages = preview->pageCount();
            seen.windowTitle = preview->windowTitle();
            // pages.first() is read only when there is a page, since an empty report has none.
            seen.firstPageText = preview->pageCount() ? preview->report().pages.first().text() : QString();
            seen.printEnabled = preview->action(QStringLiteral("actPrint"))->isEnabled();
        }
        return int(QDialog::Rejected);
    };
}

// Builds a runner whose designer hook only records: the path is appended each call, and the data
// set names are copied only when data is non-null.
PrintRunner recordDesigner(QStringList *designed, QStringList *designData)
{
    PrintRunner runner;
    runner.openDesigner = [designed, designData](Interaction &, const QString &path,
                                                 const ReportDataSets *data, QWidget *) {
        *designed << path;
        if (data)
            *designData = data->names();
    };
    return runner;
}

} // namespace

class TestPreviewWindow : public QObject
{
    Q_OBJECT

private slots:
    // Preview mode with a header dataset as well as the rows: two datasets, the header under
    // "dbt", and one preview dialog whose title is built from the template file's base name.
    void printWithTemplateShowsThePreview()
    {
        BookFixture f(false);
        QVERIFY(f.ok());
        ScriptedInteraction ui;
        const QString path = f.appDir() + QStringLiteral("report/depot.fr3");
        QVERIFY(writeFile(path, listTemplate()));
        SeenPreview seen;
        auto header = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("ID")});
        header->addRow({QStringLiteral("XS1")});
        const ReportDataSets data =
            MakePrintData(productRows(), ProductAliases, header, {QStringLiteral("ID=出货单号")});
        QCOMPARE(data.names().size(), 2);
        QVERIFY(data.find(QStringLiteral("dbt")));
        ui.answerDialog(recordPreview(seen));
        // Returns true even though the recorded dialog was rejected; closing the preview is not a
        // failure.
        QVERIFY(PrintWithTemplate(f.session(), ui, data, path, PrintMode::Preview));
        QVERIFY(seen.ran);
        QCOMPARE(seen.pages, 3);
        QCOMPARE(seen.windowTitle, QStringLiteral("打印预览 - depot"));
        QVERIFY(seen.firstPageText.contains(QStringLiteral("库存商品汇总表")));
        QVERIFY(seen.firstPageText.contains(QStringLiteral("SP1000")));
        QVERIFY(seen.firstPageText.contains(QStringLiteral("Page 1 of 3")));
        QVERIFY(seen.printEnabled);
        QCOMPARE(ui.dialogTitles(), QStringList{QStringLiteral("打印预览 - depot")});
        // No message boxes at all, only the preview dialog.
        QVERIFY(ui.texts().isEmpty());
    }

    // A template path that was never written still opens a preview with zero pages and no message;
    // the second half checks that an empty preview disables everything but Close and ignores
    // navigation, find and export.
    void missingTemplateGivesAnEmptyPreview()
    {
        BookFixture f(false);
        QVERIFY(f.ok());
        ScriptedInteraction ui;
        SeenPreview seen;
        ui.answerDialog(recordPreview(seen));
        QVERIFY(PrintWithTemplate(f.session(), ui, MakePrintData(productRows(), ProductAliases),
                                  f.appDir() + QStringLiteral("report/stock.fr3"), PrintMode::Preview));
        QVERIFY(seen.ran);
        QCOMPARE(seen.pages, 0);
        QVERIFY(!seen.printEnabled);
        QVERIFY(ui.texts().isEmpty());

        PreviewFixture p;
        QVERIFY(p.f.ok());
        TFReportPreview &preview = p.open(PreparedReport());
        // With no pages the current page is -1, not 0.
        QCOMPARE(preview.currentPage(), -1);
        for (const char *name : {"actPrint", "actExportPdf", "actFirst", "actPrevious", "actNext", "actLast",
                                 "actFind", "actZoomIn"})
            QVERIFY2(!p.enabled(name), name);
        QVERIFY(p.enabled("actClose"));
        // Must not move or fail; with no pages there is nothing to go to.
        preview.nextPage();
        QVERIFY(!preview.findText(QStringLiteral("x")));
        QVERIFY(!preview.exportPdf());
        // Neither find nor export raised a dialog or message on the empty preview.
        QVERIFY(p.ui.shown.isEmpty());
    }

    // The template file does not exist, yet design mode hands its path to the designer hook; the
    // empty header still counts, giving two dataset names.
    void designModeOpensTheDesignerWithTheData()
    {
        BookFixture f(false);
        QVERIFY(f.ok());
        ScriptedInteraction ui;
        QStringList designed;
        QStringList names;
        const QString path = f.appDir() + QStringLiteral("report/new.fr3");
        auto header = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("ID")});
        QVERIFY(PrintWithTemplate(f.session(), ui, MakePrintData(productRows(), ProductAliases, header, {}),
                                  path, PrintMode::Design, nullptr, recordDesigner(&designed, &names)));
        QCOMPARE(designed, QStringList{path});
        QCOMPARE(names.size(), 2);
        QVERIFY(ui.shown.isEmpty()); // no preview
    }

    // Uses the real designer rather than a hook: the timer fires once the modal loop is running,
    // records the window's class and modality, then closes it so PrintWithTemplate can return.
    void designModeRunsTheDesignerModally()
    {
        BookFixture f(false);
        QVERIFY(f.ok());
        ScriptedInteraction ui;
        const QString path = f.appDir() + QStringLiteral("report/depot.fr3");
        QVERIFY(writeFile(path, listTemplate()));
        const ReportDataSets data = MakePrintData(productRows(), ProductAliases);
        QString seenClass;
        bool seenModal = false;
        // Closed as soon as it is up; PrintWithTemplate returns only then.
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && w->inherits("quorlin::TFReportDesigner")) {
                    seenClass = QString::fromLatin1(w->metaObject()->className());
                    seenModal = w->windowModality() == Qt::ApplicationModal;
                    w->close();
                }
            }
        });
        QVERIFY(PrintWithTemplate(f.session(), ui, data, path, PrintMode::Design));
        QCOMPARE(seenClass, QStringLiteral("quorlin::TFReportDesigner"));
        QVERIFY(seenModal);
        QCoreApplication::processEvents();
        // Checks every top-level widget, hidden or not, so a designer that was merely hidden
        // instead of deleted would fail here.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!w->inherits("quorlin::TFReportDesigner"));
        QVERIFY2(ui.failures.isEmpty(), qPrintable(ui.failures.join(QLatin1Char('\n'))));
    }

    // Each row is a template that must be refused with one error message and no preview.
    void brokenTemplatesGiveAClearMessage_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("not xml") << QByteArray("这不是报表模板");
        // The first 700 bytes cut the XML mid-document, so it is not well formed.
        QTest::newRow("truncated") << listTemplate().left(700);
        QTest::newRow("wrong root") << QByteArray("<?xml version=\"1.0\"?><Report/>");
        // Replaces every Height="40" in the template, so several elements carry the unparsable
        // value.
        QTest::newRow("bad number") << listTemplate().replace("Height=\"40\"", "Height=\"abc\"");
        QTest::newRow("paper too small") << listTemplate().replace("PaperWidth=\"210\"", "PaperWidth=\"2\"");
        // 150 + 150 of margin exceeds the paper width of 210, leaving no printable width.
        QTest::newRow("margins eat the page") << listTemplate().replace(
            "LeftMargin=\"10\" RightMargin=\"10\"", "LeftMargin=\"150\" RightMargin=\"150\"");
        // The explicit length of 16 keeps the bytes after the leading zero byte, which would
        // otherwise end the literal.
        QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff\xfe<TfrxReport", 16);
    }

    // Writes the row's bytes as the template file and expects PrintWithTemplate to return false
    // after one error box captioned as an error.
    void brokenTemplatesGiveAClearMessage()
    {
        QFETCH(QByteArray, content);
        BookFixture f(false);
        QVERIFY(f.ok());
        ScriptedInteraction ui;
        const QString path = f.appDir() + QStringLiteral("report/bad.fr3");
        QVERIFY(writeFile(path, content));
        QVERIFY(!PrintWithTemplate(f.session(), ui, MakePrintData(productRows(), ProductAliases), path,
                                   PrintMode::Preview));
        QCOMPARE(ui.shown.size(), 1); // the message, no preview
        QCOMPARE(ui.shown.first().kind, QStringLiteral("message"));
        QCOMPARE(ui.shown.first().icon, MsgIcon::Error);
        QCOMPARE(ui.shown.first().caption, QStringLiteral("错误"));
        const QString text = ui.shown.first().text;
        QVERIFY2(text.size() > 8, qPrintable(text));
        // A sentence in Chinese.
        QVERIFY2(std::any_of(text.cbegin(), text.cend(),
                             [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; }),
                 qPrintable(text));
    }

    // The current page is 0-based while the page box is 1-based: page 0 shows 1 and the box
    // maximum equals the page count of 3.
    void navigatesPages()
    {
        PreviewFixture p;
        QVERIFY(p.f.ok());
        TFReportPreview &preview = p.open();
        QCOMPARE(preview.pageCount(), 3);
        QCOMPARE(preview.currentPage(), 0);
        QCOMPARE(preview.pageBox()->value(), 1);
        QCOMPARE(preview.pageBox()->maximum(), 3);
        QVERIFY(!p.enabled("actFirst"));
        QVERIFY(!p.enabled("actPrevious"));
        QVERIFY(p.enabled("actNext"));
        QVERIFY(p.enabled("actLast"));

        preview.action(QStringLiteral("actNext"))->trigger();
        QCOMPARE(preview.currentPage(), 1);
        QCOMPARE(preview.pageBox()->value(), 2);
        QVERIFY(p.enabled("actFirst"));
        preview.action(QStringLiteral("actLast"))->trigger();
        QCOMPARE(preview.currentPage(), 2);
        QVERIFY(!p.enabled("actNext"));
        QVERIFY(!p.enabled("actLast"));
        preview.nextPage(); // stays on the last page
        QCOMPARE(preview.currentPage(), 2);
        preview.action(QStringLiteral("actPrevious"))->trigger();
        QCOMPARE(preview.currentPage(), 1);
        preview.action(QStringLiteral("actFirst"))->trigger();
        QCOMPARE(preview.currentPage(), 0);

        // Typing a page number.
        preview.pageBox()->setValue(3);
        QCOMPARE(preview.currentPage(), 2);
        QVERIFY(
            preview.findChild<QLabel *>(QStringLiteral("lblPageTotal"))->text().contains(QLatin1String("3")));
        // Out-of-range requests are clamped: -4 goes to page 0 and 99 to the last page, 2.
        preview.showPage(-4);
        QCOMPARE(preview.currentPage(), 0);
        preview.showPage(99);
        QCOMPARE(preview.currentPage(), 2);
        QVERIFY(p.ui.shown.isEmpty());
    }

    // Zoom starts fitted to the width, then steps, clamps and refits; the expected values come
    // from the preview's step list.
    void zooms()
    {
        PreviewFixture p;
        QVERIFY(p.f.ok());
        TFReportPreview &preview = p.open();
        // Opens fitted to the page width.
        QCOMPARE(preview.zoomMode(), TFReportPreview::ZoomMode::PageWidth);
        // The fitted page must fit the viewport and leave less than 40 pixels spare.
        QVERIFY(preview.canvas()->width() <= preview.pageArea()->viewport()->width());
        QVERIFY(preview.canvas()->width() > preview.pageArea()->viewport()->width() - 40);

        const PreparedPage &page = preview.report().pages.first();
        preview.setZoom(1.0);
        QCOMPARE(preview.zoomMode(), TFReportPreview::ZoomMode::Fixed);
        QCOMPARE(preview.zoomLabel()->text(), QStringLiteral("100%"));
        const QSize at100 = preview.canvas()->size();
        // At 100% the canvas is the page's pixel size plus an 18-pixel border on each side,
        // allowing one pixel for rounding.
        QVERIFY(std::abs(at100.width() - 2 * 18 - page.widthPx()) <= 1);
        QVERIFY(std::abs(at100.height() - 2 * 18 - page.heightPx()) <= 1);

        preview.action(QStringLiteral("actZoomIn"))->trigger();
        // One step up from 1.0 is 1.25.
        QCOMPARE(preview.zoom(), 1.25);
        QCOMPARE(preview.zoomLabel()->text(), QStringLiteral("125%"));
        QVERIFY(preview.canvas()->width() > at100.width());
        preview.zoomOut();
        preview.zoomOut();
        // Two steps down from 1.25 pass 1.0 and land on 0.9.
        QCOMPARE(preview.zoom(), 0.9);
        QCOMPARE(preview.zoomLabel()->text(), QStringLiteral("90%"));
        // Twenty steps exceed the list in both directions, so zoom stops at MaxZoom and MinZoom
        // instead of overrunning.
        for (int i = 0; i < 20; ++i)
            preview.zoomIn();
        QCOMPARE(preview.zoom(), TFReportPreview::MaxZoom);
        for (int i = 0; i < 20; ++i)
            preview.zoomOut();
        QCOMPARE(preview.zoom(), TFReportPreview::MinZoom);
        preview.setZoom(0.3); // between steps
        preview.zoomIn();
        // From 0.3, which is not a step, zoomIn goes to the next step above it, 0.33.
        QCOMPARE(preview.zoom(), 0.33);

        // The two fit actions are exclusive: checking whole page unchecks page width, and the
        // whole page must fit both height and width.
        preview.action(QStringLiteral("actWholePage"))->trigger();
        QCOMPARE(preview.zoomMode(), TFReportPreview::ZoomMode::WholePage);
        QVERIFY(preview.action(QStringLiteral("actWholePage"))->isChecked());
        QVERIFY(!preview.action(QStringLiteral("actPageWidth"))->isChecked());
        QVERIFY(preview.canvas()->height() <= preview.pageArea()->height());
        QVERIFY(preview.canvas()->width() <= preview.pageArea()->viewport()->width());

        preview.action(QStringLiteral("actPageWidth"))->trigger();
        // Stored so the refit after widening the window can be compared.
        const double narrow = preview.zoom();
        // Fitting follows the window.
        preview.resize(1400, 780);
        QCoreApplication::processEvents();
        QVERIFY(preview.zoom() > narrow);
        QVERIFY(preview.canvas()->width() <= preview.pageArea()->viewport()->width());
        // Moving to another page keeps the fit.
        preview.nextPage();
        QCOMPARE(preview.zoomMode(), TFReportPreview::ZoomMode::PageWidth);
    }

    // Search covers all pages, wraps round, ignores case, starts from the page shown and reports a
    // miss with one message.
    void findsTextAcrossPages()
    {
        PreviewFixture p;
        QVERIFY(p.f.ok());
        TFReportPreview &preview = p.open();
        preview.findBox()->setText(QStringLiteral("保温杯"));
        QVERIFY(preview.findNext());
        QCOMPARE(preview.hitPage(), 0);
        QCOMPARE(preview.currentPage(), 0);
        // Kept so the wrapped search can be checked to return to the very same rectangle.
        const QRectF first = preview.hitRect();
        QVERIFY(!first.isEmpty());
        // The hit is the memo holding row 5's name.
        bool matches = false;
        for (const PreparedItem &item : preview.report().pages.first().items)
            matches = matches || (item.rect == first && item.text == QStringLiteral("不锈钢保温杯 5"));
        QVERIFY(matches);

        // The find action continues from the last hit: the next match is row 50 on page 2.
        preview.action(QStringLiteral("actFind"))->trigger();
        QCOMPARE(preview.hitPage(), 2);
        QCOMPARE(preview.currentPage(), 2);
        // Round to the start again.
        QVERIFY(preview.findText(QStringLiteral("保温杯")));
        QCOMPARE(preview.hitPage(), 0);
        QCOMPARE(preview.hitRect(), first);

        // A new search starts on the page shown; letter case does not matter.
        preview.showPage(1);
        // Starting from page 1, the lower-case term matches its upper-case codes (SP1024 and on),
        // so the hit stays on page 1 rather than going back to page 0.
        QVERIFY(preview.findText(QStringLiteral("sp10")));
        QCOMPARE(preview.hitPage(), 1);
        QVERIFY(p.ui.shown.isEmpty());

        QVERIFY(!preview.findText(QStringLiteral("不存在的内容")));
        // The expected text comes from notFoundMessage, and the next line pins its exact wording;
        // the current page stays 1 after a miss.
        QCOMPARE(p.ui.texts(), QStringList{TFReportPreview::notFoundMessage(QStringLiteral("不存在的内容"))});
        QCOMPARE(p.ui.lastText(), QStringLiteral("没有找到“不存在的内容”。"));
        QCOMPARE(preview.currentPage(), 1);
        // An empty search returns false without a second message, so the shown count stays 1.
        QVERIFY(!preview.findText(QString()));
        QCOMPARE(p.ui.shown.size(), 1);
    }

    void showsTheEngineWarningOnce()
    {
        // Inserts a barcode view into the master-data band through the %EXTRA% marker; preparing
        // it must produce a warning message.
        const QByteArray withBarcode = listTemplate(QStringLiteral(
            "<TfrxBarcodeView Name=\"Bar1\" Left=\"560\" Top=\"0\" Width=\"150\" Height=\"40\"/>"));
        const PreparedReport report = prepared(withBarcode);
        QVERIFY(!report.warningMessage().isEmpty());
        PreviewFixture p;
        QVERIFY(p.f.ok());
        TFReportPreview &preview = p.open(report);
        // Opening the preview shows the warning once, as a warning box, with the report's own
        // text.
        QCOMPARE(p.ui.shown.size(), 1);
        QCOMPARE(p.ui.shown.first().text, report.warningMessage());
        QCOMPARE(p.ui.shown.first().icon, MsgIcon::Warning);
        // Neither re-showing the window nor calling showWarningOnce again adds a message.
        preview.hide();
        preview.show();
        QCoreApplication::processEvents();
        preview.showWarningOnce();
        QCOMPARE(p.ui.shown.size(), 1);
        // The report is shown all the same.
        QCOMPARE(preview.pageCount(), 3);

        // A report without a warning opens with no message at all.
        PreviewFixture clean;
        clean.open();
        QVERIFY(clean.ui.shown.isEmpty());
    }

    // Replaces the print dialog with a function that records what was offered and then sends page
    // 3 alone to a PDF.
    void printsThroughThePrintDialog()
    {
        PreviewFixture p;
        QVERIFY(p.f.ok());
        TFReportPreview &preview = p.open();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
        int offeredFrom = 0;
        int offeredTo = 0;
        QString docName;
        preview.setPrintDialogRunner([&](QPrinter &printer) {
            offeredFrom = printer.fromPage();
            offeredTo = printer.toPage();
            docName = printer.docName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPrintRange(QPrinter::PageRange);
            // Pages are 1-based here: 3..3 is the last page only, so SP1059 must appear and SP1000
            // must not.
            printer.setFromTo(3, 3);
            return true;
        });
        QVERIFY(preview.action(QStringLiteral("actPrint"))->isEnabled());
        preview.action(QStringLiteral("actPrint"))->trigger();
        // The preview offers the whole range 1..3 and names the job after the preview's title.
        QCOMPARE(offeredFrom, 1);
        QCOMPARE(offeredTo, 3);
        QCOMPARE(docName, QStringLiteral("list"));
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY(p.ui.shown.isEmpty());
        if (!CanReadPdfText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString text = PdfText(pdf, false);
        QVERIFY2(text.contains(QStringLiteral("SP1059")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("SP1000")));

        // Cancelled: nothing printed.
        QFile::remove(pdf);
        preview.setPrintDialogRunner([](QPrinter &) { return false; });
        // A runner returning false counts as cancel: print() returns false and no file is written.
        QVERIFY(!preview.print());
        QVERIFY(!QFile::exists(pdf));
    }

    // Export asks for a path through a save dialog, adds ".pdf" when missing, and reports write
    // failures as error messages.
    void exportsPdf()
    {
        PreviewFixture p;
        QVERIFY(p.f.ok());
        TFReportPreview &preview = p.open();
        QTemporaryDir dir;
        // Without an extension the file gets ".pdf".
        p.ui.answer(dir.filePath(QStringLiteral("库存汇总")));
        preview.action(QStringLiteral("actExportPdf"))->trigger();
        const QString pdf = dir.filePath(QStringLiteral("库存汇总.pdf"));
        QVERIFY(QFileInfo(pdf).size() > 0);
        QCOMPARE(p.ui.shown.size(), 1);
        QCOMPARE(p.ui.shown.first().kind, QStringLiteral("save"));
        QCOMPARE(p.ui.shown.first().caption, QStringLiteral("导出PDF"));
        QVERIFY(p.ui.shown.first().confirmOverwrite); // an existing file is replaced only after asking
        // The suggested file name comes from the preview title "list".
        QVERIFY(p.ui.shown.first().text.endsWith(QStringLiteral("list.pdf"))); // the suggested name
        QVERIFY(!p.ui.answersLeft());

        // Cancelled: nothing written.
        p.ui.answer(QString());
        // An empty answer means the dialog was cancelled; exportPdf returns false.
        QVERIFY(!preview.exportPdf());
        // A folder that cannot be written: the engine's message.
        p.ui.answer(dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
        QVERIFY(!preview.exportPdf());
        QCOMPARE(p.ui.shown.last().icon, MsgIcon::Error);
        QVERIFY(!p.ui.shown.last().text.isEmpty());

        // Only text extraction needs pdftotext; the cancel and error paths above run either way.
        if (!CanReadPdfText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString text = PdfText(pdf, false);
        QVERIFY2(text.contains(QStringLiteral("库存商品汇总表")), qPrintable(text));
        QVERIFY2(RadicalsIn(text).isEmpty(), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("SP1000")));
        QVERIFY(text.contains(QStringLiteral("SP1059")));
        // pdftotext ends each page with a form feed, so three pages give three.
        QCOMPARE(text.count(QLatin1Char('\f')), 3); // one form feed per page
    }

    // Saves two screenshots for a person to inspect, only when QUORLIN_SCREENSHOT_DIR is set: the
    // first after finding the search term, the second fitted to the whole page on the last page.
    void grabForALook()
    {
        const QString folder = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("QUORLIN_SCREENSHOT_DIR not set");
        PreviewFixture p;
        QVERIFY(p.f.ok());
        TFReportPreview &preview = p.open(prepared(), QStringLiteral("depot"));
        preview.resize(1100, 800);
        QCoreApplication::processEvents();
        preview.findBox()->setText(QStringLiteral("保温杯"));
        preview.findNext();
        QCoreApplication::processEvents();
        // Creates the folder and any missing parents so save() has somewhere to write.
        QDir().mkpath(folder);
        QVERIFY(preview.grab().save(QDir(folder).filePath(QStringLiteral("report_preview.png"))));
        preview.fitWholePage();
        preview.lastPage();
        QCoreApplication::processEvents();
        QVERIFY(preview.grab().save(QDir(folder).filePath(QStringLiteral("report_preview_whole.png"))));
    }
};

// Creates the application and runs every private slot as a test; the moc include is needed because
// the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestPreviewWindow)
#include "tst_preview_window.moc"
