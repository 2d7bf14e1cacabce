// The template account book and the login database as the build generates them: every table and
// column the program reads, the indexes posting and searching rely on, and the starter rows.
#include "book_fixture.h"

#include "data/connection.h"
#include "data/db_error.h"
#include "data/dialect.h"
#include "data/schema.h"
#include "data/scratch_tables.h"
#include "schema_catalogue.h"

#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace quorlin;
using quorlin::test::BookFixture;

namespace {

// Selects which of the fixture's two connections a tableHasColumns row is checked against.
enum class Db { Book, Login };

// Lowercases each name into a set, so table and column lookups ignore case. Names differing only
// in case collapse into one entry.
QSet<QString> lowered(const QStringList &names)
{
    QSet<QString> set;
    for (const QString &n : names)
        set.insert(n.toLower());
    return set;
}

// One window of the rights catalogue: its group caption, its opening tag and its action tags.
struct RightsGroup
{
    // Group caption written to LIMITVIEW.LimitName. Two entries may share it, as the two 商品
    // entries do.
    const char *name;
    // Tag of the window itself. 0 means the group has no window row.
    int openingTag;
    // Tag of the first action caption; the following captions take consecutive tags. It is unused
    // when actions is empty.
    int firstActionTag;
    const char *actions; // captions of firstActionTag, firstActionTag + 1, ... separated by blanks
};

// Each entry expands into expected LIMITVIEW rows. For example, 供应商 gives tag 112 plus ten
// actions, 1200 through 1209. 数据字典 gives only 116.
const RightsGroup rightsGroups[] = {
    {"商品", 110, 1000, "添加 编辑 删除 打印 刷新 设置 设置表格 设置查询 设置打印 退出"},
    {"商品", 0, 1100, "添加分组 添加子分组 删除分组 编辑分组 向上移动 向下移动 刷新分组"},
    {"供应商", 112, 1200, "选择 增加 编辑 删除 打印 刷新 设置 设置表格 设置查询 退出"},
    {"客户", 113, 1300, "选择 增加 编辑 删除 打印 刷新 设置 设置表格 设置查询 退出"},
    {"仓库", 114, 1400, "选择 增加 编辑 删除 打印 设置 刷新 设置表格 设置查询 退出"},
    {"员工", 115, 1500, "选择 增加 编辑 删除 打印 刷新 设置 设置表格 设置查询 退出"},
    {"数据字典", 116, 0, ""},
    {"操作员", 117, 5000,
     "选择 增加 编辑 删除 打印 刷新 设置 设置表格 设置查询 退出 修改密码 修改权限 记住密码 隐藏显示"},
    {"日志", 118, 5200, "删除 删除全部 刷新 打印 设置 设置表格 设置查询"},
    {"仓库商品总汇", 120, 4000,
     "显示全部 刷新 高级查询 查看信息 打印 设置 设置表格 设置查询 设置打印 成本及库存修改 开启删除功能 "
     "关闭删除功能 退出"},
    {"仓库盘点", 121, 0, ""},
    {"库存调拨", 122, 0, ""},
    {"注销", 141, 0, ""},
    {"账套管理", 142, 5100, "新建账套 添加账套 编辑账套 删除账套 压缩账套"},
    {"销售查询", 170, 3000,
     "显示全部 详细查询 查看单据 打印 删除单据 整单退货 退出 删除单据(明细) 设置打印 复制成销售单"},
    {"销售出库", 171, 0, ""},
    {"客户退货", 172, 0, ""},
    {"客户退货查询", 173, 3100,
     "显示全部 详细查询 查看单据 打印 删除单据 整单退货 退出 删除单据(明细) 设置打印"},
    {"采购查询", 180, 2000,
     "显示全部 详细查询 查看单据 打印 删除单据 整单退货 退出 删除单据(明细) 设置打印 刷新 复制成采购单 "
     "复制成销售单"},
    {"采购入库", 181, 0, ""},
    {"采购退货", 182, 0, ""},
    {"采购退货单查询", 183, 2100,
     "显示全部 详细查询 查看单据 打印 删除单据 整单退货 退出 删除单据(明细) 设置打印"},
};

// Every guarded tag with its group caption and, for actions, its caption (empty for window tags).
struct RightsRow
{
    int tag;
    QString group;
    QString caption;
};

// Expands rightsGroups in order. Each group contributes its window tag with an empty caption, then
// one row per action caption numbered from firstActionTag. Finally a row for 5800 is added with
// both group and caption empty, which the checks read as "any non-empty text".
QList<RightsRow> expectedRights()
{
    QList<RightsRow> rows;
    for (const RightsGroup &g : rightsGroups) {
        const QString group = QString::fromUtf8(g.name);
        if (g.openingTag != 0)
            rows.append({g.openingTag, group, {}});
        // SkipEmptyParts turns an empty actions string into no rows rather than a single empty
        // caption.
        const QStringList captions = QString::fromUtf8(g.actions).split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < captions.size(); ++i)
            rows.append({g.firstActionTag + int(i), group, captions[i]});
    }
    // Cost visibility has no window; its group caption is free.
    rows.append({5800, {}, {}});
    return rows;
}

} // namespace

// Checks the generated template book and login database. It covers tables and columns, indexes,
// the uniqueness rule on depot stock, quantity columns, the rights catalogue in LIMITVIEW,
// dictionary starter rows and the version row, plus how schema statements are rewritten per
// engine. init builds a new BookFixture before each test function and cleanup destroys it, so each
// function starts from its own copy.
class TstSchema : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tableHasColumns_data();
    void tableHasColumns();
    void indexExists_data();
    void indexExists();
    void noTriggers();
    void depotStockIsUniquePerVariant();
    void quantityAcceptsNullAndFractions_data();
    void quantityAcceptsNullAndFractions();
    void rightsTagListedOnce_data();
    void rightsTagListedOnce();
    void rightsCatalogueHasNoOtherTags();
    void rightsPositionsFollowIdOrder();
    void rightsGroupsHaveOneCaption();
    void dictListHasValues_data();
    void dictListHasValues();
    void versionIsCurrent();
    void statementsAreSpelledForTheEngine_data();
    void statementsAreSpelledForTheEngine();

private:
    // A fresh copy of the template per test function, so rows written by one test never reach another.
    std::unique_ptr<BookFixture> m_fixture;
    // Valid only between init and cleanup, while m_fixture holds a fixture.
    Connection &book() { return m_fixture->book(); }
};

void TstSchema::init()
{
    m_fixture = std::make_unique<BookFixture>();
    QVERIFY2(m_fixture->ok(), qPrintable(m_fixture->error()));
    // The book's own tables, not the connection's scratch tables that hide two of them.
    CloseScratchTables(m_fixture->book());
}

void TstSchema::cleanup()
{
    // Destroying the fixture here releases its connections before the next init builds a new one.
    m_fixture.reset();
}

void TstSchema::tableHasColumns_data()
{
    QTest::addColumn<Db>("db");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");

    // Row names are the table names. Columns are split on single blanks, so a doubled blank would
    // yield an empty column name and fail the lookup.
    const auto book = [](const char *table, const QString &columns) {
        QTest::newRow(table) << Db::Book << QString::fromLatin1(table) << columns.split(u' ');
    };
    const auto login = [](const char *table, const QString &columns) {
        QTest::newRow(table) << Db::Login << QString::fromLatin1(table) << columns.split(u' ');
    };

    login("DATAPATH", "ID Name CoName Path CreateDate IsDefault");
    login("SysConfig", "ID Name Content Remark");
    login("SAVEFORM", "Caption Top Left Width Height State");

    book("PRODUCT", "ID NewID OldID Name SName SortView Unit Spec Color Price MPrice Trademark Factory Image "
                    "Remark MinAmount Operator IsDel IsSelect");
    book("NEWPRODUCT", "ID ProductID DSpec DColor");
    book("PRODSORT", "ID PID Caption SortOrder");
    book("PRODRECORD", "ProdSortID ProductID");
    book("CLIENT", "ID Name Sex Mobile Tel Fax QQ WoNumber Email Web Post Address Comp RegisterDate Remark "
                   "IsDefault IsSelect IsDel");
    book("PROVIDE",
         "ID PName PMName PMob PTel PFax PQQ PEmail PWeb PPost PAddress PRemark IsDefault IsSelete "
         "IsSelect IsDel");
    book("EMPLOYEE", "ID Name Department Duty Tel Address Remark IsDefault IsSelect HideFlag IsDel");
    book("DEPOT", "ID Name Man Tel Address Remark IsDefault IsSelect IsDel");
    book("DICT", "ID SortName SortSmName Content Taxis");

    // STOCK and STOCKBACK share one header layout, and SALE and SALEBACK share another. Only the
    // date and bill-number columns differ between the two layouts.
    const QString stockHeader = "ID StockDate DepotID ProvideID EmployeeID Due Payment Operator StockBillID "
                                "Remark IsSelect IsCheck CheckOperator CheckDate";
    book("STOCK", stockHeader);
    book("STOCKBACK", stockHeader);
    const QString saleHeader = "ID SaleDate DepotID ClientID EmployeeID Due Payment Operator SaleBillID "
                               "Remark IsSelect IsCheck CheckOperator CheckDate";
    book("SALE", saleHeader);
    book("SALEBACK", saleHeader);
    // Every line table has the same columns except the key to its header, which %1 fills. For
    // example, STOCKPROD gets StockID.
    const QString line = "ID %1 NewProductID Amount Price TotalPrice Operator";
    book("STOCKPROD", line.arg("StockID"));
    book("STOCKPRODBACK", line.arg("StockBackID"));
    book("SALEPROD", line.arg("SaleID"));
    book("SALEPRODBACK", line.arg("SaleBackID"));
    book("PRODVIEW", line.arg("SID"));
    book("PRODTEMP", "ID NewID ProductID NewProductID Spec Color Price Amount TotalPrice");

    book("DEPOTPROD", "ID DepotID NewProductID Amount TotalPrice Cost");
    book("DEPOTCHECK", "ID NewProductID DepotID CheckAmount Operator");
    book("SWITCHDEPOT", "ID SwitchDate DepotOutID DepotInID EmployeeID Operator Remark");
    book("SWITCHPROD", "ID SwitchID NewProductID Amount Price Operator");

    book("SYSUSER", "ID Name Pword Grade GradeName IsHide RememberPassword Freq");
    book("SYSLIMIT", "OperatorID LimitDoc");
    book("LIMITVIEW", "ID LimitTag LimitIndex LimitName LimitSmName LimitSSmName AllTaxis IsLimit");
    book("XLOG", "ID Remark Operator WriteDate");
    book("VIEWCFG", "ID TableName OldFieldName DisplayName DefaultDisplayName DisplayWidth DisplayFormat "
                    "ValueType FFormat FKind ViewTaxis OrderTaxis SeachTaxis IsDisplay IsHide IsHideDisplay "
                    "IsSeach IsSeachView IsAgain IsAgainView IsOrder IsAsc IsFooter IsModify");
    book("VIEWNAME", "ID Name NewName DefaultName");
    book("DBVER", "VerNumber");
}

void TstSchema::tableHasColumns()
{
    QFETCH(Db, db);
    QFETCH(QString, table);
    QFETCH(QStringList, columns);

    Connection &c = db == Db::Book ? book() : m_fixture->login();
    // The table must be present first, so a missing table fails with its own name rather than as a
    // missing column.
    QVERIFY2(lowered(c.tableNames()).contains(table.toLower()), qPrintable(table));
    const QSet<QString> present = lowered(c.columnNames(table));
    for (const QString &column : columns)
        QVERIFY2(present.contains(column.toLower()), qPrintable(table + u'.' + column));
}

void TstSchema::indexExists_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<bool>("unique");

    const auto index = [](const char *table, const QString &columns, bool unique = false) {
        QTest::addRow("%s(%s)", table, qPrintable(columns))
            << QString::fromLatin1(table) << columns.split(u',') << unique;
    };
    // Unique on the depot and variant pair, matching the duplicate-row check in
    // depotStockIsUniquePerVariant.
    index("DEPOTPROD", "DepotID,NewProductID", true);
    index("DEPOTPROD", "NewProductID");
    index("STOCKPROD", "StockID");
    index("STOCKPROD", "NewProductID");
    index("STOCKPRODBACK", "StockBackID");
    index("STOCKPRODBACK", "NewProductID");
    index("SALEPROD", "SaleID");
    index("SALEPROD", "NewProductID");
    index("SALEPRODBACK", "SaleBackID");
    index("SALEPRODBACK", "NewProductID");
    index("SWITCHPROD", "SwitchID");
    index("SWITCHPROD", "NewProductID");
    index("PRODVIEW", "SID");
    index("PRODVIEW", "NewProductID");
    index("DEPOTCHECK", "DepotID,NewProductID");
    index("NEWPRODUCT", "ProductID");
    index("NEWPRODUCT", "ProductID,DSpec,DColor");
    index("PRODRECORD", "ProdSortID");
    index("PRODRECORD", "ProductID");
    index("STOCK", "StockDate");
    index("STOCKBACK", "StockDate");
    index("SALE", "SaleDate");
    index("SALEBACK", "SaleDate");
    index("SWITCHDEPOT", "SwitchDate");
    index("PRODSORT", "PID");
    index("VIEWCFG", "TableName");
    index("DICT", "SortName,SortSmName");
    index("SYSLIMIT", "OperatorID", true);
    index("LIMITVIEW", "LimitTag");
    index("XLOG", "WriteDate");
}

void TstSchema::indexExists()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QFETCH(bool, unique);

    bool found = false;
    // The column lists are joined with commas and compared whole, case-insensitively. The order
    // must match and a prefix is not enough, so an index on (NewProductID, DepotID) does not
    // satisfy DepotID,NewProductID.
    for (const test::TableIndex &index : test::IndexesOf(book(), table)) {
        // For a unique row only unique indexes count. A non-unique row accepts an index of either
        // kind.
        if (!unique || index.unique)
            found = found || index.columns.join(u',').compare(columns.join(u','), Qt::CaseInsensitive) == 0;
    }
    QVERIFY2(found, qPrintable(table + u'(' + columns.join(u',') + u')'));
}

void TstSchema::noTriggers()
{
    QCOMPARE(test::TriggerNames(book()), QStringList());
}

void TstSchema::depotStockIsUniquePerVariant()
{
    Connection &c = book();
    const QString insert =
        QStringLiteral("INSERT INTO DEPOTPROD (DepotID, NewProductID, Amount) VALUES (?, ?, ?)");
    const QString variantA = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    const QString variantB = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FE}");
    // The two variant keys differ only in their last character, which is enough to make them
    // separate rows.
    c.exec(insert, {1, variantA, 5.0});
    // The same variant in another depot, and another variant in the same depot, are separate rows.
    c.exec(insert, {2, variantA, 1.0});
    c.exec(insert, {1, variantB, 1.0});
    // A fourth row with the same depot and variant as the first breaks the unique index. The row
    // count stays at 3 and the first row keeps its amount of 5.0.
    QVERIFY_THROWS_EXCEPTION(DbError, c.exec(insert, {1, variantA, 3.0}));
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM DEPOTPROD")).toInt(), 3);
    QCOMPARE(c.scalar(QStringLiteral("SELECT Amount FROM DEPOTPROD WHERE DepotID = ? AND NewProductID = ?"),
                      {1, variantA})
                 .toDouble(),
             5.0);
}

void TstSchema::quantityAcceptsNullAndFractions_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");

    const auto quantity = [](const char *table, const char *column) {
        QTest::addRow("%s.%s", table, column) << QString::fromLatin1(table) << QString::fromLatin1(column);
    };
    quantity("PRODUCT", "MinAmount");
    quantity("STOCKPROD", "Amount");
    quantity("STOCKPRODBACK", "Amount");
    quantity("SALEPROD", "Amount");
    quantity("SALEPRODBACK", "Amount");
    quantity("PRODVIEW", "Amount");
    quantity("PRODTEMP", "Amount");
    quantity("DEPOTPROD", "Amount");
    quantity("DEPOTCHECK", "CheckAmount");
    quantity("SWITCHPROD", "Amount");
}

void TstSchema::quantityAcceptsNullAndFractions()
{
    QFETCH(QString, table);
    QFETCH(QString, column);

    Connection &c = book();
    // Products carry a text key that the insert must supply; the other tables number their rows.
    const bool textKey = table == QLatin1String("PRODUCT");
    // Both names are spliced into SQL text, so they pass through checkedName first; an
    // unacceptable name throws instead of building the statement.
    table = checkedName(table);
    column = checkedName(column);
    // Inserts one value, takes the key insertReturningKey reports for the new row, and reads the
    // same column back by that key.
    const auto roundTrip = [&](const QString &key, const QVariant &value) {
        const QVariant id =
            textKey ? c.insertReturningKey(
                          QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (?, ?)").arg(table, column),
                          {key, value})
                    : c.insertReturningKey(
                          QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {value});
        return c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(column, table), {id});
    };
    QVERIFY(roundTrip(QStringLiteral("{00000000-0000-0000-0000-000000000001}"), QVariant()).isNull());
    // 2.375 and -0.5 are exact binary fractions, so an exact double comparison is fair once the
    // column keeps fractions.
    QCOMPARE(roundTrip(QStringLiteral("{00000000-0000-0000-0000-000000000002}"), 2.375).toDouble(), 2.375);
    QCOMPARE(roundTrip(QStringLiteral("{00000000-0000-0000-0000-000000000003}"), -0.5).toDouble(), -0.5);
}

void TstSchema::rightsTagListedOnce_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("caption");
    for (const RightsRow &r : expectedRights())
        QTest::addRow("%d", r.tag) << r.tag << r.group << r.caption;
}

void TstSchema::rightsTagListedOnce()
{
    QFETCH(int, tag);
    QFETCH(QString, group);
    QFETCH(QString, caption);

    Connection &c = book();
    // Exactly one row per tag. A duplicate would make the check below read an arbitrary one of
    // them.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LIMITVIEW WHERE LimitTag = ?"), {tag}).toInt(), 1);
    QSqlQuery q =
        c.exec(QStringLiteral(
                   "SELECT LimitName, LimitSmName, LimitSSmName, IsLimit FROM LIMITVIEW WHERE LimitTag = ?"),
               {tag});
    QVERIFY(q.next());
    // An empty expected group applies only to 5800, which may carry any caption as long as it is
    // not empty.
    if (group.isEmpty())
        QVERIFY(!q.value(0).toString().isEmpty());
    else
        QCOMPARE(q.value(0).toString(), group);
    QVERIFY(!q.value(1).toString().isEmpty());
    // Window tags expect no particular caption but must still have one.
    if (caption.isEmpty())
        QVERIFY(!q.value(2).toString().isEmpty());
    else
        QCOMPARE(q.value(2).toString(), caption);
    // The template allows everything until an operator's rights are loaded.
    QCOMPARE(q.value(3).toInt(), 1);
}

void TstSchema::rightsCatalogueHasNoOtherTags()
{
    Connection &c = book();
    QSet<int> expected;
    for (const RightsRow &r : expectedRights())
        expected.insert(r.tag);
    QSet<int> present;
    QSqlQuery q = c.exec(QStringLiteral("SELECT LimitTag FROM LIMITVIEW"));
    int rows = 0;
    while (q.next()) {
        present.insert(q.value(0).toInt());
        ++rows;
    }
    // Matching both the row count and the tag set rules out extra tags and duplicated ones alike.
    QCOMPARE(rows, int(expected.size()));
    QCOMPARE(present, expected);
    // Cost visibility stands in a group of its own.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LIMITVIEW WHERE LimitIndex = "
                                     "(SELECT LimitIndex FROM LIMITVIEW WHERE LimitTag = 5800)"))
                 .toInt(),
             1);
}

void TstSchema::rightsPositionsFollowIdOrder()
{
    QSqlQuery q = book().exec(QStringLiteral("SELECT ID, AllTaxis FROM LIMITVIEW ORDER BY ID"));
    int rank = 0;
    while (q.next()) {
        ++rank;
        // AllTaxis must run 1, 2, 3 … without gaps in ID order. For example, the third row by ID
        // must hold 3.
        QVERIFY2(q.value(1).toInt() == rank, qPrintable(QStringLiteral("ID %1").arg(q.value(0).toInt())));
    }
    // Guards against an empty catalogue, where the loop would pass vacuously.
    QVERIFY(rank > 0);
}

void TstSchema::rightsGroupsHaveOneCaption()
{
    Connection &c = book();
    // Each group index carries exactly one caption, and the next query checks that each caption
    // maps back to exactly one index.
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT LimitIndex FROM LIMITVIEW GROUP BY LimitIndex "
                                "HAVING COUNT(DISTINCT LimitName) <> 1) AS G"))
            .toInt(),
        0);
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT LimitName FROM LIMITVIEW GROUP BY LimitName "
                                "HAVING COUNT(DISTINCT LimitIndex) <> 1) AS G"))
            .toInt(),
        0);
    QCOMPARE(c.scalar(QStringLiteral(
                          "SELECT COUNT(*) FROM LIMITVIEW WHERE LimitIndex IS NULL OR LimitName IS NULL "
                          "OR LimitSmName IS NULL OR LimitSSmName IS NULL"))
                 .toInt(),
             0);
    // One group per window of the rights table plus cost visibility.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(DISTINCT LimitIndex) FROM LIMITVIEW")).toInt(), 22);
}

void TstSchema::dictListHasValues_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("item");
    const auto list = [](const char *section, const char *item) {
        QTest::newRow(item) << QString::fromUtf8(section) << QString::fromUtf8(item);
    };
    list("商品信息", "全部规格");
    list("商品信息", "全部颜色");
    list("商品信息", "单位");
    list("商品信息", "品牌");
    list("商品信息", "生产厂商");
    list("客户信息", "性别");
    list("员工信息", "部门");
    list("员工信息", "职务");
}

void TstSchema::dictListHasValues()
{
    QFETCH(QString, section);
    QFETCH(QString, item);

    // Each list's values must be non-blank and distinct. Read in Taxis order, they must be
    // numbered 1, 2, 3 … with no gaps.
    QSqlQuery q = book().exec(
        QStringLiteral(
            "SELECT Content, Taxis FROM DICT WHERE SortName = ? AND SortSmName = ? ORDER BY Taxis"),
        {section, item});
    QSet<QString> seen;
    int taxis = 0;
    while (q.next()) {
        const QString value = q.value(0).toString();
        QVERIFY(!value.trimmed().isEmpty());
        QVERIFY2(!seen.contains(value), qPrintable(value));
        seen.insert(value);
        QCOMPARE(q.value(1).toInt(), ++taxis);
    }
    // Requires at least one value, since an empty list would pass the loop.
    QVERIFY(taxis > 0);
}

void TstSchema::versionIsCurrent()
{
    Connection &c = book();
    // Exactly one version row, and its value must equal CurrentDbVersion, so the template and the
    // code agree on the version.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM DBVER")).toInt(), 1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT VerNumber FROM DBVER")).toString(), QStringLiteral("1.6"));
    QCOMPARE(QStringLiteral("1.6"), QString::fromLatin1(CurrentDbVersion));
}

void TstSchema::statementsAreSpelledForTheEngine_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("spelled");

    // MONEY becomes REAL in a file and NUMERIC(19,4) on a server. REAL becomes DOUBLE PRECISION on
    // a server, and the autoincrement key becomes an identity column.
    const QString table =
        QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, P MONEY, Q REAL)");
    QTest::newRow("table in a file")
        << false << table
        << QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, P REAL, Q REAL)");
    QTest::newRow("table on a server")
        << true << table
        << QStringLiteral("CREATE TABLE T (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
                          "P NUMERIC(19,4), Q DOUBLE PRECISION)");
    const QString index = QStringLiteral("CREATE INDEX IX_PRODUCT_NewID ON PRODUCT (NewID)");
    QTest::newRow("index in a file") << false << index << index;
    // Blanks first, as the lists sort them, so a list sorted by its column walks the index.
    QTest::newRow("index on a server")
        << true << index << QStringLiteral("CREATE INDEX IX_PRODUCT_NewID ON PRODUCT (NewID NULLS FIRST)");
    // NULLS FIRST is added to every column of a multi-column index, not only to the first.
    QTest::newRow("unique index of two columns on a server")
        << true
        << QStringLiteral(
               "CREATE UNIQUE INDEX UX_DEPOTPROD_DepotVariant ON DEPOTPROD (DepotID, NewProductID)")
        << QStringLiteral("CREATE UNIQUE INDEX UX_DEPOTPROD_DepotVariant ON DEPOTPROD (DepotID NULLS FIRST, "
                          "NewProductID NULLS FIRST)");
    const QString insert = QStringLiteral("INSERT INTO DBVER (VerNumber) VALUES ('1.6')");
    // Statements other than table and index definitions pass through unchanged.
    QTest::newRow("rows as they are") << true << insert << insert;
}

void TstSchema::statementsAreSpelledForTheEngine()
{
    QFETCH(bool, server);
    QFETCH(QString, statement);
    QFETCH(QString, spelled);
    // The server flag chooses between the Postgres and SQLite dialects, and the rewritten text
    // must match exactly.
    QCOMPARE(SchemaStatement(statement, server ? Dialect::postgres() : Dialect::sqlite()), spelled);
}

QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
