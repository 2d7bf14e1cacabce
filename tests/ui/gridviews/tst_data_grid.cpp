// The grid widget built from VIEWCFG rows: columns, widths, visibility, the key column, footers and
// the card view; layout changes written back; the header menu, the filter builder, editors, in-place
// editing and export driven through the widget, offscreen.
#include "book_fixture.h"
#include "grid_helpers.h"
#include "scripted_interaction.h"

#include "basic/dictionary.h"
#include "data/connection.h"
#include "data/session.h"
#include "gridviews/card_view.h"
#include "gridviews/data_grid.h"
#include "gridviews/filter_builder.h"
#include "gridviews/grid_delegate.h"
#include "gridviews/grid_footer.h"
#include "gridviews/grid_model.h"
#include "gridviews/grid_queries.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// Every VIEWCFG row addRows writes for the UG table goes under this TableName.
const QString kKey = QStringLiteral("UGRID");

// Holds one VIEWCFG row to insert; fields that are not set keep their defaults, such as width 80
// and value type 1.
struct ViewRow
{
    QString field;
    QString caption;
    int width = 80;
    int format = 0;
    int valueType = 1;
    QString fFormat;
    int fKind = 0;
    bool footer = false;
    bool display = false;     // hidden by the user
    bool hide = false;        // switched off
    bool hideDisplay = false; // bound, never seen
    bool modify = false;
};

// Builds a ViewRow from positional arguments in field order. Field names are read as Latin-1,
// while the caption and footer format are read as UTF-8 because they hold Chinese text.
ViewRow row(const char *field, const char *caption, int width, int format, int valueType,
            const char *fFormat = "", int fKind = 0, bool footer = false, bool display = false,
            bool hide = false, bool hideDisplay = false, bool modify = false)
{
    return {QString::fromLatin1(field),
            QString::fromUtf8(caption),
            width,
            format,
            valueType,
            QString::fromUtf8(fFormat),
            fKind,
            footer,
            display,
            hide,
            hideDisplay,
            modify};
}

// Inserts the rows with ViewTaxis numbered from 0 in list order. IsSeach, IsSeachView, IsOrder and
// IsAsc are always 0.
void addRows(Connection &book, const QString &key, const QList<ViewRow> &rows)
{
    // Secret is the ninth row listed, so it is stored with ViewTaxis 8, which
    // widthsAndPositionsAreWrittenBack checks after a move.
    int position = 0;
    for (const ViewRow &r : rows) {
        book.exec(QStringLiteral(
                      "INSERT INTO VIEWCFG (TableName, OldFieldName, DisplayName, DefaultDisplayName, "
                      "DisplayWidth, DisplayFormat, ValueType, FFormat, FKind, ViewTaxis, IsDisplay, IsHide, "
                      "IsHideDisplay, IsFooter, IsModify, IsSeach, IsSeachView, IsOrder, IsAsc) VALUES "
                      "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0)"),
                  {key, r.field, r.caption, r.caption, r.width, r.format, r.valueType, r.fFormat, r.fKind,
                   position++, r.display ? 1 : 0, r.hide ? 1 : 0, r.hideDisplay ? 1 : 0, r.footer ? 1 : 0,
                   r.modify ? 1 : 0});
    }
}

// Returns a 40×30 image filled with one colour, encoded as JPEG, for the Image BLOB column.
QByteArray jpeg(const QColor &color)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// A product-like table: name, unit (drop-down), price (money, editable), quantity, date, flag, memo,
// picture, plus fields hidden in every way the configuration knows.
struct GridFixture
{
    BookFixture f;
    ScriptedInteraction ui;
    std::unique_ptr<DataGrid> grid;

    // Creates table UG and its 14 VIEWCFG rows, adds two units to DICT, and inserts three rows.
    // The grid is sized 900×400 but is not shown, so tests that need painting or clicks call show
    // themselves.
    GridFixture()
    {
        if (!f.ok())
            return;
        Connection &book = f.book();
        book.exec(QStringLiteral(
            "CREATE TABLE UG (ID INTEGER PRIMARY KEY, Name TEXT, Unit TEXT, Price REAL, Qty REAL, "
            "Made TEXT, Flag INTEGER, Memo TEXT, Image BLOB, Secret TEXT, Gone TEXT, Mark TEXT, "
            "Tm TEXT, Big TEXT)"));
        // The formats checked in editorsFollowTheDisplayFormat give these editors: 2 a combo box,
        // 5 a spin box with ￥, 4 a spin box, 3 a date-time edit, 8 and 11 a plain text edit, 10 a
        // time edit. Formats 9 and 6 give no editor.
        addRows(
            book, kKey,
            {
                row("Name", "名称", 0, 0, 1, "共0条", 4, true),
                row("Unit", "单位", 39, 2, 1, "", 0, false, false, false, false, true),
                row("Price", "单价", 90, 5, 5, "0.00", 1, true, false, false, false, true),
                row("Qty", "数量", 40, 4, 4, "0.00", 1, true, false, false, false, true),
                row("Made", "日期", 130, 3, 1, "", 0, false, false, false, false, true),
                row("Flag", "审核", 50, 9, 0, "", 0, false, false, false, false, true),
                row("Memo", "备注", 120, 8, 1, "", 0, false, false, false, false, true),
                row("Image", "图片", 60, 6, 0),
                row("Secret", "密码", 80, 0, 1, "", 0, false, true, false, true), // IsDisplay + IsHideDisplay
                row("Gone", "停用", 80, 0, 1, "", 0, false, false, true),         // IsHide
                row("Mark", "标志", 80, 0, 1, "", 0, false, false, false, true),  // IsHideDisplay
                row("Tm", "时间", 60, 10, 1, "", 0, false, false, false, false, true),
                row("Big", "说明", 100, 11, 1, "", 0, false, false, false, false, true),
                row("ID", "编号", 0, 0, 4, "", 0, false, false, false, true),
            });
        // Only 件 and 双 are added to the dictionary; row 2's unit 条 is not among them.
        book.exec(QStringLiteral(
            "INSERT INTO DICT (SortName, SortSmName, Content, Taxis) VALUES ('商品信息', '单位', '件', 1), "
            "('商品信息', '单位', '双', 2)"));
        // The values follow UG's column order, since the insert below names no columns.
        const QList<QVariantList> rows = {
            {1, QStringLiteral("红色T恤"), QStringLiteral("件"), 1234.5, 3.0,
             QStringLiteral("2024-03-05 10:00:00"), 1, QStringLiteral("纯棉"), jpeg(Qt::red),
             QStringLiteral("x"), QStringLiteral("g"), QStringLiteral("m1"), QStringLiteral("08:30:00"),
             QStringLiteral("长说明")},
            {2, QStringLiteral("蓝色长裤"), QStringLiteral("条"), 99.9, 2.0,
             QStringLiteral("2024-03-06 11:00:00"), 0, QString(), QByteArray(), QString(), QString(),
             QStringLiteral("m2"), QString(), QString()},
            {3, QStringLiteral("白色袜子"), QStringLiteral("双"), 5.25, 10.0,
             QStringLiteral("2024-02-01 09:00:00"), 0, QString(), jpeg(Qt::blue), QString(), QString(),
             QStringLiteral("m3"), QString(), QString()},
        };
        for (const QVariantList &r : rows)
            book.exec(QStringLiteral("INSERT INTO UG VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), r);
        grid = std::make_unique<DataGrid>(f.session(), ui);
        grid->resize(900, 400);
    }

    // Reads UG's real column names, which are handed to CreateGridColumns and CreateCardRows with
    // the key.
    QStringList tableFields() { return f.book().columnNames(QStringLiteral("UG")); }
    // Builds the columns and then loads the rows. The ORDER BY is passed separately, which keeps
    // rows in ID order, so row index r holds ID r + 1.
    void build()
    {
        grid->CreateGridColumns(kKey, tableFields());
        grid->setQuery(QStringLiteral("SELECT * FROM UG"), {}, QStringLiteral(" ORDER BY ID"));
    }
    // Returns -1 for a field the grid has no column for, such as Secret or Gone.
    int column(const char *field) const { return grid->model()->columnOfField(QString::fromLatin1(field)); }
    // Reads one VIEWCFG column for a UGRID field, to see what the grid wrote back; the column name
    // is spliced in with arg.
    QVariant stored(const QString &column, const QString &field)
    {
        return f.book().scalar(
            QStringLiteral("SELECT %1 FROM VIEWCFG WHERE TableName = ? AND OldFieldName = ?").arg(column),
            {kKey, field});
    }
};

// Searches every child action of the menu by object name and returns nullptr when none matches.
QAction *findAction(QMenu *menu, const QString &name)
{
    for (QAction *a : menu->findChildren<QAction *>()) {
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

} // namespace

class TestDataGrid : public QObject
{
    Q_OBJECT

private slots:
    void columnsFollowTheConfiguration()
    {
        GridFixture g;
        QVERIFY2(g.f.ok(), qPrintable(g.f.error()));
        // CreateGridColumns returns the key column's index, here the ID column.
        const int key = g.grid->CreateGridColumns(kKey, g.tableFields());
        // Fields hidden by the user or switched off have no column; hidden-display ones are bound.
        QCOMPARE(g.column("Secret"), -1);
        QCOMPARE(g.column("Gone"), -1);
        QVERIFY(g.column("Mark") >= 0);
        QVERIFY(g.grid->tableView()->isColumnHidden(g.column("Mark")));
        QCOMPARE(key, g.column("ID"));
        QVERIFY(g.grid->tableView()->isColumnHidden(key));
        QCOMPARE(visibleCaptions(*g.grid), QStringList({"名称", "单位", "单价", "数量", "日期", "审核",
                                                        "备注", "图片", "时间", "说明"}));
        // Widths below 40 are raised to it.
        QCOMPARE(g.grid->tableView()->columnWidth(g.column("Name")), 40);
        QCOMPARE(g.grid->tableView()->columnWidth(g.column("Unit")), 40);
        QCOMPARE(g.grid->tableView()->columnWidth(g.column("Qty")), 40);
        QCOMPARE(g.grid->tableView()->columnWidth(g.column("Memo")), 120);
        // A date column is at least its stored width (and as wide as its text:
        // dateColumnsShowTheirWholeText).
        QVERIFY(g.grid->tableView()->columnWidth(g.column("Made")) >= 130);
        // Header captions are centred.
        QCOMPARE(g.grid->model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::Alignment(Qt::AlignCenter));

        // The key is read from every selected row.
        g.grid->setQuery(QStringLiteral("SELECT * FROM UG"), {}, QStringLiteral(" ORDER BY ID"));
        g.grid->tableView()->selectAll();
        // selectedKeys follows row order, so IDs come back as 1, 2, 3.
        QCOMPARE(g.grid->selectedKeys(), QVariantList({1, 2, 3}));
    }

    // When the ID row is hidden by the user, the key still gets a column. It is appended last,
    // captioned 编号, and hidden.
    void hiddenIdGetsTheAddedKeyColumn()
    {
        GridFixture g;
        QVERIFY(g.f.ok());
        g.f.book().exec(
            QStringLiteral("UPDATE VIEWCFG SET IsDisplay = 1 WHERE TableName = ? AND OldFieldName = 'ID'"),
            {kKey});
        const int key = g.grid->CreateGridColumns(kKey, g.tableFields());
        QCOMPARE(key, g.grid->model()->columnCount() - 1);
        QCOMPARE(g.grid->model()->headerData(key, Qt::Horizontal).toString(), QStringLiteral("编号"));
        QVERIFY(g.grid->tableView()->isColumnHidden(key));
        g.grid->setQuery(QStringLiteral("SELECT * FROM UG"), {}, QStringLiteral(" ORDER BY ID"));
        // Row 1 holds ID 2 because of the ORDER BY ID.
        g.grid->setCurrentRow(1);
        QCOMPARE(g.grid->currentKey().toInt(), 2);
    }

    // Qty is renamed Amount so that the bill grid finds a price column and an amount column. With
    // no TotalPrice field, totalPrice is -1.
    void billGridReportsItsPriceColumns()
    {
        GridFixture g;
        QVERIFY(g.f.ok());
        g.f.book().exec(QStringLiteral("UPDATE VIEWCFG SET OldFieldName = 'Amount', IsModify = 0 WHERE "
                                       "TableName = ? AND OldFieldName = 'Qty'"),
                        {kKey});
        g.f.book().exec(
            QStringLiteral("UPDATE VIEWCFG SET IsModify = 0 WHERE TableName = ? AND OldFieldName = 'Price'"),
            {kKey});
        const BillGridColumns bill = g.grid->CreateBillGridColumns(kKey);
        QCOMPARE(bill.price, g.column("Price"));
        QCOMPARE(bill.amount, g.column("Amount"));
        QCOMPARE(bill.totalPrice, -1);
        // Price and Amount are editable whatever IsModify says.
        QVERIFY(g.grid->model()->columnConfig(bill.price).isModify);
        QVERIFY(g.grid->model()->columnConfig(bill.amount).isModify);
        QVERIFY(!g.grid->model()->columnConfig(g.column("Name")).isModify);
    }

    void keyWithoutRowsHasOnlyTheKeyColumn()
    {
        GridFixture g;
        QVERIFY(g.f.ok());
        // NOROWS has no VIEWCFG rows, so the key column at index 0 is the only column, and
        // CreateCardRows returns -1 with an empty plan.
        QCOMPARE(g.grid->CreateGridColumns(QStringLiteral("NOROWS")), 0);
        QCOMPARE(g.grid->model()->columnCount(), 1);
        QVERIFY(visibleCaptions(*g.grid).isEmpty());
        QCOMPARE(g.grid->CreateCardRows(QStringLiteral("NOROWS")), -1);
        QVERIFY(g.grid->cardPlan().rows.isEmpty());
    }

    void footersShowTheirFormats()
    {
        GridFixture g;
        QVERIFY(g.f.ok());
        g.build();
        // Name's footer format "共0条" counts rows, so 3 rows read 共3条.
        QCOMPARE(g.grid->footer()->cellText(g.column("Name")), QStringLiteral("共3条"));
        // Price sums to 1234.5 + 99.9 + 5.25 = 1339.65, shown with ￥ and a thousands separator.
        QCOMPARE(g.grid->footer()->cellText(g.column("Price")), QStringLiteral("￥1,339.65"));
        // Qty sums to 3 + 2 + 10 = 15, shown as 15.00 in its format 0.00; Made has no footer, so
        // its cell is empty.
        QCOMPARE(g.grid->footer()->cellText(g.column("Qty")), QStringLiteral("15.00"));
        QCOMPARE(g.grid->footer()->cellText(g.column("Made")), QString());

        // The footer menu changes a column's summary.
        std::unique_ptr<QMenu> menu(g.grid->footerMenu(g.column("Qty")));
        QStringList items;
        for (QAction *a : menu->actions())
            items << a->text();
        QCOMPARE(items, QStringList({"和", "最小值", "最大值", "计数", "平均值", "无"}));
        // Action 2 is 最大值, so the Qty footer shows the largest value, 10.00; action 5 is 无, which
        // clears it.
        menu->actions().at(2)->trigger();
        QCOMPARE(g.grid->footer()->cellText(g.column("Qty")), QStringLiteral("10.00"));
        menu->actions().at(5)->trigger();
        QCOMPARE(g.grid->footer()->cellText(g.column("Qty")), QString());
        // Sums over text make no sense and are not offered.
        std::unique_ptr<QMenu> textMenu(g.grid->footerMenu(g.column("Name")));
        // In the menu for a text column, 和 (index 0) is disabled while 计数 (index 3) stays enabled.
        QVERIFY(!textMenu->actions().at(0)->isEnabled());
        QVERIFY(textMenu->actions().at(3)->isEnabled());
    }

    void widthsAndPositionsAreWrittenBack()
    {
        GridFixture g;
        QVERIFY(g.f.ok());
        g.build();
        QHeaderView *header = g.grid->tableView()->horizontalHeader();
        header->resizeSection(g.column("Made"), 155);
        // Written a moment after the drag, and at the latest when the grid goes.
        QTRY_COMPARE(g.stored(QStringLiteral("DisplayWidth"), QStringLiteral("Made")).toInt(), 155);
        // Every column is written: visible ones with their width, hidden ones unchanged.
        QCOMPARE(g.stored(QStringLiteral("DisplayWidth"), QStringLiteral("Unit")).toInt(), 40);
        QCOMPARE(g.stored(QStringLiteral("DisplayWidth"), QStringLiteral("ID")).toInt(), 0);
        QCOMPARE(g.stored(QStringLiteral("DisplayWidth"), QStringLiteral("Mark")).toInt(), 80);

        header->resizeSection(g.column("Memo"), 222);
        // flushLayout writes the pending width straight away, without the delay QTRY_COMPARE waits
        // through above.
        g.grid->flushLayout();
        QCOMPARE(g.stored(QStringLiteral("DisplayWidth"), QStringLiteral("Memo")).toInt(), 222);

        // Moving "日期" to the front renumbers every column, hidden ones included, 0-based.
        header->moveSection(header->visualIndex(g.column("Made")), 0);
        QCOMPARE(g.stored(QStringLiteral("ViewTaxis"), QStringLiteral("Made")).toInt(), 0);
        // Name moves from 0 to 1, because Made now sits in front of it.
        QCOMPARE(g.stored(QStringLiteral("ViewTaxis"), QStringLiteral("Name")).toInt(), 1);
        QCOMPARE(g.stored(QStringLiteral("ViewTaxis"), QStringLiteral("Mark")).toInt(),
                 header->visualIndex(g.column("Mark")));
        // Rows without a column keep their place.
        QCOMPARE(g.stored(QStringLiteral("ViewTaxis"), QStringLiteral("Secret")).toInt(), 8);

        // A grid built again takes the new layout.
        DataGrid again(g.f.session(), g.ui);
        // The new grid reads the layout that was just written: 日期 first, and the widths 155 and
        // 222.
        again.CreateGridColumns(kKey, g.tableFields());
        QCOMPARE(visibleCaptions(again).first(), QStringLiteral("日期"));
        QCOMPARE(again.tableView()->columnWidth(again.model()->columnOfField(QStringLiteral("Made"))), 155);
        QCOMPARE(again.tableView()->columnWidth(again.model()->columnOfField(QStringLiteral("Memo"))), 222);

        // A width change still waiting is written when the grid is destroyed.
        header->resizeSection(g.column("Name"), 177);
        // Destroying the grid writes the width 177, which is still pending.
        g.grid.reset();
        QCOMPARE(g.stored(QStringLiteral("DisplayWidth"), QStringLiteral("Name")).toInt(), 177);
    }

    void cardRowsShowPictureValuesAndOtherInformation()
    {
        GridFixture g;
        QVERIFY(g.f.ok());
        g.grid->CreateGridColumns(kKey, g.tableFields());
        // The picture, rows 1 to 3, the category row instead of the 4th field, ... and the (unseen) key row.
        QCOMPARE(g.grid->CreateCardRows(kKey, g.tableFields()), 11);
        const CardPlan &plan = g.grid->cardPlan();
        QCOMPARE(plan.rows.first().kind, CardRow::Kind::Picture);
        QCOMPARE(plan.rows.at(4).kind, CardRow::Kind::Category);
        g.grid->setQuery(QStringLiteral("SELECT * FROM UG"), {}, QStringLiteral(" ORDER BY ID"));
        g.grid->setCardViewShown(true);
        QVERIFY(g.grid->isCardViewShown());
        const QStringList texts = g.grid->cardView()->cardDelegate()->cardTexts(0);
        // The first text is empty for the picture, then come Name, Unit and the ￥-formatted price,
        // then the category caption 其它信息, then "caption: value" pairs.
        QCOMPARE(texts.mid(0, 6),
                 QStringList({"", "红色T恤", "件", "￥1,234.50", "其它信息", "日期: 2024-03-05 10:00:00"}));
        // A flag shows as 是 in its card row.
        QVERIFY(texts.contains(QStringLiteral("审核: 是")));
        QVERIFY(!texts.join(QString()).contains(QStringLiteral("m1"))); // the hidden-display row is not shown
        // A card with this many rows is taller than 100 pixels.
        QVERIFY(g.grid->cardView()->sizeHintForIndex(g.grid->model()->index(0, 0)).height() > 100);
        // The current row is the same whichever view shows, so row 2 stays on key 3 after
        // switching back to the table.
        g.grid->setCurrentRow(2);
        QCOMPARE(g.grid->currentKey().toInt(), 3);
        g.grid->setCardViewShown(false);
        QCOMPARE(g.grid->currentKey().toInt(), 3);
    }

    // Made is given a stored width of 130, 60 or 260, in turn.
    void dateColumnsShowTheirWholeText_data()
    {
        QTest::addColumn<int>("stored");
        QTest::newRow("template width") << 130;
        QTest::newRow("narrowed") << 60;
        QTest::newRow("wider than the text") << 260;
    }
    void dateColumnsShowTheirWholeText()
    {
        QFETCH(int, stored);
        GridFixture g;
        QVERIFY(g.f.ok());
        g.f.book().exec(
            QStringLiteral("UPDATE VIEWCFG SET DisplayWidth = ? WHERE TableName = ? AND OldFieldName = ?"),
            {stored, kKey, QStringLiteral("Made")});
        g.build();
        const QTableView *table = g.grid->tableView();
        const int column = g.column("Made");
        const QString text = g.grid->model()->index(0, column).data().toString();
        QCOMPARE(text, QStringLiteral("2024-03-05 10:00:00"));
        // What the cell has for its text: the column less the style's margins on both sides.
        const int margins =
            2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
        const int room = table->columnWidth(column) - margins;
        // If elidedText returns the text unchanged, the whole date fits in the column.
        QCOMPARE(table->fontMetrics().elidedText(text, Qt::ElideRight, room), text);
        // Only a stored width over 200 is compared exactly; a narrower stored width may be widened
        // to fit the date.
        if (stored > 200)
            QCOMPARE(table->columnWidth(column), stored);    // a wide column keeps its width
        QCOMPARE(table->columnWidth(g.column("Price")), 90); // other columns keep theirs
    }

    void cardsShownScrollToTheRowChosenInTheTable()
    {
        GridFixture g;
        QVERIFY(g.f.ok());
        // Adds IDs 4 to 300 to the three existing rows, reusing one cached statement, so 300 rows
        // in all.
        for (int i = 4; i <= 300; ++i)
            g.f.book().execCached(QStringLiteral("INSERT INTO UG (ID, Name) VALUES (?, ?)"),
                                  {i, QStringLiteral("商品%1号").arg(i)});
        g.grid->CreateGridColumns(kKey, g.tableFields());
        g.grid->CreateCardRows(kKey, g.tableFields());
        g.grid->setQuery(QStringLiteral("SELECT * FROM UG"), {}, QStringLiteral(" ORDER BY ID"));
        g.grid->show();
        g.grid->setCurrentRow(250); // chosen while the table shows: the hidden cards are not laid out
        g.grid->setCardViewShown(true);
        // Processing events lets the card view lay itself out and scroll before its rectangles are
        // read.
        QCoreApplication::processEvents();
        const QAbstractItemView *cards = g.grid->cardView();
        QCOMPARE(cards->currentIndex().row(), 250);
        const QRect card = cards->visualRect(cards->currentIndex());
        QVERIFY2(cards->viewport()->rect().intersects(card), "the chosen card is out of sight");
        // The first card is out of sight, which shows the view scrolled down to card 250.
        QVERIFY(!cards->viewport()->rect().intersects(cards->visualRect(g.grid->model()->index(0, 0))));
    }

    void headerMenuSortsGroupsAndRemovesColumns()
    {
        GridFixture g;
        QVERIFY(g.f.ok());
        g.build();
        std::unique_ptr<QMenu> menu(g.grid->headerMenu(g.column("Price")));
        QStringList texts;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                texts << a->text();
        // Separators are skipped, so the list holds the captions only, in menu order.
        QCOMPARE(texts, QStringList({"升序", "降序", "清除排序", "按该域分组", "布局", "移除该列", "范围选择",
                                     "最匹配", "最匹配(所有列)", "页脚", "组合查询...", "无筛选"}));
        findAction(menu.get(), QStringLiteral("sortDescending"))->trigger();
        QCOMPARE(g.grid->model()->sortColumn(), g.column("Price"));
        // Sorted by Price descending, the first row is ID 1, whose price 1234.5 is the highest.
        QCOMPARE(g.grid->model()->value(0, QStringLiteral("ID")).toInt(), 1);
        QVERIFY(g.grid->tableView()->horizontalHeader()->isSortIndicatorShown());

        // A click on a header sorts ascending, a second click descending.
        g.grid->tableView()->horizontalHeader()->sectionClicked(g.column("Qty"));
        // Emitting sectionClicked stands for a header click. Ascending by Qty puts ID 2 (2.0)
        // first, and descending puts ID 3 (10.0) first.
        QCOMPARE(g.grid->model()->value(0, QStringLiteral("ID")).toInt(), 2);
        g.grid->tableView()->horizontalHeader()->sectionClicked(g.column("Qty"));
        QCOMPARE(g.grid->model()->value(0, QStringLiteral("ID")).toInt(), 3);

        std::unique_ptr<QMenu> groupMenu(g.grid->headerMenu(g.column("Flag")));
        findAction(groupMenu.get(), QStringLiteral("groupByThisField"))->trigger();
        QCOMPARE(g.grid->model()->groupColumn(), g.column("Flag"));
        // Grouping by Flag adds a header row for each of the values 1 and 0 to the 3 data rows,
        // giving 5.
        QCOMPARE(g.grid->model()->rowCount(), 5);
        std::unique_ptr<QMenu> ungroupMenu(g.grid->headerMenu(g.column("Flag")));
        findAction(ungroupMenu.get(), QStringLiteral("removeFromGrouping"))->trigger();
        QCOMPARE(g.grid->model()->rowCount(), 3);

        // 移除该列 hides the column for good (IsDisplay) and the grid is built again, still listing.
        std::unique_ptr<QMenu> removeMenu(g.grid->headerMenu(g.column("Memo")));
        findAction(removeMenu.get(), QStringLiteral("removeThisColumn"))->trigger();
        // 移除该列 writes IsDisplay 1 for Memo and rebuilds the grid without that column. The rows and
        // the Qty sort survive the rebuild.
        QCOMPARE(g.stored(QStringLiteral("IsDisplay"), QStringLiteral("Memo")).toInt(), 1);
        QCOMPARE(g.column("Memo"), -1);
        QCOMPARE(g.grid->model()->rowCount(), 3);
        QCOMPARE(g.grid->model()->sortColumn(), g.column("Qty"));

        // The field chooser offers it again.
        std::unique_ptr<QMenu> chooserMenu(g.grid->headerMenu(0));
        // fieldChooser is a submenu that lists the fields with no column, each unchecked.
        QMenu *chooser = findAction(chooserMenu.get(), QStringLiteral("fieldChooser"))->menu();
        QAction *memo = nullptr;
        for (QAction *a : chooser->actions())
            if (a->text() == QStringLiteral("备注"))
                memo = a;
        QVERIFY(memo && !memo->isChecked());
        // Checking the entry writes IsDisplay 0 and brings the Memo column back.
        memo->setChecked(true);
        QCOMPARE(g.stored(QStringLiteral("IsDisplay"), QStringLiteral("Memo")).toInt(), 0);
        QVERIFY(g.column("Memo") >= 0);

        // Best fit makes a column as wide as its widest value and caption.
        g.grid->show();
        std::unique_ptr<QMenu> fitMenu(g.grid->headerMenu(g.column("Name")));
        findAction(fitMenu.get(), QStringLiteral("bestFit"))->trigger();
        QVERIFY(g.grid->tableView()->columnWidth(g.column("Name")) > 40);
    }

    void filterBuilderFiltersTheList()
    {
        GridFixture g;
        QVERIFY(g.f.ok());
        g.build();
        QStringList offered;
        QString title;
        // The scripted builder asks for Price < 100 and Name containing 袜. Both conditions must
        // hold: Price < 100 alone would keep IDs 2 and 3, but only ID 3, 白色袜子, remains.
        g.ui.answerDialog([&](QDialog &d) -> int {
            auto &builder = static_cast<FilterBuilderDialog &>(d);
            title = builder.windowTitle();
            auto *field = builder.findChild<QComboBox *>(QStringLiteral("field"));
            for (int i = 0; i < field->count(); ++i)
                offered << field->itemText(i);
            builder.setCondition(0, QStringLiteral("Price"), FilterOperator::Less, QStringLiteral("100"));
            const int second = builder.addCondition(QStringLiteral("Name"));
            builder.setCondition(second, QStringLiteral("Name"), FilterOperator::Contains,
                                 QStringLiteral("袜"));
            builder.accept();
            return int(QDialog::Accepted);
        });
        g.grid->showFilterBuilder();
        QCOMPARE(title, QStringLiteral("过滤器创建器"));
        // The picture column and the hidden key are not offered as fields in the builder.
        QVERIFY(!offered.contains(QStringLiteral("图片")));
        QVERIFY(!offered.contains(QStringLiteral("编号")));
        QCOMPARE(g.grid->model()->rowCount(), 1);
        QCOMPARE(g.grid->model()->value(0, QStringLiteral("ID")).toInt(), 3);
        // The footer counts the filtered rows, giving 共1条.
        QCOMPARE(g.grid->footer()->cellText(g.column("Name")), QStringLiteral("共1条"));
        // Once a filter is in force, the filter bar shows.
        QVERIFY(g.grid->findChild<QWidget *>(QStringLiteral("gridFilterBar"))->isVisibleTo(g.grid.get()));

        // A value that is no number is refused and nothing changes.
        g.ui.answerDialog([&](QDialog &d) -> int {
            auto &builder = static_cast<FilterBuilderDialog &>(d);
            builder.clearConditions();
            const int row = builder.addCondition(QStringLiteral("Qty"));
            builder.setCondition(row, QStringLiteral("Qty"), FilterOperator::Greater, QStringLiteral("很多"));
            builder.accept();
            // Returns whatever result the refused accept left on the builder.
            return int(builder.result());
        });
        g.grid->showFilterBuilder();
        // The list keeps the earlier filter's single row.
        QCOMPARE(g.ui.lastText(), QStringLiteral("无效的值"));
        QCOMPARE(g.grid->model()->rowCount(), 1);

        // clearFilter brings back all 3 rows and hides the filter bar again.
        g.grid->clearFilter();
        QCOMPARE(g.grid->model()->rowCount(), 3);
        QVERIFY(!g.grid->findChild<QWidget *>(QStringLiteral("gridFilterBar"))->isVisibleTo(g.grid.get()));
    }

    // Each row names a UG field and the class of the editor the delegate must create for it; an
    // empty class means no editor.
    void editorsFollowTheDisplayFormat_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("editorClass");
        QTest::newRow("drop-down") << "Unit"
                                   << "QComboBox";
        QTest::newRow("money") << "Price"
                               << "QDoubleSpinBox";
        QTest::newRow("quantity") << "Qty"
                                  << "QDoubleSpinBox";
        QTest::newRow("date") << "Made"
                              << "QDateTimeEdit";
        QTest::newRow("memo") << "Memo"
                              << "QPlainTextEdit";
        QTest::newRow("time") << "Tm"
                              << "QTimeEdit";
        QTest::newRow("large text") << "Big"
                                    << "QPlainTextEdit";
        QTest::newRow("check box: no editor") << "Flag"
                                              << "";
        QTest::newRow("picture: no editor") << "Image"
                                            << "";
        // A plain text field gets the class Qt's own delegate gives a line edit.
        QTest::newRow("text") << "Name"
                              << "QExpandingLineEdit";
    }
    void editorsFollowTheDisplayFormat()
    {
        QFETCH(QString, field);
        QFETCH(QString, editorClass);
        GridFixture g;
        QVERIFY(g.f.ok());
        g.build();
        // In-place editing must be switched on, with UG as the table the edits are written to,
        // before the delegate creates editors.
        g.grid->setInPlaceEditing(true, QStringLiteral("UG"));
        const QModelIndex index = g.grid->model()->index(0, g.grid->model()->columnOfField(field));
        QStyleOptionViewItem option;
        std::unique_ptr<QWidget> editor(
            g.grid->delegate()->createEditor(g.grid->tableView()->viewport(), option, index));
        // Comparing class names checks the exact editor type, not a base class.
        QCOMPARE(editor ? QString::fromLatin1(editor->metaObject()->className()) : QString(), editorClass);
        if (field == QLatin1String("Unit")) {
            auto *box = static_cast<QComboBox *>(editor.get());
            // The dictionary's units, in their order (the template's own and the two added here).
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            // The combo box lists the same entries, in the same order, that FillPickList returns
            // for the 商品信息/单位 dictionary.
            QCOMPARE(items, FillPickList(g.f.book(), QStringLiteral("商品信息"), QStringLiteral("单位")));
            QVERIFY(items.contains(QStringLiteral("件")));
            QVERIFY(items.contains(QStringLiteral("双")));
        }
        if (field == QLatin1String("Price")) {
            auto *spin = static_cast<QDoubleSpinBox *>(editor.get());
            // The money editor has 2 decimals and the prefix ￥.
            QCOMPARE(spin->decimals(), 2);
            QCOMPARE(spin->prefix(), QStringLiteral("￥"));
        }
    }

    void inPlaceEditGoesThroughTheDelegateToTheTable()
    {
        GridFixture g;
        QVERIFY(g.f.ok());
        g.build();
        const QModelIndex price = g.grid->model()->index(1, g.column("Price"));
        QVERIFY(!(price.flags() & Qt::ItemIsEditable)); // off until the window turns it on
        g.grid->setInPlaceEditing(true, QStringLiteral("UG"));
        QVERIFY(price.flags() & Qt::ItemIsEditable);
        QStyleOptionViewItem option;
        std::unique_ptr<QWidget> editor(
            g.grid->delegate()->createEditor(g.grid->tableView()->viewport(), option, price));
        g.grid->delegate()->setEditorData(editor.get(), price);
        auto *spin = static_cast<QDoubleSpinBox *>(editor.get());
        // Row 1 is ID 2, whose price is 99.9.
        QCOMPARE(spin->value(), 99.9);
        spin->setValue(120.456);
        g.grid->delegate()->setModelData(editor.get(), g.grid->model(), price);
        // The spin box keeps 2 decimals, so 120.456 is stored as 120.46.
        QCOMPARE(g.f.book().scalar(QStringLiteral("SELECT Price FROM UG WHERE ID = 2")).toDouble(), 120.46);
        // The Price footer is summed again: 1234.5 + 120.46 + 5.25 = 1360.21.
        QCOMPARE(g.grid->footer()->cellText(g.column("Price")), QStringLiteral("￥1,360.21"));

        // The check box toggles by a click anywhere in its cell.
        QTableView *view = g.grid->tableView();
        g.grid->show();
        const QModelIndex flag = g.grid->model()->index(1, g.column("Flag"));
        const QRect cell = view->visualRect(flag);
        // The click lands a third of the cell width to the right of centre, off the middle of the
        // cell, and still toggles ID 2's Flag from 0 to 1.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center() + QPoint(cell.width() / 3, 0));
        QCOMPARE(g.f.book().scalar(QStringLiteral("SELECT Flag FROM UG WHERE ID = 2")).toInt(), 1);
        // Neither the in-place edit nor the toggle showed a message.
        QVERIFY(g.ui.shown.isEmpty());
    }

    void deletingAsksAndDeletesTheSelectedRows()
    {
        GridFixture g;
        QVERIFY(g.f.ok());
        g.build();
        g.grid->setDeleteTarget(QStringLiteral("UG"));
        g.grid->setCurrentRow(0);
        // Answering no deletes nothing, returns 0, and keeps all 3 rows. With only one row
        // selected, the question is asked in its single-record form.
        g.ui.answer(false);
        QCOMPARE(g.grid->deleteSelectedRows(), 0);
        QCOMPARE(g.ui.lastText(), QStringLiteral("你确信要删除记录吗？此操作不可恢复!"));
        QCOMPARE(g.f.book().scalar(QStringLiteral("SELECT COUNT(*) FROM UG")).toInt(), 3);

        QItemSelectionModel *selection = g.grid->tableView()->selectionModel();
        // Row 2 joins current row 0 in the selection, so the plural question is asked. Answering
        // yes deletes IDs 1 and 3 and leaves ID 2.
        selection->select(g.grid->model()->index(2, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        g.ui.answer(true);
        QCOMPARE(g.grid->deleteSelectedRows(), 2);
        QCOMPARE(g.ui.lastText(), QStringLiteral("你确信要删除所有选中记录吗？此操作不可恢复!"));
        QCOMPARE(g.f.book().scalar(QStringLiteral("SELECT ID FROM UG")).toInt(), 2);
        QCOMPARE(g.grid->model()->rowCount(), 1);
        // The footer follows the deletion and counts 共1条.
        QCOMPARE(g.grid->footer()->cellText(g.column("Name")), QStringLiteral("共1条"));
    }

    void exportWritesEveryRowOfTheVisibleColumns()
    {
        GridFixture g;
        QVERIFY(g.f.ok());
        g.build();
        QTemporaryDir dir;
        // Price is moved to the front, so the export must follow on-screen order, as the header
        // line checked below shows.
        g.grid->tableView()->horizontalHeader()->moveSection(
            g.grid->tableView()->horizontalHeader()->visualIndex(g.column("Price")), 0);
        // The name is answered without an extension, and the default type adds .xlsx.
        g.ui.answer(dir.filePath(QStringLiteral("列表")));
        QVERIFY(g.grid->exportRows());
        // The first interaction recorded is the save dialog.
        QCOMPARE(g.ui.shown.first().kind, QStringLiteral("save"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("列表.xlsx"))));
        // A finished export says where it went.
        QCOMPARE(g.ui.lastText(),
                 QStringLiteral("导出完成，文件已保存为：\r\n%1")
                     .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("列表.xlsx")))));
        // The type chosen in the dialog gives a name typed without extension its extension.
        g.ui.answer(QStringList{dir.filePath(QStringLiteral("清单")), QStringLiteral("文本文件 (*.txt)")});
        QVERIFY(g.grid->exportRows());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("清单.txt"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("清单.xlsx"))));
        g.ui.answer(
            QStringList{dir.filePath(QStringLiteral("网页")), QStringLiteral("网页文件 (*.html *.htm)")});
        QVERIFY(g.grid->exportRows());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("网页.html"))));

        const QString text = dir.filePath(QStringLiteral("列表.txt"));
        // exportToFile writes straight to the given path without any dialog. A .txt file comes out
        // tab-separated: a header line and the 3 rows, 4 lines in all.
        QVERIFY(g.grid->exportToFile(text));
        QFile file(text);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        // On-screen order, no picture, no hidden columns.
        QCOMPARE(lines.at(0), QStringLiteral("单价\t名称\t单位\t数量\t日期\t审核\t备注\t时间\t说明"));
        // Price is written as 1234.50 without ￥, and Flag as 是. Image, Mark and ID are left out.
        QCOMPARE(
            lines.at(1),
            QStringLiteral("1234.50\t红色T恤\t件\t3.00\t2024-03-05 10:00:00\t是\t纯棉\t08:30:00\t长说明"));

        // A folder that cannot take the file gives the grid's message.
        g.ui.answer(dir.filePath(QStringLiteral("nowhere/list.xlsx")));
        QVERIFY(!g.grid->exportRows());
        QVERIFY(g.ui.lastText().startsWith(QStringLiteral("不能创建导出输出文件")));
    }

    // 取消 in the progress window leaves no file, not even a partial one beside it, and says so; an export
    // left to run reports its rows in order up to the number of rows in the list.
    void cancelledExportLeavesNoFile()
    {
        GridFixture g;
        QVERIFY(g.f.ok());
        g.build();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("列表.xlsx"));
        g.ui.answer(file);
        // The scripted progress window cancels after 2 reports, before the 3 rows are all written.
        g.ui.cancelProgressAfter(2);
        QVERIFY(!g.grid->exportRows());
        QCOMPARE(g.ui.lastText(), QStringLiteral("导出已取消，没有保存文件。"));
        QCOMPARE(g.ui.shown.last().icon, MsgIcon::Information);
        // QDir::Hidden is included so that a hidden partial file would also be found.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(g.ui.progressRuns.first().cancelled);
        QVERIFY(g.ui.progressRuns.first().finished);

        g.ui.answer(file);
        QVERIFY(g.grid->exportRows());
        QVERIFY(QFile::exists(file));
        const int rows = g.grid->model()->rowCount();
        QVERIFY(rows > 1);
        QList<qint64> done;
        // Each report's total is the row count, and done counts up from 1 by one; with 3 rows that
        // gives 1, 2, 3.
        for (const ScriptedInteraction::ProgressReport &report : g.ui.progressRuns.last().reports) {
            QCOMPARE(report.total, qint64(rows));
            done << report.done;
        }
        QCOMPARE(done.size(), rows);
        for (int i = 0; i < rows; ++i)
            QCOMPARE(done.at(i), qint64(i + 1));

        // Grouped, the list counts its data rows, not the group header rows.
        g.grid->model()->setGroupColumn(g.column("Unit"));
        QVERIFY(g.grid->model()->rowCount() > rows);
        g.ui.answer(file);
        QVERIFY(g.grid->exportRows());
        const ScriptedInteraction::ProgressReport last = g.ui.progressRuns.last().reports.last();
        QCOMPARE(last.done, qint64(rows));
        QCOMPARE(last.total, qint64(rows));
    }

    void emptyListSaysSo()
    {
        GridFixture g;
        QVERIFY(g.f.ok());
        g.grid->CreateGridColumns(kKey, g.tableFields());
        g.grid->setQuery(QStringLiteral("SELECT * FROM UG WHERE ID < 0"));
        g.grid->show();
        QCOMPARE(g.grid->model()->rowCount(), 0);
        // An empty list still shows its footers: 共0条 for the count and ￥0.00 for the sum.
        QCOMPARE(g.grid->footer()->cellText(g.column("Name")), QStringLiteral("共0条"));
        QCOMPARE(g.grid->footer()->cellText(g.column("Price")), QStringLiteral("￥0.00"));
        // Painting the empty view shows the grid's text; it must not trip over anything.
        g.grid->tableView()->viewport()->repaint();
        // With no rows, there is no current row and no selection.
        QCOMPARE(g.grid->currentRow(), -1);
        QVERIFY(g.grid->selectedRows().isEmpty());
    }

    // Saves pictures of the table view and the card view into QUORLIN_SCREENSHOT_DIR, and is
    // skipped when it is not set.
    void grabForALook()
    {
        const QString folder = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("QUORLIN_SCREENSHOT_DIR not set");
        GridFixture g;
        QVERIFY(g.f.ok());
        // Adds IDs 4 to 9, each priced at 10.5 × ID, with Flag alternating on ID % 2 and a picture
        // whose hue steps by 40.
        for (int i = 4; i <= 9; ++i)
            g.f.book().exec(
                QStringLiteral("INSERT INTO UG (ID, Name, Unit, Price, Qty, Made, Flag, Memo, Image) VALUES "
                               "(?, ?, '件', ?, ?, '2024-03-07 09:00:00', ?, '备注', ?)"),
                {i, QStringLiteral("商品%1号").arg(i), 10.5 * i, double(i), i % 2,
                 jpeg(QColor::fromHsv(i * 40, 160, 220))});
        g.grid->CreateGridColumns(kKey, g.tableFields());
        g.grid->CreateCardRows(kKey, g.tableFields());
        g.grid->setQuery(QStringLiteral("SELECT * FROM UG"), {}, QStringLiteral(" ORDER BY ID"));
        g.grid->resize(980, 330);
        g.grid->show();
        g.grid->setCurrentRow(1);
        QDir().mkpath(folder);
        QVERIFY(g.grid->grab().save(QDir(folder).filePath(QStringLiteral("grid_table.png"))));
        g.grid->setCardViewShown(true);
        g.grid->resize(980, 600);
        // Waiting briefly lets the resize and the card layout take effect before the second grab.
        QTest::qWait(50);
        QVERIFY(g.grid->grab().save(QDir(folder).filePath(QStringLiteral("grid_cards.png"))));
    }
};

QTEST_MAIN(TestDataGrid)
#include "tst_data_grid.moc"
