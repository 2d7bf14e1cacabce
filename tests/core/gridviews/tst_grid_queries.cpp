// The sort menu, the ORDER BY clause and the keyword search of grid keys, checked on their texts and by
// running them against rows of a real book.
#include "book_fixture.h"

#include "data/connection.h"
#include "data/db_error.h"
#include "gridviews/grid_config.h"
#include "gridviews/grid_queries.h"

#include <QSqlQuery>
#include <QTest>
#include <memory>
#include <utility>

using namespace quorlin;
using quorlin::test::BookFixture;

namespace {

// One VIEWCFG row of the test key "T".
struct Row
{
    QString field;
    int valueType = 1;
    bool seach = false;
    int seachTaxis = 0;
    bool order = false;
    bool asc = false;
    int orderTaxis = 0;
    bool display = false;     // IsDisplay: hidden by the user
    bool hide = false;        // IsHide
    bool hideDisplay = false; // IsHideDisplay
    int displayFormat = 0;
};

// The run's spelling of a pinyin sort term and of a keyword test on a text or a number.
QString pinyin(const QString &term)
{
    // textOrder gives the dialect's sort spelling for a term, so the expected strings match
    // whichever dialect the run uses. The data rows show that not every term gets it: NewID, date
    // fields and Qty are expected bare, while Name, Unit, A and B are wrapped.
    return test::runDialect().textOrder(term);
}
// A sort term with its direction, blanks placed as in a book file.
QString ascending(const QString &term)
{
    // sortDirection(false) gives the ascending suffix. Expected ORDER BY strings are built from
    // it, so the blanks and keywords come from the dialect.
    return term + test::runDialect().sortDirection(false);
}
QString descending(const QString &term)
{
    // sortDirection(true) gives the descending suffix, the one a row with IsAsc set receives.
    return term + test::runDialect().sortDirection(true);
}
QString like(const QString &column)
{
    // Each column test appears in parentheses inside GetSeachWhere's sql, so the expected text
    // wraps the dialect's like() the same way.
    return QLatin1Char('(') + test::runDialect().like(column) + QLatin1Char(')');
}
QString likeNumber(const QString &column)
{
    // The number form of the keyword test, used for rows the numeric searches pick. It is
    // parenthesised like the text form.
    return QLatin1Char('(') + test::runDialect().likeNumber(column) + QLatin1Char(')');
}

// Runs the statement with its bound values and collects the first column of each row as text. The
// order is whatever the statement gives, so callers sort the list when the SQL has no ORDER BY.
QStringList names(Connection &c, const QString &sql, const QVariantList &values)
{
    QStringList out;
    QSqlQuery q = c.exec(sql, values);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

// Lets QList<Row> be a QTest data column, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(Row)

class TestGridQueries : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init before each test function and each data row, so every case starts on a
    // fresh book.
    void init();
    void cleanup();

    void fillOrderMenu();
    void fillOrderMenuOfTemplate();
    void setOrderField();
    void setOrderFieldOfAnotherKey();
    void getOrderBySQL_data();
    void getOrderBySQL();
    void orderByRefusesBadNames();
    void orderByRunsOnTheProductList();

    void getSeachWhere_data();
    void getSeachWhere();
    void searchFindsExactlyWhatItSays_data();
    void searchFindsExactlyWhatItSays();
    void searchWithoutFieldsFindsNothing();
    void numericSearch_data();
    void numericSearch();
    void billListSearchKeepsItsPrefix();
    void fieldsTheStatementLacksLeftOut_data();
    void fieldsTheStatementLacksLeftOut();

private:
    // Every query in these tests goes through the fixture's single connection.
    Connection &book() { return m_fx->book(); }
    // Builds a VIEWCFG key named "T" from rows and returns their new keys in input order.
    QList<int> makeKey(const QList<Row> &rows);
    // Inserts one client row. The company and remark are optional.
    void addClient(const QString &name, const QString &comp = {}, const QString &remark = {});

    // Owned here. It is recreated by init and destroyed by cleanup, so no rows carry over between
    // cases.
    std::unique_ptr<BookFixture> m_fx;
};

void TestGridQueries::init()
{
    // A fixture that could not build its book fails the case with the fixture's own error text,
    // before any query runs.
    m_fx = std::make_unique<BookFixture>();
    QVERIFY2(m_fx->ok(), qPrintable(m_fx->error()));
}

void TestGridQueries::cleanup()
{
    // Destroying the fixture releases the book before the next case makes a new one.
    m_fx.reset();
}

QList<int> TestGridQueries::makeKey(const QList<Row> &rows)
{
    QList<int> ids;
    // ViewTaxis follows list position, so the menu shows rows in the order they were passed;
    // fillOrderMenu relies on this.
    int taxis = 0;
    for (const Row &r : rows) {
        // Booleans are stored as 0 or 1. DisplayName is the field name plus "名", which
        // fillOrderMenu checks as the caption.
        ids << book()
                   .insertReturningKey(
                       QStringLiteral(
                           "INSERT INTO VIEWCFG (TableName, OldFieldName, DisplayName, ValueType, "
                           "DisplayFormat, ViewTaxis, IsSeach, SeachTaxis, IsOrder, IsAsc, OrderTaxis, "
                           "IsDisplay, IsHide, IsHideDisplay) VALUES ('T', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?)"),
                       {r.field, r.field + QStringLiteral("名"), r.valueType, r.displayFormat, taxis++,
                        int(r.seach), r.seachTaxis, int(r.order), int(r.asc), r.orderTaxis, int(r.display),
                        int(r.hide), int(r.hideDisplay)})
                   .toInt();
    }
    // ids.at(i) is the VIEWCFG key of rows.at(i); the tests compare menu ids and SetOrderField
    // arguments against it.
    return ids;
}

void TestGridQueries::addClient(const QString &name, const QString &comp, const QString &remark)
{
    // Omitted company and remark are passed as default-constructed strings.
    book().exec(QStringLiteral("INSERT INTO CLIENT (Name, Comp, Remark) VALUES (?, ?, ?)"),
                {name, comp, remark});
}

// --- Sorting -----------------------------------------------------------------------------------------

void TestGridQueries::fillOrderMenu()
{
    // The row with display format 6 is the one the test expects to be kept out of the menu.
    Row picture{QStringLiteral("Image")};
    picture.displayFormat = 6;
    Row userHidden{QStringLiteral("Remark")};
    userHidden.display = true;
    Row off{QStringLiteral("SName")};
    off.hide = true;
    Row key{QStringLiteral("ID")};
    key.hideDisplay = true;
    Row sorted{QStringLiteral("Name")};
    sorted.order = true;
    // Six rows go in; ids.at(5) is Name, the only row with IsOrder set.
    const QList<int> ids = makeKey({Row{QStringLiteral("NewID")}, picture, userHidden, off, key, sorted});

    const QList<OrderMenuItem> items = FillOrderMenu(book(), QStringLiteral("T"));
    QStringList fields;
    for (const OrderMenuItem &i : items)
        fields << i.fieldName;
    // Pictures and columns the user hid are not offered; switched-off and hidden-display rows are.
    QCOMPARE(fields, (QStringList{"NewID", "SName", "ID", "Name"}));
    // Four items come out, so item 3 is Name. Its id must be the VIEWCFG key of the sixth row
    // inserted.
    QCOMPARE(items.at(3).id, ids.at(5));
    QCOMPARE(items.at(3).caption, QStringLiteral("Name名"));
    QVERIFY(items.at(3).checked);
    // Only the row with IsOrder set is checked; every other offered row is not.
    QVERIFY(!items.at(0).checked && !items.at(1).checked && !items.at(2).checked);

    // A key with no VIEWCFG rows gives an empty menu rather than an error.
    QVERIFY(FillOrderMenu(book(), QStringLiteral("NOSUCHKEY")).isEmpty());
}

void TestGridQueries::fillOrderMenuOfTemplate()
{
    // PRODUCT is a key the fixture's book already holds, not one built by makeKey.
    const QList<OrderMenuItem> items = FillOrderMenu(book(), QStringLiteral("PRODUCT"));
    QVERIFY(!items.isEmpty());
    // The template's first menu item is its sort field, so it comes out checked.
    QCOMPARE(items.first().caption, QStringLiteral("商品编号"));
    QVERIFY(items.first().checked);
    // No menu item of the template may be the Image field.
    for (const OrderMenuItem &i : items)
        QVERIFY(i.fieldName != u"Image");
}

// Two rows start sorted, one of them left out of the menu. Picking B must clear both.
void TestGridQueries::setOrderField()
{
    Row a{QStringLiteral("A")};
    a.order = true;
    Row hidden{QStringLiteral("H")};
    hidden.order = true;
    // H has IsDisplay set and is left out of FillOrderMenu, yet SetOrderField must still clear its
    // IsOrder flag.
    hidden.display = true; // not in the menu, still cleared
    const QList<int> ids = makeKey({a, hidden, Row{QStringLiteral("B")}});

    // The third row's key belongs to T, so the call succeeds.
    QVERIFY(SetOrderField(book(), QStringLiteral("T"), ids.at(2)));
    // B is now the only row of T with IsOrder set.
    QCOMPARE(names(book(),
                   QStringLiteral("SELECT OldFieldName FROM VIEWCFG WHERE TableName = 'T' AND IsOrder <> 0"),
                   {}),
             QStringList{"B"});
    // B was inserted with IsAsc off, so the clause sorts it ascending with the prefix applied.
    QCOMPARE(GetOrderBySQL(book(), QStringLiteral("T"), QStringLiteral("P.")),
             QStringLiteral(" ORDER BY ") + ascending(pinyin(QStringLiteral("P.B"))));
    // Other keys keep their sort fields.
    QCOMPARE(book()
                 .scalar(QStringLiteral(
                     "SELECT COUNT(*) FROM VIEWCFG WHERE TableName = 'PRODUCT' AND IsOrder = 1"))
                 .toInt(),
             1);
}

// SetOrderField must refuse keys that are not rows of the named key.
void TestGridQueries::setOrderFieldOfAnotherKey()
{
    Row a{QStringLiteral("A")};
    a.order = true;
    makeKey({a, Row{QStringLiteral("B")}});
    // A real VIEWCFG key, but one that belongs to PRODUCT and not to T.
    const int productRow =
        book()
            .scalar(QStringLiteral(
                "SELECT ID FROM VIEWCFG WHERE TableName = 'PRODUCT' AND OldFieldName = 'Name'"))
            .toInt();

    // A row of another key, and a key no row has, both return false.
    QVERIFY(!SetOrderField(book(), QStringLiteral("T"), productRow));
    QVERIFY(!SetOrderField(book(), QStringLiteral("T"), 999999));
    // T still sorts by A, so a refused call changed nothing. Leaving out the prefix gives a bare
    // column name.
    QCOMPARE(GetOrderBySQL(book(), QStringLiteral("T")),
             QStringLiteral(" ORDER BY ") + ascending(pinyin(QStringLiteral("A"))));
    // PRODUCT's own sort is untouched by the refused call.
    QCOMPARE(GetOrderBySQL(book(), QStringLiteral("PRODUCT"), QStringLiteral("P.")),
             QStringLiteral(" ORDER BY ") + ascending(QStringLiteral("P.NewID")));
}

// Each case gives the VIEWCFG rows of key T, a prefix, and the exact ORDER BY text expected.
void TestGridQueries::getOrderBySQL_data()
{
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("expected");

    Row asc{QStringLiteral("NewID")};
    asc.order = true;
    Row desc{QStringLiteral("StockDate")};
    desc.order = true;
    desc.asc = true; // IsAsc set means descending
    // Date-formatted fields are expected without the pinyin wrapping.
    desc.displayFormat = DisplayFormat::Date;
    Row second{QStringLiteral("Name")};
    second.order = true;
    // OrderTaxis sets the position within the clause: Unit (1) comes before Name (2), whatever the
    // insert order.
    second.orderTaxis = 2;
    Row first{QStringLiteral("Unit")};
    first.order = true;
    first.orderTaxis = 1;
    // Unit has IsAsc set, so it sorts descending while Name stays ascending.
    first.asc = true;
    // A field that already names an alias keeps it; the prefix is not added.
    Row qualified{QStringLiteral("S.StockDate")};
    qualified.order = true;
    qualified.displayFormat = DisplayFormat::Date;
    Row quantity{QStringLiteral("Qty")};
    quantity.order = true;
    // The Quantity value type is expected bare, without the pinyin wrapping.
    quantity.valueType = ValueType::Quantity;

    QTest::newRow("ascending with the product prefix")
        << QList<Row>{asc} << QStringLiteral("P.")
        << QStringLiteral(" ORDER BY ") + ascending(QStringLiteral("P.NewID"));
    QTest::newRow("IsAsc gives DESC")
        << QList<Row>{desc} << QStringLiteral("T2.")
        << QStringLiteral(" ORDER BY ") + descending(QStringLiteral("T2.StockDate"));
    QTest::newRow("no prefix") << QList<Row>{desc} << QString()
                               << QStringLiteral(" ORDER BY ") + descending(QStringLiteral("StockDate"));
    // X has no IsOrder flag and is left out. The two sort terms are joined by a comma and a blank.
    QTest::newRow("several in OrderTaxis order")
        << QList<Row>{second, Row{QStringLiteral("X")}, first} << QStringLiteral("P.")
        << QStringLiteral(" ORDER BY %1, %2")
               .arg(descending(pinyin(QStringLiteral("P.Unit"))),
                    ascending(pinyin(QStringLiteral("P.Name"))));
    QTest::newRow("a number keeps its order")
        << QList<Row>{quantity} << QStringLiteral("P.")
        << QStringLiteral(" ORDER BY ") + ascending(QStringLiteral("P.Qty"));
    // With no sort field the result is an empty string, not a bare " ORDER BY ".
    QTest::newRow("no sort field") << QList<Row>{Row{QStringLiteral("NewID")}} << QStringLiteral("P.")
                                   << QString();
    // A key with no VIEWCFG rows at all also gives an empty string.
    QTest::newRow("no rows") << QList<Row>{} << QStringLiteral("P.") << QString();
    // The UT. prefix is not put before S.StockDate, because the field already has its own alias.
    QTest::newRow("a field with its own alias")
        << QList<Row>{qualified} << QStringLiteral("UT.")
        << QStringLiteral(" ORDER BY ") + ascending(QStringLiteral("S.StockDate"));
}

void TestGridQueries::getOrderBySQL()
{
    QFETCH(QList<Row>, rows);
    QFETCH(QString, prefix);
    QFETCH(QString, expected);

    // The key ids are not needed here; only the generated text is compared.
    makeKey(rows);
    QCOMPARE(GetOrderBySQL(book(), QStringLiteral("T"), prefix), expected);
}

// A field name that is not a plain column reference must raise DbError instead of reaching the SQL
// text.
void TestGridQueries::orderByRefusesBadNames()
{
    // The semicolon and the blanks make this field name invalid.
    Row bad{QStringLiteral("Name; DROP TABLE PRODUCT")};
    bad.order = true;
    makeKey({bad});
    QVERIFY_THROWS_EXCEPTION(DbError, GetOrderBySQL(book(), QStringLiteral("T"), QStringLiteral("P.")));
    Row good{QStringLiteral("Name")};
    good.order = true;
    // T's rows are replaced, so the second check fails only because of the prefix.
    book().exec(QStringLiteral("DELETE FROM VIEWCFG WHERE TableName = 'T'"));
    makeKey({good});
    // A prefix with two dots is refused too, even with a good field name.
    QVERIFY_THROWS_EXCEPTION(DbError, GetOrderBySQL(book(), QStringLiteral("T"), QStringLiteral("P.Q.")));
}

// The names and numbers are paired so that sorting by number differs from sorting by name: A001 is
// 丙, A002 is 乙, A003 is 甲.
void TestGridQueries::orderByRunsOnTheProductList()
{
    m_fx->addProduct(QStringLiteral("乙"), QStringLiteral("A002"));
    m_fx->addProduct(QStringLiteral("甲"), QStringLiteral("A003"));
    m_fx->addProduct(QStringLiteral("丙"), QStringLiteral("A001"));
    const QString base = QStringLiteral("SELECT Name FROM PRODUCT AS P ");

    // The template sorts by NewID ascending, so the order is A001, A002, A003: 丙, 乙, 甲.
    QCOMPARE(names(book(), base + GetOrderBySQL(book(), QStringLiteral("PRODUCT"), QStringLiteral("P.")), {}),
             (QStringList{"丙", "乙", "甲"}));

    // The user picks the number column again, after setting IsAsc on it: newest number first.
    book().exec(QStringLiteral(
        "UPDATE VIEWCFG SET IsAsc = 1 WHERE TableName = 'PRODUCT' AND OldFieldName = 'NewID'"));
    // With IsAsc set the order reverses to A003, A002, A001.
    QCOMPARE(names(book(), base + GetOrderBySQL(book(), QStringLiteral("PRODUCT"), QStringLiteral("P.")), {}),
             (QStringList{"甲", "乙", "丙"}));
    // A product without a number comes last in descending order and first in ascending order, on a server
    // as in a book file.
    book().exec(QStringLiteral("UPDATE PRODUCT SET NewID = NULL WHERE Name = '丙'"));
    // 丙 now has no number and comes after 甲 and 乙 in descending order.
    QCOMPARE(names(book(), base + GetOrderBySQL(book(), QStringLiteral("PRODUCT"), QStringLiteral("P.")), {}),
             (QStringList{"甲", "乙", "丙"}));
    book().exec(QStringLiteral(
        "UPDATE VIEWCFG SET IsAsc = 0 WHERE TableName = 'PRODUCT' AND OldFieldName = 'NewID'"));
    // Ascending again, the product without a number comes first: 丙, then A002, then A003.
    QCOMPARE(names(book(), base + GetOrderBySQL(book(), QStringLiteral("PRODUCT"), QStringLiteral("P.")), {}),
             (QStringList{"丙", "乙", "甲"}));
    // Back to descending for the filtered run below.
    book().exec(QStringLiteral(
        "UPDATE VIEWCFG SET IsAsc = 1 WHERE TableName = 'PRODUCT' AND OldFieldName = 'NewID'"));
    // Narrowed by a search, the rows are sorted after a scan: the same order.
    QCOMPARE(names(book(),
                   base + QStringLiteral("WHERE P.Name <> '乙'") +
                       GetOrderBySQL(book(), QStringLiteral("PRODUCT"), QStringLiteral("P."), {}, true),
                   {}),
             (QStringList{"甲", "丙"}));
}

// --- Searching ---------------------------------------------------------------------------------------

void TestGridQueries::getSeachWhere_data()
{
    // Each case gives the key rows, the typed text, the value type and prefix of the options,
    // whether the match is exact, and the expected sql and bound values.
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("valueType");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");

    Row name{QStringLiteral("Name")};
    name.seach = true;
    name.seachTaxis = 1;
    Row number{QStringLiteral("NewID")};
    number.seach = true;
    number.seachTaxis = 2;
    Row notSearched{QStringLiteral("Unit")};
    Row hiddenSearched{QStringLiteral("Remark")};
    hiddenSearched.seach = true;
    hiddenSearched.seachTaxis = 3;
    hiddenSearched.display = true;
    hiddenSearched.hide = true;
    hiddenSearched.hideDisplay = true;
    Row money{QStringLiteral("Price")};
    money.seach = true;
    // Price gets value type 5 and Amount value type 4. The data rows show which searches pick each
    // of them.
    money.valueType = 5;
    Row quantity{QStringLiteral("Amount")};
    quantity.seach = true;
    quantity.valueType = 4;
    quantity.seachTaxis = 1;
    // This copy of NewID with SeachTaxis 0 must come before Name (1), even though it is inserted
    // after Name.
    Row firstByTaxis = number;
    firstByTaxis.seachTaxis = 0;

    // The condition joins the column tests with OR inside one outer pair of parentheses, one bound
    // value per test.
    const QString like2 =
        QStringLiteral("(%1 OR %2)").arg(like(QStringLiteral("Name")), like(QStringLiteral("NewID")));
    // Unit has no IsSeach flag and is skipped. Each searched column binds its own copy of "%abc%".
    QTest::newRow("the example: Name and NewID, abc")
        << QList<Row>{name, notSearched, number} << QStringLiteral("abc") << 1 << QString() << false << like2
        << QVariantList{"%abc%", "%abc%"};
    // Leading and trailing blanks are dropped before the % wrapping, so "  abc " binds "%abc%".
    QTest::newRow("text is trimmed") << QList<Row>{name, number} << QStringLiteral("  abc ") << 1 << QString()
                                     << false << like2 << QVariantList{"%abc%", "%abc%"};
    QTest::newRow("wildcards and quotes are escaped")
        << QList<Row>{name} << QStringLiteral("O'Brien 100%_\\") << 1 << QString() << false
        << QStringLiteral("(%1)").arg(like(QStringLiteral("Name")))
        << QVariantList{"%O'Brien 100\\%\\_\\\\%"};
    // The prefix is put before each column name.
    QTest::newRow("bill list prefix")
        << QList<Row>{name, number} << QStringLiteral("abc") << 1 << QStringLiteral("UT.") << false
        << QStringLiteral("(%1 OR %2)").arg(like(QStringLiteral("UT.Name")), like(QStringLiteral("UT.NewID")))
        << QVariantList{"%abc%", "%abc%"};
    QTest::newRow("SeachTaxis order")
        << QList<Row>{name, firstByTaxis} << QStringLiteral("abc") << 1 << QString() << false
        << QStringLiteral("(%1 OR %2)").arg(like(QStringLiteral("NewID")), like(QStringLiteral("Name")))
        << QVariantList{"%abc%", "%abc%"};
    // The IsDisplay, IsHide and IsHideDisplay flags do not keep a field out of the search.
    QTest::newRow("hidden rows are searched too")
        << QList<Row>{hiddenSearched} << QStringLiteral("abc") << 1 << QString() << false
        << QStringLiteral("(%1)").arg(like(QStringLiteral("Remark"))) << QVariantList{"%abc%"};
    // An exact match compares with = and binds the trimmed text without % or escapes.
    QTest::newRow("exact text") << QList<Row>{name, number} << QStringLiteral("abc") << 1 << QString() << true
                                << QStringLiteral("((Name = ?) OR (NewID = ?))")
                                << QVariantList{"abc", "abc"};
    // A search with value type 1 leaves out Price (value type 5), so only Name is tested.
    QTest::newRow("text search skips numbers")
        << QList<Row>{money, name} << QStringLiteral("12") << 1 << QString() << false
        << QStringLiteral("(%1)").arg(like(QStringLiteral("Name"))) << QVariantList{"%12%"};
    // A search with value type 4 tests Price and Amount with likeNumber and leaves out Name. Price
    // (SeachTaxis 0) comes before Amount (1).
    QTest::newRow("numeric like") << QList<Row>{money, name, quantity} << QStringLiteral("12") << 4
                                  << QString() << false
                                  << QStringLiteral("(%1 OR %2)")
                                         .arg(likeNumber(QStringLiteral("Price")),
                                              likeNumber(QStringLiteral("Amount")))
                                  << QVariantList{"%12%", "%12%"};
    // An exact numeric search binds the parsed number 12.5 as a double, not the text.
    QTest::newRow("numeric exact binds a number")
        << QList<Row>{money, quantity} << QStringLiteral("12.5") << 5 << QString() << true
        << QStringLiteral("((Price = ?) OR (Amount = ?))") << QVariantList{12.5, 12.5};
    // Text that does not parse as a number gives the no-match condition with nothing bound, so the
    // text never reaches the SQL.
    QTest::newRow("numeric exact with no number finds nothing")
        << QList<Row>{money, quantity} << QStringLiteral("1; DROP TABLE X") << 5 << QString() << true
        << QString::fromLatin1(NoMatchCondition) << QVariantList{};
    // Having fields but none with IsSeach set still gives the no-match condition, not an empty
    // one.
    QTest::newRow("no search field gives the false condition")
        << QList<Row>{notSearched} << QStringLiteral("abc") << 1 << QString() << false
        << QString::fromLatin1(NoMatchCondition) << QVariantList{};
    QTest::newRow("no rows at all") << QList<Row>{} << QStringLiteral("abc") << 1 << QString() << false
                                    << QString::fromLatin1(NoMatchCondition) << QVariantList{};
    // Empty or blank text gives an empty condition, which callers can drop; NoMatchCondition is a
    // different result.
    QTest::newRow("empty text: no condition")
        << QList<Row>{name} << QString() << 1 << QString() << false << QString() << QVariantList{};
    QTest::newRow("blanks only: no condition") << QList<Row>{name} << QStringLiteral("   ") << 1 << QString()
                                               << false << QString() << QVariantList{};
}

void TestGridQueries::getSeachWhere()
{
    QFETCH(QList<Row>, rows);
    QFETCH(QString, text);
    QFETCH(int, valueType);
    QFETCH(QString, prefix);
    QFETCH(bool, exact);
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);

    makeKey(rows);
    // The braces fill the options in order: value type, prefix, and match kind.
    const SearchCondition c =
        GetSeachWhere(book(), QStringLiteral("T"), text,
                      {valueType, prefix, exact ? SearchMatch::Exact : SearchMatch::Like});
    QCOMPARE(c.sql, sql);
    QCOMPARE(c.values, values);
    // isEmpty holds exactly when sql is empty, so the no-match condition does not count as empty.
    QCOMPARE(c.isEmpty(), sql.isEmpty());
}

// Each case is run against the clients inserted in searchFindsExactlyWhatItSays, and lists the
// names expected back.
void TestGridQueries::searchFindsExactlyWhatItSays_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");

    QTest::newRow("percent sign is literal") << QStringLiteral("100%") << QStringList{"O'Brien 100%"};
    QTest::newRow("quote") << QStringLiteral("O'Brien") << QStringList{"O'Brien 100%", "O'Brien 100x"};
    QTest::newRow("underscore is literal") << QStringLiteral("a_b") << QStringList{"a_b"};
    QTest::newRow("backslash is literal") << QStringLiteral("\\") << QStringList{"back\\slash"};
    // A lone % matches only names that really contain a percent sign, not every client.
    QTest::newRow("lone percent") << QStringLiteral("%") << QStringList{"O'Brien 100%", "五折%"};
    // Text shaped to close the condition early finds no one, because it is bound as a value.
    QTest::newRow("quote and parenthesis") << QStringLiteral("') OR (1=1") << QStringList{};
    QTest::newRow("Chinese") << QStringLiteral("五折") << QStringList{"五折%"};
    QTest::newRow("letter case ignored") << QStringLiteral("o'brien 100X") << QStringList{"O'Brien 100x"};
    // 王小明 is found through the company 东方商行, so the CLIENT key searches Comp.
    QTest::newRow("found through the company") << QStringLiteral("商行") << QStringList{"王小明"};
    // aXb is found only through its remark, so Remark is searched too.
    QTest::newRow("found through the remark") << QStringLiteral("老客户") << QStringList{"aXb"};
    // The hint text of the search box is searched like any other text and matches no client.
    QTest::newRow("the hint text itself") << QStringLiteral("请输入查询关键字") << QStringList{};
}

void TestGridQueries::searchFindsExactlyWhatItSays()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);

    addClient(QStringLiteral("O'Brien 100%"));
    addClient(QStringLiteral("O'Brien 100x"));
    addClient(QStringLiteral("a_b"));
    addClient(QStringLiteral("aXb"), {}, QStringLiteral("老客户"));
    addClient(QStringLiteral("back\\slash"));
    addClient(QStringLiteral("五折%"));
    addClient(QStringLiteral("王小明"), QStringLiteral("东方商行"));

    // As the client window searches: the table itself, field names without prefix.
    const SearchCondition c = GetSeachWhere(book(), QStringLiteral("CLIENT"), text);
    // Non-empty text on a key with searched fields never gives an empty condition.
    QVERIFY(!c.isEmpty());
    QStringList rows =
        names(book(), QStringLiteral("SELECT Name FROM CLIENT WHERE (%1)").arg(c.sql), c.values);
    // The statement has no ORDER BY, so both lists are sorted before comparing.
    rows.sort();
    found.sort();
    QCOMPARE(rows, found);
}

void TestGridQueries::searchWithoutFieldsFindsNothing()
{
    m_fx->addProduct(QStringLiteral("螺丝"), QStringLiteral("A001"));
    // SetViewFlagForAll clears IsSeach on every PRODUCT row, so no field is left to search.
    SetViewFlagForAll(book(), QStringLiteral("PRODUCT"), ViewFlag::Seach, false);
    const SearchCondition c = GetSeachWhere(book(), QStringLiteral("PRODUCT"), QStringLiteral("螺丝"));
    // The no-match condition still has to run as valid SQL, just returning no rows.
    QCOMPARE(c.sql, QString::fromLatin1(NoMatchCondition));
    QVERIFY(names(book(), QStringLiteral("SELECT * FROM PRODUCT AS P WHERE (%1)").arg(c.sql), c.values)
                .isEmpty());

    // Ticking a field again finds the product.
    SetViewFlagForAll(book(), QStringLiteral("PRODUCT"), ViewFlag::Seach, true);
    const SearchCondition again = GetSeachWhere(book(), QStringLiteral("PRODUCT"), QStringLiteral("螺丝"));
    QCOMPARE(names(book(), QStringLiteral("SELECT Name FROM PRODUCT AS P WHERE (%1)").arg(again.sql),
                   again.values),
             QStringList{"螺丝"});
}

// Each case gives the text, the match kind, and the product names expected back.
void TestGridQueries::numericSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QStringList>("found");

    // A like search for "12" matches 12.5 and 120 but not 3.
    QTest::newRow("like: digits anywhere") << QStringLiteral("12") << false << QStringList{"甲", "乙"};
    QTest::newRow("exact number") << QStringLiteral("12.5") << true << QStringList{"甲"};
    // An exact search for "120" equals only 120, not 12.5.
    QTest::newRow("exact integer text") << QStringLiteral("120") << true << QStringList{"乙"};
    QTest::newRow("exact, not a number") << QStringLiteral("abc") << true << QStringList{};
}

void TestGridQueries::numericSearch()
{
    QFETCH(QString, text);
    QFETCH(bool, exact);
    QFETCH(QStringList, found);

    // The third argument is the value the Price search matches in the data rows: 12.5, 120 and 3.
    m_fx->addProduct(QStringLiteral("甲"), QStringLiteral("A001"), 12.5);
    m_fx->addProduct(QStringLiteral("乙"), QStringLiteral("A002"), 120);
    m_fx->addProduct(QStringLiteral("丙"), QStringLiteral("A003"), 3);
    // Price is not searched in the template until this update sets its IsSeach flag.
    book().exec(QStringLiteral(
        "UPDATE VIEWCFG SET IsSeach = 1 WHERE TableName = 'PRODUCT' AND OldFieldName = 'Price'"));

    // Value type 5 is the one the search passes to pick Price.
    const SearchCondition c = GetSeachWhere(book(), QStringLiteral("PRODUCT"), text,
                                            {5, {}, exact ? SearchMatch::Exact : SearchMatch::Like});
    QStringList rows =
        names(book(), QStringLiteral("SELECT Name FROM PRODUCT AS P WHERE (%1)").arg(c.sql), c.values);
    rows.sort();
    found.sort();
    QCOMPARE(rows, found);
}

// The bill list is searched over a derived table aliased UT, so every column test must carry the
// UT. prefix.
void TestGridQueries::billListSearchKeepsItsPrefix()
{
    const int depot = m_fx->addDepot(QStringLiteral("主仓"));
    const int employee = m_fx->addEmployee(QStringLiteral("张三"));
    // The two suppliers differ only in "%" versus "0", so a literal "50%" must find just the
    // first.
    const int supplier = book()
                             .insertReturningKey(QStringLiteral("INSERT INTO PROVIDE (PName) VALUES (?)"),
                                                 {QStringLiteral("宏达 50%")})
                             .toInt();
    const int other = book()
                          .insertReturningKey(QStringLiteral("INSERT INTO PROVIDE (PName) VALUES (?)"),
                                              {QStringLiteral("宏达 500")})
                          .toInt();
    for (const auto &[id, provide] :
         {std::pair{"JH240101000001", supplier}, std::pair{"JH240101000002", other}})
        book().exec(QStringLiteral("INSERT INTO STOCK (ID, StockDate, DepotID, ProvideID, EmployeeID) VALUES "
                                   "(?, '2024-01-01 10:00:00', ?, ?, ?)"),
                    {QString::fromLatin1(id), depot, provide, employee});

    // The bills statement exposes ProvideName and the others as aliased columns, which the outer
    // query reaches through UT.
    const QString bills = QStringLiteral(
        " SELECT S.ID,S.StockDate,S.DepotID,S.ProvideID,S.Due,S.Payment,S.Operator,S.StockBillID, S.Remark,"
        "S.IsSelect,S.EmployeeID,S.IsCheck, D.Name AS DepotName,P.PName AS ProvideName,E.Name AS "
        "EmployeeName "
        "FROM STOCK AS S, PROVIDE AS P, DEPOT AS D, EMPLOYEE AS E WHERE (((S.DepotID)=D.ID) And "
        "((S.ProvideID)=P.ID) And ((S.EmployeeID)=E.ID))");
    const SearchCondition c =
        GetSeachWhere(book(), QStringLiteral("STOCKLIST"), QStringLiteral("50%"), {1, QStringLiteral("UT.")});
    // The supplier name is searched through the ProvideName alias of the bills statement.
    QVERIFY(c.sql.contains(like(QStringLiteral("UT.ProvideName"))));
    // Only bill 000001, with supplier "宏达 50%", matches. The ORDER BY clause with the same prefix
    // runs on the derived table too.
    QCOMPARE(names(book(),
                   QStringLiteral("SELECT * FROM (%1) AS UT WHERE (%2)%3")
                       .arg(bills, c.sql,
                            GetOrderBySQL(book(), QStringLiteral("STOCKLIST"), QStringLiteral("UT."))),
                   c.values),
             QStringList{"JH240101000001"});

    // By bill number too.
    const SearchCondition byNumber = GetSeachWhere(book(), QStringLiteral("STOCKLIST"),
                                                   QStringLiteral("0002"), {1, QStringLiteral("UT.")});
    // "0002" occurs only in the second bill's number.
    QCOMPARE(names(book(), QStringLiteral("SELECT * FROM (%1) AS UT WHERE (%2)").arg(bills, byNumber.sql),
                   byNumber.values),
             QStringList{"JH240101000002"});
}

void TestGridQueries::fieldsTheStatementLacksLeftOut_data()
{
    // Each case gives the key's searched fields, the columns of the statement at hand, and the
    // condition expected.
    QTest::addColumn<QStringList>("fields"); // searched fields of the key, in SeachTaxis order
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("sql");

    const QString name = like(QStringLiteral("UT.Name"));
    const QString trademark = like(QStringLiteral("UT.Trademark"));
    const QString one = QStringLiteral("(%1)").arg(name);
    const QString noMatch = QString::fromLatin1(NoMatchCondition);
    // Trademark is missing from the columns, so only the Name test remains.
    QTest::newRow("a field the statement lacks")
        << QStringList{"Name", "Trademark"} << QStringList{"Name", "NewID"} << one;
    // NAME among the columns still counts as the Name field.
    QTest::newRow("letter case of a column ignored") << QStringList{"Name"} << QStringList{"NAME"} << one;
    // A field already written with the prefix matches the bare column, and the prefix is not
    // doubled.
    QTest::newRow("a field written with the prefix") << QStringList{"UT.Name"} << QStringList{"Name"} << one;
    // A field under a different alias is not a column of this statement, so nothing is left and
    // the result is the no-match condition.
    QTest::newRow("a field of another alias") << QStringList{"P.Name"} << QStringList{"Name"} << noMatch;
    QTest::newRow("every field lacking finds nothing")
        << QStringList{"Trademark", "SID"} << QStringList{"Name"} << noMatch;
    // An empty column list applies no filter, so every searched field is tested.
    QTest::newRow("no columns given: every field") << QStringList{"Name", "Trademark"} << QStringList{}
                                                   << QStringLiteral("(%1 OR %2)").arg(name, trademark);
}

// A key can serve several statements; a searched field the statement at hand lacks gives no test, so the
// statement runs instead of failing on a column it does not have.
void TestGridQueries::fieldsTheStatementLacksLeftOut()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, columns);
    QFETCH(QString, sql);

    QList<Row> rows;
    // SeachTaxis follows list position, so the expected OR order matches the input fields.
    for (const QString &field : std::as_const(fields)) {
        Row r{field};
        r.seach = true;
        r.seachTaxis = int(rows.size());
        rows << r;
    }
    makeKey(rows);
    SearchOptions options;
    options.prefix = QStringLiteral("UT.");
    options.columns = columns;
    const SearchCondition c = GetSeachWhere(book(), QStringLiteral("T"), QStringLiteral("abc"), options);
    QCOMPARE(c.sql, sql);
    // Exactly one bound value is given per placeholder in the SQL, including when fields are
    // dropped.
    QCOMPARE(c.values.size(), qsizetype(c.sql.count(u'?')));
    if (!columns.isEmpty()) {
        // The condition runs on a statement with just those columns.
        QStringList select;
        for (const QString &column : std::as_const(columns))
            select << QStringLiteral("'x' AS ") + column;
        QSqlQuery q = book().exec(
            QStringLiteral("SELECT * FROM (SELECT %1) AS UT WHERE %2").arg(select.join(u','), c.sql),
            c.values);
        QVERIFY(!q.next());
    }
}

// Runs the tests with a core application and no GUI, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TestGridQueries)
#include "tst_grid_queries.moc"
