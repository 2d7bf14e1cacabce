// Spreadsheet import: the targets of each table, automatic and hand mapping, the import of mapped
// columns (NULL for empty cells, values checked per field kind, a bad value stopping the import with
// the rows before it kept), products filed in the categories they name, rows whose product number is
// already in the book counted and skipped, and whole imports from .xls, .xlsx and .csv files.
#include "bill_helpers.h"
#include "scripted_interaction.h"

#include "basic/categories.h"
#include "basic/import_service.h"
#include "basic/spreadsheet.h"
#include "data/connection.h"
#include "data/progress.h"
#include "gridviews/xlsx_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace quorlin;
using namespace quorlin::test;

// Lets ImportFieldKind be held in a QVariant and used as a QTest data column type.
Q_DECLARE_METATYPE(quorlin::ImportFieldKind)

namespace {

QString fixture(const QString &name)
{
    // The fixture directory is a string literal macro, joined at compile time with "/import/".
    return QStringLiteral(QUORLIN_TEST_FIXTURES_DIR "/import/") + name;
}

// An empty string becomes a null QVariant, as an empty spreadsheet cell would. This holds in both
// the header and the rows, which is why an empty header cell yields no source.
SheetData sheetOf(const QStringList &header, const QList<QStringList> &rows)
{
    SheetData sheet;
    for (const QString &h : header)
        sheet.header << (h.isEmpty() ? QVariant() : QVariant(h));
    for (const QStringList &row : rows) {
        QVariantList cells;
        for (const QString &c : row)
            cells << (c.isEmpty() ? QVariant() : QVariant(c));
        sheet.rows << cells;
    }
    return sheet;
}

ImportMapping autoMapping(Connection &book, const QString &table, const SheetData &sheet)
{
    // Sources come from the sheet header and targets from the table. Then the automatic matching
    // runs once before the mapping is returned.
    ImportMapping mapping(ImportSourcesOf(sheet), LoadImportTargets(book, table));
    mapping.autoMap();
    return mapping;
}

// "field=header" for each mapped target, in target order.
QStringList mappedPairs(const ImportMapping &m)
{
    QStringList out;
    for (const ImportTarget &t : m.targets())
        if (t.isMapped())
            out << t.field + u'=' + t.sourceHeader;
    return out;
}

// The sources list holds only the headers that are not yet mapped, in their current list order.
// Mapping removes a header from it, and unmapping appends it again.
QStringList sourceHeaders(const ImportMapping &m)
{
    QStringList out;
    for (const ImportSource &s : m.sources())
        out << s.header;
    return out;
}

// Every header column is either listed or mapped, exactly once.
bool mappingIsConsistent(const ImportMapping &m, int columns)
{
    // Columns are collected from both the unmapped sources and the mapped targets. After sorting,
    // the list must equal 0..columns-1, so a column that is missing or listed twice fails. For
    // example, with 4 columns, sources {3,2} and mapped {0,1} sort to 0,1,2,3.
    QList<int> seen;
    for (const ImportSource &s : m.sources())
        seen << s.column;
    for (const ImportTarget &t : m.targets())
        if (t.isMapped())
            seen << t.sourceColumn;
    std::sort(seen.begin(), seen.end());
    QList<int> all;
    for (int i = 0; i < columns; ++i)
        all << i;
    return seen == all;
}

// The rows of a select, each its values joined by '|' (a NULL as `null`). Numbers are written here, not
// by the engine, whose text of a stored number differs ("1.0" from a file's REAL, "1.0000" from a
// server's NUMERIC).
QStringList column(Connection &book, const QString &sql, const QString &null = QStringLiteral("<NULL>"))
{
    QSqlQuery q = book.exec(sql);
    QStringList out;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? null : q.value(i).toString());
        out << values.join(u'|');
    }
    return out;
}

} // namespace

class TestImportService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void targets_data();
    void targets();
    void autoMap_data();
    void autoMap();
    void handMapping();
    void importProducts();
    void productsAreFiledInTheCategoriesTheyName();
    void existingProductNumbers_data();
    void existingProductNumbers();
    void aStoppedImportRunAgainAddsOnlyTheRest();
    void aCancelledImportWritesNothing_data();
    void aCancelledImportWritesNothing();
    void badValues_data();
    void badValues();
    void dateCells_data();
    void dateCells();
    void partnerDefaults_data();
    void partnerDefaults();
    void nothingToImport();
    void databaseRefusesARow();
    void aProductWhoseFilingFailsIsNotWritten();
    void xlsFixture();
    void xlsxFile();
    void csvFiles_data();
    void csvFiles();

private:
    // The directory is removed with the test object. The xlsx and csv tests write their files into
    // it.
    QTemporaryDir m_dir;
};

void TestImportService::initTestCase()
{
    // This runs before every other slot. An invalid temporary directory fails the run at once.
    QVERIFY(m_dir.isValid());
}

void TestImportService::targets_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fields");
    // The letters are indexed by the kind's enum value (see targets()), so the enum order is text,
    // date, quantity, money, flag.
    QTest::addColumn<QString>("kinds"); // T text, D date, Q quantity, M money, F flag
    QTest::newRow("products")
        << "PRODUCT"
        << "NewID,Name,SortView,SName,Unit,Spec,Color,Price,MPrice,MinAmount,Trademark,Factory,"
           "OldID,Remark,Operator,IsDel"
        << "TTTTTTTMMQTTTTTF";
    QTest::newRow("clients")
        << "CLIENT"
        << "Name,Comp,Sex,Mobile,Tel,QQ,WoNumber,Fax,Email,Web,Post,Address,RegisterDate,Remark,"
           "IsDefault"
        << "TTTTTTTTTTTTDTF";
    QTest::newRow("depots") << "DEPOT"
                            << "Name,Man,Tel,Address,Remark,IsDefault"
                            << "TTTTTF";
    // A table outside the import list yields no targets, so both joined strings are empty.
    QTest::newRow("not importable") << "SYSUSER"
                                    << ""
                                    << "";
}

void TestImportService::targets()
{
    QFETCH(QString, table);
    QFETCH(QString, fields);
    QFETCH(QString, kinds);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QStringList names;
    QString kindLetters;
    for (const ImportTarget &t : LoadImportTargets(f.book(), table)) {
        names << t.field;
        QVERIFY(!t.caption.isEmpty());
        // Targets come fresh from the book, so none may carry a mapping yet.
        QVERIFY(!t.isMapped());
        kindLetters += QStringLiteral("TDQMF").at(int(t.kind));
    }
    QCOMPARE(names.join(u','), fields);
    QCOMPARE(kindLetters, kinds);
}

// Mapped pairs are listed in target order, not header order. The headers that are left are listed
// in the order they remain.
void TestImportService::autoMap_data()
{
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("mapped");
    QTest::addColumn<QStringList>("left");

    // The headers arrive as name, price, number, but the pairs follow the target order NewID,
    // Name, Price.
    QTest::newRow("headers equal to captions")
        << QStringList{QStringLiteral("商品名称"), QStringLiteral("单价"), QStringLiteral("商品编号")}
        << QStringList{QStringLiteral("NewID=商品编号"), QStringLiteral("Name=商品名称"),
                       QStringLiteral("Price=单价")}
        << QStringList{};
    // 商品名 is one character short of the caption 商品名称. Only exact matches map, so it stays
    // unmapped.
    QTest::newRow("one character different stays")
        << QStringList{QStringLiteral("商品名"), QStringLiteral("单位")}
        << QStringList{QStringLiteral("Unit=单位")} << QStringList{QStringLiteral("商品名")};
    QTest::newRow("field names, letter case ignored")
        << QStringList{QStringLiteral("newid"), QStringLiteral("MPRICE")}
        << QStringList{QStringLiteral("NewID=newid"), QStringLiteral("MPrice=MPRICE")} << QStringList{};
    QTest::newRow("blanks around a header") << QStringList{QStringLiteral("  单位 ")}
                                            << QStringList{QStringLiteral("Unit=单位")} << QStringList{};
    // The first of two equal headers takes the target. The second stays in the list.
    QTest::newRow("a header twice: the second stays")
        << QStringList{QStringLiteral("备注"), QStringLiteral("备注")}
        << QStringList{QStringLiteral("Remark=备注")} << QStringList{QStringLiteral("备注")};
    // The two empty header cells produce no source at all, so nothing is left over.
    QTest::newRow("an empty header cell gives no source")
        << QStringList{QString(), QStringLiteral("颜色"), QString()}
        << QStringList{QStringLiteral("Color=颜色")} << QStringList{};
    QTest::newRow("pictures are no target")
        << QStringList{QStringLiteral("图片")} << QStringList{} << QStringList{QStringLiteral("图片")};
}

void TestImportService::autoMap()
{
    QFETCH(QStringList, headers);
    QFETCH(QStringList, mapped);
    QFETCH(QStringList, left);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const SheetData sheet = sheetOf(headers, {});
    const ImportMapping m = autoMapping(f.book(), QStringLiteral("PRODUCT"), sheet);
    QCOMPARE(mappedPairs(m), mapped);
    QCOMPARE(sourceHeaders(m), left);
    // hasUnmappedSources is true exactly when headers are left over, and mappedCount equals the
    // number of pairs.
    QCOMPARE(m.hasUnmappedSources(), !left.isEmpty());
    QCOMPARE(m.mappedCount(), mapped.size());
}

void TestImportService::handMapping()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const SheetData sheet = sheetOf(
        {QStringLiteral("名称"), QStringLiteral("编号"), QStringLiteral("商品名称"), QStringLiteral("价格")},
        {});
    ImportMapping m(ImportSourcesOf(sheet), LoadImportTargets(f.book(), QStringLiteral("PRODUCT")));
    // These are positions in the PRODUCT target list. Price is eighth, as the targets test lists,
    // and the next line checks that.
    const int newId = 0, name = 1, price = 7;
    QCOMPARE(m.targets().at(price).field, QStringLiteral("Price"));

    // Dragging "名称" onto the name target, then "编号" onto the same target: "名称" goes back last.
    QVERIFY(m.mapSource(0, name));
    QCOMPARE(sourceHeaders(m),
             (QStringList{QStringLiteral("编号"), QStringLiteral("商品名称"), QStringLiteral("价格")}));
    QVERIFY(m.mapSource(0, name));
    QCOMPARE(m.targets().at(name).sourceHeader, QStringLiteral("编号"));
    QCOMPARE(sourceHeaders(m),
             (QStringList{QStringLiteral("商品名称"), QStringLiteral("价格"), QStringLiteral("名称")}));
    QVERIFY(mappingIsConsistent(m, 4));

    // The automatic mapping finds a better source for the name target; the one dragged there by hand
    // returns to the list instead of vanishing.
    QCOMPARE(m.autoMap(), 1);
    QCOMPARE(m.targets().at(name).sourceHeader, QStringLiteral("商品名称"));
    QCOMPARE(sourceHeaders(m),
             (QStringList{QStringLiteral("价格"), QStringLiteral("名称"), QStringLiteral("编号")}));
    QVERIFY(mappingIsConsistent(m, 4));

    // The list is [价格, 名称, 编号]. Mapping position 0 to Price leaves [名称, 编号], and then position 1
    // maps 编号 to NewID. A source position past the list or a target index past the targets returns
    // false and changes nothing.
    QVERIFY(m.mapSource(0, price));
    QVERIFY(m.mapSource(1, newId));
    QVERIFY(!m.mapSource(5, newId));
    QVERIFY(!m.mapSource(0, 99));
    QCOMPARE(sourceHeaders(m), QStringList{QStringLiteral("名称")});

    // Dragging a mapped target back; an unmapped one does nothing.
    QVERIFY(m.unmapTarget(price));
    QVERIFY(!m.unmapTarget(price));
    QCOMPARE(sourceHeaders(m), (QStringList{QStringLiteral("名称"), QStringLiteral("价格")}));

    // "取消映射": every mapped target in target order gives its source back.
    m.clear();
    QCOMPARE(sourceHeaders(m), (QStringList{QStringLiteral("名称"), QStringLiteral("价格"),
                                            QStringLiteral("编号"), QStringLiteral("商品名称")}));
    QCOMPARE(m.mappedCount(), 0);
    QVERIFY(mappingIsConsistent(m, 4));
}

void TestImportService::importProducts()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    // A 5000-character name must be stored whole.
    const QString longText = QString(5000, u'长');
    // The price cell carries a currency sign and a grouping comma. The all-empty row is dropped,
    // and 来源 matches no target.
    const SheetData sheet = sheetOf(
        {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价"),
         QStringLiteral("最低库存"), QStringLiteral("备注"), QStringLiteral("来源")},
        {{QStringLiteral("B1"), QStringLiteral("O'Neil \"100%\" a_b"), QStringLiteral("￥1,234.5678"),
          QStringLiteral("2.345"), QString(), QStringLiteral("x")},
         {QString(), QString(), QString(), QString(), QString(), QString()}, // an empty row is passed over
         {QStringLiteral("B2"), longText, QStringLiteral("-3"), QString(), QStringLiteral(" 空格 "),
          QString()}});
    ImportMapping mapping = autoMapping(book, QStringLiteral("PRODUCT"), sheet);
    QVERIFY(mapping.hasUnmappedSources()); // "来源"

    QList<QPair<int, int>> progress;
    const ImportResult r = ImportSheet(book, QStringLiteral("PRODUCT"), sheet, mapping, 2, 1,
                                       [&](int done, int total) { progress << qMakePair(done, total); });
    QVERIFY(r.completed);
    QCOMPARE(r.imported, 2);
    QCOMPARE(r.message, QStringLiteral("成功导入 2 记录"));
    QCOMPARE(progress, (QList<QPair<int, int>>{{1, 2}, {2, 2}}));

    QCOMPARE(column(book, QStringLiteral("SELECT Name FROM PRODUCT ORDER BY NewID")),
             (QStringList{QStringLiteral("O'Neil \"100%\" a_b"), longText}));
    // The currency sign and comma are stripped and the value rounded: 1,234.5678 becomes 1234.57.
    // In the same way, 2.345 becomes 2.3 as a minimum amount.
    QCOMPARE(column(book, QStringLiteral("SELECT Price FROM PRODUCT ORDER BY NewID")),
             (QStringList{QStringLiteral("1234.57"), QStringLiteral("-3")}));
    QCOMPARE(column(book, QStringLiteral("SELECT MinAmount FROM PRODUCT ORDER BY NewID")),
             (QStringList{QStringLiteral("2.3"), QStringLiteral("<NULL>")}));
    // An empty cell is stored as NULL, while a value with blanks around it keeps them.
    QCOMPARE(column(book, QStringLiteral("SELECT Remark FROM PRODUCT ORDER BY NewID")),
             (QStringList{QStringLiteral("<NULL>"), QStringLiteral(" 空格 ")}));
    // Both flags default to 0 when they are not mapped. They are cast and concatenated so one
    // compare checks both.
    QCOMPARE(
        column(book, QStringLiteral("SELECT CAST(IsSelect AS TEXT) || CAST(IsDel AS TEXT) FROM PRODUCT")),
        (QStringList{QStringLiteral("00"), QStringLiteral("00")}));
    // Each product gets its own GUID; no categories and no variants.
    const QStringList ids = column(book, QStringLiteral("SELECT ID FROM PRODUCT"));
    // Two distinct ids, each 38 characters in the braced GUID form: 36 characters plus two braces.
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 2);
    for (const QString &id : ids)
        QVERIFY(id.size() == 38 && id.startsWith(u'{'));
    QCOMPARE(book.scalar(QStringLiteral("SELECT count(*) FROM PRODRECORD")).toInt(), 0);
    QCOMPARE(book.scalar(QStringLiteral("SELECT count(*) FROM NEWPRODUCT")).toInt(), 0);

    // The same sheet again appends its rows again.
    QVERIFY(ImportSheet(book, QStringLiteral("PRODUCT"), sheet, mapping, 2, 1).completed);
    // Without the skip choice, product numbers that are already in the book are imported again, so
    // B1 and B2 now appear twice.
    QCOMPARE(book.scalar(QStringLiteral("SELECT count(*) FROM PRODUCT")).toInt(), 4);
}

void TestImportService::productsAreFiledInTheCategoriesTheyName()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    // 1 服装 ─┬─ 2 上衣
    //         └─ 3 裤子 ── 4 衬衫
    // 5 衬衫 (the same caption again, later in the tree)
    const QList<QVariantList> sorts{
        {1, 0, "服装", 1}, {2, 1, "上衣", 2}, {3, 1, "裤子", 3}, {4, 3, "衬衫", 4}, {5, 0, "衬衫", 5}};
    for (const QVariantList &sort : sorts)
        book.exec(QStringLiteral("INSERT INTO PRODSORT (ID,PID,Caption,SortOrder) VALUES (?,?,?,?)"), sort);

    // filed holds the expected PRODSORT ids, sorted and comma-joined. stored is the expected
    // SortView text, with <NULL> for none.
    struct Row
    {
        QString number, categoryText, filed, stored;
    };
    const QList<Row> rows{
        {"P1", "上衣", "2", "上衣"},
        {"P2", "裤子/服装", "1,3", "服装/裤子"}, // the text as the dialog writes it: tree order
        {"P3", " 上衣 / 外套 /", "2", "上衣"},   // an unknown name is left out; blanks are no names
        {"P4", "外套/鞋/外套", "", "<NULL>"},    // nothing filed: no text
        {"P5", "衬衫/衬衫", "4", "衬衫"},        // the first category of a caption, once
        {"P6", "", "", "<NULL>"},
        {"P7", "鞋", "", "<NULL>"},
    };
    QList<QStringList> cells;
    for (const Row &r : rows)
        cells << QStringList{r.number, r.categoryText};
    const SheetData sheet = sheetOf({QStringLiteral("商品编号"), QStringLiteral("商品类别")}, cells);
    // The 商品类别 header maps to SortView. Its text is matched against category captions, and only
    // the names that resolve are kept.
    const ImportResult r = ImportSheet(book, QStringLiteral("PRODUCT"), sheet,
                                       autoMapping(book, QStringLiteral("PRODUCT"), sheet), 2, 2);
    QVERIFY(r.completed);
    QCOMPARE(r.imported, int(rows.size()));
    // Each unknown name is listed once, in first-seen order. 外套 appears first in P3 and again in
    // P4, and 鞋 first in P4 and again in P7.
    QCOMPARE(r.unknownCategories, (QStringList{QStringLiteral("外套"), QStringLiteral("鞋")}));
    // The unknown names are appended after a CRLF, joined with 、.
    QCOMPARE(r.message,
             QStringLiteral("成功导入 7 记录\r\n以下商品类别没有对应的分组，商品未归入其中：外套、鞋"));
    for (const Row &row : rows) {
        // PRODRECORD rows link a product to a category. ORDER BY 1 makes the joined ids comparable
        // as a sorted list.
        QSqlQuery q = book.exec(QStringLiteral("SELECT PR.ProdSortID FROM PRODRECORD AS PR, PRODUCT AS P "
                                               "WHERE PR.ProductID = P.ID AND P.NewID = ? ORDER BY 1"),
                                {row.number});
        QStringList filed;
        while (q.next())
            filed << q.value(0).toString();
        QCOMPARE(filed.join(u','), row.filed);
        const QVariant stored =
            book.scalar(QStringLiteral("SELECT SortView FROM PRODUCT WHERE NewID = ?"), {row.number});
        QCOMPARE(stored.isNull() ? QStringLiteral("<NULL>") : stored.toString(), row.stored);
    }
    // The category lists the product; deleting it takes the filing and the text with it.
    QCOMPARE(CountSortProducts(book, 2), 2);
    DeleteSortTree(book, 2);
    QCOMPARE(column(book, QStringLiteral("SELECT SortView FROM PRODUCT WHERE NewID IN ('P1', 'P3')")),
             (QStringList{QStringLiteral("<NULL>"), QStringLiteral("<NULL>")}));
    QCOMPARE(book.scalar(QStringLiteral("SELECT count(*) FROM PRODRECORD WHERE ProdSortID = 2")).toInt(), 0);
}

void TestImportService::existingProductNumbers_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<int>("existing");
    QTest::addColumn<QString>("skippedMessage");
    QTest::addColumn<int>("importedWhenSkipping");
    // The book holds A001 and A002; the sheet's rows are A001, A003, " A002 ", (no number), A003.
    QTest::newRow("products by number")
        << "PRODUCT" << QStringList{QStringLiteral("商品编号"), QStringLiteral("商品名称")} << 2
        << QStringLiteral("成功导入 3 记录\r\n跳过 2 条商品编号已在账套中的记录。") << 3;
    // 编号 is not a caption of NewID, so no number is mapped. Nothing counts as existing and all 5
    // rows go in.
    QTest::newRow("number not mapped")
        << "PRODUCT" << QStringList{QStringLiteral("编号"), QStringLiteral("商品名称")} << 0
        << QStringLiteral("成功导入 5 记录") << 5;
    // The count and the skip apply only to products, so the 商品编号 header on EMPLOYEE changes
    // nothing.
    QTest::newRow("partners have no product number")
        << "EMPLOYEE" << QStringList{QStringLiteral("商品编号"), QStringLiteral("姓名")} << 0
        << QStringLiteral("成功导入 5 记录") << 5;
}

void TestImportService::existingProductNumbers()
{
    QFETCH(QString, table);
    QFETCH(QStringList, header);
    QFETCH(int, existing);
    QFETCH(QString, skippedMessage);
    QFETCH(int, importedWhenSkipping);
    const SheetData sheet = sheetOf(
        header, {{QStringLiteral("A001"), QStringLiteral("甲")},
                 {QStringLiteral("A003"), QStringLiteral("乙")},
                 {QStringLiteral(" A002 "), QStringLiteral("丙")},
                 {QString(), QStringLiteral("丁")},
                 {QStringLiteral("A003"), QStringLiteral("戊")}}); // twice in the sheet, not in the book
    const QString countRows = QStringLiteral("SELECT count(*) FROM %1").arg(table);
    // Each choice gets its own fixture, so rows written under Skip do not change the Import run.
    for (const ExistingRows choice : {ExistingRows::Skip, ExistingRows::Import}) {
        BookFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error()));
        f.addProduct(QStringLiteral("原有一"), QStringLiteral("A001"));
        f.addProduct(QStringLiteral("原有二"), QStringLiteral("A002"));
        const int before = f.book().scalar(countRows).toInt();
        const ImportMapping mapping = autoMapping(f.book(), table, sheet);
        QCOMPARE(CountExistingProductRows(f.book(), table, sheet, mapping), existing);
        // {} passes no progress callback.
        const ImportResult r = ImportSheet(f.book(), table, sheet, mapping, 2, 2, {}, choice);
        QVERIFY2(r.completed, qPrintable(r.message));
        if (choice == ExistingRows::Skip) {
            QCOMPARE(r.skipped, existing);
            QCOMPARE(r.imported, importedWhenSkipping);
            QCOMPARE(r.message, skippedMessage);
        } else {
            QCOMPARE(r.skipped, 0);
            QCOMPARE(r.imported, 5);
            QCOMPARE(r.message, QStringLiteral("成功导入 5 记录"));
        }
        // The table grows by exactly the reported imported count, in both modes.
        QCOMPARE(f.book().scalar(countRows).toInt(), before + r.imported);
    }
}

// An import stopped by a bad row keeps the rows before it; run again on the mended sheet, skipping the
// rows already in the book, it adds only the rest: every product once.
void TestImportService::aStoppedImportRunAgainAddsOnlyTheRest()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    const QStringList header{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价")};
    SheetData sheet = sheetOf(header, {{QStringLiteral("B1"), QStringLiteral("一"), QStringLiteral("1")},
                                       {QStringLiteral("B2"), QStringLiteral("二"), QStringLiteral("2")},
                                       {QStringLiteral("B3"), QStringLiteral("三"), QStringLiteral("abc")},
                                       {QStringLiteral("B4"), QStringLiteral("四"), QStringLiteral("4")}});
    const ImportMapping mapping = autoMapping(book, QStringLiteral("PRODUCT"), sheet);
    // Sheet rows count the header as row 1. The bad B3 price is on data row 3, which is sheet row
    // 4. B1 and B2 are kept.
    ImportResult r = ImportSheet(book, QStringLiteral("PRODUCT"), sheet, mapping, 2, 2);
    QCOMPARE(r.imported, 2);
    QCOMPARE(r.failedSheetRow, 4);

    // This is the third data row, third column: the B3 price.
    sheet.rows[2][2] = QStringLiteral("3");
    QCOMPARE(CountExistingProductRows(book, QStringLiteral("PRODUCT"), sheet, mapping), 2);
    r = ImportSheet(book, QStringLiteral("PRODUCT"), sheet, mapping, 2, 2, {}, ExistingRows::Skip);
    QVERIFY(r.completed);
    QCOMPARE(r.imported, 2);
    QCOMPARE(r.skipped, 2);
    // B3 and B4 are added by the second run, and B1 and B2 are not added twice.
    QCOMPARE(column(book, QStringLiteral("SELECT NewID, Price FROM PRODUCT ORDER BY NewID")),
             (QStringList{"B1|1", "B2|2", "B3|3", "B4|4"}));
}

// 取消 after any row, the last one and a skipped one included, rolls the whole import back: the
// products and their category links are as before; an import left to run reports every row in order.
void TestImportService::aCancelledImportWritesNothing_data()
{
    // cancelAfter counts progress reports. Row 2 (B2) is already in the book and skipped, yet it
    // still reports.
    QTest::addColumn<int>("cancelAfter"); // reports; 0: never
    QTest::newRow("after the first row") << 1;
    QTest::newRow("after a skipped row") << 2;
    QTest::newRow("in the middle") << 3;
    QTest::newRow("after the last row") << 5;
    QTest::newRow("not cancelled") << 0;
}

void TestImportService::aCancelledImportWritesNothing()
{
    QFETCH(int, cancelAfter);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    // Category 1 matches the 上衣 cells of B1, B3 and B5, which gives 3 links when the run is not
    // cancelled.
    book.exec(QStringLiteral("INSERT INTO PRODSORT (ID,PID,Caption,SortOrder) VALUES (1,0,'上衣',1)"));
    // B2 already exists under the name 旧. With Skip it keeps that name.
    f.addProduct(QStringLiteral("旧"), QStringLiteral("B2"));
    const QString products = QStringLiteral("SELECT NewID || '|' || Name FROM PRODUCT ORDER BY NewID");
    const QString links = QStringLiteral("SELECT count(*) FROM PRODRECORD");
    const QStringList before = column(book, products);
    const QStringList linksBefore = column(book, links);
    const SheetData sheet =
        sheetOf({QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("商品类别")},
                {{QStringLiteral("B1"), QStringLiteral("一"), QStringLiteral("上衣")},
                 {QStringLiteral("B2"), QStringLiteral("二"), QString()},
                 {QStringLiteral("B3"), QStringLiteral("三"), QStringLiteral("上衣")},
                 {QStringLiteral("B4"), QStringLiteral("四"), QString()},
                 {QStringLiteral("B5"), QStringLiteral("五"), QStringLiteral("上衣")}});
    const ImportMapping mapping = autoMapping(book, QStringLiteral("PRODUCT"), sheet);

    // The scripted interaction cancels after the given number of reports. The import then throws
    // Cancelled instead of returning.
    ScriptedInteraction ui;
    if (cancelAfter > 0)
        ui.cancelProgressAfter(cancelAfter);
    const std::unique_ptr<Progress> progress = ui.progress(QStringLiteral("导入数据"), {});
    bool cancelled = false;
    try {
        ImportSheet(book, QStringLiteral("PRODUCT"), sheet, mapping, 2, 2, *progress, ExistingRows::Skip);
    } catch (const Cancelled &) {
        cancelled = true;
    }
    QCOMPARE(cancelled, cancelAfter > 0);
    QList<qint64> done;
    // The one progress run must report a total of 5 every time, skipped rows included.
    for (const ScriptedInteraction::ProgressReport &report : ui.progressRuns.first().reports) {
        QCOMPARE(report.total, qint64(5));
        done << report.done;
    }
    if (cancelled) {
        QCOMPARE(done.size(), cancelAfter);
        QCOMPARE(column(book, products), before);
        QCOMPARE(column(book, links), linksBefore);
        // After the exception, no transaction is left open on the connection.
        QCOMPARE(book.transactionDepth(), 0);
    } else {
        QCOMPARE(done, (QList<qint64>{1, 2, 3, 4, 5}));
        QCOMPARE(column(book, products), (QStringList{"B1|一", "B2|旧", "B3|三", "B4|四", "B5|五"}));
        QCOMPARE(column(book, links), QStringList{"3"});
    }
}

void TestImportService::badValues_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<int>("imported");
    QTest::addColumn<int>("failedRow");
    QTest::addColumn<QString>("failedField");
    QTest::addColumn<QString>("message");

    // %1 is the number of rows kept before the stop.
    const QString stopped = QStringLiteral("\r\n导入已停止，此前的 %1 条记录已导入。");
    // abc is on the second data row, so the message names sheet row 3, and the one row before it
    // is kept.
    QTest::newRow("price that is no number")
        << "PRODUCT" << QStringList{QStringLiteral("商品名称"), QStringLiteral("单价")}
        << QList<QStringList>{{QStringLiteral("甲"), QStringLiteral("1")},
                              {QStringLiteral("乙"), QStringLiteral("abc")},
                              {QStringLiteral("丙"), QStringLiteral("3")}}
        << 1 << 3 << "Price" << QStringLiteral("第3行的“单价”数据格式不正确：“abc”。") + stopped.arg(1);
    // The dropped empty row still counts in the row number: 1.2.3 is reported on sheet row 3 with
    // nothing kept.
    QTest::newRow("in the first data row, after an empty one")
        << "PRODUCT" << QStringList{QStringLiteral("商品名称"), QStringLiteral("最低库存")}
        << QList<QStringList>{{QString(), QString()}, {QStringLiteral("甲"), QStringLiteral("1.2.3")}} << 0
        << 3 << "MinAmount" << QStringLiteral("第3行的“最低库存”数据格式不正确：“1.2.3”。") + stopped.arg(0);
    // 是 and 0 are accepted as flags, and 也许 is refused on sheet row 4. The check below expects 是
    // to be stored as 1.
    QTest::newRow("flag") << "PRODUCT" << QStringList{QStringLiteral("商品名称"), QStringLiteral("是否禁用")}
                          << QList<QStringList>{{QStringLiteral("甲"), QStringLiteral("是")},
                                                {QStringLiteral("乙"), QStringLiteral("0")},
                                                {QStringLiteral("丙"), QStringLiteral("也许")}}
                          << 2 << 4 << "IsDel"
                          << QStringLiteral("第4行的“是否禁用”数据格式不正确：“也许”。") + stopped.arg(2);
    // 2024/3/5 is read as a date. 30 February is refused even though the format is valid.
    QTest::newRow("date") << "CLIENT" << QStringList{QStringLiteral("姓名"), QStringLiteral("登记日期")}
                          << QList<QStringList>{{QStringLiteral("甲"), QStringLiteral("2024/3/5")},
                                                {QStringLiteral("乙"), QStringLiteral("2024-02-30")}}
                          << 1 << 3 << "RegisterDate"
                          << QStringLiteral("第3行的“登记日期”数据格式不正确：“2024-02-30”。") +
                                 stopped.arg(1);
    // The 60-character value is quoted as its first 40 characters followed by an ellipsis.
    QTest::newRow("a long bad value is quoted shortened")
        << "PRODUCT" << QStringList{QStringLiteral("单价")} << QList<QStringList>{{QString(60, u'x')}} << 0
        << 2 << "Price"
        << QStringLiteral("第2行的“单价”数据格式不正确：“") + QString(40, u'x') + QStringLiteral("…”。") +
               stopped.arg(0);
}

void TestImportService::badValues()
{
    QFETCH(QString, table);
    QFETCH(QStringList, header);
    QFETCH(QList<QStringList>, rows);
    QFETCH(int, imported);
    QFETCH(int, failedRow);
    QFETCH(QString, failedField);
    QFETCH(QString, message);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const SheetData sheet = sheetOf(header, rows);
    const ImportResult r = ImportSheet(f.book(), table, sheet, autoMapping(f.book(), table, sheet), 2, 2);
    QVERIFY(!r.completed);
    QCOMPARE(r.imported, imported);
    QCOMPARE(r.failedSheetRow, failedRow);
    QCOMPARE(r.failedField, failedField);
    QCOMPARE(r.message, message);
    // The rows before the bad one stay; the bad one and those after it are not written.
    QCOMPARE(f.book().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), imported);
    if (table == QLatin1String("CLIENT") && imported > 0)
        QCOMPARE(f.book().scalar(QStringLiteral("SELECT RegisterDate FROM CLIENT")).toString(),
                 QStringLiteral("2024-03-05 00:00:00"));
    if (failedField == QLatin1String("IsDel"))
        QCOMPARE(column(f.book(), QStringLiteral("SELECT Name, IsDel FROM PRODUCT ORDER BY Name")),
                 (QStringList{QStringLiteral("乙|0"), QStringLiteral("甲|1")})); // in code point order
}

void TestImportService::dateCells_data()
{
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<QString>("stored"); // empty: refused
    // An empty stored value means the cell is refused and the import does not complete.
    QTest::newRow("date cell") << QVariant(QDate(2024, 3, 5)) << "2024-03-05 00:00:00";
    QTest::newRow("date and time cell")
        << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 5))) << "2024-03-05 08:05:00";
    // The spreadsheet serial day 45356 is 2024-03-05, and its .5 is noon.
    QTest::newRow("serial number") << QVariant(45356.5) << "2024-03-05 12:00:00";
    // A whole number of eight digits is read as year, month and day.
    QTest::newRow("digits yyyyMMdd") << QVariant(20240305.0) << "2024-03-05 00:00:00";
    QTest::newRow("text with slashes and time")
        << QVariant(QStringLiteral("2024/3/5 8:05")) << "2024-03-05 08:05:00";
    QTest::newRow("Chinese text") << QVariant(QStringLiteral("2024年3月5日")) << "2024-03-05 00:00:00";
    QTest::newRow("month 13") << QVariant(QStringLiteral("2024-13-05")) << "";
    QTest::newRow("flag cell") << QVariant(true) << "";
}

void TestImportService::dateCells()
{
    QFETCH(QVariant, cell);
    QFETCH(QString, stored);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    SheetData sheet = sheetOf({QStringLiteral("姓名"), QStringLiteral("登记日期")}, {});
    // The row is appended as QVariants so that date, number and bool cells reach the import.
    // sheetOf can only make strings.
    sheet.rows << QVariantList{QStringLiteral("甲"), cell};
    const ImportResult r = ImportSheet(f.book(), QStringLiteral("CLIENT"), sheet,
                                       autoMapping(f.book(), QStringLiteral("CLIENT"), sheet), 2, 2);
    QCOMPARE(r.completed, !stored.isEmpty());
    if (!stored.isEmpty())
        QCOMPARE(f.book().scalar(QStringLiteral("SELECT RegisterDate FROM CLIENT")).toString(), stored);
}

void TestImportService::partnerDefaults_data()
{
    QTest::addColumn<bool>("defaultExists");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<int>("imported");
    QTest::addColumn<int>("failedRow");
    // One 是 among the rows is fine. A second 是 on data row 3 fails at sheet row 4 after 2 rows. A
    // 是 when the table already has a default fails at once, on sheet row 3.
    QTest::newRow("one default among the rows") << false << QStringList{"否", "是", ""} << 3 << 0;
    QTest::newRow("two defaults among the rows") << false << QStringList{"是", "否", "是"} << 2 << 4;
    QTest::newRow("a default row while the table has one") << true << QStringList{"否", "是"} << 1 << 3;
}

void TestImportService::partnerDefaults()
{
    QFETCH(bool, defaultExists);
    QFETCH(QStringList, flags);
    QFETCH(int, imported);
    QFETCH(int, failedRow);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    if (defaultExists)
        f.addDepot(QStringLiteral("原默认"), true);
    QList<QStringList> rows;
    for (const QString &flag : flags)
        rows << QStringList{QStringLiteral("仓库%1").arg(rows.size()), flag};
    const SheetData sheet = sheetOf({QStringLiteral("仓库名称"), QStringLiteral("默认仓库")}, rows);
    const ImportResult r = ImportSheet(f.book(), QStringLiteral("DEPOT"), sheet,
                                       autoMapping(f.book(), QStringLiteral("DEPOT"), sheet), 2, 2);
    QCOMPARE(r.imported, imported);
    QCOMPARE(r.failedSheetRow, failedRow);
    if (failedRow)
        QVERIFY(r.message.startsWith(
            QStringLiteral("第%1行：默认只能有一个。请先去掉原先的默认").arg(failedRow)));
    // Whichever case runs, exactly one default depot is left.
    QCOMPARE(f.book().scalar(QStringLiteral("SELECT count(*) FROM DEPOT WHERE IsDefault = 1")).toInt(), 1);
}

void TestImportService::nothingToImport()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const SheetData sheet =
        sheetOf({QStringLiteral("商品名称"), QStringLiteral("别的")}, {{QStringLiteral("甲"), {}}});
    ImportMapping mapping = autoMapping(f.book(), QStringLiteral("PRODUCT"), sheet);
    // Clearing leaves nothing mapped, so the import reports NothingMapped and does not complete.
    mapping.clear();
    ImportResult r = ImportSheet(f.book(), QStringLiteral("PRODUCT"), sheet, mapping, 2, 2);
    QCOMPARE(r.message, QString::fromUtf8(importtexts::NothingMapped));
    QVERIFY(!r.completed);

    // The only data row is empty and is dropped, so the sheet counts as having no data rows and
    // nothing is written.
    const SheetData headerOnly = sheetOf({QStringLiteral("商品名称")}, {{QString()}});
    r = ImportSheet(f.book(), QStringLiteral("PRODUCT"), headerOnly,
                    autoMapping(f.book(), QStringLiteral("PRODUCT"), headerOnly), 2, 2);
    QCOMPARE(r.message, QString::fromUtf8(importtexts::NoDataRows));
    QCOMPARE(f.book().scalar(QStringLiteral("SELECT count(*) FROM PRODUCT")).toInt(), 0);
}

void TestImportService::databaseRefusesARow()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // The trigger named here fires before each EMPLOYEE insert when the row's name is 坏, and it
    // refuses that insert.
    RefuseWrites(f.book(), QStringLiteral("refuse_row"), QStringLiteral("BEFORE INSERT"),
                 QStringLiteral("EMPLOYEE"), QStringLiteral("NEW.Name = '坏'"));
    const SheetData sheet = sheetOf({QStringLiteral("姓名")},
                                    {{QStringLiteral("好")}, {QStringLiteral("坏")}, {QStringLiteral("后")}});
    const ImportResult r = ImportSheet(f.book(), QStringLiteral("EMPLOYEE"), sheet,
                                       autoMapping(f.book(), QStringLiteral("EMPLOYEE"), sheet), 2, 2);
    // The refused row stops the import. 好 is kept, and 后 after it is never written.
    QCOMPARE(r.imported, 1);
    QCOMPARE(r.failedSheetRow, 3);
    QVERIFY2(r.message.startsWith(QStringLiteral("第3行无法导入：")), qPrintable(r.message));
    QCOMPARE(column(f.book(), QStringLiteral("SELECT Name FROM EMPLOYEE")),
             QStringList{QStringLiteral("好")});
}

// A product filed in a category is two statements: when the filing fails, the product is not left
// behind without it.
void TestImportService::aProductWhoseFilingFailsIsNotWritten()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    book.exec(QStringLiteral("INSERT INTO PRODSORT (ID,PID,Caption,SortOrder) VALUES (2,0,'上衣',1)"));
    // The trigger refuses only the link for P2's product. The assertions then show that the P2
    // product row is gone too, and P3 is never reached.
    RefuseWrites(book, QStringLiteral("refuse_filing"), QStringLiteral("BEFORE INSERT"),
                 QStringLiteral("PRODRECORD"),
                 QStringLiteral("NEW.ProductID = (SELECT ID FROM PRODUCT WHERE NewID = 'P2')"));
    const SheetData sheet = sheetOf({QStringLiteral("商品编号"), QStringLiteral("商品类别")},
                                    {{QStringLiteral("P1"), QStringLiteral("上衣")},
                                     {QStringLiteral("P2"), QStringLiteral("上衣")},
                                     {QStringLiteral("P3"), QStringLiteral("上衣")}});
    const ImportResult r = ImportSheet(book, QStringLiteral("PRODUCT"), sheet,
                                       autoMapping(book, QStringLiteral("PRODUCT"), sheet), 2, 2);
    QCOMPARE(r.imported, 1);
    QCOMPARE(r.failedSheetRow, 3);
    QCOMPARE(column(book, QStringLiteral("SELECT NewID FROM PRODUCT")), QStringList{QStringLiteral("P1")});
    QCOMPARE(book.scalar(QStringLiteral("SELECT count(*) FROM PRODRECORD")).toInt(), 1);
}

void TestImportService::xlsFixture()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const SheetData sheet = ReadSpreadsheet(fixture(QStringLiteral("products.xls")));
    const ImportMapping mapping = autoMapping(f.book(), QStringLiteral("PRODUCT"), sheet);
    // Seven headers map by caption, and 到货日期 matches no PRODUCT target.
    QCOMPARE(mappedPairs(mapping),
             (QStringList{QStringLiteral("NewID=商品编号"), QStringLiteral("Name=商品名称"),
                          QStringLiteral("Unit=单位"), QStringLiteral("Price=单价"),
                          QStringLiteral("MPrice=市场价"), QStringLiteral("MinAmount=最低库存"),
                          QStringLiteral("Remark=备注")}));
    QCOMPARE(sourceHeaders(mapping), QStringList{QStringLiteral("到货日期")});
    const ImportResult r = ImportSheet(f.book(), QStringLiteral("PRODUCT"), sheet, mapping, 2, 2);
    QCOMPARE(r.message, QStringLiteral("成功导入 3 记录"));
    // The values keep an embedded comma and a line break, and empty cells read back as "-".
    QCOMPARE(column(f.book(),
                    QStringLiteral(
                        "SELECT NewID, Name, Unit, Price, MinAmount, Remark FROM PRODUCT ORDER BY NewID"),
                    QStringLiteral("-")),
             (QStringList{QStringLiteral("X001|衬衫|件|12.5|3|含,逗号"),
                          QStringLiteral("X002|裤子|条|30|-|两行\n备注"),
                          QStringLiteral("X003|O'Neil \"100%\" a_b|-|8|1.25|-")}));
}

void TestImportService::xlsxFile()
{
    const QString path = m_dir.filePath(QStringLiteral("clients.xlsx"));
    {
        const XlsxLibrary &x = LoadXlsxLibrary();
        QVERIFY2(x.ok(), qPrintable(x.error));
        // The options are zero-initialised, which leaves every field at its default.
        lxw_workbook_options options{};
        lxw_workbook *wb = x.workbookNewOpt(QFile::encodeName(path).constData(), &options);
        lxw_worksheet *ws = x.workbookAddWorksheet(wb, "客户");
        // The date number format makes cell C2 read back as a date.
        lxw_format *date = x.workbookAddFormat(wb);
        x.formatSetNumFormat(date, "yyyy-mm-dd");
        const char *headers[] = {"姓名", "手机", "登记日期", "QQ"};
        for (int c = 0; c < 4; ++c)
            x.worksheetWriteString(ws, 0, lxw_col_t(c), headers[c], nullptr);
        x.worksheetWriteString(ws, 1, 0, "张三", nullptr);
        // The mobile number and QQ are written as numbers, and they must be stored as the plain
        // digits 13800138000 and 12345.
        x.worksheetWriteNumber(ws, 1, 1, 13800138000.0, nullptr);
        // The fields are year, month, day, hour, minute and second.
        lxw_datetime day{2024, 5, 6, 0, 0, 0};
        x.worksheetWriteDatetime(ws, 1, 2, &day, date);
        x.worksheetWriteNumber(ws, 1, 3, 12345, nullptr);
        x.worksheetWriteString(ws, 2, 0, "李四", nullptr);
        QCOMPARE(x.workbookClose(wb), LXW_NO_ERROR);
    }
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const SheetData sheet = ReadSpreadsheet(path);
    const ImportResult r = ImportSheet(f.book(), QStringLiteral("CLIENT"), sheet,
                                       autoMapping(f.book(), QStringLiteral("CLIENT"), sheet), 2, 2);
    QCOMPARE(r.message, QStringLiteral("成功导入 2 记录"));
    QCOMPARE(
        column(f.book(),
               QStringLiteral("SELECT Name, Mobile, RegisterDate, QQ, IsDefault FROM CLIENT ORDER BY ID"),
               QStringLiteral("-")),
        (QStringList{QStringLiteral("张三|13800138000|2024-05-06 00:00:00|12345|0"),
                     QStringLiteral("李四|-|-|-|0")}));
}

void TestImportService::csvFiles_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("names");
    // The quoted cell keeps its comma, and the last field of the second row is empty.
    const QString employees = QStringLiteral("姓名,部门,职务\r\n王五,销售部,经理\r\n赵六,\"仓储,物流\",\r\n");
    // The same employee text goes in once as GB18030 bytes and once as UTF-8 with a BOM. Both must
    // read to the same names.
    QStringEncoder gbk("GB18030");
    QTest::newRow("employees, GBK") << "EMPLOYEE" << QByteArray(gbk(employees))
                                    << "王五|销售部,赵六|仓储,物流";
    QTest::newRow("employees, UTF-8 with BOM")
        << "EMPLOYEE" << QByteArray("\xEF\xBB\xBF") + employees.toUtf8() << "王五|销售部,赵六|仓储,物流";
    // This row has LF line endings and no BOM.
    QTest::newRow("suppliers, UTF-8")
        << "PROVIDE" << QStringLiteral("供应商,联系人\n甲厂,老李\n").toUtf8() << "甲厂|老李";
}

void TestImportService::csvFiles()
{
    QFETCH(QString, table);
    QFETCH(QByteArray, data);
    QFETCH(QString, names);
    // Every row writes the same path. Opening WriteOnly truncates the previous file.
    const QString path = m_dir.filePath(QStringLiteral("import.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const SheetData sheet = ReadSpreadsheet(path);
    const ImportResult r = ImportSheet(f.book(), table, sheet, autoMapping(f.book(), table, sheet), 2, 2);
    QVERIFY2(r.completed, qPrintable(r.message));
    // Suppliers store their name and contact in PName and PMName, and employees in Name and
    // Department.
    const QString second =
        table == QLatin1String("PROVIDE") ? QStringLiteral("PMName") : QStringLiteral("Department");
    const QString first =
        table == QLatin1String("PROVIDE") ? QStringLiteral("PName") : QStringLiteral("Name");
    // Each row becomes "first|second", and the rows are joined by commas.
    QCOMPARE(column(f.book(), QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY ID").arg(first, second, table))
                 .join(u','),
             names);
}

QTEST_GUILESS_MAIN(TestImportService)
#include "tst_import_service.moc"
