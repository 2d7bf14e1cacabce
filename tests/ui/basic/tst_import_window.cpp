// The import window end to end, offscreen: choosing and reading .csv, .xlsx and .xls files, the two field
// lists, automatic mapping, dragging in both directions (through the models and through real drops on
// the views), 取消映射, the unmapped-field question, the progress bar, the result and error messages,
// files that cannot be read (one that crashes the .xls reader among them), and the functions the
// product list and the partner windows open it with.
#include "book_fixture.h"
#include "scripted_interaction.h"

#include "base/progress_dialog.h"
#include "basic/import_field_models.h"
#include "basic/import_window.h"
#include "basic/sheet_reader_process.h"
#include "basic/spreadsheet.h"
#include "data/connection.h"
#include "gridviews/xlsx_library.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// Builds a path to a file shipped with the tests, as opposed to the ones initTestCase writes into
// the temporary directory. The name is appended after the import subfolder exactly as given.
QString fixture(const QString &name)
{
    return QStringLiteral(QUORLIN_TEST_FIXTURES_DIR "/import/") + name;
}

// Returns false when the file cannot be opened or when fewer bytes were written than asked. An
// empty array writes nothing and still returns true, which is how the empty-sheet case gets its
// empty file.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(data) == data.size();
}

// Only the first column of each result row is read, so the queries in this file join several
// fields with '|' into one value. A NULL becomes the text "<NULL>" so it stays distinct from an
// empty string in comparisons.
QStringList column(Connection &book, const QString &sql)
{
    QSqlQuery q = book.exec(sql);
    QStringList out;
    while (q.next())
        out << (q.value(0).isNull() ? QStringLiteral("<NULL>") : q.value(0).toString());
    return out;
}

// Reads the display text of column `col` for every top-level row of the model. Rows under a parent
// are not visited.
QStringList modelColumn(const QAbstractItemModel *model, int col)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->index(r, col).data().toString();
    return out;
}

// Collects the horizontal header captions, left to right, for comparison with the expected column
// titles.
QStringList headers(const QAbstractItemModel *model)
{
    QStringList out;
    for (int c = 0; c < model->columnCount(); ++c)
        out << model->headerData(c, Qt::Horizontal).toString();
    return out;
}

// "field=header" for each mapped target, in target order.
QStringList mappedPairs(const ImportMapping &m)
{
    // Targets that are not mapped are skipped, so an empty result means nothing is mapped at all.
    QStringList out;
    for (const ImportTarget &t : m.targets())
        if (t.isMapped())
            out << t.field + u'=' + t.sourceHeader;
    return out;
}

// Matches on the column-0 text of the first row that has it. The result is -1 when no row has that
// text.
int rowOf(const QAbstractItemModel *model, const QString &text)
{
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 0).data().toString() == text)
            return r;
    return -1;
}

// Bundles a book, a scripted interaction and the window under test. The window is declared last,
// so it is destroyed before the interaction and the book it was built from.
struct ImportFixture
{
    BookFixture f;
    ScriptedInteraction ui;
    std::unique_ptr<TFInputBase> window;

    // Replaces any window opened before. The window is shown so that the isVisible checks on the
    // progress bar and the window itself mean something.
    TFInputBase &open(const QString &table)
    {
        window = std::make_unique<TFInputBase>(f.session(), ui, table);
        window->show();
        return *window;
    }
    // 浏览... answered with `path`, then 读入文件.
    bool load(const QString &path)
    {
        // The queued answer is consumed by the file dialog that 浏览... opens. An empty answer
        // stands for a cancelled dialog.
        ui.answer(path);
        window->browseButton()->click();
        // 读入文件 stays disabled when no path was taken, so this returns false without any attempt to
        // read.
        if (!window->readButton()->isEnabled())
            return false;
        window->readButton()->click();
        // hasSheet is false when the read failed; unreadableFiles relies on this to see the load
        // refused.
        return window->hasSheet();
    }
    // A drag of the source named `header` onto the target captioned `caption`, through the models.
    bool dragSourceOnTarget(const QString &header, const QString &caption)
    {
        // Both rows are looked up by their column-0 text.
        const int source = rowOf(window->sourceModel(), header);
        const int target = rowOf(window->targetModel(), caption);
        std::unique_ptr<QMimeData> mime(
            window->sourceModel()->mimeData({window->sourceModel()->index(source, 0)}));
        // A null mime object means the model refused to start the drag, and this is reported as a
        // failed drag.
        if (!mime)
            return false;
        const QModelIndex on = window->targetModel()->index(target, 0);
        // canDropMimeData is asked first, as a view would ask, and the drop is made only if it is
        // accepted. A row and column of -1 with parent `on` mean a drop onto the item itself, not
        // between rows.
        return window->targetModel()->canDropMimeData(mime.get(), Qt::CopyAction, -1, -1, on) &&
               window->targetModel()->dropMimeData(mime.get(), Qt::CopyAction, -1, -1, on);
    }
    // A drag of the target captioned `caption` back onto the source list.
    bool dragTargetBack(const QString &caption)
    {
        const int target = rowOf(window->targetModel(), caption);
        // The drag starts from column 1, the cell that shows the mapped header. mappingByHand
        // shows that an unmapped target yields no mime data.
        std::unique_ptr<QMimeData> mime(
            window->targetModel()->mimeData({window->targetModel()->index(target, 1)}));
        if (!mime)
            return false;
        // A drop onto the root of the source model with row -1 stands for a release over the empty
        // part of the source list.
        return window->sourceModel()->dropMimeData(mime.get(), Qt::CopyAction, -1, -1, QModelIndex());
    }
    int count(const QString &table)
    {
        // The table name is pasted into the SQL text, so callers pass only fixed table names.
        return f.book().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    }
};

// A one-sheet workbook written through libxlsxwriter: text cells, numbers (a QVariant double) and dates.
bool writeXlsx(const QString &path, const char *sheetName, const QList<QVariantList> &rows, QString *error)
{
    // When the library cannot be loaded, its error text is handed back so that initTestCase fails
    // with it.
    const XlsxLibrary &x = LoadXlsxLibrary();
    if (!x.ok()) {
        *error = x.error;
        return false;
    }
    // The options are value-initialised, which leaves every workbook option at its zero default.
    lxw_workbook_options options{};
    lxw_workbook *wb = x.workbookNewOpt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *ws = x.workbookAddWorksheet(wb, sheetName);
    // One date format is shared by every date cell in the sheet.
    lxw_format *dateFormat = x.workbookAddFormat(wb);
    x.formatSetNumFormat(dateFormat, "yyyy-mm-dd");
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows.at(r).size(); ++c) {
            const QVariant &cell = rows.at(r).at(c);
            const auto row = lxw_row_t(r);
            const auto col = lxw_col_t(c);
            // Doubles become number cells, and QDate values become date-time cells at midnight
            // with the shared format. Anything else is written as UTF-8 text. An empty string
            // leaves the cell blank, so {"A02","梨","",2.0,""} has no 规格 and no 最低库存, and those
            // columns are imported as NULL.
            if (cell.typeId() == QMetaType::Double) {
                x.worksheetWriteNumber(ws, row, col, cell.toDouble(), nullptr);
            } else if (cell.typeId() == QMetaType::QDate) {
                const QDate d = cell.toDate();
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                x.worksheetWriteDatetime(ws, row, col, &dt, dateFormat);
            } else if (!cell.toString().isEmpty()) {
                x.worksheetWriteString(ws, row, col, cell.toString().toUtf8().constData(), nullptr);
            }
        }
    }
    // Closing the workbook is what writes the file; any error code is turned into text with the
    // library's own message.
    const lxw_error result = x.workbookClose(wb);
    if (result != LXW_NO_ERROR)
        *error = QString::fromUtf8(x.strerror(result));
    return result == LXW_NO_ERROR;
}

// The automatic mapping expected for products.csv and products.xls: each of the seven headers
// equals a PRODUCT caption and is listed in target order. 到货日期 has no such caption and stays a
// source.
const QStringList kProductCsvPairs{"NewID=商品编号", "Name=商品名称",      "Unit=单位",  "Price=单价",
                                   "MPrice=市场价",  "MinAmount=最低库存", "Remark=备注"};
// Produces one line per product, fields joined with '|', and COALESCE makes NULLs visible. IsDel
// and IsSelect are joined with no separator, so "00" means both are 0.
const QString kProductQuery =
    QStringLiteral("SELECT NewID || '|' || Name || '|' || COALESCE(Unit,'<NULL>') || '|' || "
                   "COALESCE(Price,'<NULL>') || '|' || "
                   "COALESCE(MinAmount,'<NULL>') || '|' || COALESCE(Remark,'<NULL>') || '|' || IsDel || "
                   "IsSelect FROM PRODUCT "
                   "ORDER BY NewID");
// The embedded comma, the line break inside a field and the quotes in the third name must all come
// through the read unchanged.
const QStringList kProductRows{"X001|衬衫|件|12.5|3.0|含,逗号|00", "X002|裤子|条|30.0|<NULL>|两行\n备注|00",
                               "X003|O'Neil \"100%\" a_b|<NULL>|8.0|1.25|<NULL>|00"};

} // namespace

// The test functions run in their declaration order, and all of them share the temporary directory
// that initTestCase fills.
class TestImportWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opensEmpty_data();
    void opensEmpty();
    void choosingAFile();
    void importsFiles_data();
    void importsFiles();
    void mappingByHand();
    void dropsOnTheViews();
    void unmappedQuestion();
    void typeErrorStopsAtTheRow_data();
    void typeErrorStopsAtTheRow();
    void aRerunAsksAboutNumbersAlreadyInTheBook();
    void productsAreFiledInTheCategoriesTheyName();
    void unreadableFiles_data();
    void unreadableFiles();
    void headerOnlySheet();
    void closingWaitsForTheImport();
    void cancelledImportWritesNothing();
    void cancelInTheRealProgressDialog();
    void runImport();
    void runProductImport();
    void screenshot();

private:
    // Every generated file lives in m_dir, which exists for the whole run. Files written by
    // initTestCase are therefore there for each later test.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestImportWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(writeXlsx(path(QStringLiteral("products.xlsx")), "商品",
                       {{"商品编号", "商品名称", "规格", "单价", "最低库存"},
                        {"A01", "苹果", "大", 3.5, 10.0},
                        {"A02", "梨", "", 2.0, ""}},
                       &error),
             qPrintable(error));
    // The mobile number is written as a number cell. importsFiles expects it back as plain digits
    // with no decimal part.
    QVERIFY2(writeXlsx(path(QStringLiteral("clients.xlsx")), "客户",
                       {{"姓名", "手机", "登记日期", "默认"},
                        {"张三", 13800138000.0, QDate(2024, 5, 6), "是"},
                        {"李四", "", "", ""}},
                       &error),
             qPrintable(error));
    // The file uses CRLF line ends, a quoted field holding a comma, and an empty last field on the
    // first data row. That empty field is expected to import as NULL.
    QVERIFY(writeFile(
        path(QStringLiteral("clients.csv")),
        QStringLiteral("姓名,手机,地址,备注\r\n王五,13900000000,北京,\r\n赵六,,\"上海,浦东\",老客户\r\n")
            .toUtf8()));
}

// Mode is 0 for PRODUCT and 1 for CLIENT and DEPOT. The captions are the whole target list in the
// order the window must show it.
void TestImportWindow::opensEmpty_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("products") << "PRODUCT" << 0
                              << QStringList{"商品编号", "商品名称", "商品类别", "商品简码",
                                             "单位",     "规格",     "颜色",     "单价",
                                             "市场价",   "最低库存", "品牌",     "生产厂商",
                                             "原始编号", "备注",     "操作员",   "是否禁用"};
    QTest::newRow("clients") << "CLIENT" << 1 << QStringList{"姓名", "单位名称", "性别",     "手机", "电话",
                                                             "QQ",   "旺旺",     "传真",     "邮箱", "网址",
                                                             "邮编", "地址",     "登记日期", "备注", "默认"};
    QTest::newRow("depots") << "DEPOT" << 1
                            << QStringList{"仓库名称", "负责人", "联系电话", "仓库地址", "备注", "默认仓库"};
}

void TestImportWindow::opensEmpty()
{
    QFETCH(QString, table);
    QFETCH(int, mode);
    QFETCH(QStringList, captions);
    ImportFixture x;
    QVERIFY2(x.f.ok(), qPrintable(x.f.error()));
    TFInputBase &w = x.open(table);
    QCOMPARE(w.windowTitle(), QStringLiteral("导入窗口"));
    QCOMPARE(w.mode(), mode);
    QCOMPARE(w.browseButton()->text(), QStringLiteral("浏览..."));
    QCOMPARE(w.readButton()->text(), QStringLiteral("读入文件"));
    QCOMPARE(w.loadButton()->text(), QStringLiteral("导入数据"));
    QCOMPARE(w.closeButton()->text(), QStringLiteral("关闭"));
    QCOMPARE(w.autoMapButton()->text(), QStringLiteral("自动映射"));
    QCOMPARE(w.clearMapButton()->text(), QStringLiteral("取消映射"));
    QVERIFY(w.pathEdit()->isReadOnly());
    QVERIFY(!w.readButton()->isEnabled());
    QVERIFY(!w.loadButton()->isEnabled());
    // The progress bar stays hidden until an import runs.
    QVERIFY(!w.progressBar()->isVisible());

    QStringList labels;
    for (const QLabel *l : w.findChildren<QLabel *>())
        labels << l->text();
    QVERIFY(labels.contains(QStringLiteral("文件路径：")));
    // The hint text must match exactly, line breaks included.
    QVERIFY(labels.contains(
        QStringLiteral("映射方法如下：\n从左侧的源文件字段名列表中点住左键拖动，放入\n右侧合适的目标字段中。"
                       "把右侧项目中的字段名从\n右边拖到左边，则将其从字段映射中删除。")));
    QStringList groups;
    for (const QGroupBox *g : w.findChildren<QGroupBox *>())
        groups << g->title();
    // The two group boxes are expected in the order findChildren returns them.
    QCOMPARE(groups, (QStringList{"外部字段名", "映射内部字段名"}));
    QCOMPARE(headers(w.sourceModel()), (QStringList{"字段名", "索引号"}));
    QCOMPARE(headers(w.targetModel()), (QStringList{"本地字段名", "映射字段名"}));

    QCOMPARE(w.sourceModel()->rowCount(), 0);
    QCOMPARE(modelColumn(w.targetModel(), 0), captions);
    // A freshly opened window maps nothing, so every mapping cell is empty.
    QCOMPARE(modelColumn(w.targetModel(), 1), QStringList(captions.size(), QString()));
    // Opening the window shows no dialog or message.
    QVERIFY(x.ui.shown.isEmpty());
}

void TestImportWindow::choosingAFile()
{
    ImportFixture x;
    QVERIFY(x.f.ok());
    TFInputBase &w = x.open(QStringLiteral("PRODUCT"));
    // The first browse is cancelled. The path stays empty and 读入文件 stays disabled.
    x.ui.answer(QString()); // cancelled
    w.browseButton()->click();
    QCOMPARE(x.ui.shown.size(), 1);
    QCOMPARE(x.ui.shown.at(0).kind, QStringLiteral("open"));
    // The filter offered by the open dialog must name all three file patterns.
    for (const char *pattern : {"*.xls", "*.xlsx", "*.csv"})
        QVERIFY2(x.ui.shown.at(0).text.contains(QLatin1String(pattern)), qPrintable(x.ui.shown.at(0).text));
    QVERIFY(w.pathEdit()->text().isEmpty());
    QVERIFY(!w.readButton()->isEnabled());

    const QString file = fixture(QStringLiteral("products.csv"));
    x.ui.answer(file);
    w.browseButton()->click();
    // The path is displayed with the platform's native separators.
    QCOMPARE(w.pathEdit()->text(), QDir::toNativeSeparators(file));
    QVERIFY(w.readButton()->isEnabled());
    QVERIFY(!w.loadButton()->isEnabled());
    QVERIFY(!w.hasSheet());

    w.readButton()->click();
    QVERIFY(w.hasSheet());
    QVERIFY(w.loadButton()->isEnabled());
    // The sheet view: the header row and the three data rows, rows numbered as in the spreadsheet.
    const QAbstractItemModel *sheet = w.sheetView()->model();
    // Four rows are the header row plus three data rows, and eight columns are the eight headers.
    // Columns are lettered from A and rows are numbered from 1, so the fourth row's header reads
    // "4".
    QCOMPARE(sheet->rowCount(), 4);
    QCOMPARE(sheet->columnCount(), 8);
    QCOMPARE(sheet->headerData(0, Qt::Horizontal).toString(), QStringLiteral("A"));
    QCOMPARE(sheet->headerData(3, Qt::Vertical).toString(), QStringLiteral("4"));
    QCOMPARE(sheet->index(0, 1).data().toString(), QStringLiteral("商品名称"));
    QCOMPARE(sheet->index(3, 0).data().toString(), QStringLiteral("X003"));

    // Choosing another file asks for 读入文件 again before anything can be imported.
    x.ui.answer(path(QStringLiteral("products.xlsx")));
    w.browseButton()->click();
    QVERIFY(!w.loadButton()->isEnabled());
    QVERIFY(w.readButton()->isEnabled());
    // Nothing unexpected was recorded by the scripted interaction during the whole sequence.
    QVERIFY(x.ui.failures.isEmpty());
}

void TestImportWindow::importsFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("drags"); // "header>caption" dragged after the automatic mapping
    // "field=header" for each mapped target, in target order, as mappedPairs builds it.
    QTest::addColumn<QStringList>("pairs");
    // The headers expected to be left in the source list. When this is not empty, importsFiles
    // answers the unmapped-field question with no.
    QTest::addColumn<QStringList>("unmapped");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("rows");

    // The .csv and .xls fixtures hold the same sheet, so both rows share the expected mapping and
    // rows.
    QTest::newRow(".csv into PRODUCT")
        << fixture(QStringLiteral("products.csv")) << "PRODUCT" << QStringList() << kProductCsvPairs
        << QStringList{"到货日期"} << kProductQuery << kProductRows;
    QTest::newRow(".xls into PRODUCT")
        << fixture(QStringLiteral("products.xls")) << "PRODUCT" << QStringList() << kProductCsvPairs
        << QStringList{"到货日期"} << kProductQuery << kProductRows;
    // Every header matches a caption, so no question is asked. The blank cells of A02 come back as
    // NULL. The query also compares the length of the generated ID with a fixed value.
    QTest::newRow(".xlsx into PRODUCT")
        << path(QStringLiteral("products.xlsx")) << "PRODUCT" << QStringList()
        << QStringList{"NewID=商品编号", "Name=商品名称", "Spec=规格", "Price=单价", "MinAmount=最低库存"}
        << QStringList()
        << "SELECT NewID || '|' || Name || '|' || COALESCE(Spec,'<NULL>') || '|' || Price || '|' || "
           "COALESCE(MinAmount,'<NULL>') || '|' || length(ID) FROM PRODUCT ORDER BY NewID"
        << QStringList{"A01|苹果|大|3.5|10.0|38", "A02|梨|<NULL>|2.0|<NULL>|38"};
    // The empty mobile of the first client and the empty remark both become NULL. The quoted
    // address keeps its comma, and the three flag columns default to 0, giving "000".
    QTest::newRow(".csv into CLIENT")
        << path(QStringLiteral("clients.csv")) << "CLIENT" << QStringList()
        << QStringList{"Name=姓名", "Mobile=手机", "Address=地址", "Remark=备注"} << QStringList()
        << "SELECT Name || '|' || COALESCE(Mobile,'<NULL>') || '|' || Address || '|' || "
           "COALESCE(Remark,'<NULL>') "
           "|| '|' || IsDefault || IsSelect || IsDel FROM CLIENT ORDER BY ID"
        << QStringList{"王五|13900000000|北京|<NULL>|000", "赵六|<NULL>|上海,浦东|老客户|000"};
    // The date cell comes back as date text with a midnight time, "是" is stored as 1, and the
    // blank cells of the second client are NULL.
    QTest::newRow(".xlsx into CLIENT")
        << path(QStringLiteral("clients.xlsx")) << "CLIENT" << QStringList()
        << QStringList{"Name=姓名", "Mobile=手机", "RegisterDate=登记日期", "IsDefault=默认"} << QStringList()
        << "SELECT Name || '|' || COALESCE(Mobile,'<NULL>') || '|' || COALESCE(RegisterDate,'<NULL>') || '|' "
           "|| "
           "COALESCE(IsDefault,'<NULL>') FROM CLIENT ORDER BY ID"
        << QStringList{"张三|13800138000|2024-05-06 00:00:00|1", "李四|<NULL>|<NULL>|<NULL>"};
    // A sheet whose headers are not the client captions: mapped by hand.
    QTest::newRow(".xls into CLIENT")
        << fixture(QStringLiteral("products.xls")) << "CLIENT"
        << QStringList{"商品名称>姓名", "商品编号>电话"}
        << QStringList{"Name=商品名称", "Tel=商品编号", "Remark=备注"}
        << QStringList{"单位", "单价", "市场价", "最低库存", "到货日期"}
        << "SELECT Name || '|' || Tel || '|' || COALESCE(Remark,'<NULL>') FROM CLIENT ORDER BY ID"
        << QStringList{"衬衫|X001|含,逗号", "裤子|X002|两行\n备注", "O'Neil \"100%\" a_b|X003|<NULL>"};
}

void TestImportWindow::importsFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(QStringList, drags);
    QFETCH(QStringList, pairs);
    QFETCH(QStringList, unmapped);
    QFETCH(QString, query);
    QFETCH(QStringList, rows);

    ImportFixture x;
    QVERIFY2(x.f.ok(), qPrintable(x.f.error()));
    TFInputBase &w = x.open(table);
    // On failure, everything the interaction displayed is printed.
    QVERIFY2(x.load(file), qPrintable(x.ui.texts().join(u'\n')));
    for (const QString &drag : drags)
        QVERIFY2(x.dragSourceOnTarget(drag.section(u'>', 0, 0), drag.section(u'>', 1)), qPrintable(drag));
    QCOMPARE(mappedPairs(w.mapping()), pairs);
    QCOMPARE(modelColumn(w.sourceModel(), 0), unmapped);
    // The mapped pairs are shown in the target list.
    for (const QString &pair : pairs) {
        const ImportTarget *target = nullptr;
        for (const ImportTarget &t : w.mapping().targets())
            if (t.field == pair.section(u'=', 0, 0))
                target = &t;
        QVERIFY(target);
        QCOMPARE(w.targetModel()->index(rowOf(w.targetModel(), target->caption), 1).data().toString(),
                 pair.section(u'=', 1));
    }

    // A snapshot taken inside the importProgress handler, which runs during the import. The
    // connection is direct because the window and the test object share a thread.
    struct Step
    {
        int done, total;
        bool barShown;
        int barValue, barMaximum;
        bool loadEnabled;
    };
    QList<Step> steps;
    connect(&w, &TFInputBase::importProgress, this, [&](int done, int total) {
        steps << Step{done,
                      total,
                      w.progressBar()->isVisible(),
                      w.progressBar()->value(),
                      w.progressBar()->maximum(),
                      w.loadButton()->isEnabled()};
    });
    // Remembers how many dialogs were already shown, so that only those shown by the import are
    // checked below.
    const qsizetype shownBefore = x.ui.shown.size();
    // The question is only asked when sources remain; answering no lets the import go on.
    if (!unmapped.isEmpty())
        x.ui.answer(false); // no, do not go back to the mapping
    w.loadButton()->click();

    QCOMPARE(column(x.f.book(), query), rows);
    QCOMPARE(w.importedCount(), int(rows.size()));
    // The question when sources are left, then the result: warning icon, no caption.
    QList<ScriptedInteraction::Shown> shown = x.ui.shown.mid(shownBefore);
    if (!unmapped.isEmpty()) {
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.first().kind, QStringLiteral("yesno"));
        QCOMPARE(shown.first().text, QString::fromUtf8(importtexts::UnmappedQuestion));
        QCOMPARE(shown.first().caption, QString());
        QCOMPARE(shown.first().icon, MsgIcon::Information);
        shown.removeFirst();
    }
    QCOMPARE(shown.size(), 1);
    // The result message counts the rows of this run. It uses a warning icon and no caption.
    QCOMPARE(shown.first().text, QStringLiteral("成功导入 %1 记录").arg(rows.size()));
    QCOMPARE(shown.first().caption, QString());
    QCOMPARE(shown.first().icon, MsgIcon::Warning);

    // One progress step per row, the bar shown and following, nothing else startable meanwhile.
    QCOMPARE(steps.size(), rows.size());
    for (int i = 0; i < steps.size(); ++i) {
        QCOMPARE(steps.at(i).done, i + 1);
        QCOMPARE(steps.at(i).total, int(rows.size()));
        QVERIFY(steps.at(i).barShown);
        QCOMPARE(steps.at(i).barValue, i + 1);
        QCOMPARE(steps.at(i).barMaximum, int(rows.size()));
        QVERIFY(!steps.at(i).loadEnabled);
    }
    // Once finished, the bar is left at its maximum and hidden again, and 导入数据 is enabled again.
    QCOMPARE(w.progressBar()->value(), w.progressBar()->maximum());
    QVERIFY(!w.progressBar()->isVisible());
    QVERIFY(w.loadButton()->isEnabled());
    QVERIFY(x.ui.failures.isEmpty());
    // Every queued answer was used, so no expected question was skipped.
    QVERIFY(!x.ui.answersLeft());
}

void TestImportWindow::mappingByHand()
{
    ImportFixture x;
    QVERIFY(x.f.ok());
    TFInputBase &w = x.open(QStringLiteral("PRODUCT"));
    QVERIFY(x.load(fixture(QStringLiteral("products.csv"))));
    QCOMPARE(mappedPairs(w.mapping()), kProductCsvPairs);
    QCOMPARE(modelColumn(w.sourceModel(), 0), QStringList{"到货日期"});
    // The index column gives the source's column in the sheet, counted from 0: 到货日期 is the eighth
    // header, so it is 7.
    QCOMPARE(modelColumn(w.sourceModel(), 1), QStringList{"7"});

    // 取消映射: every source back, in target order, after the one still listed.
    w.clearMapButton()->click();
    QVERIFY(mappedPairs(w.mapping()).isEmpty());
    QCOMPARE(modelColumn(w.sourceModel(), 0),
             (QStringList{"到货日期", "商品编号", "商品名称", "单位", "单价", "市场价", "最低库存", "备注"}));
    // The returned sources keep their sheet column numbers, 0 to 6, after the 7 of 到货日期.
    QCOMPARE(modelColumn(w.sourceModel(), 1), (QStringList{"7", "0", "1", "2", "3", "4", "5", "6"}));
    QCOMPARE(modelColumn(w.targetModel(), 1), QStringList(w.targetModel()->rowCount(), QString()));

    // A source dragged onto a target: mapped, gone from the sources, shown beside the target.
    QVERIFY(x.dragSourceOnTarget(QStringLiteral("商品名称"), QStringLiteral("商品名称")));
    QCOMPARE(mappedPairs(w.mapping()), QStringList{"Name=商品名称"});
    QCOMPARE(rowOf(w.sourceModel(), QStringLiteral("商品名称")), -1);
    const QModelIndex nameTarget =
        w.targetModel()->index(rowOf(w.targetModel(), QStringLiteral("商品名称")), 1);
    QCOMPARE(nameTarget.data().toString(), QStringLiteral("商品名称"));
    // Only a mapped cell has a background. Row 0, 商品编号, is unmapped after 取消映射.
    QVERIFY(nameTarget.data(Qt::BackgroundRole).isValid());
    QVERIFY(!w.targetModel()->index(0, 1).data(Qt::BackgroundRole).isValid());
    // The mapped cell can start a drag, but the caption column cannot.
    QVERIFY(w.targetModel()->flags(nameTarget) & Qt::ItemIsDragEnabled);
    QVERIFY(!(w.targetModel()->flags(w.targetModel()->index(0, 0)) & Qt::ItemIsDragEnabled));

    // Another source onto the same target: the first one returns to the end of the sources.
    QVERIFY(x.dragSourceOnTarget(QStringLiteral("单位"), QStringLiteral("商品名称")));
    QCOMPARE(mappedPairs(w.mapping()), QStringList{"Name=单位"});
    // The source that was displaced goes to the end of the list, not back to its sheet position.
    QCOMPARE(modelColumn(w.sourceModel(), 0).last(), QStringLiteral("商品名称"));

    // A drop beside the targets does nothing; neither does a target dropped on the targets nor a source
    // dropped on the sources.
    {
        const int source = rowOf(w.sourceModel(), QStringLiteral("商品编号"));
        std::unique_ptr<QMimeData> mime(w.sourceModel()->mimeData({w.sourceModel()->index(source, 0)}));
        // Row 3 and column 0 under an invalid parent mean a drop between rows. It is refused both
        // when asked and when tried.
        QVERIFY(!w.targetModel()->canDropMimeData(mime.get(), Qt::CopyAction, 3, 0, QModelIndex()));
        QVERIFY(!w.targetModel()->dropMimeData(mime.get(), Qt::CopyAction, 3, 0, QModelIndex()));
        QVERIFY(!w.sourceModel()->dropMimeData(mime.get(), Qt::CopyAction, -1, -1, QModelIndex()));
        std::unique_ptr<QMimeData> back(w.targetModel()->mimeData({nameTarget}));
        QVERIFY(back);
        // Target data dropped back on the targets is refused as well.
        QVERIFY(
            !w.targetModel()->dropMimeData(back.get(), Qt::CopyAction, -1, -1, w.targetModel()->index(0, 0)));
    }
    QCOMPARE(mappedPairs(w.mapping()), QStringList{"Name=单位"});

    // A mapped target dragged back onto the sources: unmapped, its source at the end of the list.
    QVERIFY(x.dragSourceOnTarget(QStringLiteral("商品编号"), QStringLiteral("商品编号")));
    // 商品名称 is mapped to 单位 by now, so dragging it back returns 单位 to the end of the sources.
    QVERIFY(x.dragTargetBack(QStringLiteral("商品名称")));
    QCOMPARE(mappedPairs(w.mapping()), QStringList{"NewID=商品编号"});
    QCOMPARE(modelColumn(w.sourceModel(), 0).last(), QStringLiteral("单位"));
    // An unmapped target cannot be dragged at all.
    QVERIFY(!w.targetModel()->mimeData(
        {w.targetModel()->index(rowOf(w.targetModel(), QStringLiteral("单位")), 0)}));
    QVERIFY(!x.dragTargetBack(QStringLiteral("单位")));

    // The window's own calls do the same as the drags.
    QVERIFY(w.mapSource(rowOf(w.sourceModel(), QStringLiteral("备注")),
                        rowOf(w.targetModel(), QStringLiteral("备注"))));
    QVERIFY(w.unmapTarget(rowOf(w.targetModel(), QStringLiteral("商品编号"))));
    // A second unmap of the same target returns false because nothing is mapped there any more.
    QVERIFY(!w.unmapTarget(rowOf(w.targetModel(), QStringLiteral("商品编号"))));
    QCOMPARE(mappedPairs(w.mapping()), QStringList{"Remark=备注"});

    // 自动映射 again maps every header equal to a caption.
    w.autoMapButton()->click();
    QCOMPARE(mappedPairs(w.mapping()), kProductCsvPairs);
    QCOMPARE(modelColumn(w.sourceModel(), 0), QStringList{"到货日期"});
    // The summary mentions the count of mapped fields, seven here.
    QVERIFY(w.mappingSummary()->text().contains(QStringLiteral("7")));

    // Importing what was mapped by hand only.
    w.clearMapButton()->click();
    QVERIFY(x.dragSourceOnTarget(QStringLiteral("商品名称"), QStringLiteral("商品名称")));
    x.ui.answer(false);
    w.loadButton()->click();
    QCOMPARE(column(x.f.book(), QStringLiteral("SELECT COALESCE(NewID,'<NULL>') || '|' || Name || '|' || "
                                               "COALESCE(Unit,'<NULL>') FROM PRODUCT ORDER BY Name")),
             (QStringList{"<NULL>|O'Neil \"100%\" a_b|<NULL>", "<NULL>|衬衫|<NULL>", "<NULL>|裤子|<NULL>"}));
    QCOMPARE(x.ui.lastText(), QStringLiteral("成功导入 3 记录"));
}

void TestImportWindow::dropsOnTheViews()
{
    ImportFixture x;
    QVERIFY(x.f.ok());
    TFInputBase &w = x.open(QStringLiteral("PRODUCT"));
    // Sized so that every target row and some empty space under the sources fit in the views.
    w.resize(980, 680);
    QVERIFY(x.load(fixture(QStringLiteral("products.csv"))));
    // Waits until the window is exposed, so that visualRect returns real geometry.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTreeView *sources = w.sourceView();
    QTreeView *targets = w.targetView();

    // What a drag does when it is released over `at`: enter, move, drop (the drop goes to the widget that
    // accepted the enter).
    auto drop = [](QAbstractItemView *view, QPoint at, QMimeData *mime) {
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        QDropEvent event(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &event);
        return event.isAccepted();
    };

    // Source "到货日期" dropped on the row of target "备注" (mapped to 备注 so far).
    const int remark = rowOf(w.targetModel(), QStringLiteral("备注"));
    {
        std::unique_ptr<QMimeData> mime(w.sourceModel()->mimeData({w.sourceModel()->index(0, 0)}));
        // The drop point is the centre of the mapping cell, in column 1.
        const QRect rect = targets->visualRect(w.targetModel()->index(remark, 1));
        QVERIFY(!rect.isEmpty());
        QVERIFY(drop(targets, rect.center(), mime.get()));
    }
    QCOMPARE(w.targetModel()->index(remark, 1).data().toString(), QStringLiteral("到货日期"));
    QCOMPARE(modelColumn(w.sourceModel(), 0), QStringList{"备注"});

    // Dropped below the last target, or back on the source list: nothing happens.
    {
        std::unique_ptr<QMimeData> mime(w.sourceModel()->mimeData({w.sourceModel()->index(0, 0)}));
        targets->scrollToBottom();
        const QRect last = targets->visualRect(w.targetModel()->index(w.targetModel()->rowCount() - 1, 0));
        // A point 8 pixels under the last row, checked to be still inside the viewport, so the
        // drop lands on empty space.
        const QPoint below(last.center().x(), last.bottom() + 8);
        QVERIFY(below.y() < targets->viewport()->height());
        QVERIFY(!drop(targets, below, mime.get()));
        // Source data released over the source list's empty area is refused.
        QVERIFY(!drop(sources, QPoint(20, sources->viewport()->height() - 4), mime.get()));
    }
    QCOMPARE(modelColumn(w.sourceModel(), 0), QStringList{"备注"});

    // Target "单价" dropped onto the empty part of the source list: unmapped.
    const int price = rowOf(w.targetModel(), QStringLiteral("单价"));
    {
        // The drag data is built from column 0 of the mapped 单价 row.
        std::unique_ptr<QMimeData> mime(w.targetModel()->mimeData({w.targetModel()->index(price, 0)}));
        // A point 4 pixels above the bottom of the source viewport is below the few source rows,
        // which is the empty part of the list.
        QVERIFY(drop(sources, QPoint(20, sources->viewport()->height() - 4), mime.get()));
    }
    QCOMPARE(w.targetModel()->index(price, 1).data().toString(), QString());
    QCOMPARE(modelColumn(w.sourceModel(), 0), (QStringList{"备注", "单价"}));

    // Target "单位" dropped onto a source row: unmapped as well.
    const int unit = rowOf(w.targetModel(), QStringLiteral("单位"));
    {
        std::unique_ptr<QMimeData> mime(w.targetModel()->mimeData({w.targetModel()->index(unit, 1)}));
        // Dropped on the centre of the first source row, a target is still unmapped and its header
        // is added after the others.
        QVERIFY(drop(sources, sources->visualRect(w.sourceModel()->index(0, 0)).center(), mime.get()));
    }
    QCOMPARE(modelColumn(w.sourceModel(), 0), (QStringList{"备注", "单价", "单位"}));
    // 单位, 单价 and the original 备注 mapping are gone, and 备注 now carries 到货日期.
    QCOMPARE(mappedPairs(w.mapping()), (QStringList{"NewID=商品编号", "Name=商品名称", "MPrice=市场价",
                                                    "MinAmount=最低库存", "Remark=到货日期"}));
    QVERIFY(x.ui.failures.isEmpty());
}

void TestImportWindow::unmappedQuestion()
{
    ImportFixture x;
    QVERIFY(x.f.ok());
    TFInputBase &w = x.open(QStringLiteral("PRODUCT"));
    QVERIFY(x.load(fixture(QStringLiteral("products.csv"))));

    // Yes: back to the mapping, nothing imported, nothing else said.
    x.ui.answer(true);
    w.loadButton()->click();
    // Only the file dialog and the question were shown; answering yes produces no result message.
    QCOMPARE(x.ui.shown.size(), 2); // the file dialog and the question
    QCOMPARE(x.ui.lastText(), QString::fromUtf8(importtexts::UnmappedQuestion));
    QCOMPARE(x.count(QStringLiteral("PRODUCT")), 0);
    QCOMPARE(w.importedCount(), 0);

    // No: imported; importing again, and choosing to import the numbers already in the book, appends
    // the rows again.
    x.ui.answer(false);
    w.loadButton()->click();
    QCOMPARE(x.count(QStringLiteral("PRODUCT")), 3);
    // Two answers are queued: no to the unmapped-field question, then yes to the question about
    // numbers already in the book.
    x.ui.answer(false);
    x.ui.answer(true);
    w.loadButton()->click();
    QCOMPARE(x.count(QStringLiteral("PRODUCT")), 6);
    // importedCount adds up across runs (3 + 3), while the message reports only this run's 3.
    QCOMPARE(w.importedCount(), 6);
    QCOMPARE(x.ui.lastText(), QStringLiteral("成功导入 3 记录"));

    // Every source mapped (the date column dropped on 原始编号): no question (the book emptied, so that
    // no number is there already).
    x.f.book().exec(QStringLiteral("DELETE FROM PRODUCT"));
    QVERIFY(x.dragSourceOnTarget(QStringLiteral("到货日期"), QStringLiteral("原始编号")));
    const qsizetype before = x.ui.shown.size();
    w.loadButton()->click();
    // Only the result message is shown this time.
    QCOMPARE(x.ui.shown.size(), before + 1);
    QCOMPARE(x.ui.lastText(), QStringLiteral("成功导入 3 记录"));
    // The date text now lands in OldID. The product without a date keeps NULL and is filtered out,
    // which leaves two values.
    QCOMPARE(column(x.f.book(),
                    QStringLiteral("SELECT COALESCE(OldID,'<NULL>') FROM PRODUCT WHERE OldID IS NOT NULL "
                                   "ORDER BY NewID")),
             (QStringList{"2024-01-15", "2024-02-29"}));
    QVERIFY(!x.ui.answersLeft());
}

void TestImportWindow::typeErrorStopsAtTheRow_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("kept");
    // Row numbers in the message count the header as row 1, so the third data row is 第4行. The
    // slash-separated date before it is accepted and stored in the normal form.
    QTest::newRow("client date")
        << "CLIENT"
        << "姓名,登记日期\n甲,2024-01-01\n乙,2024/1/2\n丙,不是日期\n丁,2024-01-04\n"
        << "第4行的“登记日期”数据格式不正确：“不是日期”。\r\n导入已停止，此前的 2 条记录已导入。"
        << "SELECT Name || '|' || RegisterDate FROM CLIENT ORDER BY ID"
        << QStringList{"甲|2024-01-01 00:00:00", "乙|2024-01-02 00:00:00"};
    // abc is on the second data row, so the message says 第3行 and P1 stays. Its price 1 is stored
    // as 1.0.
    QTest::newRow("product price")
        << "PRODUCT"
        << "商品编号,商品名称,单价\nP1,一,1\nP2,二,abc\nP3,三,3\n"
        << "第3行的“单价”数据格式不正确：“abc”。\r\n导入已停止，此前的 1 条记录已导入。"
        << "SELECT NewID || '|' || Price FROM PRODUCT" << QStringList{"P1|1.0"};
    // A bad value on the first data row keeps nothing, and the message says 0 records.
    QTest::newRow("depot flag on the first row")
        << "DEPOT"
        << "仓库名称,默认仓库\n总仓,也许\n分仓,否\n"
        << "第2行的“默认仓库”数据格式不正确：“也许”。\r\n导入已停止，此前的 0 条记录已导入。"
        << "SELECT Name FROM DEPOT" << QStringList();
}

void TestImportWindow::typeErrorStopsAtTheRow()
{
    QFETCH(QString, table);
    QFETCH(QString, csv);
    QFETCH(QString, message);
    QFETCH(QString, query);
    QFETCH(QStringList, kept);
    // Each data row writes its own file, named after its table.
    const QString file = path(QStringLiteral("bad_%1.csv").arg(table));
    QVERIFY(writeFile(file, csv.toUtf8()));
    ImportFixture x;
    QVERIFY(x.f.ok());
    TFInputBase &w = x.open(table);
    QVERIFY(x.load(file));
    // Every header matches a caption, so no question comes before the error message.
    QVERIFY(!w.mapping().hasUnmappedSources());
    w.loadButton()->click();

    // The error is a plain message with caption 错误 and an error icon.
    QCOMPARE(x.ui.shown.last().kind, QStringLiteral("message"));
    QCOMPARE(x.ui.shown.last().text, message);
    QCOMPARE(x.ui.shown.last().caption, QStringLiteral("错误"));
    QCOMPARE(x.ui.shown.last().icon, MsgIcon::Error);
    // No success message is shown at any point.
    for (const QString &t : x.ui.texts())
        QVERIFY(!t.startsWith(QStringLiteral("成功导入")));
    // The rows before the bad one stay in the book; they are not undone, unlike a cancelled
    // import.
    QCOMPARE(column(x.f.book(), query), kept);
    QCOMPARE(w.importedCount(), int(kept.size()));
    // The controls are back after the stop: the bar is hidden and the import and close buttons are
    // enabled.
    QVERIFY(!w.progressBar()->isVisible());
    QVERIFY(w.loadButton()->isEnabled());
    QVERIFY(w.closeButton()->isEnabled());
}

// An import stopped by a bad row keeps the rows before it; run again, it asks what to do with the rows
// whose number is in the book now ("否", preselected, skips them) and says how many it skipped.
void TestImportWindow::aRerunAsksAboutNumbersAlreadyInTheBook()
{
    const QString file = path(QStringLiteral("rerun.csv"));
    QVERIFY(
        writeFile(file, QStringLiteral("商品编号,商品名称,单价\nR1,一,1\nR2,二,abc\nR3,三,3\n").toUtf8()));
    ImportFixture x;
    QVERIFY(x.f.ok());
    TFInputBase &w = x.open(QStringLiteral("PRODUCT"));
    QVERIFY(x.load(file));
    w.loadButton()->click();
    // Only R1 is written before R2 stops the import.
    QCOMPARE(x.count(QStringLiteral("PRODUCT")), 1);

    // The bad value mended and the file read again: R1 is in the book.
    QVERIFY(writeFile(file, QStringLiteral("商品编号,商品名称,单价\nR1,一,1\nR2,二,2\nR3,三,3\n").toUtf8()));
    // 读入文件 reads the rewritten file from the same path again.
    w.readButton()->click();
    // There is no unmapped question here, so this no answers the question about R1 and skips it.
    x.ui.answer(false);
    w.loadButton()->click();
    // The error message from the first run comes before this run's question and result.
    QCOMPARE(x.ui.shown.size(), 4); // file dialog, error, question, result
    const ScriptedInteraction::Shown question = x.ui.shown.at(2);
    QCOMPARE(question.kind, QStringLiteral("yesno"));
    QCOMPARE(question.text,
             QStringLiteral("有 1 条记录的商品编号已在账套中，再次导入会产生重复的商品。"
                            "\r\n\r\n是否仍然导入这些记录？\r\n是：仍然导入；否：跳过这些记录。"));
    // 否 is the preselected answer of this question.
    QVERIFY(question.defaultNo);
    // The result message adds a line with the number of rows skipped.
    QCOMPARE(x.ui.lastText(), QStringLiteral("成功导入 2 记录\r\n跳过 1 条商品编号已在账套中的记录。"));
    QCOMPARE(x.ui.shown.last().icon, MsgIcon::Warning);
    QCOMPARE(column(x.f.book(), QStringLiteral("SELECT NewID FROM PRODUCT ORDER BY NewID")),
             (QStringList{"R1", "R2", "R3"}));

    // "是": imported again, as asked.
    x.ui.answer(true);
    w.loadButton()->click();
    // All three numbers are in the book now, so the question counts 3, and yes imports them all
    // again.
    QVERIFY(x.ui.shown.at(x.ui.shown.size() - 2).text.startsWith(QStringLiteral("有 3 条记录")));
    QCOMPARE(x.ui.lastText(), QStringLiteral("成功导入 3 记录"));
    QCOMPARE(x.count(QStringLiteral("PRODUCT")), 6);
    QCOMPARE(w.importedCount(), 6);
    QVERIFY(x.ui.failures.isEmpty());
    QVERIFY(!x.ui.answersLeft());
}

// An imported product is filed in the categories its text names; a name no category has is reported.
void TestImportWindow::productsAreFiledInTheCategoriesTheyName()
{
    const QString file = path(QStringLiteral("categories.csv"));
    QVERIFY(writeFile(
        file, QStringLiteral("商品编号,商品名称,商品类别\nC1,T恤,上衣/夏装\nC2,短裤,夏装\n").toUtf8()));
    ImportFixture x;
    QVERIFY(x.f.ok());
    // Only 上衣 exists, as category 7, so 夏装 names no category.
    x.f.book().exec(QStringLiteral("INSERT INTO PRODSORT (ID,PID,Caption,SortOrder) VALUES (7,0,'上衣',7)"));
    TFInputBase &w = x.open(QStringLiteral("PRODUCT"));
    QVERIFY(x.load(file));
    w.loadButton()->click();
    // 夏装 is reported once, although both products name it.
    QCOMPARE(x.ui.lastText(),
             QStringLiteral("成功导入 2 记录\r\n以下商品类别没有对应的分组，商品未归入其中：夏装"));
    // C1 gets a PRODRECORD row linking it to category 7, and its SortView shows the category
    // caption.
    QCOMPARE(
        column(x.f.book(), QStringLiteral("SELECT P.NewID || '|' || PR.ProdSortID || '|' || P.SortView "
                                          "FROM PRODUCT AS P, PRODRECORD AS PR WHERE PR.ProductID = P.ID")),
        QStringList{"C1|7|上衣"});
    // C2 names only 夏装, so it gets no SortView at all.
    QCOMPARE(column(x.f.book(), QStringLiteral("SELECT SortView FROM PRODUCT WHERE NewID = 'C2'")),
             QStringList{"<NULL>"});
    QVERIFY(x.ui.failures.isEmpty());
}

void TestImportWindow::unreadableFiles_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message"); // "%1": the file name; a trailing "*": the start only

    // The message for files whose content does not fit their extension.
    const QString notSheet = QString::fromUtf8(sheettexts::NotSpreadsheet);
    const QByteArray text = QStringLiteral("这只是一个文本文件。\nJust text.\n").toUtf8();
    QTest::newRow("text named .xlsx") << "text.xlsx" << text << notSheet;
    QTest::newRow("text named .xls") << "text.xls" << text << notSheet;
    // Sixteen bytes of binary content in a file named .csv.
    QTest::newRow("picture named .csv")
        << "picture.csv" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << notSheet;
    QTest::newRow("document") << "letter.doc" << text << notSheet;
    // An empty array gives an empty file.
    QTest::newRow("empty sheet") << "empty.csv" << QByteArray() << QString::fromUtf8(sheettexts::EmptySheet);
    // The first line is blank, so there is no header row.
    QTest::newRow("no header row") << "noheader.csv" << QByteArray("\n衬衫,12\n")
                                   << QString::fromUtf8(sheettexts::NoHeader);
    QTest::newRow("damaged .xls")
        << "damaged.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(100, '\0')
        << QString::fromUtf8(sheettexts::Damaged).arg(QStringLiteral("%1"), QStringLiteral("*"));
    // An empty name means no file is written, so the path does not exist.
    QTest::newRow("missing file") << "" << QByteArray() << QString::fromUtf8(sheettexts::CannotOpen);
    // freexl crashes on this one: its reader process dies, the window and this test go on.
    QFile crashing(fixture(QStringLiteral("freexl-crash.xls")));
    // The fixture is read here and written into the temporary directory under the same name.
    QVERIFY(crashing.open(QIODevice::ReadOnly));
    QTest::newRow("a .xls that crashes freexl")
        << "freexl-crash.xls" << crashing.readAll() << QString::fromUtf8(sheettexts::Unreadable);
}

void TestImportWindow::unreadableFiles()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    // The missing-file case points at nowhere.xlsx, which is never created.
    const QString file = fileName.isEmpty() ? path(QStringLiteral("nowhere.xlsx")) : path(fileName);
    if (!fileName.isEmpty())
        QVERIFY(writeFile(file, data));

    ImportFixture x;
    QVERIFY(x.f.ok());
    TFInputBase &w = x.open(QStringLiteral("PRODUCT"));
    // A good sheet first: the bad one must not leave it importable.
    QVERIFY(x.load(fixture(QStringLiteral("products.csv"))));
    // The bad file must be refused even after a good one was loaded.
    QVERIFY(!x.load(file));

    // Messages that carry %1 get the bare file name.
    const QString expected =
        message.contains(QLatin1String("%1")) ? message.arg(QFileInfo(file).fileName()) : message;
    QCOMPARE(x.ui.shown.last().kind, QStringLiteral("message"));
    if (expected.endsWith(u'*'))
        QVERIFY2(x.ui.shown.last().text.startsWith(expected.chopped(1)), qPrintable(x.ui.shown.last().text));
    else
        QCOMPARE(x.ui.shown.last().text, expected);
    QCOMPARE(x.ui.shown.last().caption, QStringLiteral("提示"));
    QCOMPARE(x.ui.shown.last().icon, MsgIcon::Warning);

    // A failed read clears the earlier sheet, the sources and the mapping, so nothing can be
    // imported.
    QVERIFY(!w.hasSheet());
    QVERIFY(!w.loadButton()->isEnabled());
    QCOMPARE(w.sourceModel()->rowCount(), 0);
    QCOMPARE(w.sheetView()->model()->rowCount(), 0);
    QCOMPARE(w.mapping().mappedCount(), 0);
    const qsizetype before = x.ui.shown.size();
    // Called directly, importData returns 0 and shows nothing.
    QCOMPARE(w.importData(), 0);
    QCOMPARE(x.ui.shown.size(), before);
    QCOMPARE(x.count(QStringLiteral("PRODUCT")), 0);
}

void TestImportWindow::headerOnlySheet()
{
    const QString file = path(QStringLiteral("header_only.csv"));
    QVERIFY(writeFile(file, QStringLiteral("商品编号,商品名称\n").toUtf8()));
    ImportFixture x;
    QVERIFY(x.f.ok());
    TFInputBase &w = x.open(QStringLiteral("PRODUCT"));
    QVERIFY(x.load(file));
    // Both headers map, so no question is asked, yet there are no data rows.
    QCOMPARE(mappedPairs(w.mapping()), (QStringList{"NewID=商品编号", "Name=商品名称"}));
    w.loadButton()->click();
    QCOMPARE(x.ui.lastText(), QString::fromUtf8(importtexts::NoDataRows));
    QCOMPARE(x.ui.shown.last().icon, MsgIcon::Warning);
    QCOMPARE(x.count(QStringLiteral("PRODUCT")), 0);
    // The progress bar never appears when there is nothing to import.
    QVERIFY(!w.progressBar()->isVisible());
}

void TestImportWindow::closingWaitsForTheImport()
{
    ImportFixture x;
    QVERIFY(x.f.ok());
    TFInputBase &w = x.open(QStringLiteral("CLIENT"));
    QVERIFY(x.load(path(QStringLiteral("clients.csv"))));
    bool tried = false;
    bool stillOpen = false;
    bool controlsOff = false;
    // Runs once, at the first progress step, while the import is still going.
    connect(&w, &TFInputBase::importProgress, this, [&](int done, int) {
        if (done != 1)
            return;
        tried = true;
        // Every control that could start other work is disabled, and isImporting is true.
        controlsOff = !w.closeButton()->isEnabled() && !w.browseButton()->isEnabled() &&
                      !w.readButton()->isEnabled() && !w.autoMapButton()->isEnabled() &&
                      !w.clearMapButton()->isEnabled() && !w.sourceView()->isEnabled() && w.isImporting();
        // Both reject and close are tried, and events are processed, yet the window must stay open
        // until the import ends.
        w.reject();
        w.close();
        QCoreApplication::processEvents();
        stillOpen = w.isVisible();
    });
    w.loadButton()->click();
    QVERIFY(tried);
    QVERIFY(controlsOff);
    QVERIFY(stillOpen);
    // The import went on to both rows after the attempts to close.
    QCOMPARE(x.count(QStringLiteral("CLIENT")), 2);
    QCOMPARE(x.ui.lastText(), QStringLiteral("成功导入 2 记录"));
    QVERIFY(w.closeButton()->isEnabled());
    // Once the import is done, close succeeds and the window hides.
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
}

// 取消 in the progress window half-way rolls the import back as a whole and says so; the window stays
// usable, and the same import run again writes every row, reporting them in order.
void TestImportWindow::cancelledImportWritesNothing()
{
    const QString file = path(QStringLiteral("five_clients.csv"));
    QVERIFY(
        writeFile(file, QStringLiteral("姓名,地址\n甲,北京\n乙,上海\n丙,广州\n丁,深圳\n戊,杭州\n").toUtf8()));
    ImportFixture x;
    QVERIFY(x.f.ok());
    TFInputBase &w = x.open(QStringLiteral("CLIENT"));
    QVERIFY(x.load(file));
    // The scripted progress reports a cancel after its third report.
    x.ui.cancelProgressAfter(3);
    // A cancelled import returns 0, and the whole run is undone.
    QCOMPARE(w.importData(), 0);
    QCOMPARE(x.count(QStringLiteral("CLIENT")), 0);
    QCOMPARE(w.importedCount(), 0);
    QCOMPARE(x.ui.lastText(), QStringLiteral("导入已取消，没有导入任何记录。"));
    QCOMPARE(x.ui.shown.last().icon, MsgIcon::Information);
    // Each import opens one progress run, recorded with its caption, its reports and whether it
    // was cancelled and finished.
    QCOMPARE(x.ui.progressRuns.size(), 1);
    const ScriptedInteraction::ProgressRun &cancelled = x.ui.progressRuns.first();
    QCOMPARE(cancelled.caption, QStringLiteral("导入数据"));
    QVERIFY(cancelled.cancelled);
    QVERIFY(cancelled.finished);
    QCOMPARE(cancelled.reports.size(), 3);
    QVERIFY(!w.progressBar()->isVisible());
    QVERIFY(!w.isImporting());
    // All four buttons are usable again after the cancel.
    for (QPushButton *b : {w.loadButton(), w.closeButton(), w.browseButton(), w.readButton()})
        QVERIFY(b->isEnabled());

    // The same window imports all five rows on the second try.
    QCOMPARE(w.importData(), 5);
    QCOMPARE(x.count(QStringLiteral("CLIENT")), 5);
    QCOMPARE(x.ui.lastText(), QStringLiteral("成功导入 5 记录"));
    const ScriptedInteraction::ProgressRun &full = x.ui.progressRuns.last();
    QVERIFY(!full.cancelled);
    QVERIFY(full.finished);
    QList<qint64> done;
    for (const ScriptedInteraction::ProgressReport &report : full.reports) {
        QCOMPARE(report.total, qint64(5));
        done << report.done;
    }
    // The full run reported each row in order against a total of 5.
    QCOMPARE(done, (QList<qint64>{1, 2, 3, 4, 5}));
    QVERIFY(x.ui.failures.isEmpty());
}

// The program's own progress dialog over the import window: it shows once the import has taken half a
// second, and a click on its 取消 is heard by the import, which writes nothing.
void TestImportWindow::cancelInTheRealProgressDialog()
{
    // Replaces only the progress window with the program's real dialog, parented to the active
    // window. activateWindow below makes that window the import window.
    struct RealProgress : ScriptedInteraction
    {
        std::unique_ptr<Progress> progress(const QString &caption, const QString &text) override
        {
            return std::make_unique<ProgressDialog>(caption, text, QApplication::activeWindow());
        }
    };
    const QString file = path(QStringLiteral("five_clients.csv"));
    QVERIFY(writeFile(file, QStringLiteral("姓名\n甲\n乙\n丙\n丁\n戊\n").toUtf8()));
    BookFixture f;
    QVERIFY(f.ok());
    RealProgress ui;
    TFInputBase w(f.session(), ui, QStringLiteral("CLIENT"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    // Sets the path and reads directly, so no file dialog is needed.
    w.setFilePath(file);
    QVERIFY(w.readFile());
    QString shownTitle;
    connect(&w, &TFInputBase::importProgress, this, [&](int done, int) {
        if (done == 1) // a slow first row: the dialog is due at the next report
            QTest::qSleep(ProgressDialog::kShowAfterMs + 50);
        if (done != 3)
            return;
        // Finds the visible progress dialog among the top-level windows and clicks its push
        // button, then records its title.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QProgressDialog *>(top);
            if (!dialog || !dialog->isVisible())
                continue;
            shownTitle = dialog->windowTitle();
            QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
        }
    });
    QCOMPARE(w.importData(), 0);
    QCOMPARE(shownTitle, QStringLiteral("导入数据"));
    QCOMPARE(f.book().scalar(QStringLiteral("SELECT COUNT(*) FROM CLIENT")).toInt(), 0);
    QCOMPARE(ui.lastText(), QStringLiteral("导入已取消，没有导入任何记录。"));
    // After the cancel, no progress dialog is left open.
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QProgressDialog *>(top));
    QVERIFY(w.loadButton()->isEnabled());
}

void TestImportWindow::runImport()
{
    ImportFixture x;
    QVERIFY(x.f.ok());
    QString openedFor;
    const QString file = path(QStringLiteral("clients.csv"));
    // The callback runs when RunImport shows the window as a dialog. It imports clients.csv and
    // closes the window, and its return value stands for the dialog's result.
    x.ui.answerDialog([&](QDialog &dialog) {
        auto &w = dynamic_cast<TFInputBase &>(dialog);
        openedFor = w.tableName();
        w.setFilePath(file);
        w.readFile();
        w.importData();
        w.closeButton()->click();
        return int(w.result());
    });
    // RunImport returns true when rows were imported, and it opened the window for the table it
    // was given.
    QVERIFY(RunImport(x.f.session(), x.ui, QStringLiteral("CLIENT")));
    QCOMPARE(openedFor, QStringLiteral("CLIENT"));
    QCOMPARE(x.count(QStringLiteral("CLIENT")), 2);

    // Closed without importing, or an import that stopped on its first row: nothing to refresh.
    x.ui.rejectDialog();
    QVERIFY(!RunImport(x.f.session(), x.ui, QStringLiteral("CLIENT")));
    const QString bad = path(QStringLiteral("bad_first_row.csv"));
    QVERIFY(writeFile(bad, QStringLiteral("姓名,登记日期\n甲,明天\n").toUtf8()));
    // The only row has a bad date, so no row is written and the result is false.
    x.ui.answerDialog([&](QDialog &dialog) {
        auto &w = dynamic_cast<TFInputBase &>(dialog);
        w.setFilePath(bad);
        w.readFile();
        w.importData();
        return 0;
    });
    QVERIFY(!RunImport(x.f.session(), x.ui, QStringLiteral("CLIENT")));
    QCOMPARE(x.count(QStringLiteral("CLIENT")), 2);
    QVERIFY(x.ui.failures.isEmpty());
}

void TestImportWindow::runProductImport()
{
    ImportFixture x;
    QVERIFY(x.f.ok());
    int runs = 0;
    // Registered once and run only if the window opens. It queues no for the unmapped 到货日期
    // question before importing the .xls sheet.
    auto runner = [&](QDialog &dialog) {
        ++runs;
        auto &w = dynamic_cast<TFInputBase &>(dialog);
        w.setFilePath(fixture(QStringLiteral("products.xls")));
        w.readFile();
        x.ui.answer(false);
        w.importData();
        return 0;
    };
    // "是": the user goes to make a backup first; the window does not open.
    x.ui.answerDialog(runner);
    // Yes to the backup question means the window is never opened, so the runner stays unused.
    x.ui.answer(true);
    QVERIFY(!RunProductImport(x.f.session(), x.ui));
    QCOMPARE(runs, 0);
    QCOMPARE(x.ui.shown.last().kind, QStringLiteral("yesno"));
    QCOMPARE(
        x.ui.shown.last().text,
        QStringLiteral("导入数据之前，请最好作一下数据的备份，\r\n\r\n以免导入误操作导致数据错乱。\r\n\r\n"
                       "暂不进行导入操作，先去备份，选择是。\r\n"));
    QCOMPARE(x.ui.shown.last().caption, QString());
    // "否": the import window for the products.
    x.ui.answer(false);
    QVERIFY(RunProductImport(x.f.session(), x.ui));
    QCOMPARE(runs, 1);
    QCOMPARE(column(x.f.book(), kProductQuery), kProductRows);
    QVERIFY(x.ui.failures.isEmpty());
}

void TestImportWindow::screenshot()
{
    const QString folder = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
    // Runs only when a folder is given through the environment; otherwise the test is skipped.
    if (folder.isEmpty())
        QSKIP("QUORLIN_SCREENSHOT_DIR not set");
    QDir().mkpath(folder);
    ImportFixture x;
    QVERIFY(x.f.ok());
    TFInputBase &w = x.open(QStringLiteral("PRODUCT"));
    w.resize(980, 680);
    QVERIFY(x.load(fixture(QStringLiteral("products.csv"))));
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Selects the second target row and waits briefly, so the grab shows a selection that has been
    // painted.
    w.targetView()->setCurrentIndex(w.targetModel()->index(1, 0));
    QTest::qWait(50);
    QVERIFY(w.grab().save(QDir(folder).filePath(QStringLiteral("import_window.png"))));

    bool grabbed = false;
    // Grabs once, at the second progress step, while the bar is shown.
    connect(&w, &TFInputBase::importProgress, this, [&](int done, int) {
        if (done == 2 && !grabbed)
            grabbed = w.grab().save(QDir(folder).filePath(QStringLiteral("import_window_progress.png")));
    });
    x.ui.answer(false);
    w.loadButton()->click();
    QVERIFY(grabbed);
}

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestImportWindow)
#include "tst_import_window.moc"
