// The print data of a list window: the rows of its statement in the list's order under "dbs", the
// fields named by the grid key's captions unless the print brings its own aliases.
#include "book_fixture.h"

#include "data/connection.h"
#include "data/db_error.h"
#include "gridviews/list_print_data.h"

#include <QTest>

using namespace quorlin;
using quorlin::test::BookFixture;

namespace {

// Collects the "Name" column of every row in row order, as strings. The column is found through
// fieldForName, so the lookup goes through the same name resolution that the alias assertions
// check.
QStringList names(const BoundDataSet &set)
{
    QStringList out;
    const int field = set.fieldForName(QStringLiteral("Name"));
    for (int row = 0; row < set.rowCount(); ++row)
        out << set.data()->value(row, field).toString();
    return out;
}

// Book with three CLIENT rows. Two of them start with 王, so the LIKE filter below keeps exactly
// two. All share the mobile value '138'.
struct ClientBook
{
    BookFixture f;
    ClientBook()
    {
        // On a failed fixture no rows are inserted; each test then stops at its QVERIFY2 with the
        // fixture's error.
        if (!f.ok())
            return;
        for (const char *name : {"王小明", "李红", "王芳"})
            f.book().exec(QStringLiteral("INSERT INTO CLIENT (Name, Mobile) VALUES (?, '138')"),
                          {QString::fromUtf8(name)});
    }
};

} // namespace

class TestListPrintData : public QObject
{
    Q_OBJECT

private slots:
    void printsTheListAsShown()
    {
        ClientBook c;
        QVERIFY2(c.f.ok(), qPrintable(c.f.error()));
        // Gives the CLIENT key's Name column a caption, which the print data must turn into the
        // alias line "Name=客户名".
        c.f.book().exec(QStringLiteral("UPDATE VIEWCFG SET DisplayName = '客户名' WHERE TableName = 'CLIENT' "
                                       "AND OldFieldName = 'Name'"));
        // The statement, its bound values and the order clause are kept apart. The test expects 王芳
        // before 王小明 from " ORDER BY Name DESC", and 李红 dropped by LIKE '王%'.
        const ListQuery list{QStringLiteral("SELECT * FROM CLIENT WHERE Name LIKE ?"),
                             {QStringLiteral("王%")},
                             QStringLiteral(" ORDER BY Name DESC")};
        const ReportDataSets data = ListPrintData(c.f.book(), QStringLiteral("CLIENT"), list);
        const BoundDataSet *rows = data.find(QString::fromLatin1(MainDataSetName));
        QVERIFY(rows);
        QCOMPARE(names(*rows), QStringList({"王芳", "王小明"}));
        // Templates name the fields by the captions the user gave the columns.
        QVERIFY(rows->aliasLines().contains(QStringLiteral("Name=客户名")));
        // The caption and the field's own name resolve to the same column.
        QCOMPARE(rows->fieldForName(QStringLiteral("客户名")), rows->fieldForName(QStringLiteral("Name")));
        // This test sets no caption for Mobile, yet 手机 resolves to it, so that caption comes from
        // the key's captions already in the book.
        QCOMPARE(rows->fieldForName(QStringLiteral("手机")),
                 rows->data()->fieldIndex(QStringLiteral("Mobile")));
    }

    void aPrintsOwnAliasesReplaceTheCaptions()
    {
        ClientBook c;
        QVERIFY2(c.f.ok(), qPrintable(c.f.error()));
        const QStringList aliases{QStringLiteral("Name=名称")};
        // The statement has no bound values and no order clause; the aliases passed here take the
        // place of the key's captions.
        const ReportDataSets data =
            ListPrintData(c.f.book(), QStringLiteral("CLIENT"),
                          {QStringLiteral("SELECT ID, Name FROM CLIENT"), {}, {}}, aliases);
        const BoundDataSet *rows = data.find(QString::fromLatin1(MainDataSetName));
        QVERIFY(rows);
        // No WHERE clause, so all three clients are printed.
        QCOMPARE(rows->rowCount(), 3);
        QCOMPARE(rows->aliasLines(), aliases);
        // -1 is the not-found result: no name beyond the given alias lines is resolved.
        QCOMPARE(rows->fieldForName(QStringLiteral("姓名")), -1);
    }

    void aFailingStatementThrows()
    {
        ClientBook c;
        QVERIFY2(c.f.ok(), qPrintable(c.f.error()));
        const ListQuery broken{QStringLiteral("SELECT * FROM NOSUCHTABLE"), {}, {}};
        // The statement's DbError reaches the caller instead of yielding an empty data set.
        QVERIFY_THROWS_EXCEPTION(DbError, ListPrintData(c.f.book(), QStringLiteral("CLIENT"), broken));
    }
};

QTEST_GUILESS_MAIN(TestListPrintData)
#include "tst_list_print_data.moc"
